#pragma once
// What the Vulkan descriptor-set tests share: a validated window on lavapipe, programs and
// pipeline states built from stage texts, and frames drawn with a pipeline state bound, read back
// from the presented image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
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

namespace vk_sets_test {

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
        w_ = add_vk_window(kSize, kSize);
        ASSERT_NE(w_, nullptr);
    }
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }
    void refresh() { tdn::scene_registry_refresh(tdn::kernel_scene_registry(&kernel()), w_->registry.get()); }
    // A pipeline state built from the set, of a program with the stages given by type; the
    // program's id in `program` when asked.
    int pipeline_of(std::initializer_list<std::pair<const char*, tdc::u32>> stages, int ds, int* program = nullptr) {
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name("program");
        for (const auto& [text, type] : stages) p->set_shader_source(text, std::strlen(text), type);
        EXPECT_TRUE(tdn::gpu_program_build(&kernel(), p, w_));
        refresh();
        if (program) *program = static_cast<int>(p->id);
        int id = 0;
        EXPECT_TRUE(tdn_renderer_pipeline_state_create(0, &id, "p", static_cast<int>(p->id), nullptr));
        EXPECT_TRUE(tdn_renderer_pipeline_state_build(0, id, ds));
        return id;
    }
    int pipeline(const char* pixel, int ds, const char* vertex = kTriangle) {
        return pipeline_of({{vertex, 0}, {pixel, 1}}, ds);
    }
    int compute_pipeline(const char* compute, int ds, int* program) { return pipeline_of({{compute, 5}}, ds, program); }
    // The presented image after `inside` ran in a frame, as rows of pixels.
    template <class Inside>
    std::vector<Rgba> present(Inside inside) {
        tdc::Renderer* r = w_->renderer;
        r->frame_begin(w_->gpu, w_->render_window);
        inside();
        EXPECT_TRUE(r->present(w_->gpu, w_->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(r->read_presented_image(w_->render_window, &img));
        std::vector<Rgba> out(kSize * kSize);
        if (img.width != kSize || img.height != kSize) return out;
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x) out[y * kSize + x] = pixel(img, x, y);
        return out;
    }
    int colour_buffer(float r, float g, float b) {
        int id = 0;
        EXPECT_TRUE(tdn_gpu_buffer_create(0, &id, "UNIFORM", nullptr, 16, nullptr));
        refresh();
        float rgba[4] = {r, g, b, 1.0f};
        EXPECT_TRUE(tdn_gpu_buffer_sub_data_write_4f(0, id, 0, rgba));
        return id;
    }
    // A built set of the GPU buffer as the uniform block at binding 3 of the pixel stage.
    int colour_set(int buffer, u64* handle) {
        int ds = 0;
        EXPECT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
        EXPECT_TRUE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, buffer, 3, kPixelStage, handle));
        EXPECT_TRUE(tdn_renderer_descriptorset_build(0, ds));
        return ds;
    }
    // The triangle of the pipeline over a blue clear, after `inside` ran with the pipeline bound;
    // the colour at the centre.
    template <class Inside>
    Rgba centre(int pso, Inside inside) {
        return frame(pso, inside).at(kSize / 2 * kSize + kSize / 2);
    }
    template <class Inside>
    std::vector<Rgba> frame(int pso, Inside inside) {
        return present([&] {
            float values[5] = {0, 0, 1, 1, 1};
            EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, 0, 1));
            EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
            inside();
            EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
            EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
        });
    }

    tdn::Window3d* w_ = nullptr;
    ValidationWatch watch_;
};

}  // namespace vk_sets_test
