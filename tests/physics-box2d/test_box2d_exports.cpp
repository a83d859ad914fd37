// The 50 exports of the Box2D family against the recording fake: which load the plugin and which
// read the cache only, what each hands the plugin in which order, and what each answers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "box2d_fixture.h"
#include "fakes/null_window.h"
#include "tdn/box2d.h"
#include "tdn/node.h"
#include "tdn/object.h"
#include "tdn/texture.h"

namespace {

using box2d_test::FakeTest;

// Eight different values, so a swapped point or coordinate would change the journal text: p1 then
// p2 reads {1,2} {3,4}, and the other way round it would not match.
float p1[2] = {1, 2}, p2[2] = {3, 4}, p3[2] = {5, 6}, p4[2] = {7, 8};

using Export = test_fakes::PluginExport;

// Outputs start at 0 in every call, so that their copies in the journal read {0}.
const std::vector<Export>& exports() {
    // A row holds the export's short name, whether it loads the plugin on demand (true) or only
    // reads the cached one (false), a call with fixed arguments, and the one journal line that
    // call must leave. load_plugin has an empty line because it reaches no operation of the
    // plugin. A new export needs a row here and a change to the totals in the first test below.
    static const std::vector<Export> rows = {
        {"load_plugin", true, [] { return tdn_box2d_load_plugin(); }, ""},
        {"start", true, [] { return tdn_box2d_start(); }, "start"},
        {"stop", false, [] { return tdn_box2d_stop(); }, "stop"},
        {"get_version", true,
         [] {
             int a = 0, b = 0, c = 0;
             return tdn_box2d_get_version(&a, &b, &c);
         },
         "get_version {0} {0} {0}"},
        {"world_init", true,
         [] {
             // The caller gives only an out-pointer, yet the plugin receives four numbers,
             // {0,-9.81,0,1}: the export supplies a starting gravity itself. The id pointer is not
             // in the journal line, since the plugin hands the new id back as its answer and the
             // export writes it.
             int id = 0;
             return tdn_box2d_world_init(&id);
         },
         "world_init {0,-9.81,0,1}"},
        {"world_terminate", true, [] { return tdn_box2d_world_terminate(3); }, "world_terminate 3"},
        {"world_set_gravity", true, [] { return tdn_box2d_world_set_gravity(3, 1.5f, -2); },
         "world_set_gravity 3 1.5 -2"},
        {"world_step_simulation", true, [] { return tdn_box2d_world_step_simulation(3, 0.0625f, 8, 3); },
         "world_step_simulation 3 0.0625 8 3"},
        {"world_clear_forces", true, [] { return tdn_box2d_world_clear_forces(3); }, "world_clear_forces 3"},
        {"world_set_auto_clear_forces", true, [] { return tdn_box2d_world_set_auto_clear_forces(3, true); },
         "world_set_auto_clear_forces 3 true"},
        {"world_create_actor", true,
         [] {
             // The journal line goes from world 3 straight to the position 1 2, with nothing for
             // &id between them: the out-pointer stays in the export.
             int id = 0;
             return tdn_box2d_world_create_actor(3, &id, 1, 2, "dynamic");
         },
         "world_create_actor 3 1 2 \"dynamic\""},
        {"actor_add_vertices", false, [] { return tdn_box2d_actor_add_vertices(4, 1, 2); },
         "actor_add_vertices 4 1 2"},
        {"actor_box_set_size", false, [] { return tdn_box2d_actor_box_set_size(4, 0.5f, 0.25f); },
         "actor_box_set_size 4 0.5 0.25"},
        {"actor_box_build", false, [] { return tdn_box2d_actor_box_build(4); }, "actor_box_build 4"},
        {"actor_circle_set_radius", false, [] { return tdn_box2d_actor_circle_set_radius(4, 0.75f); },
         "actor_circle_set_radius 4 0.75"},
        {"actor_circle_build", false, [] { return tdn_box2d_actor_circle_build(4); }, "actor_circle_build 4"},
        {"actor_chain_build", false, [] { return tdn_box2d_actor_chain_build(4); }, "actor_chain_build 4"},
        {"actor_polygon_build", false, [] { return tdn_box2d_actor_polygon_build(4); },
         "actor_polygon_build 4"},
        {"world_create_actor_box", true,
         [] {
             // The half-sizes 0.5 and 0.25 come before the type, and the three numbers after it,
             // 1, 0.5 and 0.125, all differ, so exchanging any two of those three on the way to
             // the plugin fails the comparison.
             int id = 0;
             return tdn_box2d_world_create_actor_box(3, &id, 1, 2, 0.5f, 0.25f, "static", 1, 0.5f, 0.125f);
         },
         "world_create_actor_box 3 1 2 0.5 0.25 \"static\" 1 0.5 0.125"},
        {"world_create_actor_circle", true,
         [] {
             int id = 0;
             return tdn_box2d_world_create_actor_circle(3, &id, 1, 2, 0.75f, "kinematic", 2, 0.5f, 0.25f);
         },
         "world_create_actor_circle 3 1 2 0.75 \"kinematic\" 2 0.5 0.25"},
        {"world_create_actor_triangle", true,
         [] {
             // The corner points travel as pointers and the journal prints what they point to, so
             // this row checks both the order of the corners and that their two floats can be read
             // on the plugin's side.
             int id = 0;
             return tdn_box2d_world_create_actor_triangle(3, &id, 1, 2, p1, p2, p3, "dynamic", 1, 2, 3);
         },
         "world_create_actor_triangle 3 1 2 {1,2} {3,4} {5,6} \"dynamic\" 1 2 3"},
        {"world_create_actor_quad", true,
         [] {
             int id = 0;
             return tdn_box2d_world_create_actor_quad(3, &id, 1, 2, p1, p2, p3, p4, "dynamic", 1, 2, 3);
         },
         "world_create_actor_quad 3 1 2 {1,2} {3,4} {5,6} {7,8} \"dynamic\" 1 2 3"},
        {"world_kill_actor", true, [] { return tdn_box2d_world_kill_actor(3, 4); }, "world_kill_actor 3 4"},
        {"actor_apply_transform", false, [] { return tdn_box2d_actor_apply_transform(4, 999999); },
         "actor_apply_transform 4 null"},
        {"actor_set_transform", true, [] { return tdn_box2d_actor_set_transform(4, 1, 2, 0.5f); },
         "actor_set_transform 4 1 2 0.5"},
        {"actor_get_transform", true,
         [] {
             // Three separate out-pointers reach the plugin, each printed as {0}. That differs
             // from the raycast row, where one array of two floats is handed over and prints as
             // {0,0}.
             float x = 0, y = 0, a = 0;
             return tdn_box2d_actor_get_transform(4, &x, &y, &a);
         },
         "actor_get_transform 4 {0} {0} {0}"},
        {"actor_set_damping", true, [] { return tdn_box2d_actor_set_damping(4, 0.5f, 0.25f); },
         "actor_set_damping 4 0.5 0.25"},
        {"actor_set_ccd", true, [] { return tdn_box2d_actor_set_ccd(4, true); }, "actor_set_ccd 4 true"},
        {"actor_set_enabled", true, [] { return tdn_box2d_actor_set_enabled(4, false); },
         "actor_set_enabled 4 false"},
        {"actor_set_awake", true, [] { return tdn_box2d_actor_set_awake(4, true); },
         "actor_set_awake 4 true"},
        {"actor_is_awake", true, [] { return tdn_box2d_actor_is_awake(4); }, "actor_is_awake 4"},
        {"actor_set_sleeping_allowed", true, [] { return tdn_box2d_actor_set_sleeping_allowed(4, false); },
         "actor_set_sleeping_allowed 4 false"},
        {"actor_set_linear_velocity", true, [] { return tdn_box2d_actor_set_linear_velocity(4, 1, -2); },
         "actor_set_linear_velocity 4 1 -2"},
        {"actor_set_angular_velocity", true, [] { return tdn_box2d_actor_set_angular_velocity(4, 0.5f); },
         "actor_set_angular_velocity 4 0.5"},
        {"actor_set_density", true, [] { return tdn_box2d_actor_set_density(4, 2); },
         "actor_set_density 4 2"},
        {"actor_set_friction", true, [] { return tdn_box2d_actor_set_friction(4, 0.5f); },
         "actor_set_friction 4 0.5"},
        {"actor_set_restitution", true, [] { return tdn_box2d_actor_set_restitution(4, 0.25f); },
         "actor_set_restitution 4 0.25"},
        {"actor_apply_force", true, [] { return tdn_box2d_actor_apply_force(4, 1, 2, 3, 4, true); },
         "actor_apply_force 4 1 2 3 4 true"},
        {"actor_apply_force_to_center", true,
         [] { return tdn_box2d_actor_apply_force_to_center(4, 1, 2, false); },
         "actor_apply_force_to_center 4 1 2 false"},
        {"actor_apply_torque", true, [] { return tdn_box2d_actor_apply_torque(4, 0.5f, true); },
         "actor_apply_torque 4 0.5 true"},
        {"actor_apply_linear_impulse", true,
         [] { return tdn_box2d_actor_apply_linear_impulse(4, 1, 2, 3, 4, false); },
         "actor_apply_linear_impulse 4 1 2 3 4 false"},
        {"actor_apply_linear_impulse_to_center", true,
         [] { return tdn_box2d_actor_apply_linear_impulse_to_center(4, 1, 2, true); },
         "actor_apply_linear_impulse_to_center 4 1 2 true"},
        {"actor_raycast", true,
         [] {
             // The array is passed on to the plugin, which fills it. The real plugin's test reads
             // the fraction along the ray from out[0] and the hit flag from out[1].
             float out[2] = {};
             return tdn_box2d_actor_raycast(4, p1, p2, out);
         },
         "actor_raycast 4 {1,2} {3,4} {0,0}"},
        {"actor_read_contacts", true,
         [] {
             // Only the float array appears in the expected line. The count pointer is kept back
             // by the export, in the same way as a creator's id pointer.
             int n = 0;
             float out[2] = {};
             return tdn_box2d_actor_read_contacts(4, &n, out);
         },
         "actor_read_contacts 4 {0,0}"},
        {"actor_get_contact_actor_id", true,
         [] {
             // Here all three out-pointers do reach the plugin, after the actor 4 and the contact
             // index 2.
             int other = 0;
             float a = 0, b = 0;
             return tdn_box2d_actor_get_contact_actor_id(4, 2, &other, &a, &b);
         },
         "actor_get_contact_actor_id 4 2 {0} {0} {0}"},
        {"world_kill_joint", true, [] { return tdn_box2d_world_kill_joint(3, 6); }, "world_kill_joint 3 6"},
        {"world_create_joint_distance", true,
         [] {
             // World 3, actors 4 and 5 and the two anchors arrive in the caller's order, without
             // the id pointer.
             int id = 0;
             return tdn_box2d_world_create_joint_distance(3, &id, 4, 5, p1, p2);
         },
         "world_create_joint_distance 3 4 5 {1,2} {3,4}"},
        {"joint_distance_set_stiffness", true, [] { return tdn_box2d_joint_distance_set_stiffness(6, 1.5f); },
         "joint_distance_set_stiffness 6 1.5"},
        {"joint_distance_set_damping", true, [] { return tdn_box2d_joint_distance_set_damping(6, 0.5f); },
         "joint_distance_set_damping 6 0.5"},
        {"joint_distance_compute_linear_stiffness", true,
         [] {
             // The inputs 2 and 0.5 come first, then the two outputs, which the plugin gets as
             // pointers.
             float k = 0, c = 0;
             return tdn_box2d_joint_distance_compute_linear_stiffness(6, 2, 0.5f, &k, &c);
         },
         "joint_distance_compute_linear_stiffness 6 2 0.5 {0} {0}"},
    };
    return rows;
}

// The table's second column is checked against the count of loads. 41 and 9 add up to the 50 rows,
// so adding an export or moving one between the two groups means changing a number here as well.
TEST_F(FakeTest, FortyOneExportsLoadThePluginAndNineReadTheCacheOnly) {
    expect_loading_and_cached(exports(), loads, 41, 9);
}

// The plugin is loaded first, because the nine cached exports would otherwise refuse and leave no
// journal line to compare.
TEST_F(FakeTest, AfterALoadTheCachedOnesReachThePluginWithTheirArgumentsInOrder) {
    ASSERT_TRUE(tdn_box2d_load_plugin());
    for (const Export& e : exports()) {
        // Skips load_plugin, whose row expects no call.
        if (e.call_made.empty()) continue;
        // Without this the lines of earlier rows, and of the load itself, would still be in
        // calls() and the comparison with a single line would fail.
        tdc::Journal::get().clear();
        e.call();
        // The whole list is compared, not searched, so an export that called the plugin twice, or
        // called a second operation besides the right one, fails too.
        EXPECT_EQ(calls(), std::vector<std::string>{e.call_made}) << e.name;
    }
    // The rows marked as loading found the plugin already there and did not load it again.
    EXPECT_EQ(loads, 1);
}

TEST_F(FakeTest, StopBeforeAnyLoadAnswersFalseLoadsNothingAndSaysWhatToCall) {
    EXPECT_FALSE(tdn_box2d_stop());
    // A second cached export, to show that the refusal is not particular to stop.
    EXPECT_FALSE(tdn_box2d_actor_box_build(1));
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(
        warned("tdn_box2d_stop: the Box2D plugin is not loaded (call a loading function such as "
               "tdn_box2d_start first)"));
    // start is a loading export, so it fills the cache. The same two calls that answered false
    // above now answer true, and the count of loads goes from 0 to 1 and stays there.
    EXPECT_TRUE(tdn_box2d_start());
    EXPECT_TRUE(tdn_box2d_stop());
    EXPECT_TRUE(tdn_box2d_actor_box_build(1));
    EXPECT_EQ(loads, 1);
}

// A failure is not remembered: each call to a loading export tries the file again until one
// attempt succeeds.
TEST_F(FakeTest, AFailedLoadIsTriedAgainOnTheNextCall) {
    fail_load = true;
    // A value that no creator here would write, so that finding -5 afterwards proves the export
    // left the caller's variable alone when there was no plugin.
    int id = -5;
    EXPECT_FALSE(tdn_box2d_world_init(&id));
    EXPECT_FALSE(tdn_box2d_world_init(&id));
    EXPECT_EQ(id, -5);
    // The counter takes in failed attempts: two here, and the successful third makes it 3 at the
    // end of the test.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(slot(), nullptr);
    EXPECT_TRUE(warned("tdn_box2d_world_init: no \"Box2D\" plugin"));
    fail_load = false;
    // The fake needs an id above 0 to answer with, or the export would report that nothing was
    // made although the load now works.
    script.answer("world_init", {1});
    EXPECT_TRUE(tdn_box2d_world_init(&id));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(loads, 3);
}

// Two ways to load a file and still have no usable Box2D plugin: one reports another name and
// never gets into the slot, the other gets into the slot but fails the check for the kind's
// operations.
TEST_F(FakeTest, AFileOfAnotherKindOrInterfaceLeavesTheKindWithoutAPlugin) {
    script.report("NotBox2D", tdc::PLUGIN_TYPE_GENERAL);
    EXPECT_FALSE(tdn_box2d_load_plugin());
    EXPECT_EQ(slot(), nullptr);
    EXPECT_NE(tdc::Journal::get().find("plugin.insert NotBox2D"), -1);  // loaded, bound to nothing
    EXPECT_EQ(loads, 1);

    // A plugin that reports the kind but offers the base operations only is no Box2D plugin.
    engine.plugins_unload_all();
    // The type and the name are right this time, but the object is a plain tdc::Plugin without the
    // Box2D operations. The unload before it empties the slot, so that start has to load again and
    // picks up this factory.
    tdc::PluginFiles::add("Box2D.so", [] { return new tdc::Plugin(tdc::PLUGIN_TYPE_GENERAL, "Box2D"); });
    EXPECT_FALSE(tdn_box2d_start());
    // The slot is filled although start answered false, so a non-null slot alone does not mean
    // that the operations can be called. The cached export after it must refuse for the same
    // reason.
    EXPECT_NE(slot(), nullptr);
    EXPECT_FALSE(tdn_box2d_actor_box_build(1));
    EXPECT_TRUE(warned("does not offer the kind's operations"));
}

// A creator without a place for the id would make something the caller could never name or remove,
// so the export has to refuse before the plugin acts.
TEST_F(FakeTest, NullOutPointersAreRefusedBeforeThePluginIsCalled) {
    // Each case has its out-pointer null and its other arguments plausible, except the last:
    // actor_read_contacts also gets a null array, and the warning must still be about the count.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"world_init", [] { return tdn_box2d_world_init(nullptr); }},
        {"world_create_actor", [] { return tdn_box2d_world_create_actor(1, nullptr, 0, 0, "static"); }},
        {"world_create_actor_box",
         [] { return tdn_box2d_world_create_actor_box(1, nullptr, 0, 0, 1, 1, "static", 1, 0, 0); }},
        {"world_create_actor_circle",
         [] { return tdn_box2d_world_create_actor_circle(1, nullptr, 0, 0, 1, "static", 1, 0, 0); }},
        {"world_create_actor_triangle",
         [] {
             return tdn_box2d_world_create_actor_triangle(1, nullptr, 0, 0, p1, p2, p3, "static", 1, 0, 0);
         }},
        {"world_create_actor_quad",
         [] {
             return tdn_box2d_world_create_actor_quad(1, nullptr, 0, 0, p1, p2, p3, p4, "static", 1, 0, 0);
         }},
        {"world_create_joint_distance",
         [] { return tdn_box2d_world_create_joint_distance(1, nullptr, 2, 3, p1, p2); }},
        {"actor_read_contacts", [] { return tdn_box2d_actor_read_contacts(1, nullptr, nullptr); }},
    };
    for (const auto& [op, call] : cases) {
        // The fake would answer 9, a valid id or count, so a false result can only come from the
        // export's own check of the pointer.
        script.answer(op, {9});
        tdc::Journal::get().clear();
        EXPECT_FALSE(call()) << op;
        EXPECT_NE(slot(), nullptr) << op;  // the plugin stays loaded
        // rfind with position 0 can match only at the start of the line, which makes this a test
        // for a prefix. The journal may hold other lines, such as those of loading, but none that
        // begins with the refused operation.
        for (const std::string& c : calls()) EXPECT_NE(c.rfind(op, 0), 0u) << c;
    }
    EXPECT_TRUE(warned("tdn_box2d_world_init: no out-pointer for the world id"));
    EXPECT_TRUE(warned("tdn_box2d_actor_read_contacts: no out-pointer for the contact count"));
}

// The creators share one contract: the plugin's answer is written to the id as it is, and the
// export answers true only if that answer is above 0.
TEST_F(FakeTest, CreatorsWriteWhatThePluginMadeAndAnswerTrueOnlyForARealId) {
    // These take the id pointer as a parameter, unlike the calls in the table, because the test
    // has to look at the same variable after each of three calls.
    const std::vector<std::pair<const char*, std::function<bool(int*)>>> creators = {
        {"world_init", [](int* id) { return tdn_box2d_world_init(id); }},
        {"world_create_actor", [](int* id) { return tdn_box2d_world_create_actor(1, id, 0, 0, "static"); }},
        {"world_create_actor_box",
         [](int* id) { return tdn_box2d_world_create_actor_box(1, id, 0, 0, 1, 1, "static", 1, 0, 0); }},
        {"world_create_actor_circle",
         [](int* id) { return tdn_box2d_world_create_actor_circle(1, id, 0, 0, 1, "static", 1, 0, 0); }},
        {"world_create_actor_triangle",
         [](int* id) {
             return tdn_box2d_world_create_actor_triangle(1, id, 0, 0, p1, p2, p3, "static", 1, 0, 0);
         }},
        {"world_create_actor_quad",
         [](int* id) {
             return tdn_box2d_world_create_actor_quad(1, id, 0, 0, p1, p2, p3, p4, "static", 1, 0, 0);
         }},
        {"world_create_joint_distance",
         [](int* id) { return tdn_box2d_world_create_joint_distance(1, id, 2, 3, p1, p2); }},
    };
    for (const auto& [op, create] : creators) {
        // Three answers for three calls in a row. The id goes from 77 to 0 (false), to -3 (false)
        // and to 12 (true). It is written even when the export answers false, unlike after a
        // failed load, where it keeps its old value.
        script.answer(op, {0, -3, 12});
        int id = 77;
        EXPECT_FALSE(create(&id)) << op;
        EXPECT_EQ(id, 0) << op;
        EXPECT_FALSE(create(&id)) << op;
        EXPECT_EQ(id, -3) << op;
        EXPECT_TRUE(create(&id)) << op;
        EXPECT_EQ(id, 12) << op;
    }
    EXPECT_TRUE(warned("tdn_box2d_world_create_actor_quad: the plugin made no actor (it answered 0)"));
    EXPECT_TRUE(warned("tdn_box2d_world_create_joint_distance: the plugin made no joint"));
}

// For these seven exports the boolean comes from the plugin, so a caller can learn from it whether
// the operation did anything.
TEST_F(FakeTest, ExportsThatPassAnAnswerOnGiveThePluginsAnswer) {
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"start", [] { return tdn_box2d_start(); }},
        {"stop", [] { return tdn_box2d_stop(); }},
        {"world_step_simulation", [] { return tdn_box2d_world_step_simulation(1, 0.1f, 8, 3); }},
        {"world_clear_forces", [] { return tdn_box2d_world_clear_forces(1); }},
        {"world_set_auto_clear_forces", [] { return tdn_box2d_world_set_auto_clear_forces(1, false); }},
        {"actor_is_awake", [] { return tdn_box2d_actor_is_awake(1); }},
        {"actor_apply_transform", [] { return tdn_box2d_actor_apply_transform(1, 2); }},
    };
    // stop and actor_apply_transform read the cache only. Without this load they would answer
    // false whatever the script says.
    ASSERT_TRUE(tdn_box2d_load_plugin());
    for (const auto& [op, call] : cases) {
        // Each case runs with both answers, since a single one would also pass for an export that
        // returns a constant.
        script.answer(op, {1});
        EXPECT_TRUE(call()) << op;
        script.answer(op, {0});
        EXPECT_FALSE(call()) << op;
    }
    // The others answer true whatever the plugin did, as long as it was there.
    script.fail("actor_raycast");
    // The output array is null here and the export does not refuse it, whereas a missing id or
    // count pointer is refused. Its true says that the plugin was there, not that the ray was
    // cast.
    EXPECT_TRUE(tdn_box2d_actor_raycast(1, p1, p2, nullptr));
}

// The export turns the caller's object id into a node before it calls the plugin. An id that names
// no object still leads to a call, with null in place of the node.
TEST_F(FakeTest, ApplyTransformHandsOverTheCurrentWindowsObjectOrNull) {
    // Ids are looked up in the current window, so there has to be one before an object or a
    // texture can be created.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int object = 0, texture = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    ASSERT_TRUE(tdn_texture_create_2d(0, &texture, 4, 4, 2, false));
    ASSERT_TRUE(tdn_box2d_load_plugin());
    // Drops what loading the plugin wrote, so that calls() holds exactly the four calls below.
    tdc::Journal::get().clear();
    tdn_box2d_actor_apply_transform(7, object);
    // The texture is alive but is no object, so its id must give null just as the unknown id on
    // the next line does.
    tdn_box2d_actor_apply_transform(7, texture);
    tdn_box2d_actor_apply_transform(7, 999999);
    // The first call found this same id. Once the object is killed the lookup must fail, which
    // shows that the export looks the id up again on each call and keeps no pointer from before.
    ASSERT_TRUE(tdn_node_kill(0, object));
    tdn_box2d_actor_apply_transform(7, object);
    const std::vector<std::string> want = {"actor_apply_transform 7 node:" + std::to_string(object),
                                           "actor_apply_transform 7 null", "actor_apply_transform 7 null",
                                           "actor_apply_transform 7 null"};
    EXPECT_EQ(calls(), want);
}

}  // namespace
