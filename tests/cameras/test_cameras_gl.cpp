// Cameras and skyboxes drawn by scripts on the OpenGL renderer (headless), read back from the
// presented image.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "frame/frame_fixture.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;
constexpr int kSize = 32;
// The scripts clear to (0.2, 0.4, 0.6), which is 51, 102 and 153 out of 255. Change the scripts'
// ClearColor together with this value, as the sphere test compares pixels for equality.
constexpr Rgba kClear{51, 102, 153, 255};

// Tests call gl_window, add their scripts, compile the scene and then call frame once per picture.
// The pixel helpers read what the last frame presented, so they belong after a successful frame.
class CamerasGlTest : public frame_test::FrameTest {
protected:
    tdn::Window3d* gl_window() {
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            nullptr, nullptr, nullptr, false, -1, kSize, kSize, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, nullptr);
        // An id of 0 means that no window was created; the tests stop on the null pointer before
        // using it.
        return id ? window(id) : nullptr;
    }
    // A fixed time step of a sixtieth of a second keeps the frames independent of the clock.
    bool frame(tdn::Window3d* w) { return engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f); }
    static Rgba centre(tdn::Window3d* w) {
        tdc::PresentedImage img;
        // A failed read or an image of another width gives all zeros, alpha included. That matches
        // neither kClear nor any face colour, so the failure surfaces in the caller's comparison.
        if (!w->renderer->read_presented_image(w->render_window, &img) || img.width != kSize) return {};
        return at(img, kSize / 2, kSize / 2);
    }
    static Rgba at(const tdc::PresentedImage& img, int x, int y) {
        // Rows are packed with 4 bytes per pixel: in a 32-wide image, pixel (16, 16) starts at
        // byte (16 * 32 + 16) * 4 = 2112.
        const size_t i = (static_cast<size_t>(y) * img.width + static_cast<size_t>(x)) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }
};

TEST_F(CamerasGlTest, ASkyboxShowsTheFaceEachAxisLooksAt) {
    // Six different solid colours, so a swapped pair of faces shows, while a mirrored or turned
    // face does not.
    constexpr std::array<Rgba, 6> kFaces = {{
        {255, 0, 0, 255},
        {0, 255, 0, 255},
        {0, 0, 255, 255},
        {255, 255, 0, 255},
        {0, 255, 255, 255},
        {255, 0, 255, 255},
    }};
    const std::filesystem::path dir = std::filesystem::path(TDN_TEST_BINARY_DIR) / "gl_skybox";
    std::filesystem::create_directories(dir);
    std::string names;
    for (int i = 0; i < 6; ++i) {
        const std::string file = (dir / ("face" + std::to_string(i) + ".png")).string();
        std::vector<tdc::u8> pixels;
        for (int p = 0; p < 16; ++p) pixels.insert(pixels.end(), kFaces[i].begin(), kFaces[i].end());
        // The last argument is the row stride in bytes: 4 pixels of 4 bytes make 16.
        ASSERT_NE(stbi_write_png(file.c_str(), 4, 4, 4, pixels.data(), 16), 0);
        // Each name is quoted for Lua and followed by a comma, so the list can be pasted in front
        // of the numeric arguments of td_skybox.create.
        names += "'" + file + "', ";
    }
    tdn::Window3d* w = gl_window();
    ASSERT_NE(w, nullptr);
    // The globals sky, cam, dirs and n outlive this script, and the frame script uses them. The
    // order of dirs has to match kFaces. The skybox is 50 by 50 while the camera's far distance is
    // 10, and the faces must show all the same.
    add_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT,
               ("sky = td_skybox.create(" + names +
                "1, 0)\n"
                "td_skybox.resize(sky, 50, 50)\n"
                "cam = td_camera.create_persp(60, 1, 0.1, 10)\n"
                "td_camera.set_viewport(cam, 0, 0, 32, 32)\n"
                "td_camera.set_position(cam, 3, 4, 5)\n"
                "dirs = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}\n"
                "n = 0\n")
                   .c_str());
    // A depth test against a cleared buffer, as a scene has it: the cube stays at the far end.
    add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME,
               "n = n + 1\n"
               "gl.ClearColor(0.2, 0.4, 0.6, 1.0)\n"
               "gl.Clear('COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT')\n"
               "gl.Enable('DEPTH_TEST')\n"
               "local d = dirs[n]\n"
               "td_camera.set_lookat(cam, 3 + d[1], 4 + d[2], 5 + d[3], 1)\n"
               "td_camera.bind(cam)\n"
               "td_object.render(sky)\n"
               "gl.Disable('DEPTH_TEST')\n");
    // Both scripts must have been added before the scene is compiled, and the first frame comes
    // after it.
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w->id)));
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        ASSERT_TRUE(frame(w));
        // Lua tables start at 1 and the script raises n before indexing, so face 0 is drawn with
        // dirs[1]. The look-at point is the camera's position plus that axis, which makes the view
        // direction the axis itself.
        const Rgba got = centre(w);
        // Two steps of slack per channel allow for rounding in texture filtering.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], kFaces[face][c], 2) << "channel " << c;
    }
    EXPECT_FALSE(traced("ERROR"));
}

TEST_F(CamerasGlTest, ASphereBeforeTheDefaultCameraCoversTheCentreUntilTheCameraMovesAside) {
    tdn::Window3d* w = gl_window();
    ASSERT_NE(w, nullptr);
    add_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT,
               "cam = td_camera.create_perspective(0, 0, 5, 0, 0, 0)\n"
               "sphere = td_mesh.create_sphere(1, 24, 24)\n"
               "n = 0\n");
    // On the second frame the look-at point moves sideways with the camera, which keeps the
    // direction along -z. Left at the origin, it would keep the sphere in the centre of the
    // picture.
    add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME,
               "n = n + 1\n"
               "gl.ClearColor(0.2, 0.4, 0.6, 1.0)\n"
               "gl.Clear('COLOR_BUFFER_BIT')\n"
               "if n == 2 then\n"
               "  td_camera.set_position(cam, 3, 0, 5)\n"
               "  td_camera.set_lookat(cam, 3, 0, 0, 1)\n"
               "end\n"
               "td_camera.bind(cam)\n"
               "td_object.render(sphere)\n");
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w->id)));
    ASSERT_TRUE(frame(w));
    tdc::PresentedImage img;
    ASSERT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
    ASSERT_EQ(img.width, static_cast<tdc::u32>(kSize));
    // Shading is left open: any colour other than the clear colour proves that something was drawn
    // here.
    EXPECT_NE(at(img, kSize / 2, kSize / 2), kClear);
    // Clear corners show that the sphere covers the middle without filling the whole picture.
    for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
        EXPECT_EQ(at(img, x, y), kClear) << x << "," << y;
    // This is the frame with n == 2, in which the camera stands 3 units to the side and looks past
    // the sphere.
    ASSERT_TRUE(frame(w));
    EXPECT_EQ(centre(w), kClear);
    EXPECT_FALSE(traced("ERROR"));
}

}  // namespace
