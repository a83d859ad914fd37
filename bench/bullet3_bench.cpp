// One frame of a Bullet scene of 1,000 boxes through the engine (the scene's step, then the sync of
// 1,000 bound meshes, through the exported family and the plugin file) beside
// btDiscreteDynamicsWorld::stepSimulation of the same world built here directly; and the sync
// alone beside 1,000 direct tdc::Object::set_transform calls from the bodies' transforms. Both
// frames run the same fixed number of frames from the same start, so that they step the same
// worlds.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench_engine.h"
#include "engine/window3d.h"
#include "tdc/node.h"
#include "tdn/bullet3.h"
#include "tdn/mesh.h"

namespace {

constexpr int kColumns = 10, kLayers = 10, kRows = 10;  // 1,000 boxes
constexpr int kFrames = 300;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kHalf = 0.4f;

// Turns an index into a grid position, with columns changing fastest, then layers, then rows. For
// i = 123, c = 3, l = 2 and r = 1, which gives (-2, 2, -3). Both worlds take their positions from
// here, so they start alike.
void box_at(int i, float* p) {
    const int c = i % kColumns, l = (i / kColumns) % kLayers, r = i / (kColumns * kLayers);
    p[0] = static_cast<float>(c) - kColumns / 2.0f;
    // Centres are 1 apart and boxes 0.8 wide, so neighbours start 0.2 apart and the lowest
    // undersides start at 0.6, above the ground. The boxes therefore begin by falling.
    p[1] = 1.0f + static_cast<float>(r);
    p[2] = static_cast<float>(l) - kLayers / 2.0f;
}

// The engine's scene of the boxes on a plane, each bound to a mesh; its scene id.
int engine_scene(std::vector<int>* actors, std::vector<int>* meshes) {
    int scene = 0, ground = 0;
    tdn_bullet3_scene_init(&scene);
    tdn_bullet3_actor_create_static_plane(&ground, 0, 1, 0, 0, 0, 0, 0);
    tdn_bullet3_scene_add_actor(scene, ground);
    for (int i = 0; i < kColumns * kLayers * kRows; ++i) {
        float p[3];
        box_at(i, p);
        int actor = 0, mesh = 0;
        tdn_bullet3_actor_create_box(&actor, kHalf, kHalf, kHalf, p, 1, nullptr, i);
        tdn_bullet3_scene_add_actor(scene, actor);
        // The mesh takes full edge lengths, 0.8, where the actor above takes half extents, 0.4.
        tdn_mesh_create_box_8v(0, &mesh, 2 * kHalf, 2 * kHalf, 2 * kHalf);
        tdn_bullet3_actor_set_3d_object(actor, mesh, -1);
        actors->push_back(actor);
        meshes->push_back(mesh);
    }
    return scene;
}

// The order of the conditions matters: the file name must be registered before the plugin is
// loaded. The new window replaces the one from the benchmark before. On false the state is already
// marked as skipped, so the caller has only to return.
bool ready(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    if (!e.register_plugin_filename("Bullet3", TDN_BULLET3_PLUGIN) || !tdn_bullet3_load_plugin() ||
        !bench::new_null_window()) {
        state.SkipWithError("no Bullet3 plugin or window");
        return false;
    }
    return true;
}

// The scene is built and torn down outside the loop, so only the step and the sync are timed.
void engine_frame(benchmark::State& state) {
    if (!ready(state)) return;
    std::vector<int> actors, meshes;
    const int scene = engine_scene(&actors, &meshes);
    for (auto _ : state) {
        tdn_bullet3_scene_step_simulation(scene, kStep, 1, kStep);
        tdn_bullet3_scene_sync_3d_objects(scene);
    }
    tdn_bullet3_scene_terminate(scene);
    for (int a : actors) tdn_bullet3_actor_kill(a);
    state.counters["bodies"] = static_cast<double>(actors.size());
}
BENCHMARK(engine_frame)
    ->Name("Bullet3/engine_frame_1000")
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

// The same world on Bullet directly.
struct Direct {
    // The order of these members matters. The dispatcher takes the configuration's address and the
    // world takes those of the four before it, so each must be declared ahead of its user.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    // Declared last and so destroyed first: the bodies go while the shapes they point to still
    // exist.
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    Direct() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The plane goes in first and becomes bodies[0], so box i is bodies[i + 1].
        // direct_set_transform counts on this.
        add(&plane, 0, btVector3(0, 0, 0));
        for (int i = 0; i < kColumns * kLayers * kRows; ++i) {
            float p[3];
            box_at(i, p);
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(kHalf, kHalf, kHalf)));
            add(shapes.back().get(), 1, btVector3(p[0], p[1], p[2]));
        }
    }
    // The world holds plain pointers to the bodies and is destroyed after them, so they must be
    // taken out here, before the members' own destruction begins.
    ~Direct() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void add(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a body static in Bullet, so the plane keeps a zero inertia.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        // With no motion state, the body starts from m_startWorldTransform, which is why the
        // position is set on `info`.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
};

void bullet_step(benchmark::State& state) {
    Direct d;
    // The frame time equals the fixed step and one substep is allowed, so each call advances the
    // world by one whole step, with the same numbers as engine_frame.
    for (auto _ : state) d.world.stepSimulation(kStep, 1, kStep);
}
BENCHMARK(bullet_step)->Name("Bullet3/bullet_step_1000")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void engine_sync(benchmark::State& state) {
    if (!ready(state)) return;
    std::vector<int> actors, meshes;
    const int scene = engine_scene(&actors, &meshes);
    // One simulated second, 60 steps of 1/60 s, moves the boxes off their starting grid before
    // timing. The timed loop does not step the scene, so each iteration syncs the same poses.
    for (int i = 0; i < 60; ++i) tdn_bullet3_scene_step_simulation(scene, kStep, 1, kStep);
    for (auto _ : state) tdn_bullet3_scene_sync_3d_objects(scene);
    tdn_bullet3_scene_terminate(scene);
    for (int a : actors) tdn_bullet3_actor_kill(a);
}
// No fixed iteration count is needed as the world stands still; the benchmark library chooses one.
BENCHMARK(engine_sync)->Name("Bullet3/engine_sync_1000")->Unit(benchmark::kMicrosecond);

// 1,000 objects given the bodies' transforms directly.
void direct_set_transform(benchmark::State& state) {
    if (!bench::new_null_window()) return state.SkipWithError("no window");
    Direct d;
    for (int i = 0; i < 60; ++i) d.world.stepSimulation(kStep, 1, kStep);
    std::vector<tdc::Object*> objects;
    // Starts at 1 to leave out the plane, so there is one mesh for each box.
    for (size_t i = 1; i < d.bodies.size(); ++i) {
        int mesh = 0;
        tdn_mesh_create_box_8v(0, &mesh, 2 * kHalf, 2 * kHalf, 2 * kHalf);
        objects.push_back(static_cast<tdc::Object*>(
            tdn::window3d_node(0, static_cast<tdn::u32>(mesh), tdc::NODE_TYPE_OBJECT)));
    }
    for (auto _ : state)
        for (size_t i = 0; i < objects.size(); ++i) {
            tdc::mat4 m;
            // The `+ 1` skips the plane again, pairing objects[i] with box i. The conversion to a
            // matrix is part of the measured time.
            d.bodies[i + 1]->getWorldTransform().getOpenGLMatrix(m.data());
            objects[i]->set_transform(m);
        }
}
BENCHMARK(direct_set_transform)->Name("Bullet3/direct_set_transform_1000")->Unit(benchmark::kMicrosecond);

}  // namespace
