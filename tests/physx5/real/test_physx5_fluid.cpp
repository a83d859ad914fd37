// The PhysX 5 plugin file's position-based fluid: poured into a box of five static box actors, it
// stays inside the walls, settles to the height its volume gives, and moves bit for bit as the
// solver library moves the same particles among the same five shapes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "physx5_real.h"

namespace {

using physx5_test::FluidBox;
using physx5_test::RealTest;

constexpr int kSteps = 180;

TEST_F(RealTest, AFluidPouredIntoABoxOfActorsSettlesInsideItsWallsToItsVolumesHeight) {
    const FluidBox box;
    const Made m = make(box);
    EXPECT_EQ(px->particle_system_get_num_active_particles(m.particles), 1000u);
    run(m, kSteps);
    const std::vector<float> p = points(m.pool);
    ASSERT_EQ(p.size(), 3u * 1000u);
    std::vector<float> heights;
    float far_x = -1.0f, far_z = -1.0f;
    for (size_t i = 0; i < 1000; ++i) {
        const float x = p[3 * i], y = p[3 * i + 1], z = p[3 * i + 2];
        EXPECT_LE(std::max(std::fabs(x), std::fabs(z)), box.inner) << i;
        EXPECT_GE(y, 0.0f) << i;
        heights.push_back(y);
        far_x = std::max(far_x, x);
        far_z = std::max(far_z, z);
    }
    // It spread from its corner over the whole floor.
    EXPECT_GT(std::min(far_x, far_z), 0.8f * box.inner);
    // The surface is the upper side of the top particles (the 99th percentile of the centres, so
    // that a drop thrown up does not count).
    std::sort(heights.begin(), heights.end());
    const float surface = heights[990] + box.rest_offset;
    const float want = box.volume_height(0.5f * box.contact_offset);  // the default rest spacing
    EXPECT_NEAR(surface, want, 0.1f * want);
}

TEST_F(RealTest, TheFluidMovesBitForBitAsTheSolverLibraryMovesIt) {
    const FluidBox box;
    const Made m = make(box);
    constexpr int steps = 60;
    run(m, steps);
    const std::vector<float> got = points(m.pool), want = box.own_run(steps);
    ASSERT_EQ(got.size(), 3u * 1000u);
    size_t differ = 0;
    for (size_t i = 0; i < 1000; ++i)
        for (int k = 0; k < 3; ++k)
            differ += std::memcmp(&got[3 * i + k], &want[4 * i + k], sizeof(float)) != 0;
    EXPECT_EQ(differ, 0u);
    // The particles did move.
    EXPECT_NE(got[1], box.block()[1]);
}

// Each setter against the library's setting it names, on a small block: the same bits.
TEST_F(RealTest, TheSettersAreTheLibrarysSettingsOfTheirNames) {
    FluidBox box;
    box.nx = box.ny = box.nz = 4;
    box.more = [](pbd::Settings& s) {
        EXPECT_EQ(pbd::set_3f(s, "wind", 0.5f, 0, -0.25f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "fluidRestDistance", 2 * 0.03f), nullptr);
        EXPECT_EQ(pbd::set_3f(s, "gridSize", 64, 32, 16), nullptr);
        EXPECT_EQ(pbd::set_1i(s, "numIterations", 5), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "maxSpeed", 2.5f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "collisionDistance", 0.03f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "shapeCollisionMargin", 0.08f - 0.03f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "radius", 0.12f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "viscosity", 0.2f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "surfaceTension", 0.1f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "cohesion", 0.05f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "vorticityConfinement", 0.3f), nullptr);
        EXPECT_EQ(pbd::set_1f(s, "drag", 0.0f), nullptr);
    };
    const Made m = make(box);
    px->particle_system_pbd_set_wind(m.particles, 0.5f, 0, -0.25f);
    px->particle_system_pbd_set_fluid_rest_offset(m.particles, 0.03f);
    px->particle_system_pbd_set_grid_size_xyz(m.particles, 64, 32, 16);
    px->particle_system_set_solver_iteration_counts(m.particles, 5, 2);
    px->particle_system_set_max_velocity(m.particles, 2.5f);
    px->particle_system_set_rest_contact_offset(m.particles, 0.03f, 0.08f);
    px->particle_system_set_particle_contact_offset(m.particles, 0.12f);
    px->particle_system_pbd_material_set_viscosity(m.particles, 0.2f);
    px->particle_system_pbd_material_set_surface_tension(m.particles, 0.1f);
    px->particle_system_pbd_material_set_cohesion(m.particles, 0.05f);
    px->particle_system_pbd_material_set_vorticity_confinement(m.particles, 0.3f);
    // Kept: the solver has no setting for them.
    px->particle_system_pbd_set_fluid_boundary_density_scale(m.particles, 0.5f);
    px->particle_system_set_max_depenetration_velocity(m.particles, 3);
    px->particle_system_enable_ccd(m.particles, true);
    EXPECT_EQ(plugin_warnings(), 0u) << ::testing::PrintToString(warnings());
    constexpr int steps = 40;
    run(m, steps);
    const std::vector<float> got = points(m.pool), want = box.own_run(steps);
    ASSERT_EQ(got.size(), 3u * 64u);
    for (size_t i = 0; i < 64; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(got[3 * i + k], want[4 * i + k]) << i << " " << k;
    // And the block did not move as it would have without them.
    box.more = nullptr;
    EXPECT_NE(box.own_run(steps), want);
}

}  // namespace
