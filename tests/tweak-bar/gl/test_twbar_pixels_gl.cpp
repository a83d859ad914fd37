// A bar on the core OpenGL renderer: its text against FreeType's, the scene kept around it.

#include <gtest/gtest.h>

#include <cmath>

#include "gpu-programs/gpu_test_support.h"
#include "tweak-bar/twbar_pixels.h"

namespace {

class TwBarGlTest : public gpu_test::EngineTest {};

TEST_F(TwBarGlTest, TheBarsTextMatchesFreeTypeAndTheSceneStaysAroundIt) {
    tdn::Window3d* w = add_gl_window(twbar_pixels::kWidth, twbar_pixels::kHeight);
    ASSERT_NE(w, nullptr);
    twbar_pixels::make_bar(engine, "Tweak Bar", "speed");
    tdc::PresentedImage img;
    ASSERT_TRUE(twbar_pixels::frame(w, &img));
    twbar_pixels::expect_bar_pixels(img);
    // A second frame draws the same.
    tdc::PresentedImage again;
    ASSERT_TRUE(twbar_pixels::frame(w, &again));
    EXPECT_EQ(again.rgba, img.rgba);
    engine.plugins_unload_all();
}

// Values that are no number or very large are kept and shown as such.
TEST_F(TwBarGlTest, OddValuesAreDrawnAsNanOrInExponentForm) {
    tdn::Window3d* w = add_gl_window(twbar_pixels::kWidth, twbar_pixels::kHeight);
    ASSERT_NE(w, nullptr);
    const struct {
        float value;
        const char* shown;
    } cases[] = {{std::nanf(""), "nan"}, {-1e30f, "-1e+30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        twbar_pixels::make_bar(engine, "Tweak Bar", "speed", c.value);
        tdc::PresentedImage img;
        ASSERT_TRUE(twbar_pixels::frame(w, &img));
        twbar_pixels::expect_bar_pixels(img, c.shown);
        tdn_twbar_terminate();
    }
    engine.plugins_unload_all();
}

}  // namespace
