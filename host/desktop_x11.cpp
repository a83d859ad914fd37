// tordane --window on X11 (Xlib): the windows, their events forwarded to the engine, and the
// desktop services the engine asks for them.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "desktop.h"
#include "desktop_codes.h"
#include "desktop_services_x11.h"
#include "desktop_xdnd.h"
#include "display_tasks.h"
#include "tdn/imgui.h"
#include "tdn/window.h"
#include "twbar_events.h"

namespace host {

namespace {

// The engine's native window data: its first word is the native window.
struct WindowData {
    Window window = None;
};

struct NativeState {
    WindowData data;
    int width = 0;
    int height = 0;
    bool pointer_seen = false;  // a delta needs a position before it
    int pointer_x = 0;
    int pointer_y = 0;
    XIC input_context = nullptr;  // typed characters as UTF-8; none without an input method
    std::set<u32> gui_keys;       // the key codes pressed for the GUI, let go at a focus loss
};

// Errors that the server reports for requests of this process (the renderer's included) are
// reported on the terminal, the first few only; Xlib's default would end the process.
int report_x_error(Display* display, XErrorEvent* error) {
    static int reported = 0;
    if (reported < 8) {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof(text) - 1);
        std::fprintf(stderr, "tordane: X error: %s (request %d.%d)\n", text, error->request_code,
                     error->minor_code);
        ++reported;
    }
    return 0;
}

class X11Desktop final : public Desktop {
public:
    X11Desktop(Display* display, tdn::AppEngine& engine)
        : display_(display), xdnd_(display), services_(display, tasks_, engine) {
        wm_protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        wm_delete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        // Held keys repeat as presses alone, without a release before each.
        XkbSetDetectableAutoRepeat(display_, True, nullptr);
        // Typed characters come from the locale's input method; without one, as Latin-1.
        if (std::setlocale(LC_CTYPE, "") && XSupportsLocale()) XSetLocaleModifiers("");
        input_method_ = XOpenIM(display_, nullptr, nullptr, nullptr);
        os::set_desktop(&services_);
    }

    ~X11Desktop() override {
        os::set_desktop(nullptr);
        tasks_.serve(false);
        for (const auto& w : windows_) {
            if (w->input_context) XDestroyIC(w->input_context);
            XDestroyWindow(display_, w->data.window);
        }
        if (input_method_) XCloseIM(input_method_);
        XCloseDisplay(display_);
    }

    bool open_window(const WindowSpec& spec, NativeWindow* native, std::string* error) override {
        const int screen = DefaultScreen(display_);
        XSetWindowAttributes attributes{};
        // No background: the frames cover the window, and an X clear would flicker under them.
        attributes.background_pixmap = None;
        attributes.event_mask = StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
        const bool placed = spec.x >= 0 && spec.y >= 0;
        const Window window = XCreateWindow(
            display_, RootWindow(display_, screen), placed ? spec.x : 0, placed ? spec.y : 0,
            static_cast<unsigned>(spec.width), static_cast<unsigned>(spec.height), 0, CopyFromParent,
            InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
        if (window == None) {
            *error = "the X server refused a window";
            return false;
        }
        XStoreName(display_, window, spec.title.c_str());
        XClassHint class_hint{};
        char res_name[] = "tordane";
        char res_class[] = "Tordane";
        class_hint.res_name = res_name;
        class_hint.res_class = res_class;
        XSetClassHint(display_, window, &class_hint);
        XSizeHints* hints = XAllocSizeHints();
        if (hints) {
            hints->flags = PSize | (placed ? PPosition : 0);
            hints->x = spec.x;
            hints->y = spec.y;
            hints->width = spec.width;
            hints->height = spec.height;
            if (!spec.resizable) {
                hints->flags |= PMinSize | PMaxSize;
                hints->min_width = hints->max_width = spec.width;
                hints->min_height = hints->max_height = spec.height;
            }
            XSetWMNormalHints(display_, window, hints);
            XFree(hints);
        }
        XSetWMProtocols(display_, window, &wm_delete_, 1);
        xdnd_.accept_drops(window);

        auto state = std::make_unique<NativeState>();
        state->data.window = window;
        if (input_method_)
            state->input_context =
                XCreateIC(input_method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                          window, XNFocusWindow, window, nullptr);
        state->width = spec.width;
        state->height = spec.height;
        native->handle = display_;
        native->window = &state->data;
        {
            // Known before it is shown: the window manager's first size must not be missed.
            std::lock_guard lock(windows_mutex_);
            windows_.push_back(std::move(state));
        }
        XMapWindow(display_, window);
        XFlush(display_);
        return true;
    }

protected:
    void pump(tdn::AppEngine& engine, int timeout_ms) override {
        if (timeout_ms > 0 && !XPending(display_)) {
            pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {tasks_.wake_fd(), POLLIN, 0}};
            poll(fds, tasks_.wake_fd() >= 0 ? 2 : 1, timeout_ms);
        }
        tasks_.run_waiting();
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            // The input method's own events (compose sequences) are its to take.
            if (XFilterEvent(&event, None)) continue;
            handle(engine, event);
        }
    }

    void serve_requests(bool on) override { tasks_.serve(on); }

    void put_image(size_t index, const u8* rgba, u32 width, u32 height) override {
        Window window = None;
        {
            std::lock_guard lock(windows_mutex_);
            if (index >= windows_.size()) return;
            window = windows_[index]->data.window;
        }
        const int screen = DefaultScreen(display_);
        Visual* visual = DefaultVisual(display_, screen);
        // A 24- or 32-bit TrueColor visual takes pixels as 32-bit words; any other is not drawn.
        if (DefaultDepth(display_, screen) < 24 || visual->c_class != TrueColor) return;
        const auto shift_of = [](unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) mask >>= 1, ++shift;
            return shift;
        };
        const int r = shift_of(visual->red_mask), g = shift_of(visual->green_mask),
                  b = shift_of(visual->blue_mask);
        pixels_.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels_.size(); ++i) {
            const u8* p = rgba + i * 4;
            pixels_[i] = (u32(p[0]) << r) | (u32(p[1]) << g) | (u32(p[2]) << b);
        }
        XImage* image = XCreateImage(display_, visual, static_cast<unsigned>(DefaultDepth(display_, screen)),
                                     ZPixmap, 0, reinterpret_cast<char*>(pixels_.data()), width, height, 32,
                                     static_cast<int>(width * 4));
        if (!image) return;
        // The words are in this machine's byte order; Xlib swaps them for a server of the other.
        const u32 probe = 1;
        image->byte_order = *reinterpret_cast<const u8*>(&probe) ? LSBFirst : MSBFirst;
        XPutImage(display_, window, DefaultGC(display_, screen), image, 0, 0, 0, 0, width, height);
        image->data = nullptr;  // the pixels are ours
        XDestroyImage(image);
        XFlush(display_);
    }

private:
    // The state of one of the windows, and its index; null for any other window.
    NativeState* find(Window window, size_t* index) {
        std::lock_guard lock(windows_mutex_);
        for (size_t i = 0; i < windows_.size(); ++i) {
            if (windows_[i]->data.window != window) continue;
            *index = i;
            return windows_[i].get();
        }
        return nullptr;
    }

    void handle(tdn::AppEngine& engine, XEvent& event) {
        if (services_.handle_clipboard_event(event)) return;
        size_t index = 0;
        NativeState* state = find(event.xany.window, &index);
        if (!state) return;
        NativeState& w = *state;
        const u32 id = window_id(index);
        const int engine_id = static_cast<int>(id);
        switch (event.type) {
            case ConfigureNotify:
                if (event.xconfigure.width != w.width || event.xconfigure.height != w.height) {
                    w.width = event.xconfigure.width;
                    w.height = event.xconfigure.height;
                    post_size(index, static_cast<u32>(w.width), static_cast<u32>(w.height));
                    twbar_events::size(w.width, w.height);
                }
                return;
            case DestroyNotify:
                post_close();
                return;
            case ClientMessage:
                if (event.xclient.message_type == wm_protocols_ &&
                    static_cast<Atom>(event.xclient.data.l[0]) == wm_delete_) {
                    post_close();
                    return;
                }
                xdnd_.client_message(event.xclient);
                return;
            case SelectionNotify: {
                std::vector<std::string> files;
                if (!xdnd_.selection_notify(event.xselection, &files) || files.empty()) return;
                for (const std::string& file : files) engine.core3d_drop_files_add(file.c_str());
                engine.core3d_drop_files_notify();
                return;
            }
            default:
                break;
        }
        if (!id) return;  // input before the engine's window exists goes nowhere
        switch (event.type) {
            case MotionNotify: {
                const XMotionEvent& m = event.xmotion;
                const int dx = w.pointer_seen ? m.x - w.pointer_x : 0;
                const int dy = w.pointer_seen ? m.y - w.pointer_y : 0;
                w.pointer_seen = true;
                w.pointer_x = m.x;
                w.pointer_y = m.y;
                twbar_events::motion(m.x, m.y);
                engine.core3d_event_mouse_move_with_delta(engine_id, m.x, m.y, mouse_flags_of(m.state), dx,
                                                          dy);
                break;
            }
            case ButtonPress:
            case ButtonRelease: {
                const XButtonEvent& b = event.xbutton;
                const bool press = event.type == ButtonPress;
                twbar_events::button(b.button, press, b.x, b.y);
                if (b.button == Button4 || b.button == Button5) {
                    if (press)
                        engine.core3d_event_mouse_wheel(engine_id, b.x, b.y,
                                                        b.button == Button4 ? kWheelNotch : -kWheelNotch,
                                                        mouse_flags_of(b.state));
                    break;
                }
                const u32 button = mouse_button_of(b.button);
                if (!button) break;
                const u32 flags = mouse_flags_of(b.state, press ? b.button : 0, press ? 0 : b.button);
                if (press)
                    engine.core3d_event_mouse_down(engine_id, button, b.x, b.y, flags);
                else
                    engine.core3d_event_mouse_up(engine_id, button, b.x, b.y, flags);
                break;
            }
            case KeyPress:
            case KeyRelease: {
                const bool press = event.type == KeyPress;
                if (press)
                    twbar_events::key(XLookupKeysym(&event.xkey, event.xkey.state & ShiftMask ? 1 : 0),
                                      event.xkey.state);
                if (const u32 vk = virtual_key_of(XLookupKeysym(&event.xkey, 0))) {
                    tdn_window3d_keyboard_set_virtual_key_state(id, vk, press ? 1 : 0);
                    // The GUI of the window the host's thread reaches, by the core key code.
                    if (const u32 key = tdn_window3d_keyboard_convert_vk_to_kc(id, vk)) {
                        tdn_imgui_set_key(key, press ? 1 : 0);
                        if (press)
                            w.gui_keys.insert(key);
                        else
                            w.gui_keys.erase(key);
                    }
                }
                if (press) type_characters(w, event.xkey);
                break;
            }
            case FocusIn:
                engine.core3d_window3d_set_focus_state(engine_id, true);
                break;
            case FocusOut:
                // Keys let go of elsewhere would stay down.
                engine.core3d_window3d_set_focus_state(engine_id, false);
                tdn_window3d_keyboard_clear_buffer(id);
                for (const u32 key : w.gui_keys) tdn_imgui_set_key(key, 0);
                w.gui_keys.clear();
                break;
            default:
                break;
        }
    }

    // The characters a key press types, to the GUI; control characters are keys, not text.
    static void type_characters(NativeState& w, XKeyEvent& key) {
        char bytes[64] = {};
        KeySym keysym = NoSymbol;
        int length = 0;
        std::u32string typed;
        if (w.input_context) {
            Status status = 0;
            length = Xutf8LookupString(w.input_context, &key, bytes, sizeof(bytes) - 1, &keysym, &status);
            if ((status == XLookupChars || status == XLookupBoth) && length > 0)
                typed = code_points_of(std::string_view(bytes, static_cast<size_t>(length)));
        } else {
            length = XLookupString(&key, bytes, sizeof(bytes) - 1, &keysym, nullptr);
            for (int i = 0; i < length; ++i) typed.push_back(static_cast<unsigned char>(bytes[i]));
        }
        for (const char32_t c : typed)
            if (c >= 0x20 && c != 0x7F) tdn_imgui_add_input_char(static_cast<unsigned int>(c));
    }

    Display* display_;
    XIM input_method_ = nullptr;
    XdndTarget xdnd_;
    DisplayTasks tasks_;  // on the thread that opened the display
    X11Services services_;
    Atom wm_protocols_ = None;
    Atom wm_delete_ = None;
    // Windows may open on the render thread while this one reads their events; a state's fields
    // other than its window are the event side's.
    std::mutex windows_mutex_;
    std::vector<std::unique_ptr<NativeState>> windows_;
    std::vector<u32> pixels_;  // put_image's words, on the thread that renders
};

}  // namespace

std::unique_ptr<Desktop> Desktop::open(tdn::AppEngine& engine, std::string* error) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        *error = "--window needs an X display, and DISPLAY is not set";
        return nullptr;
    }
    // The renderer presents on the render thread through the same connection.
    XInitThreads();
    Display* display = XOpenDisplay(name);
    if (!display) {
        *error = std::string("--window cannot open the X display ") + name;
        return nullptr;
    }
    XSetErrorHandler(report_x_error);
    return std::make_unique<X11Desktop>(display, engine);
}

}  // namespace host
