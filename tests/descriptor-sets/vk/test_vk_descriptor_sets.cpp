// Descriptor sets and push constants on the Vulkan renderer: a triangle coloured from a uniform GPU
// buffer, from a replaced one, and by push constants; destroyed resources and pushes past the ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "api/gpu/gpu_program_build.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdn/command_lists.h"
#include "tdn/create_window3d_params.h"
#include "tdn/descriptor_sets.h"
#include "tdn/draw_calls.h"
#include "tdn/gpu_buffer.h"
#include "tdn/node.h"
#include "tdn/pipeline_state.h"
#include "tdn/samplers_d3d12.h"
#include "tdc/texture.h"
#include "vk_renderer.h"
#include "vk_test_support.h"

namespace {

using namespace vk_test;
using tdc::u32;
using u64 = unsigned long long;

constexpr u32 kSize = 32;
constexpr int kPixelStage = 1 << 1;

constexpr const char* kTriangle =
    "#version 450\n"
    "const vec2 p[3] = vec2[](vec2(-0.8, -0.8), vec2(0.8, -0.8), vec2(0.0, 0.8));\n"
    "void main() { gl_Position = vec4(p[gl_VertexIndex], 0.5, 1.0); }\n";
constexpr const char* kUniformColour =
    "#version 450\n"
    "layout(set = 0, binding = 3) uniform U { vec4 colour; } u;\n"
    "layout(location = 0) out vec4 c;\n"
    "void main() { c = u.colour; }\n";
constexpr const char* kPushedColour =
    "#version 450\n"
    "layout(push_constant) uniform P { vec4 colour; } p;\n"
    "layout(location = 0) out vec4 c;\n"
    "void main() { c = p.colour; }\n";

// A triangle over the whole window, sampling the texture at binding 0 by window position.
constexpr const char* kCovering =
    "#version 450\n"
    "const vec2 p[3] = vec2[](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));\n"
    "void main() { gl_Position = vec4(p[gl_VertexIndex], 0.5, 1.0); }\n";
constexpr const char* kSampled =
    "#version 450\n"
    "layout(set = 0, binding = 0) uniform sampler2D t;\n"
    "layout(location = 0) out vec4 c;\n"
    "void main() { c = texture(t, gl_FragCoord.xy / 32.0); }\n";

class VkDescriptorSets : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        create_window3d_params params;
        params.set_renderer_options("validation");
        const u32 id = engine.core3d_create_window3d_v5(TDN_VK_PLUGIN, nullptr, nullptr, false, -1, kSize, kSize,
                                                        32, 24, nullptr, false, 0, 0, false, false, false,
                                                        false, false, false, false, false, 0, &params);
        w_ = tdn::kernel_get_window3d(&kernel(), id);
        ASSERT_NE(w_, nullptr);
    }
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }
    void refresh() { tdn::scene_registry_refresh(tdn::kernel_scene_registry(&kernel()), w_->registry.get()); }
    int pipeline(const char* pixel, int ds, const char* vertex = kTriangle) {
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name("tri");
        p->set_shader_source(vertex, std::strlen(vertex), 0);
        p->set_shader_source(pixel, std::strlen(pixel), 1);
        EXPECT_TRUE(tdn::gpu_program_build(&kernel(), p, w_));
        refresh();
        int id = 0;
        EXPECT_TRUE(tdn_renderer_pipeline_state_create(0, &id, "p", static_cast<int>(p->id), nullptr));
        EXPECT_TRUE(tdn_renderer_pipeline_state_build(0, id, ds));
        return id;
    }
    int colour_buffer(float r, float g, float b) {
        int id = 0;
        EXPECT_TRUE(tdn_gpu_buffer_create(0, &id, "UNIFORM", nullptr, 16, nullptr));
        refresh();
        float rgba[4] = {r, g, b, 1.0f};
        EXPECT_TRUE(tdn_gpu_buffer_sub_data_write_4f(0, id, 0, rgba));
        return id;
    }
    // The triangle of the pipeline over a blue clear, after `inside` ran with the pipeline bound;
    // the colour at the centre.
    template <class Inside>
    Rgba centre(int pso, Inside inside) {
        return frame(pso, inside).at(kSize / 2 * kSize + kSize / 2);
    }
    template <class Inside>
    std::vector<Rgba> frame(int pso, Inside inside) {
        tdc::Renderer* r = w_->renderer;
        r->frame_begin(w_->gpu, w_->render_window);
        float values[5] = {0, 0, 1, 1, 1};
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, 0, 1));
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        inside();
        EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
        EXPECT_TRUE(r->present(w_->gpu, w_->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(r->read_presented_image(w_->render_window, &img));
        std::vector<Rgba> out(kSize * kSize);
        if (img.width != kSize || img.height != kSize) return out;
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x) out[y * kSize + x] = pixel(img, x, y);
        return out;
    }

    tdn::Window3d* w_ = nullptr;
    ValidationWatch watch_;
};

TEST_F(VkDescriptorSets, AUniformBufferColoursTheTriangleAndAnUpdateReplacesIt) {
    const int red = colour_buffer(1, 0, 0);
    const int green = colour_buffer(0, 1, 0);
    int ds = 0;
    u64 handle = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, red, 3, kPixelStage, &handle));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    const int pso = pipeline(kUniformColour, ds);
    EXPECT_EQ(centre(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds)); }), kRed);

    ASSERT_TRUE(tdn_renderer_descriptorset_update_resource_gpu_buffer(0, ds, handle, green, 3, kPixelStage));
    EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds)) << "a replaced resource is bound only after an update";
    ASSERT_TRUE(tdn_renderer_descriptorset_update(0, ds));
    EXPECT_EQ(centre(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds)); }), kGreen);

    // A destroyed buffer leaves the set until it is replaced.
    {
        test_fakes::CapturedTraces traces;
        ASSERT_TRUE(tdn_node_kill(0, green));
        refresh();
        EXPECT_FALSE(tdn_renderer_descriptorset_update(0, ds));
        EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_TRUE(traces.contains("was destroyed"));
    }
    ASSERT_TRUE(tdn_renderer_descriptorset_update_resource_gpu_buffer(0, ds, handle, red, 3, kPixelStage));
    ASSERT_TRUE(tdn_renderer_descriptorset_update(0, ds));
    EXPECT_EQ(centre(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds)); }), kRed);

    // A set the bound pipeline was not built from is refused.
    int other = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &other));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, other, red, 3, kPixelStage, &handle));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, other));
    centre(pso, [&] {
        EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, other));
    });
    EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, other));
    EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, ds));
}

TEST_F(VkDescriptorSets, PushConstantsColourTheTriangleAndPushesPastTheRangesAreNotRecorded) {
    int ds = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_push_constant_range(0, ds, 0, 16, kPixelStage));
    EXPECT_FALSE(tdn_renderer_descriptorset_add_push_constant_range(0, ds, 96, 64, kPixelStage));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    const int pso = pipeline(kPushedColour, ds);
    float green[4] = {0, 1, 0, 1};
    float red[4] = {1, 0, 0, 1};
    EXPECT_EQ(centre(pso, [&] { tdn_renderer_descriptorset_push_constant_4f(0, ds, green, 0, kPixelStage); }),
              kGreen);

    test_fakes::CapturedTraces traces;
    float matrix[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    EXPECT_EQ(centre(pso,
                     [&] {
                         tdn_renderer_descriptorset_push_constant_4f(0, ds, red, 0, kPixelStage);
                         // Past the device's 128 bytes, then outside the declared range.
                         tdn_renderer_descriptorset_push_constant_4x4f(0, ds, matrix, 96, kPixelStage);
                         tdn_renderer_descriptorset_push_constant_4f(0, ds, green, 16, kPixelStage);
                     }),
              kRed);
    EXPECT_TRUE(traces.contains("within 128 bytes"));
    EXPECT_TRUE(traces.contains("in no range of descriptor set"));
}

TEST_F(VkDescriptorSets, ASampledTextureShowsSharpQuartersThroughNoneAndABlendThroughTrilinear) {
    tdc::Texture texture;
    ASSERT_TRUE(texture.load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png")) << texture.last_error();
    ASSERT_TRUE(w_->renderer->texture_upload(&texture));
    std::vector<Rgba> texels;
    for (u32 i = 0; i < 4; ++i) {
        const tdc::u8* t = texture.get_pixels() + i * 4;
        texels.push_back({t[0], t[1], t[2], t[3]});
    }
    struct Case {
        const char* filter;
        bool sharp;
    };
    for (const Case& c : {Case{"NONE", true}, Case{"TRILINEAR", false}}) {
        SCOPED_TRACE(c.filter);
        int sampler = 0;
        ASSERT_TRUE(tdn_renderer_texture_sampler_create(0, &sampler, c.filter, "CLAMP", 1.0f, 0));
        tdc::TextureSampler* found = w_->renderer->texture_sampler_get_by_id(static_cast<u32>(sampler));
        ASSERT_NE(found, nullptr);
        const u32 ds = w_->renderer->descriptorset_create(w_->gpu);
        ASSERT_NE(w_->renderer->descriptorset_add_resource_texture(ds, texture.get_data_ptr(), found, 0, kPixelStage),
                  tdc::Renderer::kNoDescriptorHandle);
        ASSERT_TRUE(w_->renderer->descriptorset_build(ds));
        // The set keeps its sampler after the sampler's own end.
        EXPECT_TRUE(tdn_renderer_texture_sampler_kill(0, sampler));
        const int pso = pipeline(kSampled, static_cast<int>(ds), kCovering);
        const std::vector<Rgba> img = frame(pso, [&] { EXPECT_TRUE(w_->renderer->descriptorset_bind(ds)); });
        // Each corner shows a texel (clamped at the edges); the centre shows one only when sharp.
        for (u32 y : {0u, kSize - 1})
            for (u32 x : {0u, kSize - 1})
                EXPECT_NE(std::find(texels.begin(), texels.end(), img[y * kSize + x]), texels.end()) << x << "," << y;
        const Rgba mid = img[(kSize / 2) * kSize + kSize / 2];
        EXPECT_EQ(std::find(texels.begin(), texels.end(), mid) != texels.end(), c.sharp);
        w_->renderer->descriptorset_kill(ds);
    }
    EXPECT_EQ(w_->renderer->texture_sampler_create(w_->gpu, 4, 1, 0.0f, 0), nullptr);
    EXPECT_EQ(w_->renderer->texture_sampler_create(w_->gpu, 1, 0, 0.0f, 0), nullptr);
}

}  // namespace
