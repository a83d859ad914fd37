// Render state on the recording renderer: what the exported functions and the td_renderer and
// td_vk entries hand the renderer, read from the journal, and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/node_factories.h"
#include "fakes/captured_traces.h"
#include "render_state_fixture.h"
#include "tdn/render_state.h"

namespace {

using render_state_test::Calls;
using render_state_test::RenderStateTest;

TEST_F(RenderStateTest, BlendingPresetsSwitchBlendingOnAndSetTheirFactors) {
    add_window();
    struct Case {
        const char* preset;
        Calls expected;
    };
    // The factors follow the switch, and the match is not exact: an empty text and "additivexyz"
    // both count as additive. "alpha" and "alph" match no preset, yet blending is still switched
    // on, and the factors stay as they were.
    const Case cases[] = {
        {"", {"set_blending_state on", "set_blending_factors 1 1"}},
        {"additive", {"set_blending_state on", "set_blending_factors 1 1"}},
        {"additivexyz", {"set_blending_state on", "set_blending_factors 1 1"}},
        {"alpha1", {"set_blending_state on", "set_blending_factors 2 1"}},
        {"alpha2", {"set_blending_state on", "set_blending_factors 2 5"}},
        {"multiplicative", {"set_blending_state on", "set_blending_factors 6 0"}},
        {"alpha", {"set_blending_state on"}},
        {"alph", {"set_blending_state on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        EXPECT_TRUE(tdn_renderer_do_blending(0, c.preset));
        EXPECT_EQ(calls(), c.expected);
    }
    // Scripts: a string only.
    EXPECT_EQ(run("td_renderer.blending(1) td_renderer.blending_on() td_renderer.blending({})"), "");
    // A number is refused here just like a table or a missing argument; it is not turned into
    // text.
    EXPECT_EQ(calls(), Calls{});
    // Both names run the same preset code, and each call journals its own switch and factors.
    EXPECT_EQ(run("td_renderer.blending('alpha2') td_renderer.blending_on('multiplicative')"), "");
    EXPECT_EQ(calls(), (Calls{"set_blending_state on", "set_blending_factors 2 5", "set_blending_state on",
                              "set_blending_factors 6 0"}));
}

TEST_F(RenderStateTest, ClipControlComparesEachTextWhole) {
    add_window();
    struct Case {
        const char* origin;
        const char* depth;
        const char* expected;
    };
    // A 1 stands for the upper left origin or for the zero-to-one depth, and any other text gives
    // 0. Unlike the blending presets, a longer text that starts with a known one does not match,
    // as the third case shows.
    const Case cases[] = {
        {"ORIGIN_UPPER_LEFT", "DEPTH_MODE_SOMETHING", "set_clip_control 1 0"},
        {"ORIGIN_LOWER_LEFT", "DEPTH_MODE_ZERO_TO_ONE", "set_clip_control 0 1"},
        {"ORIGIN_UPPER_LEFT_AND_MORE", "DEPTH_MODE_NEGATIVE_ONE_TO_ONE", "set_clip_control 0 0"},
        {"", "", "set_clip_control 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        EXPECT_TRUE(tdn_renderer_set_clip_control(0, c.origin, c.depth));
        EXPECT_EQ(calls(), Calls{c.expected});
    }
    // A null in either place refuses the whole call; the half that is known is not set on its own.
    EXPECT_FALSE(tdn_renderer_set_clip_control(0, nullptr, "DEPTH_MODE_ZERO_TO_ONE"));
    EXPECT_FALSE(tdn_renderer_set_clip_control(0, "ORIGIN_UPPER_LEFT", nullptr));
    // A number is turned into its text; another type is none.
    EXPECT_EQ(
        run("td_renderer.set_clip_control('ORIGIN_UPPER_LEFT', 5) td_renderer.set_clip_control({}, 'x')"),
        "");
    // The 5 becomes a text that names no depth mode, so it gives 0. The table makes the second
    // call do nothing, which leaves a single entry.
    EXPECT_EQ(calls(), Calls{"set_clip_control 1 0"});
}

// What each entry hands the renderer: the pending rasterizer state is applied only by the
// shortcuts, and integers read by the library rules (2.5 reads 0).
TEST_F(RenderStateTest, ScriptEntriesPassTheirArgumentsOn) {
    add_window();
    struct Case {
        const char* code;
        // The full list of calls in order; an empty list means that the renderer must not be
        // called.
        Calls expected;
    };
    // Switches are on for any integer but 0, so 5 is on, and numbers in text such as '1' are
    // converted. Unsigned arguments are cut to whole numbers instead of reading 0: 7.9 gives 7,
    // light 2.9 gives 2, and -1 wraps to 4294967295. The `_v2` passes keep their sign, so -2 stays
    // -2. State names may be numbers, which arrive as text, but a table leads to no call. A
    // barrier's name is first turned into its code, here 8192, and then issued.
    const Case cases[] = {
        {"td_renderer.rasterizer_set_ccw(5)", {"rasterizer_set_ccw on"}},
        {"td_renderer.rasterizer_set_msaa_state(0)", {"rasterizer_set_msaa_state off"}},
        {"td_renderer.rasterizer_set_cull_state(1)", {"rasterizer_set_cull_state on"}},
        {"td_renderer.rasterizer_set_cull_face(2)", {"rasterizer_set_cull_face 2"}},
        {"td_renderer.rasterizer_set_polygon_mode(3, 1)", {"rasterizer_set_polygon_mode 3 1"}},
        {"td_renderer.rasterizer_apply_states()", {"rasterizer_apply_states"}},
        {"td_renderer.ccw(0)", {"rasterizer_set_ccw off", "rasterizer_apply_states"}},
        {"td_renderer.msaa(1)", {"rasterizer_set_msaa_state on", "rasterizer_apply_states"}},
        {"td_renderer.point()", {"rasterizer_set_polygon_mode 3 0", "rasterizer_apply_states"}},
        {"td_renderer.wireframe()", {"rasterizer_set_polygon_mode 3 1", "rasterizer_apply_states"}},
        {"td_renderer.line()", {"rasterizer_set_polygon_mode 3 1", "rasterizer_apply_states"}},
        {"td_renderer.solid()", {"rasterizer_set_polygon_mode 3 2", "rasterizer_apply_states"}},
        {"td_renderer.back_face_culling(1)",
         {"rasterizer_set_cull_face 1", "rasterizer_set_cull_state on", "rasterizer_apply_states"}},
        {"td_renderer.front_face_culling(0)",
         {"rasterizer_set_cull_face 2", "rasterizer_set_cull_state off", "rasterizer_apply_states"}},
        {"td_renderer.set_scissor_state(2.5)", {"set_scissor_state off"}},
        {"td_renderer.set_scissor_state('1')", {"set_scissor_state on"}},
        {"td_renderer.set_viewport(1, 2, 3.0, '4')", {"set_viewport 1 2 3 4"}},
        {"td_renderer.set_scissor(-1, 0, 5, 6)", {"set_scissor -1 0 5 6"}},
        {"td_renderer.set_viewport_scissor(0, 0, 7, 8)", {"set_viewport_scissor 0 0 7 8"}},
        {"td_renderer.clear_color_buffer(1, 0.5, '0.25', 1)", {"clear_color_buffer 1 0.5 0.25 1"}},
        {"td_renderer.clear_depth_buffer(0.5)", {"clear_depth_buffer 0.5"}},
        {"td_renderer.clear_color_depth_buffers(0, 1, 0, 1, 0.75)",
         {"clear_color_depth_buffers 0 1 0 1 0.75"}},
        {"td_renderer.clear_stencil_buffer(7)", {"clear_stencil_buffer 7"}},
        {"td_renderer.clear_color_depth_stencil_buffers(0, 0, 1, 1, 1, 3)",
         {"clear_color_depth_stencil_buffers 0 0 1 1 1 3"}},
        {"td_renderer.clear_depth_f(0.25)", {"clear_depth_f 0.25"}},
        {"td_renderer.set_depth_test_state(1)", {"set_depth_test_state on"}},
        {"td_renderer.set_depth_test_func(3)", {"set_depth_test_func 3"}},
        {"td_renderer.set_depth_mask(0)", {"set_depth_buffer_writing_state off"}},
        {"td_renderer.set_depth_buffer_writing_state(1)", {"set_depth_buffer_writing_state on"}},
        {"td_renderer.set_depth_range_f(0.1, 0.9)", {"set_depth_range_f 0.1 0.9"}},
        {"td_renderer.set_depth_bounds(0, 1)", {"set_depth_bounds 0 1"}},
        {"td_renderer.blending_off()", {"set_blending_state off"}},
        {"td_renderer.set_blending_state(1)", {"set_blending_state on"}},
        {"td_renderer.set_blending_factors(2, 5)", {"set_blending_factors 2 5"}},
        {"td_renderer.set_blending_equation(1)", {"set_blend_equation 1"}},
        {"td_renderer.set_blending_color(0.5, 0.25, 1, 0)", {"set_blend_color 0.5 0.25 1 0"}},
        {"td_renderer.enable_state('GL_BLEND')", {"enable_state GL_BLEND"}},
        {"td_renderer.disable_state(12)", {"disable_state 12"}},
        {"td_renderer.enable_state({})", {}},
        {"td_renderer.memory_barrier('GL_SHADER_STORAGE_BARRIER_BIT')",
         {"memory_barrier_code_from_name GL_SHADER_STORAGE_BARRIER_BIT", "memory_barrier 8192"}},
        {"td_renderer.force_buffer_object_usage(-1, 7.9)", {"set_forced_buffer_object_usage 4294967295 7"}},
        {"td_renderer.set_vsync(1)", {"set_vsync on"}},
        {"td_renderer.vsync(0)", {"set_vsync off"}},
        {"td_renderer.delay_before_swap_nv(0.5)", {"delay_before_swap_nv 0.5"}},
        {"td_renderer.light_set_position(-1, 1, 2, 3, 0)", {"light_set_position 4294967295 1 2 3 0"}},
        {"td_renderer.light_set_ambient(2.9, 0.5, 0.5, 0.5, 1)", {"light_set_ambient 2 0.5 0.5 0.5 1"}},
        {"td_renderer.light_set_diffuse('1', 1, 0, 0, 1)", {"light_set_diffuse 1 1 0 0 1"}},
        {"td_renderer.light_set_specular(0, 1, 1, 1, 1)", {"light_set_specular 0 1 1 1 1"}},
        {"td_renderer.light_model_double_side(1)", {"set_two_sided_light_model on"}},
        {"td_renderer.material_set_ambient(0.1, 0.2, 0.3, 1, 2)", {"material_set_ambient 0.1 0.2 0.3 1 2"}},
        {"td_renderer.material_set_diffuse(1, 0, 0, 1, 3)", {"material_set_diffuse 1 0 0 1 3"}},
        {"td_renderer.material_set_specular(1, 1, 1, 1, 1)", {"material_set_specular 1 1 1 1 1"}},
        {"td_renderer.material_set_shininess(64)", {"material_set_shininess 64"}},
        {"td_renderer.set_texture2d_state(1)", {"set_texture2d_state on"}},
        {"td_renderer.set_depth_bias_factors(1.5, 2)", {"set_depth_bias_factors 1.5 2"}},
        {"td_renderer.set_depth_bias_state(0)", {"set_depth_bias_state off"}},
        {"td_renderer.shadow_mapping_enable_zpass_states()", {"shadow_mapping_enable_zpass_states"}},
        {"td_renderer.shadow_mapping_disable_zpass_states()", {"shadow_mapping_disable_zpass_states"}},
        {"td_renderer.shadow_mapping_enable_zpass_states_v2(4)", {"shadow_mapping_enable_zpass_states_v2 4"}},
        {"td_renderer.shadow_mapping_disable_zpass_states_v2(-2)",
         {"shadow_mapping_disable_zpass_states_v2 -2"}},
    };
    // The cases share one window and no state is reset between them, so each expected list must
    // follow from its own code alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // An empty answer means that the script ran without an error. The case with a table must
        // pass this too, so a wrong argument is ignored and not raised.
        EXPECT_EQ(run(c.code), "");
        // Compared as a whole list, so an extra call fails as well. For the shortcuts the order
        // counts: the states are set first and applied last, since applying first would leave the
        // new value pending. The culling shortcuts name the face even when they switch culling
        // off.
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(RenderStateTest, AnswersOfTheRendererReachTheCaller) {
    tdn::Window3d* w = add_window();
    // The recorder will answer 1 for vsync and 4 and 2 for the two sample counts, all different,
    // so that swapped answers show.
    recorder(w)->set_render_state_answers({1, 4, 2});
    // No answer is -5, so a variable that still holds it was not written to.
    int a = -5, b = -5;
    // Only the count with a place to go is asked for: the journal shows the second query and not
    // the first.
    EXPECT_TRUE(tdn_renderer_get_msaa_samples(0, nullptr, &b));
    EXPECT_EQ(a, -5);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(calls(), Calls{"get_msaa_samples_2"});
    // With no place for either count there is nothing to ask, and this still succeeds.
    EXPECT_TRUE(tdn_renderer_get_msaa_samples(0, nullptr, nullptr));
    EXPECT_EQ(calls(), Calls{});
    // Scripts get both counts as two results, in the order first, second.
    EXPECT_EQ(eval("return table.concat({td_vk.get_msaa_samples()}, ' ')"), "4 2");

    int state = -5;
    EXPECT_TRUE(tdn_renderer_get_vsync(0, &state));
    EXPECT_EQ(state, 1);
    // The recorder answers with the value set last, so this goes through both the setter and the
    // getter.
    EXPECT_EQ(eval("td_renderer.set_vsync(0) return td_renderer.get_vsync()"), "0");
    EXPECT_EQ(eval("return td_renderer.delay_before_swap_nv(1)"), "1");
    // From here the recorder refuses this call, and the script sees 0 where it saw 1 on success.
    recorder(w)->fail("delay_before_swap_nv");
    EXPECT_EQ(eval("return td_renderer.delay_before_swap_nv(1)"), "0");
    recorder(w)->fail("get_vsync");
    // A failed query gives -1, because 0 already means that vsync is off.
    EXPECT_EQ(eval("return td_renderer.get_vsync()"), "-1");
}

// The Part's ten steps, on an 800 x 600 window.
TEST_F(RenderStateTest, ProgressBarClearsDrawsTheBandAndPresents) {
    tdn::Window3d* w = add_window();
    // The band is worked out from the window's size, so the size is set before the first call.
    w->render_window->update_size(800, 600);
    struct Case {
        float percent;
        const char* band;
    };
    // The width is 800 * percent / 100, so 50 gives 400. It is not limited to the window: 150
    // gives 1200 and -50 gives -400, both passed on as they are. The band is 20 high around the
    // middle, so it starts at 600 / 2 - 10 = 290.
    const Case cases[] = {
        {0, "0 290 0 20"}, {50, "0 290 400 20"}, {150, "0 290 1200 20"}, {-50, "0 290 -400 20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_TRUE(tdn_renderer_display_progress_bar(0, c.percent));
        Calls got = calls();
        // The window's context is made current once, through the window.
        if (c.percent == 0) {
            // A fatal check, since front() on an empty list is undefined.
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.front(), "make_current on");
            // Only the first case has this extra entry. It is taken out so that one expected list
            // serves all cases; in the later ones the context is already current and no such call
            // may appear.
            got.erase(got.begin());
            EXPECT_TRUE(w->context_is_current());
        }
        // The red band is a clear limited by scissor box and viewport, not a drawn shape. The box
        // has to be set before the red clear, or the whole window would turn red, and it is
        // switched off before presenting so that it does not clip what the application draws next.
        EXPECT_EQ(got,
                  (Calls{"set_viewport 0 0 800 600", "clear_color_buffer_4f 0 0 0 1", "set_scissor_state on",
                         std::string("set_scissor ") + c.band, std::string("set_viewport ") + c.band,
                         "clear_color_buffer_4f 1 0 0 1", "set_scissor_state off", "present"}));
    }
    // Past the integer range, and NaN, the band's width stays defined.
    EXPECT_TRUE(tdn_renderer_display_progress_bar(0, std::numeric_limits<float>::infinity()));
    const Calls huge = calls();
    // The width stops at the largest int, 2147483647. Converting an infinite float to int directly
    // would be undefined behaviour. Only this one call is looked for, as the other steps were
    // checked above.
    EXPECT_NE(std::find(huge.begin(), huge.end(), "set_scissor 0 290 2147483647 20"), huge.end());
    EXPECT_TRUE(tdn_renderer_display_progress_bar(0, std::nanf("")));
    const Calls nan = calls();
    // NaN gives a width of 0, an empty band.
    EXPECT_NE(std::find(nan.begin(), nan.end(), "set_scissor 0 290 0 20"), nan.end());
    EXPECT_EQ(run("td_renderer.display_progress_bar(50)"), "");
    const Calls script = calls();
    // The script entry names no window and still reaches the one that exists, with the same 400
    // pixels for 50 percent.
    EXPECT_NE(std::find(script.begin(), script.end(), "set_viewport 0 290 400 20"), script.end());
}

TEST_F(RenderStateTest, PtrFormsCallTheGivenRendererAndNothingForNull) {
    tdn::Window3d* w = add_window();
    // Held as a plain pointer, which is how the `_ptr` functions receive it.
    void* r = w->renderer;
    EXPECT_TRUE(TDN_C_Renderer_SetViewport_ptr(r, 1, 2, 3, 4));
    EXPECT_TRUE(TDN_C_Renderer_ClearColorBuffer_ptr(r, 1, 0, 0, 1));
    EXPECT_TRUE(tdn_renderer_rasterizer_apply_states_ptr(r));
    // The three calls arrive once each and in order, with no window looked up or context call
    // journalled before them.
    EXPECT_EQ(calls(),
              (Calls{"set_viewport 1 2 3 4", "clear_color_buffer 1 0 0 1", "rasterizer_apply_states"}));

    // The functions run while the array is filled, so all of them have been called before the
    // first answer is checked.
    const bool answers[] = {
        TDN_C_Renderer_SetViewport_ptr(nullptr, 0, 0, 1, 1),
        TDN_C_Renderer_SetScissor_ptr(nullptr, 0, 0, 1, 1),
        TDN_C_Renderer_SetViewportScissor_ptr(nullptr, 0, 0, 1, 1),
        TDN_C_Renderer_ClearColorBuffer_ptr(nullptr, 0, 0, 0, 0),
        TDN_C_Renderer_ClearDepthBuffer_ptr(nullptr, 1),
        TDN_C_Renderer_ClearColorDepthBuffers_ptr(nullptr, 0, 0, 0, 0, 1),
        TDN_C_Renderer_SetDepthTestState_ptr(nullptr, true),
        tdn_renderer_rasterizer_set_polygon_mode_ptr(nullptr, 3, 1),
        tdn_renderer_rasterizer_apply_states_ptr(nullptr),
        TDN_C_Renderer_SetBlendingState_ptr(nullptr, true),
        TDN_C_Renderer_SetBlendingFactors_ptr(nullptr, 1, 1),
    };
    for (bool a : answers) EXPECT_FALSE(a);
    // A window with a working renderer exists here, so an empty journal shows that null is not
    // replaced by the current window's renderer.
    EXPECT_EQ(calls(), Calls{});
}

// Each family refuses what is missing with one failure trace and calls nothing.
TEST_F(RenderStateTest, BadInputIsRefusedWithATraceAndNoCall) {
    // The window makes sure that the first group fails for its missing argument and not for want
    // of a window.
    add_window();
    // Has to exist before the tables below, because their entries are called while the tables are
    // built.
    test_fakes::CapturedTraces traces;
    int state = 0;
    struct Case {
        const char* what;
        bool answer;
    };
    // Window 0 is found in each of these, and one pointer is null. The clip control case passes a
    // depth text, so that only the origin is missing.
    const Case with_window[] = {
        {"null state", tdn_renderer_get_vsync(0, nullptr)},
        {"null colour", tdn_renderer_set_blend_color(0, nullptr)},
        {"null preset", tdn_renderer_do_blending(0, nullptr)},
        {"null state name", tdn_renderer_enable_state(0, nullptr)},
        {"null state name", tdn_renderer_disable_state(0, nullptr)},
        {"null barrier name", tdn_renderer_memory_barrier(0, nullptr)},
        {"null origin", tdn_renderer_set_clip_control(0, nullptr, "x")},
    };
    for (const Case& c : with_window) EXPECT_FALSE(c.answer) << c.what;
    // Window 9 does not exist, and the arguments would do otherwise. The multisampling query with
    // two null places succeeds when there is a window, so its failure here comes from the window
    // alone.
    const Case without_window[] = {
        {"vsync", TDN_C_Renderer_SetVsync(9, true)},
        {"get vsync", tdn_renderer_get_vsync(9, &state)},
        {"viewport", TDN_C_Renderer_SetViewport(9, 0, 0, 1, 1)},
        {"clear", TDN_C_Renderer_ClearColorBuffer(9, 0, 0, 0, 1)},
        {"depth", TDN_C_Renderer_SetDepthTestFunc(9, 1)},
        {"rasterizer", tdn_renderer_wireframe(9)},
        {"blending", tdn_renderer_do_blending(9, "alpha1")},
        {"state", tdn_renderer_enable_state(9, "GL_BLEND")},
        {"usage", tdn_renderer_force_buffer_object_usage(9, 1, 2)},
        {"multisampling", tdn_renderer_get_msaa_samples(9, nullptr, nullptr)},
        {"progress bar", tdn_renderer_display_progress_bar(9, 50)},
    };
    for (const Case& c : without_window) EXPECT_FALSE(c.answer) << c.what;
    // One check after both groups is enough, since the journal has not been emptied since the
    // window was made.
    EXPECT_EQ(calls(), Calls{});
    // Each refusal is traced once under the name of the exported function. Where the text ends
    // after the colon, only the function's name is checked and the reason is left open.
    EXPECT_EQ(traces.count("tdn_renderer_get_vsync: no place for the state"), 1);
    EXPECT_EQ(traces.count("tdn_renderer_set_blend_color: no colour"), 1);
    EXPECT_EQ(traces.count("tdn_renderer_set_clip_control: no origin text"), 1);
    EXPECT_EQ(traces.count("TDN_C_Renderer_SetViewport: "), 1);
    EXPECT_EQ(traces.count("tdn_renderer_display_progress_bar: "), 1);
}

TEST_F(RenderStateTest, EntriesWithoutAWindowDoNothing) {
    // The script entry gives the same -1 as for a failed query, so a script cannot mistake a
    // missing window for vsync being off.
    EXPECT_EQ(eval("return td_renderer.get_vsync()"), "-1");
    // The counts fall back to 0, and there are still two of them, so a script that unpacks both
    // gets numbers.
    EXPECT_EQ(eval("return table.concat({td_vk.get_msaa_samples()}, ' ')"), "0 0");
    // Entries without a result just do nothing: a missing window is not a Lua error, and the
    // statements after the first still run.
    EXPECT_EQ(run("td_renderer.clear_color_buffer(1, 0, 0, 1) td_renderer.blending('alpha1') "
                  "td_renderer.display_progress_bar(50)"),
              "");
    EXPECT_EQ(calls(), Calls{});
}

// The `_ptr` entries take only the renderer of a listed window: other userdata is traced once,
// plain none is quiet.
TEST_F(RenderStateTest, PtrEntriesTakeOnlyAListedRenderer) {
    tdn::Window3d* w = add_window();
    set_pointer("R", w->renderer);
    // A pointer the engine knows, but to a texture node. It shows that being an engine object is
    // not enough.
    set_pointer("T", tdn::create_texture_record(kernel())->core_node());
    // Its address is a valid pointer that the engine has not seen. The variable must outlive the
    // scripts below that use `N`.
    int not_a_renderer = 0;
    set_pointer("N", &not_a_renderer);
    EXPECT_EQ(
        run("td_renderer.set_viewport_ptr(R, 1, 2, 3, 4) td_renderer.set_blending_factors_ptr(R, 2, 5)"), "");
    // The listed renderer is accepted and gets the arguments after it, unshifted.
    EXPECT_EQ(calls(), (Calls{"set_viewport 1 2 3 4", "set_blending_factors 2 5"}));

    test_fakes::CapturedTraces traces;
    // The %s is replaced by the name of each value in turn, which always stands in the renderer's
    // place.
    const char* entries[] = {
        "set_viewport_scissor_ptr(%s, 0, 0, 1, 1)",
        "set_scissor_ptr(%s, 0, 0, 1, 1)",
        "set_viewport_ptr(%s, 0, 0, 1, 1)",
        "clear_color_buffer_ptr(%s, 1, 0, 0, 1)",
        "clear_depth_buffer_ptr(%s, 1)",
        "clear_color_depth_buffers_ptr(%s, 1, 0, 0, 1, 1)",
        "set_depth_test_state_ptr(%s, 1)",
        "rasterizer_set_polygon_mode_ptr(%s, 3, 1)",
        "rasterizer_apply_states_ptr(%s)",
        "set_blending_state_ptr(%s, 1)",
        "set_blending_factors_ptr(%s, 1, 1)",
    };
    // The first three are userdata of some kind and must be traced. nil and 42 carry no pointer,
    // so they count as no renderer given and stay quiet.
    for (const char* value : {"io.stdout", "T", "N", "nil", "42"}) {
        const bool quiet = std::string(value) == "nil" || std::string(value) == "42";
        for (const char* e : entries) {
            char code[160];
            // The longest entry with the longest value is under 60 characters, so the buffer does
            // not cut the code short.
            std::snprintf(code, sizeof(code), e, value);
            SCOPED_TRACE(code);
            // Starts each combination afresh, so that a trace given for an earlier one cannot keep
            // this one from appearing.
            tdn::failure_traces_reset();
            // The capture keeps the traces of all earlier rounds, so only the growth from here on
            // belongs to this call.
            const int before = traces.count("is no renderer of a window");
            EXPECT_EQ(run(std::string("td_renderer.") + code), "");
            EXPECT_EQ(traces.count("is no renderer of a window"), before + (quiet ? 0 : 1));
        }
    }
    // Covers all 5 * 11 = 55 combinations at once: whether traced or quiet, none of them may reach
    // the renderer.
    EXPECT_EQ(calls(), Calls{});
}

}  // namespace
