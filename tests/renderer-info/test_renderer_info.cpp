// Renderer information on the recording renderer: what the exported functions and the
// td_renderer entries ask the renderer, how they shape its answers, and bad input.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/captured_traces.h"
#include "render-state/render_state_fixture.h"
#include "tdn/renderer_info.h"

namespace {

using render_state_test::Calls;
using render_state_test::RenderStateTest;
using Answers = tdc::NullRenderer::InfoAnswers;

// Fixture for tests that put canned answers into the recorder behind a window and compare what
// comes out. The log read through calls() is emptied by reading it: consecutive checks in one test
// list just the requests made since the previous read, so adding or moving a calls() changes what
// the next one must expect.
class RendererInfoTest : public RenderStateTest {
protected:
    // Adds a window on each call, so a test calls it once and then addresses index 0. The recorder
    // is returned so that a test can swap the answers later without adding a second window.
    tdc::NullRenderer* with_answers(Answers answers) {
        tdn::Window3d* w = add_window();
        recorder(w)->set_info_answers(std::move(answers));
        return recorder(w);
    }
};

using TextGetter = bool (*)(int, char*);

// The limit counts the terminator: of 200 characters 126 are kept, the zero goes to index 126, and
// the last byte of a 128 byte buffer is not touched.
TEST_F(RendererInfoTest, TextsStayWithinTheFirst127BytesAndAreTerminated) {
    const std::string long_text(200, 'x');
    // One operation seen from three sides: the key under which the recorder holds its text, the
    // exported function, and the script call. The captureless lambdas convert to TextGetter and
    // pin the extra index argument to 0.
    struct Case {
        const char* operation;
        TextGetter getter;
        const char* entry;
    };
    const Case cases[] = {
        {"get_api_version", tdn_renderer_get_api_version, "get_api_version()"},
        {"get_renderer_model", tdn_renderer_get_renderer_model, "get_renderer_model()"},
        {"get_renderer_vendor", tdn_renderer_get_renderer_vendor, "get_renderer_vendor()"},
        {"get_shading_language_version", tdn_renderer_get_shading_language_version,
         "get_shading_language_version()"},
        {"glx_get_server_extension", [](int w, char* b) { return tdn_renderer_glx_get_server_extension(w, 0, b); },
         "glx_get_server_extension(0)"},
        {"glx_get_client_extension", [](int w, char* b) { return tdn_renderer_glx_get_client_extension(w, 0, b); },
         "glx_get_client_extension(0)"},
        {"glx_get_renderer_info_str", [](int w, char* b) { return tdn_renderer_glx_get_renderer_info_str(w, 0, b); },
         "glx_get_renderer_info_str(0)"},
        {"get_opengl_extension", [](int w, char* b) { return tdn_renderer_get_opengl_extension(w, 0, b); },
         "get_opengl_extension(0)"},
    };
    Answers answers;
    for (const Case& c : cases) answers.texts[c.operation] = long_text;
    with_answers(answers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        char buffer[128];
        // The '#' fill makes an untouched byte visible; with a zeroed buffer neither a missing
        // terminator nor a write to index 127 would show.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_TRUE(c.getter(0, buffer));
        EXPECT_EQ(std::string(buffer), long_text.substr(0, 126));
        EXPECT_EQ(buffer[127], '#');
        // The Lua length operator counts bytes, so this shows that the script route cuts at the
        // same place as the exported function.
        EXPECT_EQ(eval(std::string("return #td_renderer.") + c.entry), "126");
    }
}

TEST_F(RendererInfoTest, AMissingTextFailsExceptTheModel) {
    add_window();
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    // With no text set the model getter still succeeds but writes nothing, not even a terminator.
    // A true result here does not mean that the buffer holds a string, so callers should
    // initialise it.
    EXPECT_TRUE(tdn_renderer_get_renderer_model(0, buffer));
    EXPECT_EQ(buffer[0], '#');
    const TextGetter failing[] = {tdn_renderer_get_api_version, tdn_renderer_get_renderer_vendor,
                                  tdn_renderer_get_shading_language_version};
    for (TextGetter g : failing) EXPECT_FALSE(g(0, buffer));
    EXPECT_FALSE(tdn_renderer_get_capability_name(0, 0, buffer));
    // Concatenating nil would raise a Lua error, so a bare separator proves that both entries
    // return empty strings, including the vendor, whose exported function fails.
    EXPECT_EQ(eval("return td_renderer.get_renderer_model() .. '|' .. td_renderer.get_renderer_vendor()"), "|");
}

// The size argument includes the terminator: size 5 leaves four characters, "GL_I", with the zero
// at index 4 and index 5 untouched.
TEST_F(RendererInfoTest, ErrorTextsFitTheGivenSize) {
    Answers answers;
    answers.texts["get_opengl_error_code_str"] = "GL_INVALID_ENUM";
    answers.number = 1280;
    with_answers(answers);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(tdn_renderer_get_opengl_error_code_str(0, 1280, buffer, 5));
    EXPECT_STREQ(buffer, "GL_I");
    EXPECT_EQ(buffer[5], '#');
    EXPECT_FALSE(tdn_renderer_get_opengl_error_code_str(0, 1280, buffer, 0));
    EXPECT_FALSE(tdn_renderer_get_opengl_error_code_str(0, 1280, nullptr, 8));
    // One entry for three calls: size 0 and the null buffer are refused before the renderer is
    // asked.
    EXPECT_EQ(calls(), Calls{"get_opengl_error_code_str 1280"});
    int code = 0;
    EXPECT_TRUE(tdn_renderer_get_opengl_error(0, &code));
    EXPECT_EQ(code, 1280);
    EXPECT_EQ(calls(), Calls{"get_opengl_error 0 0"});
    EXPECT_EQ(eval("return td_renderer.opengl_error_code_to_str(1280)"), "GL_INVALID_ENUM");
    EXPECT_EQ(eval("return td_renderer.get_opengl_error()"), "1280");
}

TEST_F(RendererInfoTest, NvidiaAvailabilityAndUsageReportNothingAsMinusOne) {
    using Getter = bool (*)(int, int*);
    struct Case {
        Getter getter;
        int for_zero, for_five;
    };
    // A renderer answer of 0 becomes -1 for the NV total, current and usage getters, while the
    // dedicated NV figure and the AMD ones pass 0 through. An answer of 5 comes back unchanged
    // everywhere in the table.
    const Case cases[] = {
        {tdn_renderer_get_gpu_memory_dedicated_vidmem_kb_nv, 0, 5},
        {tdn_renderer_get_gpu_memory_total_available_kb_nv, -1, 5},
        {tdn_renderer_get_gpu_memory_current_available_kb_nv, -1, 5},
        {tdn_renderer_get_gpu_memory_usage_kb_nv, -1, 5},
        {tdn_renderer_get_gpu_free_texture_memory_kb_amd, 0, 5},
        {tdn_renderer_get_gpu_memory_usage_kb_amd, 0, 5},
    };
    tdc::NullRenderer* r = with_answers({});
    for (const Case& c : cases) {
        // 7 matches none of the expected results (-1, 0, 5), so a getter that returned true
        // without writing would be caught.
        int kb = 7;
        EXPECT_TRUE(c.getter(0, &kb));
        EXPECT_EQ(kb, c.for_zero);
    }
    Answers five;
    five.number = 5;
    r->set_info_answers(five);
    for (const Case& c : cases) {
        int kb = 7;
        EXPECT_TRUE(c.getter(0, &kb));
        EXPECT_EQ(kb, c.for_five);
    }
    EXPECT_EQ(eval("return td_renderer.get_gpu_memory_usage_kb_nv()"), "5");
    // Back to default answers on the same window, to show that the script entry turns 0 into -1 as
    // well.
    r->set_info_answers({});
    EXPECT_EQ(eval("return td_renderer.get_gpu_memory_usage_kb_nv()"), "-1");
}

TEST_F(RendererInfoTest, CapabilitiesByNameAndIndex) {
    Answers answers;
    answers.capabilities["GL_MAX_VERTEX_ATTRIBS"] = {16, 2, 3, 4};
    answers.capabilities["GL_MAX_ZERO"] = {0, 0, 0, 0};
    with_answers(answers);
    int value = 9;
    // A name missing from the answers is not a failure: the call returns true and overwrites the 9
    // with 0.
    EXPECT_TRUE(tdn_renderer_get_max_subroutines(0, &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(tdn_renderer_get_max_vertex_attribs(0, &value));
    EXPECT_EQ(value, 16);
    EXPECT_EQ(calls(), (Calls{"get_capability_4i GL_MAX_SUBROUTINES", "get_capability_4i GL_MAX_VERTEX_ATTRIBS"}));
    EXPECT_TRUE(tdn_renderer_check_capability(0, "GL_MAX_VERTEX_ATTRIBS"));
    // A capability that is listed but holds zeros is reported the same way as an absent one.
    EXPECT_FALSE(tdn_renderer_check_capability(0, "GL_MAX_ZERO"));
    EXPECT_FALSE(tdn_renderer_check_capability(0, nullptr));
    int y = 0;
    // Each of the four places may be null by itself; here just the second value, 2, is written.
    EXPECT_TRUE(tdn_renderer_get_capability_4i(0, "GL_MAX_VERTEX_ATTRIBS", nullptr, &y, nullptr, nullptr));
    EXPECT_EQ(y, 2);
    unsigned long long count = 0;
    EXPECT_TRUE(tdn_renderer_get_num_capabilities(0, &count));
    EXPECT_EQ(count, 2u);
    char name[128] = {};
    EXPECT_TRUE(tdn_renderer_get_capability_name(0, 1, name));
    EXPECT_STREQ(name, "GL_MAX_ZERO");
    // Two capabilities are set, so 1 is the last valid index and 2 is refused.
    EXPECT_FALSE(tdn_renderer_get_capability_name(0, 2, name));
    // Drops the entries logged by the exported calls above, so that the final check sees the
    // script calls alone.
    calls();
    EXPECT_EQ(eval("local x, y, z, w = td_renderer.get_capability_4i('GL_MAX_VERTEX_ATTRIBS') "
                   "return x .. y .. z .. w"),
              "16234");
    // A number given as a name is turned into text and still reaches the renderer, as the
    // "check_capability 42" entry confirms.
    EXPECT_EQ(eval("return td_renderer.check_capability(42)"), "0");
    // A fractional index is truncated, not rounded: 0.9 asks for index 0.
    EXPECT_EQ(eval("return td_renderer.get_capability_name(0.9)"), "GL_MAX_VERTEX_ATTRIBS");
    EXPECT_EQ(eval("return td_renderer.get_max_vertex_attribs()"), "16");
    EXPECT_EQ(calls(), (Calls{"get_capability_4i GL_MAX_VERTEX_ATTRIBS", "check_capability 42",
                              "get_capability_name 0", "get_capability_4i GL_MAX_VERTEX_ATTRIBS"}));
}

TEST_F(RendererInfoTest, RawQueriesWriteOnlyTheValuesOfTheirForm) {
    Answers answers;
    // The answers run from 1 to 16, so a value found in the output tells which position it came
    // from.
    for (int i = 0; i < 16; ++i) answers.integers[static_cast<size_t>(i)] = i + 1;
    with_answers(answers);
    // The -7 entries mark places that must stay unwritten; a single value form that wrote a second
    // integer would overwrite its neighbour.
    int values[5] = {0, -7, -7, -7, -7};
    EXPECT_TRUE(tdn_renderer_gl_get_integerv_1i(0, 0x0BA2, values));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], -7);
    EXPECT_TRUE(tdn_renderer_gl_get_integeri_1i(0, 0x0BA2, 1, values + 1));
    EXPECT_EQ(values[2], -7);
    // The null third place is skipped without shifting the rest: values[3] gets the fourth answer,
    // 4, and values[2] keeps its -7.
    EXPECT_TRUE(tdn_renderer_gl_get_integerv_4i(0, 0x0BA2, values, values + 1, nullptr, values + 3));
    EXPECT_EQ(values[2], -7);
    EXPECT_EQ(values[3], 4);
    EXPECT_EQ(values[4], -7);
    // The log prints the name in decimal: 0x0BA2 is 2978.
    EXPECT_EQ(calls(), (Calls{"gl_get_integerv_1i 2978", "gl_get_integeri_1i 2978 1", "gl_get_integerv_4i 2978"}));
    // Mended: a null single value is refused rather than written through.
    EXPECT_FALSE(tdn_renderer_gl_get_integerv_1i(0, 0x0BA2, nullptr));
    EXPECT_FALSE(tdn_renderer_gl_get_integeri_1i(0, 0x0BA2, 0, nullptr));
    // An empty log shows that the null places were refused before the renderer was asked.
    EXPECT_EQ(calls(), Calls{});
    EXPECT_EQ(eval("local x, y, z, w = td_renderer.gl_get_integerv_4i(2978) return x .. y .. z .. w"), "1234");
    EXPECT_EQ(eval("return td_renderer.gl_get_integeri_1i(2978, 2)"), "1");
}

TEST_F(RendererInfoTest, QueriesAndTimersReachTheRenderer) {
    Answers answers;
    answers.number = 42;
    with_answers(answers);
    unsigned query = 0, timer = 0;
    EXPECT_TRUE(tdn_renderer_query_create(0, &query));
    // Queries and timers draw ids from one counter in the recorder: the query gets 1, the timer 2,
    // and the query created by the script below 3. Creating another object in between shifts the
    // later expectations.
    EXPECT_EQ(query, 1u);
    EXPECT_TRUE(tdn_renderer_query_start(0, query, "GL_SAMPLES_PASSED"));
    EXPECT_FALSE(tdn_renderer_query_start(0, query, nullptr));
    EXPECT_FALSE(tdn_renderer_query_stop(0, query, nullptr));
    EXPECT_TRUE(tdn_renderer_query_stop(0, query, "GL_SAMPLES_PASSED"));
    bool available = false;
    int value = 0;
    EXPECT_TRUE(tdn_renderer_query_is_available(0, query, &available));
    EXPECT_TRUE(available);
    EXPECT_TRUE(tdn_renderer_query_get(0, query, &value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(tdn_renderer_gpu_timer_start(0, &timer));
    EXPECT_EQ(timer, 2u);
    EXPECT_TRUE(tdn_renderer_gpu_timer_stop(0, timer));
    EXPECT_TRUE(tdn_renderer_gpu_timer_read(0, timer, nullptr));  // still asked
    EXPECT_TRUE(tdn_renderer_query_kill(0, query));
    EXPECT_EQ(calls(), (Calls{"query_create", "query_start 1 GL_SAMPLES_PASSED", "query_stop 1 GL_SAMPLES_PASSED",
                              "query_is_available 1", "query_get 1", "gpu_timer_start", "gpu_timer_stop 2",
                              "gpu_timer_read 2", "query_kill 1"}));
    // q is 3, so q + 0.7 truncates back to 3, and the operation 5 is passed on as text. query_stop
    // without an operation never reaches the renderer, hence its absence from the log. The result
    // joins id 3, availability 1 and value 42 into "3142".
    EXPECT_EQ(eval("local q = td_renderer.query_create() td_renderer.query_start(q + 0.7, 5) "
                   "td_renderer.query_stop(q) return q .. td_renderer.query_is_available(q) .. td_renderer.query_get(q)"),
              "3142");
    EXPECT_EQ(calls(), (Calls{"query_create", "query_start 3 5", "query_is_available 3", "query_get 3"}));
    EXPECT_EQ(eval("return td_renderer.gpu_timer_read(td_renderer.gpu_timer_start())"), "42");
}

TEST_F(RendererInfoTest, ExtensionsNeedTheRenderWindow) {
    Answers answers;
    answers.number = 3;
    answers.texts["get_opengl_extension"] = "GL_ARB_timer_query";
    tdn::Window3d* w = add_window();
    recorder(w)->set_info_answers(answers);
    unsigned long long count = 0;
    int supported = 0;
    char name[128] = {};
    EXPECT_TRUE(tdn_renderer_get_num_opengl_extensions(0, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(tdn_renderer_check_opengl_extension(0, "GL_ARB_timer_query", &supported));
    EXPECT_EQ(supported, 1);
    EXPECT_TRUE(tdn_renderer_get_opengl_extension(0, 2, name));
    EXPECT_STREQ(name, "GL_ARB_timer_query");
    EXPECT_EQ(calls(), (Calls{"get_num_opengl_extensions window", "check_opengl_extension window GL_ARB_timer_query",
                              "get_opengl_extension window 2"}));
    // Unlike check_capability, this entry does not convert a number: it answers 0 without asking
    // the renderer, so the log below holds just the GL_X request.
    EXPECT_EQ(eval("return td_renderer.check_opengl_extension(42)"), "0");
    EXPECT_EQ(eval("return td_renderer.check_opengl_extension('GL_X')"), "1");
    EXPECT_EQ(calls(), Calls{"check_opengl_extension window GL_X"});

    // Detaches the render window while the renderer stays in place. The checks up to the restore
    // are EXPECT, not ASSERT, so a failure cannot skip putting the pointer back.
    tdc::RenderWindow* kept = w->render_window;
    w->render_window = nullptr;
    int kb = 0;
    EXPECT_FALSE(tdn_renderer_get_num_opengl_extensions(0, &count));
    EXPECT_FALSE(tdn_renderer_get_opengl_extension(0, 0, name));
    EXPECT_FALSE(tdn_renderer_check_opengl_extension(0, "GL_X", &supported));
    EXPECT_FALSE(tdn_renderer_get_gpu_free_texture_memory_kb_amd(0, &kb));
    EXPECT_FALSE(tdn_renderer_get_gpu_free_vbo_memory_kb_amd(0, &kb));
    EXPECT_FALSE(tdn_renderer_get_gpu_free_renderbuffer_memory_kb_amd(0, &kb));
    EXPECT_FALSE(tdn_renderer_get_gpu_memory_usage_kb_amd(0, &kb));
    // The dedicated NV figure is asked of the renderer alone and still succeeds, whereas the AMD
    // memory getters fail without a render window. It is the single entry in the final log.
    EXPECT_TRUE(tdn_renderer_get_gpu_memory_dedicated_vidmem_kb_nv(0, &kb));
    EXPECT_EQ(eval("return td_renderer.get_num_opengl_extensions()"), "0");
    w->render_window = kept;
    EXPECT_EQ(calls(), Calls{"get_gpu_memory_dedicated_vidmem_kb_nv"});
}

TEST_F(RendererInfoTest, ANullPlaceIsRefusedBeforeTheWindowIsLookedUp) {
    // Must exist before the table, because the calls under test run while the table is being
    // initialised.
    test_fakes::CapturedTraces traces;
    int i = 0;
    unsigned u = 0;
    unsigned long long n = 0;
    bool b = false;
    char text[128] = {};
    // Both flags hold the negated result of a call, so true means refused. In the
    // get_capability_4i row the null argument is the name rather than an output.
    struct Case {
        const char* name;
        bool refused_first;  // with a null place and no window
        bool with_place;     // with a place and no window
    };
    const Case cases[] = {
        {"get_opengl_error", !tdn_renderer_get_opengl_error(0, nullptr), !tdn_renderer_get_opengl_error(0, &i)},
        {"get_renderer_model", !tdn_renderer_get_renderer_model(0, nullptr), !tdn_renderer_get_renderer_model(0, text)},
        {"check_opengl_extension", !tdn_renderer_check_opengl_extension(0, "GL_X", nullptr),
         !tdn_renderer_check_opengl_extension(0, "GL_X", &i)},
        {"get_num_gpus_amd", !tdn_renderer_get_num_gpus_amd(0, nullptr), !tdn_renderer_get_num_gpus_amd(0, &n)},
        {"get_capability_4i", !tdn_renderer_get_capability_4i(0, nullptr, &i, &i, &i, &i),
         !tdn_renderer_get_capability_4i(0, "C", &i, &i, &i, &i)},
        {"query_create", !tdn_renderer_query_create(0, nullptr), !tdn_renderer_query_create(0, &u)},
        {"query_is_available", !tdn_renderer_query_is_available(0, 1, nullptr),
         !tdn_renderer_query_is_available(0, 1, &b)},
        {"gl_get_integerv_1i", !tdn_renderer_gl_get_integerv_1i(0, 1, nullptr),
         !tdn_renderer_gl_get_integerv_1i(0, 1, &i)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.refused_first);
        EXPECT_TRUE(c.with_place);
    }
    // Each refusal of a place is traced as such, not as a missing window.
    EXPECT_EQ(traces.count("no place for the"), 8);
    // These two return the number itself and have no success flag, so a missing window looks the
    // same as an answer of zero.
    EXPECT_EQ(tdn_renderer_glx_get_server_num_extensions(0), 0u);
    EXPECT_EQ(tdn_renderer_glx_get_renderer_info_int(0, 1), 0);
    // Null places are accepted by this call and the next, so here it is the missing window that
    // makes them fail.
    EXPECT_FALSE(tdn_renderer_gpu_timer_read(0, 1, nullptr));
    EXPECT_FALSE(tdn_renderer_gl_get_integerv_4i(0, 1, nullptr, nullptr, nullptr, nullptr));
    // Scripts without a window get the neutral values.
    EXPECT_EQ(eval("return '[' .. td_renderer.get_renderer_vendor() .. ']' .. td_renderer.query_create()"), "[]0");
    EXPECT_EQ(calls(), Calls{});
}

}  // namespace
