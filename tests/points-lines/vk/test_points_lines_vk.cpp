// Particles, vertex pools and polylines drawn by FRAME scripts on the Vulkan renderer's plugin file
// (lavapipe) with a bound program, read back from the presented image, under the validation layer.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>

#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "points-lines/particle_pixels.h"
#include "tdc/particles.h"
#include "tdn/script.h"
#include "vk_test_support.h"

namespace {

using points_test::kFountain;
using points_test::lit_pixels;
using points_test::particle_pixels;
using points_test::Pixels;

// Positions as they are, colours from the vertices; the point size only where asked.
std::string vertex_stage(const char* extra = "") {
    return std::string(
               "#version 450\nlayout(location = 0) in vec4 tdn_Vertex;\n"
               "layout(location = 3) in vec4 tdn_Color;\nlayout(location = 0) out vec4 c;\n"
               "void main() { gl_Position = vec4(tdn_Vertex.xyz, 1.0); c = tdn_Color; ") +
           extra + " }\n";
}
constexpr const char* kOpaque =
    "#version 450\nlayout(location = 0) in vec4 c;\nlayout(location = 0) out vec4 o;\n"
    "void main() { o = vec4(c.rgb, 1.0); }\n";

// Lua: the normalised device coordinate of the centre of pixel p of n.
constexpr const char* kNdc = "function ndc(p, n) return (p + 0.5) / n * 2 - 1 end\n";

class PointsLinesVk : public gpu_test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }

    // A window whose scene has the program "points" of that vertex stage.
    tdn::Window3d* open(int width, int height, const std::string& vertex) {
        tdn::Window3d* w = add_vk_window(width, height);
        add_program("points", vertex);
        return w;
    }
    void add_program(const char* name, const std::string& vertex) {
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name(name);
        p->set_shader_source(vertex.c_str(), vertex.size(), 0);
        p->set_shader_source(kOpaque, std::strlen(kOpaque), 1);
    }
    // The scripts run for `frames` frames, the program bound before the frame's drawing; the last
    // presented image.
    tdc::PresentedImage draw(tdn::Window3d* w, const std::string& init, const std::string& frame,
                             int frames = 1) {
        tdc::PresentedImage img;
        if (!w) return img;
        add_lua_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT,
                       (std::string(kNdc) + "prog = td_node.getid('points')\n" + init).c_str());
        add_lua_script(
            "frame_scene", tdn::SCRIPT_RUN_MODE_FRAME,
            ("td_renderer.clear_color_buffer(0, 0, 0, 1)\ntd_gpu_program.bind(prog)\n" + frame).c_str());
        EXPECT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w->id)));
        for (int i = 0; i < frames; ++i)
            EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        EXPECT_EQ(traces.count("refused") + traces.count("not drawn"), 0) << traces.all();
        return img;
    }
    // The core particle system of the Lua global `name` of the window's scripts.
    const tdc::ParticleSystem* system(tdn::Window3d* w, const char* name) {
        lua_State* L = static_cast<lua_State*>(w->lua_master_state);
        lua_getglobal(L, name);
        const auto id = static_cast<tdc::u32>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return dynamic_cast<const tdc::ParticleSystem*>(tdn::scene_registry_get_core_node(scene(), id));
    }

    vk_test::ValidationWatch watch_;
};

// The pixels lit are those the particles fall on, as OpenGL lights them for the same scene.
TEST_F(PointsLinesVk, AFountainOfParticlesLightsThePixelsItsParticlesFallOn) {
    tdn::Window3d* w = open(64, 64, vertex_stage());
    ASSERT_NE(w, nullptr);
    const tdc::PresentedImage img =
        draw(w, kFountain, "td_ps.process_particles(ps, 0.1)\ntd_object.render(ps)\n", 4);
    const tdc::ParticleSystem* s = system(w, "ps");
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->get_num_alive_particles(), 1000u);
    const points_test::ParticlePixels expected = particle_pixels(*s, 64, 64);
    ASSERT_GT(expected.sure.size(), 40u);
    EXPECT_TRUE(expected.drawn_as(lit_pixels(img)));
    EXPECT_EQ(traces.count("point size"), 0) << traces.all();
}

// A program that writes gl_PointSize draws squares of that size.
TEST_F(PointsLinesVk, AProgramWritingThePointSizeDrawsSquaresOfIt) {
    tdn::Window3d* w = open(32, 32, vertex_stage("gl_PointSize = 5.0;"));
    ASSERT_NE(w, nullptr);
    // One particle that stays at pixel (16, 15) of the rows top down.
    const tdc::PresentedImage img =
        draw(w,
             "ps = td_ps.create(1, 10)\n"
             "e = td_ps.create_emitter_point(ps)\n"
             "td_ps.emitter_set_particle_rate_and_speed(e, 10, 0)\n"
             "td_ps.emitter_set_spawn_positions(e, 0.03, 0.03, 0, 0.03, 0.03, 0)\n",
             "td_ps.process_particles(ps, 0.1)\ntd_object.render(ps)\n", 2);
    Pixels square;
    for (tdc::u32 row = 13; row <= 17; ++row)
        for (tdc::u32 x = 14; x <= 18; ++x) square.insert({x, row});
    EXPECT_EQ(lit_pixels(img), square);
}

// Particles grown by a size action ask for a size the renderer cannot set: they are drawn at the
// default size of 1 all the same, with one warning for the frames that ask.
TEST_F(PointsLinesVk, ASizeTheRendererCannotSetDrawsAtTheDefaultSizeWithOneWarning) {
    tdn::Window3d* w = open(64, 64, vertex_stage());
    ASSERT_NE(w, nullptr);
    const tdc::PresentedImage img = draw(w,
                                         std::string(kFountain) +
                                             "grow = td_ps.create_action_size(ps)\n"
                                             "td_ps.action_add_size(grow, 20)\n",
                                         "td_ps.process_particles(ps, 0.1)\ntd_object.render(ps)\n", 5);
    const tdc::ParticleSystem* s = system(w, "ps");
    ASSERT_NE(s, nullptr);
    const points_test::ParticlePixels expected = particle_pixels(*s, 64, 64);
    ASSERT_GT(expected.sure.size(), 40u);
    EXPECT_TRUE(expected.drawn_as(lit_pixels(img)));
    EXPECT_EQ(traces.count("cannot set a point size"), 1) << traces.all();
}

// Vertex pools are points, polylines line strips (wide lines as wide as asked). The second pool's
// vertex stage declares its outputs without gl_PointSize.
TEST_F(PointsLinesVk, VertexPoolsAndPolylinesLightTheirPixels) {
    tdn::Window3d* w = open(32, 32, vertex_stage());
    ASSERT_NE(w, nullptr);
    add_program(
        "outputs",
        "#version 450\nlayout(location = 0) in vec4 tdn_Vertex;\nlayout(location = 3) in vec4 tdn_Color;\n"
        "layout(location = 0) out vec4 c;\nout gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(tdn_Vertex.xyz, 1.0); c = tdn_Color; }\n");
    const tdc::PresentedImage img = draw(
        w,
        // Green points on every pixel of the diagonal, yellow ones on the other diagonal.
        "function pool(r, g, b, flip)\n"
        "  local p = td_vertex_pool.create(32)\n"
        "  td_vertex_pool.vb_map(p)\n"
        "  for i = 0, 31 do\n"
        "    td_vertex_pool.vb_set_vertex_position(p, i, ndc(i, 32), ndc(flip and 31 - i or i, 32), 0, 1)\n"
        "    td_vertex_pool.vb_set_vertex_color(p, i, r, g, b, 1)\n"
        "  end\n"
        "  td_vertex_pool.vb_unmap(p)\n"
        "  return p\n"
        "end\n"
        "p = pool(0, 1, 0, false)\n"
        "q = pool(1, 1, 0, true)\n"
        "outputs = td_node.getid('outputs')\n"
        // A red strip along row 5 from the bottom.
        "l = td_polyline.create_v2(3, 0)\n"
        "for i = 0, 2 do\n"
        "  td_polyline.set_vertex_position(l, i, -1 + i, ndc(5, 32) + 0.01, 0, 1)\n"
        "  td_polyline.set_vertex_color(l, i, 1, 0, 0, 1)\n"
        "end\n"
        // A blue wide line of width 8 down the top middle.
        "wl = td_polyline.wideline_create(2)\n"
        "td_polyline.wideline_set_line_width(wl, 8)\n"
        "td_polyline.wideline_add_point(wl, 0, 0.5, 0, 1, 0, 0, 1, 1)\n"
        "td_polyline.wideline_add_point(wl, 0, 1, 0, 1, 0, 0, 1, 1)\n",
        "td_vertex_pool.render(p, 0, 32)\ntd_object.render(l)\ntd_object.render(wl)\n"
        "td_gpu_program.bind(outputs)\ntd_vertex_pool.render(q, 0, 32)\n");
    using vk_test::pixel;
    constexpr vk_test::Rgba kYellow{255, 255, 0, 255};
    for (tdc::u32 i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        if (i != 5) {  // the strip crosses it there
            EXPECT_EQ(pixel(img, i, 31 - i), vk_test::kGreen);
        }
        EXPECT_EQ(pixel(img, i, i), kYellow);
    }
    for (tdc::u32 x = 1; x < 31; x += 3) EXPECT_EQ(pixel(img, x, 31 - 5), vk_test::kRed) << x;
    for (tdc::u32 row = 1; row < 6; ++row) {
        SCOPED_TRACE(row);
        for (tdc::u32 x = 13; x < 19; ++x) EXPECT_EQ(pixel(img, x, row), vk_test::kBlue) << x;
        EXPECT_EQ(pixel(img, 10, row), vk_test::kBlack);
        EXPECT_EQ(pixel(img, 21, row), vk_test::kBlack);
    }
}

}  // namespace
