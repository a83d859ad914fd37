// The exported window family: opacity through the desktop, the window timer, sizes, the display
// size, the background colour, and what it answers without a window. Also the failure traces of the
// exported families: what they say and how repeats collapse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "input_fixture.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdc/clock.h"
#include "tdc/thread.h"
#include "tdn/app.h"
#include "tdn/input.h"
#include "tdn/renderer.h"
#include "tdn/script_utils.h"
#include "tdn/window.h"

namespace {

using input_test::InputTest;
using ::testing::ElementsAre;
using window_test::WindowTest;

// The window comes from the fixture with native data and an extended style of 0x100. The first
// call has to read that style and write it back with the layered bit added before it sets the
// opacity. Later calls go straight to the opacity, as the table below shows.
TEST_F(InputTest, TheFirstOpacityMakesTheWindowLayeredLaterOnesOnlyChangeTheOpacity) {
    ASSERT_TRUE(tdn_window_set_alpha(id, 0.5f));
    EXPECT_EQ(w->alpha, 0.5f);
    // The marker records that the style was already changed, which is how later calls know to
    // leave the style alone.
    EXPECT_EQ(w->layered_marker, 1.0f);
    EXPECT_EQ(desktop.style, 0x100u | 0x80000u);  // the style it had, and layered
    // The style is printed in decimal: 0x100 + 0x80000 = 256 + 524288 = 524544. The opacity
    // becomes a byte by truncation, so 0.5 * 255 = 127.5 is sent as 127, not 128.
    EXPECT_THAT(desktop.requests(),
                ElementsAre("get_window_ex_style 0x5150", "set_window_ex_style 0x5150 524544",
                            "set_layered_window_attributes 0x5150 0 127 2"));

    // Alpha outside 0..1 is clamped, not wrapped.
    struct Row {
        float alpha, kept;
        const char* request;
    };
    // The rows rely on the window being layered already. 0.25 * 255 = 63.75 again truncates, to
    // 63. Infinity counts as a value above 1 and clamps to 1, unlike NaN, which is refused further
    // down.
    const Row rows[] = {
        {0.25f, 0.25f, "set_layered_window_attributes 0x5150 0 63 2"},
        {1.0f, 1.0f, "set_layered_window_attributes 0x5150 0 255 2"},
        {1.5f, 1.0f, "set_layered_window_attributes 0x5150 0 255 2"},
        {-0.5f, 0.0f, "set_layered_window_attributes 0x5150 0 0 2"},
        {std::numeric_limits<float>::infinity(), 1.0f, "set_layered_window_attributes 0x5150 0 255 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.alpha);
        // The log must be emptied for each row, because ElementsAre demands exactly one request
        // and would otherwise see those of the rows before.
        desktop.clear_requests();
        // Id 0 reaches the same window as its real id: the checks that follow read w.
        EXPECT_TRUE(tdn_window_set_alpha(0, r.alpha));
        EXPECT_EQ(w->alpha, r.kept);
        EXPECT_THAT(desktop.requests(), ElementsAre(r.request));
    }

    desktop.clear_requests();
    // NaN has no order, so it cannot be clamped. It is refused before the desktop is asked for
    // anything, and the stored alpha stays at the 1.0 left by the infinity row.
    EXPECT_FALSE(tdn_window_set_alpha(0, std::nanf("")));
    EXPECT_TRUE(traced("not a number"));
    EXPECT_TRUE(desktop.requests().empty());
    EXPECT_EQ(w->alpha, 1.0f);

    desktop.layered_ok = false;  // a system that refuses
    // A refusal by the desktop reaches the caller as false, even though the window and the alpha
    // are both valid.
    EXPECT_FALSE(tdn_window_set_alpha(0, 0.5f));
}

// Uses the plain window fixture, whose create() gives a window without the native data that the
// other fixture supplies. The call fails and the marker stays at 0, so the window is not taken for
// a layered one.
TEST_F(WindowTest, OpacityNeedsNativeWindowData) {
    const tdc::u32 bare = create();
    ASSERT_NE(bare, 0u);
    EXPECT_FALSE(tdn_window_set_alpha(bare, 0.5f));
    EXPECT_EQ(window(bare)->layered_marker, 0.0f);
}

TEST_F(InputTest, TheWindowTimerCountsInMillisecondsAndSeconds) {
    // Static, so that the clock function can read it without a capture. Time moves only when the
    // test changes this value, which makes the readings exact.
    static double now = 1000.0;
    tdc::timer_set_clock([] { return now; });
    EXPECT_TRUE(tdn_window3d_timer_reset(id));
    now += 2.5;  // 2,500,000 microseconds
    float ms = 0.0f, s = 0.0f;
    EXPECT_TRUE(tdn_window3d_timer_get_milliseconds(id, &ms));
    EXPECT_TRUE(tdn_window3d_timer_get_seconds(id, &s));
    EXPECT_FLOAT_EQ(ms, 2500.0f);
    EXPECT_FLOAT_EQ(s, 2.5f);
    // 0.0004 s is 400 microseconds, or 0.4 ms, so the reading goes from 2500 to 2500.4. A timer
    // that kept whole milliseconds would still say 2500.
    now += 0.0004;  // whole microseconds: 400 more
    EXPECT_TRUE(tdn_window3d_timer_get_milliseconds(id, &ms));
    EXPECT_FLOAT_EQ(ms, 2500.4f);
    // Id 0 resets the same timer. The clock does not move between this reset and the next reading,
    // so exactly 0 is expected and no float tolerance is needed.
    EXPECT_TRUE(tdn_window3d_timer_reset(0));
    EXPECT_TRUE(tdn_window3d_timer_get_seconds(0, &s));
    EXPECT_EQ(s, 0.0f);
    // A null result pointer is accepted and the call still succeeds.
    EXPECT_TRUE(tdn_window3d_timer_get_seconds(0, nullptr));
    // The clock was set by hand and not by the fixture, so it is taken out again here before
    // another test can run on the frozen time.
    tdc::timer_set_clock(nullptr);
}

TEST_F(InputTest, SizesColourAndDisplay) {
    tdc::u32 width = 0, height = 0;
    EXPECT_TRUE(TDN_C_Window_GetSize(id, &width, &height));
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);

    // Values unlike the 640 by 480 above, so a call that returned the scaled size would be
    // noticed. The null height in the call shows that either result may be left out.
    w->no_dpi_scale_width = 1280;
    w->no_dpi_scale_height = 960;
    EXPECT_TRUE(tdn_window_get_no_dpi_scale_size(0, &width, nullptr));
    EXPECT_EQ(width, 1280u);

    EXPECT_TRUE(TDN_C_Window_SetBgColor(0, 0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(w->background_color[0], 0.1f);
    EXPECT_EQ(w->background_color[3], 0.4f);

    EXPECT_TRUE(tdn_window_get_screen_size(0x7FFFFFF0, &width, &height));  // the id is not used
    EXPECT_EQ(width, 1920u);
    EXPECT_EQ(height, 1080u);
    // With the display unknown the call fails and leaves the result alone: width still holds the
    // 1920 of the successful call.
    desktop.display_known = false;
    EXPECT_FALSE(tdn_window_get_screen_size(0, &width, &height));
    EXPECT_EQ(width, 1920u);

    // Moving the window is answered with false even here, where a window exists.
    EXPECT_FALSE(tdn_window_set_position(0, 10, 10));

    // A window without a render window has no size.
    tdc::RenderWindow* rw = w->render_window;
    // The pointer is put back before the results are checked, so that teardown finds the window as
    // the fixture built it. Nothing in between may leave the test early.
    w->render_window = nullptr;
    // Starting from 7 proves that the call writes the zeros itself. A missing render window counts
    // as success with size 0 by 0, not as a failure.
    width = height = 7;
    EXPECT_TRUE(TDN_C_Window_GetSize(id, &width, &height));
    w->render_window = rw;
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
}

// A plain TEST without a fixture, so no engine is set up for these calls. The results start at 7
// and must still be 7 at the end: a failing call leaves its output untouched.
TEST(WindowApiWithoutEngine, EveryFunctionAnswersFalse) {
    tdc::u32 a = 7, b = 7;
    float f = 7.0f;
    EXPECT_FALSE(tdn_window_get_no_dpi_scale_size(0, &a, &b));
    EXPECT_FALSE(tdn_window_has_focus(0, &a));
    EXPECT_FALSE(TDN_C_Window_SetBgColor(0, 1, 1, 1, 1));
    EXPECT_FALSE(tdn_window_set_alpha(0, 0.5f));
    EXPECT_FALSE(tdn_window_update_size(0, 1, 1));
    EXPECT_FALSE(TDN_C_Window_GetSize(0, &a, &b));
    EXPECT_FALSE(tdn_window_get_screen_size(0, &a, &b));
    EXPECT_FALSE(tdn_window3d_timer_reset(0));
    EXPECT_FALSE(tdn_window3d_timer_get_milliseconds(0, &f));
    EXPECT_FALSE(tdn_window3d_timer_get_seconds(0, &f));
    EXPECT_FALSE(tdn_window3d_post_signal(0, 1));
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(b, 7u);
    EXPECT_EQ(f, 7.0f);
}

// The warning lines written while it lives.
std::vector<std::string> warnings_of(const tdn::test::TraceCapture& capture) {
    std::vector<std::string> out;
    // The capture keeps lines and levels side by side, so one index serves both.
    for (size_t i = 0; i < capture.lines.size(); ++i)
        if (capture.levels[i] == tdc::LogLevel::warning) out.push_back(capture.lines[i]);
    return out;
}

// Each case makes one call fail and compares the full list of warnings. A second line, a missing
// one or a different wording all fail the test.
TEST_F(InputTest, BadInputIsTracedOnceNamingTheCallAndTheValue) {
    int i = 0;
    tdc::u32 u = 0;
    // A window is named by its id and its name; an id that names no window by the id alone.
    std::snprintf(w->name, sizeof(w->name), "main");
    const std::string named = "window " + std::to_string(id) + " (\"main\")";
    // A call that must return false, and the exact warning it must leave.
    struct Case {
        std::function<bool()> call;
        std::string warning;
    };
    // The missing signal pointer is reported ahead of the missing window:
    // tdn_window3d_get_signal(777, nullptr) complains about the pointer and names 777 by id alone.
    // The GPU mask 1 << 40 = 1099511627776 does not fit in 32 bits, so its message also shows that
    // the value is not cut short.
    const Case cases[] = {
        {[&] { return tdn_window_has_focus(777, &u); }, "tdn_window_has_focus: no window 777"},
        {[&] { return tdn_window3d_keyboard_set_key_state(id, 300, 1); },
         "tdn_window3d_keyboard_set_key_state: there is no key 300"},
        {[&] { return tdn_window3d_peek_signal(id, nullptr); },
         "tdn_window3d_peek_signal: no place for the signal (" + named + ")"},
        {[&] { return tdn_window3d_get_signal(777, nullptr); },
         "tdn_window3d_get_signal: no place for the signal (window 777)"},
        {[&] { return tdn_input_joystick_get_button_state(0, 9, &u); },
         "tdn_input_joystick_get_button_state: joystick 0 has no button 9"},
        {[&] { return tdn_renderer_get_type(777, &i); }, "tdn_renderer_get_type: no window 777"},
        {[&] { return tdn_renderer_set_current_renderer_gpu(0, 1ull << 40); },
         "tdn_renderer_set_current_renderer_gpu: the renderer of " + named + " has no GPU 1099511627776"},
        {[&] { return tdn_app_get_data_int("no such item", &i); },
         "tdn_app_get_data_int: there is no item named no such item"},
        {[&] { return TDN_C_Script_GetId_ByIndex(99, &i); },
         "TDN_C_Script_GetId_ByIndex: there is no script 99"},
        {[&] { return tdn_utils_dylib_unload(0, 12345); },
         "tdn_utils_dylib_unload: there is no library of id 12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // A fresh capture per case keeps the warnings of earlier calls out of the comparison.
        tdn::test::TraceCapture capture;
        EXPECT_FALSE(c.call());
        EXPECT_EQ(warnings_of(capture), std::vector<std::string>{c.warning});
    }
}

// The window of silence is 1000 ms from the last trace. The failure at 10000 is traced and the
// next four, up to 10999, are only counted. 11000 is a full second later and reports those 4.
// 11500 is counted and reported at 25000 as 1 more. At 40000 the count is 0, so the suffix is
// dropped.
TEST(FailureTraces, ARepeatedFailureIsTracedOnceASecondWithItsCount) {
    input_test::SteadyClock clock;
    tdn::test::TraceCapture capture;
    // Sets the clock, in milliseconds, and then fails the same way each time, so only the time
    // differs between calls.
    const auto fail_at = [&](tdc::u64 ms) {
        clock.now = ms;
        tdc::u32 focused = 0;
        return tdn_window_has_focus(777, &focused);
    };
    EXPECT_FALSE(fail_at(10000));
    for (tdc::u64 ms : {10000, 10001, 10500, 10999}) EXPECT_FALSE(fail_at(ms));
    // Still at 10999, inside the silent second of the other call, yet traced at once. It also
    // leaves the other call's count at 4.
    EXPECT_FALSE(tdn_window3d_timer_reset(777));  // another call: a site of its own
    EXPECT_FALSE(fail_at(11000));
    EXPECT_FALSE(fail_at(11500));
    EXPECT_FALSE(fail_at(25000));
    EXPECT_FALSE(fail_at(40000));  // nothing repeated since the last trace
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(warnings_of(capture), (std::vector<std::string>{
                                        "tdn_window_has_focus: no window 777",
                                        "tdn_window3d_timer_reset: no window 777",
                                        "tdn_window_has_focus: no window 777 (4 more since the last trace)",
                                        "tdn_window_has_focus: no window 777 (1 more since the last trace)",
                                        "tdn_window_has_focus: no window 777",
                                    }));
}

TEST(FailureTraces, AScriptEntryFailingEveryFrameIsTracedOnce) {
    input_test::SteadyClock clock;
    clock.now = 5000;
    tdn::test::TraceCapture capture;
    std::unique_ptr<lua_State, tdn::test::StateCloser> L{luaL_newstate()};
    ASSERT_TRUE(lua_host_register_libraries(nullptr, L.get(), false));
    ASSERT_TRUE(lua_host_register_td_libraries(L.get(), "td_"));
    // The clock stands still through the loop, so of 100 failures one is traced and 99 are
    // counted. Reaching "return 0" shows that a failing call does not raise a Lua error that would
    // stop the script.
    EXPECT_EQ(tdn::test::eval(L.get(), "for frame = 1, 100 do td_window.get_size(777) end return 0"), "0");
    // Exactly one second after the first trace, which is enough for the next failure to be traced
    // with the count of 99.
    clock.now = 6000;
    EXPECT_EQ(tdn::test::eval(L.get(), "td_window.get_size(777) return 0"), "0");
    EXPECT_EQ(warnings_of(capture), (std::vector<std::string>{
                                        "TDN_C_Window_GetSize: no window 777",
                                        "TDN_C_Window_GetSize: no window 777 (99 more since the last trace)",
                                    }));
}

// One site failing for several subjects (a program's uniforms by name): each subject is traced at
// once and counts its own repeats.
bool fail_for(const char* subject) {
    // The site is taken here, inside the helper, so callers share one site named fail_for and
    // differ only by subject. The subject goes through "%s" and is never used as a format itself.
    return tdn::fail_about(tdn::CallSite::current(), subject, "%s", subject);
}

TEST(FailureTraces, EachSubjectOfOneSiteCollapsesItsOwnRepeats) {
    input_test::SteadyClock clock;
    tdn::test::TraceCapture capture;
    clock.now = 10000;
    // The two subjects alternate, so a collapse that remembered only the last message would trace
    // all 100 failures. Instead each gets one trace and 49 counted repeats, and only b fails again
    // later to report them.
    for (int frame = 0; frame < 50; ++frame)
        for (const char* subject : {"a", "b"}) EXPECT_FALSE(fail_for(subject));
    clock.now = 11000;
    EXPECT_FALSE(fail_for("b"));
    EXPECT_EQ(warnings_of(capture), (std::vector<std::string>{
                                        "fail_for: a",
                                        "fail_for: b",
                                        "fail_for: b (49 more since the last trace)",
                                    }));
}

// The table of subjects must not grow without end when names keep changing. Quiet entries are
// dropped once many are held, at the price of losing their unreported counts.
TEST(FailureTraces, SubjectsQuietForASecondAreForgottenOnceManyAreKept) {
    input_test::SteadyClock clock;
    clock.now = 10000;
    EXPECT_FALSE(fail_for("old"));
    EXPECT_FALSE(fail_for("old"));  // counted, not traced
    // Two seconds after "old" last failed, so it counts as quiet when the 5000 new subjects
    // arrive.
    clock.now = 12000;
    for (int n = 0; n < 5000; ++n) EXPECT_FALSE(fail_for(("new " + std::to_string(n)).c_str()));
    // "old" was forgotten with its count: its next failure traces as a first one.
    tdn::test::TraceCapture capture;
    // Had the entry been kept, this line would carry "(1 more since the last trace)" for the
    // second failure above. The capture starts only now, so the 5000 new traces are not in it.
    EXPECT_FALSE(fail_for("old"));
    EXPECT_EQ(warnings_of(capture), std::vector<std::string>{"fail_for: old"});
}

}  // namespace
