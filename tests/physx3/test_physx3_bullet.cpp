// The real PhysX 3 plugin file against Bullet itself: the test builds the core's documented world
// directly with libbullet, in the same process, with the bodies added in the same order, and
// compares where they come to rest. Then the refusals of actor input.

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "physx3_fixture.h"
#include "physx_direct_world.h"

namespace {

using physx3_test::DirectWorld;
using physx3_test::RealTest;

using physx3_test::kDt;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Zeroes the whole record, padding included, and then fills in just the y gravity and broadphase
// 1. Options, GPU flag and bounds stay 0.
physx3_scene_config sap_record(float gy) {
    physx3_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = gy;
    r.broadphase = 1;
    return r;
}

// The NaN start values matter when the getter fails without writing: the EXPECT is not fatal, the
// caller goes on, and NaN then fails its comparison as well instead of passing on a stale number.
btVector3 position_of(int actor) {
    float x = kNaN, y = kNaN, z = kNaN;
    EXPECT_TRUE(tdn_physx3_get_actor_position(actor, &x, &y, &z));
    return btVector3(x, y, z);
}

void expect_near(const btVector3& a, const btVector3& b, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << what << " axis " << i;
}

class BulletTest : public RealTest {
protected:
    // Uses EXPECT because an ASSERT can only stand in a function returning void. After a failed
    // creation the returned id is whatever the export left in it, at first 0.
    int make_scene(float gy) {
        const physx3_scene_config r = sap_record(gy);
        int scene = 0;
        EXPECT_TRUE(tdn_physx3_create_scene(&scene, &r));
        return scene;
    }
    // Has to return void for ASSERT to compile. A failed step ends this loop but not the calling
    // test, which goes on to its own checks.
    void step(int scene, int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(tdn_physx3_run_simulation_step(scene, kDt));
    }
};

TEST_F(BulletTest, TheRecordsGravityMovesTheScene) {
    const int scene = make_scene(-9.81f);
    int sphere = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &sphere, 0, 50, 0, 0.5f, 1, 0));
    step(scene, 60);
    DirectWorld direct(btVector3(0, -9.81f, 0));
    // Density 1 times the volume of a sphere of radius 0.5: 4/3 pi 0.125, about 0.524. Bullet
    // takes the mass itself, where the export takes a density.
    btRigidBody* b = direct.add(new btSphereShape(0.5f), btVector3(0, 50, 0), 4.0f / 3.0f * kPi * 0.125f);
    direct.step(60);
    expect_near(position_of(sphere), b->getWorldTransform().getOrigin(), "sphere");
    EXPECT_LT(position_of(sphere).y(), 46.0f);  // it fell at 9.81, not 10
}

TEST_F(BulletTest, ShapesRestOnAPlaneWhereBulletPutsThem) {
    const int scene = make_scene(-10);
    int plane = 0, sphere = 0, capsule = 0, box = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_plane(scene, &plane, 0, 1, 0, 0, 0));
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &sphere, 0, 3, 0, 0.5f, 1, 0));
    ASSERT_TRUE(tdn_physx3_create_actor_capsule(scene, &capsule, 2, 3, 0, 0.3f, 0.5f, 1, 0));
    ASSERT_TRUE(tdn_physx3_create_actor_box(scene, &box, -2, 3, 0, 0.5f, 0.5f, 0.5f, 2, 0, 0, 0, 0));
    step(scene, 180);

    DirectWorld direct(btVector3(0, -10, 0));
    direct.add(new btStaticPlaneShape(btVector3(0, 1, 0), 0), btVector3(0, 0, 0), 0);
    btRigidBody* s = direct.add(new btSphereShape(0.5f), btVector3(0, 3, 0), 4.0f / 3.0f * kPi * 0.125f);
    // The two caps make one sphere and the middle a cylinder of length 1, twice the half-height of
    // 0.5 given to the export. That is pi 0.09 times 1.4, about 0.396, which at density 1 is also
    // the mass.
    const float capsule_volume = kPi * 0.09f * (4.0f / 3.0f * 0.3f + 1.0f);
    btRigidBody* c = direct.add(new btCapsuleShape(0.3f, 1.0f), btVector3(2, 3, 0), capsule_volume);
    btRigidBody* b = direct.add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), btVector3(-2, 3, 0), 2.0f);
    direct.step(180);
    expect_near(position_of(sphere), s->getWorldTransform().getOrigin(), "sphere");
    expect_near(position_of(capsule), c->getWorldTransform().getOrigin(), "capsule");
    expect_near(position_of(box), b->getWorldTransform().getOrigin(), "box");
    // A check that does not lean on the second world: a sphere of radius 0.5 and a box of
    // half-height 0.5 both rest with their centres 0.5 above the plane, and the 0.05 leaves room
    // for slight sinking.
    EXPECT_NEAR(position_of(sphere).y(), 0.5f, 0.05f);
    EXPECT_NEAR(position_of(box).y(), 0.5f, 0.05f);
    // Contacts of the last step: the box touches the plane.
    int count = 0;
    float at[3] = {};
    ASSERT_TRUE(tdn_physx3_actor_get_contact_info(box, &count, at));
    EXPECT_GT(count, 0);
    EXPECT_NEAR(at[1], 0.0f, 0.05f);
}

TEST_F(BulletTest, AStackOfBoxesStaysStanding) {
    const int scene = make_scene(-10);
    int plane = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_plane(scene, &plane, 0, 1, 0, 0, 0));
    std::vector<int> boxes(4);
    // Centres at 0.5, 1.5, 2.5 and 3.5 with edges of 1: the boxes start just touching, with
    // neither a drop nor an overlap to disturb the stack.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(
            tdn_physx3_create_actor_box(scene, &boxes[i], 0, 0.5f + i, 0, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0));
    step(scene, 240);
    for (int i = 0; i < 4; ++i) {
        const btVector3 p = position_of(boxes[i]);
        EXPECT_NEAR(p.x(), 0.0f, 0.05f) << i;
        EXPECT_NEAR(p.z(), 0.0f, 0.05f) << i;
        EXPECT_NEAR(p.y(), 0.5f + i, 0.05f) << i;
    }
}

TEST_F(BulletTest, RefusedActorInputLeavesTheActorAsItWas) {
    const int scene = make_scene(-10);
    int sphere = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &sphere, 0, 5, 0, 0.5f, 1, 0));
    // Holds a plain function pointer, to which a lambda converts only if it captures nothing; that
    // is why the scene and the actor come in as arguments.
    struct Row {
        const char* what;
        bool (*call)(int scene, int actor);
    };
    // Each row spoils one thing and keeps the rest usable, so that a refusal can be put down to
    // it. The force modes 4 and -1 go with finite forces, while the NaN force goes with mode 0.
    const Row rows[] = {
        {"NaN position",
         [](int s, int) {
             int id = 0;
             return tdn_physx3_create_actor_sphere(s, &id, kNaN, 0, 0, 1, 1, 0);
         }},
        {"infinite position",
         [](int s, int) {
             int id = 0;
             return tdn_physx3_create_actor_box(s, &id, 0, kInf, 0, 1, 1, 1, 1, 0, 0, 0, 0);
         }},
        {"NaN angle",
         [](int s, int) {
             int id = 0;
             return tdn_physx3_create_actor_box(s, &id, 0, 0, 0, 1, 1, 1, 1, 0, kNaN, 0, 0);
         }},
        {"negative density",
         [](int s, int) {
             int id = 0;
             return tdn_physx3_create_actor_sphere(s, &id, 0, 0, 0, 1, -1, 0);
         }},
        {"zero radius",
         [](int s, int) {
             int id = 0;
             return tdn_physx3_create_actor_sphere(s, &id, 0, 0, 0, 0, 1, 0);
         }},
        {"zero half-height",
         [](int s, int) {
             int id = 0;
             return tdn_physx3_create_actor_capsule(s, &id, 0, 0, 0, 1, 0, 1, 0);
         }},
        {"zero normal",
         [](int s, int) {
             int id = 0;
             return tdn_physx3_create_actor_plane(s, &id, 0, 0, 0, 1, 0);
         }},
        {"unknown material",
         [](int s, int) {
             int id = 0;
             return tdn_physx3_create_actor_sphere(s, &id, 0, 0, 0, 1, 1, 999);
         }},
        {"NaN material",
         [](int, int) {
             int id = 0;
             return tdn_physx3_create_material(&id, kNaN, 0, 0);
         }},
        {"unknown force mode", [](int, int a) { return tdn_physx3_actor_add_force(a, 0, 1, 0, 4); }},
        {"negative force mode", [](int, int a) { return tdn_physx3_actor_add_force(a, 0, 1, 0, -1); }},
        {"NaN force", [](int, int a) { return tdn_physx3_actor_add_force(a, kNaN, 1, 0, 0); }},
        {"NaN velocity", [](int, int a) { return tdn_physx3_actor_set_linear_velocity(a, 0, kNaN, 0); }},
        {"infinite angular velocity",
         [](int, int a) { return tdn_physx3_actor_set_angular_velocity(a, kInf, 0, 0); }},
        {"not kinematic",
         [](int, int a) { return tdn_physx3_actor_set_kinematic_target(a, 0, 1, 0, 0, 0, 0); }},
        {"huge iterations",
         [](int, int a) { return tdn_physx3_actor_set_solver_iterations(a, 2147483647, 1); }},
        {"NaN mass", [](int, int a) { return tdn_physx3_actor_update_mass(a, kNaN); }},
        {"unknown actor", [](int, int a) { return tdn_physx3_actor_set_linear_velocity(a + 1000, 0, 1, 0); }},
    };
    // Warnings are dropped before each row, so the count of one belongs to that row alone: a
    // silent refusal fails as surely as one that warns twice.
    for (const Row& r : rows) {
        forget_warnings();
        EXPECT_FALSE(r.call(scene, sphere)) << r.what;
        EXPECT_EQ(plugin_warnings(), 1u) << r.what << ::testing::PrintToString(warnings());
    }
    // Poses that cannot be taken leave the actor where it was.
    forget_warnings();
    // These two answer true although the pose is refused, so the warnings and the unchanged
    // position are what shows the refusal. A quaternion of four zeros has no length and describes
    // no rotation.
    EXPECT_TRUE(tdn_physx3_set_actor_position(sphere, kNaN, 0, 0));
    EXPECT_TRUE(tdn_physx3_set_actor_orientation(sphere, 0, 0, 0, 0));
    EXPECT_EQ(plugin_warnings(), 2u);
    // Exact equality is fair here because the scene has not been stepped yet; the actor still has
    // the position it was created with.
    EXPECT_EQ(position_of(sphere), btVector3(0, 5, 0));
    // A density of 0 makes a static actor: it does not fall.
    int fixed = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &fixed, 5, 5, 0, 0.5f, 0, 0));
    step(scene, 30);
    // Exact again after 30 steps, as a static body is not integrated. The sphere must have fallen
    // meanwhile, which shows that the same steps did move the scene and that the refusals left it
    // dynamic.
    EXPECT_EQ(position_of(fixed), btVector3(5, 5, 0));
    EXPECT_LT(position_of(sphere).y(), 5.0f);
    // A killed actor's id names nothing from then on, nor does a later actor take it.
    ASSERT_TRUE(tdn_physx3_kill_actor(sphere));
    EXPECT_FALSE(tdn_physx3_kill_actor(sphere));
    EXPECT_FALSE(tdn_physx3_actor_set_linear_velocity(sphere, 0, 1, 0));
    float v[3] = {};
    EXPECT_FALSE(tdn_physx3_actor_get_linear_velocity(sphere, v));
    int later = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &later, 0, 5, 0, 0.5f, 1, 0));
    // The fixed actor was created after the sphere, so with ids that count upward a larger one
    // cannot be the freed id handed out again.
    EXPECT_GT(later, fixed);
    step(scene, 10);
}

TEST_F(BulletTest, KinematicActorsFollowTheirTargets) {
    const int scene = make_scene(-10);
    int box = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_box(scene, &box, 0, 5, 0, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0));
    // Comes before the target: a target for an actor that is not kinematic is refused, as the
    // table of refusals above shows.
    ASSERT_TRUE(tdn_physx3_actor_set_kinematic_state(box, true));
    ASSERT_TRUE(tdn_physx3_actor_set_kinematic_target_v2(box, 1, 6, 0, 0, 0, 0, 1));
    step(scene, 10);
    EXPECT_EQ(position_of(box), btVector3(1, 6, 0));  // gravity moves it no more
    ASSERT_TRUE(tdn_physx3_actor_set_kinematic_state(box, false));
    step(scene, 10);
    EXPECT_LT(position_of(box).y(), 6.0f);
}

}  // namespace

namespace {

TEST_F(BulletTest, ARevolutePendulumSwingsWithItsPeriod) {
    const int scene = make_scene(-10);
    const float length = 2.0f, theta = 0.1f, r = 0.05f;
    int anchor = 0, bob = 0, joint = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &anchor, 0, 10, 0, 0.05f, 0, 0));  // static
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &bob, length * std::sin(theta),
                                               10 - length * std::cos(theta), 0, r, 1000, 0));
    // A slow swing would put the bob to sleep at Bullet's default thresholds.
    ASSERT_TRUE(tdn_physx3_actor_set_sleep_threshold(bob, 0));
    // The hinge's axis is the frames' z; the bob's frame sits at the anchor.
    const float origin[3] = {0, 0, 0}, flat[3] = {0, 0, 0};
    // Minus the bob's offset from the anchor, which is valid in the bob's own frame because the
    // bob starts unrotated.
    const float at_anchor[3] = {-length * std::sin(theta), length * std::cos(theta), 0};
    ASSERT_TRUE(tdn_physx3_joint_create(0, &joint, 3, anchor, origin, flat, bob, at_anchor, flat));
    // Zero crossings of x give half periods.
    std::vector<int> crossings;
    float last = position_of(bob).x();
    // 2400 steps of 1/240 are 10 seconds, a limit in case the bob does not swing. At a period of
    // about 2.81 s the fifth crossing comes near 6.3 s.
    for (int i = 1; i <= 2400 && crossings.size() < 5; ++i) {
        ASSERT_TRUE(tdn_physx3_run_simulation_step(scene, 1.0f / 240));
        const float x = position_of(bob).x();
        // A change of sign since the last step. An x of exactly 0 counts as the negative side, so
        // passing through it is counted once.
        if ((last > 0) != (x > 0)) crossings.push_back(i);
        last = x;
    }
    ASSERT_GE(crossings.size(), 3u) << ::testing::PrintToString(crossings);
    // From the first to the third crossing is two half periods, so the quarter swing from the
    // starting point does not enter.
    const float period = static_cast<float>(crossings[2] - crossings[0]) / 240.0f;
    const float want = 2 * kPi * std::sqrt((length * length + 0.4f * r * r) / (10 * length));
    EXPECT_NEAR(period, want, 0.02f * want);
    // The bob stays on its circle.
    const btVector3 p = position_of(bob);
    EXPECT_NEAR((p - btVector3(0, 10, 0)).length(), length, 0.01f);
}

TEST_F(BulletTest, ADistanceJointHoldsItsLengthAndABreakForceBreaksIt) {
    const int scene = make_scene(-10);
    int anchor = 0, box = 0, joint = 0;
    ASSERT_TRUE(tdn_physx3_create_actor_sphere(scene, &anchor, 0, 10, 0, 0.1f, 0, 0));
    ASSERT_TRUE(tdn_physx3_create_actor_box(scene, &box, 0, 8, 0, 0.25f, 0.25f, 0.25f, 10, 0, 0, 0, 0));
    // The box's frame 2 above its centre, at the anchor.
    const float origin[3] = {0, 0, 0}, above[3] = {0, 2, 0}, flat[3] = {0, 0, 0};
    ASSERT_TRUE(tdn_physx3_joint_create(0, &joint, 1, anchor, origin, flat, box, above, flat));
    step(scene, 120);
    EXPECT_NEAR((position_of(box) - btVector3(0, 10, 0)).length(), 2.0f, 0.01f);
    // The box weighs 1.25 kg: 12.5 N pull on the joint, more than a break force of 1.
    ASSERT_TRUE(tdn_physx3_joint_set_break_force(joint, 1, 1));
    step(scene, 60);
    EXPECT_LT(position_of(box).y(), 7.0f);  // fell once broken
    // Breaking does not retire the id: the broken joint can still be killed, once.
    EXPECT_TRUE(tdn_physx3_joint_kill(joint));
    EXPECT_FALSE(tdn_physx3_joint_kill(joint));
    // A killed actor takes its joints with it.
    ASSERT_TRUE(tdn_physx3_joint_create(0, &joint, 4, anchor, origin, flat, box, above, flat));
    ASSERT_TRUE(tdn_physx3_kill_actor(box));
    // This is the id of the joint just created, not the one killed above; it went with the box, so
    // there is nothing left to kill.
    EXPECT_FALSE(tdn_physx3_joint_kill(joint));
    step(scene, 5);
    // Unknown kinds and actors are refused.
    forget_warnings();
    EXPECT_FALSE(tdn_physx3_joint_create(0, &joint, 5, anchor, origin, flat, 0, origin, flat));
    EXPECT_FALSE(tdn_physx3_joint_create(0, &joint, 0, anchor, origin, flat, box, origin, flat));
    EXPECT_EQ(plugin_warnings(), 2u);
}

}  // namespace
