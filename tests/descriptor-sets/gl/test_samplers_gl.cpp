// Sampler objects of the OpenGL renderer: a 2 x 2 texture magnified over the window through a
// "NONE" sampler shows four sharp quarters, through a "TRILINEAR" one a blend at the centre.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdc/gpu_program.h"
#include "tdc/texture.h"
#include "tdn/gpu_program.h"
#include "tdn/samplers_d3d12.h"
#include "tdn/texture.h"

namespace {

using gpu_test::Rgba;
using tdn::u32;

constexpr Rgba kTexels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

class SamplersGl : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = add_gl_window(16, 16);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(tdn_texture_create_2d(0, &texture, 2, 2, tdc::PF_R8G8B8A8, false));
        auto* t = static_cast<tdc::Texture*>(tdn::scene_registry_get_core_node(w->registry.get(), texture));
        ASSERT_NE(t, nullptr);
        std::memcpy(t->get_layer_pixels(0), kTexels, sizeof kTexels);
        t->gen_mipmaps(true);  // a trilinear sampler needs the levels
        ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, texture, 0, false, true));
        ASSERT_TRUE(
            TDN_C_GpuProgram_Create(0, &program_id, "sampled", gpu_test::kVertexStage,
                                    "#version 330\nuniform sampler2D tex;\nout vec4 colour;\n"
                                    "void main() { colour = texture(tex, gl_FragCoord.xy / 16.0); }\n",
                                    nullptr, nullptr, nullptr, nullptr))
            << traces.all();
    }
    // The window drawn with the texture on unit 0 through the sampler.
    tdc::PresentedImage draw_through(int sampler) {
        auto* r = tdn::scene_registry_find_in_list_by_id(scene(), tdn::RECORD_KIND_GPU_PROGRAM,
                                                         static_cast<u32>(program_id));
        auto* p = r ? dynamic_cast<tdc::GpuProgram*>(r->core_node()) : nullptr;
        EXPECT_NE(p, nullptr);
        if (!p) return {};
        tdc::Renderer* renderer = w->renderer;
        renderer->frame_begin(w->gpu, w->render_window);
        renderer->clear_color_buffer_4f(0, 0, 0, 1);
        EXPECT_TRUE(p->bind(renderer));
        EXPECT_TRUE(TDN_C_Texture_Activate(0, texture, 0));
        EXPECT_TRUE(tdn_renderer_texture_sampler_bind(0, sampler));
        if (const tdc::GlFunctions* gl = tdc::gl_current_functions()) gl->glDrawArrays(GL_TRIANGLES, 0, 3);
        p->unbind(renderer);
        EXPECT_TRUE(renderer->frame_end(w->gpu, w->render_window));
        EXPECT_TRUE(renderer->present(w->gpu, w->render_window));
        tdc::PresentedImage image;
        EXPECT_TRUE(renderer->read_presented_image(w->render_window, &image));
        return image;
    }
    static Rgba at(const tdc::PresentedImage& img, u32 x, u32 y) {
        if (img.rgba.empty()) return {};
        const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }

    tdn::Window3d* w = nullptr;
    int texture = 0;
    int program_id = 0;
};

TEST_F(SamplersGl, NearestShowsSharpQuartersAndTrilinearBlends) {
    int nearest = 0, trilinear = 0;
    ASSERT_TRUE(tdn_renderer_texture_sampler_create(0, &nearest, "NONE", "CLAMP", 0, 0));
    ASSERT_TRUE(tdn_renderer_texture_sampler_create(0, &trilinear, "TRILINEAR", "CLAMP", 4, 0));

    // Rows go up from the texture's first row: red and green at the bottom, blue and white on top.
    const tdc::PresentedImage sharp = draw_through(nearest);
    EXPECT_EQ(at(sharp, 4, 12), kTexels[0]);
    EXPECT_EQ(at(sharp, 12, 12), kTexels[1]);
    EXPECT_EQ(at(sharp, 4, 3), kTexels[2]);
    EXPECT_EQ(at(sharp, 12, 3), kTexels[3]);
    EXPECT_EQ(at(sharp, 7, 8), kTexels[0]);  // next to the centre, still one texel

    const tdc::PresentedImage blended = draw_through(trilinear);
    const Rgba centre = at(blended, 8, 8);
    for (const Rgba& texel : kTexels) EXPECT_NE(centre, texel);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(centre[c], 20) << c;
        EXPECT_LT(centre[c], 235) << c;
    }

    EXPECT_TRUE(tdn_renderer_texture_sampler_kill(0, nearest));
    EXPECT_FALSE(tdn_renderer_texture_sampler_kill(0, nearest));  // gone: the renderer has no sampler
    EXPECT_FALSE(tdn_renderer_texture_sampler_bind(0, nearest));
    int bad = -1;
    EXPECT_TRUE(tdn_renderer_texture_sampler_create(0, &bad, "NONE", "CLAMP", 0, 0));
    EXPECT_NE(bad, nearest);  // ids are not reused
}

}  // namespace
