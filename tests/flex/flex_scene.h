/*
 * Builds one block of particles and runs it two ways so that a test can compare the resulting
 * positions. A Scene holds the block's layout and the solver's settings; own_run gives them to a
 * pbd::Solver directly, while EngineScene gives them to the tdn_flex exports and keeps the ids
 * that come back. Both start from Scene::particles, so the two runs begin with the same arrays.
 * The exports need a started engine with the plugin registered; after that an EngineScene is
 * constructed, run, and then read with positions. Both results hold four floats per particle in
 * the same order.
 */
#pragma once
// Scenes of particles run twice: through the exports (and so the plugin file) and through the
// test's own pbd::Solver, with the same settings, particles and steps.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pbd.h"
#include "tdn/flex.h"

namespace flex_test {

// A block of nx * ny * nz particles `spacing` apart from `corner`, of one phase, w 1.
struct Scene {
    int nx = 10, ny = 10, nz = 10;
    float spacing = 0.1f;
    float corner[3] = {-0.45f, 0.5f, -0.45f};
    int phase = pbd::make_phase(0, pbd::kPhaseSelfCollide, 0);
    float radius = 0.1f;
    float friction = 0.0f;  // dynamic, static and particle friction
    bool plane = true;      // the floor y = 0
    bool sphere = false;    // a sphere of radius 0.5 at (0, -0.25, 0)
    float step = 1.0f / 60.0f;
    int substeps = 2;

    int count() const { return nx * ny * nz; }
    // x varies fastest, then z, then y, so a particle's index is (y * nz + z) * nx + x. With the
    // defaults, x 3, y 2, z 1 is particle 213, at about (-0.15, 0.7, -0.35).
    pbd::Particles particles() const {
        pbd::Particles p(static_cast<uint32_t>(count()));
        int i = 0;
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z)
                for (int x = 0; x < nx; ++x, ++i) {
                    p.positions[4 * i] = corner[0] + spacing * static_cast<float>(x);
                    p.positions[4 * i + 1] = corner[1] + spacing * static_cast<float>(y);
                    p.positions[4 * i + 2] = corner[2] + spacing * static_cast<float>(z);
                    p.positions[4 * i + 3] = 1.0f;
                    p.phases[i] = phase;
                    // Gives the list 0 to count - 1, the same one that
                    // tdn_flex_particles_update_active fills in for EngineScene.
                    p.active.push_back(i);
                }
        return p;
    }
    // Settings not named here keep the solver's defaults. EngineScene's constructor sets the same
    // names through the exports, so a setting added here has to be added there too, or the two
    // runs drift apart.
    void settings(pbd::Settings& s) const {
        pbd::set_1f(s, "radius", radius);
        for (const char* name : {"dynamicFriction", "staticFriction", "particleFriction"})
            pbd::set_1f(s, name, friction);
        if (plane) {
            // The first 0 is the plane's index and the other four numbers are its equation, 0x +
            // 1y + 0z + 0 = 0.
            pbd::set_plane(s, 0, 0, 1, 0, 0);
            pbd::set_1i(s, "numPlanes", 1);
        }
    }
    void shapes(pbd::Solver& solver) const {
        if (!sphere) return;
        pbd::Shape s;
        const float at[3] = {0.0f, -0.25f, 0.0f};
        // The sphere's top is at y = -0.25 + 0.5 = 0.25, above the floor and below the default
        // block's lowest layer at 0.5.
        pbd::make_sphere(at, 0.5f, 0, &s);
        solver.set_shapes({s});
    }
};

// The test's own run: the positions after `steps` steps.
inline std::vector<float> own_run(const Scene& scene, int steps) {
    pbd::Solver solver(static_cast<uint32_t>(scene.count()));
    scene.settings(solver.settings());
    scene.shapes(solver);
    pbd::Particles p = scene.particles();
    EXPECT_EQ(solver.set_particles(p), nullptr);
    for (int i = 0; i < steps; ++i) EXPECT_EQ(solver.step(scene.step, scene.substeps), nullptr);
    // Reuses p, so the start positions are overwritten by the solver's current ones.
    solver.get_particles(p);
    return p.positions;
}

// The same scene made through the exports; the ids it made.
struct EngineScene {
    int solver = 0, particles = 0, shapes = 0;

    explicit EngineScene(const Scene& scene) {
        const int n = scene.count();
        EXPECT_TRUE(tdn_flex_solver_create(n, &solver));
        EXPECT_TRUE(tdn_flex_particles_create(n, &particles));
        const pbd::Particles p = scene.particles();
        float* x = nullptr;
        int* phases = nullptr;
        EXPECT_TRUE(tdn_flex_particles_map_position(particles, &x));
        EXPECT_TRUE(tdn_flex_particles_map_phase(particles, &phases));
        // A failed EXPECT does not leave the constructor, so the pointers are tested before the
        // copies write through them.
        if (x) std::memcpy(x, p.positions.data(), p.positions.size() * sizeof(float));
        if (phases) std::memcpy(phases, p.phases.data(), p.phases.size() * sizeof(int));
        tdn_flex_particles_unmap_position(particles);
        tdn_flex_particles_unmap_phase(particles);
        EXPECT_TRUE(tdn_flex_particles_update_active(particles, n));
        EXPECT_TRUE(tdn_flex_solver_set_particles(solver, particles));
        EXPECT_TRUE(tdn_flex_solver_set_param_1f(solver, "radius", scene.radius));
        for (const char* name : {"dynamicFriction", "staticFriction", "particleFriction"})
            EXPECT_TRUE(tdn_flex_solver_set_param_1f(solver, name, scene.friction));
        if (scene.plane) {
            EXPECT_TRUE(tdn_flex_solver_set_param_collision_plane(solver, 0, 0, 1, 0, 0));
            EXPECT_TRUE(tdn_flex_solver_set_param_1i(solver, "numPlanes", 1));
        }
        // own_run has no such step because it writes into the solver's own Settings by reference.
        EXPECT_TRUE(tdn_flex_solver_update_params(solver));
        if (scene.sphere) {
            EXPECT_TRUE(tdn_flex_shapes_create(1, &shapes));
            EXPECT_TRUE(tdn_flex_shapes_map(shapes));
            // Centre and radius repeat the numbers in Scene::shapes and have to change together
            // with them.
            EXPECT_TRUE(tdn_flex_shapes_set_sphere(shapes, 0, 0, 0.0f, -0.25f, 0.0f, 0.5f, 1.0f));
            EXPECT_TRUE(tdn_flex_shapes_unmap(shapes));
            EXPECT_TRUE(tdn_flex_solver_set_shapes(solver, shapes));
        }
    }
    void run(const Scene& scene, int steps) const {
        for (int i = 0; i < steps; ++i)
            EXPECT_TRUE(tdn_flex_solver_update(solver, scene.step, scene.substeps));
    }
    // The positions read back from the solver.
    std::vector<float> positions(int n) const {
        // Reads into the set the scene was made from, replacing its start positions. n has to be
        // the scene's count, since 4 * n floats are then copied out of the mapped array; if the
        // map fails the result stays all zeros.
        EXPECT_TRUE(tdn_flex_solver_get_particles(solver, particles));
        std::vector<float> out(4 * static_cast<size_t>(n));
        float* x = nullptr;
        EXPECT_TRUE(tdn_flex_particles_map_position(particles, &x));
        if (x) std::memcpy(out.data(), x, out.size() * sizeof(float));
        tdn_flex_particles_unmap_position(particles);
        return out;
    }
};

}  // namespace flex_test
