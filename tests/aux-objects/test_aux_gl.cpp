// The auxiliary shapes and the tripods drawn by scripts on the OpenGL renderer (headless), read
// back from the presented image. The camera looks straight down on the xz-plane with an
// orthographic view of 8 x 8 units over 64 x 64 pixels: world x runs right, world z down.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "frame/frame_fixture.h"

namespace {

using Rgba = std::array<int, 4>;
constexpr int kSize = 64;

class AuxGlTest : public frame_test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            nullptr, nullptr, nullptr, false, -1, kSize, kSize, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, nullptr);
        w = id ? window(id) : nullptr;
        ASSERT_NE(w, nullptr);
    }
    bool frame() { return engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f); }
    // The scene: an INIT script, then a FRAME script that clears to black, binds the camera and
    // runs `draw`.
    void scene(const std::string& init, const std::string& draw) {
        add_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT,
                   ("cam = td_camera.create_ortho(-4, 4, -4, 4, 1, 100)\n"
                    "td_camera.set_viewport(cam, 0, 0, 64, 64)\n"
                    "td_camera.set_position(cam, 0, 10, 0)\n"
                    "td_camera.set_up_vec(cam, 0, 0, -1, 0)\n"
                    "td_camera.set_lookat(cam, 0, 0, 0, 1)\n" +
                    init)
                       .c_str());
        add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME,
                   ("gl.ClearColor(0, 0, 0, 1)\n"
                    "gl.Clear('COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT')\n"
                    "td_camera.bind(cam)\n" +
                    draw)
                       .c_str());
        ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w->id)));
    }
    tdc::PresentedImage shot() {
        tdc::PresentedImage img;
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        EXPECT_EQ(img.width, static_cast<tdc::u32>(kSize));
        return img;
    }
    // Whether a pixel within one of (x, y), the pixel of world (x, z), has the colour.
    static bool has(const tdc::PresentedImage& img, float wx, float wz, const Rgba& colour) {
        const int px = static_cast<int>((wx + 4.0f) * 8.0f), py = static_cast<int>((wz + 4.0f) * 8.0f);
        for (int y = py - 1; y <= py + 1; ++y)
            for (int x = px - 1; x <= px + 1; ++x) {
                if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
                const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
                bool same = true;
                for (int c = 0; c < 3; ++c) same = same && std::abs(img.rgba[i + c] - colour[c]) <= 8;
                if (same) return true;
            }
        return false;
    }
    tdn::Window3d* w = nullptr;
};

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kGrey{128, 128, 128, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255};

TEST_F(AuxGlTest, GridBoxAndLineInTheirColours) {
    scene(
        "grid = td_utils.grid_create()\n"
        "td_utils.grid_set_geometry_params(grid, 6, 6, 6, 6)\n"
        "td_utils.grid_set_lines_color(grid, 0.5, 0.5, 0.5, 1)\n"
        "td_utils.grid_set_main_x_axis_color(grid, 1, 0, 0, 1)\n"
        "td_utils.grid_set_main_z_axis_color(grid, 0, 0, 1, 1)\n"
        "box = td_utils.box_create(2, 2, 2, 0, 1, 0, 1)\n"
        "td_object.set_position(box, -2.5, 0, -2.5)\n"
        "line = td_utils.line_create()\n"
        "td_utils.line_set_start_position(line, -3.5, 1, 3.5)\n"
        "td_utils.line_set_end_position(line, 3.5, 1, 3.5)\n",
        // The second frame moves the line's end and colours it.
        "n = (n or 0) + 1\n"
        "if n == 2 then\n"
        "  td_utils.line_set_end_position(line, 3.5, 1, -3.5)\n"
        "  td_utils.line_set_start_color(line, 1, 1, 0, 1)\n"
        "  td_utils.line_set_end_color(line, 1, 1, 0, 1)\n"
        "end\n"
        "td_object.render(grid)\ntd_object.render(box)\ntd_object.render(line)\n");
    ASSERT_TRUE(frame());
    tdc::PresentedImage img = shot();
    EXPECT_TRUE(has(img, 1.5f, 0.0f, kRed));      // the x axis, along x through the centre
    EXPECT_TRUE(has(img, 0.0f, 1.5f, kBlue));     // the z axis
    EXPECT_TRUE(has(img, 2.0f, 1.0f, kGrey));     // a cell line (x = 2, z from -3 to 3)
    EXPECT_TRUE(has(img, -1.5f, -2.5f, kGreen));  // the box's right edge
    EXPECT_TRUE(has(img, 0.0f, 3.5f, kWhite));    // the line, white by default
    EXPECT_FALSE(has(img, 3.8f, 0.0f, kRed));     // past the grid's edge
    // One frame after a new end point and colour, the line shows both.
    ASSERT_TRUE(frame());
    img = shot();
    EXPECT_TRUE(has(img, 1.5f, -1.5f, kYellow));  // on the way to the new end, top right
    EXPECT_FALSE(has(img, -2.0f, 3.5f, kWhite));  // the old line is gone
}

TEST_F(AuxGlTest, TripodsOfAnObjectAndOfTheCamera) {
    scene(
        "obj = td_mesh.create_box(0.1, 0.1, 0.1, 1, 1, 1)\n"
        "td_object.set_position(obj, 1, 0, 1)\n"
        "td_utils.tripod_visualizer_object_set_scale(2)\n",
        "td_utils.tripod_visualizer_object_render(obj)\n"
        "td_utils.tripod_visualizer_camera_render(cam, 0, 0, 16, 16)\n");
    ASSERT_TRUE(frame());
    const tdc::PresentedImage img = shot();
    // The object's x axis runs right of it, its z axis down from it (towards +z).
    EXPECT_TRUE(has(img, 2.0f, 1.0f, kRed));
    EXPECT_TRUE(has(img, 1.0f, 2.0f, kBlue));
    EXPECT_FALSE(has(img, 0.0f, 1.0f, kRed));  // nothing left of it
    // The camera tripod in the top-left 16 x 16 pixels (world -4..-2 across, -4..-2 down): the
    // view turns world x to the right and world z down, so red runs right and blue down there.
    EXPECT_TRUE(has(img, -2.5f, -3.0f, kRed) || has(img, -2.25f, -3.0f, kRed));
    EXPECT_TRUE(has(img, -3.0f, -2.5f, kBlue) || has(img, -3.0f, -2.25f, kBlue));
}

}  // namespace
