// The PhysX 5 materials, joints, actors, poses, 3D objects and dynamics against the recording fake:
// what each export hands the plugin in which order, and what it answers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "physx5_fixture.h"
#include "tdn/mesh.h"
#include "tdn/object.h"
#include "tdn/physx_grb.h"
#include "tdn/vertex_pool.h"

namespace {

using physx5_test::FakeTest;

// Base for the tests that need the plugin in place: it loads the recording fake before each test
// and empties the journal, so a test's expected list starts with its own first call. Tests of the
// state before a load use FakeTest directly.
class ActorTest : public FakeTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the load below relies on what it prepares.
        FakeTest::SetUp();
        ASSERT_TRUE(tdn_physx5_load_plugin());
        // Cleared after the load, so that nothing recorded while loading shows up in a test's
        // calls.
        tdc::Journal::get().clear();
    }
};

// These exports must not load the plugin on demand: with none loaded they return without a call,
// and the load counter stays 0.
TEST_F(FakeTest, ClearForcesAndTheTransformBeforeALoadLoadNothing) {
    float m[16] = {}, p[3] = {}, q[4] = {};
    tdn_physx5_actor_clear_forces(1);
    tdn_physx5_actor_get_transform(1, m, p, q);
    tdn_physx5_apply_actor_transform_v3(1, 2);
    // A value other than 0, so the check below tells an untouched count from one that was reset to
    // 0.
    unsigned count = 7;
    EXPECT_FALSE(tdn_physx5_scene_get_num_active_actors(1, &count));
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(calls().empty());
}

// A render-set entry ties its actor to the 3D object through slot 108 once PhysX 5 is loaded.
TEST_F(FakeTest, ARenderSetEntryTiesItsActorOnceTheKindIsLoaded) {
    // Objects live in the engine's window, so one has to exist before tdn_object_create can
    // succeed.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int object = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    // Two entries, so the valid indices are 0 and 1; index 2 below is the first one refused.
    const int set = tdn_physx5_grb_alloc_actors(2);
    ASSERT_GT(set, 0);
    tdc::Journal::get().clear();
    // Without the plugin the entry is still accepted: the export answers true, but no tie is made
    // and no load is triggered.
    EXPECT_TRUE(tdn_physx5_grb_set_actor_id(set, 1, 7, object));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(loads, 0);
    ASSERT_TRUE(tdn_physx5_load_plugin());
    tdc::Journal::get().clear();
    // The same entry set again after the load now reaches the plugin. Setting it earlier did not
    // queue a tie for later.
    EXPECT_TRUE(tdn_physx5_grb_set_actor_id(set, 1, 7, object));
    EXPECT_TRUE(tdn_physx5_grb_set_actor_id(set, 0, 8, 999999));   // no 3D object: stored, not tied
    EXPECT_FALSE(tdn_physx5_grb_set_actor_id(set, 2, 9, object));  // past the set
    // Three sets and one call: the entry without a 3D object and the refused index must leave no
    // line in the journal.
    EXPECT_EQ(calls(),
              std::vector<std::string>{"actor_set_3d_object 7 node:" + std::to_string(object) + " 1"});
    EXPECT_TRUE(tdn_physx5_grb_free_actors(set));
}

// The forms that take a scene id create the actor and then add it to that scene; the _v2 forms
// only create. All calls are compared as one list at the end, so both the order and the absence of
// extra calls count.
TEST_F(ActorTest, CreatorsAddToTheirSceneOnlyWhatWasMade) {
    // Scripted answers are used in turn: the first sphere gets id 9, the second gets 0, a refusal.
    // When a list runs out its last answer repeats, which is why the single 13 for capsules serves
    // both capsule calls below.
    script.answer("create_actor_sphere", {9, 0});
    int id = 55;
    EXPECT_TRUE(tdn_physx5_create_actor_sphere(7, &id, 1, 2, 3, 0.5f, 2, 4));
    EXPECT_EQ(id, 9);
    // Refused (id 0): false, nothing written, no scene add, one trace.
    forget_warnings();
    // The id still holds 9 from the call before, so the next check shows that a refusal leaves the
    // caller's variable alone. In the expected list the refused sphere is followed directly by the
    // box, with no scene_add_actor between them.
    EXPECT_FALSE(tdn_physx5_create_actor_sphere(7, &id, 1, 2, 3, 0.5f, 2, 4));
    EXPECT_EQ(id, 9);
    EXPECT_EQ(warnings().size(), 1u);
    // The out-pointer is required.
    EXPECT_FALSE(tdn_physx5_create_actor_capsule(7, nullptr, 1, 2, 3, 0.5f, 1, 2, 3));
    // This 11 serves two calls: the _v2 box here, which is added to no scene, and the box at the
    // end, which gives the line scene_add_actor 6 11.
    script.answer("create_actor_box", {11});
    EXPECT_TRUE(tdn_physx5_create_actor_box_v2(&id, 1, 2, 3, 4, 5, 6, 7, 8, 0.5f, 0.25f, 0.125f));
    script.answer("create_actor_plane", {12});
    // The last argument, -3, is the int value; it must arrive at the plugin as -3 and not be
    // clamped or turned into 0.
    EXPECT_TRUE(tdn_physx5_create_actor_plane(2, &id, 0, 1, 0, 0, -3));
    script.answer("create_actor_capsule", {13});
    EXPECT_TRUE(tdn_physx5_create_actor_capsule_v2(&id, 1, 2, 3, 0.5f, 1, 2, 3));
    EXPECT_TRUE(tdn_physx5_create_actor_capsule(8, &id, 1, 2, 3, 0.5f, 1, 2, 3));
    script.answer("create_actor_sphere", {14});
    EXPECT_TRUE(tdn_physx5_create_actor_sphere_v2(&id, 1, 2, 3, 0.5f, 2, 4));
    script.answer("create_actor_plane", {15});
    EXPECT_TRUE(tdn_physx5_create_actor_plane_v2(&id, 0, 0, 1, 2, 1));
    EXPECT_TRUE(tdn_physx5_create_actor_box(6, &id, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0));
    // The int value after the numbers goes through as it is, a negative one included.
    const std::vector<std::string> want = {"create_actor_sphere 1 2 3 0.5 2 4",
                                           "scene_add_actor 7 9",
                                           "create_actor_sphere 1 2 3 0.5 2 4",
                                           "create_actor_box 1 2 3 4 5 6 7 8 0.5 0.25 0.125",
                                           "create_actor_plane 0 1 0 0 -3",
                                           "scene_add_actor 2 12",
                                           "create_actor_capsule 1 2 3 0.5 1 2 3",
                                           "create_actor_capsule 1 2 3 0.5 1 2 3",
                                           "scene_add_actor 8 13",
                                           "create_actor_sphere 1 2 3 0.5 2 4",
                                           "create_actor_plane 0 0 1 2 1",
                                           "create_actor_box 1 2 3 4 5 6 7 8 0 0 0",
                                           "scene_add_actor 6 11"};
    // The capsule call with a null out-pointer has no line in the list: it is turned away before
    // the plugin is asked, so no actor is made whose id the caller could not learn.
    EXPECT_EQ(calls(), want);
}

// PhysX 5's mesh creators answer true only for an actor made.
TEST_F(ActorTest, MeshCreatorsAnswerForTheActorMade) {
    // The window is what the ids are looked up in; the object, the mesh and the vertex pool are
    // all made through the engine so that each id names something real of its kind.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int object = 0, mesh = 0, pool = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(TDN_C_VertexPool_Init(4, false, false, 0, &pool));
    // Making the engine's objects is not under test, so whatever was recorded so far is dropped.
    tdc::Journal::get().clear();
    int id = 55;
    // No mesh behind the id (a plain object, a vertex pool, nothing): false, nothing called.
    EXPECT_FALSE(tdn_physx5_create_actor_mesh(3, &id, object, 1, 0, 0, 0, 1, 0));
    EXPECT_FALSE(tdn_physx5_create_actor_mesh_v2(&id, pool, 1, 0, 0, 0, 1, 0));
    EXPECT_FALSE(tdn_physx5_create_actor_mesh_v2(&id, 999999, 1, 0, 0, 0, 1, 0));
    EXPECT_TRUE(calls().empty());
    // The plugin refuses: false, nothing written or added, one trace.
    forget_warnings();
    // No answer is scripted for create_actor_mesh yet, and the fake then gives id 0, which counts
    // as a refusal. The id keeps its 55.
    EXPECT_FALSE(tdn_physx5_create_actor_mesh(3, &id, mesh, 1, 1, 2, 3, 0, 4));
    EXPECT_EQ(id, 55);
    EXPECT_EQ(warnings().size(), 1u);
    script.answer("create_actor_mesh", {8});
    // The flag is 2 here and 1 above, and both are recorded as true; the 0 passed to the _v2 form
    // below is recorded as false. A nonzero flag is thus reduced to a bool, not handed on as a
    // number.
    EXPECT_TRUE(tdn_physx5_create_actor_mesh(3, &id, mesh, 2, 1, 2, 3, 0, 4));
    EXPECT_EQ(id, 8);
    EXPECT_TRUE(tdn_physx5_create_actor_mesh_v2(&id, mesh, 0, 1, 2, 3, 2, 4));
    // The fake writes a node pointer as "node:" and its id, so the list also proves that the mesh
    // itself was resolved and passed.
    const std::string m = "node:" + std::to_string(mesh);
    // The flag goes first, as a bool, then the mesh.
    const std::vector<std::string> want = {
        "create_actor_mesh true " + m + " 1 2 3 0 4", "create_actor_mesh true " + m + " 1 2 3 0 4",
        "scene_add_actor 3 8", "create_actor_mesh false " + m + " 1 2 3 2 4"};
    EXPECT_EQ(calls(), want);
}

// Materials and joints differ from the actor creators in two ways: a refused id is written to the
// caller's variable, and a material may be made without an out-pointer.
TEST_F(ActorTest, MaterialsAndJointsWriteWhatWasMade) {
    // A null out-pointer still makes the material; a refusal is written and answers false.
    script.answer("create_material", {5, 0});
    EXPECT_TRUE(tdn_physx5_create_material(nullptr, 0.5f, 0.25f, 0.125f));
    // Starts at 9 so that the 0 written by the refusal can be seen.
    int id = 9;
    forget_warnings();
    EXPECT_FALSE(tdn_physx5_create_material(&id, 1, 1, 0));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(warnings().size(), 1u);
    // Whatever the first argument, the same call; angles (0, 0, 0) give the identity, positions w 1.
    script.answer("joint_create", {6, -2});
    const float p0[3] = {1, 2, 3}, p1[3] = {4, 5, 6}, none[3] = {0, 0, 0};
    // Each position of three floats is passed as four with w 1, so (1, 2, 3) becomes {1,2,3,1},
    // and each set of three angles is passed as a quaternion. The export's first argument, 0 and
    // then 99 below, appears nowhere in the line.
    const std::string made = "joint_create 2 7 {1,2,3,1} {0,0,0,1} 8 {4,5,6,1} {0,0,0,1}";
    EXPECT_TRUE(tdn_physx5_joint_create(0, &id, 2, 7, p0, none, 8, p1, none));
    EXPECT_EQ(id, 6);
    // The second scripted answer is -2: a negative id is a failure too, not only 0, and it is
    // written as it came.
    EXPECT_FALSE(tdn_physx5_joint_create(99, &id, 2, 7, p0, none, 8, p1, none));
    EXPECT_EQ(id, -2);
    // A null vector: false, nothing made.
    EXPECT_FALSE(tdn_physx5_joint_create(0, &id, 2, 7, p0, none, 8, nullptr, none));
    // Only two joint_create lines are expected for three calls, because the null vector stops the
    // third before the plugin.
    EXPECT_EQ(calls(), (std::vector<std::string>{"create_material 0.5 0.25 0.125", "create_material 1 1 0",
                                                 made, made}));
}

// Each setter should make exactly one plugin call, with its arguments in the given order, and hand
// the plugin's bool back unchanged.
TEST_F(ActorTest, TheJointSetters) {
    // One row per export: op is the plugin operation whose answer is scripted, call runs the
    // export, and made is the whole journal line expected from it. A new setter needs only a new
    // row.
    struct Row {
        const char* op;
        std::function<bool()> call;
        const char* made;
    };
    // The arguments within a row are mostly distinct, so two that were swapped on the way to the
    // plugin would change the recorded line.
    const Row rows[] = {
        {"joint_kill", [] { return tdn_physx5_joint_kill(6); }, "joint_kill 6"},
        {"joint_kill_all", [] { return tdn_physx5_joint_kill_all(); }, "joint_kill_all"},
        {"joint_set_break_force", [] { return tdn_physx5_joint_set_break_force(6, 10, 20); },
         "joint_set_break_force 6 10 20"},
        {"joint_is_broken", [] { return tdn_physx5_joint_is_broken(6); }, "joint_is_broken 6"},
        {"joint_distance_set_distances", [] { return tdn_physx5_joint_distance_set_distances(6, 1, 2); },
         "joint_distance_set_distances 6 1 2"},
        {"joint_distance_set_spring", [] { return tdn_physx5_joint_distance_set_spring(6, 3, 4); },
         "joint_distance_set_spring 6 3 4"},
        {"joint_prismatic_set_limits", [] { return tdn_physx5_joint_prismatic_set_limits(6, -1, 1, 5); },
         "joint_prismatic_set_limits 6 -1 1 5"},
        {"joint_revolute_set_rotational_limits",
         [] { return tdn_physx5_joint_revolute_set_rotational_limits(6, -1, 1, 5); },
         "joint_revolute_set_rotational_limits 6 -1 1 5"},
        // Six floats.
        {"joint_revolute_set_angular_limits",
         [] { return tdn_physx5_joint_revolute_set_angular_limits(6, 1, 2, 3, 4, 5, 6); },
         "joint_revolute_set_angular_limits 6 1 2 3 4 5 6"},
        {"joint_set_motor_params", [] { return tdn_physx5_joint_set_motor_params(6, 1, 2, false, true); },
         "joint_set_motor_params 6 1 2 false true"},
        {"joint_spherical_set_limit_cone",
         [] { return tdn_physx5_joint_spherical_set_limit_cone(6, 1, 2, 3); },
         "joint_spherical_set_limit_cone 6 1 2 3"},
        {"kill_material", [] { return tdn_physx5_kill_material(5); }, "kill_material 5"},
        {"update_material", [] { return tdn_physx5_update_material(5, 1, 2, 3); }, "update_material 5 1 2 3"},
        {"actor_set_material", [] { return tdn_physx5_actor_set_material(4, 5); }, "actor_set_material 4 5"},
    };
    for (const Row& r : rows) {
        // Both answers are tried; with true alone, an export that ignored the plugin and returned
        // true would pass.
        for (double answer : {1.0, 0.0}) {
            script.answer(r.op, {answer});
            // Cleared for each call, so the comparison below also catches a second call or a
            // missing one.
            tdc::Journal::get().clear();
            EXPECT_EQ(r.call(), answer != 0) << r.op;
            EXPECT_EQ(calls(), std::vector<std::string>{r.made});
        }
    }
}

// The plugin works with positions and quaternions of four floats, while the exports take separate
// numbers. The list at the end shows what the export puts into the buffers before the call: the
// fake records a buffer as it was handed over, not as it was filled.
TEST_F(ActorTest, PosesAndTheirPresetBuffers) {
    EXPECT_TRUE(tdn_physx5_set_actor_position(4, 1, 2, 3));
    EXPECT_TRUE(tdn_physx5_set_actor_orientation(4, 0, 0.5f, 0, 0.75f));
    EXPECT_TRUE(tdn_physx5_set_actor_euler_angles(4, 0, 0, 0));
    EXPECT_TRUE(tdn_physx5_set_actor_transform(4, 1, 2, 3, 0, 0, 0, 1));
    // Only y asked for: only y written.
    script.outputs("get_actor_position", {5, 6, 7, 1});
    // Preset to -1, a value neither the defaults nor the scripted outputs contain, so a write
    // shows.
    float x = -1, y = -1, w = -1;
    // The plugin's buffer is filled with 5, 6, 7, 1, but only the second number, 6, has a pointer
    // to go to; null pointers are skipped.
    EXPECT_TRUE(tdn_physx5_get_actor_position(4, nullptr, &y, nullptr));
    EXPECT_EQ(y, 6.0f);
    EXPECT_TRUE(tdn_physx5_get_actor_orientation(4, &x, nullptr, nullptr, &w));
    EXPECT_EQ(x, 0.0f);  // a plugin that writes nothing leaves (0, 0, 0, 1)
    EXPECT_EQ(w, 1.0f);
    float p[3] = {};
    // This export has no buffers of its own: null pointers reach the plugin as null, and p arrives
    // with the three zeros the caller put there.
    tdn_physx5_actor_get_transform(4, nullptr, p, nullptr);
    const std::vector<std::string> want = {
        "set_actor_position 4 {1,2,3,1}",         "set_actor_orientation 4 {0,0.5,0,0.75}",
        "set_actor_orientation 4 {0,0,0,1}",      "set_actor_transform 4 {1,2,3,1} {0,0,0,1}",
        "get_actor_position 4 {0,0,0,1}",         "get_actor_orientation 4 {0,0,0,1}",
        "actor_get_transform 4 null {0,0,0} null"};
    // There is no operation for Euler angles in the list: the export turns them into a quaternion,
    // and (0, 0, 0) arrives as set_actor_orientation with {0,0,0,1}.
    EXPECT_EQ(calls(), want);
}

// Poses go both ways here: from an actor onto an engine object by three routes, and from an object
// to an actor as its kinematic target.
TEST_F(ActorTest, PosesOntoObjectsAndTheKinematicTargetFromOne) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int object = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    script.outputs("get_actor_position", {1, 2, 3, 1});
    // The scale multiplies the position: (1, 2, 3) times 2 is (2, 4, 6). The sum of 12 and the y
    // of 4 are checked below.
    EXPECT_TRUE(tdn_physx5_apply_actor_transform_with_scale(4, object, 2, 2, 2));
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(x + y + z, 12.0f);  // (2, 4, 6)
    EXPECT_EQ(y, 4.0f);
    // The plain form puts the same scripted position on the object unscaled, so z goes from 6 back
    // to 3.
    EXPECT_TRUE(tdn_physx5_apply_actor_transform(4, object));
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(z, 3.0f);
    // An identity rotation with the translation in the last four numbers. The _v2 form reads this
    // matrix instead of the position, so y becomes 8.
    script.outputs("get_actor_matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1});
    EXPECT_TRUE(tdn_physx5_apply_actor_transform_v2(4, object));
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(y, 8.0f);
    // The reads above are not part of the expected list, which starts with the calls on an unknown
    // object.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_physx5_apply_actor_transform(4, 999999));
    EXPECT_FALSE(tdn_physx5_apply_actor_transform_with_scale(4, 999999, 1, 1, 1));
    // Unlike the two forms above, which answer false without a call, this one still calls the
    // plugin and passes null for an id that names no object.
    tdn_physx5_apply_actor_transform_v3(4, 999999);
    // The object first, the actor second; swapped, the actor id names no object: false.
    ASSERT_TRUE(TDN_C_Object_Set_Position(object, 5, 0, 0));
    script.answer("actor_set_kinematic_target_transform", {1});
    // The object's position (5, 0, 0) arrives as {5,0,0,1} together with the identity rotation.
    // The actor id is passed on unchecked by the export, so 999997 reaches the plugin.
    EXPECT_TRUE(tdn_physx5_actor_set_kinematic_target_transform(object, 999997));
    EXPECT_FALSE(tdn_physx5_actor_set_kinematic_target_transform(999997, object));
    // Binding a 3D object of the window, or null for an id that names nothing (still true).
    EXPECT_TRUE(tdn_physx5_actor_set_3d_object(4, object, 2));
    EXPECT_TRUE(tdn_physx5_actor_set_3d_object(4, 999999, 2));
    const std::string o = "node:" + std::to_string(object);
    const std::vector<std::string> want = {
        "apply_actor_transform 4 null", "actor_set_kinematic_target_transform 999997 {5,0,0,1} {0,0,0,1}",
        "actor_set_3d_object 4 " + o + " 2", "actor_set_3d_object 4 null 2"};
    EXPECT_EQ(calls(), want);
}

// The state is the int the plugin writes; the export answers the plugin's bool.
TEST_F(ActorTest, SleepingIsTheWrittenIntNotTheAnswer) {
    // Answer and written value are scripted to disagree, so an export that returned the state, or
    // stored its answer in the int, would fail one of the two checks.
    script.answer("actor_is_sleeping", {0});
    script.outputs("actor_is_sleeping", {1});
    int sleeping = 0;
    EXPECT_FALSE(tdn_physx5_actor_is_sleeping(4, &sleeping));
    EXPECT_EQ(sleeping, 1);
}

TEST_F(ActorTest, TheSceneWideOperations) {
    // The row for the active actors compares its count with this 12.
    script.answer("scene_get_num_active_actors", {12});
    struct Row {
        std::function<bool()> call;
        const char* made;
    };
    const Row rows[] = {
        // The scene id is not passed on, whatever it is, 0 included; the second form passes it.
        {[] { return tdn_physx5_scene_sync_3d_objects(0); }, "scene_sync_3d_objects"},
        {[] { return tdn_physx5_scene_sync_3d_objects(9); }, "scene_sync_3d_objects"},
        {[] { return tdn_physx5_scene_sync_3d_objects_v2(9); }, "scene_sync_3d_objects_v2 9"},
        {[] { return tdn_physx5_scene_reset_all_contacts(9); }, "scene_reset_all_contacts"},
        {[] {
             // Checks both halves at once: the export answers true and the count was written.
             unsigned n = 0;
             return tdn_physx5_scene_get_num_active_actors(9, &n) && n == 12;
         },
         "scene_get_num_active_actors 9"},
        {[] { return tdn_physx5_actor_get_contact_info(4, nullptr, nullptr); },
         "actor_get_contact_info 4 null null"},
    };
    for (const Row& r : rows) {
        tdc::Journal::get().clear();
        EXPECT_TRUE(r.call()) << r.made;
        EXPECT_EQ(calls(), std::vector<std::string>{r.made});
    }
    tdc::Journal::get().clear();
    // The out-pointer is required here and the plugin is not called without it, whereas
    // actor_get_contact_info above passes its null pointers on.
    EXPECT_FALSE(tdn_physx5_scene_get_num_active_actors(9, nullptr));
    EXPECT_TRUE(calls().empty());
}

TEST_F(ActorTest, TheDynamicsForwarders) {
    // These variables are captured by reference and passed as out-buffers. No outputs are
    // scripted, so they stay 0 through all the rounds, and that is why the rows can expect {0} and
    // {0,0,0}.
    float f = 0;
    int n = 0;
    float v[3] = {};
    struct Row {
        std::function<bool()> call;
        const char* made;
    };
    // Unlike the joint table these rows carry no operation name; the loop below takes it from the
    // start of the expected line.
    const Row rows[] = {
        {[] { return tdn_physx5_scene_add_actor(3, 4); }, "scene_add_actor 3 4"},
        {[] { return tdn_physx5_scene_remove_actor(3, 4); }, "scene_remove_actor 3 4"},
        {[] { return tdn_physx5_kill_actor(4); }, "kill_actor 4"},
        {[] { return tdn_physx5_actor_update_mass(4, 2); }, "actor_update_mass 4 2"},
        {[] { return tdn_physx5_actor_set_stabilization_threshold(4, 0.5f); },
         "actor_set_stabilization_threshold 4 0.5"},
        {[] { return tdn_physx5_actor_set_sleep_threshold(4, 0.5f); }, "actor_set_sleep_threshold 4 0.5"},
        {[&] { return tdn_physx5_actor_get_sleep_threshold(4, &f); }, "actor_get_sleep_threshold 4 {0}"},
        {[&] { return tdn_physx5_actor_is_sleeping(4, &n); }, "actor_is_sleeping 4 {0}"},
        {[] { return tdn_physx5_actor_put_to_sleep(4); }, "actor_put_to_sleep 4"},
        {[] { return tdn_physx5_actor_wake_up(4, 0.25f); }, "actor_wake_up 4 0.25"},
        {[] { return tdn_physx5_actor_set_linear_damping(4, 0.5f); }, "actor_set_linear_damping 4 0.5"},
        {[] { return tdn_physx5_actor_set_angular_damping(4, 0.5f); }, "actor_set_angular_damping 4 0.5"},
        {[] { return tdn_physx5_actor_set_linear_velocity(4, 1, 2, 3); },
         "actor_set_linear_velocity 4 1 2 3"},
        {[&] { return tdn_physx5_actor_get_linear_velocity(4, v); }, "actor_get_linear_velocity 4 {0,0,0}"},
        {[&] { return tdn_physx5_actor_get_linear_speed2(4, &f); }, "actor_get_linear_speed2 4 {0}"},
        {[] { return tdn_physx5_actor_set_angular_velocity(4, 1, 2, 3); },
         "actor_set_angular_velocity 4 1 2 3"},
        {[&] { return tdn_physx5_actor_get_angular_velocity(4, v); }, "actor_get_angular_velocity 4 {0,0,0}"},
        {[&] { return tdn_physx5_actor_get_angular_speed2(4, &f); }, "actor_get_angular_speed2 4 {0}"},
        {[] { return tdn_physx5_actor_add_force(4, 1, 2, 3, 1); }, "actor_add_force 4 1 2 3 1"},
        {[] { return tdn_physx5_actor_add_force_at_position(4, 1, 2, 3, 4, 5, 6, 2); },
         "actor_add_force_at_position 4 1 2 3 4 5 6 2"},
        {[] { return tdn_physx5_actor_set_kinematic_target(4, 1, 2, 3, 4, 5, 6); },
         "actor_set_kinematic_target 4 1 2 3 4 5 6"},
        {[] { return tdn_physx5_actor_set_kinematic_target_v2(4, 1, 2, 3, 0, 0, 0, 1); },
         "actor_set_kinematic_target_v2 4 1 2 3 0 0 0 1"},
        {[] { return tdn_physx5_actor_set_kinematic_state(4, true); }, "actor_set_kinematic_state 4 true"},
        {[] { return tdn_physx5_actor_enable_ccd(4, false); }, "actor_enable_ccd 4 false"},
        {[] { return tdn_physx5_actor_set_solver_iterations(4, 8, 2); }, "actor_set_solver_iterations 4 8 2"},
        {[] { return tdn_physx5_actor_set_max_depenetration_velocity(4, 3); },
         "actor_set_max_depenetration_velocity 4 3"},
        {[] { return tdn_physx5_actor_set_gravity_state(4, false); }, "actor_set_gravity_state 4 false"},
    };
    // Each hands the plugin's answer on.
    for (double answer : {1.0, 0.0}) {
        // All rows run with true first and then all with false, so an export that returned a
        // constant would fail in one of the rounds.
        for (const Row& r : rows) {
            // The text up to the first space: "scene_add_actor 3 4" gives "scene_add_actor", the
            // name the answer is scripted under. The expected line must therefore begin with the
            // plugin's own operation name.
            const std::string op = std::string(r.made).substr(0, std::string(r.made).find(' '));
            script.answer(op, {answer});
            tdc::Journal::get().clear();
            EXPECT_EQ(r.call(), answer != 0) << r.made;
            EXPECT_EQ(calls(), std::vector<std::string>{r.made});
        }
    }
    tdc::Journal::get().clear();
    // Kept out of the table and checked by its journal line alone, as it has no answer to compare.
    tdn_physx5_actor_clear_forces(4);
    EXPECT_EQ(calls(), std::vector<std::string>{"actor_clear_forces 4"});
    // Without the plugin every one answers false and calls nothing.
    engine.plugins_unload_all();
    // This loop has to stay last, because the plugin is gone from here on and the checks above
    // need it.
    for (const Row& r : rows) {
        tdc::Journal::get().clear();
        EXPECT_FALSE(r.call()) << r.made;
        // The last round scripted false for every row, so the answer alone would not show that the
        // plugin was left out; the empty journal does.
        EXPECT_TRUE(calls().empty()) << r.made;
    }
}

}  // namespace
