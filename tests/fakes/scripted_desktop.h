#pragma once
// A desktop whose DPI, window rectangle and message-box answers a test sets, recording every
// request as the recording desktop does; the boxes' bodies are kept whole.

#include <string>
#include <vector>

#include "os/desktop.h"

namespace test_fakes {

class ScriptedDesktop : public os::RecordingDesktop {
public:
    struct Box {
        void* owner;
        std::string body;
        std::string caption;
        std::uint32_t style;
    };

    // An answer of 0 means unknown, as the recording desktop gives it.
    int system_dpi = 0;
    int window_dpi = 0;
    int monitor_dpi_x = 0, monitor_dpi_y = 0;
    // Added to each side of a client rectangle to make the outer one; refused while negative.
    int frame = -1;
    bool resize_ok = true;
    int client_width = 0, client_height = 0;  // 0: unknown
    int box_answer = 1;
    std::vector<Box> boxes;

    bool get_system_dpi(int* dpi) override {
        RecordingDesktop::get_system_dpi(dpi);
        return system_dpi != 0 && (*dpi = system_dpi, true);
    }
    bool get_window_dpi(void* window, int* dpi) override {
        RecordingDesktop::get_window_dpi(window, dpi);
        return window_dpi != 0 && (*dpi = window_dpi, true);
    }
    bool get_monitor_dpi(void* window, int* x, int* y) override {
        RecordingDesktop::get_monitor_dpi(window, x, y);
        if (monitor_dpi_x == 0) return false;
        *x = monitor_dpi_x;
        *y = monitor_dpi_y;
        return true;
    }
    bool adjust_window_rect(int rect[4], std::uint32_t style, bool menu, std::uint32_t ex_style,
                            int dpi) override {
        RecordingDesktop::adjust_window_rect(rect, style, menu, ex_style, dpi);
        if (frame < 0) return false;
        rect[0] -= frame;
        rect[1] -= frame;
        rect[2] += frame;
        rect[3] += frame;
        return true;
    }
    bool set_window_size(void* window, int width, int height) override {
        RecordingDesktop::set_window_size(window, width, height);
        return resize_ok;
    }
    bool get_client_size(void* window, int* width, int* height) override {
        RecordingDesktop::get_client_size(window, width, height);
        if (client_width == 0) return false;
        *width = client_width;
        *height = client_height;
        return true;
    }
    int message_box(void* owner, const std::string& body, const std::string& caption,
                    std::uint32_t style) override {
        RecordingDesktop::message_box(owner, body, caption, style);
        boxes.push_back({owner, body, caption, style});
        return box_answer;
    }
};

// Installs a desktop for the scope.
class DesktopScope {
public:
    explicit DesktopScope(os::Desktop* desktop) { os::set_desktop(desktop); }
    ~DesktopScope() { os::set_desktop(nullptr); }
    DesktopScope(const DesktopScope&) = delete;
    DesktopScope& operator=(const DesktopScope&) = delete;
};

}  // namespace test_fakes
