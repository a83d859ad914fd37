// Renderer information on the OpenGL renderer (llvmpipe): identity, extensions, errors, the
// capability table, raw state, occlusion queries and timers around LuaGL draws; no ray tracing or
// on-screen display.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>

#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdn/raytracing.h"
#include "tdn/renderer_info.h"
#include "tdn/zelk_osd.h"

namespace {

// The corners at -1 and 1 cover the whole viewport when no matrix has been set, so each quad
// touches every pixel of the window. z chooses the depth and n repeats the draw to give the GPU
// more work; left out, it is 1.
constexpr const char* kQuad = R"(
function quad(z, n)
    for i = 1, n or 1 do
        gl.Begin('QUADS') gl.Vertex(-1, -1, z) gl.Vertex(1, -1, z) gl.Vertex(1, 1, z) gl.Vertex(-1, 1, z) gl.End()
    end
end
)";

// Runs against a real OpenGL context, so the expected values come from the context or from the 16
// by 16 window and not from a recording. Exported functions and Lua scripts are used side by side
// on that one window.
class RendererInfoGl : public gpu_test::EngineTest {
protected:
    // Running kQuad just defines a function, so it needs no context yet; its gl calls run when a
    // test calls quad. The window's size matters: the viewport and sample counts below follow from
    // it.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
        ASSERT_TRUE(lua_host_register_td_libraries(L, "td_"));
        ASSERT_EQ(tdn::test::run(L, kQuad), "");
        ASSERT_NE(add_gl_window(16, 16), nullptr);
    }
    void TearDown() override {
        // The Lua state is closed while the engine still exists, so any finalizers it runs come
        // before the base class tears things down. L dangles from here on.
        state_.reset();
        EngineTest::TearDown();
    }
    std::string eval(const std::string& code) { return tdn::test::eval(L, code); }

    // Members are initialised in order of declaration, so state_ has to stay above L, which copies
    // its pointer.
    std::unique_ptr<lua_State, tdn::test::StateCloser> state_{luaL_newstate()};
    lua_State* L = state_.get();
};

TEST_F(RendererInfoGl, IdentityAndExtensionsAreTheContextsOwn) {
    char vendor[128] = {}, version[128] = {};
    ASSERT_TRUE(tdn_renderer_get_renderer_vendor(0, vendor));
    ASSERT_TRUE(tdn_renderer_get_api_version(0, version));
    EXPECT_STRNE(vendor, "");
    int major = 0, minor = 0;
    EXPECT_TRUE(tdn_renderer_get_api_version_major(0, &major));
    EXPECT_TRUE(tdn_renderer_get_api_version_minor(0, &minor));
    // The version text must begin with the two numbers reported separately, which ties the three
    // getters to the same context without fixing a version.
    EXPECT_EQ(std::string(version).rfind(std::to_string(major) + "." + std::to_string(minor), 0), 0u) << version;
    EXPECT_FALSE(tdn_renderer_is_opengl_es(0));
    unsigned long long count = 0;
    EXPECT_TRUE(tdn_renderer_get_num_opengl_extensions(0, &count));
    EXPECT_GT(count, 100u);
    char name[128] = {};
    EXPECT_TRUE(tdn_renderer_get_opengl_extension(0, 0, name));
    EXPECT_EQ(std::string(name).rfind("GL_", 0), 0u);
    // Indices run from 0 to count - 1, so count itself is the first one out of range.
    EXPECT_FALSE(tdn_renderer_get_opengl_extension(0, count, name));
    EXPECT_EQ(eval("return td_renderer.check_opengl_extension('GL_ARB_timer_query')"), "1");
    EXPECT_EQ(eval("return td_renderer.check_opengl_extension('GL_NO_such_thing')"), "0");
    EXPECT_EQ(tdn_renderer_glx_get_server_num_extensions(0), 0u);
}

TEST_F(RendererInfoGl, ErrorsCapabilitiesAndRawState) {
    int value = 0;
    // The call answers true although OpenGL rejects the name. The error stays in the context until
    // it is read, and the next check picks it up.
    EXPECT_TRUE(tdn_renderer_gl_get_integerv_1i(0, 0x1234, &value));  // no such pname
    // 1280 is 0x0500, GL_INVALID_ENUM. Reading the error also clears it, so the second read gives
    // 0.
    EXPECT_EQ(eval("local e = td_renderer.get_opengl_error() return e .. td_renderer.opengl_error_code_to_str(e)"),
              "1280GL_INVALID_ENUM");
    EXPECT_EQ(eval("return td_renderer.get_opengl_error()"), "0");
    int attribs = 0, direct = 0;
    EXPECT_TRUE(tdn_renderer_get_max_vertex_attribs(0, &attribs));
    EXPECT_TRUE(tdn_renderer_gl_get_integerv_1i(0, 0x8869, &direct));  // GL_MAX_VERTEX_ATTRIBS
    // OpenGL guarantees at least 16 vertex attributes. The named getter and the raw query must
    // also agree.
    EXPECT_GE(attribs, 16);
    EXPECT_EQ(attribs, direct);
    EXPECT_TRUE(tdn_renderer_check_capability(0, "GL_MAX_TEXTURE_SIZE"));
    EXPECT_FALSE(tdn_renderer_check_capability(0, "GL_MAX_NOTHING"));
    unsigned long long n = 0;
    EXPECT_TRUE(tdn_renderer_get_num_capabilities(0, &n));
    // Lua's for loop includes its upper bound, hence n - 1. The count differs between drivers, so
    // it is enough that one listed name is reported as present.
    EXPECT_EQ(eval("local n = 0 for i = 0, " + std::to_string(n - 1) +
                   " do if td_renderer.check_capability(td_renderer.get_capability_name(i)) == 1 then n = n + 1 end end "
                   "return n > 0"),
              "true");
    // The viewport is four values: the one-value form writes one, the four-value form four.
    int v[5] = {-7, -7, -7, -7, -7};
    // OpenGL itself returns four values for this name, so passing v straight to it would overwrite
    // v[1]. The -7 still there shows that one value alone was copied out.
    EXPECT_TRUE(tdn_renderer_gl_get_integerv_1i(0, 0x0BA2, v));
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], -7);
    EXPECT_TRUE(tdn_renderer_gl_get_integerv_4i(0, 0x0BA2, v, v + 1, v + 2, v + 3));
    EXPECT_EQ(v[2], 16);
    EXPECT_EQ(v[3], 16);
    EXPECT_EQ(v[4], -7);
}

TEST_F(RendererInfoGl, OcclusionQueriesAndTimersMeasureDraws) {
    // The quad covers all 16 x 16 pixels with one sample each, which gives 256. The result is
    // fetched before availability is asked, so the answer 1 does not depend on how fast the draw
    // finished.
    EXPECT_EQ(eval("local q = td_renderer.query_create() td_renderer.query_start(q, 'GL_SAMPLES_PASSED') quad(0) "
                   "td_renderer.query_stop(q, 'GL_SAMPLES_PASSED') local n = td_renderer.query_get(q) "
                   "local a = td_renderer.query_is_available(q) td_renderer.query_kill(q) return n .. ' ' .. a"),
              "256 1");
    // Behind the far plane: clipped whole.
    EXPECT_EQ(eval("local q = td_renderer.query_create() td_renderer.query_start(q, 'GL_SAMPLES_PASSED') quad(5) "
                   "td_renderer.query_stop(q, 'GL_SAMPLES_PASSED') return td_renderer.query_get(q)"),
              "0");
    unsigned id = 0;
    EXPECT_FALSE(tdn_renderer_query_start(0, 1, "GL_NO_QUERY"));
    EXPECT_TRUE(tdn_renderer_query_create(0, &id));
    // Repeated with an id that exists, so the refusal must come from the unknown target name and
    // not from the id.
    EXPECT_FALSE(tdn_renderer_query_start(0, id, "GL_NO_QUERY"));
    // 300 full-window quads give the timer enough work for an elapsed time above zero.
    EXPECT_EQ(eval("local t = td_renderer.gpu_timer_start() quad(0, 300) td_renderer.gpu_timer_stop(t) "
                   "return td_renderer.gpu_timer_read(t) > 0"),
              "true");
}

TEST_F(RendererInfoGl, NoRayTracingAndNoOnScreenDisplay) {
    // The 7 must survive the refused call, so a caller's default value is kept.
    unsigned int value = 7;
    EXPECT_FALSE(tdn_renderer_vk_raytracing_get_property_value_nv(0, 0, "maxRecursionDepth", &value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(tdn_renderer_vk_raytracing_new(0, 0), 0u);
    // The two results are joined as text, so "00" means that each entry returned 0.
    EXPECT_EQ(eval("return td_vk.raytracing_new(0) .. td_vk.raytracing_build_blas(1)"), "00");
    EXPECT_FALSE(tdn_renderer_zelk_osd_init(0, 0, "mono", 12.0f));
    EXPECT_EQ(eval("return td_renderer.osd_init(0, 'mono', 12)"), "0");
}

}  // namespace
