// The argument sweep of td_physx3 and the render-set rows with the real plugin started, a window,
// and a scene with actors: no entry raises a Lua error or crashes, and the scene steps on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fakes/null_window.h"
#include "lua-libs/entry_sweep.h"
#include "lua-libs/lua_results.h"
#include "physx3_fixture.h"
#include "tdn/physx_grb.h"

namespace {

using physx3_test::RealTest;

TEST_F(RealTest, TheArgumentSweepRunsWithThePluginAndAScene) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    physx3_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -10;
    r.broadphase = 1;
    int scene = 0, plane = 0, ball = 0, material = 0;
    ASSERT_TRUE(tdn_physx3_create_scene(&scene, &r));
    ASSERT_TRUE(tdn_physx3_create_material(&material, 0.5f, 0.5f, 0.1f));
    ASSERT_TRUE(tdn_physx3_create_actor_plane(scene, &plane, 0, 1, 0, 0, material));
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &ball, 0, 2, 0, 0.5f, 1, material));
    const int set = tdn_physx3_grb_alloc_actors(4);
    ASSERT_GT(set, 0);
    tdn::test::StatePtr lua = tdn::test::lua_with_libraries();
    for (const char* lib : {"td_physx3", "td_physx4", "td_physx5"})
        EXPECT_EQ(tdn::test::sweep_library_with_ids(lua.get(), lib, {scene, ball, material, set},
                                                    {"stop", "terminate"}),
                  "")
            << lib;
    // Still a scene that steps, with finite positions.
    ASSERT_TRUE(tdn_physx3_run_simulation_step(scene, 1.0f / 60));
    float y = NAN;
    ASSERT_TRUE(tdn_physx3_get_actor_position(plane, nullptr, &y, nullptr));
    EXPECT_TRUE(std::isfinite(y));
}

}  // namespace
