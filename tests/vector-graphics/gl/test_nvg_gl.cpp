// The layer's image composited on the core OpenGL renderer: a drawing of shapes and text against
// the same drawing made by plain cairo calls and blended over the same colour, and text against
// FreeType's rendering.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fakes/captured_traces.h"
#include "fonts/ft_reference.h"
#include "tdc/kernel.h"
#include "tdc/nvg.h"
#include "tdc/renderer.h"
#include "vector-graphics/reference_drawing.h"

namespace {

namespace nvg = tdc::nvg;
using nvg_test::kClear;
using nvg_test::kDejaVu;
using nvg_test::kHeight;
using nvg_test::kWidth;

// Needs a working OpenGL context: each test brings up the real renderer plugin with a window of
// its own, and judges the picture read back from that window.
class NvgGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = tdc::Kernel::get().load_core_opengl_renderer_plugin();
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(renderer_->init());
        window_ = renderer_->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = kWidth;
        data.height = kHeight;
        ASSERT_TRUE(renderer_->render_window_create(window_, data, nullptr));
        ASSERT_TRUE(renderer_->make_current(window_, true));
        gpu_ = renderer_->get_default_gpu();
        // Comes after make_current because the layer is set up on the renderer's current context;
        // the font must follow the init.
        ASSERT_TRUE(nvg::init(renderer_, true));
        ASSERT_TRUE(nvg::load_font("sans", kDejaVu.c_str()));
    }
    void TearDown() override {
        if (HasFailure()) std::fprintf(stderr, "traces:\n%s", traces_.all().c_str());
        // The layer is ended while the window and the renderer it was set up with still exist; the
        // window goes next and the plugin last.
        nvg::terminate(renderer_);
        if (renderer_) {
            renderer_->render_window_dispose_final(window_);
            renderer_->render_window_dispose(window_);
            tdc::Kernel::get().unload_plugin(renderer_);
        }
    }

    // A frame cleared to the colour with the layer's drawing composited over it, as presented.
    tdc::PresentedImage frame(void (*draw)(), const double clear[3]) {
        renderer_->frame_begin(gpu_, window_);
        renderer_->set_viewport(gpu_, 0, 0, kWidth, kHeight);
        renderer_->clear_color_buffer_4f(static_cast<float>(clear[0]), static_cast<float>(clear[1]),
                                         static_cast<float>(clear[2]), 1.0f);
        EXPECT_TRUE(nvg::begin_frame(kWidth, kHeight, 1.0f));
        draw();
        EXPECT_TRUE(nvg::end_frame());
        EXPECT_TRUE(renderer_->frame_end(gpu_, window_));
        tdc::PresentedImage img;
        EXPECT_TRUE(renderer_->present(gpu_, window_));
        EXPECT_TRUE(renderer_->read_presented_image(window_, &img));
        return img;
    }

    test_fakes::CapturedTraces traces_;
    tdc::Renderer* renderer_ = nullptr;
    tdc::RenderWindow* window_ = nullptr;
    tdc::RendererGpu* gpu_ = nullptr;
};

TEST_F(NvgGlTest, TheCompositedDrawingEqualsCairosOwnBlendedOverTheFrame) {
    const tdc::PresentedImage img = frame(nvg_test::layer_drawing, kClear);
    ASSERT_EQ(img.width, static_cast<tdc::u32>(kWidth));
    ASSERT_EQ(img.height, static_cast<tdc::u32>(kHeight));
    std::string why;
    EXPECT_TRUE(nvg_test::matches_cairo(img, &why)) << why;
    // A spot check that the picture is the right way up: the red rectangle is at the top.
    const size_t top = (static_cast<size_t>(30) * kWidth + 50) * 4;
    EXPECT_GT(img.rgba[top], 120);
    const size_t bottom = (static_cast<size_t>(kHeight - 30) * kWidth + 50) * 4;
    EXPECT_LT(img.rgba[bottom], 120);
}

TEST_F(NvgGlTest, CompositedTextPassesTheCoverageCheckAgainstFreeType) {
    // Static, so that the lambda can use it without a capture and still convert to a function
    // pointer.
    static const std::string text = "Hello World, quick 123";
    const double black[3] = {0, 0, 0};
    const tdc::PresentedImage img = frame(
        [] {
            nvg::font_params(32, "sans", 0);
            nvg::fill_color(1, 1, 1, 1);
            nvg::text(12, 60, text.c_str());
        },
        black);
    ft_reference::Image drawn;
    drawn.width = static_cast<int>(img.width);
    drawn.height = static_cast<int>(img.height);
    // White text on black makes every colour channel equal to the glyph coverage, so the red byte
    // alone gives the coverage image.
    for (size_t i = 0; i < img.rgba.size(); i += 4) drawn.coverage.push_back(img.rgba[i]);
    ft_reference::Face face(kDejaVu, 32);
    std::string why;
    EXPECT_TRUE(ft_reference::coverage_matches(drawn, face.render(text, 12, 60, kWidth, kHeight), &why))
        << why;
    // The counter-check: other text at the same place and size must be rejected, or the comparison
    // above would prove nothing.
    EXPECT_FALSE(ft_reference::coverage_matches(
        drawn, face.render("Jaxxo Pilmq, vbtyz 987", 12, 60, kWidth, kHeight), &why));
}

TEST_F(NvgGlTest, ThePixelRatioMapsImagePixelsOntoTheFramebuffer) {
    // A display of half the window's size at two image pixels a display pixel fills the window.
    renderer_->frame_begin(gpu_, window_);
    renderer_->set_viewport(gpu_, 0, 0, kWidth, kHeight);
    renderer_->clear_color_buffer_4f(0, 0, 0, 1);
    ASSERT_TRUE(nvg::begin_frame(kWidth / 2, kHeight / 2, 2.0f));
    nvg::rect(10, 10, 20, 20);
    nvg::fill_color(1, 1, 1, 1);
    // Starts a new path, so the red fill does not take in the white square again.
    nvg::begin_path();
    nvg::rect(kWidth / 2 - 10, kHeight / 2 - 10, 10, 10);  // the display's far corner
    nvg::fill_color(1, 0, 0, 1);
    ASSERT_TRUE(nvg::end_frame());
    ASSERT_TRUE(renderer_->frame_end(gpu_, window_));
    tdc::PresentedImage img;
    ASSERT_TRUE(renderer_->present(gpu_, window_));
    ASSERT_TRUE(renderer_->read_presented_image(window_, &img));
    const auto red_at = [&](int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4]; };
    // White and red both have full red, so the green channel is what tells them apart.
    const auto green_at = [&](int x, int y) {
        return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 1];
    };
    // Display units 10 to 30 become framebuffer pixels 20 to 60 at the ratio 2. Pixels 21 and 58
    // lie inside the square and 61 lies just outside.
    EXPECT_EQ(green_at(21, 21), 255) << "the white square's first framebuffer pixel";
    EXPECT_EQ(green_at(58, 58), 255) << "and its last";
    EXPECT_EQ(green_at(61, 40), 0);
    // The red square covers the last 20 pixels each way, so 5 from the edge is well inside it. At
    // a ratio of 1 it would end in the middle of the window.
    EXPECT_EQ(red_at(kWidth - 5, kHeight - 5), 255) << "the red square in the window's corner";
    EXPECT_EQ(green_at(kWidth - 5, kHeight - 5), 0);
}

}  // namespace
