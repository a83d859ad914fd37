// The recording renderer: journal order and failure on request.

#include <gtest/gtest.h>

#include "null_renderer.h"
#include "tdc/journal.h"

namespace {

class NullRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
    }
};

TEST_F(NullRendererTest, JournalsEveryCallInOrder) {
    tdc::NullRenderer r;
    tdc::RenderWindowData data;
    data.width = 640;
    data.height = 480;
    r.init();
    tdc::RenderWindow* w = r.render_window_obtain();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(r.render_window_create(w, data, nullptr));
    tdc::RendererGpu* gpu = r.get_default_gpu();
    EXPECT_TRUE(r.gpu_create_context(gpu, w));
    r.frame_begin(gpu, w);
    r.clear_color_buffer_4f(1, 0, 0.5f, 1);
    r.set_viewport(gpu, 0, 0, 640, 480);
    EXPECT_TRUE(r.frame_end(gpu, w));
    EXPECT_TRUE(r.present(gpu, w));
    r.render_window_dispose_final(w);
    r.render_window_dispose(w);
    EXPECT_EQ(tdc::Journal::get().entries(),
              (std::vector<std::string>{"renderer.init", "renderer.render_window_obtain",
                                        "renderer.render_window_create 640x480", "renderer.get_default_gpu",
                                        "renderer.gpu_create_context", "renderer.frame_begin",
                                        "renderer.clear_color_buffer_4f 1 0 0.5 1", "renderer.set_viewport 0 0 640 480",
                                        "renderer.frame_end", "renderer.present",
                                        "renderer.render_window_dispose_final", "renderer.render_window_dispose"}));
}

TEST_F(NullRendererTest, FailsTheChosenOperation) {
    struct Case {
        const char* op;
        bool (*call)(tdc::NullRenderer&);
    };
    const Case cases[] = {
        {"init", [](tdc::NullRenderer& r) { return r.init(); }},
        {"start", [](tdc::NullRenderer& r) { return r.start(); }},
        {"render_window_obtain",
         [](tdc::NullRenderer& r) {
             tdc::RenderWindow* w = r.render_window_obtain();
             r.render_window_dispose(w);
             return w != nullptr;
         }},
        {"get_default_gpu", [](tdc::NullRenderer& r) { return r.get_default_gpu() != nullptr; }},
        {"gpu_create_context", [](tdc::NullRenderer& r) { return r.gpu_create_context(nullptr, nullptr); }},
        {"make_current", [](tdc::NullRenderer& r) { return r.make_current(nullptr, true); }},
        {"present", [](tdc::NullRenderer& r) { return r.present(nullptr, nullptr); }},
        {"frame_end", [](tdc::NullRenderer& r) { return r.frame_end(nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        tdc::NullRenderer r;
        EXPECT_TRUE(c.call(r)) << c.op;
        r.fail(c.op);
        EXPECT_FALSE(c.call(r)) << c.op;
        r.fail(c.op, false);
        EXPECT_TRUE(c.call(r)) << c.op;
    }
    tdc::NullRenderer r;
    r.fail("render_window_create");
    tdc::RenderWindow w;
    EXPECT_FALSE(r.render_window_create(&w, {}, nullptr));
    EXPECT_TRUE(r.make_current(&w, true));  // other operations are unaffected
}

TEST_F(NullRendererTest, ApiTypeIsSettable) {
    for (tdc::u32 api : {1u, 5u, 12u}) {
        tdc::NullRenderer r(api);
        EXPECT_EQ(r.get_api_type(), api);
    }
    tdc::NullRenderer r;
    r.set_api_type(5);
    EXPECT_EQ(r.get_api_type(), 5u);
    EXPECT_EQ(r.get_type(), tdc::PLUGIN_TYPE_RENDERER);
}

TEST_F(NullRendererTest, ShaderErrorIsCutToTheBuffer) {
    tdc::NullRenderer r;
    r.fail("compile_shader_stage");
    char buf[8];
    EXPECT_FALSE(r.compile_shader_stage(1, "void main(){}", buf, sizeof(buf)));
    EXPECT_EQ(std::string(buf).size(), 7u);
}

}  // namespace
