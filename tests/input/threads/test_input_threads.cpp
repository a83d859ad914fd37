// The host's event thread posts input while another thread renders the window's frames: every
// value arrives, in order, and nothing races; failures on many threads at once are counted once
// (this program also runs under ThreadSanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/input.h"
#include "input/input_fixture.h"
#include "lua-libs/lua_test_state.h"
#include "tdc/keyboard.h"
#include "tdn/input.h"
#include "tdn/window.h"
#include "windows/window_fixture.h"

namespace {

using InputThreads = window_test::WindowTest;

// A multiple of 100, so that the last event also drops a file. With one drop per 100 events there
// are 2000 / 100 = 20 notifications.
constexpr tdc::u32 kEvents = 2000;

// The host thread numbers its events from 1 to kEvents while this thread runs frames. The signal
// queues must give back every number in order. The mouse state keeps just the latest value, so it
// is checked at the end only.
TEST_F(InputThreads, EventsPostedWhileFramesRunArriveWholeAndInOrder) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    tdn::Window3d* w = window(id);
    tdn::Kernel* k = &kernel();

    std::atomic<bool> posted{false};
    std::thread host([&] {
        // Counting starts at 1 because a signal of 0 means an empty queue and would end the
        // draining loops early.
        for (tdc::u32 i = 1; i <= kEvents; ++i) {
            const int v = static_cast<int>(i);
            engine.core3d_event_mouse_down(static_cast<int>(id), 1 + i % 3, v, -v, i);
            engine.core3d_event_mouse_move_with_delta(static_cast<int>(id), v, -v, i, 1, -1);
            engine.core3d_event_mouse_wheel(static_cast<int>(id), 0, 0, 120, i);
            engine.core3d_event_mouse_up(static_cast<int>(id), 1 + i % 3, v, -v, i);
            engine.keyboard_set_virtual_key_state_current_wind3d('A' + i % 26, i % 2);
            engine.core3d_event_joystick_move(static_cast<int>(id), i % 2, 0.5f, -0.5f);
            engine.core3d_event_joystick_button_state(static_cast<int>(id), 0, i % 4, i % 2);
            engine.core3d_window3d_set_focus_state(static_cast<int>(id), i % 2 == 0);
            tdn_window3d_post_signal(id, i);
            engine.core3d_post_signal(i);
            if (i % 100 == 0) {
                engine.core3d_drop_files_add(("file" + std::to_string(i)).c_str());
                engine.core3d_drop_files_notify();
            }
        }
        // Set after the last post. The frame loop may see it before it has drained everything,
        // which is why one more frame follows the join.
        posted = true;
    });

    // The render thread's frames: take the wheel, read the state as scripts would, drain the
    // queues, run DRAG_N_DROP when files were dropped, end the frame.
    std::vector<tdc::u32> window_signals, engine_signals;
    tdc::u32 drop_passes = 0;
    std::string dropped;
    // The results of the state reads are not checked: they are there to overlap with the host's
    // writes.
    auto frame = [&] {
        tdn::window3d_take_wheel_delta(k, w);
        tdc::i32 x = 0, y = 0, delta = 0;
        tdc::u32 state = 0;
        tdc::f32 xyz[3];
        TDN_C_Input_GetMousePos(&x, &y);
        TDN_C_Input_GetMouseWheelDelta(&delta);
        TDN_C_Input_GetMouseButtonState(1, &state);
        tdn_input_keyboard_is_key_down(tdc::KC_A, &state);
        tdn_input_joystick_get_position(0, xyz);
        tdn_input_joystick_get_button_state(0, 1, &state);
        tdn_window_has_focus(id, &state);
        // The loop ends at the first 0, so each frame takes whatever has arrived by then and
        // leaves later signals for the next one.
        for (tdc::u32 v; tdn_window3d_get_signal(id, &v) && v != 0;) window_signals.push_back(v);
        for (tdc::u32 v; (v = engine.core3d_get_signal()) != 0;) engine_signals.push_back(v);
        tdn::DroppedFiles& drops = app().dropped_files;
        // Taking the pending mark clears it for this pass. Several notifications that arrive
        // between two frames are therefore handled by a single pass.
        if (drops.take_pending()) {
            ++drop_passes;
            for (size_t i = 0; drops.get(i, &dropped); ++i) {}
            tdn::kernel_app_data_free_list(k);
        }
        tdn::kernel_reset_frame_wheel_delta(k);
    };
    while (!posted.load()) frame();
    host.join();
    frame();  // the events that came after the last frame

    // The sizes are asserted first, because the loop below indexes both lists up to kEvents.
    ASSERT_EQ(window_signals.size(), kEvents);
    ASSERT_EQ(engine_signals.size(), kEvents);
    for (tdc::u32 i = 0; i < kEvents; ++i) {
        ASSERT_EQ(window_signals[i], i + 1);
        ASSERT_EQ(engine_signals[i], i + 1);
    }
    // At least one pass must have seen a drop. The upper bound is the 20 notifications, reached
    // only if no two of them fell into the same frame.
    EXPECT_GE(drop_passes, 1u);
    EXPECT_LE(drop_passes, kEvents / 100);
    // The last mouse event has x = 2000 and flags = 2000, so both must hold the final number once
    // the host is done.
    EXPECT_EQ(w->mouse_x.load(), static_cast<int>(kEvents));
    EXPECT_EQ(w->mouse_flags.load(), kEvents);
}

// Four threads fail 250 times each, 1000 in all, at one frozen time. Exactly one is traced and the
// other 999 must be counted without losing one to a race.
TEST(FailureTracesOnThreads, OneSiteFailingOnManyThreadsIsTracedOnceAndCountedWhole) {
    input_test::SteadyClock clock;
    clock.now = 5000;
    tdn::test::TraceCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            tdc::u32 width = 0, height = 0;
            for (int frame = 0; frame < 250; ++frame)
                EXPECT_FALSE(TDN_C_Window_GetSize(777, &width, &height));
        });
    // The threads must be finished before the clock moves: a failure after the change would be
    // traced too early and split the count.
    for (std::thread& t : threads) t.join();
    clock.now = 6000;
    // Null results do not change the message, so this failure belongs to the same site and brings
    // out its count.
    EXPECT_FALSE(TDN_C_Window_GetSize(777, nullptr, nullptr));
    EXPECT_EQ(capture.lines, (std::vector<std::string>{
                                 "TDN_C_Window_GetSize: no window 777",
                                 "TDN_C_Window_GetSize: no window 777 (999 more since the last trace)",
                             }));
}

}  // namespace
