// The real Bullet3 plugin file against a bare Bullet world in the same test: shapes dropped onto a
// plane, a sweep-and-prune scene, an impulse, contacts, killed actors and scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bullet3_real.h"
#include "fakes/null_window.h"
#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdn/mesh.h"

namespace {

using bullet3_test::add_ground;
using bullet3_test::BareWorld;
using bullet3_test::make_scene;
using bullet3_test::position;
using bullet3_test::RealBulletTest;
using bullet3_test::step;

// Starting point of the engine's falling actors. The bare worlds that are compared with them spell
// out the same 0, 5, 0 as a btVector3, so a change here must be made there too or the two falls no
// longer match.
const float kDropAt[3] = {0, 5, 0};

// One shape described twice, so that the same fall can run in the engine and in a bare world. Both
// makers are functions and not finished objects, because drop_both uses up a new actor and a new
// shape on each call and every entry is dropped twice.
struct Drop {
    const char* shape;
    std::function<int()> create;              // the engine's actor, not in a scene yet
    std::function<btCollisionShape*()> bare;  // the same shape for the bare world
    // Height of the body's centre, so half the shape's vertical extent: 0.5 for a sphere of radius
    // 0.5, 0.25 for a box whose half height is 0.25.
    float rest;                               // the rest height, within Bullet's margin
};

// The height at which the engine's and the bare world's bodies rest after 240 steps.
struct Rest {
    btVector3 engine, bare;
};

// Runs one fall in a new engine scene and one in a new BareWorld, in the same order: ground, body,
// steps. Nothing is carried over between calls, which is what lets the caller demand equal numbers
// from two runs. The checks are EXPECT and not ASSERT, because gtest's ASSERT macros cannot be
// used in a function that returns a value.
Rest drop_both(const Drop& d) {
    const int s = make_scene();
    add_ground(s);
    const int body = d.create();
    EXPECT_GT(body, 0) << d.shape;
    EXPECT_TRUE(tdn_bullet3_scene_add_actor(s, body));
    // Must be the same count as the bare world's below, as the two positions are compared at the
    // same simulated moment.
    step(s, 240);
    BareWorld bare;
    bare.add_ground();
    btRigidBody* b = bare.add(d.bare(), 1, btVector3(0, 5, 0));
    bare.step(240);
    // Both positions are copied out before the scene and the actor go away.
    Rest r{position(body), b->getWorldTransform().getOrigin()};
    // Ending the scene does not end the actor in it, so the body is still there to be killed on
    // the next line.
    EXPECT_TRUE(tdn_bullet3_scene_terminate(s));
    EXPECT_TRUE(tdn_bullet3_actor_kill(body));
    return r;
}

TEST_F(RealBulletTest, TheVersionIsBulletsOwn) {
    // The expected value comes from the Bullet header this test is compiled with, so a plugin that
    // reports another Bullet version fails here.
    EXPECT_EQ(tdn_bullet3_get_api_version(), BT_BULLET_VERSION);
}

TEST_F(RealBulletTest, ShapesDroppedOntoAPlaneRestWhereABareWorldPutsThem) {
    // The node lookup below goes through window 0, so a window has to exist first.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int box_mesh = 0;
    ASSERT_TRUE(tdn_mesh_create_box_8v(0, &box_mesh, 1, 1, 1));
    tdc::Node* node = tdn::window3d_node(0, static_cast<tdc::u32>(box_mesh), tdc::NODE_TYPE_MESH);
    ASSERT_NE(node, nullptr);
    // The cast relies on the lookup having asked for NODE_TYPE_MESH. The last entry's bare maker
    // keeps this pointer and reads it on each drop, so the mesh must stay alive until the loop has
    // ended.
    const tdc::MeshData* data = static_cast<tdc::Mesh*>(node)->get_mesh_data();
    ASSERT_NE(data, nullptr);
    const std::vector<Drop> drops = {
        {"sphere",
         [] {
             int a = 0;
             tdn_bullet3_actor_create_sphere(&a, 0.5f, kDropAt, 1, nullptr, 0);
             return a;
         },
         [] { return new btSphereShape(0.5f); }, 0.5f},
        {"box",
         [] {
             int a = 0;
             tdn_bullet3_actor_create_box(&a, 0.5f, 0.25f, 0.5f, kDropAt, 1, nullptr, 0);
             return a;
         },
         [] { return new btBoxShape(btVector3(0.5f, 0.25f, 0.5f)); }, 0.25f},
        {"cylinder",
         [] {
             int a = 0;
             // The bare counterpart is a btCylinderShape, whose axis is Y: half extents of 0.5,
             // 0.25, 0.5 mean a radius of 0.5 and a half height of 0.25, hence the rest height of
             // 0.25.
             tdn_bullet3_actor_create_cylinder(&a, 1, 0.5f, 0.25f, kDropAt, 1, nullptr, 0);
             return a;
         },
         [] { return new btCylinderShape(btVector3(0.5f, 0.25f, 0.5f)); }, 0.25f},
        {"convex hull of a box mesh",
         [box_mesh] {
             int a = 0;
             tdn_bullet3_actor_create_mesh(&a, box_mesh, 0, kDropAt, 1, nullptr, 0);
             return a;
         },
         [data] {
             // Built from the vertices of the very mesh the engine is given, so both hulls have
             // the same points. The mesh is a box of side 1, which rests with its centre at 0.5.
             auto* hull = new btConvexHullShape();
             for (tdc::u64 i = 0; i < data->num_vertices(); ++i) {
                 float v[4] = {};
                 data->get_vertex(i, tdc::MESH_ATTRIB_POSITION, v);
                 // The false puts off the recomputing of the hull's bounds for each point. The
                 // recalcLocalAabb call after the loop then does it once; without it the bounds
                 // would not cover the points.
                 hull->addPoint(btVector3(v[0], v[1], v[2]), false);
             }
             hull->recalcLocalAabb();
             return hull;
         },
         0.5f},
    };
    for (const Drop& d : drops) {
        // Names the shape in failure messages, including those raised inside drop_both.
        SCOPED_TRACE(d.shape);
        const Rest first = drop_both(d);
        // Two tolerances are at work: 1e-5 against the bare world, which should compute the same
        // fall, and 0.05 further down against the ideal height, which the collision margin may
        // shift a little.
        EXPECT_NEAR(first.engine.y(), first.bare.y(), 1e-5f);
        EXPECT_NEAR(first.engine.x(), first.bare.x(), 1e-5f);
        EXPECT_NEAR(first.engine.z(), first.bare.z(), 1e-5f);
        // At rest on the plane, within Bullet's margin.
        EXPECT_NEAR(first.engine.y(), d.rest, 0.05f);
        // A second run through the engine gives the same numbers exactly.
        const Rest again = drop_both(d);
        // Exact equality on purpose: state left over from the first run that touched the second
        // would show up here even if it were tiny.
        EXPECT_EQ(again.engine.y(), first.engine.y());
        EXPECT_EQ(again.engine.x(), first.engine.x());
    }
}

TEST_F(RealBulletTest, ASweepAndPruneSceneDropsAsBulletsOwnInsideItsBox) {
    // The box holds the whole fall, from y = 5 down to the plane at 0. The bare world below must
    // get the same corners for the comparison to mean anything.
    const float lo[3] = {-10, -10, -10}, hi[3] = {10, 10, 10};
    int s = 0, g = 0, ball = 0;
    ASSERT_TRUE(tdn_bullet3_scene_init_sap(&s, lo, hi));
    ASSERT_TRUE(tdn_bullet3_actor_create_static_plane(&g, 0, 1, 0, 0, 0, 0, 0));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(s, g));
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&ball, 0.5f, kDropAt, 1, nullptr, 0));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(s, ball));
    step(s, 240);
    BareWorld bare(2, btVector3(-10, -10, -10), btVector3(10, 10, 10));
    bare.add_ground();
    btRigidBody* b = bare.add(new btSphereShape(0.5f), 1, btVector3(0, 5, 0));
    bare.step(240);
    EXPECT_NEAR(position(ball).y(), b->getWorldTransform().getOrigin().y(), 1e-5f);
    EXPECT_NEAR(position(ball).y(), 0.5f, 0.05f);
}

TEST_F(RealBulletTest, ACentralImpulseGivesTheVelocityBulletsBodyGets) {
    const int s = make_scene();
    int ball = 0;
    // High up and with no ground in either world, so the ball is still falling freely after 30
    // steps and no contact changes its velocity.
    const float at[3] = {0, 50, 0};
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&ball, 0.5f, at, 2, nullptr, 0));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(s, ball));
    ASSERT_TRUE(tdn_bullet3_actor_apply_central_impulse(ball, 1, 3, -2));
    BareWorld bare;
    btRigidBody* b = bare.add(new btSphereShape(0.5f), 2, btVector3(0, 50, 0));
    b->applyCentralImpulse(btVector3(1, 3, -2));
    // Read before the first step, so gravity has no part in it yet: the impulse 1, 3, -2 on a mass
    // of 2 gives 0.5, 1.5, -1.
    float v[3] = {};
    ASSERT_TRUE(tdn_bullet3_actor_get_linear_velocity(ball, v));
    EXPECT_FLOAT_EQ(v[0], b->getLinearVelocity().x());
    EXPECT_FLOAT_EQ(v[1], b->getLinearVelocity().y());
    EXPECT_FLOAT_EQ(v[2], -1.0f);  // the impulse over the mass
    step(s, 30);
    bare.step(30);
    ASSERT_TRUE(tdn_bullet3_actor_get_linear_velocity(ball, v));
    EXPECT_NEAR(v[1], b->getLinearVelocity().y(), 1e-5f);
    float speed2 = 0;
    ASSERT_TRUE(tdn_bullet3_actor_get_linear_speed2(ball, &speed2));
    // Looser than the check on the velocity itself, because squaring magnifies a small difference
    // by about twice the speed.
    EXPECT_NEAR(speed2, b->getLinearVelocity().length2(), 1e-3f);
}

TEST_F(RealBulletTest, TheRestingSphereTouchesThePlane) {
    const int s = make_scene();
    const int g = add_ground(s);
    int ball = 0;
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&ball, 0.5f, kDropAt, 1, nullptr, 0));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(s, ball));
    step(s, 240);
    int manifolds = 0;
    // Has to follow the steps and come before the reads per actor, which report the contacts
    // collected here.
    ASSERT_TRUE(tdn_bullet3_scene_check_contacts(s, &manifolds));
    EXPECT_GE(manifolds, 1);
    unsigned long long points = 0;
    // Filled with 9 so that an array the call never wrote would fail the check on where[1].
    float where[3] = {9, 9, 9};
    ASSERT_TRUE(tdn_bullet3_actor_get_contact_info(ball, &points, where));
    EXPECT_GE(points, 1u);
    EXPECT_NEAR(where[1], 0.0f, 0.05f);  // the point under the sphere, on its surface
    int other = 0;
    ASSERT_TRUE(tdn_bullet3_actor_get_contact_actor_id(ball, 0, &other));
    // The contact is known from both sides: the ball names the ground, and the ground names the
    // ball.
    EXPECT_EQ(other, g);
    ASSERT_TRUE(tdn_bullet3_actor_get_contact_actor_id(g, 0, &other));
    EXPECT_EQ(other, ball);
    // Reset: nothing collected.
    ASSERT_TRUE(tdn_bullet3_scene_reset_all_contacts(s));
    ASSERT_TRUE(tdn_bullet3_actor_get_contact_info(ball, &points, where));
    EXPECT_EQ(points, 0u);
}

TEST_F(RealBulletTest, AKilledActorNoLongerStepsAndAKilledSceneFreesItsActors) {
    const int s = make_scene();
    add_ground(s);
    int a = 0, b = 0;
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&a, 0.5f, kDropAt, 1, nullptr, 4));
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&b, 0.5f, kDropAt, 1, nullptr, 5));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(s, a));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(s, b));
    int count = 0;
    ASSERT_TRUE(tdn_bullet3_scene_get_num_collision_objects(s, &count));
    EXPECT_EQ(count, 3);
    int user = 0;
    // Objects are counted from 0 in the order they were added: ground 0, a 1, b 2. Index 2 is
    // therefore b, made with the user index 5.
    ASSERT_TRUE(tdn_bullet3_scene_get_collision_object_user_index(s, 2, &user));
    EXPECT_EQ(user, 5);
    step(s, 10);
    // Killed while still in the scene. The count falling from 3 to 2 shows that the kill also
    // takes the body out of the scene.
    ASSERT_TRUE(tdn_bullet3_actor_kill(a));
    ASSERT_TRUE(tdn_bullet3_scene_get_num_collision_objects(s, &count));
    EXPECT_EQ(count, 2);
    step(s, 10);  // AddressSanitizer would see a freed body stepped
    // The id is dead after the first kill, so a second one is refused.
    EXPECT_FALSE(tdn_bullet3_actor_kill(a));
    // A killed scene leaves its actors in no scene: they join another and fall there.
    ASSERT_TRUE(tdn_bullet3_scene_terminate(s));
    EXPECT_FALSE(tdn_bullet3_scene_terminate(s));
    // Kept before b joins the second scene, which has no ground, so that any further fall shows as
    // a lower y.
    const float y = position(b).y();
    const int other = make_scene();
    EXPECT_TRUE(tdn_bullet3_scene_add_actor(other, b));
    EXPECT_FALSE(tdn_bullet3_scene_add_actor(other, b));  // in a scene already
    step(other, 10);
    EXPECT_LT(position(b).y(), y);
    // A killed actor's id never names a later actor.
    int later = 0;
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&later, 0.5f, kDropAt, 1, nullptr, 0));
    // Compares an actor's id with a scene's, so it counts on both kinds drawing from one growing
    // sequence.
    EXPECT_GT(later, other);
}

TEST_F(RealBulletTest, TransformsReadBackAndMoveBoundObjects) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    const int s = make_scene();
    int ball = 0, object = 0;
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&ball, 0.5f, kDropAt, 1, nullptr, 0));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(s, ball));
    // A quaternion holds the sine and cosine of half the angle, so 0.25 here is a turn of 0.5
    // radians about z.
    ASSERT_TRUE(tdn_bullet3_actor_set_orientation(ball, 0, 0, std::sin(0.25f), std::cos(0.25f)));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &object, 0.5f, 8, 8));
    ASSERT_TRUE(tdn_bullet3_actor_set_3d_object(ball, object, -1));
    step(s, 20);
    // Carries the body's transform over to the bound object. It comes after the steps, so the
    // object is compared with where the ball is now and not where it began.
    ASSERT_TRUE(tdn_bullet3_scene_sync_3d_objects(s));
    float m[16] = {}, p[3] = {}, q[4] = {};
    ASSERT_TRUE(tdn_bullet3_actor_get_transform(ball, m, p, q));
    auto* o = static_cast<tdc::Object*>(
        tdn::window3d_node(0, static_cast<tdc::u32>(object), tdc::NODE_TYPE_OBJECT));
    ASSERT_NE(o, nullptr);
    const tdc::mat4& t = o->get_transform();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(t[i], m[i], 1e-6f) << i;
    // Element 13 is the y translation of a column-major matrix, so it must be the very number
    // given as the position's y.
    EXPECT_EQ(m[13], p[1]);
    EXPECT_LT(p[1], 5.0f);
    // There is no ground in this scene and nothing to spin the ball, so the turn set before the
    // fall is still there after it.
    EXPECT_NEAR(q[2], std::sin(0.25f), 1e-6f);
    float q2[4] = {};
    ASSERT_TRUE(tdn_bullet3_actor_get_orientation(ball, q2));
    EXPECT_EQ(q2[3], q[3]);
}

}  // namespace
