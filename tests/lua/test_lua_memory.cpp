// The memory limit of Lua states: the budget's count against Lua's own, the limit as Lua's
// "not enough memory" error, the memory back at close, and the limits of the Lua core plugin's
// states.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lua-libs/lua_test_state.h"
#include "scripting/lua/lua_core_plugin.h"
#include "scripting/lua/lua_memory.h"
#include "tdn/script.h"

namespace {

using tdn::LuaMemoryBudget;

constexpr size_t kMiB = size_t{1} << 20;

// A string doubled 27 times is 128 MiB: far past the small limits here, small enough that a run
// without a limit ends too.
constexpr const char* kDoubling = "local s = 'x' for i = 1, 27 do s = s .. s end grown = #s";

size_t lua_count(lua_State* L) {
    return static_cast<size_t>(lua_gc(L, LUA_GCCOUNT)) * 1024 + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB));
}

// The default limit of new plugins for the test's length.
class DefaultLimit {
public:
    explicit DefaultLimit(tdc::u64 bytes) : kept_(tdn::LuaCorePlugin::get_default_memory_limit()) {
        tdn::LuaCorePlugin::set_default_memory_limit(bytes);
    }
    ~DefaultLimit() { tdn::LuaCorePlugin::set_default_memory_limit(kept_); }
    DefaultLimit(const DefaultLimit&) = delete;
    DefaultLimit& operator=(const DefaultLimit&) = delete;

private:
    tdc::u64 kept_;
};

// The budget follows Lua's own count through growth, collection and failure, and is empty once the
// state is closed: every block came back through it, the state's first ones included.
TEST(LuaMemoryBudget, CountsWhatLuaCountsAndIsEmptyAfterClose) {
    LuaMemoryBudget budget(8 * kMiB);
    lua_State* L = tdn::lua_new_budgeted_state(&budget);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(tdn::lua_memory_budget(L), &budget);
    EXPECT_EQ(budget.used, lua_count(L));
    luaL_openlibs(L);
    EXPECT_EQ(budget.used, lua_count(L));
    EXPECT_EQ(tdn::test::run(L, "t = {} for i = 1, 10000 do t[i] = tostring(i) end"), "");
    EXPECT_EQ(budget.used, lua_count(L));
    const size_t full = budget.used;
    EXPECT_EQ(tdn::test::run(L, "t = nil collectgarbage()"), "");
    EXPECT_EQ(budget.used, lua_count(L));
    EXPECT_LT(budget.used, full);
    EXPECT_EQ(tdn::test::run(L, kDoubling), "not enough memory");
    EXPECT_EQ(budget.used, lua_count(L));
    EXPECT_LE(budget.used, budget.limit);
    lua_close(L);
    EXPECT_EQ(budget.used, 0u);
}

// Past the limit Lua fails with its memory error wherever the script allocates; the state stays
// usable with its memory back, and a limit is the state's own: a second state fills its own.
TEST(LuaMemoryBudget, TheLimitIsLuasMemoryErrorAndTheStateGoesOn) {
    const char* growers[] = {
        kDoubling,
        "local t = {} for i = 1, 1e7 do t[i] = i end",
        "local s = string.rep('ab', 1 << 26)",
        "local parts = {} for i = 1, 2e6 do parts[i] = 'piece' .. i end local s = table.concat(parts)",
    };
    for (const char* grower : growers) {
        SCOPED_TRACE(grower);
        for (int round = 0; round < 2; ++round) {
            lua_State* L = tdn::lua_new_limited_state(4 * kMiB);
            ASSERT_NE(L, nullptr);
            luaL_openlibs(L);
            EXPECT_EQ(tdn::test::run(L, grower), "not enough memory");
            EXPECT_EQ(tdn::test::eval(L, "collectgarbage() return 'still ' .. 'here'"), "still here");
            EXPECT_LT(tdn::lua_memory_budget(L)->used, kMiB);
            tdn::lua_close_limited_state(L);
        }
    }
}

// A limit below what the bare state needs makes no state; nothing is left behind.
TEST(LuaMemoryBudget, ALimitTooSmallForTheStateMakesNone) {
    LuaMemoryBudget budget(64);
    EXPECT_EQ(tdn::lua_new_budgeted_state(&budget), nullptr);
    EXPECT_EQ(budget.used, 0u);
    EXPECT_EQ(tdn::lua_new_limited_state(64), nullptr);
    EXPECT_EQ(tdn::lua_new_budgeted_state(nullptr), nullptr);
    lua_State* plain = luaL_newstate();
    EXPECT_EQ(tdn::lua_memory_budget(plain), nullptr) << "a state the allocator did not make";
    lua_close(plain);
    tdn::lua_close_limited_state(nullptr);
}

class LuaPluginMemoryTest : public ::testing::Test {
protected:
    void start() {
        ASSERT_TRUE(plugin->init());
        ASSERT_TRUE(plugin->start());
    }
    void TearDown() override {
        plugin->stop();
        plugin->terminate();
    }
    static tdc::u64 limit_of(lua_State* L) {
        const LuaMemoryBudget* budget = tdn::lua_memory_budget(L);
        return budget ? budget->limit : 0;
    }

    std::unique_ptr<tdn::LuaCorePlugin> plugin = std::make_unique<tdn::LuaCorePlugin>(nullptr);
};

// Every state the plugin makes (master, secondary, script and thread states) has a limit: 1 GiB
// unless set.
TEST_F(LuaPluginMemoryTest, EveryStateHasTheLimitOfItsPlugin) {
    EXPECT_EQ(tdn::LuaCorePlugin::get_default_memory_limit(), tdn::kLuaDefaultMemoryLimit);
    EXPECT_EQ(tdn::kLuaDefaultMemoryLimit, tdc::u64{1} << 30);
    start();
    EXPECT_EQ(limit_of(plugin->get_master_state()), tdn::kLuaDefaultMemoryLimit);
    EXPECT_EQ(limit_of(plugin->get_secondary_state()), tdn::kLuaDefaultMemoryLimit);
    lua_State* own = plugin->new_state(nullptr);
    EXPECT_EQ(limit_of(own), tdn::kLuaDefaultMemoryLimit);

    // A new limit reaches the states made after it; 0 changes nothing.
    plugin->set_memory_limit(32 * kMiB);
    plugin->set_memory_limit(0);
    EXPECT_EQ(plugin->get_memory_limit(), 32 * kMiB);
    lua_State* later = plugin->new_state(nullptr);
    EXPECT_EQ(limit_of(later), 32 * kMiB);
    EXPECT_EQ(limit_of(own), tdn::kLuaDefaultMemoryLimit);
    EXPECT_TRUE(plugin->close_state(own));
    EXPECT_TRUE(plugin->close_state(later));

    // The default reaches plugins made after it.
    DefaultLimit small(24 * kMiB);
    tdn::LuaCorePlugin::set_default_memory_limit(0);
    EXPECT_EQ(tdn::LuaCorePlugin::get_default_memory_limit(), 24 * kMiB);
    EXPECT_EQ(plugin->get_memory_limit(), 32 * kMiB);
    tdn::LuaCorePlugin next(nullptr);
    ASSERT_TRUE(next.init());
    ASSERT_TRUE(next.start());
    EXPECT_EQ(limit_of(next.get_master_state()), 24 * kMiB);
    next.stop();
    next.terminate();
}

// A script that doubles a string past the limit fails with the memory error, traced as a runtime
// error; the same state then runs the next script and the next run of the same one.
TEST_F(LuaPluginMemoryTest, AScriptPastTheLimitFailsAndTheStateRunsOn) {
    plugin->set_memory_limit(16 * kMiB);
    start();
    tdn::test::TraceCapture traces;
    tdn::Script grow;
    grow.set_name("grow");
    grow.set_source_code(kDoubling);
    EXPECT_FALSE(plugin->run_script(&grow));
    EXPECT_STREQ(plugin->get_last_error(), "not enough memory");
    int traced = 0;
    for (size_t i = 0; i < traces.lines.size(); ++i)
        traced += traces.levels[i] == tdc::LogLevel::error &&
                  traces.lines[i] == "*** RUNTIME ERROR *** > SCRIPT:[\"grow\"] > not enough memory";
    EXPECT_EQ(traced, 1);

    lua_State* master = plugin->get_master_state();
    EXPECT_TRUE(plugin->execute_command("after = 'ran'", false));
    lua_getglobal(master, "after");
    EXPECT_STREQ(lua_tostring(master, -1), "ran");
    lua_pop(master, 1);
    lua_gc(master, LUA_GCCOLLECT);
    EXPECT_LT(tdn::lua_memory_budget(master)->used, 8 * kMiB) << "the failed script's data was collected";

    // A script state of its own, as script threads get: the same error, and the state is closed
    // with its memory counted back (AddressSanitizer sees the budget outlive the close).
    tdn::Script own;
    own.set_name("own");
    own.set_source_code(kDoubling);
    own.new_lua_state = 1;
    EXPECT_FALSE(plugin->run_script(&own));
    EXPECT_STREQ(plugin->get_last_error(), "not enough memory");
    ASSERT_NE(own.lua_state, nullptr);
    EXPECT_NE(own.lua_state, master);
    EXPECT_TRUE(plugin->close_state(own.lua_state));
    own.lua_state = nullptr;
}

// A limit too small for the libraries of a state: the plugin does not start, says why, and leaves
// nothing behind.
TEST_F(LuaPluginMemoryTest, ALimitTooSmallForTheLibrariesFailsTheStart) {
    plugin->set_memory_limit(16 * 1024);
    tdn::test::TraceCapture traces;
    ASSERT_TRUE(plugin->init());
    EXPECT_FALSE(plugin->start());
    EXPECT_EQ(plugin->get_state_count(), 0u);
    bool said = false;
    for (const std::string& line : traces.lines)
        said = said || line.find("not enough memory") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_FALSE(plugin->execute_command("x = 1", false));
}

}  // namespace
