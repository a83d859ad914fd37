#pragma once
// A started engine with one window on the recording renderer whose native window data name a
// made-up native window, and a desktop that answers like a system that has one.

#include <atomic>
#include <cstdint>

#include "engine/failure_trace.h"
#include "os/desktop.h"
#include "tdc/clock.h"
#include "windows/window_fixture.h"

namespace input_test {

// Records every request as the recording desktop does, but answers as a desktop that knows the
// native window: the client area starts at `origin`, the cursor is where it was last put.
class TestDesktop : public os::RecordingDesktop {
public:
    void* focus = nullptr;
    bool cursor_known = true;
    int cursor_x = 0, cursor_y = 0;
    int origin_x = 0, origin_y = 0;
    std::uint32_t style = 0x100;
    bool layered_ok = true;
    bool display_known = true;

    void* focused_window() override {
        RecordingDesktop::focused_window();
        return focus;
    }
    bool get_cursor_position(int* x, int* y) override {
        RecordingDesktop::get_cursor_position(x, y);
        if (!cursor_known) return false;
        *x = cursor_x;
        *y = cursor_y;
        return true;
    }
    bool set_cursor_position(int x, int y) override {
        RecordingDesktop::set_cursor_position(x, y);
        cursor_x = x;
        cursor_y = y;
        return true;
    }
    bool screen_to_client(void* window, int* x, int* y) override {
        RecordingDesktop::screen_to_client(window, x, y);
        *x -= origin_x;
        *y -= origin_y;
        return true;
    }
    bool client_to_screen(void* window, int* x, int* y) override {
        RecordingDesktop::client_to_screen(window, x, y);
        *x += origin_x;
        *y += origin_y;
        return true;
    }
    std::uint32_t get_window_ex_style(void* window) override {
        RecordingDesktop::get_window_ex_style(window);
        return style;
    }
    std::uint32_t set_window_ex_style(void* window, std::uint32_t s) override {
        RecordingDesktop::set_window_ex_style(window, s);
        const std::uint32_t old = style;
        style = s;
        return old;
    }
    bool set_layered_window_attributes(void* window, std::uint32_t key, std::uint8_t alpha,
                                       std::uint32_t flags) override {
        RecordingDesktop::set_layered_window_attributes(window, key, alpha, flags);
        return layered_ok;
    }
    bool get_display_size(std::uint32_t* width, std::uint32_t* height) override {
        RecordingDesktop::get_display_size(width, height);
        if (!display_known) return false;
        *width = 1920;
        *height = 1080;
        return true;
    }
};

// The host's native window data: its first word is the native window.
struct NativeWindowData {
    void* handle = reinterpret_cast<void*>(std::uintptr_t{0x5150});
};

class InputTest : public window_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        os::set_desktop(&desktop);
        id = create(nullptr, nullptr, 0, -1, &native);
        ASSERT_NE(id, 0u);
        w = window(id);
        desktop.clear_requests();
    }
    void TearDown() override {
        os::set_desktop(nullptr);
        WindowTest::TearDown();
    }

    TestDesktop desktop;
    NativeWindowData native;
    tdc::u32 id = 0;
    tdn::Window3d* w = nullptr;
};

// While it lives, the steady clock reads `now` and every failure site starts afresh.
class SteadyClock {
public:
    SteadyClock() {
        tdn::failure_traces_reset();
        tdc::steady_milliseconds_set_source([] { return now.load(); });
    }
    ~SteadyClock() {
        tdc::steady_milliseconds_set_source(nullptr);
        tdn::failure_traces_reset();
    }
    SteadyClock(const SteadyClock&) = delete;
    SteadyClock& operator=(const SteadyClock&) = delete;
    static inline std::atomic<tdc::u64> now{0};
};

}  // namespace input_test
