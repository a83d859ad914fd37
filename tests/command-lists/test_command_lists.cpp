// The explicit-API families on the recording renderer: the pipeline-state record as the engine
// writes it, the forwarding of every operation (read from the journal), the script entries'
// reading differences, and the failures without a window or with null pointers.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "lua-libs/script_state.h"
#include "scripting/lua_libs.h"
#include "tdc/journal.h"
#include "tdn/command_lists.h"
#include "tdn/draw_calls.h"
#include "tdn/gpu_program.h"
#include "tdn/node.h"
#include "tdn/pipeline_state.h"

namespace {

using tdc::PipelineStateRecord;

// Gathers what the tests share: one script state beside the window and recording renderer of the
// base class, and helpers that make a program, a texture record or a pipeline and hand back its
// id. A test usually makes its objects first, empties the journal with clear(), runs the calls in
// question and compares calls() or last_call() with the expected lines. Fields that no getter
// returns are read straight from the renderer's record.
class CommandLists : public gpu_test::ExplicitApiTest {
protected:
    void TearDown() override {
        // The script state goes before the base class takes its own setup down. Left to the
        // member's destructor, it would be released only after the base TearDown had run.
        script_.reset();
        ExplicitApiTest::TearDown();
    }

    // Gives the newest journal line, or an empty string when nothing was recorded, since back() on
    // an empty vector is undefined. A missing call then shows up as a failed comparison.
    static std::string last_call() {
        auto c = calls();
        return c.empty() ? std::string() : c.back();
    }

    // The check is not fatal, so a failed creation still returns, with the id left at 0.
    int program() {
        int id = 0;
        EXPECT_TRUE(TDN_C_GpuProgram_Create(0, &id, "prog", "vs", "ps", nullptr, nullptr, nullptr, nullptr));
        return id;
    }
    // Makes a live scene node that is not a GPU program and registers it, so its id can be looked
    // up. The create test needs it to tell a wrong kind of node from an unknown id.
    int texture_id() {
        tdn::TextureRecord* t = tdn::create_texture_record(&kernel());
        tdn::scene_registry_add(w_->registry.get(), t);
        return static_cast<int>(t->id);
    }
    // Each call also creates a program of its own, so no two pipelines made here share one. The id
    // stays 0 if the creation fails.
    int pipeline(const char* name = "p") {
        int id = 0;
        EXPECT_TRUE(tdn_renderer_pipeline_state_create(0, &id, name, program(), nullptr));
        return id;
    }
    // Looks the record up by id on each call, so a test reads the present state of the fields and
    // gets null for an id the renderer does not hold.
    PipelineStateRecord* record(int id) {
        return renderer()->pipeline_state_get_by_id(static_cast<tdc::u32>(id));
    }

    lua_State* lua() { return script_.get(); }
    // The result comes back as text, so tests compare numbers as "1" and booleans as "true".
    std::string eval(const std::string& code) { return script_.eval(code); }
    // An empty string from the script state means the code ran without an error; the code itself
    // is printed when it did not.
    void run(const std::string& code) { EXPECT_EQ(script_.run(code), "") << code; }

    tdn::test::ScriptState script_;
};

// ---- Pipeline states ----

TEST_F(CommandLists, CreateWritesTheProgramDataAndACutName) {
    const int prog = program();
    int id = 0;
    // Longer than the record's name field, to force the cut checked below.
    const std::string long_name(200, 'n');
    ASSERT_TRUE(tdn_renderer_pipeline_state_create(0, &id, long_name.c_str(), prog, "ignored"));
    PipelineStateRecord* p = record(id);
    ASSERT_NE(p, nullptr);
    // Of the 200 characters the first 127 stay, at indices 0 to 126, and index 127 holds the
    // terminator.
    EXPECT_EQ(std::string(p->name), long_name.substr(0, 127));
    EXPECT_EQ(p->name[127], '\0');
    EXPECT_NE(p->program_data, nullptr);

    // A null and an empty name both end as the same placeholder text. The cast gives both list
    // elements one type; without it the loop's list could not be deduced.
    for (const char* keep : {static_cast<const char*>(nullptr), ""}) {
        ASSERT_TRUE(tdn_renderer_pipeline_state_create(0, &id, keep, prog, nullptr));
        EXPECT_STREQ(record(id)->name, "null pipeline state");
    }
    // A null id pointer does not stop the creation: the call succeeds and adds exactly one journal
    // line, though the caller never learns the id.
    const size_t before = calls().size();
    EXPECT_TRUE(tdn_renderer_pipeline_state_create(0, nullptr, "no id", prog, nullptr));
    EXPECT_EQ(calls().size(), before + 1);
    EXPECT_EQ(calls().back(), "pipeline_state_create 0");
}

// A refused creation must leave the caller's id alone, so the id starts at 77, a value that would
// be lost if anything were written.
TEST_F(CommandLists, CreateWithoutAProgramMakesNothing) {
    int id = 77;
    clear();
    // An existing node of another kind is refused just like the id 9999, which belongs to no node.
    // Neither reaches the renderer, as the empty journal shows.
    EXPECT_FALSE(tdn_renderer_pipeline_state_create(0, &id, "p", texture_id(), nullptr));
    EXPECT_FALSE(tdn_renderer_pipeline_state_create(0, &id, "p", 9999, nullptr));
    EXPECT_EQ(id, 77);
    EXPECT_TRUE(calls().empty());
    // Now the program is valid and the renderer itself fails, so this covers the second way to get
    // false. The empty-journal check has to come before it, because this call does go through to
    // the renderer.
    renderer()->fail("pipeline_state_create");
    EXPECT_FALSE(tdn_renderer_pipeline_state_create(0, &id, "p", program(), nullptr));
    EXPECT_EQ(id, 77);
}

// One row of the attribute table: a name, the arguments, and the single record field they should
// land in. An attribute that writes two fields takes two rows.
struct AttribCase {
    const char* name;
    // Picks the integer setter or the float setter; the test then expects the other one to refuse
    // the same name.
    bool integer;
    float x, y;
    // Reads one field back as a float. The comparison is exact, which works because the values in
    // the table, such as 0.25 and 2.5, have an exact binary form.
    std::function<float(const PipelineStateRecord&)> field;
    float expected;
};

// Checks that each name is known to one setter only, that it writes the right field, and that a
// name with the slightest difference changes nothing.
TEST_F(CommandLists, AttributesWriteTheirFieldByExactName) {
    // Flags are reduced to 0 or 1: DEPTH_TEST given 5, BLENDING given -3 and HAS_VERTEX_BINDING
    // given 9 all read back as 1. Modes and factors keep their number, so PRIMITIVE_TYPE given 3
    // stays 3. BLENDING_FACTORS_COLOR uses two arguments, 6 for the source and 7 for the
    // destination, hence its two rows.
    const std::vector<AttribCase> cases = {
        {"DEPTH_TEST", true, 5, 0, [](auto& p) { return p.depth_test; }, 1},
        {"DEPTH_READ_ONLY", true, 1, 0, [](auto& p) { return p.depth_read_only; }, 1},
        {"BLENDING", true, -3, 0, [](auto& p) { return p.blending; }, 1},
        {"BLENDING_FACTORS_COLOR", true, 6, 7, [](auto& p) { return p.blend_factor_source; }, 6},
        {"BLENDING_FACTORS_COLOR", true, 6, 7, [](auto& p) { return p.blend_factor_destination; }, 7},
        {"FILL_MODE", true, 1, 0, [](auto& p) { return p.fill_mode; }, 1},
        {"PRIMITIVE_TYPE", true, 3, 0, [](auto& p) { return p.primitive_type; }, 3},
        {"CULL_MODE", true, 2, 0, [](auto& p) { return p.cull_mode; }, 2},
        {"CCW", true, 0, 0, [](auto& p) { return p.ccw; }, 0},
        {"HAS_VERTEX_BINDING", true, 9, 0, [](auto& p) { return p.has_vertex_binding; }, 1},
        {"SAMPLE_SHADING", true, 1, 0, [](auto& p) { return p.sample_shading; }, 1},
        {"DEPTH_BIAS", false, 0.5f, 0, [](auto& p) { return p.depth_bias; }, 0.5f},
        {"DEPTH_BIAS_CLAMP", false, 0.25f, 0, [](auto& p) { return p.depth_bias_clamp; }, 0.25f},
        {"DEPTH_BIAS_SLOPE_SCALED", false, 1.5f, 0, [](auto& p) { return p.depth_bias_slope_scaled; }, 1.5f},
        {"LINE_WIDTH", false, 2.5f, 0, [](auto& p) { return p.line_width; }, 2.5f},
        {"MIN_SAMPLE_SHADING", false, 0.75f, 0, [](auto& p) { return p.min_sample_shading; }, 0.75f},
    };
    for (const AttribCase& c : cases) {
        // A fresh pipeline for each row, so a value written by an earlier row cannot make a later
        // one pass.
        const int id = pipeline();
        // The arguments an attribute should ignore carry values of their own, 100 and 200 or three
        // times 9. A setter that read the wrong position would leave one of these in the field.
        const bool ok = c.integer ? tdn_renderer_pipeline_state_set_attrib_4i(
                                        0, id, c.name, static_cast<int>(c.x), static_cast<int>(c.y), 100, 200)
                                  : tdn_renderer_pipeline_state_set_attrib_4f(0, id, c.name, c.x, 9, 9, 9);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(c.field(*record(id)), c.expected) << c.name;
        // The other form does not know the name.
        EXPECT_FALSE(c.integer ? tdn_renderer_pipeline_state_set_attrib_4f(0, id, c.name, 1, 1, 1, 1)
                               : tdn_renderer_pipeline_state_set_attrib_4i(0, id, c.name, 1, 1, 1, 1))
            << c.name;
    }
    const int id = pipeline();
    // The record's own bytes, padding included (a copy's padding would be indeterminate).
    unsigned char before[sizeof(PipelineStateRecord)];
    std::memcpy(before, record(id), sizeof(before));
    // Wrong case, a trailing space, a mere prefix, an empty name and a null one: the match has to
    // be exact, and null must not be read.
    for (const char* bad : {"depth_test", "DEPTH_TEST ", "DEPTH", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(tdn_renderer_pipeline_state_set_attrib_4i(0, id, bad, 1, 1, 1, 1));
    // Comparing the whole record shows that no field moved at all, not only that depth_test kept
    // its value.
    EXPECT_EQ(std::memcmp(before, record(id), sizeof(before)), 0);
    // A known name does not help when the pipeline id is unknown.
    EXPECT_FALSE(tdn_renderer_pipeline_state_set_attrib_4i(0, 999, "DEPTH_TEST", 1, 0, 0, 0));
}

// Follows the pipeline id through each operation: the renderer is handed the object it names, or
// none, and its answer comes back to the caller.
TEST_F(CommandLists, KillBuildAndBindHandTheObjectOrNone) {
    const int id = pipeline();
    clear();
    EXPECT_TRUE(tdn_renderer_pipeline_state_build(0, id, 4));
    EXPECT_TRUE(tdn_renderer_pipeline_state_build_v3(0, id, 5, 6));
    EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, id));
    // An unknown id is not stopped on the way. The renderer receives none, the call is journaled
    // as such, and the answer is false.
    EXPECT_FALSE(tdn_renderer_pipeline_state_build(0, 999, 4));
    // From here the renderer refuses builds and binds, so a valid id gives false as well while its
    // call still appears in the journal.
    renderer()->set_explicit_answers({.build = false, .bind = false});
    EXPECT_FALSE(tdn_renderer_pipeline_state_build(0, id, 0));
    EXPECT_FALSE(tdn_renderer_pipeline_state_bind(0, id));
    EXPECT_TRUE(tdn_renderer_pipeline_state_kill(0, id));
    // The first kill removed the id, so the second lookup finds nothing and the journal shows
    // none.
    EXPECT_FALSE(tdn_renderer_pipeline_state_kill(0, id));
    // The whole journal is compared, so the order and the number of the calls count too. Id 1 is
    // the only pipeline made in this test.
    const std::vector<std::string> expected = {"pipeline_state_build 1 4", "pipeline_state_build_v3 1 5 6",
                                               "pipeline_state_bind 1",    "pipeline_state_build none 4",
                                               "pipeline_state_build 1 0", "pipeline_state_bind 1",
                                               "pipeline_state_kill 1",    "pipeline_state_kill none"};
    EXPECT_EQ(calls(), expected);
}

// Covers the link between the two objects: a pipeline state outlives its program but loses the use
// of it.
TEST_F(CommandLists, APipelineStateOfAKilledProgramNoLongerBuildsOrBinds) {
    const int prog = program();
    int id = 0;
    ASSERT_TRUE(tdn_renderer_pipeline_state_create(0, &id, "p", prog, nullptr));
    ASSERT_TRUE(tdn_node_kill(0, prog));
    // Killing the program clears the pointer in the pipeline's record, while the record itself can
    // still be found by its id. This keeps the pipeline from reaching data that is gone.
    EXPECT_EQ(record(id)->program_data, nullptr);
    EXPECT_FALSE(tdn_renderer_pipeline_state_build(0, id, 0));
    EXPECT_FALSE(tdn_renderer_pipeline_state_bind(0, id));
    EXPECT_TRUE(traces.contains("has no GPU program"));
}

// The script entries differ from the C functions in their results: creation returns the id, or 0
// on failure, and a build answers with a number.
TEST_F(CommandLists, PipelineScriptEntries) {
    const int prog = program();
    const std::string made =
        eval("return td_renderer.pipeline_state_create('s', " + std::to_string(prog) + ")");
    // The text form is kept for pasting into the script lines, the number for looking up the
    // record.
    const int id = std::stoi(made);
    ASSERT_GT(id, 0);
    EXPECT_EQ(eval("return td_renderer.pipeline_state_create('s', 9999)"), "0");
    clear();
    // This entry drops its second argument: 7 is passed and 0 is journaled. The next one,
    // td_vk.pipeline_build, does hand the 7 on.
    run("td_renderer.pipeline_state_build(" + made + ", 7)");
    run("td_vk.pipeline_build(" + made + ", 7)");
    run("td_vk.pipeline_build_v2(" + made + ", 8, 9)");
    run("td_vk.pipeline_set_attrib_4i(" + made + ", 'BLENDING_FACTORS_COLOR', 2, 5, 0, 0)");
    run("td_vk.pipeline_set_attrib_4f(" + made + ", 'LINE_WIDTH', 3.5, 0, 0, 0)");
    const std::vector<std::string> expected = {"pipeline_state_build 1 0", "pipeline_state_build 1 7",
                                               "pipeline_state_build_v3 1 8 9"};
    // Five script calls leave three lines, because the two attribute entries write the record
    // without a journaled call. Their effect is checked on the fields instead.
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(record(id)->blend_factor_source, 2);
    EXPECT_EQ(record(id)->blend_factor_destination, 5);
    EXPECT_EQ(record(id)->line_width, 3.5f);
    EXPECT_EQ(eval("return td_vk.pipeline_build(" + made + ", 0)"), "1");
}

// ---- Command lists ----

TEST_F(CommandLists, VkCommandBufferOpComparesTheNameExactly) {
    int list = 0;
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &list, 0));
    clear();
    // One function serves three operations, and the text alone selects which renderer call is
    // made.
    EXPECT_TRUE(tdn_renderer_vk_command_buffer_op(0, list, "begin"));
    EXPECT_TRUE(tdn_renderer_vk_command_buffer_op(0, list, "end"));
    EXPECT_TRUE(tdn_renderer_vk_command_buffer_op(0, list, "submit"));
    // The renderer's failure is passed back as false, but the call was made, which is why submit
    // stands twice in the expected journal.
    renderer()->fail("vk_command_buffer_submit");
    EXPECT_FALSE(tdn_renderer_vk_command_buffer_op(0, list, "submit"));
    const size_t before = calls().size();
    // A name that does not match exactly, or a null one, ends before the renderer: the answer is
    // false and the journal does not grow.
    for (const char* bad : {"Begin", "begin ", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(tdn_renderer_vk_command_buffer_op(0, list, bad));
    EXPECT_EQ(calls().size(), before);
    const std::vector<std::string> expected = {"vk_command_buffer_begin 1", "vk_command_buffer_end 1",
                                               "vk_command_buffer_submit 1", "vk_command_buffer_submit 1"};
    EXPECT_EQ(calls(), expected);
}

// Sends one list through the operations and compares the complete journal, so a wrong id, a
// changed argument or a swapped order shows in one place.
TEST_F(CommandLists, ListOperationsForwardTheLookedUpList) {
    int list = 0, bundle = 0;
    EXPECT_TRUE(tdn_renderer_command_list_create(0, nullptr, 0));  // list 1
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &list, 0));
    // This function takes its id pointer in another position than command_list_create, yet the ids
    // come from one numbering. The list made without an id pointer is 1, so list is 2 and bundle
    // is 3.
    ASSERT_TRUE(tdn_renderer_vk_command_buffer_create(0, 0, &bundle, 1));
    EXPECT_EQ(list, 2);
    EXPECT_EQ(bundle, 3);
    // The types 0 and 1 are accepted above; 7 is refused and the caller's variable keeps its 5.
    int untouched = 5;
    EXPECT_FALSE(tdn_renderer_command_list_create(0, &untouched, 7));
    EXPECT_EQ(untouched, 5);
    clear();
    float values[5] = {0.1f, 0.2f, 0.3f, 1, 0.5f};
    EXPECT_TRUE(tdn_renderer_command_list_open(0, list));
    // The first version reduces its last argument to a flag, so 3 is journaled as 1. The second
    // passes its 4 through unchanged.
    EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin(0, list, 3));
    EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v2(0, list, 4, 0));
    EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, list, values, 2, 1));
    EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, list));
    // Both ids are looked up here, giving 2 and 3 in the journal.
    EXPECT_TRUE(tdn_renderer_command_list_execute_secondary_cmd(0, list, bundle));
    EXPECT_TRUE(tdn_renderer_command_list_execute_all_secondary_cmds(0, list));
    EXPECT_TRUE(tdn_renderer_command_list_close(0, list));
    EXPECT_TRUE(tdn_renderer_command_list_execute(0, list));
    // No list 99 exists, so the renderer gets none. The answer then depends on the operation: this
    // call and bundle_begin return true, reset returns false.
    EXPECT_TRUE(tdn_renderer_command_list_set_current(0, 99));
    EXPECT_TRUE(tdn_renderer_command_list_set_swapchain_buffer_index(0, list, 2));
    EXPECT_TRUE(tdn_renderer_set_next_frame_command_buffer(0, list));
    EXPECT_TRUE(tdn_renderer_command_list_bundle_begin(0, 99));
    EXPECT_FALSE(tdn_renderer_command_list_reset(0, 99));
    EXPECT_TRUE(tdn_renderer_command_list_kill(0, list));
    const std::vector<std::string> expected = {"command_list_open 2",
                                               "command_list_render_pass_begin 2 1",
                                               "command_list_render_pass_begin_v2 2 4 0",
                                               "command_list_render_pass_begin_v3 2 0.1 0.2 0.3 1 0.5 2 1",
                                               "command_list_render_pass_end 2",
                                               "command_list_execute_secondary_cmd 2 3",
                                               "command_list_execute_all_secondary_cmds 2",
                                               "command_list_close 2",
                                               "command_list_execute 2",
                                               "command_list_set_current 0 none",
                                               "command_list_set_swapchain_buffer_index 2 2",
                                               "set_next_frame_command_buffer 2",
                                               "command_list_bundle_begin none",
                                               "command_list_reset none",
                                               "command_list_kill 2"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(CommandLists, SwapchainAndFrameValues) {
    // Sets what the renderer will answer, with a different number for each getter so that mixed-up
    // getters would be noticed.
    renderer()->set_explicit_answers(
        {.buffer_count = 3, .buffer_index = 1, .reset_counter = 4, .changed = true});
    unsigned int count = 0, index = 0, frames = 0;
    int counter = 0, active = 0;
    EXPECT_TRUE(tdn_renderer_swapchain_get_buffer_count(0, &count));
    EXPECT_TRUE(tdn_renderer_swapchain_get_current_buffer_index(0, &index));
    EXPECT_TRUE(tdn_renderer_swapchain_get_reset_counter(0, &counter));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(counter, 4);
    // Asking uses the change up: the first question gets true, the second false.
    EXPECT_TRUE(tdn_renderer_swapchain_has_changed(0));
    EXPECT_FALSE(tdn_renderer_swapchain_has_changed(0));
    EXPECT_TRUE(tdn_renderer_vk_frame_set_max_concurrent_frames(0, 3));
    EXPECT_TRUE(tdn_renderer_vk_frame_get_max_concurrent_frames(0, &frames));
    EXPECT_EQ(frames, 3u);
    EXPECT_TRUE(tdn_renderer_vk_frame_set_active_command_buffer_index(0, 2));
    EXPECT_TRUE(tdn_renderer_vk_frame_get_active_command_buffer_index(0, &active));
    EXPECT_EQ(active, 2);
    // Both script names read the index set to 2 just above.
    EXPECT_EQ(eval("return td_vk.frame_get_current_frame_index()"), "2");
    EXPECT_EQ(eval("return td_vk.frame_get_active_command_buffer_index()"), "2");
    EXPECT_EQ(eval("return td_vk.swapchain_get_image_count()"), "3");
    clear();
    // The two flags differ, and the end call has them the other way round, so exchanged arguments
    // would show in the journal.
    EXPECT_TRUE(tdn_renderer_vk_frame_command_buffer_begin(0, true, false));
    EXPECT_TRUE(tdn_renderer_vk_frame_command_buffer_end(0, false, true));
    EXPECT_TRUE(tdn_renderer_wait_for_gpu_completion(0));
    const std::vector<std::string> expected = {"vk_frame_command_buffer_begin 0 1 0",
                                               "vk_frame_command_buffer_end 0 0 1",
                                               "wait_for_gpu_completion 0"};
    EXPECT_EQ(calls(), expected);
}

// Runs each script line alone and compares the last renderer call it led to, because the entries
// convert their arguments by different rules.
TEST_F(CommandLists, ScriptEntriesReadTheirArgumentsEachInItsOwnWay) {
    // Some differences to keep: the string '1' counts as 0 in td_renderer.command_list_create but
    // as 1 in td_vk.command_buffer_create. Missing flags of the td_vk frame calls become 1.
    // Fractions are cut, so 6.9 arrives as 6. A colour mask of 256 arrives as 0, and the stipple
    // pattern 0x1FFFF as 65535. The script draw_primitives takes the count before the first
    // vertex, so (4, 10, 20) starts at 20 and draws 10.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"td_renderer.command_list_create('1')", "command_list_create 0 0"},
        {"td_renderer.command_list_create(1)", "command_list_create 0 1"},
        {"td_vk.command_buffer_create('1')", "command_list_create 0 1"},
        {"td_renderer.command_list_create_bundle()", "command_list_create 0 1"},
        {"td_vk.command_buffer_kill(2.9)", "command_list_kill 2"},
        {"td_renderer.command_list_kill(2.9)", "command_list_kill none"},
        {"td_vk.frame_command_buffer_begin()", "vk_frame_command_buffer_begin 0 1 1"},
        {"td_vk.frame_command_buffer_end()", "vk_frame_command_buffer_end 0 1 1"},
        {"td_vk.frame_command_buffer_begin_v2(0, 3)", "vk_frame_command_buffer_begin 0 0 1"},
        {"td_renderer.vk_render_pass_begin_v3(1, 0.5, 0.25, 1, 2, 0.75, 6.9, 1)",
         "command_list_render_pass_begin_v3 1 0.5 0.25 1 2 0.75 6 1"},
        {"td_vk.render_pass_begin_v2(1, 3.7, 0)", "command_list_render_pass_begin_v2 1 3 0"},
        {"td_renderer.draw_primitives(4, 10, 20)", "draw_arrays triangles 20 10 1"},
        {"td_renderer.draw_primitives_instancing(4, 10, 20, 3)", "draw_arrays triangles 20 10 3"},
        {"td_renderer.draw_points(2.9, 5.5)", "draw_arrays points 2 5 1"},
        {"td_renderer.draw_lines_loop(1, 4)", "draw_arrays line_loop 1 4 1"},
        {"td_renderer.set_color_mask(256, 1, 0, 1)", "set_color_mask 0 1 0 1"},
        {"td_renderer.set_line_stipple(2, 0x1FFFF)", "set_line_stipple 2 65535"},
        {"td_renderer.set_line_width(2.5)", "set_line_width 2.5"},
        {"td_vk.draw_mesh_tasks(3, 4)", "draw_mesh_tasks none 3 4"},
        {"td_renderer.tessellation_set_num_patch_vertices(3)", "tessellation_set_num_patch_vertices 3"},
        {"td_renderer.gl1_draw_rgb_triangle_v1()", "gl1_draw_rgb_triangle_v1"},
    };
    // Lists 1 and 2 exist for the kills.
    ASSERT_TRUE(tdn_renderer_command_list_create(0, nullptr, 0));
    // These have to exist before the table runs, since its first rows create lists too and would
    // otherwise receive the ids 1 and 2. The rows share their state, so their order matters: list
    // 2 is killed on the way, while list 1 is still needed for the render passes.
    ASSERT_TRUE(tdn_renderer_command_list_create(0, nullptr, 0));
    for (const auto& [code, call] : cases) {
        clear();
        run(code);
        EXPECT_EQ(last_call(), call) << code;
    }
    clear();
    // The C function takes the first vertex before the count, the reverse of the script entry, and
    // reaches the same call.
    EXPECT_TRUE(tdn_renderer_draw_primitives(0, 4, 20, 10));
    EXPECT_EQ(last_call(), "draw_arrays triangles 20 10 1");
}

TEST_F(CommandLists, AliasesAreOneFunctionAndTheBarrierEntryOnlyWarns) {
    const std::vector<std::pair<const char*, const char*>> same = {
        {"td_renderer.command_list_kill", "td_renderer.vk_command_buffer_kill"},
        {"td_renderer.command_list_open", "td_renderer.vk_command_buffer_begin"},
        {"td_renderer.command_list_close", "td_renderer.vk_command_buffer_end"},
        {"td_renderer.command_list_execute", "td_renderer.vk_command_buffer_execute"},
        {"td_renderer.vk_command_buffer_reset", "td_renderer.command_list_reset"},
        {"td_renderer.vk_command_list_render_pass_begin", "td_renderer.vk_render_pass_begin"},
        {"td_renderer.vk_command_list_execute_secondary_cmd",
         "td_renderer.vk_command_buffer_execute_secondary_cmd"},
        {"td_vk.frame_get_current_frame_index", "td_vk.frame_get_active_command_buffer_index"},
        {"td_vk.pipeline_build", "td_renderer.vk_pipeline_state_build"},
    };
    // Lua compares functions by identity, so true means that both names lead to one function, not
    // merely that they behave alike.
    for (const auto& [a, b] : same) EXPECT_EQ(eval(std::string("return ") + a + " == " + b), "true") << a;
    // These two kills must stay separate functions despite their similar purpose.
    EXPECT_EQ(eval("return td_vk.command_buffer_kill == td_renderer.command_list_kill"), "false");
    EXPECT_EQ(eval("return td_vk.wait_for_gpu()"), "1");
    // select('#', ...) counts results, so this tells an entry that returns nothing from one that
    // returns nil. The td_vk entry above returns 1.
    EXPECT_EQ(eval("return select('#', td_renderer.wait_for_gpu())"), "0");
    clear();
    // The entry has no effect on the renderer. Its warning names command_list_pipeline_barrier
    // even when it was called under the vk_ name.
    run("td_renderer.vk_command_list_pipeline_barrier(1)");
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(traces.contains("td_renderer.command_list_pipeline_barrier() is DEPRECATED."));
}

// ---- Without a window, and null pointers ----

TEST_F(CommandLists, EveryFunctionIsFalseWithoutAWindowAndCallsNothing) {
    int i = 0;
    unsigned int u = 0;
    float values[5] = {};
    // Each entry takes the window id as its parameter, so one helper can run the whole table
    // against it. Pointers and names are filled in properly, which keeps the null checks of the
    // next test from being the cause of a refusal. A new function with a window parameter belongs
    // in this table.
    const std::vector<std::function<bool(int)>> calls_of = {
        [&](int w) { return tdn_renderer_pipeline_state_create(w, &i, "p", 1, nullptr); },
        [&](int w) { return tdn_renderer_pipeline_state_kill(w, 1); },
        [&](int w) { return tdn_renderer_pipeline_state_build(w, 1, 0); },
        [&](int w) { return tdn_renderer_pipeline_state_build_v3(w, 1, 0, 0); },
        [&](int w) { return tdn_renderer_pipeline_state_set_attrib_4i(w, 1, "CCW", 1, 0, 0, 0); },
        [&](int w) { return tdn_renderer_pipeline_state_set_attrib_4f(w, 1, "LINE_WIDTH", 1, 0, 0, 0); },
        [&](int w) { return tdn_renderer_pipeline_state_bind(w, 1); },
        [&](int w) { return tdn_renderer_command_list_create(w, &i, 0); },
        [&](int w) { return tdn_renderer_vk_command_buffer_create(w, 0, &i, 0); },
        [&](int w) { return tdn_renderer_command_list_kill(w, 1); },
        [&](int w) { return tdn_renderer_command_list_set_current(w, 1); },
        [&](int w) { return tdn_renderer_command_list_open(w, 1); },
        [&](int w) { return tdn_renderer_command_list_close(w, 1); },
        [&](int w) { return tdn_renderer_command_list_reset(w, 1); },
        [&](int w) { return tdn_renderer_command_list_execute(w, 1); },
        [&](int w) { return tdn_renderer_command_list_execute_secondary_cmd(w, 1, 2); },
        [&](int w) { return tdn_renderer_command_list_execute_all_secondary_cmds(w, 1); },
        [&](int w) { return tdn_renderer_command_list_render_pass_begin(w, 1, 1); },
        [&](int w) { return tdn_renderer_command_list_render_pass_begin_v2(w, 1, 0, 1); },
        [&](int w) { return tdn_renderer_command_list_render_pass_begin_v3(w, 1, values, 0, 1); },
        [&](int w) { return tdn_renderer_command_list_render_pass_end(w, 1); },
        [&](int w) { return tdn_renderer_command_list_pipeline_barrier(w, 1); },
        [&](int w) { return tdn_renderer_command_list_frame_begin(w, 1); },
        [&](int w) { return tdn_renderer_command_list_frame_end(w, 1); },
        [&](int w) { return tdn_renderer_command_list_bundle_begin(w, 1); },
        [&](int w) { return tdn_renderer_command_list_bundle_end(w, 1); },
        [&](int w) { return tdn_renderer_command_list_set_swapchain_buffer_index(w, 1, 0); },
        [&](int w) { return tdn_renderer_set_next_frame_command_buffer(w, 1); },
        [&](int w) { return tdn_renderer_vk_command_buffer_op(w, 1, "begin"); },
        [&](int w) { return tdn_renderer_swapchain_get_buffer_count(w, &u); },
        [&](int w) { return tdn_renderer_swapchain_get_current_buffer_index(w, &u); },
        [&](int w) { return tdn_renderer_swapchain_get_reset_counter(w, &i); },
        [&](int w) { return tdn_renderer_swapchain_has_changed(w); },
        [&](int w) { return tdn_renderer_vk_frame_get_max_concurrent_frames(w, &u); },
        [&](int w) { return tdn_renderer_vk_frame_set_max_concurrent_frames(w, 2); },
        [&](int w) { return tdn_renderer_vk_frame_get_active_command_buffer_index(w, &i); },
        [&](int w) { return tdn_renderer_vk_frame_set_active_command_buffer_index(w, 1); },
        [&](int w) { return tdn_renderer_vk_frame_command_buffer_begin(w, true, true); },
        [&](int w) { return tdn_renderer_vk_frame_command_buffer_end(w, true, true); },
        [&](int w) { return tdn_renderer_wait_for_gpu_completion(w); },
        [&](int w) { return tdn_renderer_bind_render_window(w, true); },
        [&](int w) { return tdn_renderer_tessellation_set_num_patch_vertices(w, 3); },
        [&](int w) { return tdn_renderer_draw_points(w, 0, 1); },
        [&](int w) { return tdn_renderer_draw_lines(w, 0, 2); },
        [&](int w) { return tdn_renderer_draw_lines_strip(w, 0, 2); },
        [&](int w) { return tdn_renderer_draw_lines_loop(w, 0, 2); },
        [&](int w) { return tdn_renderer_draw_triangles(w, 0, 0); },
        [&](int w) { return tdn_renderer_draw_primitives(w, 4, 0, 3); },
        [&](int w) { return tdn_renderer_draw_primitives_instancing(w, 4, 0, 3, 2); },
        [&](int w) { return tdn_renderer_draw_mesh_tasks(w, 1, 1); },
        [&](int w) { return tdn_renderer_set_line_width(w, 2); },
        [&](int w) { return tdn_renderer_set_line_stipple(w, 1, 0xFF); },
        [&](int w) { return tdn_renderer_set_color_mask(w, 1, 1, 1, 1); },
        [&](int w) { return tdn_renderer_conservative_rasterization_get_properties_nv(w, &i, &i, &i); },
        [&](int w) {
            return tdn_renderer_conservative_rasterization_set_sub_pixel_precision_bias_nv(w, 1, 1);
        },
        [&](int w) { return tdn_renderer_shader_thread_group_get_properties_nv(w, &i, &i, &i); },
        [&](int w) { return tdn_renderer_gl1_draw_rgb_triangle_v1(w); },
    };
    expect_refused_without_window(calls_of);
    // The valid window answers true for the forwarding ones (the table's rows 41 and on).
    EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 0));
    // A draw of zero vertices is still forwarded, with one instance.
    EXPECT_EQ(last_call(), "draw_arrays triangles 0 0 1");
}

// A getter without a place for its result is refused before the renderer is asked. The create
// functions are different: they accept a null id pointer.
TEST_F(CommandLists, NullPointersAndNamesAreRefusedBeforeTheRenderer) {
    clear();
    EXPECT_FALSE(tdn_renderer_swapchain_get_buffer_count(0, nullptr));
    EXPECT_FALSE(tdn_renderer_swapchain_get_current_buffer_index(0, nullptr));
    EXPECT_FALSE(tdn_renderer_swapchain_get_reset_counter(0, nullptr));
    EXPECT_FALSE(tdn_renderer_vk_frame_get_max_concurrent_frames(0, nullptr));
    EXPECT_FALSE(tdn_renderer_vk_frame_get_active_command_buffer_index(0, nullptr));
    EXPECT_FALSE(tdn_renderer_vk_command_buffer_op(0, 1, nullptr));
    EXPECT_FALSE(tdn_renderer_pipeline_state_set_attrib_4i(0, 1, nullptr, 1, 0, 0, 0));
    EXPECT_FALSE(tdn_renderer_pipeline_state_set_attrib_4f(0, 1, nullptr, 1, 0, 0, 0));
    // The empty journal is what shows that the refusal comes first.
    EXPECT_TRUE(calls().empty());
}

TEST_F(CommandLists, NvidiaGettersPushThreeZerosWithoutAWindow) {
    // The results go into globals because the next line reads them in a separate script call. A
    // missing value would appear as nil in the joined text.
    run("a, b, c = td_renderer.conservative_rasterization_get_properties_nv()");
    EXPECT_EQ(eval("return tostring(a) .. tostring(b) .. tostring(c)"), "000");
    // The script state outlives its window here; the entry must still return three values, which
    // the count and the sum below check separately.
    ASSERT_TRUE(tdn::kernel_kill_window3d(&kernel(), w_->id));
    EXPECT_EQ(eval("return select('#', td_renderer.shader_thread_group_get_properties_nv())"), "3");
    EXPECT_EQ(eval("local a, b, c = td_renderer.shader_thread_group_get_properties_nv() return a + b + c"),
              "0");
}

}  // namespace
