// The 59 exports of the Bullet3 family against the recording fake: which load the plugin and which
// read the cache only, what each hands the plugin in which order, and what each answers.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "bullet3_fixture.h"
#include "fakes/null_window.h"
#include "tdn/mesh.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

using bullet3_test::FakeTest;

// The six values differ, so a swapped or misplaced pointer shows in the journal as {4,5,6} where
// {1,2,3} was due. As corners of a sweep box they also do for a lower and an upper one, since 1 <
// 4, 2 < 5 and 3 < 6.
const float kAt[3] = {1, 2, 3}, kVelocity[3] = {4, 5, 6};

// A scene description as the plugin reads it: the values' little-endian bytes in hex.
std::string description(std::initializer_list<float> floats, tdc::u32 kind) {
    // The prefix is part of the text that the rows compare, so it must match what the fake writes
    // for a block of bytes. Twelve floats and the kind give 52 bytes, or 104 hex digits after it.
    std::string hex = "bytes:";
    // Appends four bytes in memory order, which is little-endian order just on a little-endian
    // machine. 1.0f is 0x3F800000, stored as 00 00 80 3F, and so adds "0000803f"; the kind 1 adds
    // "01000000".
    auto put = [&hex](const void* v) {
        unsigned char b[4];
        std::memcpy(b, v, 4);
        // The bytes are unsigned so that the shift gives an index from 0 to 15. As a signed char,
        // 0x80 would be negative and c >> 4 would index before the digits.
        for (unsigned char c : b) {
            hex += "0123456789abcdef"[c >> 4];
            hex += "0123456789abcdef"[c & 15];
        }
    };
    // The order of the list is the layout: a value moved or left out shifts all the bytes after it
    // and the whole string stops matching.
    for (float f : floats) put(&f);
    // The kind goes last, after the floats, and takes the same four-byte path; put would cut off
    // or overrun a value of another size.
    put(&kind);
    return hex;
}

// Three groups of four floats, each closed by a 1: gravity, the lower corner and the upper corner,
// then kind 1. tdn_bullet3_scene_init takes just an output pointer, so all these numbers are the
// export's own defaults, and a changed default has to be changed here too.
const std::string kDefaultScene = description({0, -9.81f, 0, 1, -100, 0, -100, 1, 100, 100, 100, 1}, 1);

using Export = test_fakes::PluginExport;

// Outputs start at 0 in every call (the preset buffers excepted), so that their copies read {0}.
const std::vector<Export>& exports() {
    // A row holds the name for failure messages, whether the export may load the plugin, the call
    // itself, and the one journal line the call must leave. An empty line means that the plugin is
    // not called at all. The table is built on the first use, by when kDefaultScene at namespace
    // scope has its value.
    static const std::vector<Export> rows = {
        {"load_plugin", true, [] { return tdn_bullet3_load_plugin(); }, ""},
        {"start", true, [] { return tdn_bullet3_start(); }, "start"},
        {"stop", false, [] { return tdn_bullet3_stop(); }, "stop"},
        {"get_api_version", true, [] { return tdn_bullet3_get_api_version() == 0; }, "get_api_version"},
        {"scene_init", true,
         [] {
             // The id is not in the expected line: the plugin is handed the description alone, and
             // the export writes the plugin's answer to the pointer afterwards.
             int id = 0;
             return tdn_bullet3_scene_init(&id);
         },
         "scene_init " + kDefaultScene},
        {"scene_init_sap", true,
         [] {
             int id = 0;
             // The corners are given as three floats, but the description carries four for each,
             // so the export has to add the closing 1. Gravity stays at the default, and the kind
             // becomes 2 instead of 1.
             const float lo[3] = {-5, -5, -5}, hi[3] = {5, 5, 5};
             return tdn_bullet3_scene_init_sap(&id, lo, hi);
         },
         "scene_init " + description({0, -9.81f, 0, 1, -5, -5, -5, 1, 5, 5, 5, 1}, 2)},
        {"scene_terminate", false, [] { return tdn_bullet3_scene_terminate(3); }, "scene_terminate 3"},
        {"scene_set_gravity", false, [] { return tdn_bullet3_scene_set_gravity(3, 1, -2, 0.5f); },
         "scene_set_gravity 3 1 -2 0.5"},
        {"scene_set_solver_num_iterations", false,
         [] { return tdn_bullet3_scene_set_solver_num_iterations(3, 20); },
         "scene_set_solver_num_iterations 3 20"},
        {"scene_step_simulation", false,
         [] { return tdn_bullet3_scene_step_simulation(3, 0.0625f, 10, 0.125f); },
         "scene_step_simulation 3 0.0625 10 0.125"},
        {"scene_get_num_collision_objects", false,
         [] {
             // As with the ids, the count comes back as the plugin's answer and not through a
             // pointer, so the line shows the scene 3 and nothing else.
             int n = 0;
             return tdn_bullet3_scene_get_num_collision_objects(3, &n);
         },
         "scene_get_num_collision_objects 3"},
        {"scene_get_collision_object_user_index", false,
         [] {
             int n = 0;
             // Scene 3 and index 2 differ so that a swap of the two integers would read "2 3" in
             // the journal.
             return tdn_bullet3_scene_get_collision_object_user_index(3, 2, &n);
         },
         "scene_get_collision_object_user_index 3 2"},
        {"scene_sync_object_transform", false,
         [] { return tdn_bullet3_scene_sync_object_transform(3, 2, 999999); },
         "scene_sync_object_transform 3 2 null"},
        {"scene_sync_3d_objects", false, [] { return tdn_bullet3_scene_sync_3d_objects(3); },
         "scene_sync_3d_objects 3"},
        {"actor_set_user_index", false, [] { return tdn_bullet3_actor_set_user_index(4, -7); },
         "actor_set_user_index 4 -7"},
        {"actor_set_3d_object", false, [] { return tdn_bullet3_actor_set_3d_object(4, 999999, 2); },
         "actor_set_3d_object 4 null 2"},
        {"actor_kill", false, [] { return tdn_bullet3_actor_kill(4); }, "actor_kill 4"},
        {"scene_add_actor", false, [] { return tdn_bullet3_scene_add_actor(3, 4); }, "scene_add_actor 3 4"},
        {"scene_remove_actor", false, [] { return tdn_bullet3_scene_remove_actor(3, 4); },
         "scene_remove_actor 3 4"},
        {"actor_create_box", false,
         [] {
             int id = 0;
             // The three sizes, the mass 3 and the last argument 9 are all different, so the line
             // proves the order. The fractions 0.5 and 0.25 are exact in binary and print without
             // rounding noise.
             return tdn_bullet3_actor_create_box(&id, 0.5f, 0.25f, 2, kAt, 3, kVelocity, 9);
         },
         "actor_create_box 0.5 0.25 2 {1,2,3} 3 {4,5,6} 9"},
        {"actor_create_sphere", false,
         [] {
             int id = 0;
             // The initial velocity may be left out: the null goes on to the plugin as null, and
             // the export does not put a zero vector in its place.
             return tdn_bullet3_actor_create_sphere(&id, 0.5f, kAt, 3, nullptr, 9);
         },
         "actor_create_sphere 0.5 {1,2,3} 3 null 9"},
        {"actor_create_cylinder", false,
         [] {
             int id = 0;
             // The axis, here 2, comes first, then the radius and the half-height; 0.5 and 1.5
             // tell those two apart.
             return tdn_bullet3_actor_create_cylinder(&id, 2, 0.5f, 1.5f, kAt, 3, kVelocity, 9);
         },
         "actor_create_cylinder 2 0.5 1.5 {1,2,3} 3 {4,5,6} 9"},
        {"actor_create_static_plane", false,
         [] {
             int id = 0;
             // The normal (0, 1, 0) comes first and then three more numbers. They are 4, 5 and 6
             // rather than zeros so that their order can be seen.
             return tdn_bullet3_actor_create_static_plane(&id, 0, 1, 0, 4, 5, 6, 9);
         },
         "actor_create_static_plane 0 1 0 4 5 6 9"},
        {"actor_create_mesh", false,
         [] {
             int id = 0;
             // 999999 names no mesh, so the export turns the call down by itself and the expected
             // line is empty. Compare actor_set_3d_object above, where an unknown object goes on
             // to the plugin as null.
             return tdn_bullet3_actor_create_mesh(&id, 999999, 1, kAt, 3, nullptr, 9);
         },
         ""},
        {"actor_set_position", false, [] { return tdn_bullet3_actor_set_position(4, 1, 2, 3); },
         "actor_set_position 4 1 2 3"},
        {"actor_set_orientation", false,
         [] { return tdn_bullet3_actor_set_orientation(4, 0, 0.5f, 0, 0.75f); },
         "actor_set_orientation 4 0 0.5 0 0.75"},
        {"actor_get_position", false,
         [] {
             // The caller's array has three floats, yet the plugin is handed a buffer of four,
             // preset to {0,0,0,1}. The export owns that buffer and copies from it, so the plugin
             // may write a fourth value without overrunning p.
             float p[3] = {};
             return tdn_bullet3_actor_get_position(4, p);
         },
         "actor_get_position 4 {0,0,0,1}"},
        {"actor_get_orientation", false,
         [] {
             // Here all four floats are copied out, and the preset {0,0,0,1} is the quaternion of
             // no rotation.
             float q[4] = {};
             return tdn_bullet3_actor_get_orientation(4, q);
         },
         "actor_get_orientation 4 {0,0,0,1}"},
        {"actor_apply_transform", false, [] { return tdn_bullet3_actor_apply_transform(4, 999999); },
         "actor_apply_transform 4 null"},
        {"actor_get_transform", false,
         [] {
             // The matrix goes over as the caller's own pointer, not through a preset buffer, so
             // it reads as sixteen zeros. The two nulls show that the other outputs are optional.
             float m[16] = {};
             return tdn_bullet3_actor_get_transform(4, m, nullptr, nullptr);
         },
         "actor_get_transform 4 {0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0} null null"},
        {"actor_set_linear_velocity", false, [] { return tdn_bullet3_actor_set_linear_velocity(4, 1, 2, 3); },
         "actor_set_linear_velocity 4 1 2 3"},
        {"actor_get_linear_velocity", false,
         [] {
             // Unlike the position, the velocity is written straight into the caller's array. The
             // zeros in the expected line are those of this initializer, so v must be cleared
             // before the call.
             float v[3] = {};
             return tdn_bullet3_actor_get_linear_velocity(4, v);
         },
         "actor_get_linear_velocity 4 {0,0,0}"},
        {"actor_get_linear_speed2", false,
         [] {
             // A single float output is recorded in braces, {0}, which tells a pointer to 0 from a
             // plain argument 0.
             float v = 0;
             return tdn_bullet3_actor_get_linear_speed2(4, &v);
         },
         "actor_get_linear_speed2 4 {0}"},
        {"actor_set_angular_velocity", false,
         [] { return tdn_bullet3_actor_set_angular_velocity(4, 1, 2, 3); },
         "actor_set_angular_velocity 4 1 2 3"},
        {"actor_get_angular_velocity", false,
         [] {
             float v[3] = {};
             return tdn_bullet3_actor_get_angular_velocity(4, v);
         },
         "actor_get_angular_velocity 4 {0,0,0}"},
        {"actor_get_angular_speed2", false,
         [] {
             float v = 0;
             return tdn_bullet3_actor_get_angular_speed2(4, &v);
         },
         "actor_get_angular_speed2 4 {0}"},
        {"actor_set_active_state", false, [] { return tdn_bullet3_actor_set_active_state(4, true); },
         "actor_activate 4"},
        {"actor_set_ccd_params", false, [] { return tdn_bullet3_actor_set_ccd_params(4, 0.5f, 0.25f); },
         "actor_set_ccd_params 4 0.5 0.25"},
        {"actor_set_collision_margin", false, [] { return tdn_bullet3_actor_set_collision_margin(4, 0.25f); },
         "actor_set_collision_margin 4 0.25"},
        {"actor_set_gravity", false, [] { return tdn_bullet3_actor_set_gravity(4, 1, 2, 3); },
         "actor_set_gravity 4 1 2 3"},
        {"actor_set_linear_factor", false, [] { return tdn_bullet3_actor_set_linear_factor(4, 1, 0, 1); },
         "actor_set_linear_factor 4 1 0 1"},
        {"actor_set_angular_factor", false, [] { return tdn_bullet3_actor_set_angular_factor(4, 0, 1, 0); },
         "actor_set_angular_factor 4 0 1 0"},
        {"actor_apply_central_force", false, [] { return tdn_bullet3_actor_apply_central_force(4, 1, 2, 3); },
         "actor_apply_central_force 4 1 2 3"},
        {"actor_apply_central_impulse", false,
         [] { return tdn_bullet3_actor_apply_central_impulse(4, 1, 2, 3); },
         "actor_apply_central_impulse 4 1 2 3"},
        {"actor_apply_torque", false, [] { return tdn_bullet3_actor_apply_torque(4, 1, 2, 3); },
         "actor_apply_torque 4 1 2 3"},
        {"actor_clear_forces", false, [] { return tdn_bullet3_actor_clear_forces(4); },
         "actor_clear_forces 4"},
        {"actor_set_sleeping_thresholds", false,
         [] { return tdn_bullet3_actor_set_sleeping_thresholds(4, 0.5f, 0.25f); },
         "actor_set_sleeping_thresholds 4 0.5 0.25"},
        {"actor_set_damping", false, [] { return tdn_bullet3_actor_set_damping(4, 0.5f, 0.25f); },
         "actor_set_damping 4 0.5 0.25"},
        {"actor_set_activation_state", false, [] { return tdn_bullet3_actor_set_activation_state(4, 4); },
         "actor_set_activation_state 4 4"},
        {"actor_get_activation_state", false,
         [] {
             // The state goes through a pointer that the plugin fills, so it is recorded as {0};
             // the counts of a scene come back as the plugin's answer instead.
             int s = 0;
             return tdn_bullet3_actor_get_activation_state(4, &s);
         },
         "actor_get_activation_state 4 {0}"},
        {"material_create", false,
         [] {
             int id = 0;
             return tdn_bullet3_material_create(&id, 0.5f, 0.25f);
         },
         "material_create 0.5 0.25"},
        {"material_kill", false, [] { return tdn_bullet3_material_kill(5); }, "material_kill 5"},
        {"actor_set_material", false, [] { return tdn_bullet3_actor_set_material(4, 5); },
         "actor_set_material 4 5"},
        {"material_update", false, [] { return tdn_bullet3_material_update(5, 0.5f, 0.25f); },
         "material_update 5 0.5 0.25"},
        {"actor_update_mass", false, [] { return tdn_bullet3_actor_update_mass(4, 3); },
         "actor_update_mass 4 3"},
        {"scene_check_contacts", false,
         [] {
             int n = 0;
             return tdn_bullet3_scene_check_contacts(3, &n);
         },
         "scene_check_contacts 3"},
        {"actor_get_contact_info", false,
         [] {
             // The count is 64 bits wide, as is the contact index in the next row; a narrower
             // variable would not match the pointer type.
             unsigned long long n = 0;
             float p[3] = {};
             return tdn_bullet3_actor_get_contact_info(4, &n, p);
         },
         "actor_get_contact_info 4 {0} {0,0,0}"},
        {"actor_get_contact_actor_id", false,
         [] {
             int other = 0;
             // The largest 64-bit value, 2^64 - 1, must arrive as 18446744073709551615. If the
             // index were narrowed to 32 bits on the way, the line would read 4294967295.
             return tdn_bullet3_actor_get_contact_actor_id(4, 0xFFFFFFFFFFFFFFFFull, &other);
         },
         "actor_get_contact_actor_id 4 18446744073709551615 {0}"},
        {"scene_reset_all_contacts", false, [] { return tdn_bullet3_scene_reset_all_contacts(3); },
         "scene_reset_all_contacts 3"},
    };
    return rows;
}

// The two numbers count the rows flagged true and false. A new export needs its row above and one
// of these counts raised, or this test fails.
TEST_F(FakeTest, FiveExportsLoadThePluginAndFiftyFourReadTheCacheOnly) {
    expect_loading_and_cached(exports(), loads, 5, 54);
}

// The load comes first because the rows flagged false do nothing without a plugin: they look up
// the one already loaded.
TEST_F(FakeTest, AfterALoadEveryExportReachesItsSlotWithItsArgumentsInOrder) {
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    for (const Export& e : exports()) {
        // Clearing before each row leaves just that row's call to compare, and the first clearing
        // also drops anything recorded during the load.
        tdc::Journal::get().clear();
        e.call();
        // An empty call_made has to become an empty list. A list that holds one empty string is a
        // different value and would not equal a journal without calls.
        const std::vector<std::string> want =
            e.call_made.empty() ? std::vector<std::string>{} : std::vector<std::string>{e.call_made};
        EXPECT_EQ(calls(), want) << e.name;
    }
    // The loop runs the loading exports again, among them load_plugin and start, and the count
    // must still be 1: a loaded plugin is used again.
    EXPECT_EQ(loads, 1);
}

// Goes through both states of the cache. Before a load the two exports answer false and warn,
// without trying to load; once some other export has loaded the plugin, the same calls answer
// true.
TEST_F(FakeTest, StopAndStepBeforeAnyLoadAnswerFalseAndLoadNothing) {
    EXPECT_FALSE(tdn_bullet3_stop());
    EXPECT_FALSE(tdn_bullet3_scene_step_simulation(1, 0.1f, 1, 0.1f));
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(
        warned("tdn_bullet3_stop: the Bullet3 plugin is not loaded (call a loading function such as "
               "tdn_bullet3_start first)"));
    // This call is what loads the plugin. Its 0 is also what the export answers when the load
    // fails, so the load count below is needed to tell the two apart.
    EXPECT_EQ(tdn_bullet3_get_api_version(), 0);  // the fake answers 0
    EXPECT_TRUE(tdn_bullet3_stop());
    EXPECT_TRUE(tdn_bullet3_scene_step_simulation(1, 0.1f, 1, 0.1f));
    EXPECT_EQ(loads, 1);
}

// A failed load is not remembered: every loading export called later tries again, so a plugin file
// that turns up in the meantime is picked up without a restart.
TEST_F(FakeTest, WithoutAPluginFileTheLoadingExportsAnswerFalseAndTryAgain) {
    fail_load = true;
    int id = -5;
    // id starts at -5, which is neither 0 nor an id, so the check below shows that a failed load
    // leaves the caller's output alone.
    EXPECT_FALSE(tdn_bullet3_scene_init(&id));
    EXPECT_EQ(tdn_bullet3_get_api_version(), 0);
    EXPECT_EQ(id, -5);
    // The counter takes in failed attempts: one for scene_init and one for get_api_version.
    EXPECT_EQ(loads, 2);
    fail_load = false;
    // 324 is scripted because the fake's usual 0 would look just like one more failed load.
    script.answer("get_api_version", {324});
    EXPECT_EQ(tdn_bullet3_get_api_version(), 324);
    EXPECT_EQ(loads, 3);
}

// One export stands for two plugin functions, and the flag picks between them. The flag itself is
// not handed over: the journal shows the actor id alone.
TEST_F(FakeTest, ActiveStateReachesActivateOrDeactivateOnly) {
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_bullet3_actor_set_active_state(4, false));
    EXPECT_EQ(calls(), std::vector<std::string>{"actor_deactivate 4"});
    // Without this the first call would still be in the journal and the second comparison would
    // see two lines.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_bullet3_actor_set_active_state(4, true));
    EXPECT_EQ(calls(), std::vector<std::string>{"actor_activate 4"});
}

TEST_F(FakeTest, NullOutPointersAreRefusedBeforeThePluginIsCalledAndKillOfActorZeroToo) {
    // Serves as either corner in the two cases that leave out the other one; the lambdas hold it
    // by reference, so it has to outlive the loop.
    const float lo[3] = {-1, -1, -1};
    // The first of each pair is the plugin function that the call would reach if it were let
    // through. Both scene exports end in scene_init, hence the repeated name.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"scene_init", [] { return tdn_bullet3_scene_init(nullptr); }},
        {"scene_init", [] { return tdn_bullet3_scene_init_sap(nullptr, kAt, kAt); }},
        {"scene_init",
         [&] {
             // The output pointer is valid here, so the refusal can come just from the missing
             // upper corner; the next case does the same for the lower one.
             int id = 0;
             return tdn_bullet3_scene_init_sap(&id, lo, nullptr);
         }},
        {"scene_init",
         [&] {
             int id = 0;
             return tdn_bullet3_scene_init_sap(&id, nullptr, lo);
         }},
        {"scene_get_num_collision_objects",
         [] { return tdn_bullet3_scene_get_num_collision_objects(1, nullptr); }},
        {"scene_get_collision_object_user_index",
         [] { return tdn_bullet3_scene_get_collision_object_user_index(1, 0, nullptr); }},
        {"actor_create_box",
         [] { return tdn_bullet3_actor_create_box(nullptr, 1, 1, 1, kAt, 1, nullptr, 0); }},
        {"actor_create_sphere",
         [] { return tdn_bullet3_actor_create_sphere(nullptr, 1, kAt, 1, nullptr, 0); }},
        {"actor_create_cylinder",
         [] { return tdn_bullet3_actor_create_cylinder(nullptr, 1, 1, 1, kAt, 1, nullptr, 0); }},
        {"actor_create_static_plane",
         [] { return tdn_bullet3_actor_create_static_plane(nullptr, 0, 1, 0, 0, 0, 0, 0); }},
        {"actor_create_mesh",
         [] { return tdn_bullet3_actor_create_mesh(nullptr, 1, 1, kAt, 1, nullptr, 0); }},
        {"actor_get_position", [] { return tdn_bullet3_actor_get_position(1, nullptr); }},
        {"actor_get_orientation", [] { return tdn_bullet3_actor_get_orientation(1, nullptr); }},
        {"material_create", [] { return tdn_bullet3_material_create(nullptr, 1, 0); }},
        {"scene_check_contacts", [] { return tdn_bullet3_scene_check_contacts(1, nullptr); }},
        {"actor_kill", [] { return tdn_bullet3_actor_kill(0); }},
    };
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    for (const auto& [op, call] : cases) {
        // 9 would be a good id and a true answer. A false from the export must therefore be its
        // own refusal and not the plugin's answer passed on.
        script.answer(op, {9});
        tdc::Journal::get().clear();
        // Forgotten before each case, so that exactly one warning is counted per refusal.
        forget_warnings();
        EXPECT_FALSE(call()) << op;
        EXPECT_NE(slot(), nullptr) << op;  // the plugin stays loaded
        EXPECT_TRUE(calls().empty()) << op;
        EXPECT_EQ(warnings().size(), 1u) << op;
    }
    // Just the warnings of the last case are left after the loop, so actor_kill has to stay at the
    // end of the list.
    EXPECT_TRUE(warned("tdn_bullet3_actor_kill: actor 0 names no actor"));
}

// The creators write the plugin's answer to the caller's pointer even when it is no id, and answer
// true only if it is greater than 0. A call refused before the plugin is reached leaves the
// pointer alone instead.
TEST_F(FakeTest, CreatorsWriteWhatThePluginMadeAndAnswerTrueOnlyForARealId) {
    // The window comes first: the mesh for actor_create_mesh is made in the current window and
    // looked up there.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    const std::vector<std::pair<const char*, std::function<bool(int*)>>> creators = {
        {"scene_init", [](int* id) { return tdn_bullet3_scene_init(id); }},
        {"scene_init", [](int* id) { return tdn_bullet3_scene_init_sap(id, kAt, kVelocity); }},
        {"actor_create_box",
         [](int* id) { return tdn_bullet3_actor_create_box(id, 1, 1, 1, kAt, 1, nullptr, 0); }},
        {"actor_create_sphere",
         [](int* id) { return tdn_bullet3_actor_create_sphere(id, 1, kAt, 1, nullptr, 0); }},
        {"actor_create_cylinder",
         [](int* id) { return tdn_bullet3_actor_create_cylinder(id, 1, 1, 1, kAt, 1, nullptr, 0); }},
        {"actor_create_static_plane",
         [](int* id) { return tdn_bullet3_actor_create_static_plane(id, 0, 1, 0, 0, 0, 0, 0); }},
        {"actor_create_mesh",
         [mesh](int* id) { return tdn_bullet3_actor_create_mesh(id, mesh, 0, kAt, 1, nullptr, 0); }},
        {"material_create", [](int* id) { return tdn_bullet3_material_create(id, 1, 0); }},
    };
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    for (const auto& [op, create] : creators) {
        // One answer for each of the three calls below: 0, then -3, then 12. Scripting them inside
        // the loop gives the second scene_init entry its own three.
        script.answer(op, {0, -3, 12});
        // 77 is none of the scripted answers, so the 0 checked after the first call must have been
        // written by it.
        int id = 77;
        EXPECT_FALSE(create(&id)) << op;
        EXPECT_EQ(id, 0) << op;
        EXPECT_FALSE(create(&id)) << op;
        EXPECT_EQ(id, -3) << op;
        EXPECT_TRUE(create(&id)) << op;
        EXPECT_EQ(id, 12) << op;
    }
    EXPECT_TRUE(warned("tdn_bullet3_actor_create_mesh: the plugin made no actor (it answered 0)"));
    EXPECT_TRUE(warned("tdn_bullet3_material_create: the plugin made no material (it answered 0)"));
    // The contact check writes a count, not an id: 0 is an answer.
    script.answer("scene_check_contacts", {0});
    // Starts at 5 so that the 0 below is seen to be written, while the export still answers true.
    int count = 5;
    EXPECT_TRUE(tdn_bullet3_scene_check_contacts(1, &count));
    EXPECT_EQ(count, 0);
}

TEST_F(FakeTest, ExportsThatPassAnAnswerOnGiveThePluginsAnswer) {
    // The ids need not name anything here: the fake answers from its script, and an unknown object
    // such as 2 goes on as null without a refusal.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"start", [] { return tdn_bullet3_start(); }},
        {"stop", [] { return tdn_bullet3_stop(); }},
        {"scene_terminate", [] { return tdn_bullet3_scene_terminate(1); }},
        {"scene_sync_object_transform", [] { return tdn_bullet3_scene_sync_object_transform(1, 0, 2); }},
        {"scene_sync_3d_objects", [] { return tdn_bullet3_scene_sync_3d_objects(1); }},
        {"actor_kill", [] { return tdn_bullet3_actor_kill(1); }},
        {"scene_add_actor", [] { return tdn_bullet3_scene_add_actor(1, 2); }},
        {"scene_remove_actor", [] { return tdn_bullet3_scene_remove_actor(1, 2); }},
        {"actor_apply_transform", [] { return tdn_bullet3_actor_apply_transform(1, 2); }},
        {"actor_get_transform", [] { return tdn_bullet3_actor_get_transform(1, nullptr, nullptr, nullptr); }},
        {"actor_set_ccd_params", [] { return tdn_bullet3_actor_set_ccd_params(1, 0, 0); }},
        {"actor_set_collision_margin", [] { return tdn_bullet3_actor_set_collision_margin(1, 0); }},
        {"material_kill", [] { return tdn_bullet3_material_kill(1); }},
        {"actor_set_material", [] { return tdn_bullet3_actor_set_material(1, 2); }},
        {"material_update", [] { return tdn_bullet3_material_update(1, 0, 0); }},
        {"actor_update_mass", [] { return tdn_bullet3_actor_update_mass(1, 3); }},
    };
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    for (const auto& [op, call] : cases) {
        // Both answers are tried, so an export that gave a fixed true or a fixed false would fail
        // on one of them.
        script.answer(op, {1});
        EXPECT_TRUE(call()) << op;
        script.answer(op, {0});
        EXPECT_FALSE(call()) << op;
    }
    // The others answer true whatever the plugin did, as long as it was there.
    script.fail("actor_set_damping");
    EXPECT_TRUE(tdn_bullet3_actor_set_damping(1, 0, 0));
}

// Position and orientation go through a buffer of the export's own, so the caller gets defined
// values even from a plugin that writes nothing. The other getters hand over the caller's pointers
// as they are.
TEST_F(FakeTest, GettersCopyFromThePresetBufferAndHandTheirOutputsOn) {
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    // A plugin that writes nothing.
    float p[3] = {7, 7, 7}, q[4] = {7, 7, 7, 7};
    // The sevens must be gone afterwards: a silent plugin leaves the preset {0,0,0,1}, whose first
    // three floats are copied.
    EXPECT_TRUE(tdn_bullet3_actor_get_position(4, p));
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_TRUE(tdn_bullet3_actor_get_orientation(4, q));
    EXPECT_EQ(std::vector<float>(q, q + 4), (std::vector<float>{0, 0, 0, 1}));
    // One that writes: three and four floats copied.
    script.outputs("actor_get_position", {1, 2, 3, 9});
    script.outputs("actor_get_orientation", {0.5, 0.5, 0.5, 0.5});
    // One element more than a position has. The plugin writes 9 as its fourth value, and the 7
    // still there afterwards proves that just three floats are copied.
    float p4[4] = {7, 7, 7, 7};
    EXPECT_TRUE(tdn_bullet3_actor_get_position(4, p4));
    EXPECT_EQ(std::vector<float>(p4, p4 + 4), (std::vector<float>{1, 2, 3, 7}));
    EXPECT_TRUE(tdn_bullet3_actor_get_orientation(4, q));
    EXPECT_EQ(std::vector<float>(q, q + 4), (std::vector<float>{0.5, 0.5, 0.5, 0.5}));
    // Pass-through getters hand the caller's pointers on, null included.
    tdc::Journal::get().clear();
    tdn_bullet3_actor_get_linear_velocity(4, nullptr);
    tdn_bullet3_actor_get_contact_info(4, nullptr, nullptr);
    // p4 holds {1,2,3,7} by now, and the journal shows {1,2,3}: this pointer is read as three
    // floats, unlike the sixteen of the matrix.
    tdn_bullet3_actor_get_transform(4, nullptr, p4, nullptr);
    const std::vector<std::string> want = {"actor_get_linear_velocity 4 null",
                                           "actor_get_contact_info 4 null null",
                                           "actor_get_transform 4 null {1,2,3} null"};
    EXPECT_EQ(calls(), want);
}

// Follows ids on their way to node pointers. An id that names nothing becomes null for the binding
// and sync calls, but actor_create_mesh refuses anything that is not a mesh.
TEST_F(FakeTest, ObjectsAndMeshesAreTheCurrentWindowsMeshFlagBeforeTheNode) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int object = 0, mesh = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    tdc::Journal::get().clear();
    tdn_bullet3_actor_set_3d_object(7, object, -1);
    tdn_bullet3_actor_set_3d_object(7, mesh, 3);  // a mesh is a 3D object
    tdn_bullet3_actor_apply_transform(7, 999999);
    tdn_bullet3_scene_sync_object_transform(1, 0, object);
    int id = 55;
    // The 8 is scripted before the refused call and is still there for the one after it, since the
    // refusal does not reach the plugin.
    script.answer("actor_create_mesh", {8});
    EXPECT_FALSE(tdn_bullet3_actor_create_mesh(&id, object, 1, kAt, 2, nullptr, 4));  // no mesh
    EXPECT_EQ(id, 55);
    // The flag 2 arrives as true and the 0 below as false. The plugin takes the flag first and the
    // node second, the other way round from the export.
    EXPECT_TRUE(tdn_bullet3_actor_create_mesh(&id, mesh, 2, kAt, 2, kVelocity, 4));
    EXPECT_EQ(id, 8);
    tdn_bullet3_actor_create_mesh(&id, mesh, 0, kAt, 2, nullptr, 4);
    // The id is looked up anew in each call, so once the node is killed the same number gives null
    // in the last line.
    ASSERT_TRUE(tdn_node_kill(0, object));
    tdn_bullet3_actor_set_3d_object(7, object, 1);
    // The fake writes a node as "node:" and its id, so a match shows that the pointer is that of
    // the very object asked for.
    const std::string o = "node:" + std::to_string(object), m = "node:" + std::to_string(mesh);
    const std::vector<std::string> want = {"actor_set_3d_object 7 " + o + " -1",
                                           "actor_set_3d_object 7 " + m + " 3",
                                           "actor_apply_transform 7 null",
                                           "scene_sync_object_transform 1 0 " + o,
                                           "actor_create_mesh true " + m + " {1,2,3} 2 {4,5,6} 4",
                                           "actor_create_mesh false " + m + " {1,2,3} 2 null 4",
                                           "actor_set_3d_object 7 null 1"};
    EXPECT_EQ(calls(), want);
}

// The export converts the integer and judges nothing: -2 goes on as it is, and it is the plugin
// that has to refuse a negative mass.
TEST_F(FakeTest, TheIntegerMassGoesOverAsAFloat) {
    ASSERT_TRUE(tdn_bullet3_load_plugin());
    tdc::Journal::get().clear();
    tdn_bullet3_actor_update_mass(4, 3);
    tdn_bullet3_actor_update_mass(4, -2);
    // 16777217 is 2^24 + 1, and above 2^24 a float holds just the even integers. It lies halfway
    // between 16777216 and 16777218, and rounding to even gives the lower one.
    tdn_bullet3_actor_update_mass(4, 16777217);  // the nearest float
    const std::vector<std::string> want = {"actor_update_mass 4 3", "actor_update_mass 4 -2",
                                           "actor_update_mass 4 16777216"};
    EXPECT_EQ(calls(), want);
}

}  // namespace
