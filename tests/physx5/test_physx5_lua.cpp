// td_physx5 against the recording fake: the entries whose readings differ from their export's,
// what each pushes and in which Lua type, and the entries after the dump marker.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "physx5_fixture.h"
#include "scripting/lua_libs.h"
#include "tdn/mesh.h"

namespace {

using physx5_test::FakeTest;

// Puts a Lua state on top of the fake plugin fixture. made() runs a chunk and gives the plugin
// calls it caused; lua() runs one call and gives the pushed values as text with their Lua types.
// Both empty the journal first, so calls() afterwards covers the latest chunk alone.
class LuaTest : public tdn::test::WithLua<FakeTest> {
protected:
    // The base set-up has to run first, because the state whose pointer is taken below comes from
    // it. L is borrowed: state keeps the ownership.
    void SetUp() override {
        WithLua::SetUp();
        L = state.get();
    }
    // The plugin's calls that a Lua chunk made.
    std::vector<std::string> made(const std::string& chunk) {
        tdc::Journal::get().clear();
        // A Lua error fails the test here and prints the chunk, but the calls made up to then are
        // still returned.
        EXPECT_EQ(tdn::test::run(L, chunk), "") << chunk;
        return calls();
    }
    std::string lua(const std::string& call) {
        tdc::Journal::get().clear();
        return results(call);
    }
    lua_State* L = nullptr;
};

// The first two checks show that each pair of names is one and the same function, so the rest can
// use either name. rawequal compares without metamethods.
TEST_F(LuaTest, StartInitStopAndTerminate) {
    EXPECT_EQ(tdn::test::eval(L, "return rawequal(td_physx5.start, td_physx5.init)"), "true");
    EXPECT_EQ(tdn::test::eval(L, "return rawequal(td_physx5.stop, td_physx5.terminate)"), "true");
    // Before a load terminate loads nothing.
    EXPECT_EQ(lua("td_physx5.terminate()"), "integer:0");
    EXPECT_EQ(loads, 0);
    script.answer("physx_start", {1});
    script.answer("physx_stop", {1});
    EXPECT_EQ(lua("td_physx5.init()"), "integer:1");
    // terminate stops the plugin and leaves it loaded.
    EXPECT_EQ(lua("td_physx5.terminate()"), "integer:1");
    // The journal was emptied before terminate, so this is all it did: one stop. The slot stays
    // filled and the load count stays at 1, so a later start has no need to load again.
    EXPECT_EQ(calls(), std::vector<std::string>{"physx_stop"});
    EXPECT_NE(slot(), nullptr);
    EXPECT_EQ(loads, 1);
}

// Scripts the answers first, then checks each entry's results as text. The type in front matters
// as much as the value, since Lua scripts can tell 1, 1.0 and true apart.
TEST_F(LuaTest, ThePushedTypes) {
    script.answer("read_physx_info", {1});
    script.answer("check_results", {1});
    script.answer("joint_is_broken", {1});
    script.answer("get_physx_version", {5});
    script.outputs("get_version", {1, 0, 0});
    // Scripted on the information entries, not on the gpu_get ones. The 8191 and 3 expected below
    // therefore show which entries the Lua functions read.
    script.answer("physx_info_get_cuda_gpu_total_memory_size_kb", {8191});
    script.answer("physx_info_get_cuda_gpu_num_multiprocessors", {3});
    // The largest unsigned 32-bit value. Passing through a signed int would push -1 instead.
    script.answer("scene_get_num_active_actors", {4294967295.0});
    script.outputs("actor_get_contact_info", {2, 1.5, 2.5, 3.5});
    // The answer and the output are set to differ, 0 against 1, so the result shows which of them
    // is pushed.
    script.answer("actor_is_sleeping", {0});
    script.outputs("actor_is_sleeping", {1});
    script.outputs("actor_get_linear_velocity", {1, 2, 3});
    const struct {
        const char* call;
        const char* shown;
    } cases[] = {
        {"td_physx5.read_physx_info()", "boolean:true"},
        {"td_physx5.check_results(2)", "integer:1"},
        {"td_physx5.joint_is_broken(6)", "integer:1"},
        {"td_physx5.get_physx_version()", "integer:5"},
        {"td_physx5.get_version()", "integer:1 integer:0 integer:0"},
        // The information's figure, not the GPU export's MB.
        {"td_physx5.gpu_get_total_memory_size_mb()", "integer:8191"},
        {"td_physx5.gpu_get_num_multiprocessors()", "integer:3"},
        {"td_physx5.gpu_is_supported()", "integer:1"},
        // No "CPU" fallback for the script's name.
        {"td_physx5.gpu_get_name()", "string:"},
        {"td_physx5.scene_get_num_active_actors(2)", "integer:4294967295"},
        {"td_physx5.actor_get_contact_info(4)", "integer:2 float:1.5 float:2.5 float:3.5"},
        // The int the plugin wrote, not its answer.
        {"td_physx5.actor_is_sleeping(4)", "integer:1"},
        {"td_physx5.actor_get_linear_velocity(4)", "float:1.0 float:2.0 float:3.0"},
        {"td_physx5.actor_get_position(4)", "float:0.0 float:0.0 float:0.0"},
        {"td_physx5.set_scene_gravity(2, 0, -1, 0)", ""},
    };
    // Most of the entries below would give zeros without a loaded plugin, so a failed load ends
    // the test here instead of failing case after case.
    ASSERT_TRUE(tdn_physx5_load_plugin());
    for (const auto& c : cases) EXPECT_EQ(lua(c.call), c.shown) << c.call;
    // The architecture text goes as given, a missing one as null.
    EXPECT_EQ(made("td_physx5.gpu_is_arch_sm_supported()"),
              std::vector<std::string>{"physx_info_get_cuda_gpu_support_arch null"});
    EXPECT_EQ(made("td_physx5.gpu_is_arch_sm_supported('sm_86')"),
              std::vector<std::string>{"physx_info_get_cuda_gpu_support_arch \"sm_86\""});
}

// A script must get the usual number and types of results even when no plugin can be loaded, so
// that assignments to several variables still fill them: three integers for the version, seven
// floats for the position and rotation.
TEST_F(LuaTest, WithoutThePluginEveryResultIsZero) {
    fail_load = true;
    const struct {
        const char* call;
        const char* shown;
    } cases[] = {
        {"td_physx5.start()", "integer:0"},
        {"td_physx5.read_physx_info()", "boolean:false"},
        {"td_physx5.gpu_get_name()", "string:"},
        {"td_physx5.get_version()", "integer:0 integer:0 integer:0"},
        {"td_physx5.actor_get_transform_pos_qrot(4)",
         "float:0.0 float:0.0 float:0.0 float:0.0 float:0.0 float:0.0 float:0.0"},
        {"td_physx5.actor_get_orientation(4)", "float:0.0 float:0.0 float:0.0 float:0.0"},
        {"td_physx5.create_scene_broadphase_abp(1.0, 1, 0, 1)", "integer:0"},
        {"td_physx5.create_actor_box(1, 0, 0, 0, 1, 1, 1, 1, 0)", "integer:0"},
        {"td_physx5.joint_is_broken(1)", "integer:0"},
        {"td_physx5.fetch_results_particle_system(1)", "integer:0"},
        {"td_physx5.particle_system_create_v1(1, 10, 1, 1, 0, 0)", "integer:0"},
        {"td_physx5.scene_sync_3d_objects_v2(1)", ""},
        {"td_physx5.particle_system_set_particle_flag(1, 'fluid', 1)", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(lua(c.call), c.shown) << c.call;
    EXPECT_TRUE(calls().empty());
    // The transform getter reads the cache only: not even a load is tried.
    const int before = loads;
    // Sixteen floats are written as "float:0.0" with one space between them: 10 characters times
    // 16, less the missing last space, is 159.
    EXPECT_EQ(lua("td_physx5.actor_get_transform_mat16(4)").size(),
              std::string("float:0.0 ").size() * 16 - 1);
    EXPECT_EQ(loads, before);
}

// Follows the ids through actor creation: the one the plugin returns is passed on to the scene,
// and the mesh id given by the script reaches the plugin as a node.
TEST_F(LuaTest, BoxesMeshesAndTheirFlags) {
    // Added before the mesh below is made in window 0. Both steps are asserted, because the later
    // cases need a real mesh id.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(tdn_physx5_load_plugin());
    script.answer("create_actor_box", {4});
    script.answer("create_actor_mesh", {8});
    // The two box forms make the same call; the first adds to the scene.
    const std::vector<std::string> box = made("td_physx5.create_actor_box(3, 1, 2, 3, 0.5, 0.5, 0.5, 2, 6)");
    // Scene 3 is not part of the creation call; it appears in the second one together with actor
    // 4, the scripted answer. The three trailing zeros are values the first form does not take
    // from the script.
    EXPECT_EQ(box, (std::vector<std::string>{"create_actor_box 1 2 3 0.5 0.5 0.5 2 6 0 0 0",
                                             "scene_add_actor 3 4"}));
    EXPECT_EQ(made("td_physx5.create_actor_box_v2(3, 1, 2, 3, 0.5, 0.5, 0.5, 2, 6, 0, 0, 0)"), box);
    // This form has no scene argument, so its first number is already a coordinate, and no
    // scene_add_actor follows.
    EXPECT_EQ(made("td_physx5.create_actor_box_v3(1, 2, 3, 0.5, 0.5, 0.5, 2, 6, 0.1, 0.2, 0.3)"),
              std::vector<std::string>{"create_actor_box 1 2 3 0.5 0.5 0.5 2 6 0.1 0.2 0.3"});
    const std::string m = std::to_string(mesh), node = "node:" + m;
    // front() looks at the creation call alone and leaves what follows it unchecked. The first
    // form has no flag argument and sends false.
    EXPECT_EQ(made("td_physx5.create_actor_mesh(3, " + m + ", 1, 2, 3, 4, 5)").front(),
              "create_actor_mesh false " + node + " 1 2 3 4 5");
    EXPECT_EQ(made("td_physx5.create_actor_mesh_v2(3, " + m + ", 1, 2, 3, 4, 5, 1)").front(),
              "create_actor_mesh true " + node + " 1 2 3 4 5");
    // The 7 arrives as true, so the flag is a yes or no and not a number handed on. The full list
    // is compared here because this form makes a single call.
    EXPECT_EQ(made("td_physx5.create_actor_mesh_v3(" + m + ", 1, 2, 3, 4, 5, 7)"),
              std::vector<std::string>{"create_actor_mesh true " + node + " 1 2 3 4 5"});
    EXPECT_EQ(lua("td_physx5.create_actor_mesh_v3(" + m + ", 1, 2, 3, 4, 5, 0)"), "integer:8");
    // A refusal or a failed lookup pushes 0.
    script.answer("create_actor_mesh", {-1});
    // The plugin's -1 turns into 0 for the script, so a script can test for failure with 0.
    // Material ids are treated differently and keep their sign.
    EXPECT_EQ(lua("td_physx5.create_actor_mesh(3, " + m + ", 1, 2, 3, 4, 5)"), "integer:0");
    EXPECT_EQ(lua("td_physx5.create_actor_mesh(3, 999999, 1, 2, 3, 4, 5)"), "integer:0");
    script.answer("create_actor_sphere", {0});
    EXPECT_EQ(lua("td_physx5.create_actor_sphere(3, 0, 1, 0, 0.5, 1, 2)"), "integer:0");
}

TEST_F(LuaTest, MaterialsJointsAndTheirReadings) {
    ASSERT_TRUE(tdn_physx5_load_plugin());
    // Ids as the plugin gave them, negative included.
    script.answer("create_material", {-2});
    EXPECT_EQ(lua("td_physx5.create_material(0.5, 0.5, 0.1)"), "integer:-2");
    script.answer("joint_create", {0});
    EXPECT_EQ(lua("td_physx5.joint_create(99, 2, 7, 1, 2, 3, 0, 0, 0, 8, 4, 5, 6, 0, 0, 0)"), "integer:0");
    // The leading 99 does not appear in the call. Each position gets a fourth component of 1, and
    // the three zero angles become the rotation {0,0,0,1}, which is no rotation.
    EXPECT_EQ(last_call(), "joint_create 2 7 {1,2,3,1} {0,0,0,1} 8 {4,5,6,1} {0,0,0,1}");
    // The motor flags are numbers truncated toward zero.
    EXPECT_EQ(made("td_physx5.joint_set_motor_params(5, 1.0, 2.0, 2.5, 0.5)"),
              std::vector<std::string>{"joint_set_motor_params 5 1 2 true false"});
    // Six floats, through the export.
    EXPECT_EQ(made("td_physx5.joint_revolute_set_angular_limits(5, 1, 2, 3, 4, 5, 6, 7)"),
              std::vector<std::string>{"joint_revolute_set_angular_limits 5 1 2 3 4 5 6"});
    // No node has this id, so the entry stops before the plugin and raises no Lua error.
    EXPECT_EQ(made("td_physx5.actor_set_kinematic_target_transform(999999, 4)"), std::vector<std::string>{});
    // The first form takes no notice of the 9, while the second passes it on as the scene.
    EXPECT_EQ(made("td_physx5.scene_sync_3d_objects(9)"), std::vector<std::string>{"scene_sync_3d_objects"});
    EXPECT_EQ(made("td_physx5.scene_sync_3d_objects_v2(9)"),
              std::vector<std::string>{"scene_sync_3d_objects_v2 9"});
    // The position gains a fourth component of 1; the four rotation values go through as given.
    EXPECT_EQ(made("td_physx5.actor_set_transform(4, 1, 2, 3, 0, 0, 0, 1)"),
              std::vector<std::string>{"set_actor_transform 4 {1,2,3,1} {0,0,0,1}"});
    EXPECT_EQ(made("td_physx5.set_simulation_scales(2, 0.5)"),
              std::vector<std::string>{"set_simulation_scales 2 0.5"});
}

// The builders' description: the stored solver type, broad phase and GPU byte, and default bounds.
TEST_F(LuaTest, TheSceneBuilders) {
    ASSERT_TRUE(tdn_physx5_load_plugin());
    script.answer("create_scene", {2});
    // Checks that the scripted id 2 is pushed, then parses the last plugin call, which has to be
    // the scene creation.
    auto desc = [&](const std::string& call) {
        EXPECT_EQ(lua(call), "integer:2") << call;
        return physx5_test::desc_in(last_call());
    };
    tdc::PhysXSceneDescSolver d = desc("td_physx5.create_scene_broadphase_abp(1.0, 1, 0, 1)");
    EXPECT_EQ(d.desc.broadphase, 4u);
    EXPECT_EQ(d.desc.gpu, 0);
    EXPECT_EQ(d.desc.options0, 1);
    EXPECT_EQ(d.desc.options1, 1);
    EXPECT_EQ(d.desc.options3, 1);
    // The script passes no gravity and no bounds here, so these values are the builder's own. The
    // lower bounds are not all alike: -1000 in the first component and 0 in the second.
    EXPECT_EQ(d.desc.gravity[1], -10.0f);
    EXPECT_EQ(d.desc.bounds_min[0], -1000.0f);
    EXPECT_EQ(d.desc.bounds_min[1], 0.0f);
    EXPECT_EQ(d.desc.bounds_max[2], 1000.0f);
    EXPECT_EQ(d.solver_type, 1u);
    // The type pushes nothing and calls nothing; the next scene carries it.
    EXPECT_EQ(lua("td_physx5.create_scene_set_solver_type(0)"), "");
    EXPECT_EQ(lua("td_physx5.create_scene_set_solver_type(2)"), "");
    EXPECT_TRUE(calls().empty());
    d = desc("td_physx5.create_scene_broadphase_gpu(0.5, 0, 1, 0)");
    EXPECT_EQ(d.desc.broadphase, 3u);
    EXPECT_EQ(d.desc.gpu, 1);
    EXPECT_EQ(d.solver_type, 0u);
    d = desc("td_physx5.create_scene(2, 0.5)");
    // The byte is 1 although the script passed 2. The broad phase is 1 here, the same as from the
    // sap builder.
    EXPECT_EQ(d.desc.gpu, 1);
    EXPECT_EQ(d.desc.broadphase, 1u);
    d = desc("td_physx5.create_scene_broadphase_mbp(0.5, 0, 0, 0, -1, -2, -3, 1, 2, 3)");
    EXPECT_EQ(d.desc.broadphase, 2u);
    // The last six numbers are the bounds, lower corner first: -1, -2, -3 and then 1, 2, 3. The
    // fourth component of the upper bound has no argument and is filled with 1.
    EXPECT_EQ(d.desc.bounds_min[2], -3.0f);
    EXPECT_EQ(d.desc.bounds_max[3], 1.0f);
    d = desc("td_physx5.create_scene_v2(0, 0.5, 7)");
    EXPECT_EQ(d.desc.options0, 1);
    d = desc("td_physx5.create_scene_broadphase_sap(0.5, 0, 0, 0)");
    EXPECT_EQ(d.desc.broadphase, 1u);
}

// The entries after the marker are registered and callable but left out of the dump.
TEST_F(LuaTest, TheEntriesAfterTheMarker) {
    const tdn::lua::LibCopy copy = tdn::lua::lib_copy("physx5");
    // Asserted along with the marker's place, because the fixed indexes used below would otherwise
    // point at the wrong entries.
    ASSERT_EQ(copy.count, 136u);
    ASSERT_STREQ(copy.entries[119].name, "_stop_dump_");
    EXPECT_STREQ(copy.entries[0].name, "start");
    EXPECT_STREQ(copy.entries[1].name, "init");
    // Has to exist before the dump runs, since it collects the lines that the dump traces.
    tdn::test::TraceCapture traces;
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", "physx5", 0);
    // One line for each of the entries 0 to 118. The marker at 119 ends the dump and is not listed
    // itself.
    EXPECT_EQ(traces.lines.size(), 119u);
    ASSERT_TRUE(tdn_physx5_load_plugin());
    // Covers indexes 120 to 134, fifteen entries. The last one, 135, is left out; Lua function
    // tables by convention end with an entry whose name is null, which could not be made into a
    // string.
    for (size_t i = 120; i + 1 < copy.count; ++i) {
        const std::string name = copy.entries[i].name;
        SCOPED_TRACE(name);
        for (const std::string& line : traces.lines) EXPECT_NE(line, "td_physx5." + name);
        // The same eight numbers serve all the entries, as a C function called from Lua may be
        // given more arguments than it reads. What is checked is that the name exists and raises
        // no error, not what it does.
        EXPECT_EQ(tdn::test::run(L, "td_physx5." + name + "(1, 2, 3, 4, 5, 6, 7, 8)"), "");
    }
}

}  // namespace
