/*
 * Answers a drag source step by step until the dropped files are known. client_message records the
 * source in drag_ on the enter message, replies to each position message, and on a drop asks for
 * the data with XConvertSelection. The data arrives later as a selection event, which
 * selection_notify reads from our window's property and turns into file names. drag_ carries the
 * source, version and offer from one event to the next, and finish reports the outcome and clears
 * it.
 */
#include "desktop_xdnd.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>

#include "desktop_uri_list.h"

namespace host {

namespace {

constexpr long kVersion = 5;
constexpr long kMaxListWords = 16L << 20;  // 64 MiB in the 32-bit units of a property

std::string this_host() {
    // The call may fill all but the last byte, so the zeroed buffer keeps its terminating NUL even
    // for a cut name.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) return {};
    return name;
}

}  // namespace

XdndTarget::XdndTarget(Display* display) : display_(display) {
    auto atom = [&](const char* name) { return XInternAtom(display_, name, False); };
    aware_ = atom("XdndAware");
    enter_ = atom("XdndEnter");
    position_ = atom("XdndPosition");
    status_ = atom("XdndStatus");
    leave_ = atom("XdndLeave");
    drop_ = atom("XdndDrop");
    finished_ = atom("XdndFinished");
    selection_ = atom("XdndSelection");
    type_list_ = atom("XdndTypeList");
    copy_ = atom("XdndActionCopy");
    uri_list_ = atom("text/uri-list");
    property_ = atom("TORDANE_DROP");
}

void XdndTarget::accept_drops(Window window) {
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so a 32-bit
    // variable would be read past its end.
    const long version = kVersion;
    XChangeProperty(display_, window, aware_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

// Up to three types come with the message; a source with more lists them on its window.
bool XdndTarget::offers_uri_list(const XClientMessageEvent& enter) const {
    // Bit 0 of the second word says that the source has more than three types; when clear, words 2
    // to 4 hold them all, unused ones being None.
    if (!(enter.data.l[1] & 1)) {
        for (int i = 2; i < 5; ++i)
            if (static_cast<Atom>(enter.data.l[i]) == uri_list_) return true;
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display_, static_cast<Window>(enter.data.l[0]), type_list_, 0, 1024, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Format 32 items come back as longs, the size of an Atom, so they can be indexed
        // directly; count is in items, not bytes.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == uri_list_;
    }
    if (data) XFree(data);
    return found;
}

void XdndTarget::send(Window to, Atom type, long l1, long l2, long l3, long l4) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display_;
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // The first word of an answer names our window, so drag_.target must be set before this is
    // called.
    event.xclient.data.l[0] = static_cast<long>(drag_.target);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display_, to, False, NoEventMask, &event);
    XFlush(display_);
}

void XdndTarget::finish(bool accepted) {
    // XdndFinished exists from protocol version 2 on; an older source is sent nothing, but the
    // drag is still forgotten.
    if (drag_.version >= 2)
        send(drag_.source, finished_, accepted ? 1 : 0, accepted ? static_cast<long>(copy_) : None, 0, 0);
    drag_ = {};
}

bool XdndTarget::client_message(const XClientMessageEvent& event) {
    const Atom type = event.message_type;
    const auto source = static_cast<Window>(event.data.l[0]);
    if (type == enter_) {
        // The source's version is in the top byte of the second word, and the lower of the two
        // versions is used: 0x03000001 gives 3, with bit 0 announcing a type list. A new enter
        // replaces a drag that never ended.
        drag_ = {source, event.window, std::min(kVersion, (event.data.l[1] >> 24) & 0xFF),
                 offers_uri_list(event)};
        return true;
    }
    if (type != position_ && type != leave_ && type != drop_) return false;
    if (source != drag_.source || drag_.source == None) return true;  // not the drag that entered
    drag_.target = event.window;
    if (type == position_) {
        // The zero words are an empty rectangle, so the source keeps sending positions as the
        // pointer moves. Bit 0 and the copy action tell it whether a drop would be taken.
        send(drag_.source, status_, drag_.uri_list ? 1 : 0, 0, 0,
             drag_.uri_list ? static_cast<long>(copy_) : None);
    } else if (type == leave_) {
        drag_ = {};
    } else if (drag_.uri_list) {
        // The drop's timestamp, sent from version 1 on, lets the source match the request to this
        // drop.
        const Time time = drag_.version >= 1 ? static_cast<Time>(event.data.l[2]) : CurrentTime;
        XConvertSelection(display_, selection_, uri_list_, property_, event.window, time);
        XFlush(display_);
    } else {
        finish(false);
    }
    return true;
}

bool XdndTarget::selection_notify(const XSelectionEvent& event, std::vector<std::string>* files) {
    if (event.selection != selection_) return false;
    files->clear();
    if (event.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Lists sent in increments (larger than the server takes at once) are not taken.
        if (XGetWindowProperty(display_, event.requestor, event.property, 0, kMaxListWords, True,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 8 && type == uri_list_) {
            *files =
                files_of_uri_list(std::string_view(reinterpret_cast<const char*>(data), count), this_host());
        }
        if (data) XFree(data);
    }
    // The source waits for this answer, so it is sent even when the data did not come or named no
    // local file.
    if (drag_.source != None) finish(!files->empty());
    return true;
}

}  // namespace host
