// Numbers and ids that Bullet cannot use, refused by the real plugin before Bullet sees them (no
// hang, no NaN in the world), each with its answer and the scene as it is after it; and the
// argument sweep with the plugin loaded and a scene with actors.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bullet3_real.h"
#include "fakes/null_window.h"
#include "lua-libs/entry_sweep.h"
#include "lua-libs/lua_results.h"
#include "tdn/mesh.h"
#include "tdn/node.h"

namespace {

using bullet3_test::add_ground;
using bullet3_test::make_scene;
using bullet3_test::position;
using bullet3_test::RealBulletTest;

// Every ordered comparison with NaN is false, so a range check written as "refuse if x < 0" lets
// it through; that is why it is tried besides the negative numbers.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity passes a check for "greater than 0", so it needs a finiteness check of its own.
constexpr float kInf = std::numeric_limits<float>::infinity();
// As a count of sub-steps or iterations this would keep a loop busy for a very long time; as an
// index it lies far past any object.
constexpr int kMaxInt = std::numeric_limits<int>::max();
// The ball's start. The height 5 is exact as a float, so tests can compare it with EXPECT_EQ, and
// two of them use it as the height from which the ball must have fallen.
const float kAt[3] = {0, 5, 0};

// Gives every test a scene with a ground, a ball, a box and a spare material, and two measures:
// how many warnings the plugin gave, and what the scene looks like in numbers. A test takes both
// around a call to show that it was refused without a trace.
class FaultTest : public RealBulletTest {
public:
    // Public because the lambdas in the table of faults stand outside the class and reach the ids
    // through a FaultTest reference.
    int scene = 0, ground = 0, ball = 0, box = 0, material = 0;

protected:
    void SetUp() override {
        // The base set-up has to come first, since all the calls after it go through the plugin.
        // If an assertion here fails, GoogleTest does not run the test body, so the tests may rely
        // on the ids being good.
        RealBulletTest::SetUp();
        scene = make_scene();
        ground = add_ground(scene);
        ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&ball, 0.5f, kAt, 1, nullptr, 7));
        // Two units to the side of the ball and two below it. With half-extents and a radius of
        // 0.5 the box spans x from 1.5 to 2.5 and the ball from -0.5 to 0.5, so they fall without
        // touching.
        const float box_at[3] = {2, 3, 0};
        ASSERT_TRUE(tdn_bullet3_actor_create_box(&box, 0.5f, 0.5f, 0.5f, box_at, 1, nullptr, 8));
        // Creating an actor does not put it into a scene; without these two calls the ball and the
        // box would not move when the scene steps.
        ASSERT_TRUE(tdn_bullet3_scene_add_actor(scene, ball));
        ASSERT_TRUE(tdn_bullet3_scene_add_actor(scene, box));
        ASSERT_TRUE(tdn_bullet3_material_create(&material, 0.5f, 0.25f));
        // Tests count warnings from zero, so whatever the set-up gave rise to must not be counted.
        forget_warnings();
    }
    size_t plugin_warnings() {
        size_t n = 0;
        // rfind with position 0 can match just at the start, which makes it a prefix test. The
        // exports' own warnings begin with "tdn_bullet3_" and are left out, so the count covers
        // refusals made inside the plugin.
        for (const std::string& w : warnings()) n += w.rfind("Bullet3 ", 0) == 0;
        return n;
    }
    // Every actor's position, orientation and velocity, finite.
    std::vector<float> state() {
        // Ten floats for each of the two actors and one for the object count, 21 in all. The
        // vectors are compared exactly, which works because no step lies between two readings and
        // so nothing is computed anew.
        std::vector<float> s;
        for (int actor : {ball, box}) {
            float p[3] = {}, q[4] = {}, v[3] = {};
            tdn_bullet3_actor_get_position(actor, p);
            tdn_bullet3_actor_get_orientation(actor, q);
            tdn_bullet3_actor_get_linear_velocity(actor, v);
            for (float f : {p[0], p[1], p[2], q[0], q[1], q[2], q[3], v[0], v[1], v[2]}) {
                // The check sits in the helper, so a bare call of state() is already a test. It
                // also guards the comparison: a NaN is not equal to itself, and two equal scenes
                // would seem to differ.
                EXPECT_TRUE(std::isfinite(f)) << "actor " << actor;
                s.push_back(f);
            }
        }
        // The count shows an actor that was added or removed by a call that should have changed
        // nothing, even if the ball and the box stayed where they were.
        int objects = 0;
        tdn_bullet3_scene_get_num_collision_objects(scene, &objects);
        s.push_back(static_cast<float>(objects));
        return s;
    }
};

// One bad input and what must come of it. The answer alone does not tell a refusal, since many
// setters answer true whatever the plugin did; the warning does.
struct Fault {
    const char* what;
    std::function<bool(FaultTest&)> call;  // the export's answer, or whether an id was made
    // False for creators and for exports that pass the plugin's answer on, true for those that
    // report just that the plugin was there.
    bool answer;
    // A fragment is enough and keeps the table free of the full wording; the number of warnings is
    // checked apart from it.
    const char* warning;  // a part of the one warning it gives
};

// Turns a creator into a yes or no for the table. Both the answer and the id have to be good, so a
// creator that answered true with an id of 0 would count as having made nothing.
template <class Create>
bool makes(Create create) {
    int id = 0;
    return create(&id) && id > 0;
}

const std::vector<Fault>& faults() {
    // Static, so that the lambdas can use them without a capture. The bad value stands on x in one
    // and on y in another, so a check of the first coordinate alone would not do. 1e30 is finite
    // but its square overflows a float, which is why distance needs a limit besides the finiteness
    // check.
    static const float nan3[3] = {kNaN, 0, 0}, inf3[3] = {0, kInf, 0}, far3[3] = {1e30f, 0, 0};
    static const std::vector<Fault> rows = {
        {"a sphere at NaN",
         [](FaultTest&) {
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_sphere(id, 1, nan3, 1, nullptr, 0); });
         },
         false, "is not finite"},
        {"a box at infinity",
         [](FaultTest&) {
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_box(id, 1, 1, 1, inf3, 1, nullptr, 0); });
         },
         false, "is not finite"},
        {"a box far out",
         [](FaultTest&) {
             // Every number here is finite, so the refusal has to come from the limit on distance,
             // and the warning says "too far" rather than "is not finite".
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_box(id, 1, 1, 1, far3, 1, nullptr, 0); });
         },
         false, "too far"},
        {"a sphere at no position",
         [](FaultTest&) {
             // A position is required, while the null further on in the same call, the velocity,
             // may be left out.
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_sphere(id, 1, nullptr, 1, nullptr, 0); });
         },
         false, "no position"},
        {"a NaN initial velocity",
         [](FaultTest&) {
             return makes([](int* id) { return tdn_bullet3_actor_create_sphere(id, 1, kAt, 1, nan3, 0); });
         },
         false, "velocity"},
        {"a box of half-extent 0",
         [](FaultTest&) {
             // Just the middle half-extent is 0, so all three must be checked and not the first
             // alone.
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_box(id, 1, 0, 1, kAt, 1, nullptr, 0); });
         },
         false, "not greater than 0"},
        {"a sphere of radius -1",
         [](FaultTest&) {
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_sphere(id, -1, kAt, 1, nullptr, 0); });
         },
         false, "not greater than 0"},
        {"a cylinder of infinite height",
         [](FaultTest&) {
             return makes([](int* id) {
                 return tdn_bullet3_actor_create_cylinder(id, 1, 1, kInf, kAt, 1, nullptr, 0);
             });
         },
         false, "half-height"},
        {"a cylinder about axis 3",
         [](FaultTest&) {
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_cylinder(id, 3, 1, 1, kAt, 1, nullptr, 0); });
         },
         false, "axis 3"},
        {"a negative mass",
         [](FaultTest&) {
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_sphere(id, 1, kAt, -1, nullptr, 0); });
         },
         false, "mass"},
        {"a NaN mass",
         [](FaultTest&) {
             // Apart from the -1 above: NaN is not less than 0, so a check for negative masses
             // does not catch it.
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_sphere(id, 1, kAt, kNaN, nullptr, 0); });
         },
         false, "mass"},
        {"a plane of normal 0",
         [](FaultTest&) {
             // A normal of length 0 has no direction, and scaling it to length 1 would divide 0 by
             // 0 and put NaN into the plane. The position (0, 1, 0) is good, so the normal is the
             // sole reason for the refusal.
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_static_plane(id, 0, 0, 0, 0, 1, 0, 0); });
         },
         false, "normal"},
        {"a plane at NaN",
         [](FaultTest&) {
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_static_plane(id, 0, 1, 0, 0, kNaN, 0, 0); });
         },
         false, "not finite"},
        {"a plane with an infinite reserved value",
         [](FaultTest&) {
             // The fourth number is checked like the rest, so a caller cannot pass just anything
             // there.
             return makes(
                 [](int* id) { return tdn_bullet3_actor_create_static_plane(id, 0, 1, 0, kInf, 0, 0, 0); });
         },
         false, "not finite"},
        {"a NaN position set",
         [](FaultTest& t) { return tdn_bullet3_actor_set_position(t.ball, kNaN, 0, 0); }, true,
         "is not finite"},
        {"an infinite orientation",
         [](FaultTest& t) { return tdn_bullet3_actor_set_orientation(t.ball, 0, kInf, 0, 1); }, true,
         "quaternion"},
        {"an orientation of length 0",
         [](FaultTest& t) { return tdn_bullet3_actor_set_orientation(t.ball, 0, 0, 0, 0); }, true,
         "quaternion"},
        {"a NaN velocity",
         [](FaultTest& t) { return tdn_bullet3_actor_set_linear_velocity(t.ball, 0, kNaN, 0); }, true,
         "velocity"},
        {"an infinite spin",
         [](FaultTest& t) { return tdn_bullet3_actor_set_angular_velocity(t.ball, kInf, 0, 0); }, true,
         "velocity"},
        {"an infinite force",
         [](FaultTest& t) { return tdn_bullet3_actor_apply_central_force(t.ball, 0, -kInf, 0); }, true,
         "force"},
        {"a NaN impulse",
         [](FaultTest& t) { return tdn_bullet3_actor_apply_central_impulse(t.ball, kNaN, 0, 0); }, true,
         "impulse"},
        {"a huge impulse",
         [](FaultTest& t) { return tdn_bullet3_actor_apply_central_impulse(t.ball, 1e30f, 0, 0); }, true,
         "too far"},
        {"a NaN torque", [](FaultTest& t) { return tdn_bullet3_actor_apply_torque(t.ball, 0, 0, kNaN); },
         true, "torque"},
        {"a NaN scene gravity",
         [](FaultTest& t) { return tdn_bullet3_scene_set_gravity(t.scene, kNaN, 0, 0); }, true, "gravity"},
        {"an infinite actor gravity",
         [](FaultTest& t) { return tdn_bullet3_actor_set_gravity(t.ball, 0, kInf, 0); }, true, "gravity"},
        {"a NaN linear factor",
         [](FaultTest& t) { return tdn_bullet3_actor_set_linear_factor(t.ball, kNaN, 1, 1); }, true,
         "factor"},
        {"a NaN damping", [](FaultTest& t) { return tdn_bullet3_actor_set_damping(t.ball, kNaN, 0); }, true,
         "damping"},
        {"negative sleeping thresholds",
         [](FaultTest& t) { return tdn_bullet3_actor_set_sleeping_thresholds(t.ball, -1, 0); }, true,
         "thresholds"},
        {"a negative ccd radius",
         [](FaultTest& t) { return tdn_bullet3_actor_set_ccd_params(t.ball, 0.1f, -1); }, false,
         "swept-sphere"},
        {"a NaN collision margin",
         [](FaultTest& t) { return tdn_bullet3_actor_set_collision_margin(t.ball, kNaN); }, false, "margin"},
        {"a negative mass update", [](FaultTest& t) { return tdn_bullet3_actor_update_mass(t.ball, -1); },
         false, "mass"},
        {"an activation state of 0",
         [](FaultTest& t) { return tdn_bullet3_actor_set_activation_state(t.ball, 0); }, true,
         "activation state 0"},
        {"an activation state of 6",
         [](FaultTest& t) { return tdn_bullet3_actor_set_activation_state(t.ball, 6); }, true,
         "activation state 6"},
        {"a NaN friction",
         [](FaultTest&) { return makes([](int* id) { return tdn_bullet3_material_create(id, kNaN, 0); }); },
         false, "not finite"},
        {"a negative restitution update",
         [](FaultTest& t) { return tdn_bullet3_material_update(t.material, 0.5f, -1); }, false, "0 or more"},
        // Huge counts and indices.
        {"2^31-1 sub-steps",
         [](FaultTest& t) { return tdn_bullet3_scene_step_simulation(t.scene, 1e9f, kMaxInt, 1e-9f); }, true,
         "sub-steps"},
        {"-1 sub-steps",
         [](FaultTest& t) { return tdn_bullet3_scene_step_simulation(t.scene, 0.1f, -1, 0.1f); }, true,
         "sub-steps"},
        {"2^31-1 solver iterations",
         [](FaultTest& t) { return tdn_bullet3_scene_set_solver_num_iterations(t.scene, kMaxInt); }, true,
         "iterations"},
        {"0 solver iterations",
         [](FaultTest& t) { return tdn_bullet3_scene_set_solver_num_iterations(t.scene, 0); }, true,
         "iterations"},
        {"user index 2^31-1",
         [](FaultTest& t) {
             // 5 is there to be overwritten: for an index out of range the export still answers
             // true and writes -1, so the -1 is the caller's sign that there is no such object.
             int user = 5;
             return tdn_bullet3_scene_get_collision_object_user_index(t.scene, kMaxInt, &user) && user == -1;
         },
         true, "no collision object"},
        {"user index -1",
         [](FaultTest& t) {
             // A negative index has to be caught as well as one past the end; a check against the
             // count alone would let -1 through.
             int user = 5;
             return tdn_bullet3_scene_get_collision_object_user_index(t.scene, -1, &user) && user == -1;
         },
         true, "no collision object"},
        {"sync of object -1",
         [](FaultTest& t) { return tdn_bullet3_scene_sync_object_transform(t.scene, -1, 1); }, false,
         "no collision object"},
        {"contact 2^31-1",
         [](FaultTest& t) {
             // Here the output must keep its 5, unlike the user index above, which becomes -1. The
             // export's own answer is ignored, and the row's true stands for "left alone".
             int other = 5;
             tdn_bullet3_actor_get_contact_actor_id(t.ball, 2147483647ull, &other);
             return other == 5;
         },
         true, "no collected contact"},
        {"contact -1",
         [](FaultTest& t) {
             int other = 5;
             // The cast turns -1 into 2^64 - 1, so it arrives as a huge index and the upper bound
             // has to refuse it.
             tdn_bullet3_actor_get_contact_actor_id(t.ball, static_cast<unsigned long long>(-1), &other);
             return other == 5;
         },
         true, "no collected contact"},
        // Steps.
        {"a step of -1/60",
         [](FaultTest& t) { return tdn_bullet3_scene_step_simulation(t.scene, -1.0f / 60, 1, 1.0f / 60); },
         true, "a step of"},
        {"a step of 1e9 without sub-steps",
         [](FaultTest& t) { return tdn_bullet3_scene_step_simulation(t.scene, 1e9f, 0, 1.0f / 60); }, true,
         "without sub-steps"},
        {"a step of NaN",
         [](FaultTest& t) { return tdn_bullet3_scene_step_simulation(t.scene, kNaN, 1, 1.0f / 60); }, true,
         "a step of"},
        {"a fixed sub-step of 0",
         [](FaultTest& t) { return tdn_bullet3_scene_step_simulation(t.scene, 0.1f, 1, 0); }, true,
         "fixed sub-step"},
        {"a fixed sub-step of 2 s",
         [](FaultTest& t) { return tdn_bullet3_scene_step_simulation(t.scene, 0.1f, 1, 2); }, true,
         "fixed sub-step"},
        // Membership.
        {"an actor added twice", [](FaultTest& t) { return tdn_bullet3_scene_add_actor(t.scene, t.ball); },
         false, "already"},
        {"a sweep box whose minimum is above its maximum",
         [](FaultTest&) {
             // Only x is the wrong way round, 1 against 0; y and z are in order at 1 against 2.
             // One bad axis is enough for the whole box to be refused.
             const float lo[3] = {1, 1, 1}, hi[3] = {0, 2, 2};
             return makes([&](int* id) { return tdn_bullet3_scene_init_sap(id, lo, hi); });
         },
         false, "minimum is not below"},
    };
    return rows;
}

// Runs all the rows on one scene. That works because a refused call must leave the scene as it
// was, so no row depends on the ones before it.
TEST_F(FaultTest, EachRefusedInputAnswersItsAnswerWithOneWarningAndLeavesTheSceneAsItWas) {
    for (const Fault& f : faults()) {
        SCOPED_TRACE(f.what);
        // Read anew for each row, so that one row that did change the scene fails by itself and
        // does not make all later rows fail too.
        const std::vector<float> before = state();
        // Forgotten after the reading and right before the call, so the single warning counted
        // below belongs to the call.
        forget_warnings();
        EXPECT_EQ(f.call(*this), f.answer);
        EXPECT_EQ(plugin_warnings(), 1u) << ::testing::PrintToString(warnings());
        EXPECT_TRUE(warned(f.warning)) << ::testing::PrintToString(warnings());
        // Comes last because state() calls the plugin again, and a warning from it would add to
        // the count above.
        EXPECT_EQ(state(), before);
    }
}

// The same refusal through the Lua library, where a script could ask for it. 1e9 s in steps of
// 1e-9 s makes 1e18 sub-steps, so the limit of 2147483647 is what would bound the loop if the call
// were let through.
TEST_F(FaultTest, TheTwoBillionSubStepCallReturnsAtOnce) {
    tdn::test::StatePtr lua = tdn::test::lua_with_libraries();
    // The steady clock does not jump when the system time is set, so a clock change cannot fail
    // the test or hide a slow call.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tdn::test::run(lua.get(), "td_bullet3.scene_step_simulation(" + std::to_string(scene) +
                                            ", 1e9, 2147483647, 1e-9)"),
              "");
    // Five seconds is far more than a refusal needs, which keeps a slow machine from failing the
    // test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(warned("2147483647 sub-steps are not within 0 to 1000"));
}

// The other side of the table: unusual steps that must be accepted without a warning. A time of 0
// is fine with or without sub-steps, and a very long time is fine as long as the number of
// sub-steps bounds the work.
TEST_F(FaultTest, StepsOfZeroAndOfALongTimeWithSubStepsAreTaken) {
    const std::vector<float> before = state();
    ASSERT_TRUE(tdn_bullet3_scene_step_simulation(scene, 0, 1, 1.0f / 60));
    ASSERT_TRUE(tdn_bullet3_scene_step_simulation(scene, 0, 0, 1.0f / 60));
    EXPECT_EQ(state(), before);  // nothing moved
    EXPECT_EQ(plugin_warnings(), 0u);
    // 1e9 s with 10 sub-steps of 1/60 s: ten sub-steps, the rest dropped. The ball falls freely
    // from 5: ten steps of 1/60 s take it as far as ten steps through the engine.
    ASSERT_TRUE(tdn_bullet3_scene_step_simulation(scene, 1e9f, 10, 1.0f / 60));
    // Read between the two long steps, so that each can be compared with its own ten steps in the
    // other scene.
    const float y = position(ball).y();
    EXPECT_LT(y, 5.0f);
    // The second scene has no ground, so the two balls agree just as long as the first one is
    // still falling freely; more steps here could bring it to the plane and break the comparison.
    int other_scene = make_scene(), other_ball = 0;
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&other_ball, 0.5f, kAt, 1, nullptr, 0));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(other_scene, other_ball));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(tdn_bullet3_scene_step_simulation(other_scene, 1.0f / 60, 1, 1.0f / 60));
    // Near rather than equal, since the two balls reach the same time by different calls.
    EXPECT_NEAR(y, position(other_ball).y(), 1e-5f);
    // And the next long step takes ten more.
    ASSERT_TRUE(tdn_bullet3_scene_step_simulation(scene, 1e9f, 10, 1.0f / 60));
    // Twenty steps for each ball by now. If the time left over from the first long step changed
    // how many sub-steps the second one takes, the heights would part here.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(tdn_bullet3_scene_step_simulation(other_scene, 1.0f / 60, 1, 1.0f / 60));
    EXPECT_NEAR(position(ball).y(), position(other_ball).y(), 1e-5f);
    EXPECT_EQ(plugin_warnings(), 0u);
    // Called for the finiteness checks inside it; the values are not needed.
    state();
}

TEST_F(FaultTest, MassZeroIsStaticAndAKilledMaterialLeavesItsValues) {
    // The same place as the ball, but with mass 0. Bullet treats a body of mass 0 as static, so
    // neither gravity nor the ball that overlaps it can move it.
    int still = 0;
    ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&still, 0.5f, kAt, 0, nullptr, 0));
    ASSERT_TRUE(tdn_bullet3_scene_add_actor(scene, still));
    // Given to the ball while the material still exists. Killing it later must not disturb the
    // ball, which goes on being stepped below.
    ASSERT_TRUE(tdn_bullet3_actor_set_material(ball, material));
    ASSERT_TRUE(tdn_bullet3_material_kill(material));
    // A killed id is refused by every call that takes it: setting it on another actor, updating
    // it, and killing it a second time.
    EXPECT_FALSE(tdn_bullet3_actor_set_material(box, material));
    EXPECT_FALSE(tdn_bullet3_material_update(material, 1, 1));
    EXPECT_FALSE(tdn_bullet3_material_kill(material));
    bullet3_test::step(scene, 30);
    // Exact, because a static body is not integrated at all; a tolerance would hide a slow drift.
    EXPECT_EQ(position(still).y(), 5.0f);
    // The ball turns static, then dynamic again.
    ASSERT_TRUE(tdn_bullet3_actor_update_mass(ball, 0));
    // Read after the mass became 0. From here on the height must not change by a single bit, even
    // though the ball was falling a moment ago.
    const float y = position(ball).y();
    bullet3_test::step(scene, 10);
    EXPECT_EQ(position(ball).y(), y);
    // Back from static to dynamic, and the ball has to fall again. A body that kept no gravity, or
    // stayed asleep, after the change would remain at y.
    ASSERT_TRUE(tdn_bullet3_actor_update_mass(ball, 2));
    bullet3_test::step(scene, 10);
    EXPECT_LT(position(ball).y(), y);
}

// Kills one of each kind and then hands the dead ids to the exports. Nothing new is created in
// between, so the ids cannot have come to name something else.
TEST_F(FaultTest, IdsOfKilledActorsScenesAndMaterialsReachNothing) {
    int gone_scene = make_scene();
    // Killed while still in the scene, without a scene_remove_actor first; the kill has to take
    // the actor out of the world itself.
    ASSERT_TRUE(tdn_bullet3_actor_kill(box));
    ASSERT_TRUE(tdn_bullet3_scene_terminate(gone_scene));
    ASSERT_TRUE(tdn_bullet3_material_kill(material));
    int objects = 0;
    ASSERT_TRUE(tdn_bullet3_scene_get_num_collision_objects(scene, &objects));
    EXPECT_EQ(objects, 2);  // the killed box is no longer in its world
    forget_warnings();
    const int actor = box;
    // Every output starts at 7, so that a single sum can show afterwards whether any of them was
    // written.
    float v3[3] = {7, 7, 7}, m[16] = {}, one = 7;
    int state = 7, other = 7, id = 7;
    unsigned long long count = 7;
    EXPECT_FALSE(tdn_bullet3_actor_kill(actor));
    EXPECT_FALSE(tdn_bullet3_scene_add_actor(scene, actor));
    EXPECT_FALSE(tdn_bullet3_scene_remove_actor(scene, actor));
    EXPECT_FALSE(tdn_bullet3_actor_apply_transform(actor, 1));
    EXPECT_FALSE(tdn_bullet3_actor_get_transform(actor, m, v3, nullptr));
    EXPECT_FALSE(tdn_bullet3_actor_set_ccd_params(actor, 0, 0));
    EXPECT_FALSE(tdn_bullet3_actor_set_collision_margin(actor, 0.1f));
    // Both the actor and the material are gone here, yet the total below leaves room for just one
    // warning: the call stops at the first bad id.
    EXPECT_FALSE(tdn_bullet3_actor_set_material(actor, material));
    EXPECT_FALSE(tdn_bullet3_actor_update_mass(actor, 1));
    tdn_bullet3_actor_set_user_index(actor, 1);
    tdn_bullet3_actor_set_3d_object(actor, 1, 1);
    tdn_bullet3_actor_set_position(actor, 0, 0, 0);
    tdn_bullet3_actor_set_orientation(actor, 0, 0, 0, 1);
    tdn_bullet3_actor_set_linear_velocity(actor, 1, 1, 1);
    tdn_bullet3_actor_get_linear_velocity(actor, v3);
    tdn_bullet3_actor_get_linear_speed2(actor, &one);
    tdn_bullet3_actor_set_angular_velocity(actor, 1, 1, 1);
    tdn_bullet3_actor_get_angular_velocity(actor, v3);
    tdn_bullet3_actor_get_angular_speed2(actor, &one);
    // Both values of the flag, since they lead to two different plugin functions and each has to
    // check the id.
    tdn_bullet3_actor_set_active_state(actor, true);
    tdn_bullet3_actor_set_active_state(actor, false);
    tdn_bullet3_actor_set_gravity(actor, 0, 0, 0);
    tdn_bullet3_actor_set_linear_factor(actor, 1, 1, 1);
    tdn_bullet3_actor_set_angular_factor(actor, 1, 1, 1);
    tdn_bullet3_actor_apply_central_force(actor, 1, 1, 1);
    tdn_bullet3_actor_apply_central_impulse(actor, 1, 1, 1);
    tdn_bullet3_actor_apply_torque(actor, 1, 1, 1);
    tdn_bullet3_actor_clear_forces(actor);
    tdn_bullet3_actor_set_sleeping_thresholds(actor, 1, 1);
    tdn_bullet3_actor_set_damping(actor, 0, 0);
    tdn_bullet3_actor_set_activation_state(actor, 1);
    tdn_bullet3_actor_get_activation_state(actor, &state);
    tdn_bullet3_actor_get_contact_info(actor, &count, v3);
    tdn_bullet3_actor_get_contact_actor_id(actor, 0, &other);
    // Seven outputs of 7 each: three in v3, then one, state, other and count, which makes 21 + 7 +
    // 21 = 49.
    EXPECT_EQ(v3[0] + v3[1] + v3[2] + one + static_cast<float>(state + other + count),
              49.0f);  // nothing written
    // One warning for each call since forget_warnings: nine whose answer is checked and
    // twenty-five whose answer is not. A call added above raises this number by one.
    EXPECT_EQ(plugin_warnings(), 34u);
    forget_warnings();
    EXPECT_FALSE(tdn_bullet3_scene_terminate(gone_scene));
    EXPECT_FALSE(tdn_bullet3_scene_sync_3d_objects(gone_scene));
    EXPECT_FALSE(tdn_bullet3_scene_sync_object_transform(gone_scene, 0, 1));
    // The ball is alive, so the refusal is due to the scene alone.
    EXPECT_FALSE(tdn_bullet3_scene_add_actor(gone_scene, ball));
    // Asking a dead scene for its count answers true and writes 0 over the 7, so a caller sees an
    // empty scene and not a stale number.
    EXPECT_TRUE(tdn_bullet3_scene_get_num_collision_objects(gone_scene, &id));
    EXPECT_EQ(id, 0);
    tdn_bullet3_scene_set_gravity(gone_scene, 0, 0, 0);
    tdn_bullet3_scene_step_simulation(gone_scene, 0.1f, 1, 0.1f);
    tdn_bullet3_scene_set_solver_num_iterations(gone_scene, 10);
    EXPECT_TRUE(tdn_bullet3_scene_check_contacts(gone_scene, &id));
    EXPECT_EQ(id, 0);
    tdn_bullet3_scene_reset_all_contacts(gone_scene);
    EXPECT_FALSE(tdn_bullet3_material_update(material, 1, 1));
    EXPECT_FALSE(tdn_bullet3_material_kill(material));
    // Ten calls on the dead scene and two on the dead material, one warning each.
    EXPECT_EQ(plugin_warnings(), 12u);
    // The scene left steps on.
    bullet3_test::step(scene, 10);
    EXPECT_TRUE(std::isfinite(position(ball).y()));
}

// A bound actor refers to a node that the engine owns and may free at any time. The binding must
// not outlive the node, and the sync has to pass over such an actor without failing.
TEST_F(FaultTest, AKilledBoundObjectIsSkippedAtTheNextSync) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 0.5f, 8, 8));
    ASSERT_TRUE(tdn_bullet3_actor_set_3d_object(ball, mesh, -1));
    // A first sync while the mesh is alive, so that the binding has been used once before the node
    // goes away.
    ASSERT_TRUE(tdn_bullet3_scene_sync_3d_objects(scene));
    ASSERT_TRUE(tdn_node_kill(0, mesh));
    // Moves the ball after the mesh is gone, so that the next sync has a new transform it would
    // want to write.
    bullet3_test::step(scene, 5);
    EXPECT_TRUE(tdn_bullet3_scene_sync_3d_objects(scene));  // AddressSanitizer: no freed node touched
    // The actor itself is not harmed by the loss of its object and can still be killed by its id.
    EXPECT_TRUE(tdn_bullet3_actor_kill(ball));
}

TEST_F(FaultTest, TheArgumentSweepRunsWithThePluginAndAScene) {
    // With a current window, mesh and object ids can be resolved, so the sweep gets further into
    // the exports than it would without one.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    EXPECT_EQ(tdn::test::sweep(), "");
    // And td_bullet3 again, each entry given ids that name the scene, an actor and the material.
    tdn::test::StatePtr lua = tdn::test::lua_with_libraries();
    // The three numbers, joined by commas, become the Lua table ids in the script, so ids[1] is
    // the scene there.
    const std::string ids =
        std::to_string(scene) + ", " + std::to_string(ball) + ", " + std::to_string(material);
    // Calls each entry with 3 ids and 7 tails in two ways, 42 calls in all: once with the id
    // first, and once with the scene before it for entries that take a scene and an actor. The
    // names are sorted because pairs gives no fixed order, and a failure should come at the same
    // place in each run. pcall gathers the Lua errors instead of stopping at the first. The 120
    // steps at the end, two seconds of simulated time, let a bad number left in the world spread
    // to where it can be seen.
    const std::string failures = tdn::test::eval(lua.get(), R"(
        local ids = {)" + ids + R"(}
        local tails = {
          {}, {-1, -1, -1, -1, -1}, {0/0, 1/0, -1/0, 1e308, -1e308, 0/0, 1/0, -1/0},
          {math.maxinteger, math.mininteger, math.maxinteger}, {"", "x", {}, true, print},
          {1e30, 1e30, 1e30, 1e30}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
        }
        local failures = {}
        local names = {}
        for k, v in pairs(td_bullet3) do
          if type(v) == "function" and k ~= "actor_kill" and k ~= "scene_kill" and k ~= "material_kill" then
            names[#names + 1] = k
          end
        end
        table.sort(names)
        for _, name in ipairs(names) do
          for _, id in ipairs(ids) do
            for _, tail in ipairs(tails) do
              local ok, err = pcall(td_bullet3[name], id, table.unpack(tail))
              if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
              ok, err = pcall(td_bullet3[name], ids[1], id, table.unpack(tail))
              if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
            end
          end
        end
        for i = 1, 120 do td_bullet3.scene_step_simulation(ids[1], 1/60, 1, 1/60) end
        return table.concat(failures, "\n")
    )");
    EXPECT_EQ(failures, "");
    // The scene is whole after it all: every actor left reads finite.
    int top = 0;
    // A fresh material is made just for its id, which serves as the upper end of the loop. This
    // relies on ids being handed out in rising order across actors and materials alike.
    ASSERT_TRUE(tdn_bullet3_material_create(&top, 0, 0));
    for (int actor = 1; actor < top; ++actor) {
        // Some of the ids in the range name no actor. For those the export gives its preset
        // position and orientation, which are finite, so the loop need not know which ids are
        // actors.
        float p[3] = {}, q[4] = {};
        tdn_bullet3_actor_get_position(actor, p);
        tdn_bullet3_actor_get_orientation(actor, q);
        for (float f : {p[0], p[1], p[2], q[0], q[1], q[2], q[3]}) EXPECT_TRUE(std::isfinite(f)) << actor;
    }
}

}  // namespace

namespace {

// A sweep-and-prune scene has a fixed number of handles, so adding must stop at a limit instead of
// running past it. The test fills the scene to the brim, tries one more, and then steps it.
TEST_F(FaultTest, ASweepAndPruneSceneHoldsAsManyActorsAsItsSweepHasHandles) {
    const float lo[3] = {-100, -1, -100}, hi[3] = {100, 100, 100};
    int sap = 0;
    ASSERT_TRUE(tdn_bullet3_scene_init_sap(&sap, lo, hi));
    // Small spheres a unit apart, none touching another.
    int added = 0;
    // The <= makes one sphere more than the scene takes; that last one is the refusal the test is
    // after.
    for (int i = 0; i <= tdc::kBullet3MaxSapActors; ++i) {
        // Rows of 160 along x, ten rows along z at a distance of 8, then the next layer up. For i
        // = 1765, x is 5 - 80 = -75, y is 1 and z is 8 - 40 = -32. The lowest layer lies at y = 0
        // and reaches down to -0.1, which is inside the sweep box that begins at -1.
        const float at[3] = {static_cast<float>(i % 160) - 80, static_cast<float>(i / 1600),
                             static_cast<float>((i / 160) % 10) * 8 - 40};
        int a = 0;
        // Creating is not limited, so this must succeed even for the last sphere; just adding it
        // to the scene is refused. Mass 0 keeps the spheres static, so the step below has nothing
        // to move.
        ASSERT_TRUE(tdn_bullet3_actor_create_sphere(&a, 0.1f, at, 0, nullptr, 0));
        added += tdn_bullet3_scene_add_actor(sap, a) ? 1 : 0;
    }
    // Exactly the limit: a smaller number would mean that handles were lost, a larger one that the
    // limit did not hold.
    EXPECT_EQ(added, tdc::kBullet3MaxSapActors);
    EXPECT_EQ(plugin_warnings(), 1u);
    EXPECT_TRUE(warned("the most its sweep takes"));
    // The refused actor must leave a scene that still works, full as it is.
    EXPECT_TRUE(tdn_bullet3_scene_step_simulation(sap, 1.0f / 60, 1, 1.0f / 60));
}

}  // namespace
