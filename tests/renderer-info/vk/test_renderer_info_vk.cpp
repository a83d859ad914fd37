// Renderer information on the Vulkan renderer (lavapipe): the device's identity, and no API error
// state, OpenGL extensions or GLX.

#include <gtest/gtest.h>

#include <string>

#include "gpu-programs/gpu_test_support.h"
#include "tdn/create_window3d_params.h"
#include "tdn/renderer_info.h"
#include "vk_test_support.h"

namespace {

using namespace vk_test;

class RendererInfoVk : public gpu_test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }
    tdn::Window3d* open() {
        create_window3d_params params;
        params.set_renderer_options("validation");
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            TDN_VK_PLUGIN, nullptr, nullptr, false, -1, 16, 16, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, &params);
        EXPECT_NE(id, 0u);
        tdn::Window3d* w = tdn::kernel_get_window3d(&kernel(), id);
        EXPECT_TRUE(w && w->make_current(true));
        return w;
    }
    ValidationWatch watch_;
};

TEST_F(RendererInfoVk, TheDevicesIdentityAndNoOpenGLState) {
    ASSERT_NE(open(), nullptr);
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

}  // namespace
