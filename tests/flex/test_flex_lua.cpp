// td_flex against the recording fake: the results of each entry with their Lua types, with and
// without the plugin, what the entries hand the plugin, and the second names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flex_fixture.h"

namespace {

using flex_test::FakeTest;
using flex_test::results;

// Adds a Lua state with the libraries to the fake-plugin fixture. Tests script the fake's answers,
// run Lua text through results() or run(), and then look at the pushed values or at the journal of
// calls the fake received.
class LuaFakeTest : public FakeTest {
protected:
    void SetUp() override {
        FakeTest::SetUp();
        state = flex_test::lua_with_libraries();
        L = state.get();
    }
    void TearDown() override {
        // Closes the Lua state before the base fixture takes its part down, the reverse of the
        // order in SetUp.
        state.reset();
        FakeTest::TearDown();
    }
    flex_test::StatePtr state;
    // A plain view of the state owned above, good only until TearDown resets it.
    lua_State* L = nullptr;
};

// One Lua expression and the text results() makes of it: each value as type:value, separated by
// spaces. An empty text means nothing was pushed, which differs from "string:", an empty string
// that was pushed.
struct Pushed {
    const char* call;
    const char* shown;
};

TEST_F(LuaFakeTest, WithoutThePluginEntriesPushTheirZeros) {
    // Has to be set before the first entry runs, since that is when a load would be tried.
    fail_load = true;
    const std::vector<Pushed> cases = {
        {"td_flex.start()", "integer:0"},
        {"td_flex.stop()", "integer:0"},
        {"td_flex.get_version()", "integer:0"},
        {"td_flex.get_compute_device_name()", "string:"},
        {"td_flex.solver_create(10)", "integer:0"},
        {"td_flex.particles_create(10)", "integer:0"},
        {"td_flex.shapes_create(10)", "integer:0"},
        {"td_flex.particles_map_position(1)", "integer:0"},
        {"td_flex.particles_map_velocity(1)", "integer:0"},
        {"td_flex.particles_map_phase(1)", "integer:0"},
        {"td_flex.particles_map_active_indices(1)", ""},
        {"td_flex.particles_get_position(1, 0)", "float:0.0 float:0.0 float:0.0 float:0.0"},
        {"td_flex.particles_get_velocity(1, 0)", "float:0.0 float:0.0 float:0.0"},
        {"td_flex.particles_get_phase(1, 0)", "integer:0"},
        {"td_flex.make_phase(1, 2, 3)", "integer:0"},
        {"td_flex.solver_update(1, 0.1, 1)", ""},
    };
    for (const Pushed& p : cases) EXPECT_EQ(results(L, p.call), p.shown) << p.call;
    // With the load failing, the zeros come from the entries themselves and no plugin function is
    // reached.
    EXPECT_TRUE(calls().empty());
}

TEST_F(LuaFakeTest, WithThePluginEntriesPushWhatItAnswersAndWrites) {
    // Longer than the entry's buffer: of the 200 characters 127 come back, which leaves one of 128
    // for the terminator.
    const std::string long_name(200, 'd');
    script.answer_pointer("get_compute_device_name", long_name.c_str());
    // Named flex_start because the fake's journal already uses "start" for the plugin's own start
    // after init.
    script.answer("flex_start", {1});
    script.answer("get_version", {100});
    script.answer("solver_create", {-2});  // pushed whatever its value
    script.answer("make_phase", {77});
    // Any non-null address will do: the entry pushes 1 for a mapped pointer, never the address.
    // Velocity has no scripted answer, so its pointer is null and it pushes 0.
    float held[4] = {};
    script.answer_pointer("particles_map_position", held);
    // Numbers the fake writes through the output pointer, as opposed to its return value. The -2
    // comes back as float:-2.0, which shows that positions are pushed as floats even when whole.
    script.outputs("particles_get_position", {1.5, -2, 0.25, 1});
    script.outputs("particles_get_phase", {9});
    const std::vector<Pushed> cases = {
        {"td_flex.start()", "integer:1"},
        {"td_flex.get_version()", "integer:100"},
        {"td_flex.solver_create(10)", "integer:-2"},
        {"td_flex.make_phase(1, 2, 3)", "integer:77"},
        {"td_flex.particles_map_position(1)", "integer:1"},
        {"td_flex.particles_map_velocity(1)", "integer:0"},
        {"td_flex.particles_map_active_indices(1)", ""},
        {"td_flex.particles_get_position(1, 0)", "float:1.5 float:-2.0 float:0.25 float:1.0"},
        {"td_flex.particles_get_phase(1, 0)", "integer:9"},
    };
    for (const Pushed& p : cases) EXPECT_EQ(results(L, p.call), p.shown) << p.call;
    EXPECT_EQ(results(L, "td_flex.get_compute_device_name()"), "string:" + std::string(127, 'd'));
}

TEST_F(LuaFakeTest, EntriesHandTheirArgumentsOnInTheSlotsOrder) {
    // Loaded up front, so that the journal of each case holds the entry's own call and not the
    // load.
    load();
    // Pairs of Lua text and the journal line it must cause, with arrays in braces and strings in
    // quotes. The sphere's seven arguments become eight, since the entry adds the final 1 itself,
    // and the box's position gets a fourth number of 1. A number given as a setting's name arrives
    // as text, "7", while a table arrives as null. 1/16 is exact in binary, so it prints as 0.0625
    // without rounding.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"td_flex.shapes_set_sphere(5, 0, 0, 1, 2, 3, 0.5)", "shapes_set_sphere 5 0 0 1 2 3 0.5 1"},
        {"td_flex.shapes_set_box(5, 1, 2, 1, 2, 3, 4, 5, 6, 0, 0.5, 0, 0.75)",
         "shapes_set_box 5 1 2 1 2 3 {4,5,6,1} {0,0.5,0,0.75}"},
        // Missing numbers read 0 and reach the quaternion as such.
        {"td_flex.shapes_set_box(5, 1, 2, 1, 2, 3)", "shapes_set_box 5 1 2 1 2 3 {0,0,0,1} {0,0,0,0}"},
        {"td_flex.shapes_set_box_v2(5, 1, 2, 1, 2, 3, 4, 5, 6)",
         "shapes_set_box 5 1 2 1 2 3 {4,5,6,1} {0,0,0,1}"},
        {"td_flex.particles_get_position(4, math.maxinteger)",
         "particles_get_position 4 9223372036854775807 {0,0,0,0}"},
        {"td_flex.particles_set_position(4, 2, 1, 2, 3, 0.5)", "particles_set_position 4 2 {1,2,3,0.5}"},
        {"td_flex.particles_set_velocity(4, 2, 1, 2, 3)", "particles_set_velocity 4 2 {1,2,3}"},
        {"td_flex.solver_update(3, 1/16, 4)", "solver_update 3 0.0625 4"},
        {"td_flex.solver_set_param_1f(3, 'radius', 0.5)", "solver_set_param_1f 3 \"radius\" 0.5"},
        {"td_flex.solver_set_param_1f(3, 7, 0.5)", "solver_set_param_1f 3 \"7\" 0.5"},
        {"td_flex.solver_set_param_1i(3, {}, 2)", "solver_set_param_1i 3 null 2"},
        {"td_flex.solver_write_shapes(3, 5)", "solver_set_shapes 3 5"},
        {"td_flex.solver_write_particles(3, 4)", "solver_set_particles 3 4"},
        {"td_flex.solver_read_particles(3, 4)", "solver_get_particles 3 4"},
        {"td_flex.particles_set_active_index(4, 1, 2)", "particles_set_active_index 4 1 2"},
        {"td_flex.set_device_index(0)", "set_device_index 0"},
    };
    for (const auto& [call, made] : cases) {
        tdc::Journal::get().clear();
        // run() returns the Lua error, empty when there was none. It is an ASSERT because after an
        // error last_call() would say nothing about this case.
        ASSERT_EQ(tdn::test::run(L, call), "") << call;
        EXPECT_EQ(last_call(), made) << call;
    }
}

TEST_F(LuaFakeTest, TheSecondNamesAreTheSameFunctionsAndTheCachedEntriesWaitForALoadingOne) {
    // Lua compares functions by identity, so true here means one function under two names and not
    // two that behave alike.
    EXPECT_EQ(results(L,
                      "td_flex.solver_get_particles == td_flex.solver_read_particles, "
                      "td_flex.solver_set_particles == td_flex.solver_write_particles, "
                      "td_flex.solver_set_shapes == td_flex.solver_write_shapes"),
              "boolean:true boolean:true boolean:true");
    // These three do not load the plugin: they give their empty results and the load count stays
    // 0. get_version does load it, after which the same stop() reaches the fake and pushes the
    // scripted 1.
    EXPECT_EQ(results(L, "td_flex.stop()"), "integer:0");
    EXPECT_EQ(results(L, "td_flex.particles_create(10)"), "integer:0");
    EXPECT_EQ(results(L, "td_flex.solver_kill(1)"), "");
    EXPECT_EQ(loads, 0);
    script.answer("flex_stop", {1});
    EXPECT_EQ(results(L, "td_flex.get_version()"), "integer:0");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(results(L, "td_flex.stop()"), "integer:1");
}

TEST_F(LuaFakeTest, AMeshEntryWithAnIdThatNamesNoMeshCallsNothing) {
    load();
    flex_test::current_window();
    // Drops what loading and making the window recorded, so an empty journal speaks for the mesh
    // entry alone.
    tdc::Journal::get().clear();
    EXPECT_EQ(results(L, "td_flex.shapes_set_mesh(5, 0, 0, 999999, 0, 0, 0, 0, 0, 0, 1)"), "");
    EXPECT_TRUE(calls().empty());
}

}  // namespace
