#pragma once
// Files dropped onto the windows: the target side of the XDND protocol, for the text/uri-list
// type. One drag at a time, as there is one pointer.

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace host {

class XdndTarget {
public:
    explicit XdndTarget(Display* display);

    // Makes a window a drop target.
    void accept_drops(Window window);
    // A client message of the protocol; false for any other message.
    bool client_message(const XClientMessageEvent& event);
    // The answer to the drop's request for the data: the files dropped (none when the data did not
    // come) into `files`; false for a selection of anything else.
    bool selection_notify(const XSelectionEvent& event, std::vector<std::string>* files);

private:
    struct Drag {
        Window source = None;
        Window target = None;
        long version = 0;
        bool uri_list = false;  // the source offers text/uri-list
    };
    bool offers_uri_list(const XClientMessageEvent& enter) const;
    void send(Window to, Atom type, long l1, long l2, long l3, long l4) const;
    void finish(bool accepted);

    Display* display_;
    Atom aware_, enter_, position_, status_, leave_, drop_, finished_, selection_, type_list_, copy_,
        uri_list_, property_;
    Drag drag_;
};

}  // namespace host
