// The PhysX 3 materials, actors and poses against the recording fake: the creators' scene add and
// answers, the preset pose buffers, the poses written onto 3D objects, and the order of every
// forwarder's arguments.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "physx3_fixture.h"
#include "tdn/mesh.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

using physx3_test::FakeTest;

// Calls the tdn_physx3 functions and compares the exact text of the calls that reach a recording
// PhysX 3 plugin. A test scripts the fake's answers and outputs, calls a function, checks its
// result and out-parameters, and then checks calls(). Functions that take an object or mesh id
// look up the node first, so some tests create engine nodes as well. The plugin is loaded before
// each test; two tests unload it near their end to see the functions refuse.
class ActorTest : public FakeTest {
protected:
    void SetUp() override {
        FakeTest::SetUp();
        ASSERT_TRUE(tdn_physx3_load_plugin());
        // Emptied after the load, since the tests compare the whole call list and anything
        // journaled while loading would stand in front.
        tdc::Journal::get().clear();
    }
};

TEST_F(ActorTest, CreatorsAddToTheirSceneOnlyWhatWasMade) {
    int id = -3;
    // The first call makes actor 9; the second gets 0, which means no actor. Only the first is
    // therefore followed by a scene_add_actor.
    script.answer("create_actor_sphere", {9, 0});
    EXPECT_TRUE(tdn_physx3_create_actor_sphere(7, &id, 1, 2, 3, 0.5f, 2, 4));
    EXPECT_EQ(id, 9);
    // Refused: false, nothing written, nothing added.
    EXPECT_FALSE(tdn_physx3_create_actor_sphere(7, &id, 1, 2, 3, 0.5f, 2, 4));
    EXPECT_EQ(id, 9);
    // A null out-pointer calls nothing.
    EXPECT_FALSE(tdn_physx3_create_actor_box(7, nullptr, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0));
    script.answer("create_actor_box", {11});
    // The _v2 creators take no scene, so no scene_add_actor follows for actors 11 and 13, whereas
    // plane 12 goes into scene 2.
    EXPECT_TRUE(tdn_physx3_create_actor_box_v2(&id, 1, 2, 3, 4, 5, 6, 7, 8, 0.5f, 0.25f, 0.125f));
    script.answer("create_actor_plane", {12});
    EXPECT_TRUE(tdn_physx3_create_actor_plane(2, &id, 0, 1, 0, 0, 0));
    script.answer("create_actor_capsule", {13});
    EXPECT_TRUE(tdn_physx3_create_actor_capsule_v2(&id, 1, 2, 3, 0.5f, 1, 2, 3));
    const std::vector<std::string> want = {
        "create_actor_sphere 1 2 3 0.5 2 4",   "scene_add_actor 7 9",
        "create_actor_sphere 1 2 3 0.5 2 4",   "create_actor_box 1 2 3 4 5 6 7 8 0.5 0.25 0.125",
        "create_actor_plane 0 1 0 0 0",        "scene_add_actor 2 12",
        "create_actor_capsule 1 2 3 0.5 1 2 3"};
    EXPECT_EQ(calls(), want);
}

TEST_F(ActorTest, MeshCreatorsNeedTheirMeshAndAnswerTrueOnceItWasFound) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int object = 0, mesh = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    tdc::Journal::get().clear();
    int id = 55;
    // The id names a 3D object that exists but is not a mesh. It is refused before the plugin is
    // reached, as the empty call list shows.
    EXPECT_FALSE(tdn_physx3_create_actor_mesh(3, &id, object, 1, 0, 0, 0, 1, 0));  // no mesh
    EXPECT_TRUE(calls().empty());
    // The plugin makes no actor: false, nothing written.
    EXPECT_FALSE(tdn_physx3_create_actor_mesh(3, &id, mesh, 1, 1, 2, 3, 0, 4));
    EXPECT_EQ(id, 55);
    script.answer("create_actor_mesh", {8});
    EXPECT_TRUE(tdn_physx3_create_actor_mesh_v2(&id, mesh, 0, 1, 2, 3, 2, 4));
    EXPECT_EQ(id, 8);
    const std::string m = "node:" + std::to_string(mesh);
    // The flag that follows the mesh id moves in front of the mesh in the plugin's call, where 1
    // reads true and 0 reads false. The refused creation is not followed by a scene_add_actor,
    // although scene 3 was given.
    const std::vector<std::string> want = {"create_actor_mesh true " + m + " 1 2 3 0 4",
                                           "create_actor_mesh false " + m + " 1 2 3 2 4"};
    EXPECT_EQ(calls(), want);
}

TEST_F(ActorTest, MaterialsAreFormCAndTheMaterialForwarders) {
    // Materials differ from actors in two ways: the 0 of a refusal is written to the id, and a
    // null id pointer is accepted, with the plugin still called and its answer 5 giving true.
    script.answer("create_material", {0, 5});
    int id = 9;
    EXPECT_FALSE(tdn_physx3_create_material(&id, 0.5f, 0.25f, 0.125f));
    EXPECT_EQ(id, 0);  // written, 0 included
    EXPECT_TRUE(tdn_physx3_create_material(nullptr, 1, 1, 0));
    script.answer("kill_material", {1});
    EXPECT_TRUE(tdn_physx3_kill_material(5));
    const std::vector<std::string> want = {"create_material 0.5 0.25 0.125", "create_material 1 1 0",
                                           "kill_material 5"};
    EXPECT_EQ(calls(), want);
}

TEST_F(ActorTest, PosesGoAsFourFloatsAndComeBackFromPresetBuffers) {
    EXPECT_TRUE(tdn_physx3_set_actor_position(4, 1, 2, 3));
    EXPECT_TRUE(tdn_physx3_set_actor_orientation(4, 0, 0.5f, 0, 0.75f));
    // Orientations go out with w last, so Euler angles of zero arrive as the identity {0,0,0,1}.
    // Positions get a 1 as their fourth component.
    EXPECT_TRUE(tdn_physx3_set_actor_euler_angles(4, 0, 0, 0));
    EXPECT_TRUE(tdn_physx3_set_actor_transform(4, 1, 2, 3, 0, 0, 0, 1));
    // The function hands the plugin a buffer preset to {0,0,0,1} and copies out the components
    // asked for. Starting y at -1 makes that copy visible: with no output scripted, it turns into
    // the preset 0.
    float y = -1;
    EXPECT_TRUE(tdn_physx3_get_actor_position(4, nullptr, &y, nullptr));  // only y is written
    EXPECT_EQ(y, 0.0f);
    float qw = 0;
    EXPECT_TRUE(tdn_physx3_get_actor_orientation(4, nullptr, nullptr, nullptr, &qw));
    EXPECT_EQ(qw, 1.0f);  // a plugin that writes nothing leaves the identity
    // The scripted values reach the caller, 5 + 6 + 7 = 18, yet the journal line of this call
    // still shows the preset, because an entry is made before outputs are written.
    script.outputs("get_actor_position", {5, 6, 7, 1});
    float x = 0, z = 0;
    EXPECT_TRUE(tdn_physx3_get_actor_position(4, &x, &y, &z));
    EXPECT_EQ(x + y + z, 18.0f);
    // This getter passes the caller's own array on without a preset, so the journal shows sixteen
    // zeros and not an identity matrix. The null pointers go on as null.
    float m[16] = {};
    tdn_physx3_actor_get_transform(4, m, nullptr, nullptr);
    const std::vector<std::string> want = {
        "set_actor_position 4 {1,2,3,1}",
        "set_actor_orientation 4 {0,0.5,0,0.75}",
        "set_actor_orientation 4 {0,0,0,1}",
        "set_actor_transform 4 {1,2,3,1} {0,0,0,1}",
        "get_actor_position 4 {0,0,0,1}",
        "get_actor_orientation 4 {0,0,0,1}",
        "get_actor_position 4 {0,0,0,1}",
        "actor_get_transform 4 {0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0} null null"};
    EXPECT_EQ(calls(), want);
}

TEST_F(ActorTest, PosesOntoObjects) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int object = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    // The scale multiplies the position too: (1, 2, 3) scaled by 2 lands at (2, 4, 6). The
    // unscaled call after it puts the object at the plain position.
    script.outputs("get_actor_position", {1, 2, 3, 1});
    EXPECT_TRUE(tdn_physx3_apply_actor_transform_with_scale(4, object, 2, 2, 2));
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, 6.0f);
    EXPECT_TRUE(tdn_physx3_apply_actor_transform(4, object));
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
    // Elements 12 to 14 of the matrix hold the translation, here (7, 8, 9), so y reads 8.
    script.outputs("get_actor_matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1});
    EXPECT_TRUE(tdn_physx3_apply_actor_transform_v2(4, object));
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(y, 8.0f);
    // No object: false, the plugin not called; _v3 hands the plugin null.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_physx3_apply_actor_transform(4, 999999));
    tdn_physx3_apply_actor_transform_v3(4, 999999);
    tdn_physx3_apply_actor_transform_v3(4, object);
    // The kinematic target from an object at (5, 0, 0); the object comes first.
    ASSERT_TRUE(TDN_C_Object_Set_Position(object, 5, 0, 0));
    // The last answer repeats, so a swapped call that reached the plugin would return true. The
    // false below therefore comes from the object lookup.
    script.answer("actor_set_kinematic_target_transform", {1});
    EXPECT_TRUE(tdn_physx3_actor_set_kinematic_target_transform(object, 4));
    EXPECT_FALSE(tdn_physx3_actor_set_kinematic_target_transform(4, object));  // swapped: no object 4
    // Binding: a 3D object, or null for an id that names nothing (still true).
    EXPECT_TRUE(tdn_physx3_actor_set_3d_object(4, object, 2));
    EXPECT_TRUE(tdn_physx3_actor_set_3d_object(4, 999999, 2));
    const std::string o = "node:" + std::to_string(object);
    // Seven calls leave five entries: the two that found no object and answered false are absent.
    const std::vector<std::string> want = {"apply_actor_transform 4 null", "apply_actor_transform 4 " + o,
                                           "actor_set_kinematic_target_transform 4 {5,0,0,1} {0,0,0,1}",
                                           "actor_set_3d_object 4 " + o + " 2",
                                           "actor_set_3d_object 4 null 2"};
    EXPECT_EQ(calls(), want);
}

TEST_F(ActorTest, ForwardersPassTheirArgumentsInOrder) {
    // Targets for the getters, captured by reference. They start at zero because the journal
    // prints what they hold, and no output is scripted that would change them between rows.
    float f = 0;
    int n = 0;
    float v[3] = {};
    // `made` is the whole journal text expected from `call`, without the plugin kind in front.
    struct Row {
        std::function<bool()> call;
        const char* made;
    };
    // Distinct values such as 1 2 3 4 5 6 make a swapped pair change the text. The last row
    // supplies its own true through a comma expression, so its result says nothing about the
    // function.
    const Row rows[] = {
        {[] { return tdn_physx3_update_material(5, 1, 2, 3); }, "update_material 5 1 2 3"},
        {[] { return tdn_physx3_actor_set_material(4, 5); }, "actor_set_material 4 5"},
        {[] { return tdn_physx3_scene_add_actor(3, 4); }, "scene_add_actor 3 4"},
        {[] { return tdn_physx3_scene_remove_actor(3, 4); }, "scene_remove_actor 3 4"},
        {[] { return tdn_physx3_kill_actor(4); }, "kill_actor 4"},
        {[] { return tdn_physx3_actor_set_stabilization_threshold(4, 0.5f); },
         "actor_set_stabilization_threshold 4 0.5"},
        {[] { return tdn_physx3_actor_set_sleep_threshold(4, 0.5f); }, "actor_set_sleep_threshold 4 0.5"},
        {[&] { return tdn_physx3_actor_get_sleep_threshold(4, &f); }, "actor_get_sleep_threshold 4 {0}"},
        {[&] { return tdn_physx3_actor_is_sleeping(4, &n); }, "actor_is_sleeping 4 {0}"},
        {[] { return tdn_physx3_actor_put_to_sleep(4); }, "actor_put_to_sleep 4"},
        {[] { return tdn_physx3_actor_wake_up(4, 0.25f); }, "actor_wake_up 4 0.25"},
        {[] { return tdn_physx3_actor_set_linear_damping(4, 0.5f); }, "actor_set_linear_damping 4 0.5"},
        {[] { return tdn_physx3_actor_set_angular_damping(4, 0.5f); }, "actor_set_angular_damping 4 0.5"},
        {[] { return tdn_physx3_actor_update_mass(4, 2); }, "actor_update_mass 4 2"},
        {[] { return tdn_physx3_actor_set_linear_velocity(4, 1, 2, 3); },
         "actor_set_linear_velocity 4 1 2 3"},
        {[&] { return tdn_physx3_actor_get_linear_velocity(4, v); }, "actor_get_linear_velocity 4 {0,0,0}"},
        {[&] { return tdn_physx3_actor_get_linear_speed2(4, &f); }, "actor_get_linear_speed2 4 {0}"},
        {[] { return tdn_physx3_actor_set_angular_velocity(4, 1, 2, 3); },
         "actor_set_angular_velocity 4 1 2 3"},
        {[&] { return tdn_physx3_actor_get_angular_velocity(4, v); }, "actor_get_angular_velocity 4 {0,0,0}"},
        {[&] { return tdn_physx3_actor_get_angular_speed2(4, &f); }, "actor_get_angular_speed2 4 {0}"},
        {[] { return tdn_physx3_actor_set_kinematic_state(4, true); }, "actor_set_kinematic_state 4 true"},
        {[] { return tdn_physx3_actor_enable_ccd(4, false); }, "actor_enable_ccd 4 false"},
        {[] { return tdn_physx3_actor_set_solver_iterations(4, 8, 2); }, "actor_set_solver_iterations 4 8 2"},
        {[] { return tdn_physx3_actor_set_max_depenetration_velocity(4, 3); },
         "actor_set_max_depenetration_velocity 4 3"},
        {[] { return tdn_physx3_actor_set_gravity_state(4, false); }, "actor_set_gravity_state 4 false"},
        {[] { return tdn_physx3_actor_set_kinematic_target(4, 1, 2, 3, 4, 5, 6); },
         "actor_set_kinematic_target 4 1 2 3 4 5 6"},
        {[] { return tdn_physx3_actor_set_kinematic_target_v2(4, 1, 2, 3, 0, 0, 0, 1); },
         "actor_set_kinematic_target_v2 4 1 2 3 0 0 0 1"},
        {[] { return tdn_physx3_actor_add_force(4, 1, 2, 3, 1); }, "actor_add_force 4 1 2 3 1"},
        {[] { return tdn_physx3_actor_add_force_at_position(4, 1, 2, 3, 4, 5, 6, 2); },
         "actor_add_force_at_position 4 1 2 3 4 5 6 2"},
        {[] { return tdn_physx3_actor_get_contact_info(4, nullptr, nullptr); },
         "actor_get_contact_info 4 null null"},
        {[] { return (tdn_physx3_actor_clear_forces(4), true); }, "actor_clear_forces 4"},
    };
    for (const Row& r : rows) {
        // Cleared for each row, so that the comparison can demand exactly one entry. The result of
        // the call is ignored here, because the fake answers zero where nothing is scripted.
        tdc::Journal::get().clear();
        r.call();
        EXPECT_EQ(calls(), std::vector<std::string>{r.made});
    }
    // Before a load every one answers false and calls nothing.
    engine.plugins_unload_all();
    // The same closures run again with the plugin gone; now the result counts as well as the
    // journal.
    for (const Row& r : rows) {
        tdc::Journal::get().clear();
        // This row yields true by construction, so just its empty journal can be checked. The
        // std::string makes this a comparison of text, where two char pointers would compare
        // addresses.
        if (std::string(r.made) != "actor_clear_forces 4") {
            EXPECT_FALSE(r.call()) << r.made;
        } else {
            r.call();
        }
        EXPECT_TRUE(calls().empty()) << r.made;
    }
}

}  // namespace

namespace {

TEST_F(ActorTest, JointsGetTheirFramesWhateverTheFirstArgument) {
    // `at` is a position and `flat` holds three zero angles. The plugin gets the first with a 1
    // added, {1,2,3,1}, and the second as the identity quaternion {0,0,0,1}.
    const float at[3] = {1, 2, 3}, flat[3] = {0, 0, 0};
    script.answer("joint_create", {0, 6});
    int id = 9;
    EXPECT_FALSE(tdn_physx3_joint_create(0, &id, 3, 4, at, flat, 5, at, flat));  // refused: written, false
    EXPECT_EQ(id, 0);
    // 99 in place of 0 leads to the same plugin call, so the first argument is not passed on.
    EXPECT_TRUE(tdn_physx3_joint_create(99, &id, 3, 4, at, flat, 5, at, flat));
    EXPECT_EQ(id, 6);
    // A null position stops the call before the plugin: the list below holds two joint_create
    // lines, not three.
    EXPECT_FALSE(tdn_physx3_joint_create(0, &id, 3, 4, nullptr, flat, 5, at, flat));
    const std::string made = "joint_create 3 4 {1,2,3,1} {0,0,0,1} 5 {1,2,3,1} {0,0,0,1}";
    EXPECT_EQ(calls(), (std::vector<std::string>{made, made}));
    tdc::Journal::get().clear();
    script.answer("joint_revolute_set_angular_limits", {1});
    script.answer("joint_set_motor_params", {1});
    EXPECT_TRUE(tdn_physx3_joint_revolute_set_angular_limits(6, 1, 2, 3, 4, 5, 6, 7));
    EXPECT_TRUE(tdn_physx3_joint_set_motor_params(6, 1, 2, false, true));
    EXPECT_EQ(calls(), (std::vector<std::string>{"joint_revolute_set_angular_limits 6 1 2 3 4 5 6 7",
                                                 "joint_set_motor_params 6 1 2 false true"}));
    engine.plugins_unload_all();
    EXPECT_FALSE(tdn_physx3_joint_kill_all());
    // Looks at the last entry alone, which leaves room for entries made by the unload itself. The
    // empty() test has to come first, since back() on an empty vector is undefined.
    EXPECT_TRUE(calls().empty() || calls().back() != "joint_kill_all");
}

}  // namespace
