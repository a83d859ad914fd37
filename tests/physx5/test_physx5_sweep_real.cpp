// The real PhysX 5 plugin file under bad input through the exports: the argument sweep of td_physx5
// with the plugin started, a window, a scene with actors, a joint and a particle system, then the
// numbers the core refuses, each answered as PhysX 3 and PhysX 4 answer them.

#include <gtest/gtest.h>

#ifdef TDN_PHYSX5_PLUGIN

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "fakes/null_window.h"
#include "lua-libs/entry_sweep.h"
#include "lua-libs/lua_results.h"
#include "physx5_fixture.h"
#include "tdn/physx_grb.h"
#include "tdn/ps.h"
#include "tdn/vertex_pool.h"

namespace {

using physx5_test::RealTest;

// Feeds bad arguments to the real plugin and checks that the simulation survives them. The fixture
// builds a small scene whose ids the tests pass on, and expect_alive() then steps that scene and
// reads positions back to show that no bad number got in. Refusals show in two ways: most exports
// return false and leave a warning, while the particle setters and transfers return true and only
// the warning tells. Warnings are therefore forgotten before each call that is judged by them.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr unsigned kAll = 4294967295u;  // a script's -1

// The set-up goes in order of dependence: the plugin, the scene, the material, the actors that use
// it, then the joint between two of them. Each step asserts, since a later one needs the ids
// written by those before it.
class RealSweepTest : public RealTest {
protected:
    void SetUp() override {
        RealTest::SetUp();
        ASSERT_TRUE(tdn_physx5_start());
        ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
        physx5_scene_config r;
        // Zeroes the whole struct, so every field not set below has a defined value when it
        // reaches the plugin.
        std::memset(&r, 0, sizeof r);
        r.gravity[1] = -10;
        r.broadphase = 4;
        ASSERT_TRUE(tdn_physx5_create_scene(&scene, &r));
        ASSERT_TRUE(tdn_physx5_create_material(&material, 0.5f, 0.5f, 0.1f));
        ASSERT_TRUE(tdn_physx5_create_actor_plane(scene, &plane, 0, 1, 0, 0, material));
        ASSERT_TRUE(tdn_physx5_create_actor_sphere(scene, &ball, 0, 2, 0, 0.5f, 1, material));
        ASSERT_TRUE(
            tdn_physx5_create_actor_box(scene, &box, 2, 2, 0, 0.5f, 0.5f, 0.5f, 1, material, 0, 0, 0));
        // The joint's two anchors meet in one point: the ball at x = 0 plus 1 and the box at x = 2
        // minus 1 both give (1, 2, 0). The joint therefore starts without any error to pull
        // together.
        const float p[3] = {1, 0, 0}, q[3] = {-1, 0, 0}, none[3] = {0, 0, 0};
        ASSERT_TRUE(tdn_physx5_joint_create(0, &joint, 2, ball, p, none, box, q, none));
        ASSERT_TRUE(tdn_physx5_particle_system_create_v2(scene, &particles, 64, 0.05f, 0.1f));
        ASSERT_TRUE(TDN_C_VertexPool_Init(64, false, false, 0, &pool));
        // Lays the 64 points out as an 8 by 8 square at height 3. The remainder gives x and the
        // integer quotient gives z, so i = 10 lands at x = 0.4, z = 0.2 and i = 63 at 1.4, 1.4.
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(TDN_C_VertexPool_SetVertexPosition(pool, static_cast<tdc::u64>(i),
                                                           0.2f * static_cast<float>(i % 8), 3.0f,
                                                           0.2f * static_cast<float>(i / 8), 1));
        // Must follow the loop, because it copies the positions just written into the particle
        // system.
        ASSERT_TRUE(tdn_physx5_particle_system_position_from_vertex_pool(particles, pool, 0));
        ASSERT_TRUE(tdn_ps_create(0, &system, 16, 1.0f));
    }
    // Still a scene that steps, with finite positions.
    void expect_alive() {
        ASSERT_TRUE(tdn_physx5_run_simulation_step(scene, 1.0f / 60));
        ASSERT_TRUE(tdn_physx5_fetch_results_particle_system(scene));
        // Starts as NaN, so the check below also fails if the getter returns true without writing.
        // The null pointers leave out x and z.
        float y = NAN;
        ASSERT_TRUE(tdn_physx5_get_actor_position(ball, nullptr, &y, nullptr));
        EXPECT_TRUE(std::isfinite(y));
        // Overwrites the pool with the plugin's current positions. Without it the loop would only
        // read back what SetUp or an earlier call had stored there.
        ASSERT_TRUE(tdn_physx5_particle_system_position_to_vertex_pool(particles, pool, 0));
        tdc::u64 count = 0;
        const auto* v =
            static_cast<const tdc::PoolVertex*>(tdn_vertex_pool_get_vertices_buffer(pool, &count));
        // Fatal on purpose: with any other count the loop would not be looking at the 64
        // particles, and with 0 it would pass without checking anything.
        ASSERT_EQ(count, 64u);
        for (tdc::u64 i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(v[i].position[k])) << i;
    }
    int scene = 0, material = 0, plane = 0, ball = 0, box = 0, joint = 0, particles = 0, pool = 0, system = 0;
};

TEST_F(RealSweepTest, TheArgumentSweepRunsWithThePluginAndAScene) {
    const int set = tdn_physx5_grb_alloc_actors(4);
    ASSERT_GT(set, 0);
    tdn::test::StatePtr lua = tdn::test::lua_with_libraries();
    EXPECT_EQ(tdn::test::sweep_library_with_ids(lua.get(), "td_physx5",
                                                {scene, ball, material, set, joint, particles, pool, system},
                                                {"stop", "terminate"}),
              "");
    // A clean sweep result is not enough, since a swept call could have left the scene damaged;
    // stepping it and reading it back shows that.
    expect_alive();
}

// Each refused with false or nothing made, and a trace from the plugin; the scene steps on.
TEST_F(RealSweepTest, BadNumbersAreRefused) {
    int killed = 0;
    // Made and then killed, so that the id is one the plugin once gave out and not one it never
    // knew.
    ASSERT_TRUE(tdn_physx5_create_actor_sphere(scene, &killed, 0, 9, 0, 0.5f, 1, material));
    ASSERT_TRUE(tdn_physx5_kill_actor(killed));
    int dead_joint = 0;
    const float p[3] = {0, 0, 0};
    // A second joint between the same two actors. Killing it leaves the fixture's joint alive for
    // the revolute row.
    ASSERT_TRUE(tdn_physx5_joint_create(0, &dead_joint, 2, ball, p, p, box, p, p));
    ASSERT_TRUE(tdn_physx5_joint_kill(dead_joint));
    struct Row {
        const char* what;
        std::function<bool()> call;
    };
    // Shared out-parameter for the creators that are expected to fail; its value is not checked.
    int id = 0;
    physx5_scene_config bad;
    std::memset(&bad, 0, sizeof bad);
    bad.broadphase = 1;
    bad.gravity[1] = kNaN;
    // Each row has one bad value among otherwise usable ones, so the refusal can be put down to
    // it. The particle count 100001 is the first one above the cap of 100000.
    const Row rows[] = {
        {"NaN position", [&] { return tdn_physx5_create_actor_sphere(scene, &id, kNaN, 0, 0, 1, 1, 0); }},
        {"infinite position",
         [&] { return tdn_physx5_create_actor_box(scene, &id, 0, kInf, 0, 1, 1, 1, 1, 0, 0, 0, 0); }},
        {"NaN gravity", [&] { return tdn_physx5_set_scene_gravity(scene, 0, kNaN, 0); }},
        {"NaN gravity of a new scene", [&] { return tdn_physx5_create_scene(&id, &bad); }},
        {"density below 0", [&] { return tdn_physx5_create_actor_sphere(scene, &id, 0, 1, 0, 1, -1, 0); }},
        {"killed actor", [&] { return tdn_physx5_actor_set_linear_velocity(killed, 0, 1, 0); }},
        {"killed joint", [&] { return tdn_physx5_joint_set_break_force(dead_joint, 1, 1); }},
        {"killed joint broken", [&] { return tdn_physx5_joint_is_broken(dead_joint); }},
        {"step of -1/60", [&] { return tdn_physx5_run_simulation_step(scene, -1.0f / 60); }},
        {"step of 1e9", [&] { return tdn_physx5_run_simulation_step(scene, 1e9f); }},
        {"NaN step", [&] { return tdn_physx5_run_simulation_step(scene, kNaN); }},
        {"NaN revolute limit",
         [&] { return tdn_physx5_joint_revolute_set_angular_limits(joint, kNaN, 1, 1, 1, 1, 1); }},
        {"-1 particles",
         [&] { return tdn_physx5_particle_system_create_v1(scene, &id, kAll, 96, 0, 0.05f, 0.1f); }},
        {"no particle", [&] { return tdn_physx5_particle_system_create_v2(scene, &id, 0, 0.05f, 0.1f); }},
        {"particles past the buffer cap",
         [&] { return tdn_physx5_particle_system_create_v1(scene, &id, 100001, 96, 0, 0.05f, 0.1f); }},
    };
    for (const Row& r : rows) {
        forget_warnings();
        EXPECT_FALSE(r.call()) << r.what;
        // At least one warning is asked for, so a refusal that is reported more than once still
        // passes.
        EXPECT_GE(plugin_warnings(), 1u) << r.what;
    }
    // A step of 0 is accepted and moves nothing.
    float before = 0, after = 0;
    ASSERT_TRUE(tdn_physx5_get_actor_position(ball, nullptr, &before, nullptr));
    EXPECT_TRUE(tdn_physx5_run_simulation_step(scene, 0));
    ASSERT_TRUE(tdn_physx5_get_actor_position(ball, nullptr, &after, nullptr));
    // Exact equality is intended: gravity acts on the ball, so any time that really passed would
    // change its height.
    EXPECT_EQ(before, after);
    // The PBD setters answer true whatever the plugin did; the plugin refuses what it cannot take.
    const Row setters[] = {
        {"a grid of -1 cells a side",
         [&] { return tdn_physx5_particle_system_pbd_set_grid_size_xyz(particles, kAll, 1, 1); }},
        {"a grid past 2^24 cells",
         [&] { return tdn_physx5_particle_system_pbd_set_grid_size_xyz(particles, 1024, 1024, 1024); }},
        {"iterations past 255",
         [&] { return tdn_physx5_particle_system_set_solver_iteration_counts(particles, 256, 1); }},
        {"a killed actor's id as a particle system",
         [&] { return tdn_physx5_particle_system_set_max_velocity(killed, 1); }},
    };
    // True here only means that the call reached the plugin. The grid of 1024 a side has 2^30
    // cells against the limit of 2^24, and 256 iterations is one more than allowed.
    for (const Row& r : setters) {
        forget_warnings();
        EXPECT_TRUE(r.call()) << r.what;
        EXPECT_EQ(plugin_warnings(), 1u) << r.what;
    }
    // A pool holding a position that is not finite is refused whole.
    int nan_pool = 0;
    // As many vertices as there are particles, so the size of the pool gives no reason to refuse
    // it.
    ASSERT_TRUE(TDN_C_VertexPool_Init(64, false, false, 0, &nan_pool));
    // A single NaN, in the x of vertex 5, is enough to have the whole pool turned down.
    ASSERT_TRUE(TDN_C_VertexPool_SetVertexPosition(nan_pool, 5, kNaN, 0, 0, 1));
    forget_warnings();
    EXPECT_TRUE(tdn_physx5_particle_system_position_from_vertex_pool(particles, nan_pool, 0));
    EXPECT_EQ(plugin_warnings(), 1u);
    // Reads all the particles back, so a NaN that had slipped in from the refused pool would be
    // found here.
    expect_alive();
}

}  // namespace

#endif  // TDN_PHYSX5_PLUGIN
