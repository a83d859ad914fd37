// The exported window family: opacity through the desktop, the window timer, sizes, the display
// size, the background colour, and what it answers without a window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "input_fixture.h"
#include "tdc/thread.h"
#include "tdn/window.h"

namespace {

using input_test::InputTest;
using ::testing::ElementsAre;
using window_test::WindowTest;

TEST_F(InputTest, TheFirstOpacityMakesTheWindowLayeredLaterOnesOnlyChangeTheOpacity) {
    ASSERT_TRUE(tdn_window_set_alpha(id, 0.5f));
    EXPECT_EQ(w->alpha, 0.5f);
    EXPECT_EQ(w->layered_marker, 1.0f);
    EXPECT_EQ(desktop.style, 0x100u | 0x80000u);  // the style it had, and layered
    EXPECT_THAT(desktop.requests(),
                ElementsAre("get_window_ex_style 0x5150", "set_window_ex_style 0x5150 524544",
                            "set_layered_window_attributes 0x5150 0 127 2"));

    // Alpha outside 0..1 is clamped, not wrapped.
    struct Row {
        float alpha, kept;
        const char* request;
    };
    const Row rows[] = {
        {0.25f, 0.25f, "set_layered_window_attributes 0x5150 0 63 2"},
        {1.0f, 1.0f, "set_layered_window_attributes 0x5150 0 255 2"},
        {1.5f, 1.0f, "set_layered_window_attributes 0x5150 0 255 2"},
        {-0.5f, 0.0f, "set_layered_window_attributes 0x5150 0 0 2"},
        {std::numeric_limits<float>::infinity(), 1.0f, "set_layered_window_attributes 0x5150 0 255 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.alpha);
        desktop.clear_requests();
        EXPECT_TRUE(tdn_window_set_alpha(0, r.alpha));
        EXPECT_EQ(w->alpha, r.kept);
        EXPECT_THAT(desktop.requests(), ElementsAre(r.request));
    }

    desktop.clear_requests();
    EXPECT_FALSE(tdn_window_set_alpha(0, std::nanf("")));
    EXPECT_TRUE(traced("not a number"));
    EXPECT_TRUE(desktop.requests().empty());
    EXPECT_EQ(w->alpha, 1.0f);

    desktop.layered_ok = false;  // a system that refuses
    EXPECT_FALSE(tdn_window_set_alpha(0, 0.5f));
}

TEST_F(WindowTest, OpacityNeedsNativeWindowData) {
    const tdc::u32 bare = create();
    ASSERT_NE(bare, 0u);
    EXPECT_FALSE(tdn_window_set_alpha(bare, 0.5f));
    EXPECT_EQ(window(bare)->layered_marker, 0.0f);
}

TEST_F(InputTest, TheWindowTimerCountsInMillisecondsAndSeconds) {
    static double now = 1000.0;
    tdc::timer_set_clock([] { return now; });
    EXPECT_TRUE(tdn_window3d_timer_reset(id));
    now += 2.5;  // 2,500,000 microseconds
    float ms = 0.0f, s = 0.0f;
    EXPECT_TRUE(tdn_window3d_timer_get_milliseconds(id, &ms));
    EXPECT_TRUE(tdn_window3d_timer_get_seconds(id, &s));
    EXPECT_FLOAT_EQ(ms, 2500.0f);
    EXPECT_FLOAT_EQ(s, 2.5f);
    now += 0.0004;  // whole microseconds: 400 more
    EXPECT_TRUE(tdn_window3d_timer_get_milliseconds(id, &ms));
    EXPECT_FLOAT_EQ(ms, 2500.4f);
    EXPECT_TRUE(tdn_window3d_timer_reset(0));
    EXPECT_TRUE(tdn_window3d_timer_get_seconds(0, &s));
    EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(tdn_window3d_timer_get_seconds(0, nullptr));
    tdc::timer_set_clock(nullptr);
}

TEST_F(InputTest, SizesColourAndDisplay) {
    tdc::u32 width = 0, height = 0;
    EXPECT_TRUE(TDN_C_Window_GetSize(id, &width, &height));
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);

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
    desktop.display_known = false;
    EXPECT_FALSE(tdn_window_get_screen_size(0, &width, &height));
    EXPECT_EQ(width, 1920u);

    EXPECT_FALSE(tdn_window_set_position(0, 10, 10));

    // A window without a render window has no size.
    tdc::RenderWindow* rw = w->render_window;
    w->render_window = nullptr;
    width = height = 7;
    EXPECT_TRUE(TDN_C_Window_GetSize(id, &width, &height));
    w->render_window = rw;
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
}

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

}  // namespace
