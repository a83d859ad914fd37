// Numbers, counts and ids the solver cannot use, refused by the real plugin with their answers and
// the solver's state as it is after them; and the argument sweep with the plugin loaded and a
// solver, a particle set and a shape set made.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flex_fixture.h"
#include "flex_scene.h"
#include "lua-libs/entry_sweep.h"

namespace {

// NaN compares unequal to everything, itself included, so one that got into the solver would also
// make two otherwise equal state() vectors differ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Size of both particle sets. Valid indices run from 0 to 9, so kCount itself serves as the first
// index past the end. The faults table spells the number out in its "holds 10" text, so the two
// change together.
constexpr int kCount = 10;

// Gives each test a live solver, a filled particle set handed to it, an empty second set and a
// mapped shape set. The ids are public because the rows of faults() are plain lambdas outside the
// class and reach them through a FaultTest reference.
class FaultTest : public flex_test::RealTest {
public:
    // scratch receives the solver's particles in state(), so reading the solver back does not
    // overwrite set, whose own contents are compared as well.
    int solver = 0, set = 0, scratch = 0, shapes = 0;

protected:
    void SetUp() override {
        RealTest::SetUp();
        ASSERT_TRUE(tdn_flex_solver_create(100, &solver));
        ASSERT_TRUE(tdn_flex_particles_create(kCount, &set));
        ASSERT_TRUE(tdn_flex_particles_create(kCount, &scratch));
        // Four slots, 0 to 3: the table's "a shape past the set" row aims at slot 4 and expects
        // "holds 4".
        ASSERT_TRUE(tdn_flex_shapes_create(4, &shapes));
        for (int i = 0; i < kCount; ++i) {
            // A row along x, one unit apart at height 1: particle 3 starts at (3, 1, 0). The
            // fourth number is the inverse mass, 1 for a particle free to move.
            float p[4] = {static_cast<float>(i), 1.0f, 0.0f, 1.0f};
            ASSERT_TRUE(tdn_flex_particles_set_position(set, static_cast<unsigned long long>(i), p));
        }
        ASSERT_TRUE(tdn_flex_particles_update_active(set, kCount));
        ASSERT_TRUE(tdn_flex_solver_set_particles(solver, set));
        // The shape set stays mapped from here on, so the shape rows are refused for their values
        // or slot and not for a missing map. The sweep test has to unmap it first.
        ASSERT_TRUE(tdn_flex_shapes_map(shapes));
        // Warnings given while setting up must not count towards what a test provokes.
        forget_warnings();
    }
    // The solver's positions and velocities, each finite, and the set's.
    std::vector<float> state() {
        std::vector<float> s;
        // EXPECT and not ASSERT, since a fatal gtest assertion returns without a value and does
        // not compile in a function that returns a vector.
        EXPECT_TRUE(tdn_flex_solver_get_particles(solver, scratch));
        for (int id : {scratch, set})
            for (unsigned long long i = 0; i < kCount; ++i) {
                // Zeroed for each particle, so a getter that wrote nothing would leave zeros here
                // and not the numbers of the particle before.
                float p[4] = {}, v[3] = {};
                tdn_flex_particles_get_position(id, i, p);
                tdn_flex_particles_get_velocity(id, i, v);
                for (float f : {p[0], p[1], p[2], p[3], v[0], v[1], v[2]}) {
                    // Comparing two states would not reveal an infinity present in both, because
                    // infinity equals itself; this check does.
                    EXPECT_TRUE(std::isfinite(f));
                    s.push_back(f);
                }
            }
        // 140 floats: two sets of ten particles, each with four position and three velocity
        // numbers, the solver's copy first.
        return s;
    }
};

struct Fault {
    const char* what;
    // Takes the fixture as an argument, so the table can be built once while the ids come from
    // whichever test runs it.
    std::function<bool(FaultTest&)> call;
    // Refused is not the same as false: the single-particle setters and set_device_index answer
    // true and only warn, while hand-overs, settings, shapes, creates and steps answer false.
    bool answer;
    const char* warning;  // a part of the one warning it gives
};

// Wraps a create call, which has an id to write, into the plain bool a Fault row wants. The result
// is true only when the call answers true and the id is positive, so an answer of true with id 0
// still counts as nothing made.
template <class Create>
bool makes(Create create) {
    int id = 0;
    return create(&id) && id > 0;
}

// Writes into the mapped positions of the set, then hands it to the solver.
bool hand_over_written(FaultTest& t, int at, float value) {
    float* x = nullptr;
    if (!tdn_flex_particles_map_position(t.set, &x)) return false;
    // The write below goes through the mapped pointer and so bypasses set_position and its checks;
    // the hand-over is where the value has to be caught. The index counts floats, four to a
    // particle: 5 is 4 * 1 + 1, the y of particle 1, and 7 is its w.
    const float old = x[at];
    x[at] = value;
    tdn_flex_particles_unmap_position(t.set);
    const bool taken = tdn_flex_solver_set_particles(t.solver, t.set);
    // Puts the old number back whether or not the solver took the set. Without this the bad value
    // would stay in the set, and state(), which reads the set too, would differ for this row and
    // those after it.
    tdn_flex_particles_map_position(t.set, &x);
    x[at] = old;
    tdn_flex_particles_unmap_position(t.set);
    return taken;
}

const std::vector<Fault>& faults() {
    // Each array spoils a single component and keeps the others usable, so the warning can only be
    // about that one. They are static so that the lambdas below can use them without a capture.
    static float nan4[4] = {kNaN, 0, 0, 1}, inf4[4] = {0, kInf, 0, 1}, negative_w[4] = {0, 1, 0, -1};
    static float nan3[3] = {0, kNaN, 0};
    static const float nan_q[4] = {kNaN, 0, 0, 1};
    // Where a row has two things wrong, the expected text fixes which is reported: the particle
    // past the set also carries an infinite position, yet its one warning must be the one about
    // the set's size. Other rows keep their remaining arguments valid, as plane 8 does with its
    // upward normal.
    static const std::vector<Fault> rows = {
        {"a NaN position", [](FaultTest& t) { return tdn_flex_particles_set_position(t.set, 1, nan4); }, true,
         "not finite"},
        {"an infinite position", [](FaultTest& t) { return tdn_flex_particles_set_position(t.set, 1, inf4); },
         true, "not finite"},
        {"a negative inverse mass",
         [](FaultTest& t) { return tdn_flex_particles_set_position(t.set, 1, negative_w); }, true,
         "negative"},
        {"a NaN velocity", [](FaultTest& t) { return tdn_flex_particles_set_velocity(t.set, 1, nan3); }, true,
         "not finite"},
        {"a particle past the set",
         [](FaultTest& t) { return tdn_flex_particles_set_position(t.set, kCount, inf4); }, true, "holds 10"},
        {"a NaN written into the mapped positions",
         [](FaultTest& t) { return hand_over_written(t, 5, kNaN); }, false, "not finite"},
        {"a negative w written into the mapped positions",
         [](FaultTest& t) { return hand_over_written(t, 7, -2.0f); }, false, "negative"},
        {"a NaN radius", [](FaultTest& t) { return tdn_flex_solver_set_param_1f(t.solver, "radius", kNaN); },
         false, "not finite"},
        {"an infinite gravity",
         [](FaultTest& t) { return tdn_flex_solver_set_param_3f(t.solver, "gravity", 0, -kInf, 0); }, false,
         "not finite"},
        {"a NaN plane",
         [](FaultTest& t) { return tdn_flex_solver_set_param_collision_plane(t.solver, 0, 0, kNaN, 0, 0); },
         false, "not finite"},
        {"plane 8",
         [](FaultTest& t) { return tdn_flex_solver_set_param_collision_plane(t.solver, 8, 0, 1, 0, 0); },
         false, "0 to 7"},
        {"an unknown setting",
         [](FaultTest& t) { return tdn_flex_solver_set_param_1f(t.solver, "bogus", 1); }, false,
         "no float setting"},
        {"2^31-1 iterations",
         [](FaultTest& t) { return tdn_flex_solver_set_param_1i(t.solver, "numIterations", INT_MAX); }, false,
         "1 to 100"},
        {"a sphere at NaN",
         [](FaultTest& t) { return tdn_flex_shapes_set_sphere(t.shapes, 0, 0, kNaN, 0, 0, 1, 1); }, false,
         "not finite"},
        {"a box turned by NaN",
         [](FaultTest& t) { return tdn_flex_shapes_set_box(t.shapes, 0, 0, 1, 1, 1, nullptr, nan_q); }, false,
         "not finite"},
        {"a shape past the set",
         [](FaultTest& t) { return tdn_flex_shapes_set_sphere(t.shapes, 4, 0, 0, 0, 0, 1, 1); }, false,
         "holds 4"},
        {"a solver of 2^31-1",
         [](FaultTest&) { return makes([](int* id) { return tdn_flex_solver_create(INT_MAX, id); }); }, false,
         "a solver takes"},
        {"a solver of -1",
         [](FaultTest&) { return makes([](int* id) { return tdn_flex_solver_create(-1, id); }); }, false,
         "a solver takes"},
        {"a set of 2^31-1",
         [](FaultTest&) { return makes([](int* id) { return tdn_flex_particles_create(INT_MAX, id); }); },
         false, "a set holds"},
        {"a set of -1",
         [](FaultTest&) { return makes([](int* id) { return tdn_flex_particles_create(-1, id); }); }, false,
         "a set holds"},
        {"a shape set of 2^31-1",
         [](FaultTest&) { return makes([](int* id) { return tdn_flex_shapes_create(INT_MAX, id); }); }, false,
         "a shape set holds"},
        {"a shape set of -1",
         [](FaultTest&) { return makes([](int* id) { return tdn_flex_shapes_create(-1, id); }); }, false,
         "a shape set holds"},
        {"2^31-1 sub-steps",
         [](FaultTest& t) { return tdn_flex_solver_update(t.solver, 1.0f / 60, INT_MAX); }, false,
         "sub-steps"},
        {"a step of -1/60", [](FaultTest& t) { return tdn_flex_solver_update(t.solver, -1.0f / 60, 1); },
         false, "not negative"},
        {"a step of 1e9", [](FaultTest& t) { return tdn_flex_solver_update(t.solver, 1e9f, 1); }, false,
         "longer than 1 s"},
        {"a step of NaN", [](FaultTest& t) { return tdn_flex_solver_update(t.solver, kNaN, 1); }, false,
         "not a number"},
        {"device 1", [](FaultTest&) { return tdn_flex_set_device_index(1); }, true, "the only device"},
    };
    return rows;
}

TEST_F(FaultTest, EachRefusedInputAnswersItsAnswerWithOneWarningAndLeavesTheStateAsItWas) {
    // Taken once and compared after each row, so a change that slips in shows first at the row
    // that caused it.
    const std::vector<float> before = state();
    for (const Fault& f : faults()) {
        // Clears the warnings of the row before, which makes the count below exactly this row's.
        forget_warnings();
        EXPECT_EQ(f.call(*this), f.answer) << f.what;
        EXPECT_EQ(plugin_warnings(), 1u) << f.what << ": " << ::testing::PrintToString(warnings());
        EXPECT_TRUE(warned(f.warning)) << f.what << ": " << ::testing::PrintToString(warnings());
        EXPECT_EQ(state(), before) << f.what;
    }
}

TEST_F(FaultTest, AStepOfZeroMovesNothingAndAFixedParticleStaysPut) {
    const std::vector<float> before = state();
    EXPECT_TRUE(tdn_flex_solver_update(solver, 0.0f, 1));
    EXPECT_EQ(state(), before);
    // Particle 3 at the place it already has, with inverse mass 0 in place of 1, which makes it
    // immovable.
    float fixed[4] = {3, 1, 0, 0};
    ASSERT_TRUE(tdn_flex_particles_set_position(set, 3, fixed));
    ASSERT_TRUE(tdn_flex_solver_set_particles(solver, set));
    // Half a second in all, in which a free particle has to fall more than its starting height of
    // 1 for the last check to hold.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(tdn_flex_solver_update(solver, 1.0f / 60, 2));
    ASSERT_TRUE(tdn_flex_solver_get_particles(solver, set));
    float p[4] = {};
    tdn_flex_particles_get_position(set, 3, p);
    // Exact equality on purpose: a fixed particle may not drift even by a rounding error.
    EXPECT_EQ(p[1], 1.0f);
    tdn_flex_particles_get_position(set, 4, p);
    EXPECT_LT(p[1], 0.0f);  // the others fall
    // Called for its finiteness checks; the returned numbers are not needed.
    state();
}

TEST_F(FaultTest, TheActiveListAndSingleParticlesStayWithinTheSet) {
    // An oversized count is answered with true, and mapping the list afterwards must still work.
    EXPECT_TRUE(tdn_flex_particles_set_num_active_indices(set, INT_MAX));
    int* list = nullptr;
    ASSERT_TRUE(tdn_flex_particles_map_active_indices(set, &list));
    tdn_flex_particles_unmap_active_indices(set);
    EXPECT_TRUE(tdn_flex_particles_update_active(set, INT_MAX));
    // Slot 10 is one past the list of ten. The later call turns this round: slot 0 exists, but
    // particle 10 does not.
    EXPECT_TRUE(tdn_flex_particles_set_active_index(set, kCount, 0));
    EXPECT_TRUE(warned("active list"));
    EXPECT_TRUE(tdn_flex_particles_set_active_index(set, 0, kCount));
    // Filled with nines so that the zeros below prove the getter wrote its answer. ~0ULL is the
    // largest 64-bit index, the one a -1 turns into.
    float p[4] = {9, 9, 9, 9};
    EXPECT_TRUE(tdn_flex_particles_get_position(set, ~0ULL, p));
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[3], 0.0f);
    int phase = 5;
    EXPECT_TRUE(tdn_flex_particles_get_phase(set, kCount, &phase));
    EXPECT_EQ(phase, 0);
    // A mesh without faces is no shape.
    pbd::Shape s;
    // The make functions return null on success, so a non-null result is the refusal.
    EXPECT_NE(pbd::make_mesh(nullptr, nullptr, {0, 0, 0}, {}, 0, &s), nullptr);
}

TEST_F(FaultTest, IdsOfKilledSolversSetsAndShapeSetsReachNothing) {
    // scratch is left alive, so the particle calls on the dead solver can fail only because of the
    // solver's id.
    ASSERT_TRUE(tdn_flex_solver_kill(solver));
    ASSERT_TRUE(tdn_flex_particles_kill(set));
    ASSERT_TRUE(tdn_flex_shapes_kill(shapes));
    EXPECT_FALSE(tdn_flex_solver_kill(solver));
    EXPECT_FALSE(tdn_flex_solver_update(solver, 1.0f / 60, 1));
    EXPECT_FALSE(tdn_flex_solver_set_particles(solver, scratch));
    EXPECT_FALSE(tdn_flex_solver_get_particles(solver, scratch));
    EXPECT_FALSE(tdn_flex_solver_set_shapes(solver, shapes));
    EXPECT_FALSE(tdn_flex_solver_set_param_1f(solver, "radius", 0.2f));
    EXPECT_FALSE(tdn_flex_solver_update_params(solver));
    EXPECT_FALSE(tdn_flex_solver_set_num_active_particles(solver, 3));
    EXPECT_FALSE(tdn_flex_particles_kill(set));
    // A non-null value that is never dereferenced; only a map call that writes null on failure can
    // make the next check pass.
    float* x = reinterpret_cast<float*>(1);
    EXPECT_FALSE(tdn_flex_particles_map_position(set, &x));
    EXPECT_EQ(x, nullptr);
    EXPECT_FALSE(tdn_flex_particles_update_active(set, 3));
    float p[4] = {1, 1, 1, 1};
    tdn_flex_particles_get_position(set, 0, p);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_FALSE(tdn_flex_shapes_map(shapes));
    EXPECT_FALSE(tdn_flex_shapes_set_sphere(shapes, 0, 0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(tdn_flex_shapes_kill(shapes));
}

TEST_F(FaultTest, TheArgumentSweepRunsWithThePluginASolverASetAndShapes) {
    ASSERT_TRUE(tdn_flex_shapes_unmap(shapes));
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    EXPECT_EQ(tdn::test::sweep(), "");
    flex_test::StatePtr lua = flex_test::lua_with_libraries();
    // Kills are left out, so that every call finds the ids alive; settings by name, too.
    const std::string failures = tdn::test::sweep_library_with_ids(
        lua.get(), "td_flex", {solver, set, shapes}, {"kill"},
        R"({"radius", 0/0}, {"gravity", 1/0, 0, 0}, {"numIterations", 2147483647},)",
        "td_flex.solver_update_params(ids[1])\n"
        "for i = 1, 30 do td_flex.solver_update(ids[1], 1/60, 2) end\n");
    // An empty string means no call failed. In the Lua text above, 0/0 is NaN and 1/0 infinity,
    // because / divides as floats, and 2147483647 is INT_MAX. The steps in that text run the
    // solver on what the sweep left behind, and state() then checks the numbers are finite.
    EXPECT_EQ(failures, "");
    state();
}

}  // namespace
