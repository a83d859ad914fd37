// What the PhysX 5 plugin file's particle systems refuse, each with one trace and before anything
// is allocated (a count of 2^32 - 1 allocated would stop the sanitizer's run), what their transfers
// move, and the particle systems of a plugin that was terminated.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "physx5_real.h"
#include "tdc/particles.h"

namespace {

using physx5_test::FluidBox;
using physx5_test::RealTest;

constexpr unsigned kAll = 4294967295u;  // a script's -1
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST_F(RealTest, CreatorsRefuseCountsCapsAndOffsetsPastTheirBounds) {
    const int s = scene();
    struct Case {
        const char* what;
        unsigned count, cap;
        float rest, contact;
    };
    const Case cases[] = {
        {"no particle", 0, 100000, 0.02f, 0.05f},
        {"-1 particles", kAll, 100000, 0.02f, 0.05f},
        {"past the cap", 100001, 100000, 0.02f, 0.05f},
        {"a cap of 0", 1, 0, 0.02f, 0.05f},
        {"a cap of -1", 1, kAll, 0.02f, 0.05f},
        {"a cap past the library's", 1, pbd::kMaxParticles + 1, 0.02f, 0.05f},
        {"a rest offset of 0", 10, 100000, 0.0f, 0.05f},
        {"a rest offset not finite", 10, 100000, kNaN, 0.05f},
        {"a contact offset below the rest offset", 10, 100000, 0.05f, 0.02f},
        {"a contact offset not finite", 10, 100000, 0.02f, kInf},
    };
    for (const Case& c : cases) {
        forget_warnings();
        EXPECT_EQ(px->particle_system_create_v1(s, c.count, 96, 0, c.rest, c.contact, c.cap), 0) << c.what;
        EXPECT_EQ(plugin_warnings(), 1u) << c.what;
    }
    for (unsigned count : {0u, kAll, pbd::kMaxParticles + 1}) {
        forget_warnings();
        EXPECT_EQ(px->particle_system_create_v2(s, count, 0.02f, 0.05f), 0) << count;
        EXPECT_EQ(plugin_warnings(), 1u) << count;
    }
    forget_warnings();
    EXPECT_EQ(px->particle_system_create_v2(999, 10, 0.02f, 0.05f), 0);  // no scene
    EXPECT_EQ(plugin_warnings(), 1u);
    // The bounds themselves are taken.
    EXPECT_GT(px->particle_system_create_v1(s, 100000, 96, 0, 0.02f, 0.05f, 100000), 0);
    EXPECT_GT(px->particle_system_create_v2(s, 1, 0.02f, 0.02f), 0);
}

TEST_F(RealTest, SettersRefuseGridsIterationsAndCountsPastTheirBounds) {
    const int s = scene();
    const int p = px->particle_system_create_v2(s, 100, 0.02f, 0.05f);
    ASSERT_GT(p, 0);
    struct Grid {
        unsigned x, y, z;
    };
    // 1,024 a side and 2^24 cells in all.
    for (const Grid g : {Grid{0, 8, 8}, Grid{8, 8, 0}, Grid{1025, 1, 1}, Grid{kAll, kAll, kAll},
                         Grid{1024, 1024, 1024}, Grid{512, 256, 256}}) {
        forget_warnings();
        px->particle_system_pbd_set_grid_size_xyz(p, g.x, g.y, g.z);
        EXPECT_EQ(plugin_warnings(), 1u) << g.x << " " << g.y << " " << g.z;
    }
    struct Iterations {
        unsigned position, velocity;
    };
    for (const Iterations it : {Iterations{0, 1}, Iterations{256, 1}, Iterations{kAll, 1}, Iterations{4, 256},
                                Iterations{4, kAll}}) {
        forget_warnings();
        px->particle_system_set_solver_iteration_counts(p, it.position, it.velocity);
        EXPECT_EQ(plugin_warnings(), 1u) << it.position << " " << it.velocity;
    }
    for (unsigned n : {101u, kAll}) {
        forget_warnings();
        px->particle_system_set_num_active_particles(p, n);
        EXPECT_EQ(plugin_warnings(), 1u) << n;
    }
    // Numbers the library does not take, with its reason.
    forget_warnings();
    px->particle_system_pbd_set_wind(p, kNaN, 0, 0);
    px->particle_system_pbd_material_set_viscosity(p, -1);
    px->particle_system_set_max_velocity(p, kInf);
    px->particle_system_set_particle_contact_offset(p, 0);
    px->particle_system_pbd_set_fluid_boundary_density_scale(p, 2);
    px->particle_system_set_max_depenetration_velocity(p, -1);
    px->particle_system_set_rest_contact_offset(p, 0.05f, 0.01f);
    EXPECT_EQ(plugin_warnings(), 7u);
    // What is taken: the largest grid, 255 iterations and every particle.
    forget_warnings();
    px->particle_system_pbd_set_grid_size_xyz(p, 1024, 128, 128);
    px->particle_system_pbd_set_grid_size_xyz(p, 256, 256, 256);
    px->particle_system_set_solver_iteration_counts(p, 255, 255);
    px->particle_system_set_num_active_particles(p, 100);
    EXPECT_EQ(plugin_warnings(), 0u) << ::testing::PrintToString(warnings());
}

TEST_F(RealTest, FlagsByNameAndUnknownOnesThatChangeNothing) {
    // Three small blocks in one box: one given unknown and missing flag names, one untouched, one
    // made solid.
    FluidBox box;
    box.nx = box.ny = box.nz = 3;
    const Made named = make(box);
    int untouched = 0, solid = 0;
    for (int* id : {&untouched, &solid}) {
        *id = px->particle_system_create_v1(named.scene, 27, 96, 0, box.rest_offset, box.contact_offset,
                                            100000);
        px->particle_system_position_from_vertex_pool(*id, named.pool, 0);
    }
    forget_warnings();
    px->particle_system_set_particle_flag(named.particles, "liquid", true);
    px->particle_system_set_particle_flag(named.particles, nullptr, false);
    px->particle_system_set_particle_flag(named.particles, "Fluid", false);
    EXPECT_EQ(plugin_warnings(), 3u);
    px->particle_system_set_particle_flag(solid, "fluid", false);
    px->particle_system_set_particle_flag(solid, "self_collide_filter", true);
    EXPECT_EQ(plugin_warnings(), 3u);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(px->run_simulation_step(named.scene, physx5_test::kStep));
    auto positions = [&](int id) {
        tdc::VertexPool* out = pool(27);
        px->particle_system_position_to_vertex_pool(id, out, 0);
        return points(out);
    };
    EXPECT_EQ(positions(named.particles), positions(untouched));
    EXPECT_NE(positions(solid), positions(untouched));
}

TEST_F(RealTest, TransfersMoveWhatTheyAreToldWithinTheSystemAndThePool) {
    const int s = scene();
    const int p = px->particle_system_create_v2(s, 8, 0.02f, 0.05f);
    std::vector<float> xyz;
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 3; ++k) xyz.push_back(static_cast<float>(i) + 0.25f * static_cast<float>(k));
    tdc::VertexPool* big = pool(10, xyz);  // more points than particles
    // Five move, then every one that fits: the system's eight, not the pool's ten.
    px->particle_system_position_from_vertex_pool(p, big, 5);
    EXPECT_EQ(px->particle_system_get_num_active_particles(p), 5u);
    px->particle_system_position_from_vertex_pool(p, big, kAll);
    EXPECT_EQ(px->particle_system_get_num_active_particles(p), 8u);
    // A particle once given a position stays active.
    px->particle_system_position_from_vertex_pool(p, big, 2);
    EXPECT_EQ(px->particle_system_get_num_active_particles(p), 8u);
    // Out into a small pool: three of the -1 asked, and into a larger one only the system's eight.
    tdc::VertexPool* small = pool(3);
    px->particle_system_position_to_vertex_pool(p, small, kAll);
    EXPECT_EQ(points(small), std::vector<float>(xyz.begin(), xyz.begin() + 9));
    tdc::VertexPool* large = pool(12, std::vector<float>(36, 7.0f));
    px->particle_system_position_to_vertex_pool(p, large, 0);
    std::vector<float> want(xyz.begin(), xyz.begin() + 24);
    want.resize(36, 7.0f);
    EXPECT_EQ(points(large), want);
    // One of two moves into a pool of the core's particle system.
    tdc::ParticleSystem system;
    ASSERT_TRUE(system.initialize(2));
    tdc::ParticlePool* particles = system.get_particle_pool();
    particles->data()[1].position.x = 9;
    px->particle_system_position_to_tdc_particle_system(p, particles, 1);
    EXPECT_EQ(particles->data()[0].position.y, 0.25f);
    EXPECT_EQ(particles->data()[1].position.x, 9.0f);
    // A pool holding a position that is not finite is refused whole; a missing pool moves nothing.
    for (float bad : {kNaN, kInf, -kInf}) {
        tdc::VertexPool* broken = pool(10, std::vector<float>(30, 1.0f));
        broken->get_position_ptr()[6 * (sizeof(tdc::PoolVertex) / sizeof(float)) + 1] = bad;
        forget_warnings();
        px->particle_system_position_from_vertex_pool(p, broken, 0);
        EXPECT_EQ(plugin_warnings(), 1u) << bad;
    }
    tdc::ParticlePool none;
    forget_warnings();
    px->particle_system_position_from_tdc_particle_system(p, nullptr, 0);
    px->particle_system_position_to_tdc_particle_system(p, nullptr, 0);
    px->particle_system_position_from_tdc_particle_system(p, &none, 0);
    px->particle_system_position_from_vertex_pool(p, nullptr, 0);
    px->particle_system_position_to_vertex_pool(p, nullptr, 0);
    EXPECT_EQ(plugin_warnings(), 5u);
    px->particle_system_position_to_vertex_pool(p, large, 0);
    EXPECT_EQ(points(large), want);  // unchanged
}

// A terminated plugin has freed its scenes and particle systems: each operation on their ids
// answers nothing, with one trace, and touches no freed state (the sanitizer watches).
TEST_F(RealTest, ParticleSystemsOfAFreedSceneAnswerNothing) {
    const FluidBox box;
    const Made m = make(box);
    tdc::ParticleSystem system;
    ASSERT_TRUE(system.initialize(4));
    tdc::ParticlePool* particles = system.get_particle_pool();
    px->terminate();
    ASSERT_TRUE(px->init());
    forget_warnings();
    const int p = m.particles;
    EXPECT_FALSE(px->run_simulation_step(m.scene, physx5_test::kStep));
    EXPECT_FALSE(px->fetch_results_particle_system(m.scene));
    EXPECT_EQ(px->particle_system_create_v2(m.scene, 10, 0.02f, 0.05f), 0);
    px->particle_system_set_num_active_particles(p, 1);
    EXPECT_EQ(px->particle_system_get_num_active_particles(p), 0u);
    px->particle_system_position_from_vertex_pool(p, m.pool, 0);
    px->particle_system_position_to_vertex_pool(p, m.pool, 0);
    px->particle_system_position_from_tdc_particle_system(p, particles, 0);
    px->particle_system_position_to_tdc_particle_system(p, particles, 0);
    px->particle_system_pbd_set_wind(p, 1, 0, 0);
    px->particle_system_pbd_set_fluid_boundary_density_scale(p, 0.5f);
    px->particle_system_pbd_set_fluid_rest_offset(p, 0.02f);
    px->particle_system_pbd_set_grid_size_xyz(p, 8, 8, 8);
    px->particle_system_set_solver_iteration_counts(p, 4, 1);
    px->particle_system_set_particle_flag(p, "fluid", false);
    px->particle_system_set_max_depenetration_velocity(p, 1);
    px->particle_system_set_max_velocity(p, 1);
    px->particle_system_set_rest_contact_offset(p, 0.02f, 0.05f);
    px->particle_system_set_particle_contact_offset(p, 0.05f);
    px->particle_system_enable_ccd(p, true);
    px->particle_system_pbd_material_set_viscosity(p, 0.1f);
    px->particle_system_pbd_material_set_surface_tension(p, 0.1f);
    px->particle_system_pbd_material_set_cohesion(p, 0.1f);
    px->particle_system_pbd_material_set_vorticity_confinement(p, 0.1f);
    EXPECT_EQ(plugin_warnings(), 24u);
    // New ones get new ids.
    const int again = scene();
    EXPECT_GT(again, m.scene);
    EXPECT_GT(px->particle_system_create_v2(again, 10, 0.02f, 0.05f), p);
}

}  // namespace
