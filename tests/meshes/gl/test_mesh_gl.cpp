// Meshes drawn on the OpenGL renderer (headless): scripts that create and draw them, read back from
// the presented image, and one mesh drawn by two renderers that share no context.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "frame/frame_fixture.h"
#include "geometry-seam/seam_fixture.h"
#include "tdc/mesh.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;
constexpr int kSize = 32;
constexpr Rgba kClear{51, 102, 153, 255};

// Each channel within a few steps of the expected one (colours are interpolated across the quad).
bool near(const Rgba& a, const Rgba& b) {
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 16) return false;
    return true;
}

std::string text(const Rgba& c) {
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + " " +
           std::to_string(c[3]);
}

class MeshGlTest : public frame_test::FrameTest {
protected:
    // A window on the OpenGL renderer whose INIT script runs `init` and whose FRAME script clears
    // and then runs `frame`.
    void start(const std::string& init, const std::string& frame) {
        id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, kSize, kSize, 32, 24,
                                              nullptr, false, 0, 0, false, false, false, false, false, false,
                                              false, false, 0, nullptr);
        ASSERT_NE(id, 0u);
        add_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT, init.c_str());
        frame_source = "gl.ClearColor(0.2, 0.4, 0.6, 1.0)\ngl.Clear('COLOR_BUFFER_BIT')\n" + frame;
        add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME, frame_source.c_str());
        ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    }
    // The image presented by the next frame.
    tdc::PresentedImage frame() {
        tdc::PresentedImage img;
        EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60.0f));
        tdn::Window3d* w = window(id);
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        EXPECT_EQ(img.width, static_cast<tdc::u32>(kSize));
        return img;
    }
    // The pixel at x and y counted from the bottom; the image's rows run top down.
    static Rgba pixel(const tdc::PresentedImage& img, int x, int y) {
        const size_t i = (static_cast<size_t>(img.height - 1 - static_cast<tdc::u32>(y)) * img.width +
                          static_cast<size_t>(x)) *
                         4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }

    tdc::u32 id = 0;
    std::string frame_source;
};

constexpr const char* kColouredQuad =
    "q = td_mesh.create_quad(2, 2)\n"
    "td_mesh.set_vertex_color(q, 0, 1, 0, 0, 1)\n"   // bottom-left
    "td_mesh.set_vertex_color(q, 1, 0, 1, 0, 1)\n"   // top-left
    "td_mesh.set_vertex_color(q, 2, 0, 0, 1, 1)\n"   // top-right
    "td_mesh.set_vertex_color(q, 3, 1, 1, 1, 1)\n";  // bottom-right

TEST_F(MeshGlTest, AQuadShowsEachCornersColourAndAChangeShowsInTheNextFrame) {
    start(kColouredQuad,
          "n = (n or 0) + 1\n"
          "if n == 2 then td_mesh.set_vertices_color(q, 1, 1, 0, 1) end\n"
          "td_object.render(q)\n");
    const tdc::PresentedImage img = frame();
    const std::pair<std::pair<int, int>, Rgba> corners[] = {
        {{0, 0}, {255, 0, 0, 255}},
        {{0, kSize - 1}, {0, 255, 0, 255}},
        {{kSize - 1, kSize - 1}, {0, 0, 255, 255}},
        {{kSize - 1, 0}, {255, 255, 255, 255}},
    };
    for (const auto& [at, colour] : corners)
        EXPECT_TRUE(near(pixel(img, at.first, at.second), colour))
            << at.first << ", " << at.second << ": " << text(pixel(img, at.first, at.second));
    const tdc::PresentedImage next = frame();
    for (const auto& [at, colour] : corners)
        EXPECT_TRUE(near(pixel(next, at.first, at.second), {255, 255, 0, 255}))
            << at.first << ", " << at.second;
    EXPECT_FALSE(traced("ERROR"));
}

TEST_F(MeshGlTest, ASphereCoversTheMiddleAndLeavesTheCorners) {
    start("s = td_mesh.create_sphere(0.5, 16, 16)\n", "td_object.render(s)\n");
    const tdc::PresentedImage img = frame();
    EXPECT_TRUE(near(pixel(img, kSize / 2, kSize / 2), {255, 255, 255, 255}))
        << text(pixel(img, kSize / 2, kSize / 2));
    for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
        EXPECT_EQ(pixel(img, x, y), kClear);
    EXPECT_FALSE(traced("ERROR"));
}

// The vertex layouts meshes are stored in: interleaved or one array per attribute, with four
// components per attribute (the default) or three for normals and two for texture coordinates.
struct Layout {
    const char* name;
    int separate;
    int normal_dim;
    int uv_dim;
};
constexpr Layout kLayouts[] = {
    {"interleaved", 0, 4, 4},
    {"separate", 1, 4, 4},
    {"interleaved 3/2", 0, 3, 2},
    {"separate 3/2", 1, 3, 2},
};

std::string alloc_params(const Layout& l) {
    return "td_mesh.set_vertex_alloc_params_separate_vertex_arrays(" + std::to_string(l.separate) +
           ")\ntd_mesh.alloc_params_set_vertex_attrib_dim(1, " + std::to_string(l.normal_dim) +
           ")\ntd_mesh.alloc_params_set_vertex_attrib_dim(3, " + std::to_string(l.uv_dim) + ")\n";
}

// A sphere coloured by its normals (n * 0.5 + 0.5) read through GLSL 1.20's gl_Normal in the first
// frame and through tdn_Normal in the second: both show the same shading, not the current normal's
// flat (128, 128, 255).
TEST_F(MeshGlTest, GlNormalReadsTheMeshsNormalsInEveryLayout) {
    constexpr const char* kPrograms = R"(
local ps = [[
#version 120
varying vec3 n;
void main() { gl_FragColor = vec4(n * 0.5 + 0.5, 1.0); }
]]
built_in = td_gpu_program.create_v2("built_in", [[
#version 120
varying vec3 n;
void main() { gl_Position = gl_Vertex; n = gl_Normal; }
]], ps, "", "", "", "")
named = td_gpu_program.create_v2("named", [[
#version 120
attribute vec4 tdn_Vertex;
attribute vec3 tdn_Normal;
varying vec3 n;
void main() { gl_Position = tdn_Vertex; n = tdn_Normal; }
]], ps, "", "", "", "")
assert(built_in ~= 0 and named ~= 0)
s = td_mesh.create_sphere(0.8, 32, 16)
)";
    constexpr const char* kFrame = R"(
f = (f or 0) + 1
local p = f == 1 and built_in or named
gl.Enable('CULL_FACE')
td_gpu_program.bind(p)
td_object.render(s)
td_gpu_program.unbind(p)
gl.Disable('CULL_FACE')
)";
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        restart();
        start(alloc_params(l) + kPrograms, kFrame);
        const tdc::PresentedImage built_in = frame();
        const tdc::PresentedImage named = frame();
        // Left and right of the middle the normal's x differs in sign, below and above its y.
        const Rgba left = pixel(built_in, 6, kSize / 2), right = pixel(built_in, kSize - 7, kSize / 2);
        const Rgba low = pixel(built_in, kSize / 2, 6), high = pixel(built_in, kSize / 2, kSize - 7);
        EXPECT_GT(int(right[0]) - int(left[0]), 100) << text(left) << " / " << text(right);
        EXPECT_GT(int(high[1]) - int(low[1]), 100) << text(low) << " / " << text(high);
        std::string differ;
        for (int y = 0; y < kSize; y += 3)
            for (int x = 0; x < kSize; x += 3)
                if (!near(pixel(built_in, x, y), pixel(named, x, y)) && differ.empty())
                    differ = std::to_string(x) + ", " + std::to_string(y) + ": " +
                             text(pixel(built_in, x, y)) + " vs " + text(pixel(named, x, y));
        EXPECT_EQ(differ, "");
        EXPECT_FALSE(traced("ERROR"));
    }
}

// The 2 x 2 fixture texture (red, green / blue, half-transparent white from the bottom) over a
// quad that fills the window, drawn with no program: each quarter shows its texel, not the texture's average
// colour.
TEST_F(MeshGlTest, AQuadWithoutAProgramShowsItsTexturesQuartersInEveryLayout) {
    const std::string init = "t = td_texture.create_from_file('" TDN_TEST_FIXTURES
                             "/rgba_2x2.png', 2, 1)\nassert(t ~= 0)\nq = td_mesh.create_quad(2, 2)\n";
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        restart();
        start(alloc_params(l) + init, "td_texture.bind(t, 0)\ntd_object.render(q)\ntd_texture.bind(0, 0)\n");
        const tdc::PresentedImage img = frame();
        const std::pair<std::pair<int, int>, Rgba> quarters[] = {
            {{kSize / 4, kSize / 4}, {255, 0, 0, 255}},
            {{3 * kSize / 4, kSize / 4}, {0, 255, 0, 255}},
            {{kSize / 4, 3 * kSize / 4}, {0, 0, 255, 255}},
            {{3 * kSize / 4, 3 * kSize / 4}, {255, 255, 255, 128}},
        };
        for (const auto& [at, colour] : quarters)
            EXPECT_TRUE(near(pixel(img, at.first, at.second), colour))
                << at.first << ", " << at.second << ": " << text(pixel(img, at.first, at.second));
        EXPECT_FALSE(traced("ERROR"));
    }
}

// A sphere lit by a light in front of it through the fixed pipeline: brightest in the middle,
// where it faces the light, and darker towards the rim; not one colour all over.
TEST_F(MeshGlTest, ASphereLitWithoutAProgramIsShadedByItsNormalsInEveryLayout) {
    constexpr const char* kInit = R"(
s = td_mesh.create_sphere(0.9, 32, 16)
light = td_light.create(0)
td_object.set_position(light, 0, 0, 5)
m = td_material.create()
td_material.set_ambient(m, 0, 0, 0, 1)
td_material.set_diffuse(m, 1, 0, 0, 1)
td_material.set_specular(m, 0, 0, 0, 1)
td_object.add_material(s, m)
)";
    constexpr const char* kFrame = R"(
gl.Enable('CULL_FACE')
td_light.bind(light)
td_object.render(s)
gl.Disable('LIGHTING')
gl.Disable('CULL_FACE')
)";
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        restart();
        start(alloc_params(l) + kInit, kFrame);
        const tdc::PresentedImage img = frame();
        const Rgba centre = pixel(img, kSize / 2, kSize / 2), rim = pixel(img, 2, kSize / 2);
        EXPECT_GT(centre[0], 200) << text(centre);
        EXPECT_LT(int(rim[0]), int(centre[0]) - 80) << text(rim) << " / " << text(centre);
        EXPECT_GT(rim[0], rim[2]) << text(rim);  // still the sphere, not the clear colour
        EXPECT_FALSE(traced("ERROR"));
    }
}

class MeshTwoRenderers : public seam::GlSeamTest {};

TEST_F(MeshTwoRenderers, EachRendererDrawsTheMeshFromACopyOfItsOwn) {
    tdc::Renderer* a = backend_->add_renderer();
    tdc::Renderer* b = backend_->add_renderer();
    ASSERT_TRUE(a && b);
    tdc::RenderWindow* wa = backend_->open(a);
    tdc::RenderWindow* wb = backend_->open(b);
    ASSERT_NE(a->get_context_group(), 0u);
    tdc::MeshQuad quad;
    quad.set_build_params(2, 2);
    ASSERT_TRUE(quad.build(nullptr));
    const tdc::f32 red[4] = {1, 0, 0, 1};
    for (tdc::u64 i = 0; i < 4; ++i)
        ASSERT_TRUE(quad.get_mesh_data()->set_vertex(i, tdc::MESH_ATTRIB_COLOR, red));
    for (auto [r, w] : {std::pair{a, wa}, {b, wb}}) {
        ASSERT_TRUE(r->make_current(w, true));
        r->clear_color_buffer_4f(0, 0, 0, 1);
        ASSERT_TRUE(quad.render_geometry(r));
        const tdc::PresentedImage img = seam::present(*r, w);
        EXPECT_EQ(seam::pixel(img, seam::kSize / 2, seam::kSize / 2), seam::kRed);
    }
    EXPECT_EQ(quad.get_mesh_data()->num_gpu_copies(), 2u);
    // The first renderer's copy is still its own: drawn again without a new upload.
    ASSERT_TRUE(a->make_current(wa, true));
    tdc::Journal::get().clear();
    ASSERT_TRUE(quad.render_geometry(a));
    EXPECT_EQ(quad.get_mesh_data()->num_gpu_copies(), 2u);
}

}  // namespace
