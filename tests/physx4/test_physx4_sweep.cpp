// The real PhysX 4 plugin file under bad input: the argument sweep of td_physx4 with the plugin
// started, a window and a scene with actors and a joint, then the numbers the core refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "fakes/null_window.h"
#include "lua-libs/entry_sweep.h"
#include "lua-libs/lua_results.h"
#include "physx4_fixture.h"
#include "tdn/physx_grb.h"

namespace {

using physx4_test::RealTest;

// Sends bad arguments to a plugin that holds a small live scene, and checks that it refuses them
// and can still step. Before each test SetUp makes a plane, a ball and a box, joins the last two,
// and keeps the ids in the fixture. One test hands those ids to a sweep of the Lua library; the
// other runs a table of calls that must return false and leave a warning. Both finish with
// expect_alive, which takes an ordinary step.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class SweepTest : public RealTest {
protected:
    void SetUp() override {
        RealTest::SetUp();
        ASSERT_TRUE(tdn_physx4_start());
        ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
        physx4_scene_config r;
        // Clears the fields not set below, which would otherwise hold stack garbage.
        std::memset(&r, 0, sizeof r);
        r.gravity[1] = -10;
        r.broadphase = 4;
        // The order is fixed by the ids: the scene and material go into the actors, and the ball
        // and box into the joint.
        ASSERT_TRUE(tdn_physx4_create_scene(&scene, &r));
        ASSERT_TRUE(tdn_physx4_create_material(&material, 0.5f, 0.5f, 0.1f));
        ASSERT_TRUE(tdn_physx4_create_actor_plane(scene, &plane, 0, 1, 0, 0, material));
        ASSERT_TRUE(tdn_physx4_create_actor_sphere(scene, &ball, 0, 2, 0, 0.5f, 1, material));
        ASSERT_TRUE(
            tdn_physx4_create_actor_box(scene, &box, 2, 2, 0, 0.5f, 0.5f, 0.5f, 1, material, 0, 0, 0));
        // The ball is at (0, 2, 0) and the box at (2, 2, 0), so 1 along x from the ball and -1
        // from the box both land on (1, 2, 0), and the joint starts unstrained.
        const float p[3] = {1, 0, 0}, q[3] = {-1, 0, 0}, none[3] = {0, 0, 0};
        ASSERT_TRUE(tdn_physx4_joint_create(0, &joint, 2, ball, p, none, box, q, none));
    }
    // Still a scene that steps, with finite positions.
    void expect_alive() {
        ASSERT_TRUE(tdn_physx4_run_simulation_step(scene, 1.0f / 60));
        // Starts as NaN so that a read that writes nothing fails the check.
        float y = NAN;
        ASSERT_TRUE(tdn_physx4_get_actor_position(ball, nullptr, &y, nullptr));
        EXPECT_TRUE(std::isfinite(y));
    }
    // A failed creation ends SetUp and the test body is then skipped, so tests can use these ids
    // unchecked.
    int scene = 0, material = 0, plane = 0, ball = 0, box = 0, joint = 0;
};

TEST_F(SweepTest, TheArgumentSweepRunsWithThePluginAndAScene) {
    const int set = tdn_physx4_grb_alloc_actors(4);
    ASSERT_GT(set, 0);
    tdn::test::StatePtr lua = tdn::test::lua_with_libraries();
    // Live ids let the sweep get past the refusal of unknown ones. Stop and terminate are set
    // apart because the scene must outlive the sweep.
    EXPECT_EQ(tdn::test::sweep_library_with_ids(lua.get(), "td_physx4", {scene, ball, material, set, joint},
                                                {"stop", "terminate"}),
              "");
    expect_alive();
}

// Each refused with false or nothing made, and a trace from the plugin; the scene steps on.
TEST_F(SweepTest, BadNumbersAreRefused) {
    // An id that was once valid, unlike a number never handed out.
    int killed = 0;
    ASSERT_TRUE(tdn_physx4_create_actor_sphere(scene, &killed, 0, 9, 0, 0.5f, 1, material));
    ASSERT_TRUE(tdn_physx4_kill_actor(killed));
    int dead_joint = 0;
    const float p[3] = {0, 0, 0};
    ASSERT_TRUE(tdn_physx4_joint_create(0, &dead_joint, 2, ball, p, p, box, p, p));
    ASSERT_TRUE(tdn_physx4_joint_kill(dead_joint));
    struct Row {
        const char* what;
        std::function<bool()> call;
    };
    int id = 0;
    physx4_scene_config bad;
    std::memset(&bad, 0, sizeof bad);
    // Apart from the NaN gravity the record is an ordinary one, so a refusal can be put down to
    // that.
    bad.broadphase = 1;
    bad.gravity[1] = kNaN;
    const Row rows[] = {
        {"NaN position", [&] { return tdn_physx4_create_actor_sphere(scene, &id, kNaN, 0, 0, 1, 1, 0); }},
        {"infinite position",
         [&] { return tdn_physx4_create_actor_box(scene, &id, 0, kInf, 0, 1, 1, 1, 1, 0, 0, 0, 0); }},
        {"NaN gravity", [&] { return tdn_physx4_set_scene_gravity(scene, 0, kNaN, 0); }},
        {"NaN gravity of a new scene", [&] { return tdn_physx4_create_scene(&id, &bad); }},
        {"density below 0", [&] { return tdn_physx4_create_actor_sphere(scene, &id, 0, 1, 0, 1, -1, 0); }},
        {"killed actor", [&] { return tdn_physx4_actor_set_linear_velocity(killed, 0, 1, 0); }},
        {"killed joint", [&] { return tdn_physx4_joint_set_break_force(dead_joint, 1, 1); }},
        {"step of -1/60", [&] { return tdn_physx4_run_simulation_step(scene, -1.0f / 60); }},
        {"step of 1e9", [&] { return tdn_physx4_run_simulation_step(scene, 1e9f); }},
        {"NaN step", [&] { return tdn_physx4_run_simulation_step(scene, kNaN); }},
        {"NaN revolute limit",
         [&] { return tdn_physx4_joint_revolute_set_angular_limits(joint, kNaN, 1, 1, 1, 1, 1, 1); }},
    };
    for (const Row& r : rows) {
        // Cleared for each row, so that a warning from an earlier row cannot satisfy this one.
        forget_warnings();
        EXPECT_FALSE(r.call()) << r.what;
        EXPECT_GE(warnings().size(), 1u) << r.what;
    }
    // A step of 0 is accepted and moves nothing.
    float before = 0, after = 0;
    // The ball is still in the air at height 2, where an ordinary step would lower it, so exact
    // equality is a real test.
    ASSERT_TRUE(tdn_physx4_get_actor_position(ball, nullptr, &before, nullptr));
    EXPECT_TRUE(tdn_physx4_run_simulation_step(scene, 0));
    ASSERT_TRUE(tdn_physx4_get_actor_position(ball, nullptr, &after, nullptr));
    EXPECT_EQ(before, after);
    // Comes last to show that no refused NaN or infinity has reached the ball's position.
    expect_alive();
}

}  // namespace
