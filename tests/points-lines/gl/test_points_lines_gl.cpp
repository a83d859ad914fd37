// Vertex pools, vertex buffers, polylines, wide lines and particles drawn by FRAME scripts on the
// OpenGL renderer (headless), read back from the presented image.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <lua.hpp>
#include <string>

#include "engine/scene_registry.h"
#include "frame/frame_fixture.h"
#include "points-lines/particle_pixels.h"
#include "tdn/vertex_buffer.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// Lua: the normalised device coordinate of the centre of pixel p of n.
constexpr const char* kNdc = "function ndc(p, n) return (p + 0.5) / n * 2 - 1 end\n";
constexpr const char* kClear = "gl.ClearColor(0, 0, 0, 1)\ngl.Clear('COLOR_BUFFER_BIT')\n";

class PointsLinesGl : public frame_test::FrameTest {
protected:
    // A window on the OpenGL renderer, its context current here.
    tdc::u32 open(int width, int height) {
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            nullptr, nullptr, nullptr, false, -1, width, height, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, nullptr);
        EXPECT_NE(id, 0u);
        return id;
    }
    // The window's scripts run for `frames` frames; the last presented image.
    tdc::PresentedImage draw(tdc::u32 id, const std::string& init, const std::string& frame, int frames = 1) {
        tdc::PresentedImage img;
        if (!id) return img;
        add_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT, (std::string(kNdc) + init).c_str());
        add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME, (std::string(kClear) + frame).c_str());
        EXPECT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
        for (int i = 0; i < frames; ++i)
            EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60.0f));
        tdn::Window3d* w = window(id);
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        EXPECT_FALSE(traced("ERROR"));
        return img;
    }
};

// The pixel at x and y counted from the bottom; the image's rows run top down.
Rgba pixel(const tdc::PresentedImage& img, int x, int y) {
    const size_t i = (static_cast<size_t>(img.height - 1 - static_cast<tdc::u32>(y)) * img.width +
                      static_cast<size_t>(x)) *
                     4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

bool near(const Rgba& a, const Rgba& b) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(a[c] - b[c]) > 2) return false;
    return true;
}

TEST_F(PointsLinesGl, AThousandPoolVerticesWrittenThroughTheMappingShowTheirColoursWhereTheyAre) {
    // One point on every pixel of 50 x 20: red grows along x, green along y.
    const tdc::PresentedImage img =
        draw(open(50, 20),
             "p = td_vertex_pool.create(1000)\n"
             "td_vertex_pool.vb_map(p)\n"
             "for i = 0, 999 do\n"
             "  local x, y = i % 50, i // 50\n"
             "  td_vertex_pool.vb_set_vertex_position(p, i, ndc(x, 50), ndc(y, 20), 0, 1)\n"
             "  td_vertex_pool.vb_set_vertex_color(p, i, x / 49, y / 19, 0.5, 1)\n"
             "end\n"
             "td_vertex_pool.vb_unmap(p)\n",
             "td_vertex_pool.render(p, 0, 1000)\n");
    ASSERT_EQ(img.width, 50u);
    for (auto [x, y] : {std::pair{0, 0}, {49, 0}, {0, 19}, {49, 19}, {25, 10}, {7, 13}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const Rgba expected{static_cast<tdc::u8>(x * 255 / 49), static_cast<tdc::u8>(y * 255 / 19), 128, 255};
        EXPECT_TRUE(near(pixel(img, x, y), expected));
    }
}

TEST_F(PointsLinesGl, AVertexBufferMappedWriteOnlyAndFilledIsDrawnAsPoints) {
    const tdc::u32 window_id = open(16, 16);
    // The host fills it: a green point on every pixel of the diagonal.
    int id = 0;
    ASSERT_TRUE(tdn_vertex_buffer_create(0, &id, 16, 32));
    auto* f = static_cast<float*>(tdn_vertex_buffer_map(0, id, "GL_WRITE_ONLY", nullptr));
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 16; ++i) {
        const float c = (static_cast<float>(i) + 0.5f) / 16 * 2 - 1;
        const float v[8] = {c, c, 0, 1, 0, 1, 0, 1};
        std::copy(v, v + 8, f + 8 * i);
    }
    ASSERT_TRUE(tdn_vertex_buffer_unmap(0, id));
    const tdc::PresentedImage img =
        draw(window_id, "", "td_vb.draw_points(" + std::to_string(id) + ", 0, 16)\n");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pixel(img, i, i), kGreen) << i;
        EXPECT_EQ(pixel(img, i, 15 - i), i == 15 - i ? kGreen : kBlack) << i;
    }
}

TEST_F(PointsLinesGl, APolylineAndAWideLineCoverTheirPixels) {
    // A red strip along row 5, and a green wide line of width 8 down the middle.
    const tdc::PresentedImage img =
        draw(open(32, 32),
             "l = td_polyline.create_v2(3, 0)\n"
             "for i = 0, 2 do\n"
             "  td_polyline.set_vertex_position(l, i, -1 + i, ndc(5, 32) + 0.01, 0, 1)\n"
             "  td_polyline.set_vertex_color(l, i, 1, 0, 0, 1)\n"
             "end\n"
             "w = td_polyline.wideline_create(2)\n"
             "td_polyline.wideline_set_line_width(w, 8)\n"
             "td_polyline.wideline_add_point(w, 0, 0.5, 0, 1, 0, 1, 0, 1)\n"
             "td_polyline.wideline_add_point(w, 0, 1, 0, 1, 0, 1, 0, 1)\n",
             "td_object.render(l)\ntd_object.render(w)\n");
    for (int x = 1; x < 31; x += 3) EXPECT_EQ(pixel(img, x, 5), kRed) << x;
    for (int y = 26; y < 31; ++y) {
        SCOPED_TRACE(y);
        for (int x = 13; x < 19; ++x) EXPECT_EQ(pixel(img, x, y), kGreen) << x;
        EXPECT_EQ(pixel(img, 10, y), kBlack);
        EXPECT_EQ(pixel(img, 21, y), kBlack);
    }
    EXPECT_EQ(pixel(img, 16, 20), kBlack);
}

TEST_F(PointsLinesGl, AParticleSystemShowsParticlesAfterAFewSteps) {
    const tdc::PresentedImage img = draw(open(32, 32),
                                         "ps = td_ps.create(200, 10)\n"
                                         "e = td_ps.create_emitter_point(ps)\n"
                                         "td_ps.emitter_set_particle_rate_and_speed(e, 100, 1)\n"
                                         "td_ps.emitter_set_spawn_directions(e, -1, 1, 0, 1, 1, 0)\n",
                                         "td_ps.process_particles(ps, 0.1)\ntd_object.render(ps)\n", 4);
    int lit = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) lit += pixel(img, x, y) != kBlack;
    EXPECT_GT(lit, 5);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(pixel(img, x, 2), kBlack);  // nothing below the emitter
}

// The pixels lit are those the particles fall on; the Vulkan renderer's test draws the same scene.
TEST_F(PointsLinesGl, AFountainOfParticlesLightsThePixelsItsParticlesFallOn) {
    const tdc::u32 id = open(64, 64);
    const tdc::PresentedImage img =
        draw(id, points_test::kFountain, "td_ps.process_particles(ps, 0.1)\ntd_object.render(ps)\n", 4);
    auto* L = static_cast<lua_State*>(window(id)->lua_master_state);
    lua_getglobal(L, "ps");
    const auto ps = static_cast<tdc::u32>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    const auto* s = dynamic_cast<const tdc::ParticleSystem*>(
        tdn::scene_registry_get_core_node(tdn::kernel_scene_registry(&kernel()), ps));
    ASSERT_NE(s, nullptr);
    const points_test::ParticlePixels expected = points_test::particle_pixels(*s, 64, 64);
    ASSERT_GT(expected.sure.size(), 40u);
    EXPECT_TRUE(expected.drawn_as(points_test::lit_pixels(img)));
}

}  // namespace
