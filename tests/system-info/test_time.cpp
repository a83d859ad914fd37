// The window's clock, its frame counters and rates, the engine's uptime, and times split into
// hours, minutes and seconds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/frame_road.h"
#include "fakes/null_window.h"
#include "shared-data/shared_data_fixture.h"
#include "tdc/thread.h"
#include "tdn/system_info.h"

namespace {

class TimeTest : public shared_data_test::SharedDataTest {
protected:
    void TearDown() override {
        // The test's clock is taken out before the base tears down, so that later tests do not
        // read the frozen time.
        tdc::timer_set_clock(nullptr);
        SharedDataTest::TearDown();
    }
    // Static, so that the clock function can read it without capturing anything. Tests move time
    // by assigning to it.
    static inline double now = 0.0;
};

TEST_F(TimeTest, TheWindowTimerReadsWholeSecondsPastTheThirtyTwoBitWrap) {
    now = 100.0;
    tdc::timer_set_clock([] { return now; });
    // The reset must follow the change of clock, so that the timer starts at 100 on the test's own
    // time.
    window->timer.reset();
    now += 1.5;
    float s = 0.0f;
    double us = 0.0;
    ASSERT_TRUE(tdn_utils_get_time(&s));
    EXPECT_FLOAT_EQ(s, 1.5f);
    ASSERT_TRUE(tdn_utils_get_time_microseconds(&us));
    EXPECT_DOUBLE_EQ(us, 1500000.0);
    // 2^32 microseconds are 4294.97 s: a 32-bit count would read 705 s here.
    now = 100.0 + 5000.0;
    ASSERT_TRUE(tdn_utils_get_time(&s));
    EXPECT_FLOAT_EQ(s, 5000.0f);
    EXPECT_EQ(eval("return td_utils.get_time()"), "5000.0");
    EXPECT_EQ(eval("return td_utils.get_time_microseconds()"), "5000000000.0");
    EXPECT_FALSE(tdn_utils_get_time(nullptr));
}

TEST_F(TimeTest, FrameCountersStepAndRates) {
    // Four frames of 0.25 s end the first rate period; two of 0.5 s the second.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(tdn::window3d_render_frame(&kernel(), window, 0.25f, false, true, false));
    EXPECT_EQ(tdn_utils_get_frame_counter(), 4u);
    EXPECT_EQ(tdn_utils_get_fps_cur(), 4);
    // After one period the average equals the current rate.
    EXPECT_EQ(tdn_utils_get_fps_avg(), 4);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(tdn::window3d_render_frame(&kernel(), window, 0.5f, false, true, false));
    EXPECT_EQ(tdn_utils_get_fps_cur(), 2);
    // Six frames over two seconds give 3, which is also the mean of the two periods' rates, 4 and
    // 2.
    EXPECT_EQ(tdn_utils_get_fps_avg(), 3);
    float step = 0.0f, elapsed = 0.0f;
    ASSERT_TRUE(tdn_utils_get_time_step(&step));
    EXPECT_FLOAT_EQ(step, 0.5f);
    ASSERT_TRUE(TDN_C_Utils_GetElapsedTime(&elapsed));
    // Four steps of 0.25 s and two of 0.5 s make 2.0 s.
    EXPECT_FLOAT_EQ(elapsed, 2.0f);
    EXPECT_EQ(eval("return td_utils.get_frame_counter() .. ' ' .. td_utils.get_fps_cur() .. ' ' .. "
                   "td_utils.get_fps_avg() .. ' ' .. td_utils.get_time_step()"),
              "6 2 3 0.5");
}

// Each window draws one frame, so the uptime must be 0.25 + 0.5 = 0.75 s; a count kept for one
// window alone would show only its own step.
TEST_F(TimeTest, UptimeSumsEveryWindowsSteps) {
    tdn::Window3d* second = test_fakes::add_null_window(kernel());
    ASSERT_TRUE(tdn::window3d_render_frame(&kernel(), window, 0.25f, false, true, false));
    ASSERT_TRUE(tdn::window3d_render_frame(&kernel(), second, 0.5f, false, true, false));
    float uptime = 0.0f;
    ASSERT_TRUE(tdn_utils_get_uptime(&uptime));
    EXPECT_FLOAT_EQ(uptime, 0.75f);
    EXPECT_FALSE(tdn_utils_get_uptime(nullptr));
}

// 3725 s is 3600 + 2 * 60 + 5, and 59.9 loses its fraction instead of rounding up to a minute.
// 360000 s is 100 hours, so hours may pass two digits and do not turn into days.
TEST_F(TimeTest, HoursMinutesSeconds) {
    struct Case {
        float seconds;
        bool ok;
        const char* text;
        int h, m, s;
    } cases[] = {
        {3725.0f, true, "01:02:05", 1, 2, 5},
        {360000.0f, true, "100:00:00", 100, 0, 0},
        {0.0f, true, "00:00:00", 0, 0, 0},
        {59.9f, true, "00:00:59", 0, 0, 59},
        {-1.0f, false, "", 0, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, "", 0, 0, 0},
        {std::numeric_limits<float>::infinity(), false, "", 0, 0, 0},
        {1e30f, false, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // -1 cannot come from a valid time, so finding it after a failure shows that the array was
        // not written.
        int hms[3] = {-1, -1, -1};
        char text[12] = "";
        EXPECT_EQ(tdn_utils_time_to_hour_min_sec(c.seconds, hms, text), c.ok) << c.seconds;
        EXPECT_STREQ(text, c.text) << c.seconds;
        if (c.ok) {
            EXPECT_EQ(hms[0], c.h);
            EXPECT_EQ(hms[1], c.m);
            EXPECT_EQ(hms[2], c.s);
        } else {
            EXPECT_EQ(hms[0], -1) << "nothing written for " << c.seconds;
        }
    }
    // The largest time fits the 12-byte text.
    char text[12];
    // As a float, 99999 * 3600 becomes 359996416, 16 s more than the exact product, so only the
    // hours are compared. The text has 11 characters and its terminator fills the array. The
    // number array may be null.
    ASSERT_TRUE(tdn_utils_time_to_hour_min_sec(99999.0f * 3600.0f, nullptr, text));
    EXPECT_EQ(std::string(text).rfind("99999:", 0), 0u);
    EXPECT_EQ(std::strlen(text), 11u);
    // 100000 hours would need a sixth digit and a thirteenth byte, so the call refuses.
    EXPECT_FALSE(tdn_utils_time_to_hour_min_sec(100000.0f * 3600.0f, nullptr, text));
    EXPECT_EQ(eval("return table.concat({td_utils.time_to_hour_min_sec(3725)}, ' ')"), "01:02:05 1 2 5");
    // Scripts get zeros and a zero text where the C entry fails, so a script always has four
    // values to use.
    EXPECT_EQ(eval("return table.concat({td_utils.time_to_hour_min_sec(0/0)}, ' ')"), "00:00:00 0 0 0");
    EXPECT_EQ(eval("return table.concat({td_utils.time_to_hour_min_sec(-math.huge)}, ' ')"),
              "00:00:00 0 0 0");
}

// With no kernel the calls that fill a pointer return false, while the counters, which return
// their value directly, can only give 0.
TEST(TimeWithoutKernel, EveryWindowValueFails) {
    float f = 0.0f;
    double d = 0.0;
    EXPECT_FALSE(tdn_utils_get_time(&f));
    EXPECT_FALSE(tdn_utils_get_time_microseconds(&d));
    EXPECT_FALSE(tdn_utils_get_uptime(&f));
    EXPECT_FALSE(tdn_utils_get_time_step(&f));
    EXPECT_EQ(tdn_utils_get_frame_counter(), 0u);
    EXPECT_EQ(tdn_utils_get_fps_avg(), 0);
}

}  // namespace
