// The argument sweep of td_physx5 against the recording fake, with the plugin started, a scene with
// actors, a joint and a particle system, and the engine objects the transfers resolve: without a
// window, then with one.

#include <gtest/gtest.h>

#include <string>

#include "fakes/null_window.h"
#include "lua-libs/entry_sweep.h"
#include "lua-libs/lua_results.h"
#include "physx5_fixture.h"
#include "tdn/mesh.h"
#include "tdn/physx_grb.h"
#include "tdn/ps.h"
#include "tdn/vertex_pool.h"

namespace {

using physx5_test::FakeTest;

class SweepTest : public FakeTest {
protected:
    void SetUp() override {
        FakeTest::SetUp();
        script.answer("physx_start", {1});
        script.answer("create_scene", {2});
        script.answer("create_material", {3});
        script.answer("create_actor_box", {4});
        script.answer("create_actor_sphere", {5});
        script.answer("joint_create", {6});
        script.answer("particle_system_create_v2", {7});
        ASSERT_TRUE(tdn_physx5_start());
        physx5_scene_config r{};
        r.gravity[1] = -10;
        r.broadphase = 4;
        ASSERT_TRUE(tdn_physx5_create_scene(&scene, &r));
        ASSERT_TRUE(tdn_physx5_create_material(&material, 0.5f, 0.5f, 0.1f));
        ASSERT_TRUE(tdn_physx5_create_actor_box(scene, &box, 0, 0, 0, 1, 1, 1, 0, material, 0, 0, 0));
        ASSERT_TRUE(tdn_physx5_create_actor_sphere(scene, &ball, 0, 2, 0, 0.5f, 1, material));
        const float p[3] = {0, 0, 0};
        ASSERT_TRUE(tdn_physx5_joint_create(0, &joint, 2, ball, p, p, box, p, p));
        ASSERT_TRUE(tdn_physx5_particle_system_create_v2(scene, &particles, 1000, 0.05f, 0.1f));
        set = tdn_physx5_grb_alloc_actors(4);
        ASSERT_GT(set, 0);
    }
    // Every entry with every id; the plugin is still there and answers after it.
    void sweep() {
        tdn::test::StatePtr lua = tdn::test::lua_with_libraries();
        EXPECT_EQ(tdn::test::sweep_library_with_ids(
                      lua.get(), "td_physx5", {scene, ball, material, joint, particles, set, pool, system},
                      {"stop", "terminate"}),
                  "");
        EXPECT_NE(slot(), nullptr);
        script.answer("check_results", {1});
        EXPECT_TRUE(tdn_physx5_check_results(scene));
    }
    int scene = 0, material = 0, box = 0, ball = 0, joint = 0, particles = 0, set = 0, pool = 0, system = 0;
};

TEST_F(SweepTest, WithoutAWindow) {
    ASSERT_TRUE(tdn_ps_create(0, &system, 16, 1.0f));
    sweep();
}

TEST_F(SweepTest, WithAWindow) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    ASSERT_TRUE(TDN_C_VertexPool_Init(16, false, false, 0, &pool));
    ASSERT_TRUE(tdn_ps_create(0, &system, 16, 1.0f));
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    sweep();
    // The transfers reached the pool and the core particle system.
    size_t to_pool = 0, to_system = 0;
    for (const std::string& c : calls()) {
        to_pool += c.rfind("particle_system_position_to_vertex_pool", 0) == 0;
        to_system += c.rfind("particle_system_position_to_tdc_particle_system", 0) == 0;
    }
    EXPECT_GT(to_pool, 0u);
    EXPECT_GT(to_system, 0u);
}

}  // namespace
