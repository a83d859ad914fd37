#pragma once
// What the Vulkan command-list tests share: a Vulkan window under the validation layer, stage texts,
// scene programs, pipeline states and one cleared frame read back.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/gpu/gpu_program_build.h"
#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdn/command_lists.h"
#include "tdn/create_window3d_params.h"
#include "tdn/draw_calls.h"
#include "tdn/node.h"
#include "tdn/pipeline_state.h"
#include "tdn/script.h"
#include "vk_renderer.h"
#include "vk_test_support.h"

namespace vk_lists {

using namespace vk_test;
using tdc::u32;

constexpr u32 kSize = 32;

// A triangle over the centre (counter-clockwise with y up) at depth 0.5, and a horizontal line
// through the centre.
constexpr const char* kTriangle =
    "#version 450\n"
    "const vec2 p[3] = vec2[](vec2(-0.8, -0.8), vec2(0.8, -0.8), vec2(0.0, 0.8));\n"
    "void main() { gl_Position = vec4(p[gl_VertexIndex], 0.5, 1.0); }\n";
constexpr const char* kClockwise =
    "#version 450\n"
    "const vec2 p[3] = vec2[](vec2(-0.8, -0.8), vec2(0.0, 0.8), vec2(0.8, -0.8));\n"
    "void main() { gl_Position = vec4(p[gl_VertexIndex], 0.5, 1.0); }\n";
constexpr const char* kLine =
    "#version 450\n"
    "void main() { gl_Position = vec4(gl_VertexIndex == 0 ? -0.9 : 0.9, 0.0, 0.5, 1.0); }\n";
inline std::string colour_stage(const char* rgba) {
    return std::string("#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(") + rgba +
           "); }\n";
}

class VkCommandLists : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w_ = add_window(kSize, kSize);
        ASSERT_NE(w_, nullptr);
    }
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }

    tdn::Window3d* add_window(int width, int height) { return add_vk_window(width, height); }
    tdn::GpuProgramRecord* program(const char* name, const std::string& vertex, const std::string& pixel) {
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name(name);
        p->set_shader_source(vertex.c_str(), vertex.size(), 0);
        p->set_shader_source(pixel.c_str(), pixel.size(), 1);
        EXPECT_TRUE(tdn::gpu_program_build(&kernel(), p, w_));
        tdn::scene_registry_refresh(tdn::kernel_scene_registry(&kernel()), w_->registry.get());
        return p;
    }
    int pipeline(tdn::GpuProgramRecord* p) {
        int id = 0;
        EXPECT_TRUE(tdn_renderer_pipeline_state_create(0, &id, "p", static_cast<int>(p->id), nullptr));
        return id;
    }
    tdc::Renderer* r() { return w_->renderer; }
    tdc::VkRenderer* vk() { return dynamic_cast<tdc::VkRenderer*>(w_->renderer); }

    // Records the bundle: a cleared render pass (colour, depth) around the bound pipeline state's
    // three vertices; the bundle is current while it records.
    void record_bundle(int bundle, int pso, const float (&clear)[5]) {
        float values[5];
        std::memcpy(values, clear, sizeof(values));
        ASSERT_TRUE(tdn_renderer_command_list_bundle_begin(0, bundle));
        ASSERT_TRUE(tdn_renderer_command_list_set_current(0, bundle));
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, bundle, values, 0, 1));
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, bundle));
        ASSERT_TRUE(tdn_renderer_command_list_bundle_end(0, bundle));
        ASSERT_TRUE(tdn_renderer_command_list_set_current(0, 0));
    }

    // One frame of the frame command buffer: a cleared render pass (colour, depth), then `draw`.
    template <class Draw>
    tdc::PresentedImage frame(const float (&clear)[5], Draw draw) {
        r()->frame_begin(w_->gpu, w_->render_window);
        float values[5];
        std::memcpy(values, clear, sizeof(values));
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, 0, 1));
        draw();
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
        EXPECT_TRUE(r()->present(w_->gpu, w_->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(r()->read_presented_image(w_->render_window, &img));
        return img;
    }
    // An open primary list closed, run and presented: the image it left.
    tdc::PresentedImage run_primary(int primary) {
        EXPECT_TRUE(tdn_renderer_command_list_close(0, primary));
        EXPECT_TRUE(tdn_renderer_command_list_execute(0, primary));
        EXPECT_TRUE(r()->present(w_->gpu, w_->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(r()->read_presented_image(w_->render_window, &img));
        return img;
    }
    // The triangle of a pipeline state over a blue clear.
    tdc::PresentedImage triangle(int pso, float depth = 1.0f) {
        return frame({0, 0, 1, 1, depth}, [&] {
            EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
            EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        });
    }
    static int count_in_column(const tdc::PresentedImage& img, u32 x, Rgba colour) {
        int n = 0;
        for (u32 y = 0; y < img.height; ++y) n += pixel(img, x, y) == colour ? 1 : 0;
        return n;
    }
    static bool any(const tdc::PresentedImage& img, Rgba colour) {
        for (u32 y = 0; y < img.height; ++y)
            for (u32 x = 0; x < img.width; ++x)
                if (pixel(img, x, y) == colour) return true;
        return false;
    }

    tdn::Window3d* w_ = nullptr;
    ValidationWatch watch_;
};

}  // namespace vk_lists
