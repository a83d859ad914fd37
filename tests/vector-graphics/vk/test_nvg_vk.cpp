// The layer's image composited on the Vulkan renderer through the exported family equals the same
// drawing made by plain cairo calls blended over the frame's clear colour, with the validation
// layer silent.

#include <gtest/gtest.h>

#include "gpu-programs/gpu_test_support.h"
#include "tdn/nanovg.h"
#include "vector-graphics/reference_drawing.h"
#include "vk_device.h"

namespace {

using nvg_test::kClear;

class NvgVkTest : public gpu_test::EngineTest {};

TEST_F(NvgVkTest, TheCompositedDrawingEqualsCairosOwnBlendedOverTheFrame) {
    const tdc::u64 validation_before = tdc::vk_validation_message_count();
    tdn::Window3d* w = add_vk_window(nvg_test::kWidth, nvg_test::kHeight, true);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tdn_nanovg_init(true));
    ASSERT_TRUE(tdn_nanovg_load_font("sans", nvg_test::kDejaVu.c_str()));
    tdc::Renderer* r = w->renderer;
    tdc::PresentedImage img;
    // Two frames: the second upload replaces the first.
    for (int frame = 0; frame < 2; ++frame) {
        r->frame_begin(w->gpu, w->render_window);
        r->clear_color_buffer_4f(static_cast<float>(kClear[0]), static_cast<float>(kClear[1]),
                                 static_cast<float>(kClear[2]), 1.0f);
        ASSERT_TRUE(tdn_nanovg_begin_frame(nvg_test::kWidth, nvg_test::kHeight, 1.0f));
        if (frame == 0) tdn_nanovg_circle(20, 20, 20), tdn_nanovg_fill_color(1, 1, 1, 1);
        if (frame == 1) nvg_test::layer_drawing();
        ASSERT_TRUE(tdn_nanovg_end_frame());
        ASSERT_TRUE(r->frame_end(w->gpu, w->render_window));
        ASSERT_TRUE(r->present(w->gpu, w->render_window));
    }
    ASSERT_TRUE(r->read_presented_image(w->render_window, &img));
    std::string why;
    EXPECT_TRUE(nvg_test::matches_cairo(img, &why)) << why;
    ASSERT_TRUE(tdn_nanovg_terminate());
    EXPECT_EQ(tdc::vk_validation_message_count(), validation_before) << "the validation layer reported";
}

}  // namespace
