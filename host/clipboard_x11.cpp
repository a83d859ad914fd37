/*
 * Exchanges text with other X11 programs through the CLIPBOARD selection, with one small window
 * that is never mapped as both owner and requestor. Outgoing text is kept in offered_ under mutex_
 * and handed over later, when a SelectionRequest event reaches handle and then answer_request.
 * Incoming text is a conversation with the owner: fetch asks for a conversion, waits for the
 * SelectionNotify and reads the property. offer and fetch pass their X calls to DisplayTasks,
 * while handle expects to be on the connection's thread already.
 */
#include "clipboard_x11.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "tdn/app_engine.h"

namespace host {

namespace {

// Longest wait for the owner's answer; the connection's thread is held up for that time.
constexpr auto kFetchPatience = std::chrono::milliseconds(500);
// Room for the request's own fields beside the text.
constexpr size_t kRequestHeaderBytes = 1024;

}  // namespace

X11Clipboard::X11Clipboard(Display* display, DisplayTasks& tasks, tdn::AppEngine& engine)
    : display_(display), tasks_(tasks), engine_(engine) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    property_ = XInternAtom(display_, "TORDANE_CLIPBOARD", False);
    // Both calls count in units of four bytes, and the extended one gives 0 where the server lacks
    // big requests. For example 65535 units are 262140 bytes, which leaves 261116 for text.
    long units = XExtendedMaxRequestSize(display_);
    if (units <= 0) units = XMaxRequestSize(display_);
    const size_t bytes = static_cast<size_t>(units) * 4;
    max_bytes_ = bytes > kRequestHeaderBytes ? bytes - kRequestHeaderBytes : 0;
}

// The window goes with the connection, which its owner closes first.
X11Clipboard::~X11Clipboard() = default;

void X11Clipboard::offer(const std::string& text) {
    bool offered = true;
    {
        // The lock ends before tasks_.run: answer_request takes the same mutex on the connection's
        // thread, so holding it while waiting for that thread could deadlock.
        std::lock_guard lock(mutex_);
        if (text.size() > max_bytes_) {
            offered = false;
            if (!too_large_traced_)
                engine_.tracef_warning(
                    "a clipboard text of %zu bytes is larger than the display takes (%zu): "
                    "it stays the engine's own",
                    text.size(), max_bytes_);
            too_large_traced_ = true;
            offered_.clear();
        } else {
            offered_ = text;
        }
    }
    tasks_.run([&] {
        // A text that is too large gives up a selection still held here, so that other programs do
        // not paste the previous text as if it were current.
        if (offered)
            XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        else if (XGetSelectionOwner(display_, clipboard_) == window_)
            XSetSelectionOwner(display_, clipboard_, None, CurrentTime);
        XFlush(display_);
    });
}

// False leaves text untouched: no owner, this window as owner, a refusal, a timeout or an
// unsuitable type. The lambda writes to locals by reference, so it relies on run returning after
// it has finished.
bool X11Clipboard::fetch(std::string* text) {
    bool got = false;
    tasks_.run([&] {
        const Window owner = XGetSelectionOwner(display_, clipboard_);
        if (owner == None || owner == window_) return;
        // Clears what an earlier transfer may have left, so that old data is not read as this
        // answer.
        XDeleteProperty(display_, window_, property_);
        XConvertSelection(display_, clipboard_, utf8_, property_, window_, CurrentTime);
        XFlush(display_);
        const auto end = std::chrono::steady_clock::now() + kFetchPatience;
        XEvent event;
        for (;;) {
            // Takes just this window's SelectionNotify out of the queue; other events stay there
            // for the event loop.
            if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) break;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            // Events Xlib has already read into its queue no longer wake poll, so each wait is cut
            // to 20 ms and the queue is looked at again.
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 20)));
        }
        // None here is the owner's way to say it could not convert the selection.
        if (event.xselection.property == None) return;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is asked for in four-byte units, hence the division. True deletes the
        // property once it has been read to its end.
        if (XGetWindowProperty(display_, window_, property_, 0, static_cast<long>(max_bytes_ / 4), True,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 8 && (type == utf8_ || type == XA_STRING)) {
            text->assign(reinterpret_cast<const char*>(data), count);
            got = true;
        }
        if (data) XFree(data);
    });
    return got;
}

bool X11Clipboard::handle(const XEvent& event) {
    if (event.xany.window != window_) return false;
    if (event.type == SelectionRequest) answer_request(event.xselectionrequest);
    return true;
}

void X11Clipboard::answer_request(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Old clients name no property: the target's name serves.
    const Atom property = request.property == None ? request.target : request.property;
    // A None property tells the requestor that it was refused. It is replaced once data has been
    // stored, so an unknown selection or target still gets an answer instead of a wait.
    reply.property = None;
    if (request.selection == clipboard_) {
        if (request.target == targets_) {
            const Atom offered[] = {targets_, utf8_, XA_STRING};
            XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
            reply.property = property;
        } else if (request.target == utf8_ || request.target == XA_STRING) {
            std::lock_guard lock(mutex_);
            XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered_.data()),
                            static_cast<int>(offered_.size()));
            reply.property = property;
        }
    }
    // With an empty event mask the event goes to the client that created the requestor window.
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

}  // namespace host
