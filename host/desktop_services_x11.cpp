/*
 * Answers the engine's questions about the desktop from three sources. Screen size and DPI are
 * read once in the constructor and served from members, so those calls need no X traffic. Window
 * sizes and the clipboard go through DisplayTasks to the connection's thread, and can fail when
 * requests are refused. Message boxes and file dialogs are left to zenity, with a trace when one
 * could not be shown.
 */
#include "desktop_services_x11.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "file_dialog_zenity.h"
#include "message_box_zenity.h"
#include "tdn/app_engine.h"

namespace host {

namespace {

// The largest side of an X window.
constexpr int kMaxSide = 32767;
// Larger resource values are no DPI of a screen.
constexpr double kMaxDpi = 10000.0;

// The pointer carries the window's number itself, not an address, so it is converted and must not
// be dereferenced.
Window x_window(void* handle) { return static_cast<Window>(reinterpret_cast<std::uintptr_t>(handle)); }

// Xft.dpi of the resource database the session loaded (xrdb); 0 when it sets none.
int resource_dpi(Display* display) {
    // Null when the session has loaded no resources.
    const char* resources = XResourceManagerString(display);
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return 0;
    char* type = nullptr;
    XrmValue value{};
    int dpi = 0;
    // value.addr points into the database, so the number is parsed before the database is
    // destroyed.
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        char* end = nullptr;
        const double parsed = std::strtod(value.addr, &end);
        // end equal to the start means that no number was found. NaN fails both comparisons, and
        // the upper bound keeps the conversion to int in range. A value of 96.4 becomes 96.
        if (end != value.addr && parsed >= 1.0 && parsed <= kMaxDpi)
            dpi = static_cast<int>(std::lround(parsed));
    }
    XrmDestroyDatabase(database);
    return dpi;
}

}  // namespace

// An inch is 25.4 mm: 1920 pixels over 508 mm give 1920 * 25.4 / 508 = 96.
int dpi_of(int pixels, int millimetres) {
    if (pixels <= 0 || millimetres <= 0) return 0;
    return static_cast<int>(std::lround(pixels * 25.4 / millimetres));
}

X11Services::X11Services(Display* display, DisplayTasks& tasks, tdn::AppEngine& engine)
    : display_(display), tasks_(tasks), engine_(engine), clipboard_(display, tasks, engine) {
    const int screen = DefaultScreen(display_);
    screen_width_ = static_cast<std::uint32_t>(DisplayWidth(display_, screen));
    screen_height_ = static_cast<std::uint32_t>(DisplayHeight(display_, screen));
    // A DPI set by the session wins over the measured one and holds for both axes. The measured
    // values may differ per axis, and are 0 when the display reports no physical size.
    if (const int dpi = resource_dpi(display_)) {
        dpi_x_ = dpi_y_ = dpi;
    } else {
        dpi_x_ = dpi_of(DisplayWidth(display_, screen), DisplayWidthMM(display_, screen));
        dpi_y_ = dpi_of(DisplayHeight(display_, screen), DisplayHeightMM(display_, screen));
    }
}

// Null outputs are allowed here and in the other queries; the result then just says whether the
// value is known.
bool X11Services::get_display_size(std::uint32_t* width, std::uint32_t* height) {
    if (!screen_width_ || !screen_height_) return false;
    if (width) *width = screen_width_;
    if (height) *height = screen_height_;
    return true;
}

// A single value is wanted, so the horizontal DPI stands for both axes.
bool X11Services::get_system_dpi(int* dpi) {
    if (!dpi_x_) return false;
    if (dpi) *dpi = dpi_x_;
    return true;
}

// One screen: every window is on it.
bool X11Services::get_window_dpi(void*, int* dpi) { return get_system_dpi(dpi); }

bool X11Services::get_monitor_dpi(void*, int* x, int* y) {
    if (!dpi_x_ || !dpi_y_) return false;
    if (x) *x = dpi_x_;
    if (y) *y = dpi_y_;
    return true;
}

// Succeeds with the rectangle unchanged, because outer and client rectangle are the same here.
bool X11Services::adjust_window_rect(int[4], std::uint32_t, bool, std::uint32_t, int) { return true; }

// True means that the request was run, not that the window has the new size: a window manager may
// still choose another.
bool X11Services::set_window_size(void* window, int width, int height) {
    if (!window || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    const Window w = x_window(window);
    return tasks_.run([&] {
        // A window of fixed size keeps one: its size hints follow the new size.
        if (XSizeHints* hints = XAllocSizeHints()) {
            long supplied = 0;
            // Equal minimum and maximum on both axes mark a window of fixed size. Other hints are
            // left alone, so a resizable window stays so.
            if (XGetWMNormalHints(display_, w, hints, &supplied) && (hints->flags & PMinSize) &&
                (hints->flags & PMaxSize) && hints->min_width == hints->max_width &&
                hints->min_height == hints->max_height) {
                hints->min_width = hints->max_width = hints->width = width;
                hints->min_height = hints->max_height = hints->height = height;
                // The hints change before the resize, else a window manager could hold the window
                // to its old fixed size.
                XSetWMNormalHints(display_, w, hints);
            }
            XFree(hints);
        }
        XResizeWindow(display_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
        // Waits until the server has processed the requests, where a flush would merely send them.
        XSync(display_, False);
    });
}

bool X11Services::get_client_size(void* window, int* width, int* height) {
    if (!window) return false;
    bool known = false;
    unsigned w = 0, h = 0;
    // Two failures are kept apart: ran is false when the request was refused, known when the
    // server could not give the geometry. The outputs are written after both are checked, so a
    // failure leaves them untouched.
    const bool ran = tasks_.run([&] {
        Window root = None;
        int x = 0, y = 0;
        unsigned border = 0, depth = 0;
        known = XGetGeometry(display_, x_window(window), &root, &x, &y, &w, &h, &border, &depth) != 0;
    });
    if (!ran || !known) return false;
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    return true;
}

// Blocks the calling thread, not the connection's, so that events can go on being handled when the
// two differ. Returns 1 when zenity showed the box, else 0.
int X11Services::message_box(void* owner, const std::string& body, const std::string& caption,
                             std::uint32_t style) {
    std::string why;
    if (zenity_message_box(x_window(owner), body, caption, style, &why)) return 1;
    // Not lost: the text goes to the terminal.
    std::fprintf(stderr, "tordane: message box \"%s\":\n%s\n", caption.c_str(), body.c_str());
    engine_.tracef_warning("the message box \"%s\" was not shown: %s", caption.c_str(), why.c_str());
    return 0;
}

bool X11Services::file_dialog(FileDialog kind, const std::string& filter, const std::string& default_path,
                              std::string* chosen) {
    std::string why;
    if (zenity_file_dialog(kind, filter, default_path, chosen, &why)) return true;
    // An empty reason is no fault to report: the call answers false without a trace.
    if (!why.empty()) engine_.tracef_warning("the file dialog was not shown: %s", why.c_str());
    return false;
}

}  // namespace host
