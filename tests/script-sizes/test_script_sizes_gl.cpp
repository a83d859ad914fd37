// Sizes that scripts hand to the creators on the OpenGL renderer (llvmpipe): a number cut to 32 bits
// would make a small object the driver takes, so each is refused whole before the driver sees it;
// a side past the driver's own limit is refused with the side asked for.

#include <gtest/gtest.h>

#include <string>

#include "engine/failure_trace.h"
#include "gl_functions.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/script_state.h"
#include "tdn/render_target.h"

namespace {

class ScriptSizesGl : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = add_gl_window();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        script_.reset();
        EngineTest::TearDown();
    }
    static int limit(GLenum name) {
        GLint value = 0;
        tdc::gl_current_functions()->glGetIntegerv(name, &value);
        return value;
    }
    // The call answers 0 with a trace that holds the text.
    void expect_refused(const std::string& call, const std::string& trace) {
        SCOPED_TRACE(call);
        tdn::failure_traces_reset();
        const int before = traces.count(trace);
        EXPECT_EQ(script_.eval("return " + call), "0");
        EXPECT_EQ(traces.count(trace), before + 1) << traces.all();
    }

    tdn::Window3d* w = nullptr;
    tdn::test::ScriptState script_;
};

TEST_F(ScriptSizesGl, WrappedSizesNeverReachTheDriver) {
    // Each would have been 16 once cut to 32 bits, a size the driver makes.
    expect_refused("td_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_READ', 4294967312, '')",
                   "td_gpu_buffer.create: argument 3 is 4294967312, not a size from 0 to 4294967295");
    expect_refused("td_render_target.create(4294967312, 16)",
                   "td_render_target.create: argument 1 is 4294967312,");
    expect_refused("td_render_target.create_depth(16, 4294967312, 0)",
                   "td_render_target.create_depth: argument 2 is 4294967312,");
    expect_refused("td_render_target.create(-1, -1)", "td_render_target.create: argument 1 is -1,");
    expect_refused("td_texture.create_2d(-16, 16, 3)", "td_texture.create_2d: argument 1 is -16,");
    expect_refused("td_vb.create(-1, 16)", "td_vb.create: argument 1 is -1,");
    EXPECT_FALSE(traces.contains("4294967295x"));
    // The same sizes whole are made.
    EXPECT_NE(script_.eval("return td_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_READ', 16, '')"), "0");
    EXPECT_NE(script_.eval("return td_render_target.create(16, 16)"), "0");
}

TEST_F(ScriptSizesGl, SidesPastTheDriversLimitAreRefusedAsAsked) {
    const std::string side = std::to_string(limit(GL_MAX_TEXTURE_SIZE) + 1);
    expect_refused("td_render_target.create(" + side + ", 16)",
                   "GL renderer: render_target_create: no render target of " + side + "x16");
    EXPECT_TRUE(traces.contains("tdn_gpu_render_target_create: the renderer made no render target of " +
                                side + "x16"));
    const std::string rb = std::to_string(limit(GL_MAX_RENDERBUFFER_SIZE) + 1);
    expect_refused("td_render_target.create_rb(16, " + rb + ", 3, 0)",
                   "GL renderer: render_target_create_rb_depth_color: no render target of 16x" + rb);
    EXPECT_TRUE(
        traces.contains("tdn_gpu_render_target_create_rb_depth_color: the renderer made no render target "
                        "of 16x" +
                        rb));
    // The exported function quotes the side as the caller gave it.
    tdn::failure_traces_reset();
    int id = -5;
    EXPECT_FALSE(tdn_gpu_render_target_create(0, &id, limit(GL_MAX_TEXTURE_SIZE) + 1, 16, 3, 1, false, true,
                                              0, false, false));
    EXPECT_TRUE(traces.contains("the renderer made no render target of " + side + "x16"));
    EXPECT_EQ(id, -5);
}

}  // namespace
