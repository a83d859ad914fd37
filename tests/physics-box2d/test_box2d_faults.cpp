// Numbers that Box2D does not take, refused by the real plugin before Box2D sees them (Debian's
// Box2D asserts: one reaching it would abort this test), each with its answer and the world as it
// is after it. Stale ids of every kind reach no Box2D object, and the argument sweep runs with the
// plugin loaded and a world made.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "box2d_lua.h"
#include "box2d_real.h"
#include "fakes/null_window.h"
#include "lua-libs/entry_sweep.h"

namespace {

using box2d_test::Drop;
using box2d_test::RealTest;

// NaN compares false with everything, so a test such as x <= 0 lets it through. The rows below
// therefore try it apart from zero, negative and infinite values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A world and an actor of each shape to try the numbers on.
class FaultTest : public RealTest {
public:
    // The ids made in SetUp. bare has no shape, so the build rows can gather vertices on it, and
    // it is replaced after each row. ball is a circle that serves as the second body for joints.
    Drop d;
    int bare = 0, ball = 0;

protected:
    void SetUp() override {
        // The base class has to set up first, since the calls after it already create bodies
        // through the exports.
        RealTest::SetUp();
        d = make_drop();
        ASSERT_TRUE(tdn_box2d_world_create_actor(d.world, &bare, 3, 3, "dynamic"));
        ASSERT_TRUE(tdn_box2d_world_create_actor_circle(d.world, &ball, -3, 3, 0.5f, "dynamic", 1, 0.2f, 0));
    }
    // Counts only warnings that begin with "Box2D ", the plugin's own. Those of the exports begin
    // with the function's name, tdn_box2d_ and so on, so a refused creator, which gives one of
    // each, still counts as 1.
    size_t plugin_warnings() {
        size_t n = 0;
        for (const std::string& w : warnings()) n += w.rfind("Box2D ", 0) == 0;
        return n;
    }
    // Every body's position and angle, finite.
    std::vector<float> state() {
        // Twelve numbers in a fixed order, x, y and angle for each of four actors, so that two
        // results can be compared as whole vectors. Checking that they are finite also matters for
        // that comparison, because NaN is not equal to itself.
        std::vector<float> s;
        for (int actor : {d.ground, d.box, bare, ball}) {
            float a = 0;
            const b2Vec2 p = position(actor, &a);
            for (float v : {p.x, p.y, a}) {
                EXPECT_TRUE(std::isfinite(v)) << "actor " << actor;
                s.push_back(v);
            }
        }
        return s;
    }
};

// One call and what it must lead to. The answer alone does not tell whether a number was taken: a
// refused setter or build still answers true, because its export only says that the plugin was
// there. The warning and the unchanged state tell the two apart.
struct Fault {
    const char* what;
    std::function<bool(FaultTest&)> call;  // the export's answer, or whether an id was made
    bool answer;
    const char* warning;  // a part of the one warning it gives; null: accepted without one
};

// Whether a creator made something: it answered true with an id above 0.
template <class Create>
bool makes(Create create) {
    // Starts at 0, so an export that answered true without writing an id would not count as having
    // made something.
    int id = 0;
    const bool ok = create(&id);
    return ok && id > 0;
}

const std::vector<Fault>& faults() {
    // Static, so that the lambdas can use them without a capture. nan2 has only its x spoiled and
    // far is finite, so that each row brings in a single fault.
    static const float good[2] = {0, 0}, right[2] = {1, 0}, up[2] = {0, 1}, nan2[2] = {kNaN, 0},
                       far[2] = {1e30f, 0};
    // The rows run in this order in one world. What an accepted row makes stays there for the
    // later ones, such as the box of density 0 and the joint.
    static const std::vector<Fault> rows = {
        // Positions, sizes, angles, velocities and forces that are not finite.
        {"a box at NaN",
         [](FaultTest& t) {
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_box(t.d.world, id, kNaN, 0, 1, 1, "dynamic", 1, 0, 0);
             });
         },
         false, "is not finite"},
        {"a circle at infinity",
         [](FaultTest& t) {
             // A static body never moves, but its position is checked all the same.
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_circle(t.d.world, id, 0, kInf, 1, "static", 1, 0, 0);
             });
         },
         false, "is not finite"},
        {"an actor at -infinity",
         [](FaultTest& t) {
             // This creator takes no shape, so the position must be refused when the body is made
             // and cannot be left to the checks on sizes.
             return makes(
                 [&](int* id) { return tdn_box2d_world_create_actor(t.d.world, id, -kInf, 0, "static"); });
         },
         false, "is not finite"},
        {"a box of infinite size",
         [](FaultTest& t) {
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_box(t.d.world, id, 0, 0, kInf, 1, "dynamic", 1, 0, 0);
             });
         },
         false, "box size is not finite"},
        {"a box of size 0",
         [](FaultTest& t) {
             // Only the first half-size is 0. The other is a good 1, so each of the two must be
             // checked by itself.
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_box(t.d.world, id, 0, 0, 0, 1, "dynamic", 1, 0, 0);
             });
         },
         false, "half-sizes must be greater than 0"},
        {"a box of negative size", [](FaultTest& t) { return tdn_box2d_actor_box_set_size(t.bare, -1, 1); },
         true, "half-sizes must be greater than 0"},
        {"a circle of radius 0",
         [](FaultTest& t) {
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_circle(t.d.world, id, 0, 0, 0, "dynamic", 1, 0, 0);
             });
         },
         false, "radius must be greater than 0"},
        {"a radius of NaN", [](FaultTest& t) { return tdn_box2d_actor_circle_set_radius(t.bare, kNaN); },
         true, "radius is not finite"},
        {"a transform at NaN",
         [](FaultTest& t) { return tdn_box2d_actor_set_transform(t.d.box, kNaN, 0, 0); }, true,
         "is not finite"},
        {"an infinite angle", [](FaultTest& t) { return tdn_box2d_actor_set_transform(t.d.box, 0, 4, kInf); },
         true, "is not finite"},
        {"a NaN velocity", [](FaultTest& t) { return tdn_box2d_actor_set_linear_velocity(t.d.box, kNaN, 1); },
         true, "is not finite"},
        {"an infinite spin",
         [](FaultTest& t) { return tdn_box2d_actor_set_angular_velocity(t.d.box, -kInf); }, true,
         "is not finite"},
        {"an infinite force",
         [](FaultTest& t) { return tdn_box2d_actor_apply_force(t.d.box, kInf, 0, 0, 0, true); }, true,
         "not finite"},
        {"a NaN force at the centre",
         [](FaultTest& t) { return tdn_box2d_actor_apply_force_to_center(t.d.box, 0, kNaN, true); }, true,
         "not finite"},
        {"a NaN torque", [](FaultTest& t) { return tdn_box2d_actor_apply_torque(t.d.box, kNaN, true); }, true,
         "not finite"},
        {"an infinite impulse",
         [](FaultTest& t) { return tdn_box2d_actor_apply_linear_impulse(t.d.box, 0, 0, kInf, 0, true); },
         true, "not finite"},
        {"a NaN impulse at the centre",
         [](FaultTest& t) { return tdn_box2d_actor_apply_linear_impulse_to_center(t.d.box, kNaN, 0, true); },
         true, "not finite"},
        {"a NaN gravity", [](FaultTest& t) { return tdn_box2d_world_set_gravity(t.d.world, 0, kNaN); }, true,
         "not finite"},
        // Densities and damping.
        {"density 0, accepted",
         [](FaultTest& t) {
             // Zero is the lower limit and still allowed, while the next row's -1 is not. What
             // such a body does is tested after the loop.
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_box(t.d.world, id, 5, 5, 1, 1, "dynamic", 0, 0, 0);
             });
         },
         true, nullptr},
        {"a negative density",
         [](FaultTest& t) {
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_box(t.d.world, id, 5, 5, 1, 1, "dynamic", -1, 0, 0);
             });
         },
         false, "density is negative"},
        {"a negative density later", [](FaultTest& t) { return tdn_box2d_actor_set_density(t.d.box, -2); },
         true, "density is negative"},
        {"a NaN density later", [](FaultTest& t) { return tdn_box2d_actor_set_density(t.d.box, kNaN); }, true,
         "not finite"},
        {"a negative friction", [](FaultTest& t) { return tdn_box2d_actor_set_friction(t.d.box, -0.5f); },
         true, "friction is negative"},
        {"a negative damping", [](FaultTest& t) { return tdn_box2d_actor_set_damping(t.d.box, -1, 0); }, true,
         "not negative"},
        // Polygons and chains.
        {"a polygon of 2 points",
         [](FaultTest& t) {
             // The vertices gather on the actor until a build takes them. Two are accepted without
             // complaint, and only the build can tell that they are too few.
             tdn_box2d_actor_add_vertices(t.bare, 0, 0);
             tdn_box2d_actor_add_vertices(t.bare, 1, 0);
             return tdn_box2d_actor_polygon_build(t.bare);
         },
         true, "3 to 8 points"},
        {"a polygon of 9 points",
         [](FaultTest& t) {
             // The angles run from 0 to 8 * 0.7 = 5.6 radians, less than a full turn of about
             // 6.28, so the nine points are all apart and in convex position. Only their number is
             // wrong, as Box2D takes at most 8.
             for (int i = 0; i < 9; ++i)
                 tdn_box2d_actor_add_vertices(t.bare, std::cos(i * 0.7f), std::sin(i * 0.7f));
             return tdn_box2d_actor_polygon_build(t.bare);
         },
         true, "3 to 8 points"},
        {"a polygon on a line",
         [](FaultTest& t) {
             // Four points, (0,0) to (3,0), pass the check on the count and are well apart, but
             // they enclose nothing.
             for (int i = 0; i < 4; ++i) tdn_box2d_actor_add_vertices(t.bare, static_cast<float>(i), 0);
             return tdn_box2d_actor_polygon_build(t.bare);
         },
         true, "on a line"},
        {"a polygon of one point thrice",
         [](FaultTest& t) {
             // Three vertices by count, but only one place. The check has to count points that are
             // apart, because Box2D merges those that nearly coincide before it builds the hull.
             for (int i = 0; i < 3; ++i) tdn_box2d_actor_add_vertices(t.bare, 1, 1);
             return tdn_box2d_actor_polygon_build(t.bare);
         },
         true, "fewer than 3 points are apart"},
        {"a triangle too small for its area",
         [](FaultTest& t) {
             // The corners are at least about 0.005 apart, so they do not count as one point, but
             // the area is 0.5 * 0.01 * 0.00001 = 5e-8. That is below the float epsilon of about
             // 1.2e-7, which Box2D requires the area to exceed.
             const float a[2] = {0, 0}, b[2] = {0.01f, 0}, c[2] = {0.005f, 0.00001f};
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_triangle(t.d.world, id, 0, 0, a, b, c, "dynamic", 1, 0,
                                                              0);
             });
         },
         false, "no area"},
        {"a small triangle far from its body",
         [](FaultTest& t) {
             // The area alone would do, 0.5 * 0.05 * 0.05 = 0.00125. But products of coordinates
             // near 10000 are about 1e8, where neighbouring floats are 8 apart, so the area is
             // lost in rounding. Near the body's origin the same triangle would not have this
             // trouble.
             const float a[2] = {10000, 10000}, b[2] = {10000.05f, 10000}, c[2] = {10000, 10000.05f};
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_triangle(t.d.world, id, 0, 0, a, b, c, "dynamic", 1, 0,
                                                              0);
             });
         },
         false, "too small for its distance"},
        {"a quad with a null vertex",
         [](FaultTest& t) {
             // Vertices are numbered from 0 in the warning, so the third pointer is vertex 2.
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_quad(t.d.world, id, 0, 0, good, right, nullptr, up,
                                                          "dynamic", 1, 0, 0);
             });
         },
         false, "vertex 2 is null"},
        {"a triangle with a NaN vertex",
         [](FaultTest& t) {
             // The NaN is in the middle vertex, so checking only the first one would miss it.
             return makes([&](int* id) {
                 return tdn_box2d_world_create_actor_triangle(t.d.world, id, 0, 0, good, nan2, up, "dynamic",
                                                              1, 0, 0);
             });
         },
         false, "not finite"},
        {"a chain of one point",
         [](FaultTest& t) {
             tdn_box2d_actor_add_vertices(t.bare, 1, 1);
             return tdn_box2d_actor_chain_build(t.bare);
         },
         true, "2 points apart"},
        {"a chain of one point twice",
         [](FaultTest& t) {
             // The points are 0.001 apart, less than Box2D's linear slop of 0.005, so they count
             // as one although their coordinates differ.
             tdn_box2d_actor_add_vertices(t.bare, 1, 1);
             tdn_box2d_actor_add_vertices(t.bare, 1.001f, 1);
             return tdn_box2d_actor_chain_build(t.bare);
         },
         true, "2 points apart"},
        {"a box build without a size", [](FaultTest& t) { return tdn_box2d_actor_box_build(t.bare); }, true,
         "has no box size"},
        {"a circle build without a radius", [](FaultTest& t) { return tdn_box2d_actor_circle_build(t.bare); },
         true, "has no radius"},
        // Rays and joints.
        {"a ray of one point",
         [](FaultTest& t) {
             // Both ends are (0,1), which leaves the ray without a direction. The answer is true,
             // as for the other refused rays, so a caller learns of the refusal only from the
             // warning.
             float out[2] = {};
             return tdn_box2d_actor_raycast(t.d.box, up, up, out);
         },
         true, "coincide"},
        {"a ray from NaN",
         [](FaultTest& t) {
             float out[2] = {};
             return tdn_box2d_actor_raycast(t.d.box, nan2, up, out);
         },
         true, "not finite"},
        {"a ray without its points",
         [](FaultTest& t) {
             float out[2] = {};
             return tdn_box2d_actor_raycast(t.d.box, nullptr, up, out);
         },
         true, "is null"},
        {"a joint of a body with itself",
         [](FaultTest& t) {
             // The anchors are good. The fault is that both ends name the same body, which a Box2D
             // joint does not allow.
             float a[2] = {0, 4}, b[2] = {0, 4};
             return makes([&](int* id) {
                 return tdn_box2d_world_create_joint_distance(t.d.world, id, t.d.box, t.d.box, a, b);
             });
         },
         false, "not actor"},
        // Finite, but its length would not be: Box2D squares it in a float.
        {"a joint to a far anchor",
         [](FaultTest& t) {
             // 1e30 squared is 1e60, far beyond the largest float of about 3.4e38, so the length
             // would come out infinite although both anchors pass a check for finite numbers.
             float a[2] = {0, 4}, b[2] = {far[0], far[1]};
             return makes([&](int* id) {
                 return tdn_box2d_world_create_joint_distance(t.d.world, id, t.d.box, t.ball, a, b);
             });
         },
         false, "too far out"},
        {"an actor far out",
         [](FaultTest& t) {
             // Finite, but beyond the limit of 1e15. At that limit a squared distance is about
             // 1e30 and still fits in a float, while 1e20 squared is 1e40 and does not.
             return makes(
                 [&](int* id) { return tdn_box2d_world_create_actor(t.d.world, id, 0, -1e20f, "static"); });
         },
         false, "lies farther than 1e+15"},
        {"a joint of the box and the ball",
         [](FaultTest& t) {
             // The accepted counterpart of the rows around it: two different bodies of one world
             // and near anchors. It shows that the refusals are due to the bad argument and not to
             // joints as such.
             float a[2] = {0, 4}, b[2] = {-3, 3};
             return makes([&](int* id) {
                 return tdn_box2d_world_create_joint_distance(t.d.world, id, t.d.box, t.ball, a, b);
             });
         },
         true, nullptr},
        {"a joint without anchors",
         [](FaultTest& t) {
             return makes([&](int* id) {
                 return tdn_box2d_world_create_joint_distance(t.d.world, id, t.d.box, t.ball, nullptr,
                                                              nullptr);
             });
         },
         false, "anchor is null"},
        {"an unknown type",
         [](FaultTest& t) {
             // Type names are compared with their case: "dynamic" is known, "Dynamic" is not, and
             // there is no fallback to a default type.
             return makes(
                 [&](int* id) { return tdn_box2d_world_create_actor(t.d.world, id, 0, 0, "Dynamic"); });
         },
         false, "unknown actor type"},
        {"no type",
         [](FaultTest& t) {
             return makes(
                 [&](int* id) { return tdn_box2d_world_create_actor(t.d.world, id, 0, 0, nullptr); });
         },
         false, "no actor type"},
        // Steps.
        {"a step of 0", [](FaultTest& t) { return tdn_box2d_world_step_simulation(t.d.world, 0, 8, 3); },
         true, nullptr},
        {"a step back",
         [](FaultTest& t) { return tdn_box2d_world_step_simulation(t.d.world, -1.0f / 60, 8, 3); }, false,
         "is not one of 0 to 1 s"},
        {"a step of 1e9 s",
         [](FaultTest& t) { return tdn_box2d_world_step_simulation(t.d.world, 1e9f, 8, 3); }, false,
         "is not one of 0 to 1 s"},
        {"a step of NaN", [](FaultTest& t) { return tdn_box2d_world_step_simulation(t.d.world, kNaN, 8, 3); },
         false, "is not one of"},
        {"2^31-1 iterations",
         [](FaultTest& t) { return tdn_box2d_world_step_simulation(t.d.world, 0.01f, 2147483647, 3); }, false,
         "iteration counts"},
        {"-1 iterations",
         [](FaultTest& t) { return tdn_box2d_world_step_simulation(t.d.world, 0.01f, 8, -1); }, false,
         "iteration counts"},
    };
    return rows;
}

// Each row is checked for its answer, its warning and the state of the bodies. The rows share one
// world, so damage done by one would also show up in those after it.
TEST_F(FaultTest, EachRefusedNumberAnswersZeroOrFalseWithOneWarningAndLeavesTheWorldAsItWas) {
    for (const Fault& f : faults()) {
        SCOPED_TRACE(f.what);
        // Taken before the call and for each row anew, because an accepted row may change the
        // world for good.
        const std::vector<float> before = state();
        // Drops the warnings of the previous row and of rebuilding the bare actor, so that the
        // count of one below belongs to this call alone.
        forget_warnings();
        EXPECT_EQ(f.call(*this), f.answer);
        if (f.warning) {
            EXPECT_TRUE(warned(f.warning));
            // The plugin's own; a creator's export adds that nothing was made.
            EXPECT_EQ(plugin_warnings(), 1u);
            // Exact equality of floats is right here: a refused call must not touch the bodies at
            // all, and no step is taken between the two readings.
            EXPECT_EQ(state(), before);
        } else {
            EXPECT_TRUE(warnings().empty());
            // Called for the finite checks inside it. Its result is dropped, since an accepted
            // call may move things.
            state();
        }
        // What a refused build gathered goes with the next actor.
        ASSERT_TRUE(tdn_box2d_world_kill_actor(d.world, bare));
        // The new id goes into the member that the rows read when they run, so each row finds an
        // actor without vertices, size or radius left over from the one before.
        ASSERT_TRUE(tdn_box2d_world_create_actor(d.world, &bare, 3, 3, "dynamic"));
    }
    // A dynamic body of density 0 has no mass in Box2D 2.4: gravity leaves it, a velocity moves it.
    int light = 0;
    // Made at (-6, 5), away from the other bodies, so that no contact disturbs the two
    // measurements below.
    ASSERT_TRUE(tdn_box2d_world_create_actor_box(d.world, &light, -6, 5, 1, 1, "dynamic", 0, 0, 0));
    step(d.world, 30);
    // Exact, because gravity acts through the mass, which is 0 here: nothing is ever added to the
    // velocity.
    EXPECT_EQ(position(light).y, 5.0f);
    ASSERT_TRUE(tdn_box2d_actor_set_linear_velocity(light, 0, -6));
    step(d.world, 30);
    // At 6 down per second the body falls 3 in half a second, which is 30 steps of 1/60 s, and so
    // goes from 5 to 2. The tolerance covers the rounding of 30 additions.
    EXPECT_NEAR(position(light).y, 2.0f, 1e-3f);
    state();
}

// A limit on gathered vertices must turn away the surplus only: those below the limit are kept and
// still make a chain.
TEST_F(FaultTest, VerticesPastTheCapAreRefusedAndTheCappedChainBuilds) {
    forget_warnings();
    int refused = 0;
    for (int i = 0; i < 5000; ++i) {
        // The points lie 0.01 apart, above the 0.005 that Box2D needs between neighbours in a
        // chain. The export answers true past the limit too, so the refusals have to be counted
        // from the warnings.
        ASSERT_TRUE(tdn_box2d_actor_add_vertices(bare, -20.0f + static_cast<float>(i) * 0.01f, 0));
    }
    for (const std::string& w : warnings()) refused += w.find("the most a build takes") != std::string::npos;
    // One warning for each vertex over the limit. For this test to hold, the limit may not exceed
    // 5000, and it must stay above 2000, because vertex 2000 is the one at x = 0, where the ray
    // below meets the chain.
    EXPECT_EQ(refused, 5000 - tdc::kBox2dMaxPendingVertices);
    forget_warnings();
    ASSERT_TRUE(tdn_box2d_actor_chain_build(bare));
    EXPECT_TRUE(warnings().empty());
    // The chain is there: a ray down through it hits.
    const float from[2] = {0, 3.5f}, to[2] = {0, 2.5f};
    float out[2] = {};
    // The vertices are relative to the body. Moving the actor from (3, 3) to (0, 3) puts the chain
    // at y = 3, starting at x = -20, so the ray down x = 0 crosses it.
    ASSERT_TRUE(tdn_box2d_actor_set_transform(bare, 0, 3, 0));
    ASSERT_TRUE(tdn_box2d_actor_raycast(bare, from, to, out));
    // out[1] is the flag for a hit and out[0] the fraction along the ray: from 3.5 to 2.5 the
    // chain at 3 lies halfway, hence 0.5.
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
}

// An id can go stale when its actor or joint is killed, or when the world that holds it ends. In
// each case the exports must leave the caller's outputs alone, warn, and touch nothing in the
// world that remains.
TEST_F(FaultTest, IdsOfKilledActorsJointsAndWorldsReachNothing) {
    int joint = 0;
    float a[2] = {0, 4}, b[2] = {-3, 3};
    ASSERT_TRUE(tdn_box2d_world_create_joint_distance(d.world, &joint, d.box, ball, a, b));
    int other_world = 0, stranger = 0;
    ASSERT_TRUE(tdn_box2d_world_init(&other_world));
    ASSERT_TRUE(tdn_box2d_world_create_actor_box(other_world, &stranger, 0, 0, 1, 1, "dynamic", 1, 0, 0));
    // Foreign ids: an actor of another world, a joint between worlds.
    int id = 0;
    EXPECT_FALSE(tdn_box2d_world_create_joint_distance(d.world, &id, d.box, stranger, a, b));
    // The answer is true although nothing was killed, since this export only says that the plugin
    // was there. The warning is what shows that the actor was looked for in the wrong world.
    EXPECT_TRUE(tdn_box2d_world_kill_actor(d.world, stranger));
    EXPECT_TRUE(warned("is not in world"));
    position(stranger);  // still there

    // The joint goes before the box because Box2D destroys a body's joints along with the body. In
    // this order the joint's id becomes stale through world_kill_joint itself.
    ASSERT_TRUE(tdn_box2d_world_kill_joint(d.world, joint));
    ASSERT_TRUE(tdn_box2d_world_kill_actor(d.world, d.box));
    ASSERT_TRUE(tdn_box2d_world_terminate(other_world));
    // The two actors died in different ways: the box was killed by its id, the stranger went with
    // its world. Both must be refused alike.
    const int dead_actors[] = {d.box, stranger}, dead_joint = joint, dead_world = other_world;
    for (int actor : dead_actors) {
        SCOPED_TRACE(actor);
        forget_warnings();
        // Six outputs start at 7: x, y, angle, both floats of out, and other. Together they make
        // 42, so the sum further down shows at once whether any call wrote to one of them.
        float x = 7, y = 7, angle = 7, out[2] = {7, 7};
        int count = 7, other = 7;
        // A long ray down x = 0, through the place where the stranger was made, so a body still
        // reachable by its old id would be hit and change out.
        const float p[2] = {0, 10}, q[2] = {0, -10};
        tdn_box2d_actor_add_vertices(actor, 0, 0);
        tdn_box2d_actor_box_set_size(actor, 1, 1);
        tdn_box2d_actor_box_build(actor);
        tdn_box2d_actor_circle_set_radius(actor, 1);
        tdn_box2d_actor_circle_build(actor);
        tdn_box2d_actor_chain_build(actor);
        tdn_box2d_actor_polygon_build(actor);
        EXPECT_FALSE(tdn_box2d_actor_apply_transform(actor, 1));
        tdn_box2d_actor_set_transform(actor, 1, 1, 1);
        tdn_box2d_actor_get_transform(actor, &x, &y, &angle);
        tdn_box2d_actor_set_damping(actor, 1, 1);
        tdn_box2d_actor_set_ccd(actor, true);
        tdn_box2d_actor_set_enabled(actor, false);
        tdn_box2d_actor_set_awake(actor, true);
        EXPECT_FALSE(tdn_box2d_actor_is_awake(actor));
        tdn_box2d_actor_set_sleeping_allowed(actor, false);
        tdn_box2d_actor_set_linear_velocity(actor, 1, 1);
        tdn_box2d_actor_set_angular_velocity(actor, 1);
        tdn_box2d_actor_set_density(actor, 1);
        tdn_box2d_actor_set_friction(actor, 1);
        tdn_box2d_actor_set_restitution(actor, 1);
        tdn_box2d_actor_apply_force(actor, 1, 1, 0, 0, true);
        tdn_box2d_actor_apply_force_to_center(actor, 1, 1, true);
        tdn_box2d_actor_apply_torque(actor, 1, true);
        tdn_box2d_actor_apply_linear_impulse(actor, 1, 1, 0, 0, true);
        tdn_box2d_actor_apply_linear_impulse_to_center(actor, 1, 1, true);
        tdn_box2d_actor_raycast(actor, p, q, out);
        // The exception among the outputs: the count is written as 0 for a dead actor, so a
        // caller's loop over the contacts runs no times. That is why count is not part of the sum.
        EXPECT_TRUE(tdn_box2d_actor_read_contacts(actor, &count, out));
        EXPECT_EQ(count, 0);
        tdn_box2d_actor_get_contact_actor_id(actor, 0, &other, &x, &y);
        tdn_box2d_world_kill_actor(d.world, actor);
        EXPECT_FALSE(tdn_box2d_world_create_joint_distance(d.world, &id, actor, ball, a, b));
        // Nothing was written, and every call said why.
        EXPECT_EQ(x + y + angle + out[0] + out[1] + static_cast<float>(other), 42.0f);
        // The 31 calls of this pass give 33 warnings, so some of them lead to more than one. The
        // joint creator does, as its export adds that nothing was made. Adding or removing a call
        // here means adjusting the number.
        EXPECT_EQ(warnings().size(), 33u);
    }
    forget_warnings();
    tdn_box2d_joint_distance_set_stiffness(dead_joint, 1);
    tdn_box2d_joint_distance_set_damping(dead_joint, 1);
    // Both outputs keep their 3, hence the sum of 6 after the call.
    float k = 3, c = 3;
    tdn_box2d_joint_distance_compute_linear_stiffness(dead_joint, 1, 1, &k, &c);
    EXPECT_EQ(k + c, 6.0f);
    tdn_box2d_world_kill_joint(d.world, dead_joint);
    tdn_box2d_world_terminate(dead_world);
    tdn_box2d_world_set_gravity(dead_world, 0, 0);
    EXPECT_FALSE(tdn_box2d_world_step_simulation(dead_world, 0.01f, 8, 3));
    EXPECT_FALSE(tdn_box2d_world_clear_forces(dead_world));
    EXPECT_FALSE(tdn_box2d_world_set_auto_clear_forces(dead_world, true));
    EXPECT_FALSE(tdn_box2d_world_create_actor(dead_world, &id, 0, 0, "static"));
    EXPECT_FALSE(tdn_box2d_world_create_actor_box(dead_world, &id, 0, 0, 1, 1, "static", 1, 0, 0));
    // Eleven calls, and one warning more from each of the two creators, whose exports add that no
    // actor was made: 11 + 2 = 13.
    EXPECT_EQ(warnings().size(), 13u);
    // The world left steps on.
    step(d.world, 10);
    // A dead body or joint still linked into the world would be met while stepping, so ten steps
    // that leave the ball finite show that the removals were complete.
    EXPECT_TRUE(std::isfinite(position(ball).y));
}

TEST_F(FaultTest, TheArgumentSweepRunsWithThePluginAndAWorld) {
    // The sweep also reaches entries that work on the current window's nodes, so a window has to
    // be there first.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    EXPECT_EQ(tdn::test::sweep(), "");
    // And td_box2d again, each entry given ids that name the world, an actor and a joint first.
    int joint = 0;
    float a[2] = {0, 4}, b[2] = {-3, 3};
    // Made only after the first sweep. It succeeds only if the world, the box and the ball are
    // still alive, and it provides the third live id for the second sweep.
    ASSERT_TRUE(tdn_box2d_world_create_joint_distance(d.world, &joint, d.box, ball, a, b));
    // This local hides the fixture's state() for the rest of the test, so the bodies are read one
    // by one at the end.
    auto state = box2d_test::lua_with_libraries();
    const std::string ids =
        std::to_string(d.world) + ", " + std::to_string(d.box) + ", " + std::to_string(joint);
    // Each function runs 42 times: 3 ids with 7 tails, once with the id in front and once with the
    // world and then the id, to reach operations that take a world first. The names are sorted
    // because pairs has no fixed order and earlier calls change what later ones find. pcall
    // collects Lua errors, while an assert inside Box2D would end the whole process.
    const std::string failures = tdn::test::eval(state.get(), R"(
        local ids = {)" + ids + R"(}
        local tails = {
          {}, {-1, -1, -1, -1, -1}, {0/0, 1/0, -1/0, 1e308, -1e308, 0/0, 1/0, -1/0},
          {math.maxinteger, math.mininteger, math.maxinteger}, {"", "x", {}, true, print},
          {string.rep("a", 70000), string.rep("b", 70000)}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
        }
        local failures = {}
        local names = {}
        for k, v in pairs(td_box2d) do if type(v) == "function" then names[#names + 1] = k end end
        table.sort(names)
        for _, name in ipairs(names) do
          for _, id in ipairs(ids) do
            for _, tail in ipairs(tails) do
              local ok, err = pcall(td_box2d[name], id, table.unpack(tail))
              if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
              ok, err = pcall(td_box2d[name], ids[1], id, table.unpack(tail))
              if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
            end
          end
        end
        for i = 1, 200 do td_box2d.world_step_simulation(ids[1], 1/60, 8, 3) end
        return table.concat(failures, "\n")
    )");
    // Lists each failed call by name with its error, so one run shows every entry that raised one.
    EXPECT_EQ(failures, "");
    // The world is whole after it all: every body left reads finite.
    int top = 0;
    // The new world's id serves as the upper bound for the ids given out before it. The loop
    // therefore covers whatever the sweep created without having kept a list.
    ASSERT_TRUE(tdn_box2d_world_init(&top));
    for (int actor = 1; actor < top; ++actor) {
        // Set to 0 on each pass. An id that names no live actor leaves them untouched, so it reads
        // as finite and passes, and only a live body with a bad number can fail.
        float x = 0, y = 0, angle = 0;
        tdn_box2d_actor_get_transform(actor, &x, &y, &angle);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(angle)) << actor;
    }
}

}  // namespace
