// Windows of the engine on the Vulkan renderer's plugin file: frames of scripts, scene programs and
// live coding through glslang, under the validation layer.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "api/gpu/gpu_program_build.h"
#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdn/create_window3d_params.h"
#include "tdn/gpu_program.h"
#include "tdn/script.h"
#include "vk_renderer.h"
#include "vk_test_support.h"

namespace {

using namespace vk_test;

// Drives the engine's own entry points against windows whose renderer is a VkRenderer, then checks
// the presented pixels, the traces and the SPIR-V the renderer holds. Shader text goes into a
// record through program(), is built for a window, and is followed from there through core() to
// the program data and vk() to the renderer. Tests that need files write them to a scratch
// directory, which SetUp makes the demo directory. TearDown closes the engine before it checks the
// validation watch, so messages reported during destruction count as well.
class VkEngineTest : public gpu_test::EngineTest {
protected:
    // The base set-up goes first, because the next line writes through the kernel's app_data. With
    // demo_dir on the scratch directory, relative names such as "ps.glsl" and "broken.prog" lead
    // to what files.write() put there.
    void SetUp() override {
        EngineTest::SetUp();
        kernel().app_data->demo_dir = files.dir();
    }
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }

    // Only fills in a record: nothing is compiled until the program or its scene is built. Index 0
    // is the vertex stage and 1 the pixel stage. A null source leaves its stage unset, so that a
    // shader file or program file can supply it afterwards.
    tdn::GpuProgramRecord* program(const char* name, const char* vertex, const char* pixel) {
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name(name);
        if (vertex) p->set_shader_source(vertex, std::strlen(vertex), 0);
        if (pixel) p->set_shader_source(pixel, std::strlen(pixel), 1);
        return p;
    }
    // Answers null when the core node is of another type. Callers use the result unchecked, so
    // pass a record that has a GpuProgram behind it.
    static tdc::GpuProgram* core(tdn::GpuProgramRecord* p) {
        return dynamic_cast<tdc::GpuProgram*>(p->core_node());
    }
    static tdc::VkRenderer* vk(tdn::Window3d* w) { return dynamic_cast<tdc::VkRenderer*>(w->renderer); }
    // A failed read is recorded with EXPECT, since ASSERT macros cannot be used in a function that
    // returns a value. The caller then goes on with the image as it stands.
    static tdc::PresentedImage presented(tdn::Window3d* w) {
        tdc::PresentedImage img;
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        return img;
    }
    // Pops what it pushed, so the script's Lua stack is left as it was. A global that was never
    // set is nil and reads as 0.
    static tdc::i64 lua_global(lua_State* L, const char* name) {
        lua_getglobal(L, name);
        const lua_Integer value = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return value;
    }
    std::string gpu_program_messages() {
        std::string out;
        for (tdc::u32 i = 0; i < engine.log_messages_gpu_program_get_num(); ++i)
            out += engine.log_messages_gpu_program_get(i);
        return out;
    }

    gpu_test::ScratchDir files;
    ValidationWatch watch_;
};

TEST_F(VkEngineTest, AnInitAndAFrameScriptRunSixtyFramesOnThePluginFile) {
    tdn::Window3d* w = add_vk_window(16, 12);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(vk(w), nullptr);
    EXPECT_EQ(w->renderer->get_api_type(), tdc::RENDERER_API_VULKAN);
    // The init script must run once and before the frame script: without it "frames + 1" would be
    // arithmetic on nil, and run again it would set the count back to 0.
    add_lua_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT, "frames = 0");
    add_lua_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME, "frames = frames + 1");
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w->id)));
    ASSERT_NE(w->lua_master_state, nullptr);

    // Magenta differs from the black a ring image starts with, so an image that was never drawn
    // cannot pass the pixel check.
    w->background_color[0] = 1.0f;
    w->background_color[1] = 0.0f;
    w->background_color[2] = 1.0f;
    engine.core3d_set_render_black_screen_state(true);
    // The number of frames is tied to the index check below: 60 is a multiple of the ring's three
    // images, so the ring ends at image 0, while 61 frames would end at 1.
    for (int frame = 0; frame < 60; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));
    EXPECT_EQ(lua_global(w->lua_master_state, "frames"), 60);
    const tdc::PresentedImage img = presented(w);
    EXPECT_EQ(img.width, 16u);
    EXPECT_EQ(img.height, 12u);
    EXPECT_TRUE(all(img, Rgba{255, 0, 255, 255}));
    tdc::VkRenderer::Swapchain swapchain;
    ASSERT_TRUE(vk(w)->swapchain_state(w->render_window, &swapchain));
    EXPECT_EQ(swapchain.current_image, 0u);  // 60 presents went round the ring of three
    EXPECT_EQ(traces.count(tdc::LogLevel::error, ""), 0) << traces.all();
}

TEST_F(VkEngineTest, SceneProgramsBuildThroughGlslang) {
    tdn::Window3d* w = add_vk_window(4, 4);
    ASSERT_NE(w, nullptr);
    tdn::GpuProgramRecord* good = program("good", kVertex, kPixel);
    ASSERT_TRUE(tdn::gpu_program_build(&kernel(), good, w));
    EXPECT_FALSE(vk(w)->gpu_program_spirv(core(good)->get_data(), 1).empty());

    // A program file of the scene whose pixel stage glslang refuses.
    files.write("broken.prog", std::string("[vertex]\n") + kVertex + "[pixel]\n" + kBrokenPixel);
    // Both sources stay null here. The text comes from file_name instead, where the [vertex] and
    // [pixel] markers separate the stages.
    tdn::GpuProgramRecord* broken = program("broken", nullptr, nullptr);
    broken->file_name = "broken.prog";
    EXPECT_FALSE(tdn::gpu_program_build(&kernel(), broken, w));
    const char* log = core(broken)->get_data()->get_shader_info_log(1);
    ASSERT_NE(log, nullptr);
    EXPECT_NE(std::string(log).find("not_a_colour"), std::string::npos) << log;
    // The same glslang text has to reach two places: the stage's own info log, read above, and the
    // engine's list of program messages. The list writes "Pixel" with a capital, the traces write
    // "pixel", and the searches are case-sensitive.
    const std::string messages = gpu_program_messages();
    EXPECT_NE(messages.find("GPU program broken - Pixel shader error: "), std::string::npos) << messages;
    EXPECT_NE(messages.find("not_a_colour"), std::string::npos) << messages;
}

TEST_F(VkEngineTest, LiveCodingValidatesAnEditThroughGlslang) {
    tdn::Window3d* w = add_vk_window(4, 4);
    ASSERT_NE(w, nullptr);
    files.write("ps.glsl", kPixel);
    tdn::GpuProgramRecord* p = program("live", kVertex, nullptr);
    // The pixel stage is tied to a file, and the live_coding flag is set on that same stage, index
    // 1. The vertex stage keeps its fixed source.
    p->set_shader_file("ps.glsl", false, 1);
    p->stages[1].live_coding = true;
    ASSERT_TRUE(tdn::gpu_program_build(&kernel(), p, w));
    tdn::scene_registry_refresh(tdn::kernel_scene_registry(&kernel()), w->registry.get());
    tdc::GpuProgramData* data = core(p)->get_data();
    // Held as a copy, so these are still the first build's words after the edit has replaced them
    // in the renderer.
    const std::vector<tdc::u32> first = vk(w)->gpu_program_spirv(data, 1);
    // t is an absolute time written to elapsed_time, not a step added to it; the calls below pass
    // 0.5 and then 1.0.
    const auto step = [&](float t) {
        w->elapsed_time = t;
        return engine.core3d_render_frame_live_coding_update(static_cast<int>(w->id));
    };

    const std::string green =
        "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(0.0, 1.0, 0.0, 1.0); }\n";
    files.write("ps.glsl", green);
    ASSERT_TRUE(step(0.5f));
    EXPECT_EQ(core(p)->get_shader_source_code(1), green);
    const std::vector<tdc::u32> edited = vk(w)->gpu_program_spirv(data, 1);
    EXPECT_NE(edited, first);

    files.write("ps.glsl", kBrokenPixel);
    // The update answers true although the edit does not compile. The failure shows only in the
    // trace, while the source and the SPIR-V stay those of the green edit.
    ASSERT_TRUE(step(1.0f));
    EXPECT_NE(traces.line("GPU program live - pixel shader error: ").find("not_a_colour"), std::string::npos)
        << traces.all();
    EXPECT_EQ(core(p)->get_shader_source_code(1), green);  // the old program is kept
    EXPECT_EQ(vk(w)->gpu_program_spirv(data, 1), edited);
}

// A program made at run time that glslang refuses: glslang's message, with its line, is traced at
// error level when the creation fails and is what the failed program answers as its log.
TEST_F(VkEngineTest, ACreatedProgramThatGlslangRefusesSaysWhyAndKeepsTheMessage) {
    tdn::Window3d* w = add_vk_window(4, 4);
    ASSERT_NE(w, nullptr);
    int id = 0;
    EXPECT_FALSE(TDN_C_GpuProgram_Create(static_cast<int>(w->id), &id, "refused", kVertex, kBrokenPixel,
                                         nullptr, nullptr, nullptr, nullptr));
    // The id is still 0 after the failure, so the caller cannot reach the failed program through
    // it; the test finds it through the list instead.
    EXPECT_EQ(id, 0);
    const std::string traced = traces.line("GPU program refused - pixel shader error: ");
    EXPECT_NE(traced.find("0:3: 'not_a_colour'"), std::string::npos) << traces.all();
    EXPECT_EQ(traces.count(tdc::LogLevel::error, "GPU program refused - pixel shader error: "), 1);
    EXPECT_EQ(traces.count("GPU program refused - vertex shader error"), 0);

    unsigned long long n = 0;
    int listed = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_GetNumOf(&n));
    // The failed program stays listed, and as the newest it is the last entry, index n - 1.
    ASSERT_TRUE(TDN_C_GpuProgram_GetId_ByIndex(n - 1, &listed));
    char log[4096] = {};
    // One byte less than the buffer is offered. The array starts zeroed, so its last byte stays 0
    // and the text is terminated even if the log fills all the rest.
    ASSERT_TRUE(tdn_gpu_program_get_info_log(static_cast<int>(w->id), listed, log, sizeof(log) - 1));
    EXPECT_EQ(std::string(log).rfind("pixel: ", 0), 0u) << log;
    EXPECT_NE(std::string(log).find("0:3: 'not_a_colour'"), std::string::npos) << log;
}

// A scene's mesh drawn as on OpenGL (a bound scene program, then the object rendered) reaches the
// frame's image through a pass and a pipeline the renderer makes for it; a clear between two
// draws ends that pass, a program with no Vulkan build draws nothing with one warning, and a live
// edit draws with the new build at the next frame.
TEST_F(VkEngineTest, SceneMeshesDrawWithTheBoundProgramInTheFramesPass) {
    tdn::Window3d* w = add_vk_window(32, 32);
    ASSERT_NE(w, nullptr);
    // Halving the position of a 2 by 2 quad leaves it from -0.5 to 0.5 in clip space, which is
    // pixels 8 to 23 of 32. So (9,9) lies inside it, while (2,2) and (29,29) show the clear
    // colour.
    const char* vertex =
        "#version 450\nlayout(location = 0) in vec4 tdn_Vertex;\nlayout(location = 3) in vec4 tdn_Color;\n"
        "layout(location = 0) out vec4 c;\n"
        "void main() { gl_Position = vec4(tdn_Vertex.xy * 0.5, 0.5, 1.0); c = tdn_Color; }\n";
    const char* colour =
        "#version 450\nlayout(location = 0) in vec4 c;\nlayout(location = 0) out vec4 o;\nvoid main() { o = "
        "c; }\n";
    tdn::GpuProgramRecord* quad_prog = program("quad_prog", vertex, colour);
    // The record is not kept, because the script looks it up by name. GLSL 1.20 is refused here,
    // which gives the scene a program with no Vulkan build.
    program("gl_prog", "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n",
            "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    add_lua_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT,
                   "quad = td_mesh.create_quad(2, 2)\n"
                   "for v = 0, 3 do td_mesh.set_vertex_color(quad, v, 0, 1, 0, 1) end\n"
                   "prog = td_node.getid('quad_prog')\ngl_prog = td_node.getid('gl_prog')\n");
    // Only the last draw can show: the second clear wipes what came before it. That draw relies on
    // prog still being bound after the clear. The vertex colours turn from green to yellow when n
    // reaches 4.
    add_lua_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME,
                   "n = (n or 0) + 1\n"
                   "if n == 4 then for v = 0, 3 do td_mesh.set_vertex_color(quad, v, 1, 1, 0, 1) end end\n"
                   "td_renderer.clear_color_buffer(0, 0, 1, 1)\n"
                   "td_gpu_program.bind(gl_prog)\ntd_object.render(quad)\n"
                   "td_gpu_program.bind(prog)\ntd_object.render(quad)\n"
                   "td_renderer.clear_color_buffer(0, 0, 1, 1)\n"
                   "td_object.render(quad)\n");
    engine.core3d_compile_scene_window(static_cast<int>(w->id));  // gl_prog does not build
    // Three frames bring n to 3, so the image is still green. The single frame after the checks is
    // the fourth, the one that recolours the quad.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));
    const tdc::PresentedImage img = presented(w);
    EXPECT_EQ(pixel(img, 16, 16), kGreen);
    EXPECT_EQ(pixel(img, 9, 9), kGreen);
    EXPECT_EQ(pixel(img, 2, 2), kBlue);
    EXPECT_EQ(pixel(img, 29, 29), kBlue);

    // New colours: the mesh's copy is made again, its buffers in the slots of those it lets go.
    ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));
    EXPECT_EQ(pixel(presented(w), 16, 16), (Rgba{255, 255, 0, 255}));

    // A live edit of the pixel stage: the next frame draws with a pipeline of the new build.
    const std::string red =
        "#version 450\nlayout(location = 0) in vec4 c;\nlayout(location = 0) out vec4 o;\n"
        "void main() { o = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    // Calls the renderer directly, without the live coding step. The new stage still declares
    // input c at location 0, matching the vertex stage that stays in place.
    ASSERT_TRUE(
        w->renderer->update_gpu_program_shader(core(quad_prog)->get_data(), 1, red.c_str(), red.size()));
    ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));
    EXPECT_EQ(pixel(presented(w), 16, 16), kRed);
    EXPECT_EQ(traces.count("refused"), 0) << traces.all();
    // Five frames have bound and drawn with gl_prog by now, yet the warning is expected once, not
    // once a frame.
    EXPECT_EQ(traces.count("no GPU program built for Vulkan"), 1) << traces.all();
    EXPECT_EQ(traces.count("Vulkan validation"), 0) << traces.all();
}

}  // namespace
