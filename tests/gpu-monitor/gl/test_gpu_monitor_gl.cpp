// The software plugin's OpenGL answers on the thread where a window's context is current: the same
// strings and counts as the core OpenGL renderer reports, and capabilities of that context.

#include <gtest/gtest.h>

#include <string>

#include "gpu-programs/gpu_test_support.h"
#include "tdc/gpu_monitor.h"

namespace {

class GpuMonitorGlTest : public gpu_test::EngineTest {};

std::string text(const char* t) { return t ? t : "(null)"; }

TEST_F(GpuMonitorGlTest, StringsAndCapabilitiesOfTheCurrentContext) {
    tdn::Window3d* w = add_gl_window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", TDN_GPU_MONITOR_PLUGIN));
    tdc::GpuMonitor* p = engine.gpumon_get_plugin();
    ASSERT_NE(p, nullptr);
    tdc::Renderer* r = w->renderer;
    EXPECT_EQ(text(p->get_gl_vendor()), text(r->get_renderer_vendor()));
    EXPECT_EQ(text(p->get_gl_renderer()), text(r->get_renderer_model()));
    EXPECT_EQ(text(p->get_gl_version()), text(r->get_api_version()));
    const u64 extensions = p->get_gl_num_extensions();
    EXPECT_EQ(extensions, r->get_num_opengl_extensions(w->render_window));
    ASSERT_GT(extensions, 0u);
    EXPECT_NE(p->get_gl_extension(0), nullptr);
    EXPECT_EQ(p->get_gl_extension(extensions), nullptr);

    int size = -1;
    p->get_gl_capability("GL_MAX_TEXTURE_SIZE", &size, nullptr, nullptr, nullptr);
    EXPECT_GE(size, 1024);
    int dims[2] = {-1, -1};
    p->get_gl_capability("GL_MAX_VIEWPORT_DIMS", dims, dims + 1, nullptr, nullptr);
    EXPECT_GT(dims[0], 0);
    EXPECT_GT(dims[1], 0);
    int width = -1;
    p->get_gl_capability("GL_MAX_WIDTH", &width, nullptr, nullptr, nullptr);
    EXPECT_GT(width, 0);
    int unknown = -1;
    p->get_gl_capability("GL_NOT_A_CAPABILITY", &unknown, nullptr, nullptr, nullptr);
    EXPECT_EQ(unknown, -1);
    p->get_gl_capability(nullptr, &unknown, nullptr, nullptr, nullptr);
    EXPECT_EQ(unknown, -1);

    // Released from the thread, the context answers nothing.
    ASSERT_TRUE(w->make_current(false));
    EXPECT_EQ(p->get_gl_vendor(), nullptr);
    EXPECT_STREQ(p->get_gl_renderer(), "");
    EXPECT_EQ(p->get_gl_num_extensions(), 0u);
    engine.plugins_unload_all();
}

}  // namespace
