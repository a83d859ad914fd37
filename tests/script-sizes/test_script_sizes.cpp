// Sizes that scripts hand to the creators of GPU buffers, render targets, textures and vertex
// buffers, on the recording renderer: a number that does not fit the type the function takes is
// refused with the number the script asked for, never cut to 32 bits; one that fits but is past
// the limit is refused by the exported function with the same number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/script_state.h"
#include "tdc/journal.h"
#include "tdn/gpu_buffer.h"
#include "tdn/render_target.h"
#include "tdn/vertex_buffer.h"

namespace {

// A script call, and the text its refusal's trace holds.
struct Refusal {
    const char* call;
    const char* trace;
};

class ScriptSizes : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = add_journalled_null_window();
    }
    void TearDown() override {
        script_.reset();
        EngineTest::TearDown();
    }
    // The renderer calls journalled since the last call that start with the text.
    static std::vector<std::string> calls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        tdc::Journal::get().clear();
        return out;
    }
    // Each call answers 0 with one trace that holds its text, and reaches no renderer call of the
    // prefix (none for an empty one).
    void expect_refused(const std::vector<Refusal>& cases, const std::string& reaches_none = "") {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.call);
            tdn::failure_traces_reset();
            calls("");
            const int before = traces.count(c.trace);
            EXPECT_EQ(script_.eval(std::string("return ") + c.call), "0");
            EXPECT_EQ(traces.count(c.trace), before + 1) << traces.all();
            if (!reaches_none.empty()) {
                EXPECT_EQ(calls(reaches_none), std::vector<std::string>{});
            }
        }
    }

    tdn::Window3d* w = nullptr;
    tdn::test::ScriptState script_;
};

TEST_F(ScriptSizes, GpuBufferSizesAreCheckedWhole) {
    expect_refused(
        {
            {"td_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_READ', 4294967312, '')",
             "td_gpu_buffer.create: argument 3 is 4294967312, not a size from 0 to 4294967295"},
            {"td_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_READ', 1e18, '')",
             "argument 3 is 1000000000000000000,"},
            {"td_gpu_buffer.create('UNIFORM', nil, -1)", "argument 3 is -1,"},
            {"td_gpu_buffer.create('UNIFORM', nil, 0/0)", "argument 3 is nan,"},
            {"td_gpu_buffer.create('UNIFORM', nil, -math.huge)", "argument 3 is -inf,"},
            {"td_gpu_buffer.create('UNIFORM', nil, 2^64)", "argument 3 is 1.844674407371e+19,"},
        },
        "renderer.buffer_create");
    // Fits the type but not the buffer's limit: the exported function quotes the same number.
    expect_refused({{"td_gpu_buffer.create('UNIFORM', nil, 2147483648)",
                     "tdn_gpu_buffer_create: a size of 2147483648 bytes is past the 134217728 bytes"}},
                   "renderer.buffer_create");
    // The largest size that fits is made; a fraction is cut toward zero as before.
    EXPECT_NE(script_.eval("return td_gpu_buffer.create('UNIFORM', nil, 134217728)"), "0");
    EXPECT_EQ(calls("renderer.buffer_create"),
              std::vector<std::string>{"renderer.buffer_create uniform 2 134217728"});
    EXPECT_NE(script_.eval("return td_gpu_buffer.create('UNIFORM', nil, 16.9)"), "0");
    EXPECT_EQ(calls("renderer.buffer_create"),
              std::vector<std::string>{"renderer.buffer_create uniform 2 16"});
    // The lenient rule stands: a size that is no number reads 0, which the function refuses.
    tdn::failure_traces_reset();
    EXPECT_EQ(script_.eval("return td_gpu_buffer.create('UNIFORM', nil, 'many')"), "0");
    EXPECT_TRUE(traces.contains("tdn_gpu_buffer_create: a size of 0"));

    const std::string id = script_.eval("return td_gpu_buffer.create('UNIFORM', nil, 64)");
    tdn::failure_traces_reset();
    EXPECT_EQ(script_.run("td_gpu_buffer.bind_range(" + id + ", 0, 4294967312, 16)"), "");
    EXPECT_TRUE(traces.contains(
        "td_gpu_buffer.bind_range: argument 3 is 4294967312, not a size from 0 to 2147483647"));
    tdn::failure_traces_reset();
    EXPECT_EQ(script_.run("td_gpu_buffer.bind_range(" + id + ", 0, 0, -16)"), "");
    EXPECT_TRUE(traces.contains("td_gpu_buffer.bind_range: argument 4 is -16,"));
    EXPECT_EQ(calls("renderer.buffer_bind"), std::vector<std::string>{});
}

TEST_F(ScriptSizes, RenderTargetSidesAreCheckedWhole) {
    expect_refused(
        {
            {"td_render_target.create(-1, -1)",
             "td_render_target.create: argument 1 is -1, not a size from 0 to 2147483647"},
            {"td_render_target.create(4294967312, 16)", "td_render_target.create: argument 1 is 4294967312,"},
            {"td_render_target.create(16, 0/0)", "td_render_target.create: argument 2 is nan,"},
            {"td_render_target.create_v2(16, 16, -2)", "td_render_target.create_v2: argument 3 is -2,"},
            {"td_render_target.create_ex(2147483648, 8, 3, 0, 0)",
             "td_render_target.create_ex: argument 1 is 2147483648,"},
            {"td_render_target.create_ex_v3(8, 4294967300, 1)",
             "td_render_target.create_ex_v3: argument 2 is 4294967300,"},
            {"td_render_target.create_ex_v5(8, 8, -1)", "td_render_target.create_ex_v5: argument 3 is -1,"},
            {"td_render_target.create_rb(1e10, 8, 3, 0)",
             "td_render_target.create_rb: argument 1 is 10000000000,"},
            {"td_render_target.create_rb_v2(8, 8, 3, 0, -1)",
             "td_render_target.create_rb_v2: argument 5 is -1,"},
            {"td_render_target.create_rect(8, -8)", "td_render_target.create_rect: argument 2 is -8,"},
            {"td_render_target.create_cubemap(-16, 3, 0, 0, 0, 0)",
             "td_render_target.create_cubemap: argument 1 is -16,"},
            {"td_render_target.create_array2d(-1, 0, 8, 8, 3, 0, 0, 0)",
             "td_render_target.create_array2d: argument 1 is -1,"},
            {"td_render_target.create_array2d(2, 0, 8, 4294967304, 3, 0, 0, 0)",
             "td_render_target.create_array2d: argument 4 is 4294967304,"},
            {"td_render_target.create_depth(math.huge, 8, 0)",
             "td_render_target.create_depth: argument 1 is inf,"},
            {"td_render_target.create_depth_rect(8, -0.0 - 3)",
             "td_render_target.create_depth_rect: argument 2 is -3,"},
        },
        "renderer.render_target_");
    // Fits the type, past the renderer's limit: the renderer's refusal and the function's quote it.
    expect_refused(
        {{"td_render_target.create(20000, 16)", "render_target_create: no render target of 20000x16"}});
    EXPECT_TRUE(
        traces.contains("tdn_gpu_render_target_create: the renderer made no render target of 20000x16"));

    // Resizes and init_2d_v1 take their sides whole too.
    const std::string id = script_.eval("return td_render_target.create(8, 8)");
    calls("");
    tdn::failure_traces_reset();
    EXPECT_EQ(script_.run("td_render_target.resize(" + id + ", 4294967312, 16)"), "");
    EXPECT_TRUE(traces.contains("td_render_target.resize: argument 2 is 4294967312,"));
    tdn::failure_traces_reset();
    EXPECT_EQ(script_.run("local a = td_render_target.alloc() td_render_target.init_2d_v1(a, 16, -16)"), "");
    EXPECT_TRUE(traces.contains("td_render_target.init_2d_v1: argument 3 is -16,"));
    EXPECT_EQ(calls("renderer.render_target_resize"), std::vector<std::string>{});
    EXPECT_EQ(calls("renderer.render_target_init_2d"), std::vector<std::string>{});
}

TEST_F(ScriptSizes, ExportedRenderTargetCreatorsRefuseSidesBelowOneAsGiven) {
    int id = -5;
    EXPECT_FALSE(tdn_gpu_render_target_create(0, &id, -1, -1, 3, 1, false, true, 0, false, false));
    EXPECT_TRUE(traces.contains("tdn_gpu_render_target_create: no render target of -1x-1"));
    EXPECT_FALSE(tdn_gpu_render_target_create_depth_only(0, &id, 8, 0, false));
    EXPECT_TRUE(traces.contains("tdn_gpu_render_target_create_depth_only: no render target of 8x0"));
    EXPECT_FALSE(tdn_gpu_render_target_create_cube(0, &id, -64, 3, 0, 0, false, false));
    EXPECT_TRUE(traces.contains("tdn_gpu_render_target_create_cube: no render target of -64x-64"));
    EXPECT_FALSE(tdn_gpu_render_target_create_2d_array(0, &id, 2, false, -8, 8, 3, 0, false, false));
    EXPECT_TRUE(traces.contains("tdn_gpu_render_target_create_2d_array: no render target of -8x8"));
    EXPECT_EQ(id, -5);
    EXPECT_EQ(calls("renderer.render_target_create"), std::vector<std::string>{});
    // Wrapped into 32 bits, -1 would have read as 4294967295 in every trace.
    EXPECT_FALSE(traces.contains("4294967295"));
}

TEST_F(ScriptSizes, TextureSizesAreCheckedWhole) {
    expect_refused(
        {
            {"td_texture.create_2d(-1, 16, 3)",
             "td_texture.create_2d: argument 1 is -1, not a size from 0 to 18446744073709551615"},
            {"td_texture.create(16, 0/0, 3)", "td_texture.create_2d: argument 2 is nan,"},
            {"td_texture.create_2d_v2(16, -16, 3, 1)", "td_texture.create_2d_v2: argument 2 is -16,"},
            {"td_texture.create_1d(-math.huge, 3)", "td_texture.create_1d: argument 1 is -inf,"},
            {"td_texture.create_2d_array(8, 8, -3, 3)", "td_texture.create_2d_array: argument 3 is -3,"},
            {"td_texture.create_cubemap(1e300, 3)", "td_texture.create_cubemap: argument 1 is 1e+300,"},
            {"td_texture.create_from_memory(nil, -1, 0)", "td_texture.create_from_memory: argument 2 is -1,"},
            {"td_texture.create_from_buffer(nil, -1, 0, 0, 0, 0, '')",
             "td_texture.create_from_buffer: argument 2 is -1,"},
        },
        "renderer.texture");
    // Fits the type, past the texture limits: the core quotes the number asked, not its low bits.
    expect_refused(
        {{"td_texture.create_2d(4294967312, 1, 3)", "size 4294967312 x 1 x 1 is past the limits"}});
    tdn::failure_traces_reset();
    EXPECT_EQ(script_.run("td_texture.update_gpu_memory_from_buffer(1, nil, -4)"), "");
    EXPECT_TRUE(traces.contains("td_texture.update_gpu_memory_from_buffer: argument 3 is -4,"));
}

TEST_F(ScriptSizes, VertexBufferSizesAreCheckedWhole) {
    expect_refused(
        {
            {"td_vb.create(-1, 16)",
             "td_vb.create: argument 1 is -1, not a size from 0 to 18446744073709551615"},
            {"td_vb.create(16, 0/0)", "td_vb.create: argument 2 is nan,"},
            {"td_vb.create(2^64, 1)", "td_vb.create: argument 1 is 1.844674407371e+19,"},
        },
        "renderer.buffer_create");
    // Fits the type, past the buffer's limit: the exported function quotes both numbers.
    expect_refused(
        {
            {"td_vb.create(4294967312, 1)",
             "tdn_vertex_buffer_create: 4294967312 vertices of 1 bytes: the size must be 1 to 268435456 "
             "bytes"},
            {"td_vb.create(1099511627776, 16)",
             "tdn_vertex_buffer_create: 1099511627776 vertices of 16 bytes"},
            {"td_vb.create(0, 16)", "tdn_vertex_buffer_create: 0 vertices of 16 bytes"},
        },
        "renderer.buffer_create");
    EXPECT_NE(script_.eval("return td_vb.create(4, 32)"), "0");
    EXPECT_EQ(calls("renderer.buffer_create"),
              std::vector<std::string>{"renderer.buffer_create vertex 4 128"});
}

}  // namespace
