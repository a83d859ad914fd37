// One frame of a PhysX 4 scene of 1,000 boxes through the engine (the scene's step, then the poses
// of a render set of the 1,000 written into the instances of one mesh, through the exported family
// and the plugin file) beside the same world built directly on Bullet, as the tests build it, with
// the core's documented settings for solver type 1 (split impulses, 10 iterations, the "sap" sweep
// over the default bounds). Both run the same fixed number of frames from the same start, so that
// they step the same worlds. Target: the engine's frame within 1.1 times the bare step.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_engine.h"
#include "physx_bench.h"
#include "tdn/mesh.h"
#include "tdn/mesh_instancing.h"
#include "tdn/physx4.h"
#include "tdn/physx_grb.h"

namespace {

using namespace physx_bench;

constexpr int kBoxes = 1000;

struct EngineScene {
    int scene = 0, set = 0, mesh = 0;
    std::vector<int> actors;
};

// The engine's scene of the boxes on a plane, each tied by a render set to one instanced mesh.
bool engine_scene(EngineScene& s) {
    physx4_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -10;
    r.broadphase = 1;
    int plane = 0;
    if (!tdn_physx4_create_scene_set_solver_type(1) || !tdn_physx4_create_scene(&s.scene, &r) ||
        !tdn_physx4_create_actor_plane(s.scene, &plane, 0, 1, 0, 0, 0))
        return false;
    if (!tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 1) ||
        !tdn_mesh_create_box_8v(0, &s.mesh, 2 * kHalf, 2 * kHalf, 2 * kHalf) ||
        !TDN_C_Mesh_InitInstancing(0, s.mesh, kBoxes))
        return false;
    s.set = tdn_physx4_grb_alloc_actors(kBoxes);
    for (int i = 0; i < kBoxes; ++i) {
        const btVector3 p = box_at(i);
        int actor = 0;
        if (!tdn_physx4_create_actor_box(s.scene, &actor, p.x(), p.y(), p.z(), kHalf, kHalf, kHalf, 1, 0, 0,
                                         0, 0) ||
            !tdn_physx4_grb_set_actor_id(s.set, static_cast<tdc::u64>(i), actor, s.mesh) ||
            !tdn_physx4_grb_set_actor_render_state(s.set, static_cast<tdc::u64>(i), 1))
            return false;
        s.actors.push_back(actor);
    }
    return true;
}

void engine_frame(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    EngineScene s;
    if (!e.register_plugin_filename("PhysX4", TDN_PHYSX4_PLUGIN) || !tdn_physx4_start() ||
        !bench::new_null_window() || !engine_scene(s))
        return state.SkipWithError("no PhysX 4 plugin, window or scene");
    for (auto _ : state) {
        tdn_physx4_run_simulation_step(s.scene, kStep);
        tdn_physx4_grb_instancing_apply_transform(s.set, s.mesh);
    }
    tdn_physx4_grb_free_actors(s.set);
    for (int a : s.actors) tdn_physx4_kill_actor(a);
    state.counters["bodies"] = static_cast<double>(s.actors.size());
}
BENCHMARK(engine_frame)->Name("PhysX4/engine_frame_1000")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The same world on Bullet directly, as the tests build it.
void bullet_step(benchmark::State& state) {
    physx3_test::DirectWorld d(btVector3(0, -10, 0), 1);
    add_boxes(d, kBoxes);
    for (auto _ : state) d.step(1);
}
BENCHMARK(bullet_step)->Name("PhysX4/bullet_step_1000")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
