// The same string on the Vulkan renderer passes the coverage check against FreeType's rendering
// and matches the OpenGL renderer's image within one grey level per pixel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fonts/ft_reference.h"
#include "fonts/presented_coverage.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdc/font.h"
#include "tdn/font.h"
#include "vk_device.h"

namespace {

// Draws one string through FontVkTest::draw on a Vulkan window and then on an OpenGL one, and
// judges the two images read back. The helper goes from loading the font through a whole renderer
// frame to the presented image, so both windows see the same calls. Only the Vulkan image is held
// against FreeType; the OpenGL image is held against the Vulkan one.
constexpr int kWidth = 480, kHeight = 96;
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kText = "Hello World, quick 123";

class FontVkTest : public gpu_test::EngineTest {
protected:
    // The window's frame with the text of a DejaVu Sans font at 32 pixels; false (nothing read)
    // when the renderer does not draw overlays.
    bool draw(tdn::Window3d* w, tdc::PresentedImage* img) {
        int id = 0;
        // ASSERT macros return void and cannot be used in this bool helper, so failures are
        // recorded with EXPECT, and the null check on the node stops the run before the font is
        // used.
        EXPECT_TRUE(
            tdn_utils_stbtt_font_load(static_cast<int>(w->id), &id, kDejaVu.c_str(), 32, 512, 512, 32, 95));
        auto* font =
            static_cast<tdc::Font*>(tdn::scene_registry_get_core_node(scene(), static_cast<tdc::u32>(id)));
        if (!font) return false;
        EXPECT_TRUE(tdn_utils_stbtt_font_draw_text_2d(static_cast<int>(w->id), id, 12, 60, 1, 1, 1, 1,
                                                      kText.c_str()));
        tdc::Renderer* r = w->renderer;
        r->frame_begin(w->gpu, w->render_window);
        r->clear_color_buffer_4f(0, 0, 0, 1);
        EXPECT_TRUE(font->stbtt_update_vb(r, true, w->render_window));
        const bool drawn = font->stbtt_render_vb(r, w->render_window);
        EXPECT_TRUE(r->frame_end(w->gpu, w->render_window));
        // Tested only after frame_end, so that a frame once begun is also ended when nothing was
        // drawn.
        if (!drawn) return false;
        EXPECT_TRUE(r->present(w->gpu, w->render_window));
        EXPECT_TRUE(r->read_presented_image(w->render_window, img));
        return true;
    }
};

TEST_F(FontVkTest, TextOnVulkanMatchesFreeTypeAndOpenGl) {
    // Taken before the window exists, so that messages from creating it count too, while earlier
    // ones do not.
    const tdc::u64 validation_before = tdc::vk_validation_message_count();
    tdn::Window3d* vk = add_vk_window(kWidth, kHeight, true);
    ASSERT_NE(vk, nullptr);
    tdc::PresentedImage vk_image;
    ASSERT_TRUE(draw(vk, &vk_image)) << "the text drawn on Vulkan";
    const ft_reference::Image drawn = fonts_test::presented_coverage(vk_image);
    ft_reference::Face face(kDejaVu, 32);
    std::string why;
    EXPECT_TRUE(ft_reference::coverage_matches(drawn, face.render(kText, 12, 60, kWidth, kHeight), &why))
        << why;

    tdn::Window3d* gl = add_gl_window(kWidth, kHeight);
    ASSERT_NE(gl, nullptr);
    tdc::PresentedImage gl_image;
    ASSERT_TRUE(draw(gl, &gl_image));
    ASSERT_EQ(gl_image.rgba.size(), vk_image.rgba.size());
    int off = 0;
    // Counts channels, not pixels: 128 against 129 passes, 128 against 130 adds one. The size
    // check above keeps the index inside both images.
    for (size_t i = 0; i < gl_image.rgba.size(); ++i)
        off += std::abs(static_cast<int>(gl_image.rgba[i]) - static_cast<int>(vk_image.rgba[i])) > 1;
    EXPECT_EQ(off, 0) << "channels differing by more than one grey level";
    EXPECT_EQ(tdc::vk_validation_message_count(), validation_before) << "the validation layer reported";
}

}  // namespace
