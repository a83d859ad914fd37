// Instances, mega geometries and models drawn on the OpenGL renderer (headless): scripts that clear
// with LuaGL, draw, and are read back from the presented image.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

#include "frame/frame_fixture.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;
constexpr int kSize = 64;

bool near(const Rgba& a, const Rgba& b, int tolerance = 12) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
    return true;
}

std::string text(const Rgba& c) {
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

class ModelsGlTest : public frame_test::FrameTest {
protected:
    // A window on the OpenGL renderer whose INIT script runs `init` and whose FRAME script clears
    // to black and then runs `frame`.
    void start(const std::string& init, const std::string& frame) {
        id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, kSize, kSize, 32, 24,
                                              nullptr, false, 0, 0, false, false, false, false, false, false,
                                              false, false, 0, nullptr);
        ASSERT_NE(id, 0u);
        init_source = init;
        add_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT, init_source.c_str());
        frame_source = "gl.ClearColor(0, 0, 0, 1)\ngl.Clear('COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT')\n" + frame;
        add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME, frame_source.c_str());
        ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    }
    tdc::PresentedImage frame() {
        tdc::PresentedImage img;
        EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60.0f));
        tdn::Window3d* w = window(id);
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        EXPECT_EQ(img.width, static_cast<tdc::u32>(kSize)) << ::testing::PrintToString(traces());
        // An image that was not read is all clear colour.
        if (img.rgba.size() != static_cast<size_t>(kSize) * kSize * 4) {
            img.width = img.height = kSize;
            img.rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
        }
        return img;
    }
    // x and y counted from the bottom; the image's rows run top down.
    static Rgba pixel(const tdc::PresentedImage& img, int x, int y) {
        const size_t i = (static_cast<size_t>(img.height - 1 - static_cast<tdc::u32>(y)) * img.width +
                          static_cast<size_t>(x)) *
                         4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }

    tdc::u32 id = 0;
    std::string init_source, frame_source;
};

// A grid of ten by ten instances of one small quad; instance i sits at the middle of cell
// (i % 10, i / 10) with the colour (column / 9, row / 9, 0.5).
TEST_F(ModelsGlTest, AHundredInstancesShowTheirColoursAtTheirPositions) {
    start(R"(
td_mesh.set_vertex_alloc_params_separate_vertex_arrays(1)
q = td_mesh.create_quad(0.1, 0.1)
assert(td_mesh.instancing_init(q, 100) == 1)
for i = 0, 99 do
  local cx, cy = i % 10, i // 10
  td_mesh.instancing_set_position(q, i, -0.9 + 0.2 * cx, -0.9 + 0.2 * cy, 0)
  td_mesh.instancing_set_color(q, i, cx / 9, cy / 9, 0.5, 1)
end
p = td_gpu_program.create_v2("instances", [[
#version 330
in vec4 tdn_Vertex;
layout(location = 10) in vec4 instance_position;
layout(location = 12) in vec4 instance_color;
out vec4 v_color;
void main() { gl_Position = vec4(tdn_Vertex.xy + instance_position.xy, 0.0, 1.0); v_color = instance_color; }
]], [[
#version 330
in vec4 v_color;
out vec4 colour;
void main() { colour = v_color; }
]], "", "", "", "")
assert(p ~= 0)
)",
          "td_gpu_program.bind(p)\ntd_object.render(q)\ntd_gpu_program.unbind(p)\n");
    const tdc::PresentedImage img = frame();
    for (int i = 0; i < 100; ++i) {
        const int cx = i % 10, cy = i / 10;
        // The cell's middle, (0.1 + 0.2 * c) of the way across.
        const int x = static_cast<int>((0.05 + 0.1 * cx) * kSize),
                  y = static_cast<int>((0.05 + 0.1 * cy) * kSize);
        const Rgba want{static_cast<tdc::u8>(255 * cx / 9), static_cast<tdc::u8>(255 * cy / 9), 128, 255};
        EXPECT_TRUE(near(pixel(img, x, y), want))
            << i << ": " << text(pixel(img, x, y)) << " want " << text(want);
    }
    // Between the quads the clear colour stays.
    EXPECT_TRUE(
        near(pixel(img, static_cast<int>(0.1 * kSize), static_cast<int>(0.1 * kSize)), {0, 0, 0, 255}));
    EXPECT_FALSE(traced("ERROR"));
}

TEST_F(ModelsGlTest, AMeshDrawnFromAMegaGeometryMatchesItDrawnAlone) {
    start(R"(
s = td_mesh.create_sphere(0.7, 16, 12)
for i = 0, td_object.get_num_vertices(s) - 1 do
  td_mesh.set_vertex_color(s, i, (i % 7) / 6, (i % 5) / 4, (i % 3) / 2, 1)
end
g = td_mesh.mega_geometry_create(1 << 20, 1 << 20)
assert(g ~= 0 and td_mesh.mega_geometry_add_mesh(g, s) == 1)
)",
          R"(
n = (n or 0) + 1
if n == 1 then
  td_object.render(s)
else
  td_mesh.mega_geometry_bind(g)
  td_mesh.mega_geometry_draw_mesh(g, s, 0)
  td_mesh.mega_geometry_unbind(g)
end
)");
    const tdc::PresentedImage alone = frame();
    const tdc::PresentedImage slab = frame();
    ASSERT_EQ(alone.rgba.size(), slab.rgba.size());
    EXPECT_NE(pixel(alone, kSize / 2, kSize / 2), (Rgba{0, 0, 0, 255}));
    size_t differ = 0;
    for (size_t i = 0; i < alone.rgba.size(); ++i) differ += alone.rgba[i] != slab.rgba[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_FALSE(traced("ERROR"));
}

// An OBJ of two quads, red on the left and green on the right, lit by the default light of the
// fixed pipeline from the viewer's side.
TEST_F(ModelsGlTest, AModelShowsEachMaterialsColourWhereItsPartIs) {
    const std::string dir = ::testing::TempDir();
    std::ofstream(dir + "models_gl_two.obj") << "mtllib models_gl_two.mtl\n"
                                                "v -0.9 -0.5 0\nv -0.1 -0.5 0\nv -0.1 0.5 0\nv -0.9 0.5 0\n"
                                                "v 0.1 -0.5 0\nv 0.9 -0.5 0\nv 0.9 0.5 0\nv 0.1 0.5 0\n"
                                                "usemtl red\nf 1 2 3 4\nusemtl green\nf 5 6 7 8\n";
    std::ofstream(dir + "models_gl_two.mtl") << "newmtl red\nKa 0 0 0\nKd 1 0 0\nKs 0 0 0\n"
                                                "newmtl green\nKa 0 0 0\nKd 0 1 0\nKs 0 0 0\n";
    start("m = td_model.create_from_file_loader_obj('" + dir + "models_gl_two.obj')\nassert(m ~= 0)\n",
          "gl.Enable('LIGHTING')\ngl.Enable('LIGHT0')\n"
          "td_model.render_opaque_meshes(m)\n"
          "gl.Disable('LIGHTING')\n");
    const tdc::PresentedImage img = frame();
    const Rgba left = pixel(img, kSize / 4, kSize / 2), right = pixel(img, 3 * kSize / 4, kSize / 2);
    EXPECT_TRUE(near(left, {255, 0, 0, 255}, 40)) << text(left);
    EXPECT_TRUE(near(right, {0, 255, 0, 255}, 40)) << text(right);
    EXPECT_TRUE(near(pixel(img, kSize / 2, kSize / 2), {0, 0, 0, 255}))
        << text(pixel(img, kSize / 2, kSize / 2));
    EXPECT_FALSE(traced("ERROR"));
}

// An OBJ quad whose normals turn from facing the viewer on the right to 53 degrees away on the
// left, lit by the fixed pipeline's default light from the viewer's side and drawn with no program:
// its red follows the normals (about 0.6 of full on the left), not one flat colour.
TEST_F(ModelsGlTest, AModelDrawnWithoutAProgramIsShadedByItsNormals) {
    const std::string dir = ::testing::TempDir();
    std::ofstream(dir + "models_gl_turned.obj") << "mtllib models_gl_turned.mtl\n"
                                                   "v -0.9 -0.5 0\nv 0.9 -0.5 0\nv 0.9 0.5 0\nv -0.9 0.5 0\n"
                                                   "vn -0.8 0 0.6\nvn 0 0 1\n"
                                                   "usemtl red\nf 1//1 2//2 3//2 4//1\n";
    std::ofstream(dir + "models_gl_turned.mtl") << "newmtl red\nKa 0 0 0\nKd 1 0 0\nKs 0 0 0\n";
    start("m = td_model.create_from_file_loader_obj('" + dir + "models_gl_turned.obj')\nassert(m ~= 0)\n",
          "gl.Enable('LIGHTING')\ngl.Enable('LIGHT0')\n"
          "td_model.render_opaque_meshes(m)\n"
          "gl.Disable('LIGHTING')\n");
    const tdc::PresentedImage img = frame();
    const Rgba left = pixel(img, 4, kSize / 2), right = pixel(img, kSize - 5, kSize / 2);
    EXPECT_TRUE(near(right, {255, 0, 0, 255}, 40)) << text(right);
    EXPECT_TRUE(near(left, {160, 0, 0, 255}, 40)) << text(left);
    EXPECT_FALSE(traced("ERROR"));
}

// A sphere lit through the fixed pipeline, drawn alone in the first frame and from a mega geometry
// (four components per attribute) in the second: the same shading, brightest where it faces the
// light.
TEST_F(ModelsGlTest, AMeshLitFromAMegaGeometryIsShadedLikeItDrawnAlone) {
    start(R"(
s = td_mesh.create_sphere(0.9, 32, 16)
g = td_mesh.mega_geometry_create(1 << 20, 1 << 20)
assert(g ~= 0 and td_mesh.mega_geometry_add_mesh(g, s) == 1)
)",
          R"(
n = (n or 0) + 1
gl.Enable('CULL_FACE')
gl.Enable('LIGHTING')
gl.Enable('LIGHT0')
if n == 1 then
  td_object.render(s)
else
  td_mesh.mega_geometry_bind(g)
  td_mesh.mega_geometry_draw_mesh(g, s, 0)
  td_mesh.mega_geometry_unbind(g)
end
gl.Disable('LIGHTING')
gl.Disable('CULL_FACE')
)");
    const tdc::PresentedImage alone = frame();
    const tdc::PresentedImage slab = frame();
    for (const tdc::PresentedImage* img : {&alone, &slab}) {
        const Rgba centre = pixel(*img, kSize / 2, kSize / 2), rim = pixel(*img, 3, kSize / 2);
        EXPECT_GT(centre[0], 150) << text(centre);
        EXPECT_LT(int(rim[0]), int(centre[0]) - 60) << text(rim) << " / " << text(centre);
        EXPECT_GT(rim[0], 0) << text(rim);
    }
    size_t differ = 0;
    for (size_t i = 0; i < alone.rgba.size() && i < slab.rgba.size(); ++i)
        differ += alone.rgba[i] != slab.rgba[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_FALSE(traced("ERROR"));
}

}  // namespace
