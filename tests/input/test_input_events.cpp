// The host's input events and what the input family reads back: mouse buttons, position and
// flags, the wheel delta of one frame, the signal queues, dropped files and the cursor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input.h"
#include "input_fixture.h"
#include "tdn/input.h"
#include "tdn/window.h"

namespace {

using input_test::InputTest;
using ::testing::ElementsAre;

// A snapshot of the window's mouse fields, so that a test can compare the values before and after
// an event. The fields are loaded one after another, so the copy is only consistent while no other
// thread sends events.
struct MouseState {
    tdc::u8 left, right;
    tdc::i32 x, y;
    tdc::u32 flags;
};

// The braces fill MouseState by position. left and right have the same type, as have x and y, so
// swapping two loads here or two fields in the struct would still compile and compare the wrong
// values.
MouseState state_of(const tdn::Window3d* w) {
    return {w->left_button_down.load(), w->right_button_down.load(), w->mouse_x.load(), w->mouse_y.load(),
            w->mouse_flags.load()};
}

// --- mouse ------------------------------------------------------------------------------------

TEST_F(InputTest, MouseButtonsChangeOnlyTheirOwnStateAndEveryEventStoresPositionAndFlags) {
    struct Row {
        bool down;
        tdc::u32 button;
        tdc::u8 left, right;  // after the event, starting from both up / both down
    };
    // Down rows start from 0/0 and up rows from 1/1. Pressing button 1 therefore gives 1/0 and
    // releasing it gives 0/1, while button 3 leaves the starting pair as it was.
    const Row rows[] = {
        {true, 1, 1, 0},  {true, 2, 0, 1},  {true, 3, 0, 0},
        {false, 1, 0, 1}, {false, 2, 1, 0}, {false, 3, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.down ? "down " : "up ") + std::to_string(r.button));
        // The start is the opposite of what the event writes, so a missing write shows, and so
        // does a write to the wrong button.
        const tdc::u8 start = r.down ? 0 : 1;
        w->left_button_down = start;
        w->right_button_down = start;
        // x and flags are derived from the button, so values left over from the row before cannot
        // pass: button 2 expects x 12 and flags 0x20, button 3 expects 13 and 0x30. The negative y
        // shows that the sign survives. Button 3 has no state of its own but must still store
        // these three values.
        const int x = 10 + static_cast<int>(r.button), y = -4;
        const tdc::u32 flags = 0x10u * r.button;
        ASSERT_TRUE(r.down ? engine.core3d_event_mouse_down(0, r.button, x, y, flags)
                           : engine.core3d_event_mouse_up(0, r.button, x, y, flags));
        const MouseState s = state_of(w);
        EXPECT_EQ(s.left, r.left);
        EXPECT_EQ(s.right, r.right);
        EXPECT_EQ(s.x, x);
        EXPECT_EQ(s.y, y);
        EXPECT_EQ(s.flags, flags);

        // 9 is neither up nor down, so an output the reader did not write can be told from one it
        // did.
        tdc::u32 left = 9, right = 9, other = 9;
        EXPECT_TRUE(TDN_C_Input_GetMouseButtonState(1, &left));
        EXPECT_TRUE(TDN_C_Input_GetMouseButtonState(2, &right));
        EXPECT_TRUE(TDN_C_Input_GetMouseButtonState(3, &other));
        EXPECT_EQ(left, r.left);
        EXPECT_EQ(right, r.right);
        EXPECT_EQ(other, 9u);  // other buttons leave the output alone
    }
    // A null output is refused here, while TDN_C_Input_GetMousePos accepts one and answers true.
    EXPECT_FALSE(TDN_C_Input_GetMouseButtonState(1, nullptr));
}

// The events build on one another: the position left by the move with a delta is what the wheel
// event must preserve at the end, so the order of the blocks matters.
TEST_F(InputTest, MovesWheelAndDeltasStoreWhatTheirEventCarries) {
    ASSERT_TRUE(engine.core3d_event_mouse_move(0, 30, 40, 1));
    tdc::i32 x = 0, y = 0;
    EXPECT_TRUE(TDN_C_Input_GetMousePos(&x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_TRUE(TDN_C_Input_GetMousePos(nullptr, &y));  // a null output is skipped

    // The delta is the one the event carries and is not worked out from the positions. Going from
    // 30,40 to 31,42 would give 1,2, but the reader must answer 1,-2.
    ASSERT_TRUE(engine.core3d_event_mouse_move_with_delta(0, 31, 42, 2, 1, -2));
    tdc::i32 dx = 0, dy = 0;
    EXPECT_TRUE(tdn_input_mouse_get_position_delta(&dx, &dy));
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, -2);
    EXPECT_EQ(w->mouse_x.load(), 31);
    EXPECT_EQ(w->mouse_flags.load(), 2u);
    EXPECT_TRUE(tdn_input_mouse_reset_position_delta());
    // dx and dy still hold 1 and -2 here, so the zeros can only come from this read.
    EXPECT_TRUE(tdn_input_mouse_get_position_delta(&dx, &dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    // The wheel keeps the position: x and y of its event are not used.
    ASSERT_TRUE(engine.core3d_event_mouse_wheel(0, 500, 600, -120, 8));
    EXPECT_EQ(w->wheel_delta.load(), -120);
    EXPECT_EQ(w->mouse_flags.load(), 8u);
    EXPECT_EQ(w->mouse_x.load(), 31);
    EXPECT_EQ(w->mouse_y.load(), 42);
}

TEST_F(InputTest, MouseEventsForNoWindowAnswerTrueAndChangeNothing) {
    const MouseState before = state_of(w);
    // An id that matches no window. Id 0, which the other tests pass, does reach the fixture's
    // window.
    const int nobody = 0x7FFFFFF0;
    EXPECT_TRUE(engine.core3d_event_mouse_down(nobody, 1, 5, 5, 1));
    EXPECT_TRUE(engine.core3d_event_mouse_up(nobody, 2, 5, 5, 1));
    EXPECT_TRUE(engine.core3d_event_mouse_move(nobody, 5, 5, 1));
    EXPECT_TRUE(engine.core3d_event_mouse_move_with_delta(nobody, 5, 5, 1, 3, 3));
    EXPECT_TRUE(engine.core3d_event_mouse_wheel(nobody, 5, 5, 120, 1));
    const MouseState after = state_of(w);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.flags, before.flags);
    // The movement delta and the wheel delta are not part of MouseState, so they are checked on
    // their own. Comparing with 0 relies on a fresh window that has had no event yet.
    EXPECT_EQ(w->mouse_dx.load(), 0);
    EXPECT_EQ(w->wheel_delta.load(), 0);
}

// Without a started engine the events answer false. That differs from a running engine that does
// not find the window, where the same mouse events answer true.
TEST(InputWithoutEngine, EventsAnswerFalseAndReadersZero) {
    tdn::AppEngine engine;
    EXPECT_FALSE(engine.core3d_event_mouse_down(0, 1, 0, 0, 0));
    EXPECT_FALSE(engine.core3d_event_mouse_up(0, 1, 0, 0, 0));
    EXPECT_FALSE(engine.core3d_event_mouse_move(0, 0, 0, 0));
    EXPECT_FALSE(engine.core3d_event_mouse_move_with_delta(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(engine.core3d_event_mouse_wheel(0, 0, 0, 120, 0));
    EXPECT_FALSE(engine.core3d_post_signal(5));
    EXPECT_EQ(engine.core3d_get_signal(), 0u);
    EXPECT_FALSE(engine.core3d_drop_files_add("a.png"));
    EXPECT_FALSE(engine.core3d_drop_files_notify());
    EXPECT_FALSE(engine.core3d_update_window_size(0, 8, 8));
    EXPECT_EQ(engine.core3d_get_joystick_data(0), nullptr);
    tdc::i32 x = 0;
    // One variable can serve as both outputs because only the refusal is checked.
    EXPECT_FALSE(TDN_C_Input_GetMousePos(&x, &x));
    EXPECT_FALSE(TDN_C_Input_GetMouseWheelDelta(&x));
}

// The frame road takes the window's wheel delta at frame begin and resets the frame's at frame end.
TEST_F(InputTest, AWheelEventIsSeenByOneFrameOnly) {
    // Starting at -1 makes the first expected 0 a value the reader wrote and not one left in the
    // variable.
    tdc::i32 delta = -1;
    ASSERT_TRUE(engine.core3d_event_mouse_wheel(0, 0, 0, 120, 0));
    EXPECT_TRUE(TDN_C_Input_GetMouseWheelDelta(&delta));
    EXPECT_EQ(delta, 0);  // not before a frame has taken it

    // The delta has two homes: the event writes the window's wheel_delta, and scripts read the
    // kernel's frame_wheel_delta. Taking it moves 120 from the first to the second and leaves 0
    // behind, so the next frame cannot count the same turn again.
    tdn::window3d_take_wheel_delta(&kernel(), w);  // frame begin
    EXPECT_TRUE(TDN_C_Input_GetMouseWheelDelta(&delta));
    EXPECT_EQ(delta, 120);
    EXPECT_EQ(w->wheel_delta.load(), 0);
    tdn::kernel_reset_frame_wheel_delta(&kernel());  // frame end
    EXPECT_TRUE(TDN_C_Input_GetMouseWheelDelta(&delta));
    EXPECT_EQ(delta, 0);

    // A frame without a wheel event leaves the frame's delta alone.
    kernel().frame_wheel_delta = 7;
    // The window's delta is 0 by now. If the take copied it regardless, the 7 would be
    // overwritten.
    tdn::window3d_take_wheel_delta(&kernel(), w);
    EXPECT_EQ(kernel().frame_wheel_delta.load(), 7);
}

TEST_F(InputTest, ShowingTheCursorKeepsTheModeAndAsksTheDesktop) {
    // The 9 shows that the reader writes its output; a fresh window answers 1, cursor shown.
    tdc::u32 mode = 9;
    EXPECT_TRUE(engine.core3d_window3d_get_mouse_cursor_mode(0, &mode));
    EXPECT_EQ(mode, 1u);
    EXPECT_FALSE(engine.core3d_window3d_get_mouse_cursor_mode(0, nullptr));
    EXPECT_TRUE(TDN_C_Input_MouseShowCursor(0));
    EXPECT_TRUE(engine.core3d_window3d_get_mouse_cursor_mode(0, &mode));
    EXPECT_EQ(mode, 0u);
    EXPECT_TRUE(TDN_C_Input_MouseShowCursor(1));
    // Just the two show calls reach the desktop. Reading the mode is answered from the window's
    // own state and adds no request.
    EXPECT_THAT(desktop.requests(), ElementsAre("show_cursor 0", "show_cursor 1"));

    EXPECT_TRUE(engine.core3d_window3d_enable_mouse_control(0, 0));
    EXPECT_EQ(w->mouse_control.load(), 0);
    // Any non-zero argument is stored as 1, so 5 reads back as 1.
    EXPECT_TRUE(engine.core3d_window3d_enable_mouse_control(0, 5));
    EXPECT_EQ(w->mouse_control.load(), 1);
    EXPECT_FALSE(engine.core3d_window3d_enable_mouse_control(0x7FFFFFF0, 1));
}

TEST_F(InputTest, TheSystemCursorIsReadAndSetInClientCoordinates) {
    // The client area starts at 100,50 on the screen. A system cursor at 130,70 therefore reads as
    // 130-100 = 30 and 70-50 = 20, and setting 5,6 puts the system cursor at 105,56.
    desktop.origin_x = 100;
    desktop.origin_y = 50;
    desktop.cursor_x = 130;
    desktop.cursor_y = 70;
    tdc::i32 x = 0, y = 0;
    EXPECT_TRUE(tdn_input_mouse_get_position(&x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
    EXPECT_TRUE(tdn_input_mouse_set_position(5, 6));
    EXPECT_EQ(desktop.cursor_x, 105);
    EXPECT_EQ(desktop.cursor_y, 56);
    // Reading asks for the screen position first and converts it afterwards, while writing
    // converts first and then sets. In any other order, client and screen coordinates would be
    // mixed.
    EXPECT_THAT(desktop.requests(), ElementsAre("get_cursor_position", "screen_to_client 0x5150",
                                                "client_to_screen 0x5150", "set_cursor_position 105 56"));

    // A system that cannot tell where the cursor is: false, outputs untouched.
    desktop.cursor_known = false;
    // The earlier read left 30 and 20 here. Resetting to -1 makes an unwanted write visible.
    x = y = -1;
    EXPECT_FALSE(tdn_input_mouse_get_position(&x, &y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

// --- signals ----------------------------------------------------------------------------------

// The window's queue through the window family and the facade, and the engine-wide queue through
// the facade, behave as one kind of queue.
struct QueueFace {
    const char* name;
    std::function<bool(tdc::u32)> post;
    std::function<tdc::u32()> peek;  // may be empty
    std::function<tdc::u32()> take;
    bool zero_posts;  // what posting 0 answers
};

TEST_F(InputTest, SignalQueuesIgnoreZeroKeepTheOrderAndPeekWithoutTaking) {
    // The first two rows use the same window queue, reached through different functions, so each
    // pass has to drain it before the next one starts. The last row works on a separate queue that
    // has no peek here.
    const QueueFace faces[] = {
        {"window family", [](tdc::u32 v) { return tdn_window3d_post_signal(0, v); },
         [] {
             // 99 proves that the function writes its output. The answer is checked inside the
             // lambda so that only the signal is handed back, as the facade does.
             tdc::u32 v = 99;
             EXPECT_TRUE(tdn_window3d_peek_signal(0, &v));
             return v;
         },
         [] {
             tdc::u32 v = 99;
             EXPECT_TRUE(tdn_window3d_get_signal(0, &v));
             return v;
         },
         true},
        {"window facade", [](tdc::u32 v) { return tdn_window3d_post_signal(0, v); },
         [this] { return engine.core3d_peek_signal_win3d(0); },
         [this] { return engine.core3d_get_signal_win3d(0); }, true},
        {"engine-wide", [this](tdc::u32 v) { return engine.core3d_post_signal(v); }, nullptr,
         [this] { return engine.core3d_get_signal(); }, false},
    };
    for (const QueueFace& q : faces) {
        SCOPED_TRACE(q.name);
        // The faces differ in how they answer a posted 0: the window's say true although nothing
        // is queued, the engine-wide one says false.
        EXPECT_EQ(q.post(0), q.zero_posts);
        EXPECT_EQ(q.take(), 0u);  // 0 was not queued
        EXPECT_TRUE(q.post(5));
        EXPECT_TRUE(q.post(7));
        // Calling an empty std::function throws std::bad_function_call, so the engine-wide row has
        // to skip the peeks.
        if (q.peek) {
            EXPECT_EQ(q.peek(), 5u);
            // The second peek must see the same 5, since peeking removes nothing. The takes below
            // then return 5 before 7, first in, first out.
            EXPECT_EQ(q.peek(), 5u);
        }
        EXPECT_EQ(q.take(), 5u);
        EXPECT_EQ(q.take(), 7u);
        // An empty queue answers 0, so a signal with the value 0 could not be told from no signal.
        EXPECT_EQ(q.take(), 0u);
        if (q.peek) {
            EXPECT_EQ(q.peek(), 0u);
        }
    }
    // The window's readers refuse a null output and a missing window.
    tdc::u32 v = 0;
    EXPECT_FALSE(tdn_window3d_peek_signal(0, nullptr));
    EXPECT_FALSE(tdn_window3d_get_signal(0, nullptr));
    EXPECT_FALSE(tdn_window3d_post_signal(0x7FFFFFF0, 1));
    EXPECT_FALSE(tdn_window3d_get_signal(0x7FFFFFF0, &v));
    // The facade returns the signal itself and has no separate status, so a missing window reads
    // like an empty queue.
    EXPECT_EQ(engine.core3d_get_signal_win3d(0x7FFFFFF0), 0u);
}

TEST_F(InputTest, KernelCleanupEmptiesTheEngineWideSignals) {
    ASSERT_TRUE(engine.core3d_post_signal(3));
    // The reference is taken before the stop and read after it, so this test needs the app data
    // object to outlive core3d_stop.
    tdn::KernelAppData& a = app();
    ASSERT_TRUE(engine.core3d_stop());
    EXPECT_EQ(a.signals.size(), 0u);
}

// --- dropped files ----------------------------------------------------------------------------

TEST_F(InputTest, DroppedFilesAreCopiedCountedAndPendingUntilAFrameTakesThem) {
    tdn::DroppedFiles& drops = app().dropped_files;
    // A null name is refused by both lists and must not leave an empty entry that would be
    // counted.
    EXPECT_FALSE(engine.core3d_drop_files_add(nullptr));
    EXPECT_FALSE(engine.core3d_drop_files_add_w(nullptr));
    EXPECT_EQ(drops.count(), 0u);

    // Only the wide list: the count is the wide list's, and a long name keeps 1023 characters.
    const std::wstring long_name(1500, L'x');
    ASSERT_TRUE(engine.core3d_drop_files_add_w(L"\u00e9t\u00e9.png"));
    ASSERT_TRUE(engine.core3d_drop_files_add_w(long_name.c_str()));
    EXPECT_EQ(drops.count(), 2u);
    std::wstring wide;
    ASSERT_TRUE(drops.get_w(1, &wide));
    EXPECT_EQ(wide, long_name.substr(0, 1023));

    // A narrow name makes the count the narrow list's.
    std::string name = "scene.xml";
    ASSERT_TRUE(engine.core3d_drop_files_add(name.c_str()));
    name[0] = 'X';  // the list holds a copy
    // The answer is 1 and not 3: the count is the length of one list, never the sum of the narrow
    // and the wide one.
    EXPECT_EQ(drops.count(), 1u);
    std::string got;
    ASSERT_TRUE(drops.get(0, &got));
    EXPECT_EQ(got, "scene.xml");
    EXPECT_FALSE(drops.get(1, &got));

    // Adding names does not make a drop pending. The host adds the names first and then notifies
    // once, so a frame does not start on a half-filled list.
    EXPECT_FALSE(drops.pending());
    ASSERT_TRUE(engine.core3d_drop_files_notify());
    EXPECT_TRUE(drops.take_pending());   // the frame that runs DRAG_N_DROP
    EXPECT_FALSE(drops.take_pending());  // and no other
    EXPECT_EQ(drops.count(), 1u);        // the names stay for the scripts

    // The second notification leaves a drop pending with its names in place, so freeing the list
    // has to clear the names and the pending mark alike.
    ASSERT_TRUE(engine.core3d_drop_files_notify());
    EXPECT_TRUE(tdn::kernel_app_data_free_list(&kernel()));
    EXPECT_EQ(drops.count(), 0u);
    EXPECT_FALSE(drops.get_w(0, &wide));
    EXPECT_FALSE(drops.pending());
}

// --- focus and resize -------------------------------------------------------------------------

TEST_F(InputTest, FocusStateIsTheHostsAndResizeFromTheHostAsksForTheSizeScripts) {
    tdc::u32 focused = 9;
    EXPECT_TRUE(tdn_window_has_focus(0, &focused));
    EXPECT_EQ(focused, 0u);
    EXPECT_TRUE(engine.core3d_window3d_set_focus_state(0, true));
    EXPECT_TRUE(tdn_window_has_focus(0, &focused));
    EXPECT_EQ(focused, 1u);
    EXPECT_FALSE(engine.core3d_window3d_set_focus_state(0x7FFFFFF0, true));

    w->size_pending = 0;
    // Clearing the journal leaves only the entries of the next resize to compare.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_window_update_size(0, 320, 200));
    EXPECT_EQ(w->size_pending, 0);  // the window family resizes without the SIZE scripts
    EXPECT_EQ(w->render_window->get_width(), 320u);
    // ElementsAre also fixes the order: the framebuffers are resized first, and one GPU sync
    // follows.
    EXPECT_THAT(journal({"renderer.resize", "renderer.gpu_sync"}),
                ElementsAre("renderer.resize_framebuffers", "renderer.gpu_sync"));

    // The host's resize sets size_pending as well as resizing, which is how the SIZE scripts get
    // to run. The window family's call above left it at 0.
    EXPECT_TRUE(engine.core3d_update_window_size(0, 800, 600));
    EXPECT_EQ(w->size_pending, 1);
    EXPECT_EQ(w->render_window->get_height(), 600u);
    EXPECT_TRUE(engine.core3d_update_window_size(0x7FFFFFF0, 1, 1));  // no window: true all the same
    // For the same missing window the facade answers true and the window family false, so a caller
    // can detect the missing window only through the family.
    EXPECT_FALSE(tdn_window_update_size(0x7FFFFFF0, 1, 1));
}

}  // namespace
