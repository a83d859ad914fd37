// td_bullet3 against the recording fake: the results of each entry with their Lua types, with and
// without the plugin, and what the entries hand the plugin.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bullet3_fixture.h"
#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "scripting/lua/binding.h"
#include "tdn/mesh.h"
#include "tdn/object.h"

namespace {

using bullet3_test::FakeTest;
using tdn::test::results;

// Gives each test a fresh Lua state on top of the base fixture. The tests check an entry from two
// sides: results() shows what it pushed to Lua, as type:value items, while made() and calls() show
// what reached the plugin, as text from the journal.
class LuaFakeTest : public FakeTest {
protected:
    // The base is set up first, so the engine side exists before Lua does; TearDown goes in the
    // reverse order.
    void SetUp() override {
        FakeTest::SetUp();
        state = tdn::test::lua_with_libraries();
        L = state.get();
    }
    void TearDown() override {
        // The state is destroyed while the base fixture is still up, because closing a Lua state
        // can still run finalizers. L dangles from here on, which is harmless only because
        // GoogleTest builds a new fixture object for each test.
        state.reset();
        FakeTest::TearDown();
    }
    // Runs one Lua call and returns the journal text of the last plugin call it caused. The
    // journal is cleared first, so a call that never reaches the plugin gives an empty string
    // instead of the text of an earlier call.
    std::string made(const std::string& call) {
        tdc::Journal::get().clear();
        // run() gives an empty string on success. This has to be an EXPECT, because the fatal
        // ASSERT macros compile only in functions returning void.
        EXPECT_EQ(tdn::test::run(L, call), "") << call;
        return last_call();
    }
    std::unique_ptr<lua_State, tdn::test::StateCloser> state;
    // Borrowed from state, which owns it; never close it directly.
    lua_State* L = nullptr;
};

// One Lua expression and the text results() must give for it. Both members are plain pointers that
// own nothing, so a string behind them must outlive the table.
struct Pushed {
    const char* call;
    const char* shown;
};

const std::string zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? " float:0.0" : "float:0.0";
    return s;
}

// A script must get the same number and types of results whether or not the plugin is there, so
// the fallbacks are checked by type as well as value. The exception to zero is
// scene_get_collision_object_user_index, which falls back to -1.
TEST_F(LuaFakeTest, WithoutThePluginEntriesPushTheirResultsAsZeros) {
    // Must be set before the first call, since some entries, such as init, try to load the plugin
    // themselves.
    fail_load = true;
    // Named locals, because the table keeps their c_str() pointers; temporaries would leave those
    // dangling before the loop runs.
    const std::string m16 = zeros(16), m7 = zeros(7);
    // An empty expected text means that the entry pushes nothing at all, which differs from
    // pushing nil or 0.
    const std::vector<Pushed> cases = {
        {"td_bullet3.init()", "integer:0"},
        {"td_bullet3.terminate()", "integer:0"},
        {"td_bullet3.get_version()", "integer:0"},
        {"td_bullet3.scene_create()", "integer:0"},
        {"td_bullet3.scene_create_sap(-1, -1, -1, 1, 1, 1)", "integer:0"},
        {"td_bullet3.scene_kill(1)", "integer:0"},
        {"td_bullet3.scene_set_gravity(1, 0, -1, 0)", "integer:0"},
        {"td_bullet3.scene_step_simulation(1, 0.1, 1, 0.1)", "integer:0"},
        {"td_bullet3.scene_set_solver_num_iterations(1, 10)", "integer:0"},
        {"td_bullet3.scene_get_num_collision_objects(1)", "integer:0"},
        {"td_bullet3.scene_get_collision_object_user_index(1, 0)", "integer:-1"},
        {"td_bullet3.actor_create_box(1, 1, 1, 0, 0, 0, 1, 0)", "integer:0"},
        {"td_bullet3.actor_create_box_v2(1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0)", "integer:0"},
        {"td_bullet3.actor_create_sphere(1, 0, 0, 0, 1, 0)", "integer:0"},
        {"td_bullet3.actor_create_sphere_v2(1, 0, 0, 0, 1, 0, 0, 0, 0)", "integer:0"},
        {"td_bullet3.actor_create_cylinder(1, 1, 1, 0, 0, 0, 1, 0)", "integer:0"},
        {"td_bullet3.actor_create_cylinder_v2(1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0)", "integer:0"},
        {"td_bullet3.actor_create_static_plane(0, 1, 0, 0, 0)", "integer:0"},
        {"td_bullet3.actor_create_static_plane_v2(0, 1, 0, 0, 0, 0, 0)", "integer:0"},
        {"td_bullet3.actor_create_mesh(1, 0, 0, 0, 0, 1, 0)", "integer:0"},
        {"td_bullet3.actor_create_mesh_v2(1, 0, 0, 0, 0, 1, 0, 0, 0, 0)", "integer:0"},
        {"td_bullet3.actor_get_transform_mat16(1)", m16.c_str()},
        {"td_bullet3.actor_get_transform_pos_qrot(1)", m7.c_str()},
        {"td_bullet3.actor_get_position(1)", "float:0.0 float:0.0 float:0.0"},
        {"td_bullet3.actor_get_orientation(1)", "float:0.0 float:0.0 float:0.0 float:0.0"},
        {"td_bullet3.actor_get_linear_velocity(1)", "float:0.0 float:0.0 float:0.0"},
        {"td_bullet3.actor_get_angular_velocity(1)", "float:0.0 float:0.0 float:0.0"},
        {"td_bullet3.actor_get_linear_speed2(1)", "float:0.0"},
        {"td_bullet3.actor_get_angular_speed2(1)", "float:0.0"},
        {"td_bullet3.actor_get_activation_state(1)", "integer:0"},
        {"td_bullet3.material_create(0.5, 0)", "integer:0"},
        {"td_bullet3.scene_check_contacts(1)", "integer:0"},
        {"td_bullet3.actor_get_contact_info(1)", "integer:0 float:0.0 float:0.0 float:0.0"},
        {"td_bullet3.actor_get_contact_actor(1, 0)", "integer:0"},
        {"td_bullet3.actor_kill(1)", ""},
        {"td_bullet3.actor_set_3d_object(1, 2, 3)", ""},
        {"td_bullet3.actor_update_mass(1, 2)", ""},
    };
    for (const Pushed& p : cases) EXPECT_EQ(results(L, p.call), p.shown) << p.call;
    // Proves that the values above are the entries' own fallbacks and that no plugin function was
    // called to get them.
    EXPECT_TRUE(calls().empty());
}

// answer() scripts what a plugin function returns, outputs() what it writes through its pointer
// arguments. The names are those of the plugin functions, which can differ from the Lua ones: init
// gets its result from start, scene_create from scene_init and scene_kill from scene_terminate.
TEST_F(LuaFakeTest, WithThePluginEntriesPushWhatItAnswersAndWrites) {
    script.answer("start", {1});
    script.answer("get_api_version", {324});
    script.answer("scene_init", {3});
    script.answer("actor_create_box", {-2});  // pushed unchanged, though the export refuses it
    script.answer("scene_terminate", {0});
    script.answer("scene_get_collision_object_user_index", {6});
    script.answer("scene_check_contacts", {2});
    // The numbers fill whichever buffers are passed, in order. The position and rotation form
    // therefore gets 1 to 3 and then 4 to 7, while the matrix form takes all sixteen.
    script.outputs("actor_get_transform", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; it rounds to the even neighbour,
    // hence the 9007199254740992 expected below. The value also shows that the first result is not
    // cut to 32 bits.
    script.outputs("actor_get_contact_info", {9007199254740993.0, 0.5, -1, 2});
    script.outputs("actor_get_contact_actor_id", {5});
    script.outputs("actor_get_linear_velocity", {1, -2, 3});
    // init stays first because most of the later entries do not load the plugin themselves.
    // actor_get_orientation has no scripted output, so its final 1.0 is the entry's own default
    // with the plugin loaded; without the plugin the same result is 0.0.
    const std::vector<Pushed> cases = {
        {"td_bullet3.init()", "integer:1"},
        {"td_bullet3.get_version()", "integer:324"},
        {"td_bullet3.scene_create()", "integer:3"},
        {"td_bullet3.scene_kill(3)", "integer:0"},
        {"td_bullet3.scene_set_gravity(3, 0, -1, 0)", "integer:1"},
        {"td_bullet3.scene_get_collision_object_user_index(3, 0)", "integer:6"},
        {"td_bullet3.actor_create_box(1, 1, 1, 0, 0, 0, 1, 0)", "integer:-2"},
        {"td_bullet3.scene_check_contacts(3)", "integer:2"},
        {"td_bullet3.actor_get_transform_pos_qrot(1)",
         "float:1.0 float:2.0 float:3.0 float:4.0 float:5.0 float:6.0 float:7.0"},
        {"td_bullet3.actor_get_position(1)", "float:0.0 float:0.0 float:0.0"},  // writes nothing
        {"td_bullet3.actor_get_orientation(1)", "float:0.0 float:0.0 float:0.0 float:1.0"},
        {"td_bullet3.actor_get_contact_info(1)", "integer:9007199254740992 float:0.5 float:-1.0 float:2.0"},
        {"td_bullet3.actor_get_contact_actor(1, 0)", "integer:5"},
        {"td_bullet3.actor_get_linear_velocity(1)", "float:1.0 float:-2.0 float:3.0"},
        {"td_bullet3.terminate()", "integer:1"},
    };
    for (const Pushed& p : cases) EXPECT_EQ(results(L, p.call), p.shown) << p.call;
    // select('#', ...) counts the results inside Lua, so this checks that sixteen values are
    // pushed without comparing each one.
    EXPECT_EQ(results(L, "select('#', td_bullet3.actor_get_transform_mat16(1))"), "integer:16");
}

// The entries marked false must run without a Lua error and leave the plugin unloaded. A script
// therefore has to call one of the other four first.
TEST_F(LuaFakeTest, OnlyTheFourLoadingEntriesLoad) {
    const std::vector<std::pair<const char*, bool>> entries = {
        {"td_bullet3.terminate()", false},
        {"td_bullet3.scene_step_simulation(1, 0.1, 1, 0.1)", false},
        {"td_bullet3.actor_create_box(1, 1, 1, 0, 0, 0, 1, 0)", false},
        {"td_bullet3.material_create(1, 0)", false},
        {"td_bullet3.init()", true},
        {"td_bullet3.get_version()", true},
        {"td_bullet3.scene_create()", true},
        {"td_bullet3.scene_create_sap(0, 0, 0, 1, 1, 1)", true},
    };
    for (const auto& [call, loading] : entries) {
        // Each entry has to start without the plugin. Otherwise init would leave it loaded and the
        // loading entries after it would have nothing left to load.
        engine.plugins_unload_all();
        // The counter is not reset between rounds, so the check is on the difference: exactly one
        // load for a loading entry, none for the others.
        const int before = loads;
        ASSERT_EQ(tdn::test::run(L, call), "") << call;
        EXPECT_EQ(loads, before + (loading ? 1 : 0)) << call;
    }
}

// Pairs a Lua call with the journal text of the plugin call it must cause. Arguments mostly have
// distinct values, so that two swapped slots would show up in the text.
TEST_F(LuaFakeTest, EntriesHandTheirArgumentsOnInTheSlotsOrder) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int mesh = 0, object = 0;
    // A real mesh and a real object are needed because the entries turn ids into nodes, which the
    // journal shows as node:id. An id that names nothing, such as 999999, arrives as null.
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(tdn_object_create(&object));
    // Loaded by hand, since the actor entries below would otherwise fall back without calling the
    // plugin.
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    const std::string m = std::to_string(mesh), o = std::to_string(object);
    // The short creation forms share a plugin function with their _v2 forms and pass null where
    // _v2 passes its extra triple. The short static plane inserts a 0 in the fourth slot, so its
    // fourth argument, 5, arrives fifth. Integer arguments follow Lua's conversion: 10.0 becomes
    // 10, but 2.5 has no integer form and becomes 0, unlike the mass, which is truncated. Steps of
    // 1/60 are narrowed to float and print as 0.016666668.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"td_bullet3.actor_create_static_plane(0, 1, 0, 5, 0)", "actor_create_static_plane 0 1 0 0 5 0 0"},
        {"td_bullet3.actor_create_static_plane_v2(1, 2, 3, 4, 5, 6, 7)",
         "actor_create_static_plane 1 2 3 4 5 6 7"},
        {"td_bullet3.actor_create_box(0.5, 1, 2, 3, 4, 5, 6, 7)",
         "actor_create_box 0.5 1 2 {3,4,5} 6 null 7"},
        {"td_bullet3.actor_create_box_v2(0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)",
         "actor_create_box 0.5 1 2 {3,4,5} 6 {7,8,9} 10"},
        {"td_bullet3.actor_create_sphere(0.5, 1, 2, 3, 4, 5)", "actor_create_sphere 0.5 {1,2,3} 4 null 5"},
        {"td_bullet3.actor_create_sphere_v2(0.5, 1, 2, 3, 4, 5, 6, 7, 8)",
         "actor_create_sphere 0.5 {1,2,3} 4 {5,6,7} 8"},
        {"td_bullet3.actor_create_cylinder(2, 0.5, 1, 2, 3, 4, 5, 6)",
         "actor_create_cylinder 2 0.5 1 {2,3,4} 5 null 6"},
        {"td_bullet3.actor_create_cylinder_v2(2.5, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9)",
         "actor_create_cylinder 0 0.5 1 {2,3,4} 5 {6,7,8} 9"},
        {"td_bullet3.actor_create_mesh(" + m + ", 2, 1, 2, 3, 4, 5)",
         "actor_create_mesh true node:" + m + " {1,2,3} 4 null 5"},
        {"td_bullet3.actor_create_mesh_v2(" + m + ", 0, 1, 2, 3, 4, 5, 6, 7, 8)",
         "actor_create_mesh false node:" + m + " {1,2,3} 4 {5,6,7} 8"},
        // The value only from a Lua integer.
        {"td_bullet3.actor_set_3d_object(4, " + o + ")", "actor_set_3d_object 4 node:" + o + " -1"},
        {"td_bullet3.actor_set_3d_object(4, " + o + ", 2)", "actor_set_3d_object 4 node:" + o + " 2"},
        {"td_bullet3.actor_set_3d_object(4, " + o + ", 2.0)", "actor_set_3d_object 4 node:" + o + " -1"},
        {"td_bullet3.actor_set_3d_object(4, " + o + ", '2')", "actor_set_3d_object 4 node:" + o + " -1"},
        {"td_bullet3.actor_set_3d_object(4, 999999, 2)", "actor_set_3d_object 4 null 2"},
        // The mass truncated toward zero.
        {"td_bullet3.actor_update_mass(4, 2.9)", "actor_update_mass 4 2"},
        {"td_bullet3.actor_update_mass(4, -0.5)", "actor_update_mass 4 0"},
        {"td_bullet3.actor_update_mass(4, -2.5)", "actor_update_mass 4 -2"},
        {"td_bullet3.actor_update_mass(4, 1e20)", "actor_update_mass 4 1e+20"},
        {"td_bullet3.actor_set_active_state(4, 1)", "actor_activate 4"},
        {"td_bullet3.actor_set_active_state(4, 0)", "actor_deactivate 4"},
        {"td_bullet3.actor_get_contact_actor(4, math.maxinteger)",
         "actor_get_contact_actor_id 4 9223372036854775807 {0}"},
        {"td_bullet3.actor_get_transform_mat16(4)",
         "actor_get_transform 4 {0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0} null null"},
        {"td_bullet3.actor_get_transform_pos_qrot(4)", "actor_get_transform 4 null {0,0,0} {0,0,0,0}"},
        {"td_bullet3.actor_get_position(4)", "actor_get_position 4 {0,0,0,1}"},
        {"td_bullet3.scene_create_sap(-5, -6, -7, 5, 6, 7)",
         "scene_init bytes:00000000c3f51cc1000000000000803f0000a0c00000c0c00000e0c00000803f0000a0400000c040"
         "0000e0400000803f02000000"},
        {"td_bullet3.scene_step_simulation(3, 1/60, 10.0, 1/60)",
         "scene_step_simulation 3 0.016666668 10 0.016666668"},
        {"td_bullet3.scene_step_simulation(3, 1/60, 2.5, 1/60)",
         "scene_step_simulation 3 0.016666668 0 0.016666668"},
        {"td_bullet3.scene_sync_object_transform(3, 1, " + o + ")",
         "scene_sync_object_transform 3 1 node:" + o},
        {"td_bullet3.actor_apply_transform(4, " + o + ")", "actor_apply_transform 4 node:" + o},
        {"td_bullet3.actor_set_orientation(4, 0, 0, 0.5, 1)", "actor_set_orientation 4 0 0 0.5 1"},
        {"td_bullet3.actor_set_user_index(4, 7)", "actor_set_user_index 4 7"},
    };
    for (const auto& [call, want] : cases) EXPECT_EQ(made(call), want) << call;
    // Mesh entries with an id that names no mesh push 0 and do not reach the plugin.
    tdc::Journal::get().clear();
    // The object's id is a valid node of the wrong kind, a different case from an unknown id.
    // results() is used instead of made() because the pushed 0 matters too, so the journal is
    // cleared by hand first.
    EXPECT_EQ(results(L, "td_bullet3.actor_create_mesh(" + o + ", 1, 0, 0, 0, 1, 0)"), "integer:0");
    EXPECT_TRUE(calls().empty());
    // actor_kill(0) does nothing, even with the plugin loaded.
    EXPECT_EQ(made("td_bullet3.actor_kill(0)"), "");
    // The counterpart of the call above: a nonzero id does arrive, so the empty text there comes
    // from the 0 and not from an unloaded plugin.
    EXPECT_EQ(made("td_bullet3.actor_kill(3)"), "actor_kill 3");
}

// Being left out of the dump must not make an entry unusable, so both halves are checked: the
// thirteen names are absent from the printed list, yet each is a function in the Lua table.
TEST_F(LuaFakeTest, TheThirteenEntriesAfterTheMarkerAreCallableButNotDumped) {
    tdc::LogMgr& log = tdc::LogMgr::get();
    std::vector<std::string> lines;
    // The listener holds a reference to lines, which must outlive it. Each text is copied into a
    // string, since a string_view does not keep its characters alive.
    const int listener =
        log.add_listener([&](tdc::LogLevel, std::string_view text) { lines.emplace_back(text); });
    tdn::lua::LibCopy copy = tdn::lua::lib_copy("bullet3");
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", "bullet3", 0);
    // Removed before the first ASSERT, because a failed one returns at once and would leave the
    // log with a listener pointing at a dead vector. It also keeps later log output out of the
    // count.
    log.remove_listener(listener);
    // Fatal, because front() and back() on an empty vector are undefined. An entry moved across
    // the marker changes this count.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines.front(), "td_bullet3.init");
    EXPECT_EQ(lines.back(), "td_bullet3.scene_reset_all_contacts");
    const std::vector<const char*> after = {"actor_set_sleeping_thresholds",
                                            "actor_set_activation_state",
                                            "actor_get_activation_state",
                                            "actor_create_box_v2",
                                            "actor_create_cylinder_v2",
                                            "actor_create_sphere_v2",
                                            "actor_create_mesh_v2",
                                            "actor_set_ccd_params",
                                            "actor_set_active_state",
                                            "scene_get_num_collision_objects",
                                            "scene_get_collision_object_user_index",
                                            "scene_sync_object_transform",
                                            "actor_set_user_index"};
    // The type() checks do not need the plugin, but the made() calls at the end record nothing
    // without it.
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    for (const char* name : after) {
        for (const std::string& l : lines) EXPECT_NE(l, std::string("td_bullet3.") + name);
        // A name missing from the table would give "string:nil" here, not an error.
        EXPECT_EQ(results(L, std::string("type(td_bullet3.") + name + ")"), "string:function") << name;
    }
    // A name bound to the wrong function would still pass the type check, so a few of the thirteen
    // are also called and their plugin calls compared.
    EXPECT_EQ(made("td_bullet3.actor_set_sleeping_thresholds(4, 0.5, 0.25)"),
              "actor_set_sleeping_thresholds 4 0.5 0.25");
    EXPECT_EQ(made("td_bullet3.actor_set_activation_state(4, 4)"), "actor_set_activation_state 4 4");
    EXPECT_EQ(made("td_bullet3.actor_set_ccd_params(4, 0.5, 0.25)"), "actor_set_ccd_params 4 0.5 0.25");
    EXPECT_EQ(made("td_bullet3.scene_get_num_collision_objects(3)"), "scene_get_num_collision_objects 3");
}

}  // namespace
