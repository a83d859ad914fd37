// GUI draw lists and images in the pixels of the core OpenGL renderer, and the gizmo demo's frames.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui/layout/gui_layout_pixels.h"

namespace {

using frame_test::FrameTest;
using gui_layout_test::Rgb;
using gui_layout_test::rgb_at;

// On a black frame of 256 x 256: a filled red rect from (20, 20) to (60, 40) and a green line of
// 3 pixels along y = 80 from x 20 to 200 in the background list, and a window without title,
// border or padding at (100, 120) showing a 2 x 2 texture (red, green / blue, yellow) at 64 x 64.
constexpr const char* kScene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="gui draw" width="256" height="256" />
  <script name="gui_init" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[
td_imgui.init()
tex = td_texture.create_2d(2, 2, 2)
td_texture.set_texel_2d(tex, 0, 0, 1, 0, 0, 1)
td_texture.set_texel_2d(tex, 1, 0, 0, 1, 0, 1)
td_texture.set_texel_2d(tex, 0, 1, 0, 0, 1, 1)
td_texture.set_texel_2d(tex, 1, 1, 1, 1, 0, 1)
td_texture.gpu_memory_unload(tex)
]]></raw_data>
  </script>
  <script name="gui_frame" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
td_renderer.clear_color_buffer(0, 0, 0, 1)
td_imgui.frame_begin(256, 256, -100, -100, false, false, 0.016)
td_imgui.set_window_border_size(0)
td_imgui.select_draw_list(1)
td_imgui.add_rect_to_drawlist(20, 20, 60, 40, 1, 0, 0, 1, 0, 1, 1)
td_imgui.add_line_to_drawlist(20, 80, 200, 80, 0, 1, 0, 1, 3)
td_imgui.select_draw_list(0)
td_imgui.push_style_var_2f(2, 0, 0)
td_imgui.window_begin('w', 100, 120, 100, 100, 1 + 2 + 4 + 8 + 32, 1, 0)
td_imgui.image(tex, 64, 64)
td_imgui.window_end()
td_imgui.pop_style_var(1)
td_imgui.frame_end()
]]></raw_data>
  </script>
</tordane>
)";

TEST_F(FrameTest, ShapesAndAnImageShowTheirColoursOnOpenGl) {
    const tdc::PresentedImage img =
        gui_layout_test::render_scene(engine, nullptr, kScene, "gui_images_fonts_pixels.xml");
    ASSERT_EQ(img.width, 256u);
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    // One row through the rect: black, red inside, black.
    EXPECT_EQ(rgb_at(img, 10, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(rgb_at(img, 21, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgb_at(img, 59, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgb_at(img, 70, 30), (Rgb{0, 0, 0}));
    // The line's middle row is green along it, black past its ends.
    EXPECT_EQ(rgb_at(img, 100, 80), (Rgb{0, 255, 0}));
    EXPECT_EQ(rgb_at(img, 210, 80), (Rgb{0, 0, 0}));
    EXPECT_EQ(rgb_at(img, 100, 90), (Rgb{0, 0, 0}));
    // The image's four texels at its corners.
    EXPECT_EQ(rgb_at(img, 102, 122), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgb_at(img, 161, 122), (Rgb{0, 255, 0}));
    EXPECT_EQ(rgb_at(img, 102, 181), (Rgb{0, 0, 255}));
    EXPECT_EQ(rgb_at(img, 161, 181), (Rgb{255, 255, 0}));
}

// demos/gui_gizmo.xml runs its frames with nothing refused by the GUI, and shows its image.
TEST_F(FrameTest, TheGizmoDemoDrawsWithoutAFault) {
    const tdc::PresentedImage img =
        gui_layout_test::render_demo(engine, std::string(TDN_DEMOS_DIR) + "/gui_gizmo.xml", 1280, 720);
    ASSERT_EQ(img.width, 1280u);
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    EXPECT_FALSE(traced("td_imgui")) << "a GUI entry was refused";
    EXPECT_EQ(rgb_at(img, 34, 34), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgb_at(img, 150, 150), (Rgb{255, 255, 0}));
}

}  // namespace
