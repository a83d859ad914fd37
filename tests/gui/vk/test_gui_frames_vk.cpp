// The GUI on windows of the engine on the Vulkan renderer's plugin file, under the validation layer:
// scene draws around an overlay draw in one frame, the GUI drawn at once when a script ends its GUI
// frame, demos/gui_demo.xml against the same frames on OpenGL, and the sweep of every td_imgui
// entry in its three GUI states.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "api/gpu/gpu_program_build.h"
#include "engine/node_factories.h"
#include "gpu-programs/gpu_test_support.h"
#include "gui/gui_driver.h"
#include "gui/overlay_batches.h"
#include "lua-libs/entry_sweep.h"
#include "tdc/imgui.h"
#include "vk_test_support.h"

namespace {

using vk_test::Rgba;

// A quad of the mesh's vertices scaled about the window's centre, in one colour.
std::string quad_stage(const char* scale) {
    return std::string("#version 450\nlayout(location = 0) in vec4 tdn_Vertex;\n") +
           "void main() { gl_Position = vec4(tdn_Vertex.xy * " + scale + ", 0.5, 1.0); }\n";
}
std::string colour_stage(const char* rgba) {
    return std::string("#version 450\nlayout(location = 0) out vec4 o;\nvoid main() { o = vec4(") + rgba +
           "); }\n";
}

tdn::Window3d* g_window = nullptr;

// pending(): the window's GUI-render-pending flag, as a script sees it at that moment.
int lua_pending(lua_State* L) {
    lua_pushinteger(L, g_window ? g_window->imgui_render_pending : -1);
    return 1;
}

class VkGuiFrames : public gpu_test::EngineTest {
protected:
    void TearDown() override {
        g_window = nullptr;
        EngineTest::TearDown();
        watch_.check();
    }

    void program(const char* name, const std::string& vertex, const std::string& pixel) {
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name(name);
        p->set_shader_source(vertex.c_str(), vertex.size(), 0);
        p->set_shader_source(pixel.c_str(), pixel.size(), 1);
    }
    // A window whose INIT script made a quad mesh and found the two programs: `big` (the centre
    // half, green) and `small` (the centre quarter, red).
    tdn::Window3d* quad_window(int side, const char* init_extra = "", const char* frame = nullptr) {
        tdn::Window3d* w = add_vk_window(side, side, true);
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        program("big", quad_stage("0.5"), colour_stage("0.0, 1.0, 0.0, 1.0"));
        program("small", quad_stage("0.25"), colour_stage("1.0, 0.0, 0.0, 1.0"));
        add_lua_script("init_quads", tdn::SCRIPT_RUN_MODE_INIT,
                       (std::string("quad = td_mesh.create_quad(2, 2)\nbig = td_node.getid('big')\n"
                                    "small = td_node.getid('small')\n") +
                        init_extra)
                           .c_str());
        if (frame) add_lua_script("frame_quads", tdn::SCRIPT_RUN_MODE_FRAME, frame);
        EXPECT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w->id)));
        return w;
    }
    static void lua(tdn::Window3d* w, const char* chunk) {
        lua_State* L = w->lua_master_state;
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
    }
    static tdc::i64 lua_global(tdn::Window3d* w, const char* name) {
        lua_getglobal(w->lua_master_state, name);
        const lua_Integer value = lua_tointeger(w->lua_master_state, -1);
        lua_pop(w->lua_master_state, 1);
        return value;
    }
    static tdc::PresentedImage presented(tdn::Window3d* w) {
        tdc::PresentedImage img;
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        return img;
    }

    vk_test::ValidationWatch watch_;
};

// The known batch drawn between two scene draws of one frame: every pixel outside its regions,
// the big quad drawn before it and the small one drawn after it over region D, equals the same
// frame without the overlay draw.
TEST_F(VkGuiFrames, SceneDrawsAroundAnOverlayDrawAreUnchangedByIt) {
    tdn::Window3d* w = quad_window(gui_test::kBatchSide);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));  // INIT
    const auto quarters = gui_test::quarter_texture();
    const tdc::OverlayBatch batch = gui_test::known_batch(quarters->get_data_ptr());
    const auto frame = [&](bool overlay) {
        w->renderer->frame_begin(w->gpu, w->render_window);
        lua(w,
            "td_renderer.clear_color_buffer(0, 0.25, 0.5, "
            "1)\ntd_gpu_program.bind(big)\ntd_object.render(quad)");
        if (overlay) {
            std::vector<tdc::OverlayList> lists;
            EXPECT_TRUE(w->renderer->overlay_draw(w->gpu, w->render_window, batch.view(lists)));
        }
        lua(w, "td_gpu_program.bind(small)\ntd_object.render(quad)");
        EXPECT_TRUE(w->renderer->frame_end(w->gpu, w->render_window));
        EXPECT_TRUE(w->renderer->present(w->gpu, w->render_window));
        return presented(w);
    };
    const tdc::PresentedImage without = frame(false);
    const tdc::PresentedImage with = frame(true);
    ASSERT_EQ(with.width, without.width);
    EXPECT_EQ(vk_test::pixel(without, 80, 80), vk_test::kGreen);
    EXPECT_EQ(vk_test::pixel(without, 128, 128), vk_test::kRed);
    EXPECT_EQ(vk_test::pixel(with, 32, 32), vk_test::kRed) << "region A";

    struct Rect {
        tdc::u32 x0, y0, x1, y1;
    };
    // Region D lies inside the small quad, which is drawn after the batch.
    const Rect regions[] = {{0, 0, 64, 64}, {96, 0, 160, 64}, {0, 96, 64, 160}, {192, 0, 256, 64}};
    int changed = 0;
    for (tdc::u32 y = 0; y < with.height; ++y)
        for (tdc::u32 x = 0; x < with.width; ++x) {
            bool inside = false;
            for (const Rect& r : regions) inside |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            if (!inside && vk_test::pixel(with, x, y) != vk_test::pixel(without, x, y)) ++changed;
        }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(traces.count("refused"), 0) << traces.all();
}

// On Vulkan a script's GUI frame end draws at once: the flag stays 0, and a quad the script draws
// afterwards lies over the GUI, which the window's frame end does not draw again.
TEST_F(VkGuiFrames, FrameEndDrawsAtOnceAndTheWindowsFrameEndDrawsNothingMore) {
    tdn::Window3d* w = quad_window(512, "td_imgui.init()\n",
                                   "td_renderer.clear_color_buffer(0, 0.25, 0.5, 1)\n"
                                   "td_imgui.frame_begin_v2(512, 512, 0, 0, 0, 0, 0, 1 / 60)\n"
                                   "td_imgui.show_metrics_window()\n"
                                   "td_imgui.frame_end()\n"
                                   "seen_pending = pending()\n"
                                   "td_gpu_program.bind(small)\n"
                                   "td_object.render(quad)\n");
    ASSERT_NE(w, nullptr);
    g_window = w;
    lua_register(w->lua_master_state, "pending", lua_pending);
    for (int frame = 0; frame < 2; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));
    EXPECT_EQ(lua_global(w, "seen_pending"), 0);
    EXPECT_EQ(w->imgui_render_pending, 0);

    ASSERT_TRUE(tdc::imgui::select(w->render_window, w->renderer));
    tdc::OverlayBatch last;
    ASSERT_TRUE(tdc::imgui::copy_last_batch(&last));
    const std::array<float, 4> rect = gui_test::covered(last);
    ASSERT_TRUE(rect[0] < 200 && rect[1] < 200 && rect[2] > 320 && rect[3] > 320 && rect[2] < 500 &&
                rect[3] < 500)
        << rect[0] << "," << rect[1] << "," << rect[2] << "," << rect[3];
    const tdc::PresentedImage img = presented(w);
    EXPECT_EQ(vk_test::pixel(img, 256, 256), vk_test::kRed) << "the quad drawn after the GUI";
    const Rgba clear{0, 64, 128, 255};
    EXPECT_NE(vk_test::pixel(img, static_cast<tdc::u32>(rect[0]) + 20, static_cast<tdc::u32>(rect[1]) + 40),
              clear)
        << "the GUI";
    EXPECT_EQ(vk_test::pixel(img, 505, 505), clear);
}

// A pipeline state, descriptor set (a yellow tint) and push constants (white) a script bound on the frame's
// command buffer before its GUI frame ended are what its next render pass draws with.
TEST_F(VkGuiFrames, WhatAScriptBoundBeforeTheGuiStillDrawsAfterIt) {
    tdn::Window3d* w = add_vk_window(512, 512, true);
    ASSERT_NE(w, nullptr);
    program("tri",
            "#version 450\nconst vec2 p[3] = vec2[](vec2(-0.2, -0.2), vec2(0.2, -0.2), vec2(0.0, 0.2));\n"
            "void main() { gl_Position = vec4(p[gl_VertexIndex], 0.5, 1.0); }\n",
            "#version 450\nlayout(push_constant) uniform Pushed { vec4 colour; } pushed;\n"
            "layout(set = 0, binding = 3) uniform Tint { vec4 tint; };\n"
            "layout(location = 0) out vec4 o;\nvoid main() { o = pushed.colour * tint; }\n");
    add_lua_script(
        "init_gui", tdn::SCRIPT_RUN_MODE_INIT,
        "td_imgui.init()\nds = td_vk.descriptorset_create()\n"
        "tint = td_gpu_buffer.create('UNIFORM', '', 16, '')\n"
        "td_gpu_buffer.sub_data_write_4f(tint, 0, 1, 1, 0, 1)\n"
        "td_vk.descriptorset_add_resource_gpu_buffer(ds, tint, 3, 2)\n"
        "td_vk.descriptorset_add_push_constant_range(ds, 0, 16, 2)\ntd_vk.descriptorset_build(ds)\n"
        "pso = td_vk.pipeline_create('tri', td_node.getid('tri'), '')\n"
        "built = td_vk.pipeline_build(pso, ds)\n");
    add_lua_script("frame_gui", tdn::SCRIPT_RUN_MODE_FRAME,
                   "td_renderer.clear_color_buffer(0, 0.25, 0.5, 1)\n"
                   "td_vk.pipeline_bind(pso)\n"
                   "td_vk.descriptorset_bind(ds)\n"
                   "td_vk.descriptorset_push_constant_4f(ds, 1, 1, 1, 1, 0, 2)\n"
                   "td_imgui.frame_begin_v2(512, 512, 0, 0, 0, 0, 0, 1 / 60)\n"
                   "td_imgui.show_metrics_window()\n"
                   "td_imgui.frame_end()\n"
                   "td_vk.render_pass_begin_v3(0, 0, 0, 0, 1, 1, 0, 0)\n"
                   "td_renderer.draw_triangles(0, 3)\n"
                   "td_vk.render_pass_end(0)\n");
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w->id)));
    for (int frame = 0; frame < 2; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));
    EXPECT_EQ(lua_global(w, "built"), 1);
    const tdc::PresentedImage img = presented(w);
    EXPECT_EQ(vk_test::pixel(img, 256, 256), (Rgba{255, 255, 0, 255}));
    EXPECT_NE(vk_test::pixel(img, 120, 200), (Rgba{0, 64, 128, 255})) << "the metrics window";
    EXPECT_EQ(traces.count("refused"), 0) << traces.all();
    EXPECT_EQ(traces.count(tdc::LogLevel::error, "Vulkan renderer"), 0) << traces.all();
}

// demos/gui_demo.xml for three frames on OpenGL and on Vulkan: on Vulkan the GUI changes the
// clear colour only inside the last batch's rectangle, and the two images agree nearly everywhere
// (the metrics window's frame times differ).
TEST_F(VkGuiFrames, TheGuiDemoOnVulkanMatchesOpenGL) {
    const std::string file = std::string(TDN_DEMOS_DIR) + "/gui_demo.xml";
    const auto run = [&](const char* plugin) {
        EXPECT_TRUE(engine.core3d_load_xml_scene_graph(file.c_str(), 1280, 720));
        create_window3d_params params;
        params.set_renderer_options("validation");
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            plugin, nullptr, nullptr, false, -1, 1280, 720, 32, 24, nullptr, false, 0, 0, false, false, false,
            false, false, false, false, false, 0, plugin ? &params : nullptr);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 0));
        EXPECT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60.0f));
        tdn::Window3d* w = tdn::kernel_get_window3d(&kernel(), id);
        tdc::PresentedImage img;
        EXPECT_TRUE(w && w->renderer->read_presented_image(w->render_window, &img));
        tdc::OverlayBatch last;
        EXPECT_TRUE(w && tdc::imgui::select(w->render_window, w->renderer) &&
                    tdc::imgui::copy_last_batch(&last));
        return std::make_pair(img, gui_test::covered(last));
    };
    const auto [gl, gl_rect] = run(nullptr);
    engine.cleanup();
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    const auto [vk, rect] = run(TDN_VK_PLUGIN);
    ASSERT_EQ(vk.width, 1280u);
    ASSERT_EQ(vk.height, 720u);
    ASSERT_EQ(gl.rgba.size(), vk.rgba.size());
    ASSERT_LT(rect[0], rect[2]);

    const Rgba clear{26, 26, 38, 255};
    size_t inside_changed = 0, outside_changed = 0, agree = 0;
    for (tdc::u32 y = 0; y < vk.height; ++y)
        for (tdc::u32 x = 0; x < vk.width; ++x) {
            const Rgba p = vk_test::pixel(vk, x, y), q = vk_test::pixel(gl, x, y);
            bool is_clear = p[3] == clear[3], close = true;
            for (size_t i = 0; i < 4; ++i) {
                is_clear &= std::abs(p[i] - clear[i]) <= 1;
                close &= std::abs(p[i] - q[i]) <= 8;
            }
            agree += close ? 1 : 0;
            const bool inside =
                static_cast<float>(x) + 0.5f >= rect[0] && static_cast<float>(x) + 0.5f <= rect[2] &&
                static_cast<float>(y) + 0.5f >= rect[1] && static_cast<float>(y) + 0.5f <= rect[3];
            if (!is_clear) ++(inside ? inside_changed : outside_changed);
        }
    EXPECT_GT(inside_changed, 100000u) << "the demo, metrics and stack windows";
    EXPECT_EQ(outside_changed, 0u);
    EXPECT_GE(static_cast<double>(agree), 0.995 * static_cast<double>(vk.width) * vk.height)
        << agree << " of " << vk.width * vk.height << " pixels agree";
}

// Every td_imgui entry, wrong kinds and extreme values, with no context, with one, and inside a
// frame that ends (and so draws) after each call: no crash, no Lua error, no validation message.
TEST_F(VkGuiFrames, NoGuiEntryCrashesOrRaisesInAnyGuiState) {
    ASSERT_NE(add_vk_window(64, 64, true), nullptr);
    EXPECT_EQ(tdn::test::sweep(), "");
    EXPECT_EQ(tdn::test::sweep(tdn::test::GuiState::context), "");
    EXPECT_EQ(tdn::test::sweep(tdn::test::GuiState::frame), "");
}

}  // namespace
