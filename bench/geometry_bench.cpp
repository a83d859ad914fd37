// Geometry that grows a piece at a time: a ribbon built point by point, and particle steps that
// fill a pool and empty it. Each is run at two sizes; the time per point (per particle) at the
// larger against the smaller shows whether a piece costs the same however much there is.

#include <benchmark/benchmark.h>

#include "tdc/mesh_shapes.h"
#include "tdc/particles.h"

namespace {

void count_items(benchmark::State& state, const char* name, double items) {
    state.counters[name] = items;
    state.SetComplexityN(state.range(0));
}

// A ribbon of n points, made and grown by add_point, one point after the other.
void ribbon_points(benchmark::State& state) {
    const auto n = static_cast<tdc::u64>(state.range(0));
    for (auto _ : state) {
        tdc::MeshRibbon ribbon;
        ribbon.set_thickness(0.5f);
        for (tdc::u64 i = 0; i < n; ++i) {
            const auto t = static_cast<tdc::f32>(i);
            benchmark::DoNotOptimize(ribbon.add_point({t, t * 0.5f, 0, 1}, {1, 1, 1, 1}));
        }
        if (ribbon.get_num_vertices() != n * 2) {
            state.SkipWithError("the ribbon lost points");
            break;
        }
    }
    count_items(state, "points", static_cast<double>(n));
}
BENCHMARK(ribbon_points)
    ->Name("Ribbon/add_points")
    ->Arg(1000)
    ->Arg(16000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// A pool of n particles filled in one step by an emitter whose rate is past any pool, with a
// gravity action, then emptied by ageing every particle past its lifetime.
void particle_fill_step(benchmark::State& state) {
    const auto n = static_cast<tdc::u64>(state.range(0));
    tdc::ParticleSystem system;
    if (!system.initialize(n)) {
        state.SkipWithError("the pool was refused");
        return;
    }
    system.set_particle_lifetime(1.0f);
    system.create_emitter()->set_particle_rate(1e30f);
    system.create_action();
    for (auto _ : state) {
        system.update(0.5f);
        if (system.get_num_alive_particles() != n) {
            state.SkipWithError("the pool was not filled");
            break;
        }
        system.update_particles_lifetime(1.0f);
    }
    count_items(state, "particles", static_cast<double>(n));
}
BENCHMARK(particle_fill_step)
    ->Name("ParticleStep/fill_and_empty")
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
