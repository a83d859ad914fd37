// The real plugin file's solver: particles at rest on a plane, the engine path against the test's
// own run bit for bit, a sphere in the way, fluid against solid phases, and repeated runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "fakes/null_window.h"
#include "flex_fixture.h"
#include "flex_scene.h"
#include "tdn/mesh.h"

namespace {

using flex_test::EngineScene;
using flex_test::RealTest;
using flex_test::Scene;

// Positions are packed four floats to a particle, x, y, z, w, so the height of particle i is at 4
// * i + 1. Starting from x[1] means there must be at least one particle.
float lowest(const std::vector<float>& x) {
    float y = x[1];
    for (size_t i = 1; 4 * i < x.size(); ++i) y = std::min(y, x[4 * i + 1]);
    return y;
}
float highest(const std::vector<float>& x) {
    float y = x[1];
    for (size_t i = 1; 4 * i < x.size(); ++i) y = std::max(y, x[4 * i + 1]);
    return y;
}
// The widest distance of a particle from the y axis.
float spread(const std::vector<float>& x) {
    // Zero is a sound start because a distance is never negative. Only x and z enter; height plays
    // no part.
    float r = 0.0f;
    for (size_t i = 0; 4 * i < x.size(); ++i) r = std::max(r, std::hypot(x[4 * i], x[4 * i + 2]));
    return r;
}

TEST_F(RealTest, ABlockDroppedOnAPlaneRestsAtThePlanePlusTheRadius) {
    Scene scene;
    const EngineScene made(scene);
    made.run(scene, 300);
    const std::vector<float> x = made.positions(scene.count());
    // Within 1% of the radius, so that the lowest particle touches the plane and neither hovers
    // nor sinks. The loop then holds each particle to the same floor and checks that its inverse
    // mass is still 1.
    EXPECT_NEAR(lowest(x), scene.radius, 0.01f * scene.radius);
    for (size_t i = 0; 4 * i < x.size(); ++i) {
        EXPECT_GE(x[4 * i + 1], 0.99f * scene.radius) << i;
        EXPECT_EQ(x[4 * i + 3], 1.0f) << i;
    }
    // Nothing stays where the block started.
    EXPECT_LT(highest(x), scene.corner[1]);
}

TEST_F(RealTest, TheEnginePathGivesTheOwnRunsPositionsBitForBit) {
    // Once on the plain scene and once with the sphere, so that shapes handed through the engine
    // are compared as well.
    for (bool sphere : {false, true}) {
        Scene scene;
        scene.sphere = sphere;
        scene.friction = 0.25f;
        const EngineScene made(scene);
        made.run(scene, 60);
        const std::vector<float> engine = made.positions(scene.count());
        const std::vector<float> own = flex_test::own_run(scene, 60);
        // Fatal, because memcmp below reads own.size() floats from both vectors.
        ASSERT_EQ(engine.size(), own.size());
        // Compares bytes and not values, so even 0.0 against -0.0 counts as a difference.
        EXPECT_EQ(std::memcmp(engine.data(), own.data(), own.size() * sizeof(float)), 0) << sphere;
    }
}

TEST_F(RealTest, ASphereDeflectsTheParticlesAroundIt) {
    Scene scene;
    // 96 particles in a block four wide, its corner at -0.15 so that it stands over the sphere's
    // axis.
    scene.nx = scene.nz = 4;
    scene.ny = 6;
    scene.corner[0] = scene.corner[2] = -0.15f;
    scene.corner[1] = 1.0f;
    // Without the plane there is nothing to stop the particles below the sphere, and the count of
    // those that got past it means something.
    scene.plane = false;
    scene.sphere = true;
    const EngineScene made(scene);
    made.run(scene, 90);
    const std::vector<float> x = made.positions(scene.count());
    int below = 0;
    for (size_t i = 0; 4 * i < x.size(); ++i) {
        // Distance from the sphere's centre at (0, -0.25, 0). A particle has to keep the sphere's
        // 0.5 plus its own radius, less a small tolerance.
        const float d = std::hypot(x[4 * i], x[4 * i + 1] + 0.25f, x[4 * i + 2]);
        EXPECT_GE(d, 0.5f + scene.radius - 1e-3f) << i;
        // The comparison adds 1 for each particle lower than the sphere's centre.
        below += x[4 * i + 1] < -0.25f;
    }
    // They fell past it, pushed out sideways.
    EXPECT_GT(below, scene.count() / 2);
    EXPECT_GT(spread(x), 0.5f);
}

TEST_F(RealTest, FluidPhasesSpreadWhereSolidOnesPileUp) {
    Scene solid;
    // Six particles at the solid spacing of 0.1 span 0.5, so a corner of -0.25 centres the block
    // on the y axis. The fluid spans 0.25 at half that spacing and takes -0.125 for the same
    // reason.
    solid.nx = solid.nz = 6;
    solid.ny = 6;
    solid.corner[0] = solid.corner[2] = -0.25f;
    solid.corner[1] = 0.1f;
    // The fluid block at its rest spacing, half the solid's.
    Scene fluid = solid;
    fluid.phase = pbd::make_phase(0, pbd::kPhaseSelfCollide | pbd::kPhaseFluid, 0);
    fluid.spacing = 0.05f;
    fluid.corner[0] = fluid.corner[2] = -0.125f;
    const EngineScene a(solid), b(fluid);
    // Read before either run, as the starting sizes the results are divided by.
    const std::vector<float> xs0 = a.positions(solid.count()), xf0 = b.positions(fluid.count());
    a.run(solid, 300);
    b.run(fluid, 300);
    const std::vector<float> xs = a.positions(solid.count()), xf = b.positions(fluid.count());
    // Widths and heights against the block's own at the start.
    const float solid_spread = spread(xs) / spread(xs0), fluid_spread = spread(xf) / spread(xf0);
    // Ratios, because the blocks start at different sizes: the solid's top is at 0.1 + 0.5 = 0.6,
    // the fluid's at 0.1 + 0.25 = 0.35. Raw heights would favour the solid before anything had
    // moved.
    const float solid_height = highest(xs) / highest(xs0), fluid_height = highest(xf) / highest(xf0);
    EXPECT_GT(fluid_spread, 1.5f * solid_spread) << fluid_spread << " " << solid_spread;
    EXPECT_GT(solid_height, 1.5f * fluid_height) << solid_height << " " << fluid_height;
    EXPECT_LT(highest(xf), 0.5f);
}

// Nine particles dropped from y = 1.5 onto a shape whose top is y = 0.5, turned a quarter about y.
std::vector<float> dropped_onto(const std::function<void(int shapes, const float* turn)>& set_shape) {
    Scene scene;
    // Nine particles in one layer, from -0.2 to 0 in x and z, well inside a top that reaches 0.5
    // each way.
    scene.nx = scene.nz = 3;
    scene.ny = 1;
    scene.corner[0] = scene.corner[2] = -0.2f;
    scene.corner[1] = 1.5f;
    scene.plane = false;
    EngineScene made(scene);
    // The scene has no shapes of its own here, so the set is made by hand and its id kept in made,
    // which is why made is not const.
    EXPECT_TRUE(tdn_flex_shapes_create(1, &made.shapes));
    EXPECT_TRUE(tdn_flex_shapes_map(made.shapes));
    // A quaternion in x, y, z, w order: the sine and cosine of 45 degrees, half the angle of a
    // quarter turn. A square top lands on itself, so the expected height does not change.
    const float turn[4] = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
    set_shape(made.shapes, turn);
    // Writing to the set ends here; it goes to the solver only once unmapped.
    EXPECT_TRUE(tdn_flex_shapes_unmap(made.shapes));
    EXPECT_TRUE(tdn_flex_solver_set_shapes(made.solver, made.shapes));
    made.run(scene, 120);
    return made.positions(scene.count());
}

TEST_F(RealTest, BoxAndMeshShapesHoldParticlesOnTheirTops) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int mesh = 0;
    // A unit cube, the same body as the box row's half extents of 0.5, so that both rows can
    // expect one height.
    ASSERT_TRUE(TDN_C_Mesh_Create_Box(0, &mesh, 1, 1, 1, 1, 1, 1));
    const std::vector<std::pair<const char*, std::function<void(int, const float*)>>> shapes = {
        {"box",
         [](int set, const float* turn) {
             EXPECT_TRUE(tdn_flex_shapes_set_box(set, 0, 0, 0.5f, 0.5f, 0.5f, nullptr, turn));
         }},
        {"mesh",
         [mesh](int set, const float* turn) {
             EXPECT_TRUE(tdn_flex_shapes_set_mesh(set, 0, 0, mesh, nullptr, turn));
         }},
    };
    for (const auto& [name, set_shape] : shapes) {
        const std::vector<float> x = dropped_onto(set_shape);
        // The top at 0.5 plus a particle radius of 0.1, within 1%.
        for (size_t i = 0; 4 * i < x.size(); ++i) EXPECT_NEAR(x[4 * i + 1], 0.6f, 0.006f) << name << " " << i;
    }
    // A shape's channels: particles of channel 2 fall through a shape of channel 1.
    Scene scene;
    scene.plane = false;
    scene.nx = scene.ny = scene.nz = 1;
    scene.corner[0] = scene.corner[2] = 0.0f;
    scene.phase = pbd::make_phase(0, 0, 2);
    EngineScene made(scene);
    ASSERT_TRUE(tdn_flex_shapes_create(1, &made.shapes));
    ASSERT_TRUE(tdn_flex_shapes_map(made.shapes));
    // The same slot as before but on channel 1, while the particle's phase carries channel 2. The
    // box lies around the origin with its underside at -0.1, so a height under -1 means the
    // particle went through.
    ASSERT_TRUE(tdn_flex_shapes_set_box(made.shapes, 0, 1, 0.5f, 0.1f, 0.5f, nullptr, nullptr));
    ASSERT_TRUE(tdn_flex_shapes_unmap(made.shapes));
    ASSERT_TRUE(tdn_flex_solver_set_shapes(made.solver, made.shapes));
    made.run(scene, 60);
    EXPECT_LT(made.positions(1)[1], -1.0f);
}

// Drives pbd::Solver directly, with no plugin or engine, so it needs no fixture. The capsule lies
// along x, and x = 0.8 is still over its straight side.
TEST(Solver, CapsulesHoldParticlesOnTheirSides) {
    pbd::Solver solver(1);
    pbd::Shape capsule;
    const float at[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_EQ(pbd::make_capsule(at, nullptr, 0.25f, 1.0f, 0, &capsule), nullptr);
    solver.set_shapes({capsule});
    pbd::Particles p(1);
    p.positions = {0.8f, 1.0f, 0.0f, 1.0f};
    p.active = {0};
    ASSERT_EQ(solver.set_particles(p), nullptr);
    for (int i = 0; i < 120; ++i) ASSERT_EQ(solver.step(1.0f / 60.0f, 2), nullptr);
    solver.get_particles(p);
    // The capsule's radius of 0.25 plus the particle's 0.1. The unchanged x shows it was pushed
    // straight up; on a rounded end it would have slid outwards.
    EXPECT_NEAR(p.positions[1], 0.35f, 0.0035f);
    EXPECT_NEAR(p.positions[0], 0.8f, 1e-4f);
}

TEST_F(RealTest, TwoRunsGiveIdenticalResults) {
    Scene scene;
    scene.sphere = true;
    scene.phase = pbd::make_phase(0, pbd::kPhaseSelfCollide | pbd::kPhaseFluid, 0);
    // Two solvers made from one scene, the first run to its end before the second starts, so
    // anything the first left behind in shared state would show as a difference.
    const EngineScene first(scene), second(scene);
    first.run(scene, 30);
    second.run(scene, 30);
    const std::vector<float> a = first.positions(scene.count()), b = second.positions(scene.count());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
