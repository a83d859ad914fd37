// The demo-library plugin file's Julia 4D on pocl: the shipped kernel's image in a window's
// texture, read back from the GPU, against the same formula in C++, on OpenGL and on Vulkan.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "demolib/render/julia4d_reference.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdc/texture.h"
#include "tdn/demolib.h"
#include "vk_device.h"

namespace {

constexpr int kSide = 32;

class Julia4dClTest : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("DemoLib", TDN_DEMOLIB_PLUGIN));
        ASSERT_TRUE(engine.set_demo_dir(TDN_DEMOS_DIR "/"));
    }

    // Sets the parameters, computes into the texture and reads its GPU copy back as RGBA bytes.
    std::vector<tdc::u8> compute(tdn::Window3d* w, int texture_id, julia4d_test::Params p) {
        tdn_demolib_julia4d_update_mu_params(p.mu);
        tdn_demolib_julia4d_update_camera_params(p.camera, p.camera);
        tdn_demolib_julia4d_update_light_params(p.light);
        tdn_demolib_julia4d_update_render_params(p.iterations, 0, 0, 0, p.epsilon, 0);
        EXPECT_TRUE(tdn_demolib_julia4d_compute(static_cast<int>(w->get_id()), p.camera[3], texture_id));
        auto* t = static_cast<tdc::Texture*>(w->get_texture_node(static_cast<tdc::u32>(texture_id)));
        if (!t) return {};
        EXPECT_TRUE(w->renderer->gpu_mem_to_cpu_mem_pf34(t->get_data_ptr()));
        std::vector<tdc::u8> rgba;
        for (int i = 0; i < kSide * kSide; ++i) {
            float texel[4];
            EXPECT_TRUE(t->get_texel_2d_v1(static_cast<tdc::u64>(i), texel));
            for (int c = 0; c < 4; ++c) rgba.push_back(static_cast<tdc::u8>(std::lround(texel[c] * 255.0f)));
        }
        return rgba;
    }

    // Initialises from the shipped kernel file with one texture per device, computes two values of
    // mu, and compares each image with the C++ formula's.
    void check_fractal(tdn::Window3d* w) {
        const int window = static_cast<int>(w->get_id());
        ASSERT_TRUE(tdn_demolib_julia4d_init_from_file(window, 0, kSide, kSide, "julia4d/julia4d.cl", 0, 0, 0,
                                                       10.0f));
        int texture = 0;
        ASSERT_TRUE(tdn_demolib_julia4d_get_cl_device_texture_id(0, 0, 0, &texture));
        ASSERT_NE(texture, 0);
        julia4d_test::Params p{
            {-0.2f, 0.6f, 0.2f, 0.2f}, {0.0f, 0.0f, 0.0f, 0.1f}, {1.0f, 0.8f, 0.4f}, 3.0f / kSide, 24};
        const std::vector<tdc::u8> first = compute(w, texture, p);
        ASSERT_EQ(first.size(), static_cast<size_t>(kSide * kSide * 4));
        expect_close(first, julia4d_test::reference(kSide, kSide, p));
        p.mu[0] = 0.3f;
        p.mu[1] = -0.4f;
        const std::vector<tdc::u8> second = compute(w, texture, p);
        expect_close(second, julia4d_test::reference(kSide, kSide, p));
        EXPECT_NE(first, second) << "another mu draws another image";
        EXPECT_TRUE(tdn_demolib_julia4d_cleanup(window));
        EXPECT_FALSE(tdn_demolib_julia4d_compute(window, 0.0f, texture)) << "cleaned up";
    }

    static void expect_close(const std::vector<tdc::u8>& got, const std::vector<tdc::u8>& want) {
        ASSERT_EQ(got.size(), want.size());
        int off = 0, lit = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            off += std::abs(got[i] - want[i]) > 1;
            lit += (i % 4 != 3) && want[i] > 0;
        }
        EXPECT_EQ(off, 0) << "channels further than 1 from the formula's";
        EXPECT_GT(lit, 0) << "the reference image is not black";
    }
};

TEST_F(Julia4dClTest, TheFractalOnOpenGlMatchesTheFormula) {
    tdn::Window3d* w = add_gl_window(kSide, kSide);
    ASSERT_NE(w, nullptr);
    check_fractal(w);
    engine.plugins_unload_all();
}

TEST_F(Julia4dClTest, TheFractalOnVulkanMatchesTheFormula) {
    const tdc::u64 validation_before = tdc::vk_validation_message_count();
    tdn::Window3d* w = add_vk_window(kSide, kSide, true);
    ASSERT_NE(w, nullptr);
    check_fractal(w);
    EXPECT_EQ(tdc::vk_validation_message_count(), validation_before) << "the validation layer reported";
    engine.plugins_unload_all();
}

// A kernel that does not build, or has no julia4d, answers false from the plugin.
TEST_F(Julia4dClTest, AKernelThatDoesNotBuildAnswersFalse) {
    tdn::Window3d* w = add_gl_window(kSide, kSide);
    ASSERT_NE(w, nullptr);
    const int window = static_cast<int>(w->get_id());
    const char* texts[] = {"this is no OpenCL", "__kernel void other(__global int* a) { a[0] = 1; }"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(
            tdn_demolib_julia4d_init_from_memory(window, 0, kSide, kSide, text, strlen(text), 0, 0, 1.0f));
        EXPECT_FALSE(tdn_demolib_julia4d_compute(window, 0.0f, 0));
    }
    engine.plugins_unload_all();
}

}  // namespace
