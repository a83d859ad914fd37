// Render state on a window of the Vulkan renderer's plugin file, read from presented images, with
// the validation layer watching. The viewport's origin is the image's top-left corner.

#include <gtest/gtest.h>

#include "gpu-programs/gpu_test_support.h"
#include "tdn/create_window3d_params.h"
#include "tdn/render_state.h"
#include "vk_test_support.h"

namespace {

using namespace vk_test;

// Each test opens one window through open(), which leaves it in w_ for presented(). The engine is
// torn down before watch_ is checked, so what the validation layer reports while the window and
// its objects go away still comes before the check.
class RenderStateVk : public gpu_test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }

    tdn::Window3d* open(int width, int height) { return w_ = add_vk_window(width, height, true); }
    // Needs open() first. The checks are EXPECTs because a function that returns a value cannot
    // use ASSERT, so after a failed read the test goes on with whatever img holds.
    tdc::PresentedImage presented() {
        tdc::PresentedImage img;
        EXPECT_TRUE(w_->renderer->present(w_->gpu, w_->render_window));
        EXPECT_TRUE(w_->renderer->read_presented_image(w_->render_window, &img));
        return img;
    }

    ValidationWatch watch_;
    tdn::Window3d* w_ = nullptr;
};

TEST_F(RenderStateVk, ClearsKeepWithinTheViewportAndTheScissorBox) {
    ASSERT_NE(open(16, 16), nullptr);
    // Origin 2 and size 8 cover pixels 2 to 9, so (9, 9) turns red and (10, 10) stays black.
    ASSERT_TRUE(TDN_C_Renderer_SetViewport(0, 2, 2, 8, 8));
    ASSERT_TRUE(TDN_C_Renderer_ClearColorBuffer(0, 1, 0, 0, 1));
    ASSERT_TRUE(TDN_C_Renderer_SetScissor(0, 4, 4, 2, 2));
    // The box counts only while the scissor test is on; depth and stencil go along.
    ASSERT_TRUE(TDN_C_Renderer_SetScissorState(0, true));
    // Green goes into the box of pixels 4 to 5 and the next clear paints it blue, so the blue read
    // there proves that the second clear landed too. Red at (6, 6) shows that neither spilled
    // over.
    ASSERT_TRUE(TDN_C_Renderer_ClearColorDepthBuffers(0, 0, 1, 0, 1, 0.5f));
    ASSERT_TRUE(tdn_renderer_clear_color_depth_stencil_buffers(0, 0, 0, 1, 1, 1, 0));
    ASSERT_TRUE(TDN_C_Renderer_SetScissorState(0, false));
    // Moves both limits at once to pixels 12 and 13. The depth and stencil clears that follow must
    // leave the green alone.
    ASSERT_TRUE(TDN_C_Renderer_SetViewportScissor(0, 12, 12, 2, 2));
    ASSERT_TRUE(TDN_C_Renderer_ClearColorDepthBuffers(0, 0, 1, 0, 1, 1));
    ASSERT_TRUE(TDN_C_Renderer_ClearDepthBuffer(0, 1));
    ASSERT_TRUE(tdn_renderer_clear_stencil_buffer(0, 1));
    const tdc::PresentedImage img = presented();
    EXPECT_EQ(pixel(img, 1, 1), kBlack);
    EXPECT_EQ(pixel(img, 2, 2), kRed);
    EXPECT_EQ(pixel(img, 9, 9), kRed);
    EXPECT_EQ(pixel(img, 10, 10), kBlack);
    EXPECT_EQ(pixel(img, 4, 4), kBlue);
    EXPECT_EQ(pixel(img, 5, 5), kBlue);
    EXPECT_EQ(pixel(img, 6, 6), kRed);
    EXPECT_EQ(pixel(img, 12, 12), kGreen);
    EXPECT_EQ(pixel(img, 14, 14), kBlack);
}

TEST_F(RenderStateVk, ProgressBarShowsTheRedBandOnBlack) {
    ASSERT_NE(open(800, 600), nullptr);
    ASSERT_TRUE(tdn_renderer_display_progress_bar(0, 50));
    tdc::PresentedImage img;
    // Read without a present from the test, so the bar's call must have presented by itself. Half
    // of 800 columns is 0 to 399, and the 20 rows 290 to 309 lie around the middle of 600.
    ASSERT_TRUE(w_->renderer->read_presented_image(w_->render_window, &img));
    ASSERT_EQ(img.width, 800u);
    ASSERT_EQ(img.height, 600u);
    for (auto [x, row, colour] : {std::tuple{0u, 290u, kRed},
                                  {399u, 309u, kRed},
                                  {400u, 300u, kBlack},
                                  {0u, 289u, kBlack},
                                  {0u, 310u, kBlack},
                                  {799u, 599u, kBlack}})
        EXPECT_EQ(pixel(img, x, row), colour) << x << "," << row;
    // Inside an open frame the bar is presented too, and the frame goes on.
    w_->renderer->frame_begin(w_->gpu, w_->render_window);
    ASSERT_TRUE(tdn_renderer_display_progress_bar(0, 25));
    ASSERT_TRUE(w_->renderer->read_presented_image(w_->render_window, &img));
    EXPECT_EQ(pixel(img, 199, 300), kRed);
    EXPECT_EQ(pixel(img, 200, 300), kBlack);
    // Pixel (700, 100) lies outside the bar and can only turn green if this clear, recorded after
    // the bar, still belongs to the frame.
    ASSERT_TRUE(TDN_C_Renderer_SetViewport(0, 0, 0, 800, 600));
    ASSERT_TRUE(TDN_C_Renderer_ClearColorBuffer(0, 0, 1, 0, 1));
    EXPECT_TRUE(w_->renderer->frame_end(w_->gpu, w_->render_window));
    EXPECT_EQ(pixel(presented(), 700, 100), kGreen);
}

}  // namespace
