// The script libraries td_input and td_window: in a state with no engine behind it, and on a
// window whose state the host's events set.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input_fixture.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdc/keyboard.h"

namespace {

using input_test::InputTest;
using tdn::test::eval;
using tdn::test::run;
using ::testing::ElementsAre;

using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;

// Registers the libraries without a host, and the prefix "td_" gives the tables their names, as in
// td_input. The returned pointer owns the state and closes it. EXPECT is used because gtest's
// ASSERT macros need a function that returns void.
StatePtr opened_state() {
    StatePtr s{luaL_newstate()};
    EXPECT_TRUE(lua_host_register_libraries(nullptr, s.get(), false));
    EXPECT_TRUE(lua_host_register_td_libraries(s.get(), "td_"));
    return s;
}

// Every result of a call, joined by commas.
std::string results(lua_State* L, const std::string& call) {
    // table.pack records the number of results in n, so a nil among them is kept and printed as
    // "nil". A call without results gives an empty string, which differs from one that returns 0.
    return eval(L,
                "local t = table.pack(" + call +
                    ") local o = {} for i = 1, t.n do o[i] = tostring(t[i]) end return table.concat(o, ',')");
}

// One Lua call and the text that results() must give for it.
struct Case {
    const char* call;
    const char* expected;
};

TEST(LuaInputBare, EveryEntryAnswersZerosWithoutAnEngine) {
    StatePtr s = opened_state();
    // The index is checked even without an engine: joysticks 0 and 1 with buttons 0 to 3 answer 0,
    // anything beyond answers -1. Positions have no such mark and give zeros for joystick 7 too.
    // The text also fixes the number type, since Lua prints the float zero as 0.0 and the integer
    // as 0.
    const Case cases[] = {
        {"td_input.keyboard_clear_key_buffer()", ""},
        {"td_input.keyboard_update_buffer()", ""},
        {"td_input.keyboard_is_key_down(30)", "0"},
        {"td_input.mouse_get_button_state(1)", "0"},
        {"td_input.mouse_get_position()", "0,0"},
        {"td_input.mouse_getpos()", "0,0"},
        {"td_input.mouse_get_position_v2()", "0,0"},
        {"td_input.mouse_get_position_delta()", "0,0"},
        {"td_input.mouse_reset_position_delta()", ""},
        {"td_input.mouse_set_position(1, 2)", ""},
        {"td_input.mouse_get_wheel_delta()", "0"},
        {"td_input.mouse_reset_wheel_delta()", ""},
        {"td_input.mouse_lock_position_to_screen_center()", ""},
        {"td_input.mouse_show_cursor(0)", ""},
        {"td_input.joystick_get_num_supported()", "0"},
        {"td_input.joystick_get_status(0)", "0"},
        {"td_input.joystick_get_status(2)", "-1"},
        {"td_input.joystick_get_status(-1)", "-1"},
        {"td_input.joystick_get_button_state(0, 3)", "0"},
        {"td_input.joystick_get_button_state(0, 4)", "-1"},
        {"td_input.joystick_get_button_state(2, 0)", "-1"},
        {"td_input.joystick_get_position(0)", "0.0,0.0,0.0"},
        {"td_input.joystick_get_position(7)", "0.0,0.0,0.0"},
        {"td_input.joystick_init_di()", "0"},
        {"td_input.joystick_poll_di()", "0"},
        {"td_input.joystick_terminate_di()", "0"},
        // Lenient arguments: nothing, or text that is no number, reads as 0.
        {"td_input.keyboard_is_key_down()", "0"},
        {"td_input.joystick_get_status('x')", "0"},
    };
    // The rows share one state, and the call is printed on failure because the loop gives no other
    // hint of the row.
    for (const Case& c : cases) EXPECT_EQ(results(s.get(), c.call), c.expected) << c.call;
}

TEST(LuaWindowBare, GettersAnswerZerosWithoutAWindow) {
    StatePtr s = opened_state();
    // Setters return nothing, hence the empty strings. The timers answer floats and the other
    // getters integers, and a missing window raises no Lua error in either case.
    const Case cases[] = {
        {"td_window.getsize()", "0,0"},
        {"td_window.get_size(0)", "0,0"},
        {"td_window.get_size_xml(3)", "0,0"},
        {"td_window.get_position(0)", "0,0"},
        {"td_window.get_screen_size()", "0,0"},
        {"td_window.has_focus(0)", "0"},
        {"td_window.timer_get_milliseconds(0)", "0.0"},
        {"td_window.timer_get_seconds(0)", "0.0"},
        {"td_window.peek_signal(0)", "0"},
        {"td_window.get_signal(0)", "0"},
        {"td_window.keyboard_is_key_down(0, 30)", "0"},
        {"td_window.keyboard_is_key_down_raw(0, 65)", "0"},
        {"td_window.set_alpha(0, 0.5)", ""},
        {"td_window.set_bgcolor(0, 1, 1, 1, 1)", ""},
        {"td_window.update_size(0, 10, 10)", ""},
        {"td_window.set_position(0, 1, 1)", ""},
        {"td_window.timer_reset(0)", ""},
        {"td_window.post_signal(0, 4)", ""},
        {"td_window.keyboard_update_buffer(0)", ""},
        {"td_window.keyboard_clear_buffer(0)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(results(s.get(), c.call), c.expected) << c.call;
}

TEST_F(InputTest, TdInputReadsWhatTheHostsEventsStored) {
    StatePtr s = opened_state();
    // Presses button 2 only, so that the rows below can tell the pressed button from its
    // neighbours.
    ASSERT_TRUE(engine.core3d_event_mouse_down(0, 2, 12, 34, 0));
    ASSERT_TRUE(engine.core3d_event_mouse_move_with_delta(0, 12, 34, 0, -3, 4));
    ASSERT_TRUE(engine.keyboard_set_virtual_key_state_current_wind3d('A', 1));
    ASSERT_TRUE(engine.core3d_set_num_joysticks(1));
    ASSERT_TRUE(engine.core3d_joystick_set_initialized_state(0, 1));
    ASSERT_TRUE(engine.core3d_event_joystick_button_state(0, 0, 2, 1));
    ASSERT_TRUE(engine.core3d_event_joystick_move(0, 0, 0.5f, -1.0f));
    // Set directly, because the script reads the frame's delta, and a wheel event reaches that
    // only once a frame has taken it.
    kernel().frame_wheel_delta = 240;
    // 65 is the virtual key of A but not its key code, so it reads 0 while 30 reads 1. Joystick 1
    // is a valid index that was not initialized, hence status 0 and not -1. The third coordinate
    // stays 0.0 as no z move was sent.
    const Case cases[] = {
        {"td_input.mouse_get_position()", "12,34"},
        {"td_input.mouse_getpos()", "12,34"},
        {"td_input.mouse_get_button_state(1)", "0"},
        {"td_input.mouse_get_button_state(2)", "1"},
        {"td_input.mouse_get_button_state(3)", "0"},
        {"td_input.mouse_get_position_delta()", "-3,4"},
        {"td_input.mouse_get_wheel_delta()", "240"},
        {"td_input.keyboard_is_key_down(30)", "1"},  // the key code of A
        {"td_input.keyboard_is_key_down(65)", "0"},
        {"td_input.joystick_get_num_supported()", "1"},
        {"td_input.joystick_get_status(0)", "1"},
        {"td_input.joystick_get_status(1)", "0"},
        {"td_input.joystick_get_button_state(0, 2)", "1"},
        {"td_input.joystick_get_position(0)", "0.5,-1.0,0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(results(s.get(), c.call), c.expected) << c.call;

    EXPECT_EQ(run(s.get(), "td_input.mouse_reset_position_delta() td_input.keyboard_clear_key_buffer()"), "");
    // The delta was -3,4 and the A key was down before the resets, so both zeros come from the
    // script's calls.
    EXPECT_EQ(results(s.get(), "td_input.mouse_get_position_delta()"), "0,0");
    EXPECT_EQ(results(s.get(), "td_input.keyboard_is_key_down(30)"), "0");
    EXPECT_EQ(run(s.get(), "td_input.mouse_show_cursor(0)"), "");
    EXPECT_EQ(w->mouse_cursor_mode.load(), 0u);
}

TEST_F(InputTest, TdWindowWorksOnTheWindowItNames) {
    StatePtr s = opened_state();
    // The window's real id as text for the Lua calls. The calls that pass 0 reach the same window
    // here, as the checks on w show.
    const std::string self = std::to_string(id);
    EXPECT_EQ(results(s.get(), "td_window.get_size(" + self + ")"), "640,480");
    EXPECT_EQ(results(s.get(), "td_window.get_screen_size()"), "1920,1080");
    EXPECT_EQ(results(s.get(), "td_window.get_position(" + self + ")"), "0,0");

    EXPECT_EQ(
        run(s.get(), "td_window.post_signal(0, 0) td_window.post_signal(0, 11) td_window.post_signal(0, 12)"),
        "");
    // Signal 0 was posted first. Had it been queued, the peek would answer 0 instead of 11.
    EXPECT_EQ(results(s.get(), "td_window.peek_signal(0)"), "11");
    // Three takes in one argument list remove one signal each: 11, then 12, then 0 for the empty
    // queue.
    EXPECT_EQ(results(s.get(), "td_window.get_signal(0), td_window.get_signal(0), td_window.get_signal(0)"),
              "11,12,0");

    EXPECT_EQ(run(s.get(), "td_window.set_alpha(0, 2.0)"), "");
    // An alpha above the range is held at 1, so 2.0 is stored as 1.0.
    EXPECT_EQ(w->alpha, 1.0f);
    EXPECT_EQ(run(s.get(), "td_window.set_bgcolor(0, 0.5, 0.25, 0, 1)"), "");
    EXPECT_EQ(w->background_color[1], 0.25f);

    EXPECT_EQ(run(s.get(), "td_window.update_size(0, 100, 50)"), "");
    EXPECT_EQ(results(s.get(), "td_window.getsize(0)"), "100,50");
    // A resize by script does not ask for the SIZE scripts; only the host's resize sets this.
    EXPECT_EQ(w->size_pending, 0);
    // A negative size raises no Lua error. It leaves a trace message and the window keeps its 100
    // x 50.
    EXPECT_EQ(run(s.get(), "td_window.update_size(0, -1, 50)"), "");
    EXPECT_TRUE(traced("td_window.update_size: a window cannot be -1 x 50 pixels."));
    EXPECT_EQ(results(s.get(), "td_window.getsize(0)"), "100,50");

    // The fields are written directly. get_size_xml must answer the size without DPI scaling, 1200
    // x 900, and not the 100 x 50 set above.
    w->focus_state = 1;
    w->no_dpi_scale_width = 1200;
    w->no_dpi_scale_height = 900;
    EXPECT_EQ(results(s.get(), "td_window.has_focus(0)"), "1");
    EXPECT_EQ(results(s.get(), "td_window.get_size_xml(0)"), "1200,900");

    w->keyboard.set_key_state(tdc::KC_SPACE, 1);
    // 57 is the key code of the space bar and 32 its virtual key; both read the one state set
    // above.
    EXPECT_EQ(results(s.get(), "td_window.keyboard_is_key_down(0, 57)"), "1");
    EXPECT_EQ(results(s.get(), "td_window.keyboard_is_key_down_raw(0, 32)"), "1");
    EXPECT_EQ(run(s.get(), "td_window.keyboard_clear_buffer(0)"), "");
    EXPECT_EQ(results(s.get(), "td_window.keyboard_is_key_down(0, 57)"), "0");

    // Another window's id reaches nothing.
    EXPECT_EQ(results(s.get(), "td_window.get_size(2147483632)"), "0,0");
}

}  // namespace
