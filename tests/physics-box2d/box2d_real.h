#pragma once
// The engine with the real Box2D plugin file registered and loaded, and the same scenes built on a
// bare b2World by the test, so that what the plugin computes is checked against Box2D itself.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>

#include "box2d_fixture.h"
#include "tdn/box2d.h"

namespace box2d_test {

inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;

// The ground: a static box of half-sizes (10, 1) whose top is y = 0. The box: a dynamic box of
// half-sizes (0.5, 0.5) dropped from y = 4.
struct Drop {
    int world = 0, ground = 0, box = 0;
};

class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("Box2D", TDN_BOX2D_PLUGIN));
        ASSERT_TRUE(tdn_box2d_load_plugin());
    }

    static Drop make_drop() {
        Drop d;
        EXPECT_TRUE(tdn_box2d_world_init(&d.world));
        EXPECT_TRUE(tdn_box2d_world_create_actor_box(d.world, &d.ground, 0, -1, 10, 1, "static", 1, 0.6f, 0));
        EXPECT_TRUE(
            tdn_box2d_world_create_actor_box(d.world, &d.box, 0, 4, 0.5f, 0.5f, "dynamic", 1, 0.6f, 0));
        return d;
    }
    static void step(int world, int steps) {
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(
                tdn_box2d_world_step_simulation(world, kStep, kVelocityIterations, kPositionIterations));
    }
    static b2Vec2 position(int actor, float* angle = nullptr) {
        float x = 0, y = 0, a = 0;
        EXPECT_TRUE(tdn_box2d_actor_get_transform(actor, &x, &y, &a));
        if (angle) *angle = a;
        return {x, y};
    }
};

// The same drop on a bare world: the bodies made in the same order with the same definitions.
struct BareDrop {
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* ground = nullptr;
    b2Body* box = nullptr;

    BareDrop() {
        ground = body(b2_staticBody, 0, -1, 10, 1);
        box = body(b2_dynamicBody, 0, 4, 0.5f, 0.5f);
    }
    b2Body* body(b2BodyType type, float x, float y, float hx, float hy) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        fixture.friction = 0.6f;
        fixture.restitution = 0;
        b->CreateFixture(&fixture);
        return b;
    }
    void step(int steps) {
        for (int i = 0; i < steps; ++i) world.Step(kStep, kVelocityIterations, kPositionIterations);
    }
};

}  // namespace box2d_test
