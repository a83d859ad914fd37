// PhysX 3 particle systems: what the exports and entries hand the fake, and the real plugin's
// particles falling onto a box and coming to rest on its top.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "physx3_fixture.h"
#include "tdn/mesh.h"
#include "tdn/vertex_pool.h"

namespace {

using physx3_test::FakeTest;
using physx3_test::RealTest;

TEST_F(FakeTest, ParticleCreatorsAndCopies) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int mesh = 0, pool = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(TDN_C_VertexPool_Init(4, false, false, 0, &pool));
    ASSERT_TRUE(tdn_physx3_load_plugin());
    script.answer("particle_system_create_fluid", {5});
    script.answer("particle_system_position_to_vertex_pool", {1});
    tdc::Journal::get().clear();
    int id = 9;
    EXPECT_FALSE(tdn_physx3_particle_system_create(1, &id, 100, 1, 0));  // refused: written, false
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(tdn_physx3_particle_system_create_fluid(1, &id, 1000, 1, 2, 3, 1, 0, 4, 5, 6, 7));
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(tdn_physx3_particle_system_position_to_vertex_pool(5, mesh));  // a mesh is no pool
    EXPECT_TRUE(tdn_physx3_particle_system_position_to_vertex_pool(5, pool));
    const std::vector<std::string> want = {
        "particle_system_create 1 100 true false",
        "particle_system_create_fluid 1 1000 true 1 2 3 4 5 6 7 false",
        "particle_system_position_to_vertex_pool 5 node:" + std::to_string(pool)};
    EXPECT_EQ(calls(), want);

    // The script forms: the first fluid form's defaults, and a negative count refused before the
    // plugin.
    auto lua = tdn::test::lua_with_libraries();
    tdc::Journal::get().clear();
    EXPECT_EQ(
        tdn::test::results(lua.get(), "td_physx3.particle_system_create_fluid(1, 1000, 0.1, 0.2, 0.3, 1, 0)"),
        "integer:5");
    EXPECT_EQ(tdn::test::results(lua.get(), "td_physx3.particle_system_create(1, -1, 1, 0)"), "integer:0");
    EXPECT_EQ(
        tdn::test::results(lua.get(), "td_physx3.particle_system_create_fluid_v2(1, -5, 0, 0, 0, 1, 0)"),
        "integer:0");
    EXPECT_EQ(calls(), std::vector<std::string>{
                           "particle_system_create_fluid 1 1000 true 0.1 0.2 0.3 0.2 0.2 0.5 0.5 false"});
}

TEST_F(RealTest, ParticlesFallOntoABoxAndRestOnItsTop) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    physx3_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -10;
    r.broadphase = 1;
    int scene = 0, box = 0, particles = 0, pool = 0;
    ASSERT_TRUE(tdn_physx3_create_scene(&scene, &r));
    ASSERT_TRUE(
        tdn_physx3_create_actor_box(scene, &box, 0, 0.5f, 0, 1, 0.5f, 1, 0, 0, 0, 0, 0));  // top at y 1
    ASSERT_TRUE(tdn_physx3_particle_system_create(scene, &particles, 16, 1, 0));
    ASSERT_TRUE(TDN_C_VertexPool_Init(16, false, false, 0, &pool));
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(TDN_C_VertexPool_SetVertexPosition(pool, static_cast<u64>(i), -0.6f + 0.4f * (i % 4),
                                                       2.0f, -0.6f + 0.4f * static_cast<float>(i / 4), 1));
    ASSERT_TRUE(tdn_physx3_particle_system_position_from_vertex_pool(particles, pool));
    for (int i = 0; i < 180; ++i) ASSERT_TRUE(tdn_physx3_run_simulation_step(scene, 1.0f / 60));
    // Back into a larger pool: only the system's 16 positions move.
    int out = 0;
    ASSERT_TRUE(TDN_C_VertexPool_Init(20, false, false, 0, &out));
    ASSERT_TRUE(TDN_C_VertexPool_SetVertexPosition(out, 19, 7, 7, 7, 1));
    ASSERT_TRUE(tdn_physx3_particle_system_position_to_vertex_pool(particles, out));
    u64 count = 0;
    const auto* v = static_cast<const tdc::PoolVertex*>(tdn_vertex_pool_get_vertices_buffer(out, &count));
    ASSERT_EQ(count, 20u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(v[i].position[1], 1.0f, 0.15f) << i;  // on the top, within a particle's size
        EXPECT_LT(std::fabs(v[i].position[0]), 1.0f) << i;
    }
    EXPECT_EQ(v[19].position[0], 7.0f);
    // A pool holding a position that is not finite is refused whole.
    ASSERT_TRUE(TDN_C_VertexPool_SetVertexPosition(out, 3, std::numeric_limits<float>::quiet_NaN(), 0, 0, 1));
    forget_warnings();
    EXPECT_FALSE(tdn_physx3_particle_system_position_from_vertex_pool(particles, out));
    EXPECT_EQ(plugin_warnings(), 1u);
    // Counts past the cap are refused before anything is allocated.
    int id = 0;
    EXPECT_FALSE(tdn_physx3_particle_system_create(scene, &id, ~0ull, 1, 0));
    EXPECT_FALSE(tdn_physx3_particle_system_create(scene, &id, 2147483647, 1, 0));
    EXPECT_FALSE(
        tdn_physx3_particle_system_create_fluid(scene, &id, 10, 0.1f, 0.1f, 0, 1, 0, 0, 0, 0, 0));  // mass 0
}

}  // namespace
