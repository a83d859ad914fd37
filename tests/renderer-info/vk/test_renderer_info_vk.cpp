// Renderer information on the Vulkan renderer (lavapipe): the device's identity, no API error
// state, OpenGL extensions or GLX, queries and timers recorded into the frame, and no ray tracing
// or on-screen display.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <string>

#include "engine/node_factories.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/entry_sweep.h"
#include "tdn/create_window3d_params.h"
#include "tdn/raytracing.h"
#include "tdn/renderer_info.h"
#include "tdn/script.h"
#include "tdn/zelk_osd.h"
#include "vk_test_support.h"

namespace {

using namespace vk_test;

class RendererInfoVk : public gpu_test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }
    void program(const char* name, const char* vertex, const char* pixel) {
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name(name);
        p->set_shader_source(vertex, std::strlen(vertex), 0);
        p->set_shader_source(pixel, std::strlen(pixel), 1);
    }
    static tdc::i64 lua_global(lua_State* L, const char* name) {
        lua_getglobal(L, name);
        const lua_Integer value = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return value;
    }
    ValidationWatch watch_;
};

TEST_F(RendererInfoVk, TheDevicesIdentityAndNoOpenGLState) {
    ASSERT_NE(add_vk_window(16, 16, true), nullptr);
    char model[128] = {}, vendor[128] = {}, version[128] = {};
    EXPECT_TRUE(tdn_renderer_get_renderer_model(0, model));
    EXPECT_NE(std::string(model).find("llvmpipe"), std::string::npos) << model;
    EXPECT_TRUE(tdn_renderer_get_renderer_vendor(0, vendor));
    EXPECT_STREQ(vendor, "Mesa");
    int major = 0, minor = 0;
    EXPECT_TRUE(tdn_renderer_get_api_version_major(0, &major));
    EXPECT_TRUE(tdn_renderer_get_api_version_minor(0, &minor));
    EXPECT_TRUE(tdn_renderer_get_api_version(0, version));
    EXPECT_EQ(std::string(version).rfind(std::to_string(major) + "." + std::to_string(minor) + ".", 0), 0u)
        << version;
    EXPECT_EQ(major, 1);
    int error = 7;
    EXPECT_TRUE(tdn_renderer_get_opengl_error(0, &error));
    EXPECT_EQ(error, 0);
    unsigned long long count = 9;
    EXPECT_TRUE(tdn_renderer_get_num_opengl_extensions(0, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(tdn_renderer_glx_get_client_num_extensions(0), 0u);
    // The capability table is the device's limit table.
    unsigned long long n = 0;
    char name[128] = {};
    EXPECT_TRUE(tdn_renderer_get_num_capabilities(0, &n));
    EXPECT_GT(n, 50u);
    EXPECT_TRUE(tdn_renderer_get_capability_name(0, 0, name));
    EXPECT_FALSE(tdn_renderer_get_capability_name(0, n, name));
    int x = 0, y = 0;
    EXPECT_TRUE(tdn_renderer_get_capability_4i(0, "maxViewportDimensions", &x, &y, nullptr, nullptr));
    EXPECT_GE(x, 4096);
    EXPECT_EQ(x, y);
    EXPECT_TRUE(tdn_renderer_check_capability(0, "maxImageDimension2D"));
    EXPECT_FALSE(tdn_renderer_check_capability(0, "GL_MAX_NOTHING"));
}

// A quad drawn in the frame command buffer between the two ends of an occlusion query in each
// frame, and twenty under a timer in the first: after the frames both are available, the query
// counting the quad's 16 x 16 samples and the timer above 0.
TEST_F(RendererInfoVk, AQueryAndATimerAroundDrawsInTheFrame) {
    tdn::Window3d* w = add_vk_window(32, 32, false);
    ASSERT_NE(w, nullptr);
    program("quad_prog",
            "#version 450\nlayout(location = 0) in vec4 tdn_Vertex;\n"
            "void main() { gl_Position = vec4(tdn_Vertex.xy * 0.5, 0.5, 1.0); }\n",
            "#version 450\nlayout(location = 0) out vec4 o;\nvoid main() { o = vec4(1.0); }\n");
    add_lua_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT,
               "quad = td_mesh.create_quad(2, 2)\nprog = td_node.getid('quad_prog')\n"
               "q = td_renderer.query_create()\nframes = 0\n");
    add_lua_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME,
               "frames = frames + 1\n"
               "td_gpu_program.bind(prog)\n"
               "td_renderer.query_start(q, 'GL_SAMPLES_PASSED')\n"
               "td_object.render(quad)\n"
               "td_renderer.query_stop(q, 'GL_SAMPLES_PASSED')\n"
               "if frames == 1 then\n"
               "  available_at_once = td_renderer.query_is_available(q)\n"
               "  timer = td_renderer.gpu_timer_start()\n"
               "  for i = 1, 20 do td_object.render(quad) end\n"
               "  td_renderer.gpu_timer_stop(timer)\n"
               "end\n");
    engine.core3d_compile_scene_window(static_cast<int>(w->id));
    // The query runs again in each frame, while the one before may still be in flight.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f));
    ASSERT_TRUE(w->renderer->wait_for_gpu_completion(w->gpu));
    lua_State* L = w->lua_master_state;
    EXPECT_EQ(lua_global(L, "available_at_once"), 0);
    const auto q = static_cast<unsigned int>(lua_global(L, "q"));
    const auto timer = static_cast<unsigned int>(lua_global(L, "timer"));
    ASSERT_NE(q, 0u);
    ASSERT_NE(timer, 0u);
    const int id = static_cast<int>(w->id);
    bool available = false;
    EXPECT_TRUE(tdn_renderer_query_is_available(id, q, &available));
    EXPECT_TRUE(available);
    int samples = 0;
    EXPECT_TRUE(tdn_renderer_query_get(id, q, &samples));
    EXPECT_EQ(samples, 256);
    unsigned int micro = 0;
    EXPECT_TRUE(tdn_renderer_gpu_timer_read(id, timer, &micro));
    EXPECT_GT(micro, 0u);
    EXPECT_TRUE(tdn_renderer_query_kill(id, q));
    EXPECT_FALSE(tdn_renderer_query_start(id, timer, "GL_NO_QUERY"));
}

TEST_F(RendererInfoVk, NoRayTracingAndNoOnScreenDisplay) {
    ASSERT_NE(add_vk_window(16, 16, true), nullptr);
    unsigned int value = 7;
    unsigned long long wide = 7;
    EXPECT_FALSE(tdn_renderer_vk_raytracing_get_property_value_nv(0, 0, "maxRecursionDepth", &value));
    EXPECT_FALSE(tdn_renderer_vk_raytracing_pipeline_get_property_value_u32(0, 0, "shaderGroupHandleSize", &value));
    EXPECT_FALSE(
        tdn_renderer_vk_raytracing_acceleration_structure_get_property_value_u64(0, 0, "maxGeometryCount", &wide));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(tdn_renderer_vk_raytracing_new(0, 0), 0u);
    EXPECT_FALSE(tdn_renderer_vk_raytracing_build_tlas(0, 1, false));
    EXPECT_FALSE(tdn_renderer_zelk_osd_init(0, 0, "mono", 12.0f));
    EXPECT_FALSE(tdn_renderer_zelk_osd_draw_traingle(0, 0));
}

// The sweep over every script entry, wrong kinds and extreme values, with a window on this
// renderer: no crash, no Lua error, no validation message.
TEST_F(RendererInfoVk, NoEntryCrashesOrRaisesWithAWindow) {
    ASSERT_NE(add_vk_window(64, 64, true), nullptr);
    EXPECT_EQ(tdn::test::sweep(), "");
}

}  // namespace
