// The Box2D demo run in process on the core OpenGL renderer: after 180 frames its quads stand where
// a bare b2World, given the same bodies and steps, puts the bodies.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

#include "fakes/demo_window.h"
#include "tdn/app_engine.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

// The demo's world: the ground, then five bodies, boxes at odd places and circles at even ones.
struct DemoWorld {
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* bodies[6] = {};

    DemoWorld() {
        bodies[0] = add(b2_staticBody, 0, -1, box(10, 1));
        for (int i = 1; i <= 5; ++i) {
            const float x = static_cast<float>(-6 + 3 * (i - 1)), y = static_cast<float>(2 + 2 * i);
            b2CircleShape circle;
            circle.m_radius = 0.5f;
            bodies[i] =
                i % 2 ? add(b2_dynamicBody, x, y, box(0.5f, 0.5f)) : add(b2_dynamicBody, x, y, circle);
        }
        for (int frame = 0; frame < 180; ++frame) world.Step(1.0f / 60.0f, 8, 3);
    }
    static b2PolygonShape box(float hx, float hy) {
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy);
        return shape;
    }
    b2Body* add(b2BodyType type, float x, float y, const b2Shape& shape) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        fixture.friction = 0.6f;
        fixture.restitution = 0;
        body->CreateFixture(&fixture);
        return body;
    }
};

TEST(Box2dDemoGl, TheQuadsStandWhereABareWorldPutsTheBodies) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.register_plugin_filename("Box2D", TDN_BOX2D_PLUGIN));
    ASSERT_TRUE(engine.core3d_start());
    const int window = test_fakes::open_demo_window(engine, TDN_DEMOS_DIR "/box2d_stack.xml", 256, 256);
    ASSERT_NE(window, 0);
    for (int frame = 0; frame < 180; ++frame) ASSERT_TRUE(engine.core3d_render_frame(window, 1.0f / 60.0f));

    const DemoWorld bare;
    for (int i = 0; i <= 5; ++i) {
        const std::string name = i ? "body" + std::to_string(i) : "ground";
        SCOPED_TRACE(name);
        int quad = 0;
        ASSERT_TRUE(tdn_node_getid(&quad, name.c_str()));
        float x = 0, y = 0, z = 0;
        ASSERT_TRUE(tdn_object_get_position(quad, &x, &y, &z));
        const b2Vec2 p = bare.bodies[i]->GetPosition();
        EXPECT_NEAR(x, p.x, 1e-5f);
        EXPECT_NEAR(y, p.y, 1e-5f);
        EXPECT_EQ(z, 0.0f);
        if (i) {
            EXPECT_NEAR(y, 0.5f, 0.02f);  // resting on the ground
        }
    }
    engine.core3d_stop();
    engine.plugins_unload_all();
    engine.cleanup();
}

}  // namespace
