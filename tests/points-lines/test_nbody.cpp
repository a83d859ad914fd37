// The n-body simulation of vertex pools: setters, the step's forces and motion, the drawn
// positions, and the table walks of records and of numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene3d.h"
#include "points_fixture.h"
#include "tdc/vertex_pool.h"
#include "tdn/vertex_pool.h"

namespace {

// The expected forces and drawn positions are worked out from these two values. The distance is
// exactly representable as a float, and floats of that size are 16384 apart, so a body placed
// there can be compared with EXPECT_EQ as long as it moves only along another axis.
constexpr double kG = 6.67428e-11;
constexpr float kAu = 149597880320.0f;

class Nbody : public points_test::PointsTest {
protected:
    void SetUp() override {
        PointsTest::SetUp();
        add_window();
    }
    // A pool of n bodies at the positions with the masses, at rest.
    int bodies(std::initializer_list<std::pair<tdc::vec4, float>> list) {
        // The second argument gives the pool its n-body arrays. Failures here are EXPECT, not
        // ASSERT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        int id = 0;
        EXPECT_TRUE(TDN_C_VertexPool_Init(list.size(), true, false, 3, &id));
        u64 i = 0;
        // Velocities are not set, so "at rest" relies on a new pool's velocities starting at zero.
        for (const auto& [p, m] : list) {
            EXPECT_TRUE(tdn_vertexpool_nbody_set_position(0, id, i, p));
            EXPECT_TRUE(tdn_vertexpool_nbody_set_mass(0, id, i, m));
            ++i;
        }
        return id;
    }
    tdn::VertexPoolRecord* record(int id) {
        return tdn::record_cast<tdn::VertexPoolRecord>(
            tdn::scene_registry_find_by_id(scene(), static_cast<u32>(id)));
    }
    // The scale affects only the drawn vertices; the simulated positions stay in metres.
    bool step(int id, float dt, float scale = 1.0f) {
        return tdn_vertexpool_nbody_run_gravitational_simulation_step(0, id, dt, scale);
    }
};

TEST_F(Nbody, OneBodyKeepsItsVelocityAndIsDrawnWhereItMoved) {
    const int id = bodies({{{kAu, 0, 0, 20}, 5.0f}});
    ASSERT_TRUE(tdn_vertexpool_nbody_set_velocity(0, id, 0, {0, 1000, 0, 7}));
    ASSERT_TRUE(step(id, 2.0f, 10.0f));
    tdn::VertexPoolRecord* r = record(id);
    EXPECT_EQ(r->nbody_velocities[0], tdc::vec4(0, 1000, 0, 7));
    // y is 1000 m/s for 2 s. The velocity's w of 7 does not reach the position, whose w stays 20.
    EXPECT_EQ(r->nbody_positions[0], tdc::vec4(kAu, 2000, 0, 20));
    EXPECT_EQ(r->nbody_forces[0], tdc::vec4());
    const tdc::vec4 drawn = static_cast<tdc::VertexPool*>(r->core_node())->get_vertex_position(0);
    // Drawn coordinates are metres divided by kAu, times the scale; w comes out as 20 * 10 / 20 =
    // 10.
    EXPECT_FLOAT_EQ(drawn.x, 10.0f);  // one astronomical unit at scale 10
    EXPECT_FLOAT_EQ(drawn.y, static_cast<float>(2000.0 * 10 / kAu));
    EXPECT_FLOAT_EQ(drawn.w, 10.0f);  // w times scale / 20
    // A step of no time moves nothing.
    EXPECT_TRUE(step(id, 0.0f, 10.0f));
    EXPECT_EQ(r->nbody_positions[0], tdc::vec4(kAu, 2000, 0, 20));
}

TEST_F(Nbody, ForcesFollowNewtonInThreeDimensions) {
    struct Case {
        const char* name;
        tdc::vec4 second;
        int axis;  // the axis the pull acts along, -1 for none
    } cases[] = {{"coincident", {0, 0, 0, 1}, -1},
                 {"1 m apart in x", {1, 0, 0, 1}, 0},
                 {"1 m apart in z", {0, 0, 1, 1}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = bodies({{{0, 0, 0, 1}, 1.0f}, {c.second, 1.0f}});
        // The step is so short that the bodies barely move, so the forces are those of the
        // starting positions.
        ASSERT_TRUE(step(id, 1e-6f));
        const tdc::vec4* f = record(id)->nbody_forces.get();
        // The divisor is the squared distance plus 0.0001, to the power 1.5: at 1 m that is
        // 1.0001^1.5. The added term also keeps coincident bodies from dividing zero by zero, so
        // their force is 0.
        const float expected = c.axis < 0 ? 0.0f : static_cast<float>(kG / std::pow(1.0001, 1.5));
        const float first[3] = {f[0].x, f[0].y, f[0].z}, second[3] = {f[1].x, f[1].y, f[1].z};
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(first[axis], axis == c.axis ? expected : 0.0f);    // towards the second body
            EXPECT_FLOAT_EQ(second[axis], axis == c.axis ? -expected : 0.0f);  // and back
        }
        EXPECT_EQ(f[0].w, 0.0f);
    }
}

// The product of the two masses is about 1.2e55, beyond a float's 3.4e38, although the force
// itself fits. Multiplying the masses first in float would give infinity and fail the finite
// checks.
TEST_F(Nbody, TheEarthAroundTheSunStaysFiniteAndOnItsOrbitForAYear) {
    const int id = bodies({{{0, 0, 0, 1}, 1.989e30f}, {{kAu, 0, 0, 1}, 5.972e24f}});
    ASSERT_TRUE(tdn_vertexpool_nbody_set_velocity(0, id, 1, {0, 29780.0f, 0, 0}));
    tdn::VertexPoolRecord* r = record(id);
    for (int day = 0; day < 365; ++day) {
        // One step covers about 2.6e9 m, under 2% of the orbit's radius, and 365 of them go round
        // about once.
        ASSERT_TRUE(step(id, 86400.0f, 10.0f));
        // Measured from the first body, which is pulled too and does not stay exactly at the
        // origin.
        const tdc::vec4 d = r->nbody_positions[1] - r->nbody_positions[0];
        const double distance = std::sqrt(double{d.x} * d.x + double{d.y} * d.y + double{d.z} * d.z);
        ASSERT_TRUE(std::isfinite(distance)) << "day " << day;
        ASSERT_NEAR(distance / kAu, 1.0, 0.05) << "day " << day;
        ASSERT_TRUE(std::isfinite(r->nbody_forces[1].x));
    }
    const tdc::vec4 drawn = static_cast<tdc::VertexPool*>(r->core_node())->get_vertex_position(1);
    // One kAu at scale 10 is drawn at 10, and 0.5 is the same 5% tolerance as in the loop.
    EXPECT_NEAR(std::hypot(drawn.x, drawn.y), 10.0, 0.5);
}

TEST_F(Nbody, ABodyOfMassZeroFollowsTheOthersAndPullsNothing) {
    const int id = bodies({{{0, 0, 0, 1}, 1e10f}, {{10, 0, 0, 1}, 0.0f}});
    ASSERT_TRUE(step(id, 1.0f));
    tdn::VertexPoolRecord* r = record(id);
    // The acceleration has to come from the other body's mass alone, here about -0.0067 m/s².
    // Dividing a force by this body's own mass would be 0 / 0.
    EXPECT_LT(r->nbody_velocities[1].x, 0.0f);
    EXPECT_TRUE(std::isfinite(r->nbody_positions[1].x));
    EXPECT_EQ(r->nbody_velocities[0], tdc::vec4());
    EXPECT_EQ(r->nbody_forces[1].x, 0.0f);  // the force is mass times acceleration
}

TEST_F(Nbody, ArraySettersAndTableWalksFillTheArrays) {
    int id = 0;
    ASSERT_TRUE(TDN_C_VertexPool_Init(3, true, false, 3, &id));
    tdn::VertexPoolRecord* r = record(id);
    const tdc::vec4 v[3] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
    const float m[3] = {4, 5, 6};
    ASSERT_TRUE(tdn_vertexpool_nbody_set_positions(0, id, v));
    ASSERT_TRUE(tdn_vertexpool_nbody_set_vel_damping(0, id, m));
    EXPECT_EQ(r->nbody_positions[2], v[2]);
    EXPECT_EQ(r->nbody_vel_damping[1], 5.0f);
    EXPECT_FALSE(tdn_vertexpool_nbody_set_masses(0, id, nullptr));
    // Valid indices in a pool of three are 0 to 2.
    EXPECT_FALSE(tdn_vertexpool_nbody_set_mass(0, id, 3, 1.0f));
    const std::string p = std::to_string(id);
    // Records and numbers mixed: only the records count, in order; unfilled slots are zeros.
    ASSERT_EQ(run("td_vertex_pool.nbody_set_velocities(" + p +
                  ", 2, {7, {x = 1, y = 2}, 'a', {z = 3, w = 4}, {x = 9}})"),
              "");
    // The 7 and 'a' are skipped without using up a slot, so the z and w record lands in slot 1.
    // The count of 2 ends the walk before {x = 9}, and fields a record lacks read as zero.
    EXPECT_EQ(r->nbody_velocities[0], tdc::vec4(1, 2, 0, 0));
    EXPECT_EQ(r->nbody_velocities[1], tdc::vec4(0, 0, 3, 4));
    EXPECT_EQ(r->nbody_velocities[2], tdc::vec4());
    ASSERT_EQ(run("td_vertex_pool.nbody_set_positions(" + p + ", 1e308, {{x = 8}})"), "");
    EXPECT_EQ(r->nbody_positions[0], tdc::vec4(8, 0, 0, 0));
    // This slot held (2, 0, 0, 0) from the array setter, so the walk clears the slots it has no
    // record for. The huge count is bounded by the pool.
    EXPECT_EQ(r->nbody_positions[1], tdc::vec4());
    // Numbers: every value takes a slot.
    ASSERT_EQ(run("td_vertex_pool.nbody_set_masses(" + p + ", 5, {1.5, 'x', 3})"), "");
    EXPECT_EQ(r->nbody_masses[0], 1.5f);
    // Unlike a stray value among records, 'x' uses up its slot as zero, which leaves 3 for slot 2.
    EXPECT_EQ(r->nbody_masses[1], 0.0f);
    EXPECT_EQ(r->nbody_masses[2], 3.0f);
    // A number in place of the table is accepted for masses, while the two record walks below
    // raise a Lua error for it.
    ASSERT_EQ(run("td_vertex_pool.nbody_set_masses(" + p + ", 1, 5)"), "");
    for (const char* entry : {"nbody_set_positions", "nbody_set_velocities"}) {
        const std::string err = run(std::string("td_vertex_pool.") + entry + "(" + p + ", 1, 5)");
        EXPECT_NE(err.find("bad argument #3"), std::string::npos) << err;
    }
    // A pool without the flag has no simulation.
    int plain = 0;
    // With the second argument false, both the setters and the step answer false.
    ASSERT_TRUE(TDN_C_VertexPool_Init(3, false, false, 3, &plain));
    EXPECT_FALSE(tdn_vertexpool_nbody_set_positions(0, plain, v));
    EXPECT_FALSE(step(plain, 1.0f));
}

}  // namespace
