#pragma once
// The display's CLIPBOARD selection for tordane --window: each text the engine sets takes the
// selection, so that other programs of the display paste it (as UTF8_STRING or STRING), and a text
// another program holds there is asked for (UTF8_STRING) when the engine reads its clipboard.
// Everything that touches the connection runs on the thread that owns it (DisplayTasks).
//
// A text larger than the display's largest request stays the engine's own and is not offered (no
// incremental transfer); that is traced once. A read waits at most 500 ms for the other program,
// else the engine's own text stands.

#include <X11/Xlib.h>

#include <mutex>
#include <string>

#include "display_tasks.h"

namespace tdn {
class AppEngine;
}

namespace host {

class X11Clipboard {
public:
    // On the thread that owns `display`.
    X11Clipboard(Display* display, DisplayTasks& tasks, tdn::AppEngine& engine);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    void offer(const std::string& text);
    bool fetch(std::string* text);
    // On the owning thread, for each event: true when it was the selection's (and is answered).
    bool handle(const XEvent& event);

private:
    void answer_request(const XSelectionRequestEvent& request);

    Display* display_;
    DisplayTasks& tasks_;
    tdn::AppEngine& engine_;
    Window window_ = None;
    Atom clipboard_ = None, utf8_ = None, targets_ = None, property_ = None;
    size_t max_bytes_ = 0;
    std::mutex mutex_;
    std::string offered_;  // what other programs are given
    bool too_large_traced_ = false;
};

}  // namespace host
