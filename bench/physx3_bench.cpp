// PhysX 3 through the engine and the plugin file beside Bullet and the core library used directly.
// One frame of a scene of 1,000 boxes: the scene's step, then the sync of the 1,000 meshes bound to
// the boxes, beside the step of the same world built directly on Bullet with the core's documented
// settings (sequential impulses, 10 iterations, the "sap" sweep over the default bounds), both from
// the same start for the same fixed number of frames. Target 1.1. And the instanced drawing of a
// render set of 10,000 boxes on the recording renderer beside a loop that writes the same instance
// positions and rotations from the actors of the plugin file's core, made the same way in a core of
// the benchmark's own and read by id as the plugin reads them. Target 1.3; neither loop allocates.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_engine.h"
#include "core.h"
#include "engine/window3d.h"
#include "physx_bench.h"
#include "tdc/node.h"
#include "tdn/mesh.h"
#include "tdn/mesh_instancing.h"
#include "tdn/physx3.h"
#include "tdn/physx_grb.h"

namespace {

using namespace physx_bench;

constexpr int kFrameBoxes = 1000;
constexpr int kSetBoxes = 10000;

// Window 0, made on the recording renderer unless there is one: repetitions reuse it, since the
// engine holds 16 windows at most.
bool window_0() { return tdn::kernel_get_window3d(&bench::kernel(), 0) || bench::new_null_window(); }

bool ready(benchmark::State& state) {
    // Start hands the plugin the renderer context of window 0, so the window comes first.
    if (!window_0() || !bench::engine().register_plugin_filename("PhysX3", TDN_PHYSX3_PLUGIN) ||
        !tdn_physx3_start()) {
        state.SkipWithError("no PhysX 3 plugin or window");
        return false;
    }
    return true;
}

// The engine's scene of the plane and `count` boxes, as add_boxes builds them; its id, or 0.
int engine_scene(int count, std::vector<int>* actors) {
    physx3_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -10;
    r.broadphase = 1;
    int scene = 0, plane = 0;
    if (!tdn_physx3_create_scene(&scene, &r) || !tdn_physx3_create_actor_plane(scene, &plane, 0, 1, 0, 0, 0))
        return 0;
    for (int i = 0; i < count; ++i) {
        const btVector3 p = box_at(i);
        int actor = 0;
        if (!tdn_physx3_create_actor_box(scene, &actor, p.x(), p.y(), p.z(), kHalf, kHalf, kHalf, 1, 0, 0, 0,
                                         0))
            return 0;
        actors->push_back(actor);
    }
    return scene;
}

void engine_frame(benchmark::State& state) {
    if (!ready(state)) return;
    std::vector<int> actors;
    const int scene = engine_scene(kFrameBoxes, &actors);
    bool bound = scene != 0;
    for (int a : actors) {
        int mesh = 0;
        bound = bound && tdn_mesh_create_box_8v(0, &mesh, 2 * kHalf, 2 * kHalf, 2 * kHalf) &&
                tdn_physx3_actor_set_3d_object(a, mesh, 0);
    }
    if (!bound) return state.SkipWithError("no scene of bound boxes");
    for (auto _ : state) {
        tdn_physx3_run_simulation_step(scene, kStep);
        tdn_physx3_scene_sync_3d_objects(scene);
    }
    for (int a : actors) tdn_physx3_kill_actor(a);
    state.counters["bodies"] = static_cast<double>(actors.size());
}
BENCHMARK(engine_frame)->Name("PhysX3/engine_frame_1000")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void bullet_step(benchmark::State& state) {
    physx3_test::DirectWorld d(btVector3(0, -10, 0));
    add_boxes(d, kFrameBoxes);
    for (auto _ : state) d.step(1);
}
BENCHMARK(bullet_step)->Name("PhysX3/bullet_step_1000")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Runs `call` once an iteration; a loop that allocates on the heap is reported as failed.
template <class Call>
void without_allocation(benchmark::State& state, Call call) {
    call();  // the first draw makes the mesh's buffers, which later draws reuse
    tdc::u64 made = 0;
    for (auto _ : state) {
        const tdc::u64 before = bench::allocations();
        call();
        made += bench::allocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(made);
    if (made) state.SkipWithError("the measured loop allocated");
}

// One box mesh with an instance for each of `count` boxes; null without one.
tdc::Mesh* instanced_box(int count, int* id) {
    if (!tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 1) ||
        !tdn_mesh_create_box_8v(0, id, 2 * kHalf, 2 * kHalf, 2 * kHalf) ||
        !TDN_C_Mesh_InitInstancing(0, *id, static_cast<tdc::u64>(count)))
        return nullptr;
    return static_cast<tdc::Mesh*>(tdn::window3d_node(0, static_cast<tdn::u32>(*id), tdc::NODE_TYPE_MESH));
}

void engine_instancing(benchmark::State& state) {
    if (!ready(state)) return;
    std::vector<int> actors;
    int mesh = 0;
    const int scene = engine_scene(kSetBoxes, &actors);
    const int set = tdn_physx3_grb_alloc_actors(kSetBoxes);
    bool filled = scene != 0 && set != 0 && instanced_box(kSetBoxes, &mesh);
    for (size_t i = 0; filled && i < actors.size(); ++i)
        filled = tdn_physx3_grb_set_actor_id(set, i, actors[i]) &&
                 tdn_physx3_grb_set_actor_render_state(set, i, 1);
    if (!filled) return state.SkipWithError("no render set of boxes");
    without_allocation(state, [&] { tdn_physx3_grb_render_all_actors_instancing(set, mesh); });
    tdn_physx3_grb_free_actors(set);
    for (int a : actors) tdn_physx3_kill_actor(a);
    state.counters["entries"] = static_cast<double>(actors.size());
}
BENCHMARK(engine_instancing)->Name("PhysX3/engine_instancing_10000")->Unit(benchmark::kMicrosecond);

// The same boxes in a core of the benchmark's own, made as the plugin makes them: a scene of the
// engine's record (gravity (0, -10, 0), "sap" over the default bounds), the plane, then the boxes.
// Their ids, in that order; empty when the core refused one.
std::vector<int> core_boxes(physx_core::Core& core, int count) {
    tdc::PhysXSceneDesc desc{};
    desc.gravity[1] = -10;
    desc.gravity[3] = 1;
    desc.options1 = 1;
    desc.broadphase = tdc::kPhysXBroadphaseSap;
    std::vector<int> ids;
    physx_core::Core::Lock lock(core.mutex());
    const int scene = core.create_scene(&desc, physx_core::kSolverSequential, "create_scene");
    const int plane = scene ? core.create_plane(0, 1, 0, 0, 0) : 0;
    if (!plane || !core.scene_add_actor(scene, plane)) return ids;
    for (int i = 0; i < count; ++i) {
        const int box = core.create_box(box_at(i), btVector3(kHalf, kHalf, kHalf), 1, 0, 0, 0, 0);
        if (!box || !core.scene_add_actor(scene, box)) return {};
        ids.push_back(box);
    }
    return ids;
}

void core_instances(benchmark::State& state) {
    if (!window_0()) return state.SkipWithError("no window");
    tdc::Plugin owner(tdc::PLUGIN_TYPE_PHYSICS, "PhysX3");
    physx_core::Core core(owner);
    const std::vector<int> ids = core_boxes(core, kSetBoxes);
    int id = 0;
    tdc::Mesh* mesh = ids.empty() ? nullptr : instanced_box(kSetBoxes, &id);
    if (!mesh) return state.SkipWithError("no boxes or instanced mesh");
    without_allocation(state, [&] {
        physx_core::Core::Lock lock(core.mutex());
        for (size_t i = 0; i < ids.size(); ++i) {
            const physx_core::Actor* a = core.find_actor(ids[i], "instances");
            if (!a) continue;
            const btTransform& t = a->body->getWorldTransform();
            const btVector3& p = t.getOrigin();
            const btQuaternion q = t.getRotation();
            mesh->set_instance_position_rotation(i, tdc::vec4(p.x(), p.y(), p.z(), 1),
                                                 tdc::vec4(q.x(), q.y(), q.z(), q.w()));
        }
    });
}
BENCHMARK(core_instances)->Name("PhysX3/core_instances_10000")->Unit(benchmark::kMicrosecond);

}  // namespace
