// Particle systems: creation by the plain rule, emitters and actions entered by id, the lookups'
// type tests, the window argument the system functions ignore, and the seeded simulation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "engine/failure_trace.h"
#include "engine/scene3d.h"
#include "points_fixture.h"
#include "tdc/particles.h"
#include "tdn/mesh.h"
#include "tdn/ps.h"

namespace {

using tdn::Window3d;

class Particles : public points_test::PointsTest {};

TEST_F(Particles, AWindowThatIsNotFoundLeavesTheSystemInTheSceneRegistryOnly) {
    Window3d* w = add_window();
    int id = 0;
    ASSERT_TRUE(tdn_ps_create(0x7FFF, &id, 100, 2.0f));
    ASSERT_NE(id, 0);
    EXPECT_NE(tdn::scene_registry_find_by_id(scene(), static_cast<u32>(id)), nullptr);
    EXPECT_EQ(tdn::scene_registry_find_by_id(w->registry.get(), static_cast<u32>(id)), nullptr);
    int in_window = 0;
    ASSERT_TRUE(tdn_ps_create_v2(0, &in_window, 100, 2.0f, 1));
    EXPECT_NE(tdn::scene_registry_find_by_id(w->registry.get(), static_cast<u32>(in_window)), nullptr);
}

TEST_F(Particles, EmittersAndActionsAreFoundByIdInBothMapsAndByTheirOwnType) {
    Window3d* w = add_window();
    int ps = 0, emitter = 0, gravity = 0, size = 0;
    ASSERT_TRUE(tdn_ps_create(0, &ps, 10, 1.0f));
    ASSERT_TRUE(tdn_ps_create_emitter_point(0, ps, &emitter));
    ASSERT_TRUE(tdn_ps_create_action_gravity(0, ps, &gravity));
    ASSERT_TRUE(tdn_ps_create_action_size(0, ps, &size));
    for (int id : {emitter, gravity, size}) {
        SCOPED_TRACE(id);
        tdc::Node* n = node_in(scene(), id);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(node_in(w->registry.get(), id), n);
        EXPECT_TRUE(n->is_type_of(tdc::NODE_TYPE_OBJECT));
    }
    EXPECT_EQ(static_cast<tdc::ParticleAction*>(node_in(scene(), size))->get_action_type(),
              tdc::PARTICLE_ACTION_TYPE_SIZE);
    const float g[3] = {0, -1, 0};
    EXPECT_TRUE(tdn_ps_emitter_set_particle_rate_and_speed(0, emitter, 10, 1));
    EXPECT_TRUE(tdn_ps_action_set_gravity(0, gravity, g));
    EXPECT_TRUE(tdn_ps_action_add_size(0, size, 0.5f));
    // Each part is refused where the other kind, or a system, is expected.
    EXPECT_FALSE(tdn_ps_emitter_set_particle_rate_and_speed(0, gravity, 10, 1));
    EXPECT_FALSE(tdn_ps_action_set_gravity(0, emitter, g));
    EXPECT_FALSE(tdn_ps_action_set_gravity(0, gravity, nullptr));
    EXPECT_FALSE(tdn_ps_process_particles(0, emitter, 0.1f));
    u64 count = 7;
    EXPECT_FALSE(tdn_ps_get_num_alive_particles(0, ps, nullptr));
    EXPECT_FALSE(tdn_ps_get_num_alive_particles(0, emitter, &count));
    EXPECT_EQ(count, 7u);
}

TEST_F(Particles, AnEmitterOnAMeshIdIsRefusedWithNothingWritten) {
    add_window();
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create(0, &mesh, 0, 0, 0));
    int id = -7;
    EXPECT_FALSE(tdn_ps_create_emitter_point(0, mesh, &id));
    EXPECT_FALSE(tdn_ps_create_action_gravity(0, mesh, &id));
    EXPECT_EQ(id, -7);
}

TEST_F(Particles, SystemFunctionsWorkInTheCallingThreadsWindowWhateverWindowTheyName) {
    Window3d* first = add_window();
    Window3d* second = add_window();
    std::thread([&] { first->owner_thread = tdc::Thread(); }).join();
    int ps = 0, emitter = 0;
    ASSERT_TRUE(tdn_ps_create(0, &ps, 50, 10.0f));
    EXPECT_EQ(tdn::scene_registry_find_by_id(first->registry.get(), static_cast<u32>(ps)), nullptr);
    ASSERT_TRUE(tdn_ps_create_emitter_point(static_cast<int>(first->id), ps, &emitter));
    EXPECT_EQ(node_in(first->registry.get(), emitter), nullptr);
    ASSERT_TRUE(tdn_ps_emitter_set_particle_rate_and_speed(static_cast<int>(second->id), emitter, 10, 1));
    ASSERT_TRUE(tdn_ps_process_particles(static_cast<int>(first->id), ps, 1.0f));
    u64 alive = 0;
    ASSERT_TRUE(tdn_ps_get_num_alive_particles(0x7FFF, ps, &alive));
    EXPECT_EQ(alive, 10u);
}

// Rate 40 a second for 0.1 s steps spawns 4 particles a step; a lifetime of 0.35 s keeps each one
// for three steps; a pool of 10 caps what lives.
TEST_F(Particles, AliveCountsFollowTheRateTheLifetimeAndThePool) {
    add_window();
    ASSERT_EQ(run("function make(count, lifetime)\n"
                  "  local ps = td_ps.create(count, lifetime)\n"
                  "  local e = td_ps.create_emitter_point(ps)\n"
                  "  td_ps.emitter_set_particle_rate_and_speed(e, 40, 2)\n"
                  "  td_ps.emitter_set_spawn_directions(e, 0, 1, 0, 1, 1, 0)\n"
                  "  return ps, e\n"
                  "end\n"
                  "function step(ps) td_ps.process_particles(ps, 0.1) return "
                  "td_ps.get_num_alive_particles(ps) end\n"
                  "ps, e = make(100, 0.35)\n"
                  "small = make(10, 10)\n"),
              "");
    for (const char* expected : {"4", "8", "12", "12", "12"}) EXPECT_EQ(eval("return step(ps)"), expected);
    EXPECT_EQ(eval("td_ps.emitter_set_particle_rate_and_speed(e, 0, 0) return step(ps)"), "8");
    EXPECT_EQ(eval("td_ps.process_particles(ps, 1) return td_ps.get_num_alive_particles(ps)"), "0");
    for (const char* expected : {"4", "8", "10", "10"}) EXPECT_EQ(eval("return step(small)"), expected);
    EXPECT_EQ(eval("return td_ps.get_num_alive_particles(12345)"), "0");
}

// The generator is seeded: two systems given the same calls hold the same particles.
TEST_F(Particles, TheSameCallsGiveTheSameParticles) {
    auto run_system = [](tdc::ParticleSystem& s) {
        ASSERT_TRUE(s.initialize(10));
        s.set_particle_lifetime(0.25f);
        tdc::ParticleEmitter* e = s.create_emitter();
        e->set_particle_rate(40);
        e->set_spawn_directions({0, 1, 0}, {1, 1, 0});
        e->set_spawn_positions({-1, 0, 0}, {1, 0, 0});
        for (int i = 0; i < 3; ++i) s.update(0.1f);
    };
    tdc::ParticleSystem a, b;
    run_system(a);
    run_system(b);
    ASSERT_EQ(a.get_num_alive_particles(), 6u);  // the first four lived out their 0.25 s
    for (u64 i = 0; i < 10; ++i) EXPECT_EQ(a.get_particle(i)->position, b.get_particle(i)->position);
    EXPECT_NE(a.get_particle(0)->position, a.get_particle(1)->position);
}

TEST_F(Particles, GravityAndSizeActionsChangeTheParticles) {
    tdc::ParticleSystem s;
    ASSERT_TRUE(s.initialize(1));
    s.set_particle_lifetime(10);
    tdc::ParticleEmitter* e = s.create_emitter();
    e->set_particle_rate(1);
    e->set_particle_speed(0);
    tdc::ParticleAction* g = s.create_action();
    g->set_gravity({0, -2, 0});
    tdc::ParticleAction* size = s.create_action();
    size->set_action_type(tdc::PARTICLE_ACTION_TYPE_SIZE);
    size->add_size(3);
    s.update(1.0f);
    ASSERT_EQ(s.get_num_alive_particles(), 1u);
    EXPECT_FLOAT_EQ(s.get_particle(0)->velocity.y, -2.0f);
    EXPECT_FLOAT_EQ(s.get_particle(0)->position.y, -2.0f);
    EXPECT_FLOAT_EQ(s.get_particle(0)->size, 4.0f);
}

// The live particles stay packed at the front of the pool, oldest first, however the pool turns
// over: four steps of a pool of 10 at 4 a step with a lifetime of 0.25 s.
TEST_F(Particles, LiveParticlesComeFirstInTheOrderTheyWereSpawned) {
    tdc::ParticleSystem s;
    ASSERT_TRUE(s.initialize(10));
    s.set_particle_lifetime(0.25f);
    tdc::ParticleEmitter* e = s.create_emitter();
    e->set_particle_rate(40);
    for (u64 expected : {u64{4}, u64{8}, u64{6}, u64{6}, u64{8}}) {
        s.update(0.1f);
        ASSERT_EQ(s.get_num_alive_particles(), expected);
        for (u64 i = 0; i < s.get_num_particles(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(s.get_particle(i)->alive, i < expected);
            if (i > 0 && i < expected) {
                EXPECT_GE(s.get_particle(i - 1)->age, s.get_particle(i)->age);
            }
        }
    }
}

// A step fills what room the pool has and no more, whatever the rate: the largest pool fills in
// one step, a full pool spawns nothing until its particles die, and the fraction carried to the
// next step stays below one particle.
TEST_F(Particles, AnyRateFillsNoMoreThanThePoolsRoomInOneStep) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float rate;
        u64 pool;
    } cases[] = {{1e30f, tdc::ParticleSystem::kMaxParticles}, {infinity, 1000}};
    for (const auto [rate, pool] : cases) {
        SCOPED_TRACE(rate);
        tdc::ParticleSystem s;
        ASSERT_TRUE(s.initialize(pool));
        s.set_particle_lifetime(2.0f);
        s.create_emitter()->set_particle_rate(rate);
        s.update(0.5f);
        ASSERT_EQ(s.get_num_alive_particles(), pool);
        EXPECT_TRUE(s.get_particle(pool - 1)->alive);
        EXPECT_FLOAT_EQ(s.get_particle(pool - 1)->age, 0.5f);
        s.update(1.0f);
        EXPECT_EQ(s.get_num_alive_particles(), pool);
        EXPECT_FLOAT_EQ(s.get_particle(0)->age, 1.5f);
        s.update(1.0f);  // full while the emitter ran, then every particle lived out its time
        EXPECT_EQ(s.get_num_alive_particles(), 0u);
        EXPECT_FALSE(s.get_particle(0)->alive);
        s.update(0.5f);
        EXPECT_EQ(s.get_num_alive_particles(), pool);
    }
    // Rates that are not above zero spawn nothing.
    for (float rate : {std::nanf(""), -infinity, 0.0f}) {
        tdc::ParticleSystem s;
        ASSERT_TRUE(s.initialize(100));
        s.create_emitter()->set_particle_rate(rate);
        s.update(1.0f);
        EXPECT_EQ(s.get_num_alive_particles(), 0u) << rate;
    }
}

// A rate that is no number, or an infinite one, is refused with a warning that says so, and the
// emitter keeps its rate and speed; a large finite rate is taken (the pool bounds each step).
TEST_F(Particles, ARateThatIsNotFiniteIsRefusedWithATrace) {
    add_window();
    int ps = 0, emitter = 0;
    ASSERT_TRUE(tdn_ps_create(0, &ps, 10, 1.0f));
    ASSERT_TRUE(tdn_ps_create_emitter_point(0, ps, &emitter));
    ASSERT_TRUE(tdn_ps_emitter_set_particle_rate_and_speed(0, emitter, 5, 2));
    auto* e = static_cast<tdc::ParticleEmitter*>(node_in(scene(), emitter));
    const float infinity = std::numeric_limits<float>::infinity();
    for (float rate : {std::nanf(""), infinity, -infinity}) {
        SCOPED_TRACE(rate);
        tdn::failure_traces_reset();  // each refusal traced, none folded into the one before
        tdn::test::TraceCapture capture;
        EXPECT_FALSE(tdn_ps_emitter_set_particle_rate_and_speed(0, emitter, rate, 7));
        EXPECT_EQ(e->get_particle_rate(), 5.0f);
        EXPECT_EQ(e->get_particle_speed(), 2.0f);
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_EQ(capture.levels[0], tdc::LogLevel::warning);
        EXPECT_NE(capture.lines[0].find("tdn_ps_emitter_set_particle_rate_and_speed: the particle rate"),
                  std::string::npos)
            << capture.lines[0];
    }
    EXPECT_EQ(eval("td_ps.emitter_set_particle_rate_and_speed(" + std::to_string(emitter) +
                   ", 1e300, 3) return td_ps.get_num_alive_particles(" + std::to_string(ps) + ")"),
              "0");
    EXPECT_EQ(e->get_particle_rate(), 5.0f);
    ASSERT_TRUE(tdn_ps_emitter_set_particle_rate_and_speed(0, emitter, 1e30f, 3));
    ASSERT_TRUE(tdn_ps_process_particles(0, ps, 0.1f));
    u64 alive = 0;
    ASSERT_TRUE(tdn_ps_get_num_alive_particles(0, ps, &alive));
    EXPECT_EQ(alive, 10u);
}

TEST_F(Particles, ACountTheCoreRefusesAnswersFalseAndLeavesNothing) {
    Window3d* w = add_window();
    const size_t before = scene()->list(tdn::RECORD_KIND_PARTICLE_SYSTEM).size();
    for (u64 count : {u64{0}, tdc::ParticleSystem::kMaxParticles + 1, ~u64{0}}) {
        int id = -7;
        EXPECT_FALSE(tdn_ps_create(0, &id, count, 1.0f));
        EXPECT_EQ(id, -7);
    }
    int id = -7;
    EXPECT_FALSE(tdn_ps_create_v2(0, &id, 10, 1.0f, 2));
    EXPECT_EQ(id, -7);
    EXPECT_EQ(eval("return td_ps.create(-1, 1)"), "0");
    EXPECT_EQ(eval("return td_ps.create_v2(1e308, 1, 0)"), "0");
    EXPECT_EQ(scene()->list(tdn::RECORD_KIND_PARTICLE_SYSTEM).size(), before);
    EXPECT_TRUE(w->registry->list(tdn::RECORD_KIND_PARTICLE_SYSTEM).empty());
}

}  // namespace
