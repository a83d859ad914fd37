// td_box2d against the recording fake: the results of each entry with their Lua types, with and
// without the plugin, and what the entries hand the exported functions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box2d_fixture.h"
#include "box2d_lua.h"
#include "scripting/lua_libs.h"

namespace {

using box2d_test::FakeTest;
using box2d_test::results;

// Gives each test its own Lua state on top of the base fixture's recording fake. The state pointer
// owns it; L is only a borrowed shortcut, valid between SetUp and TearDown.
class LuaFakeTest : public FakeTest {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so the Lua state lives wholly within the
        // base fixture's set-up.
        FakeTest::SetUp();
        state = box2d_test::lua_with_libraries();
        L = state.get();
    }
    void TearDown() override {
        // L is not cleared here, so nothing may use it after this reset.
        state.reset();
        FakeTest::TearDown();
    }
    box2d_test::StatePtr state;
    lua_State* L = nullptr;
};

// One Lua expression and the results it should push, written as type:value and joined by spaces.
// An empty string means the entry pushes nothing, which is not the same as pushing a zero.
struct Pushed {
    const char* call;
    const char* shown;
};

// Every entry that pushes, and its results while no plugin can be had.
const std::vector<Pushed> kWithoutPlugin = {
    {"td_box2d.init()", "integer:0"},
    {"td_box2d.terminate()", "integer:0"},
    {"td_box2d.get_version()", "integer:0 integer:0 integer:0"},
    {"td_box2d.world_init()", "integer:0"},
    {"td_box2d.world_create_actor(1, 0, 0, 'static')", "integer:0"},
    {"td_box2d.world_create_actor_box(1, 0, 0, 1, 1, 'static', 1, 0, 0)", "integer:0"},
    {"td_box2d.world_create_actor_circle(1, 0, 0, 1, 'static', 1, 0, 0)", "integer:0"},
    {"td_box2d.world_create_actor_triangle(1, 0, 0, 0, 0, 1, 0, 0, 1, 'static', 1, 0, 0)", "integer:0"},
    {"td_box2d.world_create_actor_quad(1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 'static', 1, 0, 0)", "integer:0"},
    {"td_box2d.actor_get_transform(1)", "float:0.0 float:0.0 float:0.0"},
    {"td_box2d.actor_is_awake(1)", "integer:0"},
    {"td_box2d.actor_read_contacts(1)", "integer:0 float:0.0 float:0.0"},
    {"td_box2d.actor_get_contact_actor(1, 0)", "integer:0 float:0.0 float:0.0"},
    {"td_box2d.actor_raycast(1, 0, 0, 1, 1)", "integer:0 float:0.0 float:0.0"},
    {"td_box2d.world_create_joint_distance(1, 2, 3, 0, 0, 1, 1)", "integer:0"},
    {"td_box2d.joint_distance_compute_linear_stiffness(1, 2, 0.5)", "float:0.0 float:0.0"},
    {"td_box2d.world_step_simulation(1, 0.1, 8, 3)", ""},
    {"td_box2d.actor_box_build(1)", ""},
};

// An entry keeps the number and Lua types of its results when loading fails: actor_get_transform
// still pushes three floats, shown as 0.0, while actor_is_awake pushes an integer 0. Entries
// without results push nothing rather than a zero.
TEST_F(LuaFakeTest, WithoutThePluginEntriesPushTheirResultsAsZeros) {
    fail_load = true;
    for (const Pushed& p : kWithoutPlugin) EXPECT_EQ(results(L, p.call), p.shown) << p.call;
    // The zeros come from the entries themselves: no call got as far as the fake's journal.
    EXPECT_TRUE(calls().empty());
}

// An answer is what the fake's function returns; outputs are what it writes through its pointers.
// An entry may push both: actor_read_contacts answers 2 and writes 0.5 and 0, giving integer:2
// float:0.5 float:0.0. Scripts are keyed by the plugin's function names, so the Lua entry
// actor_get_contact_actor is fed by actor_get_contact_actor_id.
TEST_F(LuaFakeTest, WithThePluginEntriesPushWhatItAnswersAndWrites) {
    script.answer("start", {1});
    script.answer("world_init", {3});
    script.answer("world_create_actor_box", {-2});  // pushed unchanged, though the export refuses it
    script.answer("actor_is_awake", {1});
    script.answer("actor_read_contacts", {2});
    script.outputs("get_version", {2, 4, 1});
    script.outputs("actor_get_transform", {1.5, -2, 0.25});
    script.outputs("actor_read_contacts", {0.5, 0});
    script.outputs("actor_get_contact_actor_id", {9, 1.25, -0.5});
    // These become the second and third results, the fraction and the hit flag; the leading
    // integer 1 does not come from them.
    script.outputs("actor_raycast", {0.75, 1});
    script.outputs("joint_distance_compute_linear_stiffness", {30, 2.5});
    const std::vector<Pushed> cases = {
        {"td_box2d.init()", "integer:1"},
        {"td_box2d.get_version()", "integer:2 integer:4 integer:1"},
        {"td_box2d.world_init()", "integer:3"},
        {"td_box2d.world_create_actor_box(3, 0, 0, 1, 1, 'static', 1, 0, 0)", "integer:-2"},
        {"td_box2d.actor_get_transform(1)", "float:1.5 float:-2.0 float:0.25"},
        {"td_box2d.actor_is_awake(1)", "integer:1"},
        {"td_box2d.actor_read_contacts(1)", "integer:2 float:0.5 float:0.0"},
        {"td_box2d.actor_get_contact_actor(1, 1)", "integer:9 float:1.25 float:-0.5"},
        {"td_box2d.actor_raycast(1, 0, 0, 1, 1)", "integer:1 float:0.75 float:1.0"},
        {"td_box2d.joint_distance_compute_linear_stiffness(1, 2, 0.5)", "float:30.0 float:2.5"},
        {"td_box2d.terminate()", "integer:1"},
    };
    // The order of the cases matters at the ends: init loads the plugin, and terminate pushes 1
    // only because it runs while the plugin is loaded.
    for (const Pushed& p : cases) EXPECT_EQ(results(L, p.call), p.shown) << p.call;
    // A ray that hits nothing still pushes 1: the plugin was there.
    script.outputs("actor_raycast", {1, 0});
    EXPECT_EQ(results(L, "td_box2d.actor_raycast(1, 0, 0, 1, 1)"), "integer:1 float:1.0 float:0.0");
}

// Loose coordinates are packed into pairs in order, so 10, 11, 12, 13 arrive as {10,11} {12,13}.
// Missing numbers arrive as 0 and a missing type as null. Reals are narrowed to float, which turns
// 1/60 into 0.016666668, while a contact index keeps all 64 bits.
TEST_F(LuaFakeTest, EntriesHandTheirArgumentsOnInTheSlotsOrder) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        // The type as a string: a number becomes its text, anything else none.
        {"td_box2d.world_create_actor_box(3, 1, 2, 0.5, 0.25, 5, 1, 0.5, 0)",
         "world_create_actor_box 3 1 2 0.5 0.25 \"5\" 1 0.5 0"},
        {"td_box2d.world_create_actor_box(3, 1, 2, 0.5, 0.25)",
         "world_create_actor_box 3 1 2 0.5 0.25 null 0 0 0"},
        {"td_box2d.world_create_actor_circle(3, 1, 2, 0.5, {}, 1, 0.5, 0)",
         "world_create_actor_circle 3 1 2 0.5 null 1 0.5 0"},
        {"td_box2d.world_create_actor_triangle(3, 1, 2, 10, 11, 12, 13, 14, 15, 'dynamic', 1, 2, 3)",
         "world_create_actor_triangle 3 1 2 {10,11} {12,13} {14,15} \"dynamic\" 1 2 3"},
        {"td_box2d.world_create_actor_quad(3, 1, 2, 10, 11, 12, 13, 14, 15, 16, 17, 'static', 1, 2, 3)",
         "world_create_actor_quad 3 1 2 {10,11} {12,13} {14,15} {16,17} \"static\" 1 2 3"},
        {"td_box2d.world_create_joint_distance(3, 4, 5, 1, 2, 3, 4)",
         "world_create_joint_distance 3 4 5 {1,2} {3,4}"},
        {"td_box2d.actor_raycast(4, 1, 2, 3, 4)", "actor_raycast 4 {1,2} {3,4} {0,0}"},
        {"td_box2d.actor_get_contact_actor(4, math.maxinteger)",
         "actor_get_contact_actor_id 4 9223372036854775807 {0} {0} {0}"},
        {"td_box2d.world_step_simulation(3, 1/60, 8, 3)", "world_step_simulation 3 0.016666668 8 3"},
        {"td_box2d.actor_apply_force(4, 1, 2, 3, 4, 1)", "actor_apply_force 4 1 2 3 4 true"},
        {"td_box2d.actor_apply_linear_impulse(4, 1, 2, 3, 4, 0)",
         "actor_apply_linear_impulse 4 1 2 3 4 false"},
        {"td_box2d.world_init()", "world_init {0,-9.81,0,1}"},
        // Integers by the integer rule: 2.5 reads 0, 2.0 and "2" read 2.
        {"td_box2d.world_terminate(2.5)", "world_terminate 0"},
        {"td_box2d.world_terminate(2.0)", "world_terminate 2"},
        {"td_box2d.world_terminate('2')", "world_terminate 2"},
        {"td_box2d.actor_set_awake(4, 2.5)", "actor_set_awake 4 false"},
        {"td_box2d.actor_set_awake(4, '3')", "actor_set_awake 4 true"},
    };
    for (const auto& [call, made] : cases) {
        // Neighbouring cases can expect the same text, as world_terminate(2.0) and
        // world_terminate('2') do, so a record left from the case before could pass for this one.
        tdc::Journal::get().clear();
        // An empty string means the Lua code ran without an error; anything else ends the whole
        // test here.
        ASSERT_EQ(tdn::test::run(L, call), "") << call;
        EXPECT_EQ(last_call(), made) << call;
    }
}

// Until another entry has loaded the plugin, these calls give their empty results and leave the
// load count at 0. world_init is what triggers the load.
TEST_F(LuaFakeTest, ShapeBuildersAndTerminateWaitForALoadingEntry) {
    EXPECT_EQ(results(L, "td_box2d.terminate()"), "integer:0");
    EXPECT_EQ(results(L, "td_box2d.actor_box_build(1)"), "");
    EXPECT_EQ(results(L, "td_box2d.actor_apply_transform(1, 2)"), "");
    EXPECT_EQ(loads, 0);
    // The unscripted fake also answers 0, so this result alone would not show that the plugin
    // loaded; the load count below does.
    EXPECT_EQ(results(L, "td_box2d.world_init()"), "integer:0");
    EXPECT_EQ(loads, 1);
    // Drops what loading and world_init recorded, leaving only the next two calls to compare.
    tdc::Journal::get().clear();
    tdn::test::run(L, "td_box2d.actor_box_build(1) td_box2d.actor_apply_transform(1, 2)");
    // The number 2 passed as the second argument of actor_apply_transform reaches the plugin as
    // null.
    const std::vector<std::string> want = {"actor_box_build 1", "actor_apply_transform 1 null"};
    EXPECT_EQ(calls(), want);
}

TEST_F(LuaFakeTest, TriangleAndQuadComeAfterTheMarkerCallableButNotDumped) {
    tdc::LogMgr& log = tdc::LogMgr::get();
    std::vector<std::string> lines;
    // The callback writes into the local vector by reference, so it must be removed before that
    // vector goes away.
    const int listener =
        log.add_listener([&](tdc::LogLevel, std::string_view text) { lines.emplace_back(text); });
    tdn::lua::LibCopy copy = tdn::lua::lib_copy("box2d");
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", "box2d", 0);
    log.remove_listener(listener);
    // Must stop the test on a mismatch, since front and back below are undefined on an empty
    // vector.
    ASSERT_EQ(lines.size(), 47u);
    EXPECT_EQ(lines.front(), "td_box2d.init");
    EXPECT_EQ(lines.back(), "td_box2d.joint_distance_compute_linear_stiffness");
    for (const std::string& l : lines) {
        EXPECT_NE(l, "td_box2d.world_create_actor_triangle");
        EXPECT_NE(l, "td_box2d.world_create_actor_quad");
    }
    // Missing from the dump does not mean missing from the library: both entries still reach the
    // plugin and push its answers.
    script.answer("world_create_actor_triangle", {8});
    script.answer("world_create_actor_quad", {9});
    EXPECT_EQ(
        results(L, "td_box2d.world_create_actor_triangle(1, 0, 0, 0, 0, 1, 0, 0, 1, 'dynamic', 1, 0, 0)"),
        "integer:8");
    EXPECT_EQ(
        results(L, "td_box2d.world_create_actor_quad(1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 'dynamic', 1, 0, 0)"),
        "integer:9");
}

}  // namespace

namespace {

// The kit's conventions of the physics libraries, on entries of a library made here.
bool g_flag = false;
int g_index = 0;
// Returns the flag itself, so the entry also sees false returned; the flag cases below still
// expect no Lua error then.
bool read_flag(bool flag) { return g_flag = flag; }
bool read_index(int index) { return g_index = index, true; }
// Assignment binds tighter than the comma: the comparison is stored in available, then true is
// returned whatever it was.
bool report_info(int which, bool* available) { return *available = which == 1, true; }

// Each entry pairs a function with one converter per parameter. Registration is given no length,
// so the null pair has to stay last.
const tdn::lua::LibEntry kConventions[] = {
    {"flag", tdn::lua::entry<read_flag, tdn::lua::in_truncated_flag>},
    {"index", tdn::lua::entry<read_index, tdn::lua::in_i32_if_integer<-1>>},
    {"info", tdn::lua::entry<report_info, tdn::lua::in_i32, tdn::lua::out_boolean>},
    {nullptr, nullptr},
};

TEST(PhysicsConventions, FlagsTruncateIndicesNeedIntegersAndBooleansPushAsBooleans) {
    auto state = box2d_test::lua_with_libraries();
    lua_State* L = state.get();
    tdn::lua::register_lua_lib(L, "td_", "conventions", kConventions);
    // Starts the calls from an empty stack, whatever registration left on it.
    lua_settop(L, 0);
    // The fraction is cut off towards zero before the test against 0: 0.5 and -0.5 become 0 and
    // read false, while -2.75 becomes -2 and reads true. Numeric strings count as numbers; nil and
    // tables read false.
    const std::vector<std::pair<const char*, bool>> flags = {{"0.5", false},  {"-0.5", false}, {"1.5", true},
                                                             {"-2.75", true}, {"'3'", true},   {"nil", false},
                                                             {"{}", false}};
    for (const auto& [arg, want] : flags) {
        ASSERT_EQ(tdn::test::run(L, std::string("td_conventions.flag(") + arg + ")"), "");
        EXPECT_EQ(g_flag, want) << arg;
    }
    // The Lua type decides here, not the value: -3 passes through, but 2.0 and '2' give the
    // fallback -1, though world_terminate above reads both as 2.
    const std::vector<std::pair<const char*, int>> indices = {{"2", 2},    {"-3", -3},  {"2.0", -1},
                                                              {"'2'", -1}, {"nil", -1}, {"true", -1}};
    for (const auto& [arg, want] : indices) {
        ASSERT_EQ(tdn::test::run(L, std::string("td_conventions.index(") + arg + ")"), "");
        EXPECT_EQ(g_index, want) << arg;
    }
    EXPECT_EQ(results(L, "td_conventions.info(1)"), "boolean:true");
    // The function returns true here as well, so the pushed false can only be the output
    // parameter.
    EXPECT_EQ(results(L, "td_conventions.info(2)"), "boolean:false");
}

}  // namespace
