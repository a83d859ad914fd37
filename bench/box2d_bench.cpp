// One frame of a Box2D world of 1,000 bodies through the engine (the world's step, then each body's
// transform applied to its 3D object, all through the exported family and the plugin file) beside
// b2World::Step of the same world built here directly. Both run the same fixed number of frames
// from the same start, so that they step the same worlds.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "bench_engine.h"
#include "tdn/box2d.h"
#include "tdn/object.h"

namespace {

constexpr int kColumns = 25, kRows = 40;  // 1,000 boxes
constexpr int kFrames = 300;
constexpr float kStep = 1.0f / 60.0f;

float column_x(int c) { return static_cast<float>(c) - kColumns / 2.0f; }
float row_y(int r) { return 1.0f + static_cast<float>(r); }

void engine_frame(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    if (!e.register_plugin_filename("Box2D", TDN_BOX2D_PLUGIN) || !tdn_box2d_load_plugin() ||
        !bench::new_null_window()) {
        state.SkipWithError("no Box2D plugin or window");
        return;
    }
    int world = 0, ground = 0;
    tdn_box2d_world_init(&world);
    tdn_box2d_world_create_actor_box(world, &ground, 0, -1, 50, 1, "static", 1, 0.6f, 0);
    struct Bound {
        int actor, object;
    };
    std::vector<Bound> bodies;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Bound b{};
            tdn_box2d_world_create_actor_box(world, &b.actor, column_x(c), row_y(r), 0.4f, 0.4f, "dynamic", 1,
                                             0.6f, 0);
            tdn_object_create(&b.object);
            bodies.push_back(b);
        }
    for (auto _ : state) {
        tdn_box2d_world_step_simulation(world, kStep, 8, 3);
        for (const Bound& b : bodies) tdn_box2d_actor_apply_transform(b.actor, b.object);
    }
    tdn_box2d_world_terminate(world);
    state.counters["bodies"] = static_cast<double>(bodies.size());
}
BENCHMARK(engine_frame)->Name("Box2D/engine_frame_1000")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void b2world_step(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, -9.81f));
    auto add = [&](b2BodyType type, float x, float y, float hx, float hy) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        fixture.friction = 0.6f;
        body->CreateFixture(&fixture);
    };
    add(b2_staticBody, 0, -1, 50, 1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) add(b2_dynamicBody, column_x(c), row_y(r), 0.4f, 0.4f);
    for (auto _ : state) world.Step(kStep, 8, 3);
}
BENCHMARK(b2world_step)->Name("Box2D/b2world_step_1000")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
