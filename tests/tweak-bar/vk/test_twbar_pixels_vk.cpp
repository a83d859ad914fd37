// A bar on the Vulkan renderer: its text against FreeType's, the scene kept around it, and no
// report from the validation layer.

#include <gtest/gtest.h>

#include "gpu-programs/gpu_test_support.h"
#include "tweak-bar/twbar_pixels.h"
#include "vk_device.h"

namespace {

class TwBarVkTest : public gpu_test::EngineTest {};

TEST_F(TwBarVkTest, TheBarsTextMatchesFreeTypeAndTheSceneStaysAroundIt) {
    const tdc::u64 validation_before = tdc::vk_validation_message_count();
    tdn::Window3d* w = add_vk_window(twbar_pixels::kWidth, twbar_pixels::kHeight, true);
    ASSERT_NE(w, nullptr);
    twbar_pixels::make_bar(engine, "Tweak Bar", "speed");
    tdc::PresentedImage img;
    ASSERT_TRUE(twbar_pixels::frame(w, &img));
    twbar_pixels::expect_bar_pixels(img);
    EXPECT_EQ(tdc::vk_validation_message_count(), validation_before) << "the validation layer reported";
    engine.plugins_unload_all();
}

}  // namespace
