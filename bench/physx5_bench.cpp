// A PhysX 5 step of 10,000 position-based fluid particles in a box of five static box actors
// through the engine (the scene's step, which hands the solver the scene's shapes, then the fetch of
// the particle results, through the exported family and the plugin file) beside the solver library
// stepping the same particles among the same five shapes, built here directly as the tests build
// them. Both run the same fixed number of steps from the same start. Target: the engine's step
// within 1.1 times the solver's.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_engine.h"
#include "fluid_box.h"
#include "tdn/physx5.h"
#include "tdn/vertex_pool.h"

namespace {

constexpr int kSteps = 60;

// 10,000 particles, a 25 x 16 x 25 block at the rest spacing 0.05, above the floor of a box 1.5 wide.
physx5_test::FluidBox fluid_box() { return physx5_test::FluidBox::square(0.75, 25, 16, -0.6); }

// The box and the fluid in a scene of the engine; the scene, or 0.
int engine_scene(const physx5_test::FluidBox& box) {
    physx5_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -10;
    r.broadphase = 1;
    int scene = 0, particles = 0, pool = 0;
    if (!tdn_physx5_create_scene(&scene, &r)) return 0;
    for (const physx5_test::FluidBox::Box& b : box.boxes()) {
        int actor = 0;
        if (!tdn_physx5_create_actor_box(scene, &actor, b.at[0], b.at[1], b.at[2], b.half[0], b.half[1],
                                         b.half[2], 0, 0, 0, 0, 0))
            return 0;
    }
    const auto n = static_cast<unsigned>(box.count());
    if (!tdn_physx5_particle_system_create_v1(scene, &particles, n, 96, 0, box.rest_offset,
                                              box.contact_offset) ||
        !TDN_C_VertexPool_Init(n, false, false, 0, &pool))
        return 0;
    const std::vector<float> at = box.block();
    for (unsigned i = 0; i < n; ++i)
        TDN_C_VertexPool_SetVertexPosition(pool, i, at[3 * i], at[3 * i + 1], at[3 * i + 2], 1);
    return tdn_physx5_particle_system_position_from_vertex_pool(particles, pool, 0) ? scene : 0;
}

void engine_step(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    const physx5_test::FluidBox box = fluid_box();
    int scene = 0;
    if (!e.register_plugin_filename("PhysX5", TDN_PHYSX5_PLUGIN) || !tdn_physx5_start() ||
        !bench::new_null_window() || !(scene = engine_scene(box)))
        return state.SkipWithError("no PhysX 5 plugin, window or scene");
    for (auto _ : state) {
        tdn_physx5_run_simulation_step(scene, physx5_test::kStep);
        tdn_physx5_fetch_results_particle_system(scene);
    }
    state.counters["particles"] = box.count();
}
BENCHMARK(engine_step)
    ->Name("PhysX5/engine_pbd_step_10000")
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);

// The same particles, settings and shapes on the solver library directly.
void pbd_step(benchmark::State& state) {
    const physx5_test::FluidBox box = fluid_box();
    pbd::Solver solver(static_cast<uint32_t>(box.count()));
    box.prepare(solver);
    for (auto _ : state) solver.step(physx5_test::kStep, 1);
}
BENCHMARK(pbd_step)->Name("PhysX5/pbd_step_10000")->Iterations(kSteps)->Unit(benchmark::kMillisecond);

}  // namespace
