// Render targets of the core OpenGL renderer through the renderer's target operations: colours read
// back from the target itself, resize, binding, and shapes it does not make.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "fakes/captured_traces.h"
#include "gl_renderer.h"
#include "tdc/kernel.h"
#include "tdc/pixel_format.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;

class GlRenderTargets : public ::testing::Test {
protected:
    void SetUp() override {
        tdc::Renderer* loaded = tdc::Kernel::get().load_core_opengl_renderer_plugin();
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(loaded->init());
        r = dynamic_cast<tdc::GlRenderer*>(loaded);
        ASSERT_NE(r, nullptr);
        window = r->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = 8;
        data.height = 8;
        ASSERT_TRUE(r->render_window_create(window, data, nullptr));
        ASSERT_TRUE(r->make_current(window, true));
    }
    void TearDown() override {
        if (window) {
            r->render_window_dispose_final(window);
            r->render_window_dispose(window);
        }
        if (r) {
            EXPECT_EQ(tdc::Kernel::get().unload_plugin(r), 1);
        }
    }
    tdc::RenderTarget* create(tdc::u32 width, tdc::u32 height, tdc::u64 colors = 1, tdc::i32 samples = 0) {
        return r->render_target_create(r->get_default_gpu(), width, height, tdc::ConvertInt2Pf(3), colors,
                                       true, false, true, samples, false);
    }
    static void expect_all(const tdc::PresentedImage& img, Rgba colour) {
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            ASSERT_EQ((Rgba{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]}), colour)
                << i / 4;
    }

    tdc::GlRenderer* r = nullptr;
    tdc::RenderWindow* window = nullptr;
};

TEST_F(GlRenderTargets, ClearAndResizeAreReadBackFromTheTarget) {
    tdc::RenderTarget* rt = create(4, 2);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(r->render_target_get_by_id(rt->id), rt);
    r->render_target_clear_color_buffer(rt, 0, 0, 1, 0, 1);
    tdc::PresentedImage img;
    ASSERT_TRUE(r->render_target_read(rt, &img));
    EXPECT_EQ(img.width, 4u);
    EXPECT_EQ(img.height, 2u);
    expect_all(img, {0, 255, 0, 255});

    r->render_target_resize(rt, 3, 5);
    r->render_target_clear_color_buffer(rt, 0, 0, 0, 1, 1);
    ASSERT_TRUE(r->render_target_read(rt, &img));
    EXPECT_EQ(img.width, 3u);
    EXPECT_EQ(img.height, 5u);
    expect_all(img, {0, 0, 255, 255});
}

TEST_F(GlRenderTargets, BindingIsReportedAndClearsLeaveItAlone) {
    tdc::RenderTarget* a = create(2, 2);
    tdc::RenderTarget* b = create(2, 2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(r->render_target_get_current(), nullptr);
    ASSERT_TRUE(r->render_target_bind(a));
    r->clear_color_buffer_4f(1, 0, 0, 1);                   // the bound target
    r->render_target_clear_color_buffer(b, 0, 0, 0, 1, 1);  // another one, by the target's clear
    r->clear_color_buffer_4f(0, 1, 0, 1);                   // still the bound one
    EXPECT_EQ(r->render_target_get_current(), a);
    tdc::PresentedImage img;
    ASSERT_TRUE(r->render_target_read(a, &img));
    expect_all(img, {0, 255, 0, 255});
    ASSERT_TRUE(r->render_target_read(b, &img));
    expect_all(img, {0, 0, 255, 255});
    EXPECT_TRUE(r->render_target_unbind(a));
    EXPECT_EQ(r->render_target_get_current(), nullptr);
    EXPECT_TRUE(r->render_target_submit(a));
    EXPECT_FALSE(r->render_target_apply_cmaa_intel());
    const tdc::u32 id = a->id;
    EXPECT_TRUE(r->render_target_kill(r->get_default_gpu(), a));
    EXPECT_EQ(r->render_target_get_by_id(id), nullptr);
}

TEST_F(GlRenderTargets, SizesAndShapesPastTheLimitsMakeNothing) {
    struct Case {
        const char* what;
        tdc::u32 width, height;
        tdc::u64 colors;
        tdc::i32 samples;
    };
    const Case cases[] = {
        {"side 0", 0, 4, 1, 0},
        {"side 16385", 16385, 4, 1, 0},
        {"count read from -1", 4, 4, ~0ull, 0},
        {"9 colour buffers", 4, 4, 9, 0},
        {"8 samples", 4, 4, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(create(c.width, c.height, c.colors, c.samples), nullptr);
        EXPECT_TRUE(traces.contains("render_target_create"));
    }
    tdc::RenderTarget* rt = create(2, 2);
    ASSERT_NE(rt, nullptr);
    test_fakes::CapturedTraces traces;
    r->render_target_clear_color_buffer(rt, 1, 1, 1, 1, 1);
    EXPECT_TRUE(traces.contains("has no colour buffer 1"));
}

}  // namespace
