// The FleX family on the engine's own particle solver: a step of 10,000 fluid particles through
// the engine (the export, the plugin file, its lock and id lookup) beside pbd::Solver::step of the
// same particles built here directly; and the copy of 10,000 positions into a vertex buffer beside
// a plain loop that writes the same bytes into the mapped buffer.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_engine.h"
#include "pbd.h"
#include "tdn/flex.h"
#include "tdn/vertex_buffer.h"

namespace {

constexpr int kSide = 25, kLayers = 16;  // 10,000 particles
constexpr int kCount = kSide * kSide * kLayers;
constexpr int kSteps = 60;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSubsteps = 2;
constexpr float kSpacing = 0.05f;  // the fluid's rest spacing at radius 0.1

pbd::Particles block() {
    pbd::Particles p(kCount);
    const int phase = pbd::make_phase(0, pbd::kPhaseSelfCollide | pbd::kPhaseFluid, 0);
    for (int i = 0; i < kCount; ++i) {
        p.positions[4 * i] = kSpacing * static_cast<float>(i % kSide);
        p.positions[4 * i + 1] = 0.1f + kSpacing * static_cast<float>(i / (kSide * kSide));
        p.positions[4 * i + 2] = kSpacing * static_cast<float>((i / kSide) % kSide);
        p.positions[4 * i + 3] = 1.0f;
        p.phases[i] = phase;
        p.active.push_back(i);
    }
    return p;
}

bool ready(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    if (!e.register_plugin_filename("FleX", TDN_FLEX_PLUGIN) || !tdn_flex_start()) {
        state.SkipWithError("no FleX plugin");
        return false;
    }
    return true;
}

// The block in a solver of the plugin, on the plane y = 0; the solver and the set.
void engine_scene(int* solver, int* particles) {
    tdn_flex_solver_create(kCount, solver);
    tdn_flex_particles_create(kCount, particles);
    const pbd::Particles p = block();
    float* x = nullptr;
    int* phases = nullptr;
    if (tdn_flex_particles_map_position(*particles, &x))
        std::memcpy(x, p.positions.data(), p.positions.size() * sizeof(float));
    tdn_flex_particles_unmap_position(*particles);
    if (tdn_flex_particles_map_phase(*particles, &phases))
        std::memcpy(phases, p.phases.data(), p.phases.size() * sizeof(int));
    tdn_flex_particles_unmap_phase(*particles);
    tdn_flex_particles_update_active(*particles, kCount);
    tdn_flex_solver_set_particles(*solver, *particles);
    tdn_flex_solver_set_param_collision_plane(*solver, 0, 0, 1, 0, 0);
    tdn_flex_solver_set_param_1i(*solver, "numPlanes", 1);
    tdn_flex_solver_update_params(*solver);
}

void engine_update(benchmark::State& state) {
    if (!ready(state)) return;
    int solver = 0, particles = 0;
    engine_scene(&solver, &particles);
    for (auto _ : state) tdn_flex_solver_update(solver, kStep, kSubsteps);
    tdn_flex_solver_kill(solver);
    tdn_flex_particles_kill(particles);
    state.counters["particles"] = kCount;
}
BENCHMARK(engine_update)->Name("FleX/engine_update_10000")->Iterations(kSteps)->Unit(benchmark::kMillisecond);

void pbd_step(benchmark::State& state) {
    pbd::Solver solver(kCount);
    pbd::set_plane(solver.settings(), 0, 0, 1, 0, 0);
    pbd::set_1i(solver.settings(), "numPlanes", 1);
    solver.set_particles(block());
    for (auto _ : state) solver.step(kStep, kSubsteps);
}
BENCHMARK(pbd_step)->Name("FleX/pbd_step_10000")->Iterations(kSteps)->Unit(benchmark::kMillisecond);

// A current window's vertex buffer of kCount vertices of 32 bytes; its id, 0 for none.
int vertex_buffer() {
    int id = 0;
    if (!bench::new_null_window() || !tdn_vertex_buffer_create(0, &id, kCount, 32)) return 0;
    return id;
}

void engine_copy(benchmark::State& state) {
    const int vb = ready(state) ? vertex_buffer() : 0;
    if (!vb) return state.SkipWithError("no vertex buffer");
    int solver = 0, particles = 0;
    engine_scene(&solver, &particles);
    for (auto _ : state) tdn_flex_particles_copy_to_vb(particles, "position", vb, kCount, 0, 32, false, 0);
    tdn_flex_solver_kill(solver);
    tdn_flex_particles_kill(particles);
    tdn_vertex_buffer_kill(0, vb);
}
BENCHMARK(engine_copy)->Name("FleX/engine_copy_to_vb_10000")->Unit(benchmark::kMicrosecond);

// The same bytes from a host array, through the buffer's mapping.
void direct_copy(benchmark::State& state) {
    const int vb = vertex_buffer();
    if (!vb) return state.SkipWithError("no vertex buffer");
    const pbd::Particles p = block();
    const float one = 1.0f;
    for (auto _ : state) {
        auto* bytes = static_cast<unsigned char*>(tdn_vertex_buffer_map(0, vb, "GL_WRITE_ONLY", nullptr));
        for (int i = 0; i < kCount; ++i) {
            std::memcpy(bytes + 32 * i, &p.positions[4 * i], 12);
            std::memcpy(bytes + 32 * i + 12, &one, 4);
        }
        tdn_vertex_buffer_unmap(0, vb);
    }
    tdn_vertex_buffer_kill(0, vb);
}
BENCHMARK(direct_copy)->Name("FleX/direct_copy_to_vb_10000")->Unit(benchmark::kMicrosecond);

}  // namespace
