// The twbar_* entries of td_utils: globals as starting values, the write-back of twbar_update, a
// direction whose global is no table, codes past the listed ones, missing names, and the argument
// sweep with the plugin loaded, with and without a window.

#include <gtest/gtest.h>

#include <string>

#include "fakes/null_window.h"
#include "lua-libs/entry_sweep.h"
#include "lua-libs/lua_results.h"
#include "twbar_fixture.h"

namespace {

using tdn::test::eval;
using tdn::test::run;
using twbar_test::FakeTest;
using twbar_test::RealTest;

// Runs Lua scripts against the tweak bar and follows values in both directions. A twbar_add_var_*
// entry reads the global of the given name as the starting value, and twbar_update later writes
// the bar's values into those globals. LuaRealTest uses the real plugin and keeps the bar's id
// both as a Lua global and as a C++ member, so a test can add rows from the script and then click,
// drag or read them through the exports. The other fixtures use a small plugin that reports chosen
// type codes, and the recording fake.
class LuaRealTest : public RealTest {
protected:
    void SetUp() override {
        // The base has to come first, since the script below creates a bar and needs the plugin
        // running.
        RealTest::SetUp();
        state_ = tdn::test::lua_with_libraries();
        L = state_.get();
        // run returns the error text, so an empty string means the script went through. With this
        // position and width the bar spans x 10 to 210, which the pointer positions in the tests
        // rely on.
        ASSERT_EQ(run(L, "bar = td_utils.twbar_create('vars', \"position='10 10' size='200 0'\")"), "");
        bar = std::stoi(eval(L, "return bar"));
        // twbar_create answers 0 when it makes no bar.
        ASSERT_GT(bar, 0);
    }
    void TearDown() override {
        // The Lua state closes before the base takes down what it set up.
        state_.reset();
        RealTest::TearDown();
    }
    int type_of(unsigned long long index) {
        int type = 0;
        EXPECT_TRUE(tdn_twbar_get_var_type(bar, index, &type));
        return type;
    }
    unsigned long long count() {
        unsigned long long n = 0;
        EXPECT_TRUE(tdn_twbar_get_num_vars(bar, &n));
        return n;
    }

    // Owns the state; L is a plain pointer to it and is valid only as long as this is.
    std::unique_ptr<lua_State, tdn::test::StateCloser> state_;
    lua_State* L = nullptr;
    int bar = 0;
};

TEST_F(LuaRealTest, GlobalsGiveTheStartingValues) {
    // Eleven add calls, of which six succeed. Refused ones take no index, so the variables are
    // speed 0, on 1, text_number 2, colour 3, dir 4 and dir2 5.
    ASSERT_EQ(run(L, R"(
        speed = 2.5
        word = 'fast'
        flag = true
        on = 1
        text_number = '4'
        colour = {r = 1, g = 0.5}
        dir = {x = 1, y = 2, z = 3}
        td_utils.twbar_add_var_float(bar, 'speed', '')
        td_utils.twbar_add_var_float(bar, 'word', '')
        td_utils.twbar_add_var_boolean(bar, 'flag', '')
        td_utils.twbar_add_var_boolean(bar, 'on', '')
        td_utils.twbar_add_var_integer(bar, 'text_number', '')
        td_utils.twbar_add_var_rgba(bar, 'colour', '')
        td_utils.twbar_add_var_xyz(bar, 'dir', '')
        td_utils.twbar_add_var_dir3f(bar, 'missing_table', '')
        dir2 = dir
        td_utils.twbar_add_var_dir3f(bar, 'dir2', '')
        td_utils.twbar_add_var_float(bar, nil, '')
        td_utils.twbar_add_var_float(bar, 12, '')
    )"),
              "");
    // speed, on, text_number, colour, dir, dir2: the word, true, a missing table and names that are
    // no strings add nothing.
    ASSERT_EQ(count(), 6u);
    float v = 0;
    ASSERT_TRUE(tdn_twbar_get_var_float(bar, 0, &v));
    EXPECT_EQ(v, 2.5f);
    EXPECT_EQ(type_of(0), tdc::TWBAR_TYPE_FLOAT);
    bool on = false;
    ASSERT_TRUE(tdn_twbar_get_var_boolean(bar, 1, &on));
    EXPECT_TRUE(on);
    // Lua converts the string '4' to a number, which it cannot do for 'fast'.
    int n = 0;
    ASSERT_TRUE(tdn_twbar_get_var_integer(bar, 2, &n));
    EXPECT_EQ(n, 4);
    // Filled with 9 so that the zeros for the absent b and a must really have been written.
    float c[4] = {9, 9, 9, 9};
    ASSERT_TRUE(tdn_twbar_get_var_xyzw(bar, 3, c));
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[1], 0.5f);
    EXPECT_EQ(c[2], 0.0f);
    EXPECT_EQ(c[3], 0.0f);
    EXPECT_EQ(type_of(4), tdc::TWBAR_TYPE_DIR3F);
    EXPECT_EQ(type_of(5), type_of(4)) << "twbar_add_var_xyz and twbar_add_var_dir3f give one type";
    float d[3] = {};
    ASSERT_TRUE(tdn_twbar_get_var_xyz(bar, 5, d));
    EXPECT_EQ(d[2], 3.0f);
}

TEST_F(LuaRealTest, UpdateWritesTheBarsValuesBackIntoTheGlobals) {
    // Rows follow the order of the add calls, and with no separator or caption a row number equals
    // the variable's index.
    ASSERT_EQ(run(L, R"(
        flag = 0          -- row 0
        count = 2         -- row 1
        dir = {x = 0, y = 0, z = 0, keep = 'yes'}    -- row 2
        colour = {r = 0, g = 0, b = 0, a = 0}         -- row 3
        spin = {x = 0, y = 0, z = 0, w = 1}           -- row 4
        td_utils.twbar_add_var_boolean(bar, 'flag', '')
        td_utils.twbar_add_var_integer(bar, 'count', '')
        td_utils.twbar_add_var_dir3f(bar, 'dir', '')
        td_utils.twbar_add_var_rgba(bar, 'colour', '')
        td_utils.twbar_add_var_quat4f(bar, 'spin', '')
    )"),
              "");
    ASSERT_EQ(count(), 5u);
    EXPECT_EQ(type_of(4), tdc::TWBAR_TYPE_QUAT4F);
    // The flag goes from 0 to 1. The drags then give 2 + 5 = 7 for the integer and 0.01 per unit
    // of distance for the parts of a vector, so 50 makes 0.5.
    click(50, row_y(0));
    drag(150, row_y(1), 5);
    drag(111, row_y(2), 50);  // x
    drag(111, row_y(3), 25);  // r
    drag(111, row_y(4), 30);  // x
    // The bar's own quaternion did change to 0.3, so the unchanged global further down is the
    // doing of the update and not of a missed drag.
    float q[4] = {};
    ASSERT_TRUE(tdn_twbar_get_var_xyzw(bar, 4, q));
    EXPECT_FLOAT_EQ(q[0], 0.3f);

    ASSERT_EQ(run(L, "td_utils.twbar_update()"), "");
    // Numbers and booleans both come back as Lua floats, even where the script had stored the
    // integer 2.
    EXPECT_EQ(eval(L, "return math.type(count) .. ' ' .. count"), "float 7.0");
    EXPECT_EQ(eval(L, "return math.type(flag) .. ' ' .. flag"), "float 1.0");
    // The surviving keep field shows that the update sets fields in the existing table and does
    // not replace it.
    EXPECT_EQ(eval(L, "return string.format('%.2f %g %g %s', dir.x, dir.y, dir.z, dir.keep)"),
              "0.50 0 0 yes");
    EXPECT_EQ(eval(L, "return string.format('%.2f %g %g %g', colour.r, colour.g, colour.b, colour.a)"),
              "0.25 0 0 0");
    EXPECT_EQ(eval(L, "return string.format('%g %g %g %g', spin.x, spin.y, spin.z, spin.w)"), "0 0 0 1")
        << "a quaternion is not written back";

    click(50, row_y(0));
    ASSERT_EQ(run(L, "td_utils.twbar_update()"), "");
    EXPECT_EQ(eval(L, "return flag"), "0.0");
}

TEST_F(LuaRealTest, ADirectionWhoseGlobalIsNoTableIsSkippedAndTheRestWritten) {
    ASSERT_EQ(run(L, R"(
        before = 1
        dir = {x = 0, y = 0, z = 0}
        colour = {r = 0, g = 0, b = 0, a = 0}
        after = 2
        td_utils.twbar_add_var_integer(bar, 'before', '')
        td_utils.twbar_add_var_dir3f(bar, 'dir', '')
        td_utils.twbar_add_var_rgba(bar, 'colour', '')
        td_utils.twbar_add_var_integer(bar, 'after', '')
        dir = 5
        colour = 'red'
    )"),
              "");
    // 1 + 3 = 4 and 2 + 4 = 6. The second integer sits behind the two broken globals, so it
    // changes only if the update carries on past them.
    drag(150, row_y(0), 3);
    drag(150, row_y(3), 4);
    // Setting a field on the number 5 would raise a Lua error, so the update has to check the type
    // of the global first.
    ASSERT_EQ(run(L, "td_utils.twbar_update()"), "") << "no script error";
    EXPECT_EQ(eval(L, "return before"), "4.0");
    EXPECT_EQ(eval(L, "return dir"), "5");
    EXPECT_EQ(eval(L, "return colour"), "red");
    EXPECT_EQ(eval(L, "return after"), "6.0");
    EXPECT_TRUE(warned("td_utils.twbar_update: the global \"dir\""));
    EXPECT_TRUE(warned("td_utils.twbar_update: the global \"colour\""));
}

TEST_F(LuaRealTest, EntriesWithoutTheirTextsAddNothing) {
    // Missing or wrongly typed texts are no script errors: the run succeeds and the entries simply
    // add nothing.
    ASSERT_EQ(run(L, R"(
        x = 1
        td_utils.twbar_add_var_float(bar)
        td_utils.twbar_add_var_rgba(bar, {}, '')
        td_utils.twbar_add_caption(bar, 5)
        td_utils.twbar_define(5)
        nobar = td_utils.twbar_create(nil, '')
    )"),
              "");
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(eval(L, "return nobar"), "0");
    // The answer is the number 1 and not true, in line with the flags above that are given as
    // numbers.
    EXPECT_EQ(eval(L, "return td_utils.twbar_init(1)"), "1");
}

// A plugin of its own that reports one variable of code 9, and a quaternion's code.
class OddCodes final : public tdc::TwBarPlugin {
public:
    // The test changes this between updates, so one loaded plugin serves for every code.
    int code = 9;
    // Counts the value getters only, so it stays 0 if the update decides from the type code alone.
    int reads = 0;
    bool initialize(bool) override { return true; }
    unsigned long long get_num_bars() override { return 1; }
    int get_bar_id(unsigned long long) override { return 1; }
    // The comma operator stores the value and then returns true; the getters below work the same
    // way.
    bool get_num_vars(int, unsigned long long* count) override { return *count = 1, true; }
    bool get_var_name(int, unsigned long long, char** name) override { return *name = name_, true; }
    bool get_var_type(int, unsigned long long, int* type) override { return *type = code, true; }
    bool get_var_float(int, unsigned long long, float* v) override { return ++reads, *v = 3, true; }
    bool get_var_integer(int, unsigned long long, int* v) override { return ++reads, *v = 3, true; }
    bool get_var_boolean(int, unsigned long long, bool* v) override { return ++reads, *v = true, true; }
    bool get_var_xyzw(int, unsigned long long, float* v) override { return ++reads, v[0] = 3, true; }
    bool get_var_xyz(int, unsigned long long, float* v) override { return ++reads, v[0] = 3, true; }

private:
    // Not const, because get_var_name hands it out as char*.
    char name_[4] = "odd";
};

class LuaOddTest : public twbar_test::EngineTest {};

TEST_F(LuaOddTest, CodesPastTheListedOnesLeaveTheirGlobals) {
    OddCodes* made = nullptr;
    // The factory stores the new plugin in made by reference, which lets the test reach the object
    // once init has loaded it.
    tdc::PluginFiles::add("odd.so", [&made]() -> tdc::Plugin* { return made = new OddCodes; });
    ASSERT_TRUE(engine.register_plugin_filename("AntTweakBar", "odd.so"));
    ASSERT_TRUE(tdn_twbar_init(false));
    ASSERT_NE(made, nullptr);
    auto state = tdn::test::lua_with_libraries();
    lua_State* L = state.get();
    for (int code : {9, 6, 7, 0, -1}) {
        made->code = code;
        // The table is built anew for each code, so damage from one code cannot carry over to the
        // next.
        ASSERT_EQ(run(L, "odd = {x = 'keep', r = 'keep'}; td_utils.twbar_update()"), "");
        EXPECT_EQ(eval(L, "return odd.x .. odd.r"), "keepkeep") << code;
    }
    EXPECT_EQ(made->reads, 0);
    // The counter-check: with a listed code the same variable is written, and the number 3.0
    // replaces the whole table.
    made->code = tdc::TWBAR_TYPE_INTEGER;
    ASSERT_EQ(run(L, "td_utils.twbar_update()"), "");
    EXPECT_EQ(eval(L, "return odd"), "3.0");
}

TEST_F(FakeTest, AMissingNameLooksNothingUpAndAddsNothing) {
    ASSERT_TRUE(tdn_twbar_init(false));
    auto state = tdn::test::lua_with_libraries();
    lua_State* L = state.get();
    tdc::Journal::get().clear();
    // The name is missing in three ways: nil, left out, or a boolean.
    ASSERT_EQ(run(L, R"(
        td_utils.twbar_add_var_float(1, nil, '')
        td_utils.twbar_add_var_integer(1)
        td_utils.twbar_add_var_boolean(1, true)
        td_utils.twbar_add_var_xyz(1, nil)
        td_utils.twbar_add_var_dir3f(1, nil)
        td_utils.twbar_add_var_rgba(1, nil)
        td_utils.twbar_add_var_quat4f(1, nil)
        td_utils.twbar_update()
    )"),
              "");
    // Only the update's count of bars (none) reaches the plugin.
    EXPECT_EQ(calls(), std::vector<std::string>{"get_num_bars"});
}

TEST_F(RealTest, TheSweepStaysGreenWithThePluginLoaded) {
    EXPECT_EQ(tdn::test::sweep(), "");
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    // Started again so that the second sweep finds a running plugin, whatever the first one left
    // behind.
    EXPECT_TRUE(tdn_twbar_init(false));
    EXPECT_EQ(tdn::test::sweep(), "");
}

}  // namespace
