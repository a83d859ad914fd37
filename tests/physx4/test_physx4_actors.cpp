// The PhysX 4 actors, scene-wide operations and td_physx4 against the recording fake: what each
// hands the plugin in which order where PhysX 4 differs from PhysX 3, and what the entries push.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "physx4_fixture.h"
#include "tdn/mesh.h"
#include "tdn/object.h"

namespace {

using physx4_test::FakeTest;

// The kit's Lua state over the fake; made() runs a call and gives the plugin's last call.
class ActorTest : public tdn::test::WithLua<FakeTest> {
protected:
    // The base call must come first, because the state read on the next line is set up by it.
    void SetUp() override {
        WithLua::SetUp();
        L = state.get();
    }
    // Clearing the journal first ties the result to this call alone. A script that makes two
    // plugin calls gives back the second one: a creator with a scene yields its scene_add_actor,
    // not its create call. A Lua error fails the test with the script's text.
    std::string made(const std::string& call) {
        tdc::Journal::get().clear();
        EXPECT_EQ(tdn::test::run(L, call), "") << call;
        return last_call();
    }
    lua_State* L = nullptr;
};

// Before a load the exports must neither load the plugin nor touch what they were given. The count
// starts at 7 so that a write, even of 0, would show.
TEST_F(ActorTest, BeforeALoadNothingIsCalled) {
    float m[16] = {}, p[3] = {}, q[4] = {};
    tdn_physx4_actor_clear_forces(1);
    tdn_physx4_actor_get_transform(1, m, p, q);
    unsigned count = 7;
    EXPECT_FALSE(tdn_physx4_scene_get_num_active_actors(1, &count));
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(calls().empty());
}

// The scripted answer 6 stands for the id the plugin gives the new box. Both forms must hand it
// out through the pointer, and the scene form must then use that same id for the add, after the
// creation and not before.
TEST_F(ActorTest, CreatorsAndTheirScene) {
    ASSERT_TRUE(tdn_physx4_load_plugin());
    script.answer("create_actor_box", {6});
    int id = 0;
    tdc::Journal::get().clear();
    // The form without a scene never adds.
    EXPECT_TRUE(tdn_physx4_create_actor_box_v2(&id, 1, 2, 3, 0.5f, 0.5f, 0.5f, 2, 4, 0.1f, 0.2f, 0.3f));
    EXPECT_EQ(id, 6);
    EXPECT_EQ(calls(), std::vector<std::string>{"create_actor_box 1 2 3 0.5 0.5 0.5 2 4 0.1 0.2 0.3"});
    tdc::Journal::get().clear();
    // Scene 7 does not appear in the creation call. It turns up in the second call, paired with
    // the id 6 that the first one returned.
    EXPECT_TRUE(tdn_physx4_create_actor_box(7, &id, 1, 2, 3, 0.5f, 0.5f, 0.5f, 2, 4, 0, 0, 0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"create_actor_box 1 2 3 0.5 0.5 0.5 2 4 0 0 0",
                                                 "scene_add_actor 7 6"}));
}

TEST_F(ActorTest, TheSceneWideOperations) {
    ASSERT_TRUE(tdn_physx4_load_plugin());
    script.answer("scene_get_num_active_actors", {12});
    struct Row {
        std::function<bool()> call;
        const char* made;
    };
    // The rows are captureless lambdas, so each call is made inside the loop, after the journal
    // was cleared for it. One table can then check both the return value and the single plugin
    // call expected.
    const Row rows[] = {
        // The scene id is not passed on, whatever it is; the second form passes it.
        {[] { return tdn_physx4_scene_sync_3d_objects(0); }, "scene_sync_3d_objects"},
        {[] { return tdn_physx4_scene_sync_3d_objects(9); }, "scene_sync_3d_objects"},
        {[] { return tdn_physx4_scene_sync_3d_objects_v2(9); }, "scene_sync_3d_objects_v2 9"},
        {[] { return tdn_physx4_scene_reset_all_contacts(9); }, "scene_reset_all_contacts"},
        {[] {
             // The scripted count is checked inside the lambda, so a row whose call succeeds but
             // delivers a number other than 12 fails as well.
             unsigned n = 0;
             return tdn_physx4_scene_get_num_active_actors(9, &n) && n == 12;
         },
         "scene_get_num_active_actors 9"},
    };
    for (const Row& r : rows) {
        tdc::Journal::get().clear();
        EXPECT_TRUE(r.call()) << r.made;
        EXPECT_EQ(calls(), std::vector<std::string>{r.made});
    }
    // A null out-pointer is refused before the plugin.
    tdc::Journal::get().clear();
    // Earlier warnings are dropped so that the one counted below belongs to the null pointer.
    forget_warnings();
    EXPECT_FALSE(tdn_physx4_scene_get_num_active_actors(9, nullptr));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(warnings().size(), 1u);
}

// The flag is the last argument in Lua but the first one in the plugin call: a trailing 1 becomes
// a leading true, a trailing 0 a leading false. The mesh id is looked up first and reaches the
// plugin as a node, which is why a window and a real mesh are made here.
TEST_F(ActorTest, LuaMeshCreatorsTakeTheirFlagLast) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(tdn_physx4_load_plugin());
    script.answer("create_actor_mesh", {8});
    const std::string m = std::to_string(mesh), node = "node:" + m;
    tdc::Journal::get().clear();
    EXPECT_EQ(tdn::test::results(L, "td_physx4.create_actor_mesh_v2(3, " + m + ", 1, 2, 3, 4, 5, 1)"),
              "integer:8");
    EXPECT_EQ(calls(), (std::vector<std::string>{"create_actor_mesh true " + node + " 1 2 3 4 5",
                                                 "scene_add_actor 3 8"}));
    EXPECT_EQ(made("td_physx4.create_actor_mesh_v3(" + m + ", 1, 2, 3, 4, 5, 0)"),
              "create_actor_mesh false " + node + " 1 2 3 4 5");
    // This form adds to a scene too, so the last call seen is the add and the creation before it
    // goes unchecked.
    EXPECT_EQ(made("td_physx4.create_actor_mesh(3, " + m + ", 1, 2, 3, 4, 5)"), "scene_add_actor 3 8");
    // A lookup that fails pushes 0.
    EXPECT_EQ(tdn::test::results(L, "td_physx4.create_actor_mesh_v3(9999, 1, 2, 3, 4, 5, 1)"), "integer:0");
}

// Values are compared with their Lua type in front, so an entry that pushed a float or a boolean
// in place of an integer would fail. An empty result means that nothing was pushed.
TEST_F(ActorTest, LuaEntriesWherePhysX4Differs) {
    ASSERT_TRUE(tdn_physx4_load_plugin());
    script.answer("create_actor_box", {4});
    script.answer("scene_get_num_active_actors", {3});
    script.answer("read_physx_info", {1});
    script.answer("physx_info_get_cuda_gpu_total_memory_size_kb", {8192});
    EXPECT_EQ(made("td_physx4.create_actor_box(3, 1, 2, 3, 0.5, 0.5, 0.5, 2, 6)"), "scene_add_actor 3 4");
    // The line above saw the add, the last of two calls; the first is still in the journal. The
    // script gave no rotation, and the entry filled in three zeros for it.
    EXPECT_EQ(journal_with("PhysX4.").front(), "create_actor_box 1 2 3 0.5 0.5 0.5 2 6 0 0 0");
    EXPECT_EQ(made("td_physx4.set_simulation_scales(2, 0.5)"), "set_simulation_scales 2 0.5");
    EXPECT_EQ(made("td_physx4.scene_sync_3d_objects(5)"), "scene_sync_3d_objects");
    EXPECT_EQ(made("td_physx4.scene_sync_3d_objects_v2(5)"), "scene_sync_3d_objects_v2 5");
    EXPECT_EQ(tdn::test::results(L, "td_physx4.scene_get_num_active_actors(5)"), "integer:3");
    EXPECT_EQ(tdn::test::results(L, "td_physx4.read_physx_info()"), "boolean:true");
    EXPECT_EQ(tdn::test::results(L, "td_physx4.gpu_get_total_memory_size_mb()"), "integer:8192");
    // The solver type: nothing pushed, nothing called, the type stored.
    tdc::Journal::get().clear();
    EXPECT_EQ(tdn::test::results(L, "td_physx4.create_scene_set_solver_type(1)"), "");
    // 5 is refused without a Lua error, and the type stays 1 from the line before. The scene made
    // further down depends on that.
    EXPECT_EQ(tdn::test::results(L, "td_physx4.create_scene_set_solver_type(5)"), "");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(tdn::engine_kernel()->physx4_solver_type.load(), 1u);
    // The builders: "abp" is code 4 with the GPU byte 0.
    script.answer("create_scene", {2});
    EXPECT_EQ(tdn::test::results(L, "td_physx4.create_scene_broadphase_abp(0.5, 1, 0, 1)"), "integer:2");
    const std::string call = last_call();
    // The description is 72 bytes, journaled as two hex digits per byte, so the field at byte n
    // starts at character 2 * n. Checking the length first keeps the substr calls below within the
    // string.
    ASSERT_EQ(call.size(), std::string("create_scene bytes:").size() + 2 * 72);
    const std::string hex = call.substr(std::string("create_scene bytes:").size());
    EXPECT_EQ(hex.substr(2 * 24, 2), "00");        // GPU byte
    EXPECT_EQ(hex.substr(2 * 28, 8), "04000000");  // broad phase
    // The solver type fills the last four bytes, 68 to 71, low byte first, so the 1 stored above
    // reads 01000000.
    EXPECT_EQ(hex.substr(2 * 68, 8), "01000000");  // solver type
}

// With the load failing, an entry must still push a value of its usual type, so scripts see 0,
// false or an empty string and no error. The sync entry pushes nothing in either case.
TEST_F(ActorTest, LuaWithoutThePlugin) {
    fail_load = true;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"td_physx4.start()", "integer:0"},
        {"td_physx4.read_physx_info()", "boolean:false"},
        {"td_physx4.gpu_get_name()", "string:"},
        {"td_physx4.scene_get_num_active_actors(1)", "integer:0"},
        {"td_physx4.create_scene_broadphase_abp(0.5, 1, 0, 1)", "integer:0"},
        {"td_physx4.create_actor_box(1, 0, 0, 0, 1, 1, 1, 1, 0)", "integer:0"},
        {"td_physx4.scene_sync_3d_objects_v2(1)", ""},
    };
    for (const auto& [call, shown] : cases) EXPECT_EQ(tdn::test::results(L, call), shown) << call;
    EXPECT_TRUE(calls().empty());
}

// The two scripted answers are used in turn: the first pass of the loop gets joint 5, the second
// gets 0, which stands for a joint that was not made. The wanted text shows each frame as a
// position with 1 appended, followed by a quaternion.
TEST_F(ActorTest, JointsWithTheirFrames) {
    ASSERT_TRUE(tdn_physx4_load_plugin());
    script.answer("joint_create", {5, 0});
    const float p0[3] = {1, 2, 3}, p1[3] = {4, 5, 6}, none[3] = {0, 0, 0};
    const std::string want = "joint_create 2 7 {1,2,3,1} {0,0,0,1} 8 {4,5,6,1} {0,0,0,1}";
    // Whatever the first argument, the same call: angles (0, 0, 0) give the identity with w 1.
    for (int first : {0, 99}) {
        tdc::Journal::get().clear();
        // Starting at -1 makes the 0 written in the second pass visible, which an id starting at 0
        // would hide.
        int id = -1;
        const bool made = tdn_physx4_joint_create(first, &id, 2, 7, p0, none, 8, p1, none);
        EXPECT_EQ(calls(), std::vector<std::string>{want}) << first;
        // The id is written, 0 included; true only for a joint made.
        EXPECT_EQ(made, first == 0) << first;
        EXPECT_EQ(id, first == 0 ? 5 : 0) << first;
    }
    tdc::Journal::get().clear();
    // Both the id pointer and the first frame's angles are null here, so this shows that the pair
    // is refused before the plugin is called, not which of the two is enough.
    EXPECT_FALSE(tdn_physx4_joint_create(0, nullptr, 2, 7, p0, nullptr, 8, p1, none));
    EXPECT_TRUE(calls().empty());
    // Seven floats in order.
    EXPECT_EQ(made("td_physx4.joint_revolute_set_angular_limits(5, 1, 2, 3, 4, 5, 6, 7)"),
              "joint_revolute_set_angular_limits 5 1 2 3 4 5 6 7");
    // The motor flags are numbers truncated toward zero.
    EXPECT_EQ(made("td_physx4.joint_set_motor_params(5, 1, 2, 0.5, 1.5)"),
              "joint_set_motor_params 5 1 2 false true");
    // This new answer is needed because the last one given was 0. In Lua the frames come as plain
    // numbers, three for the position and three for the angles, and must lead to the same plugin
    // call as the C form.
    script.answer("joint_create", {6});
    EXPECT_EQ(
        tdn::test::results(L, "td_physx4.joint_create(99, 2, 7, 1, 2, 3, 0, 0, 0, 8, 4, 5, 6, 0, 0, 0)"),
        "integer:6");
    EXPECT_EQ(last_call(), want);
}

}  // namespace
