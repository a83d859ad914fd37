#pragma once
// What the engine asks of the desktop for tordane --window's X11 windows: the display's size and
// DPI, window sizes, message boxes and file dialogs. Sizes are asked of the X server on the thread that owns
// the connection; message boxes and file dialogs are zenity's, on the calling thread. Every other service is
// recorded and fails, as it does without a display.

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "clipboard_x11.h"
#include "display_tasks.h"
#include "os/desktop.h"

namespace tdn {
class AppEngine;
}

namespace host {

// The DPI of `pixels` over `millimetres`, rounded; 0 when either is unknown.
int dpi_of(int pixels, int millimetres);

class X11Services final : public os::RecordingDesktop {
public:
    // On the thread that owns `display`; the engine takes the traces.
    X11Services(Display* display, DisplayTasks& tasks, tdn::AppEngine& engine);

    bool get_display_size(std::uint32_t* width, std::uint32_t* height) override;
    bool get_system_dpi(int* dpi) override;
    bool get_window_dpi(void* window, int* dpi) override;
    bool get_monitor_dpi(void* window, int* x, int* y) override;
    // An X window is sized by its client area, the window manager's frame lies outside it: the
    // outer rectangle is the client rectangle.
    bool adjust_window_rect(int rect[4], std::uint32_t style, bool menu, std::uint32_t ex_style,
                            int dpi) override;
    bool set_window_size(void* window, int width, int height) override;
    bool get_client_size(void* window, int* width, int* height) override;
    int message_box(void* owner, const std::string& body, const std::string& caption,
                    std::uint32_t style) override;
    // zenity's file selection, on the calling thread.
    bool file_dialog(FileDialog kind, const std::string& filter, const std::string& default_path,
                     std::string* chosen) override;
    // The display's CLIPBOARD selection (clipboard_x11.h).
    void clipboard_offer(const std::string& text) override { clipboard_.offer(text); }
    bool clipboard_fetch(std::string* text) override { return clipboard_.fetch(text); }
    // On the owning thread: true when the event was the clipboard's.
    bool handle_clipboard_event(const XEvent& event) { return clipboard_.handle(event); }

private:
    Display* display_;
    DisplayTasks& tasks_;
    tdn::AppEngine& engine_;
    // Fixed for the connection's life: the screen's size and DPI (0 unknown).
    std::uint32_t screen_width_ = 0;
    std::uint32_t screen_height_ = 0;
    int dpi_x_ = 0;
    int dpi_y_ = 0;
    X11Clipboard clipboard_;
};

}  // namespace host
