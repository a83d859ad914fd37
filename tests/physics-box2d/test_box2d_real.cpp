// The real Box2D plugin file against direct calls of Box2D in the same test: a drop, a ray cast, a
// distance joint and contacts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "box2d_real.h"

namespace {

using box2d_test::BareDrop;
using box2d_test::Drop;
using box2d_test::RealTest;

TEST_F(RealTest, TheVersionIsBox2dsOwn) {
    int major = 0, minor = 0, patch = 0;
    EXPECT_TRUE(tdn_box2d_get_version(&major, &minor, &patch));
    EXPECT_EQ(major, b2_version.major);
    EXPECT_EQ(minor, b2_version.minor);
    EXPECT_EQ(patch, b2_version.revision);
    EXPECT_TRUE(tdn_box2d_get_version(nullptr, nullptr, nullptr));
}

TEST_F(RealTest, ADroppedBoxComesToRestWhereABareWorldPutsIt) {
    const Drop d = make_drop();
    step(d.world, 110);
    const b2Vec2 at110 = position(d.box);
    step(d.world, 10);
    float angle = 0;
    const b2Vec2 at120 = position(d.box, &angle);

    BareDrop bare;
    bare.step(120);
    EXPECT_NEAR(at120.y, bare.box->GetPosition().y, 1e-5f);
    EXPECT_NEAR(at120.x, bare.box->GetPosition().x, 1e-5f);
    EXPECT_NEAR(angle, bare.box->GetAngle(), 1e-5f);
    // At rest on the ground's top, half its height above it (less Box2D's skin).
    EXPECT_NEAR(at120.y, 0.5f, 0.02f);
    EXPECT_NEAR(at120.y, at110.y, 1e-3f);
    EXPECT_EQ(position(d.ground).y, -1.0f);

    // A second run through the engine gives the same numbers exactly.
    ASSERT_TRUE(tdn_box2d_world_terminate(d.world));
    const Drop again = make_drop();
    step(again.world, 120);
    float angle_again = 0;
    const b2Vec2 p = position(again.box, &angle_again);
    EXPECT_EQ(p.x, at120.x);
    EXPECT_EQ(p.y, at120.y);
    EXPECT_EQ(angle_again, angle);
}

TEST_F(RealTest, ARayDownThroughTheBoxHitsWhereBox2dsOwnRayCastDoes) {
    const Drop d = make_drop();
    step(d.world, 120);
    BareDrop bare;
    bare.step(120);

    const float from[2] = {0.1f, 5}, to[2] = {0.1f, -5};
    float out[2] = {-1, -1};
    EXPECT_TRUE(tdn_box2d_actor_raycast(d.box, from, to, out));
    b2RayCastInput input;
    input.p1.Set(from[0], from[1]);
    input.p2.Set(to[0], to[1]);
    input.maxFraction = 1;
    b2RayCastOutput expected;
    ASSERT_TRUE(bare.box->GetFixtureList()->RayCast(&expected, input, 0));
    EXPECT_NEAR(out[0], expected.fraction, 1e-6f);
    EXPECT_EQ(out[1], 1.0f);
    // The ray hits the box's top, about 4 units down a 10-unit ray.
    EXPECT_NEAR(out[0], 0.4f, 0.01f);

    // Beside the box the ray hits nothing: fraction 1, no hit, and the export still answers true.
    const float beside_from[2] = {3, 5}, beside_to[2] = {3, 0.5f};
    EXPECT_TRUE(tdn_box2d_actor_raycast(d.box, beside_from, beside_to, out));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.0f);
}

TEST_F(RealTest, ADistanceJointHoldsTwoBodiesAtItsLength) {
    int world = 0, anchor = 0, bob = 0, joint = 0;
    ASSERT_TRUE(tdn_box2d_world_init(&world));
    ASSERT_TRUE(tdn_box2d_world_create_actor_circle(world, &anchor, 0, 5, 0.1f, "static", 1, 0.2f, 0));
    ASSERT_TRUE(tdn_box2d_world_create_actor_circle(world, &bob, 2, 5, 0.25f, "dynamic", 1, 0.2f, 0));
    float a[2] = {0, 5}, b[2] = {2, 5};
    ASSERT_TRUE(tdn_box2d_world_create_joint_distance(world, &joint, anchor, bob, a, b));
    float lowest = 5;
    for (int i = 0; i < 120; ++i) {
        step(world, 1);
        const b2Vec2 p = position(bob);
        EXPECT_NEAR(b2Distance(p, b2Vec2(0, 5)), 2.0f, 0.01f) << "step " << i;
        lowest = std::min(lowest, p.y);
    }
    EXPECT_NEAR(lowest, 3.0f, 0.05f);  // it swung down through the bottom of its arc

    // The stiffness of the joint's bodies is b2LinearStiffness of the same bodies.
    b2World bare(b2Vec2(0, -9.81f));
    auto circle = [&](b2BodyType type, float x, float r) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, 5);
        b2Body* body = bare.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = r;
        body->CreateFixture(&shape, 1);
        return body;
    };
    b2Body* bare_anchor = circle(b2_staticBody, 0, 0.1f);
    b2Body* bare_bob = circle(b2_dynamicBody, 2, 0.25f);
    float k = 0, c = 0, want_k = 0, want_c = 0;
    EXPECT_TRUE(tdn_box2d_joint_distance_compute_linear_stiffness(joint, 2, 0.5f, &k, &c));
    b2LinearStiffness(want_k, want_c, 2, 0.5f, bare_anchor, bare_bob);
    EXPECT_FLOAT_EQ(k, want_k);
    EXPECT_FLOAT_EQ(c, want_c);
    EXPECT_GT(k, 0);
    EXPECT_TRUE(tdn_box2d_joint_distance_set_stiffness(joint, k));
    EXPECT_TRUE(tdn_box2d_joint_distance_set_damping(joint, c));
    step(world, 10);

    // Killing the bob kills its joint with it: the joint's id then names nothing.
    ASSERT_TRUE(tdn_box2d_world_kill_actor(world, bob));
    forget_warnings();
    EXPECT_TRUE(tdn_box2d_joint_distance_set_stiffness(joint, 1));
    EXPECT_TRUE(warned("Box2D joint_distance_set_stiffness: no joint"));
}

TEST_F(RealTest, TheRestingBoxTouchesTheGroundOnce) {
    const Drop d = make_drop();
    int count = -1;
    float point[2] = {};
    EXPECT_TRUE(tdn_box2d_actor_read_contacts(d.box, &count, point));
    EXPECT_EQ(count, 0);  // still in the air
    step(d.world, 120);
    EXPECT_TRUE(tdn_box2d_actor_read_contacts(d.box, &count, point));
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(point[1], 0.0f, 0.02f);
    EXPECT_LE(std::fabs(point[0]), 0.5f + 0.02f);
    EXPECT_TRUE(tdn_box2d_actor_read_contacts(d.ground, &count, nullptr));
    EXPECT_EQ(count, 1);

    int other = -1;
    float x = -1, y = -1;
    EXPECT_TRUE(tdn_box2d_actor_get_contact_actor_id(d.box, 0, &other, &x, &y));
    EXPECT_EQ(other, d.ground);
    EXPECT_EQ(x, point[0]);
    EXPECT_EQ(y, point[1]);
    EXPECT_TRUE(tdn_box2d_actor_get_contact_actor_id(d.box, 1, &other, &x, &y));
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(warned("Box2D actor_get_contact_actor_id: actor " + std::to_string(d.box) +
                       " has no touching contact 1"));
}

TEST_F(RealTest, ShapesBuiltByStepsCollideLikeTheCreatorsShapes) {
    int world = 0, ground = 0, polygon = 0, ball = 0, chain = 0;
    ASSERT_TRUE(tdn_box2d_world_init(&world));
    // A floor as a chain, from right to left so that its edges face up, under a dynamic polygon
    // and a dynamic circle.
    ASSERT_TRUE(tdn_box2d_world_create_actor(world, &ground, 0, 0, "static"));
    for (float x : {10.0f, 0.0f, -10.0f}) EXPECT_TRUE(tdn_box2d_actor_add_vertices(ground, x, 0));
    EXPECT_TRUE(tdn_box2d_actor_chain_build(ground));
    ASSERT_TRUE(tdn_box2d_world_create_actor(world, &polygon, -2, 2, "dynamic"));
    for (auto [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.8f}, {-0.5f, 0.5f}})
        EXPECT_TRUE(tdn_box2d_actor_add_vertices(polygon, x, y));
    EXPECT_TRUE(tdn_box2d_actor_polygon_build(polygon));
    ASSERT_TRUE(tdn_box2d_world_create_actor(world, &ball, 2, 2, "dynamic"));
    EXPECT_TRUE(tdn_box2d_actor_circle_set_radius(ball, 0.5f));
    EXPECT_TRUE(tdn_box2d_actor_circle_build(ball));
    ASSERT_TRUE(tdn_box2d_world_create_actor(world, &chain, 0, 6, "kinematic"));
    EXPECT_TRUE(tdn_box2d_actor_box_set_size(chain, 1, 0.1f));
    EXPECT_TRUE(tdn_box2d_actor_box_build(chain));
    step(world, 180);
    EXPECT_NEAR(position(polygon).y, 0.5f, 0.05f);
    EXPECT_NEAR(position(ball).y, 0.5f, 0.05f);
    EXPECT_EQ(position(chain).y, 6.0f);  // kinematic: gravity does not move it
    int count = 0;
    EXPECT_TRUE(tdn_box2d_actor_read_contacts(ground, &count, nullptr));
    EXPECT_EQ(count, 2);
}

}  // namespace
