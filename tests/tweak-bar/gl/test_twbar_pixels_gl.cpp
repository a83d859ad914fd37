// A bar on the core OpenGL renderer: its text against FreeType's, the scene kept around it.

#include <gtest/gtest.h>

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

}  // namespace
