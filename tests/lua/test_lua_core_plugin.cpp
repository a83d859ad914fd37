// The Lua core plugin: its states, compiling and running scripts, executing text, calling
// globals, the error texts and series, live coding, text-only loads, unwinding through C++ and
// the plugin's own data under script threads.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scripting/lua/lua_core_plugin.h"
#include "scripting/lua/lua_support.h"
#include "scripting/script_interrupt.h"
#include "tdc/log.h"
#include "tdn/script.h"

namespace {

// Every trace line written while it lives.
class TraceCapture {
public:
    // The listener captures this object by address and may be called from whichever thread writes
    // a trace, so each line is stored under the mutex. The text arrives as a view and is turned
    // into a string of its own before it is kept.
    TraceCapture() {
        handle_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, std::string(text)});
        });
    }
    // Taking the listener off comes before the members are destroyed, so no later trace can write
    // into a vector that is gone.
    ~TraceCapture() { tdc::LogMgr::get().remove_listener(handle_); }

    // Counts lines whose level and whole text both match; a line that merely contains the text
    // adds nothing. Each match adds 1, since the comparison is a bool.
    int count(tdc::LogLevel level, const std::string& text) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& l : lines_) n += l.first == level && l.second == text;
        return n;
    }
    // Counts error lines whatever they say. Tests pair it with count() to show that the expected
    // line was traced and that no other error came with it.
    int count_errors() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& l : lines_) n += l.first == tdc::LogLevel::error;
        return n;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    // Mutable, because the const counting methods lock it too.
    mutable std::mutex mutex_;
    std::vector<std::pair<tdc::LogLevel, std::string>> lines_;
    int handle_ = 0;
};

constexpr auto kError = tdc::LogLevel::error;
constexpr auto kInfo = tdc::LogLevel::info;

// The directory comes from a build-time macro and the prefix keeps these files apart from others
// there: "live.lua" becomes "<dir>/lua_live.lua".
std::string temp_path(const std::string& name) { return std::string(TDN_TEST_BINARY_DIR) + "/lua_" + name; }

// Replaces the whole file. Binary mode and the explicit size keep the bytes as they are, zeros
// included, which the bytecode test needs. A failed ASSERT leaves only this helper, which is also
// why it returns void.
void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Builds the error line expected for a named script: "frame" with the text "boom" gives ***
// RUNTIME ERROR *** > SCRIPT:["frame"] > boom. Text run through execute_command is traced without
// the SCRIPT part, so tests spell that line out themselves.
std::string runtime_error(const std::string& name, const std::string& text) {
    return "*** RUNTIME ERROR *** > SCRIPT:[\"" + name + "\"] > " + text;
}
std::string syntax_error(const std::string& name, const std::string& text) {
    return "*** SYNTAX ERROR *** > SCRIPT:[\"" + name + "\"] > " + text;
}

// A missing global or one that is no number reads as 0, so expect a nonzero value or check
// global_type() instead. The pop keeps the stack level, which many tests compare. The lookup is
// unprotected: with an __index on _G that raises, it would end in Lua's panic function.
lua_Integer global_int(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    lua_Integer v = lua_tointeger(L, -1);
    lua_pop(L, 1);
    return v;
}

// Relies on lua_getglobal returning the type of the value it pushes. LUA_TNIL is how tests show
// that a chunk was compiled but not run, or ran in another state.
int global_type(lua_State* L, const char* name) {
    int t = lua_getglobal(L, name);
    lua_pop(L, 1);
    return t;
}

std::string last_error(tdn::LuaCorePlugin& plugin) {
    const char* text = plugin.get_last_error();
    return text ? text : "<none>";
}

class LuaPluginTest : public ::testing::Test {
protected:
    // Start needs init first. Clearing the traces last drops the startup lines, so a test counts
    // only what it caused itself. If an ASSERT fails here, gtest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(plugin->init());
        ASSERT_TRUE(plugin->start());
        master = plugin->get_master_state();
        ASSERT_NE(master, nullptr);
        traces.clear();
    }
    // Also runs after tests that have stopped the plugin themselves; a repeated stop() is
    // accepted, as the lifecycle test shows.
    void TearDown() override {
        plugin->stop();
        plugin->terminate();
    }

    // Both arguments may be null: a null name makes a script that cannot be compiled, and a null
    // source leaves the text to be read from a file. The caller owns the script.
    std::unique_ptr<tdn::Script> make_script(const char* name, const char* source) {
        auto s = std::make_unique<tdn::Script>();
        s->set_name(name);
        s->set_source_code(source);
        return s;
    }
    // Runs text in the master state under the chunk name "_exelua_". A failure is traced as an
    // error and becomes the last error, so it counts in count_errors() as well.
    bool exec(const char* text) { return plugin->execute_command(text, false); }

    // Declared before the plugin, so it is built first and destroyed last and listens during the
    // plugin's whole life.
    TraceCapture traces;
    std::unique_ptr<tdn::LuaCorePlugin> plugin = std::make_unique<tdn::LuaCorePlugin>(nullptr);
    // A borrowed pointer taken in SetUp. The plugin owns the state, so this dangles after stop()
    // or close_state(master) and must not be used from then on.
    lua_State* master = nullptr;
};

// Uses a plugin of its own instead of the fixture, because the fixture has already called init and
// start and has thrown their traces away.
TEST(LuaPluginLifecycle, StartStopAndTheirTraces) {
    TraceCapture traces;
    tdn::LuaCorePlugin plugin(nullptr);
    EXPECT_STREQ(plugin.get_name(), "Lua");
    EXPECT_EQ(plugin.get_type(), 9u);
    EXPECT_EQ(plugin.get_language(), tdn::SCRIPT_LANGUAGE_LUA);
    EXPECT_EQ(plugin.get_lib_prefix(), "td_");
    EXPECT_EQ(plugin.get_last_error(), nullptr);

    // Nothing works before start.
    EXPECT_FALSE(plugin.execute_command("x = 1", false));
    EXPECT_FALSE(plugin.compile_text("x = 1", nullptr, false));
    EXPECT_FALSE(plugin.register_libs());

    EXPECT_TRUE(plugin.init());
    EXPECT_TRUE(plugin.init());
    // Two init() calls succeed but leave one trace, so the second is accepted without doing the
    // work again.
    EXPECT_EQ(traces.count(tdc::LogLevel::debug, "plugin Lua (id=0) - initialize()"), 1);

    ASSERT_TRUE(plugin.start());
    EXPECT_EQ(traces.count(kInfo, std::string("Lua version: ") + LUA_RELEASE), 1);
    // rfind with position 0 tests for a prefix: any 5.4 release passes, another minor version does
    // not. Several tests below compare Lua's own error wording exactly, which may differ between
    // versions.
    EXPECT_EQ(std::string(LUA_RELEASE).rfind("Lua 5.4.", 0), 0u);
    EXPECT_EQ(traces.count(kInfo, "initialization ok."), 1);
    lua_State* first = plugin.get_master_state();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(plugin.get_secondary_state(), nullptr);
    EXPECT_NE(first, plugin.get_secondary_state());
    // The master and the secondary state make up the two; states made later are counted on top of
    // them.
    EXPECT_EQ(plugin.get_state_count(), 2u);
    EXPECT_TRUE(plugin.register_libs());

    // A second start changes nothing.
    EXPECT_TRUE(plugin.start());
    // The same pointer means the second start did not rebuild the state, so globals and script
    // pointers into it stay good.
    EXPECT_EQ(plugin.get_master_state(), first);
    EXPECT_EQ(plugin.get_state_count(), 2u);
    EXPECT_EQ(traces.count(kInfo, "initialization ok."), 1);

    // The standard libraries are there.
    EXPECT_TRUE(
        plugin.execute_command("assert(string and table and math and io and os and utf8 and debug)", false));

    // Stopping gives up the states but not the plugin: a second stop is harmless, calls fail
    // quietly as they did before the first start, and start() works again without another init().
    plugin.stop();
    EXPECT_FALSE(plugin.is_started());
    EXPECT_EQ(plugin.get_master_state(), nullptr);
    EXPECT_EQ(plugin.get_state_count(), 0u);
    plugin.stop();
    EXPECT_FALSE(plugin.execute_command("x = 1", false));

    ASSERT_TRUE(plugin.start());
    EXPECT_EQ(plugin.get_state_count(), 2u);
    EXPECT_TRUE(plugin.execute_command("x = 1", false));
    plugin.stop();

    plugin.terminate();
    plugin.terminate();
    EXPECT_EQ(traces.count(tdc::LogLevel::debug, "plugin Lua (id=0) - terminate()"), 1);
}

// None of this needs init() or start(). A null prefix is refused and leaves the old one in place,
// and null scripts are refused by reset, run and compile alike.
TEST(LuaPluginLifecycle, SettingsOfThePlugin) {
    tdn::LuaCorePlugin plugin("ab_");
    EXPECT_EQ(plugin.get_lib_prefix(), "ab_");
    EXPECT_FALSE(plugin.set_lib_prefix(nullptr));
    EXPECT_EQ(plugin.get_lib_prefix(), "ab_");
    EXPECT_TRUE(plugin.set_lib_prefix("xx_"));
    EXPECT_EQ(plugin.get_lib_prefix(), "xx_");
    EXPECT_TRUE(plugin.get_share_state());
    EXPECT_TRUE(plugin.set_share_state(false));
    EXPECT_FALSE(plugin.get_share_state());
    EXPECT_FALSE(plugin.set_python_home("/py"));
    EXPECT_FALSE(plugin.set_python_path("/py"));
    // This call and the next have no result to check; coming back from them is the whole test.
    plugin.set_param_1i("any", 1);
    plugin.dump_all_funcs(0);
    EXPECT_EQ(plugin.reserved(), 0);
    EXPECT_FALSE(plugin.reset_script(nullptr));
    EXPECT_FALSE(plugin.run_script(nullptr));
    EXPECT_FALSE(plugin.compile_script(nullptr, false));
}

// Compiling stores the chunk as a global function named after the script without running it, hence
// "good" is a function while "counter" is still nil. Two runs then give (nil or 0) + 1 = 1 and 1 +
// 1 = 2.
TEST_F(LuaPluginTest, CompilesAndRunsAGoodScript) {
    auto s = make_script("good", "counter = (counter or 0) + 1");
    ASSERT_TRUE(plugin->compile_script(s.get(), false));
    EXPECT_EQ(s->compiled, 1);
    EXPECT_EQ(s->errors_state, 0);
    EXPECT_EQ(s->lua_state, master);
    EXPECT_EQ(global_type(master, "good"), LUA_TFUNCTION);
    EXPECT_EQ(global_type(master, "counter"), LUA_TNIL);
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(global_int(master, "counter"), 2);

    // A script that was never compiled is compiled by its first run.
    auto fresh = make_script("fresh", "fresh_ran = 7");
    EXPECT_TRUE(plugin->run_script(fresh.get()));
    EXPECT_EQ(fresh->compiled, 1);
    EXPECT_EQ(global_int(master, "fresh_ran"), 7);
    EXPECT_EQ(traces.count_errors(), 0);
}

// These failures come from missing preconditions, not from the script's text, so they return false
// and trace no error. First the name is missing, then, after stop(), the state to compile in.
TEST_F(LuaPluginTest, ScriptsThatCannotBeCompiled) {
    auto nameless = make_script(nullptr, "x = 1");
    EXPECT_FALSE(plugin->compile_script(nameless.get(), true));
    plugin->stop();
    auto stateless = make_script("s", "x = 1");
    EXPECT_FALSE(plugin->compile_script(stateless.get(), false));
    EXPECT_FALSE(plugin->run_script(stateless.get()));
    EXPECT_EQ(traces.count_errors(), 0);
}

TEST_F(LuaPluginTest, SyntaxErrorHasItsExactTextAndChunkName) {
    struct Case {
        const char* filename;
        std::string message;
    };
    // The chunk name inside the message is the filename if there is one, else the script's name.
    // The SCRIPT part of the traced line shows the script's name "bad" in both cases.
    const Case cases[] = {
        {nullptr, "[string \"bad\"]:1: unexpected symbol near '='"},
        {"demo/bad.lua", "[string \"demo/bad.lua\"]:1: unexpected symbol near '='"},
    };
    for (const Case& c : cases) {
        traces.clear();
        auto s = make_script("bad", "x = = 1");
        s->set_filename(c.filename);
        // Set by hand so that the 0 checked below can only come from the failed compile clearing
        // it.
        s->compiled = 1;
        EXPECT_FALSE(plugin->compile_script(s.get(), false));
        EXPECT_EQ(s->compiled, 0);
        EXPECT_EQ(s->errors_state, 1);
        EXPECT_EQ(last_error(*plugin), c.message);
        EXPECT_EQ(traces.count(kError, syntax_error("bad", c.message)), 1);
        // A run fails without compiling the same text again: its error was reported once.
        EXPECT_FALSE(plugin->run_script(s.get()));
        EXPECT_EQ(traces.count_errors(), 1);
        s->set_source_code("x = 1");  // a new text compiles again
        EXPECT_TRUE(plugin->run_script(s.get()));
    }
}

// Each failing run raises error_count, but only the first one of a script is traced: three runs
// give a count of 3 and one line.
TEST_F(LuaPluginTest, RuntimeErrorIsTracedOncePerScript) {
    auto s = make_script("frame", "if fail then error('boom') end");
    const std::string message = "[string \"frame\"]:1: boom";
    ASSERT_TRUE(exec("fail = true"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(plugin->run_script(s.get()));
    EXPECT_EQ(s->error_count, 3);
    EXPECT_EQ(last_error(*plugin), message);
    EXPECT_EQ(traces.count(kError, runtime_error("frame", message)), 1);
    EXPECT_EQ(traces.count_errors(), 1);
    // The message is kept on the script only in the live coding case tested further down; here it
    // goes to the plugin's last error alone.
    EXPECT_EQ(s->get_error_msg(), nullptr);

    // Success is silent and keeps the count; so later failures stay silent.
    ASSERT_TRUE(exec("fail = false"));
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(s->error_count, 3);
    ASSERT_TRUE(exec("fail = true"));
    EXPECT_FALSE(plugin->run_script(s.get()));
    EXPECT_EQ(traces.count_errors(), 1);

    // Another script starts its own series.
    auto other = make_script("other", "error('two')");
    EXPECT_FALSE(plugin->run_script(other.get()));
    EXPECT_EQ(traces.count(kError, runtime_error("other", "[string \"other\"]:1: two")), 1);
}

TEST_F(LuaPluginTest, ErrorValuesThatAreNotText) {
    struct Case {
        const char* source;
        const char* message;  // null: nothing traced, last error unchanged
    };
    // Lua turns numbers into text but adds no position to them, so 42 stays "42". 2^53 is a float
    // and is written with 14 significant digits, giving 9.007199254741e+15. A table has no text,
    // and level 0 keeps the empty string from getting a position in front; both fail without a
    // message.
    const Case cases[] = {
        {"error(42)", "42"},    {"error(1.5)", "1.5"},     {"error(2^53)", "9.007199254741e+15"},
        {"error({})", nullptr}, {"error('', 0)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        traces.clear();
        // Plants a known last error, so that "unchanged" can be told from "cleared". It also
        // traces one line, which is the single error expected in the branch without a message.
        ASSERT_FALSE(exec("error('previous')"));
        auto s = make_script("value", c.source);
        EXPECT_FALSE(plugin->run_script(s.get()));
        EXPECT_EQ(s->error_count, 1);
        if (c.message) {
            EXPECT_EQ(last_error(*plugin), c.message);
            EXPECT_EQ(traces.count(kError, runtime_error("value", c.message)), 1);
        } else {
            EXPECT_EQ(last_error(*plugin), "[string \"_exelua_\"]:1: previous");
            EXPECT_EQ(traces.count_errors(), 1);
        }
    }
}

// Two scripts of one name share one global, and a run looks the function up by name. The last
// compile therefore wins for both: running the first gives v = 2 from the second's text, and after
// the first is recompiled the second gives 3.
TEST_F(LuaPluginTest, RecompilingReplacesTheGlobalFunction) {
    auto first = make_script("same", "v = 1");
    auto second = make_script("same", "v = 2");
    ASSERT_TRUE(plugin->compile_script(first.get(), false));
    ASSERT_TRUE(plugin->compile_script(second.get(), false));
    EXPECT_TRUE(plugin->run_script(first.get()));
    EXPECT_EQ(global_int(master, "v"), 2);

    first->set_source_code("v = 3");
    ASSERT_TRUE(plugin->compile_script(first.get(), false));
    EXPECT_TRUE(plugin->run_script(second.get()));
    EXPECT_EQ(global_int(master, "v"), 3);

    // A removed global fails the run quietly.
    ASSERT_TRUE(exec("same = nil"));
    EXPECT_FALSE(plugin->run_script(first.get()));
    // The missing function fails the run before any Lua code is called, so it does not count as an
    // error of the script.
    EXPECT_EQ(first->error_count, 0);
    EXPECT_EQ(traces.count_errors(), 0);
}

// A run calls whatever the global named after the script holds at that moment, however it got
// there, as a lookup by name would.
TEST_F(LuaPluginTest, ARunCallsWhatTheGlobalOfItsNameHoldsNow) {
    auto s = make_script("mine", "v = 'chunk'");
    ASSERT_TRUE(plugin->compile_script(s.get(), false));
    struct Case {
        const char* what;
        const char* setup;  // executed in the master state before the run
        std::function<void()> change;
        bool ran;
        const char* v;
    };
    // The cases build on each other in the same state, so their order matters. "mine" must be
    // removed before the metatable case, because __index is asked only for absent keys; the last
    // case takes the metatable off again before the script is renamed.
    const Case cases[] = {
        {"the compiled chunk", "", [] {}, true, "chunk"},
        {"redefined by a script", "function mine() v = 'redefined' end", [] {}, true, "redefined"},
        {"removed", "mine = nil", [] {}, false, "none"},
        {"given by a metatable of the globals",
         "setmetatable(_G, {__index = function(_, k) if k == 'mine' then return function() v = 'meta' end "
         "end end})",
         [] {}, true, "meta"},
        {"the script renamed", "setmetatable(_G, nil) other = function() v = 'other' end",
         [&] { s->set_name("other"); }, true, "other"},
    };
    for (const Case& c : cases) {
        // Reset before each case, so a run that calls nothing is seen as "none" and not as the
        // value left by the case before.
        ASSERT_TRUE(exec("v = 'none'")) << c.what;
        // An empty setup is skipped because executing empty text returns false, which would end
        // the test here.
        ASSERT_TRUE(!*c.setup || exec(c.setup)) << c.what;
        c.change();
        EXPECT_EQ(plugin->run_script(s.get()), c.ran) << c.what;
        lua_getglobal(master, "v");
        EXPECT_STREQ(lua_tostring(master, -1), c.v) << c.what;
        lua_pop(master, 1);
        EXPECT_EQ(lua_gettop(master), 0) << c.what;
    }
    EXPECT_EQ(traces.count_errors(), 0);
}

TEST_F(LuaPluginTest, WhichStateAScriptRunsIn) {
    auto own = make_script("own", "where = 'own'");
    // Makes the compile create a separate state for this script: the state count goes from 2 to 3,
    // and the script's lua_state points to the new one. Its global "where" never shows up in the
    // master state.
    own->new_lua_state = 1;
    ASSERT_TRUE(plugin->compile_script(own.get(), false));
    ASSERT_NE(own->lua_state, nullptr);
    EXPECT_NE(own->lua_state, master);
    EXPECT_EQ(plugin->get_state_count(), 3u);
    EXPECT_TRUE(plugin->run_script(own.get()));
    EXPECT_EQ(global_type(master, "where"), LUA_TNIL);

    // An override state is used for runs until the script is reset.
    auto s = make_script("ov", "ran_here = 1");
    ASSERT_TRUE(plugin->compile_script(s.get(), false));
    // The function "ov" was stored in the master state only, so a lookup by name in this other
    // state finds nothing until reset_script() drops the override.
    s->override_lua_state = own->lua_state;
    EXPECT_FALSE(plugin->run_script(s.get()));  // its chunk lives in the master state
    EXPECT_TRUE(plugin->reset_script(s.get()));
    EXPECT_EQ(s->override_lua_state, nullptr);
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(global_int(master, "ran_here"), 1);
}

TEST_F(LuaPluginTest, ExecutingText) {
    lua_State* other = plugin->new_state(nullptr);
    ASSERT_NE(other, nullptr);
    struct Case {
        lua_State* state;
        const char* text;
        u64 length;
        bool lock;
        bool ok;
    };
    // A nonzero length cuts the text: 5 characters of "c = 3 d = 4" leave "c = 3", so "d" stays
    // nil. Empty text, a null state and null text return false without tracing anything.
    const Case cases[] = {
        {other, "a = 1 b = 2", 0, false, true},  // length 0: the whole text
        {other, "c = 3 d = 4", 5, true, true},   // only "c = 3"
        {other, "", 0, false, false},           {nullptr, "a = 1", 0, false, false},
        {other, nullptr, 0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plugin->execute_command_on_state(c.state, c.text, c.length, c.lock), c.ok);
    EXPECT_EQ(global_int(other, "b"), 2);
    EXPECT_EQ(global_int(other, "c"), 3);
    EXPECT_EQ(global_type(other, "d"), LUA_TNIL);
    EXPECT_EQ(global_type(master, "a"), LUA_TNIL);

    EXPECT_TRUE(plugin->execute_command("m = 5", true));
    EXPECT_EQ(global_int(master, "m"), 5);
    EXPECT_FALSE(plugin->execute_command(nullptr, false));
    EXPECT_EQ(traces.count_errors(), 0);

    // Runtime and syntax errors of executed text share one line.
    const std::string runtime = "[string \"_exelua_\"]:1: oops";
    const std::string syntax = "[string \"_exelua_\"]:1: unexpected symbol near '='";
    EXPECT_FALSE(plugin->execute_command("error('oops')", false));
    EXPECT_EQ(last_error(*plugin), runtime);
    // Fails in another state than the call above, yet is read back with the same call: the last
    // error belongs to the plugin, not to a state.
    EXPECT_FALSE(plugin->execute_command_on_state(other, "x = = 1", 0, false));
    EXPECT_EQ(last_error(*plugin), syntax);
    EXPECT_EQ(traces.count(kError, "*** RUNTIME ERROR *** > " + runtime), 1);
    EXPECT_EQ(traces.count(kError, "*** RUNTIME ERROR *** > " + syntax), 1);
}

// The text is only loaded, then the chunk is dropped: the stack is back at its old level and
// "checked" exists in neither state. A null chunk name is shown as "tdn_lua_noname", both in Lua's
// message and in the traced line.
TEST_F(LuaPluginTest, CompileTextChecksSyntaxInTheSecondaryState) {
    lua_State* secondary = plugin->get_secondary_state();
    const int top = lua_gettop(secondary);
    EXPECT_TRUE(plugin->compile_text("checked = 1", "check", false));
    EXPECT_EQ(lua_gettop(secondary), top);
    EXPECT_EQ(global_type(secondary, "checked"), LUA_TNIL);
    EXPECT_EQ(global_type(master, "checked"), LUA_TNIL);
    EXPECT_FALSE(plugin->compile_text(nullptr, nullptr, false));

    struct Case {
        const char* chunk;
        std::string shown;
    };
    const Case cases[] = {{nullptr, "tdn_lua_noname"}, {"mine", "mine"}};
    for (const Case& c : cases) {
        const std::string message = "[string \"" + c.shown + "\"]:1: <name> expected near '='";
        EXPECT_FALSE(plugin->compile_text("local = 1", c.chunk, true));
        EXPECT_EQ(lua_gettop(secondary), top);
        EXPECT_EQ(last_error(*plugin), message);
        EXPECT_EQ(traces.count(kError, syntax_error(c.shown, message)), 1);
    }
}

TEST_F(LuaPluginTest, CallingGlobalFunctions) {
    ASSERT_TRUE(exec("function f() calls = (calls or 0) + 1 end  function g() error('bad') end  n = 1"));
    const int top = lua_gettop(master);
    EXPECT_TRUE(plugin->call_global_function(master, "f", false));
    EXPECT_EQ(global_int(master, "calls"), 1);
    // With true as the last argument the call only asks whether the global exists, so "calls"
    // stays at 1. A missing global is traced as an error in both modes, which makes the two lines
    // expected below.
    EXPECT_TRUE(plugin->call_global_function(master, "f", true));
    EXPECT_EQ(global_int(master, "calls"), 1);
    EXPECT_EQ(traces.count_errors(), 0);

    EXPECT_FALSE(plugin->call_global_function(master, "missing", false));
    EXPECT_FALSE(plugin->call_global_function(master, "missing", true));
    EXPECT_EQ(traces.count(kError, "error: function missing is unknown."), 2);
    EXPECT_FALSE(plugin->call_global_function(master, "g", false));
    EXPECT_EQ(traces.count(kError, "error running function g: [string \"_exelua_\"]:1: bad"), 1);
    // The lookup succeeds because "n" exists; the failure comes from Lua when the number is
    // called, hence "error running function" and not "is unknown".
    EXPECT_FALSE(plugin->call_global_function(master, "n", false));
    EXPECT_EQ(traces.count(kError, "error running function n: attempt to call a number value"), 1);
    EXPECT_FALSE(plugin->call_global_function(nullptr, "f", false));
    EXPECT_FALSE(plugin->call_global_function(master, nullptr, false));
    EXPECT_EQ(lua_gettop(master), top);
}

// Metamethods on _G can raise errors in lookups the engine makes itself: they come back as
// failures instead of reaching Lua's panic function.
TEST_F(LuaPluginTest, ErrorsFromGlobalMetamethodsAreFailures) {
    // Both handlers raise with level 0, so their messages carry no position and can be compared
    // whole. They fire only for keys that _G lacks, as "meta" and "nothing" do.
    ASSERT_TRUE(
        exec("setmetatable(_G, {__index = function(_, k) error('no ' .. k, 0) end,"
             " __newindex = function(_, k) error('locked ' .. k, 0) end})"));
    auto s = make_script("meta", "x = 1");
    // The text itself compiles; what fails is storing the chunk under the absent name "meta",
    // which calls __newindex. That is why a compile ends in a runtime error line here.
    EXPECT_FALSE(plugin->compile_script(s.get(), false));
    EXPECT_EQ(last_error(*plugin), "locked meta");
    EXPECT_EQ(traces.count(kError, runtime_error("meta", "locked meta")), 1);
    EXPECT_FALSE(plugin->call_global_function(master, "nothing", false));
    EXPECT_EQ(traces.count(kError, "error running function nothing: no nothing"), 1);
    // Set by hand so that the run takes the script as compiled and goes on to look up its global,
    // where __index raises.
    s->compiled = 1;
    EXPECT_FALSE(plugin->run_script(s.get()));
    EXPECT_EQ(last_error(*plugin), "no meta");
    EXPECT_EQ(lua_gettop(master), 0);
}

TEST_F(LuaPluginTest, ResultsNeverStayOnTheStack) {
    auto s = make_script("results", "return 1, 2, 3");
    ASSERT_TRUE(plugin->compile_script(s.get(), false));
    const int top = lua_gettop(master);
    // With three results per run, leftovers would add up to 30000 stack slots over this loop, far
    // beyond what Lua guarantees to a caller.
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(lua_gettop(master), top);

    // Every other operation, on success and on failure.
    auto failing = make_script("failing", "error('x')");
    auto non_text = make_script("non_text", "error({})");
    auto bad = make_script("bad", "x = = 1");
    const std::vector<std::function<void()>> operations = {
        [&] { plugin->execute_command("return 1, 2, 3", false); },
        [&] { plugin->execute_command("error('x')", false); },
        [&] { plugin->execute_command("error({})", false); },
        [&] { plugin->execute_command_on_state(master, "return {}, {}", 0, false); },
        [&] { plugin->run_script(failing.get()); },
        [&] { plugin->run_script(non_text.get()); },
        [&] { plugin->compile_script(bad.get(), false); },
        [&] { plugin->compile_script(s.get(), false); },
        [&] { plugin->call_global_function(master, "results", false); },
        [&] { plugin->call_global_function(master, "results", true); },
        [&] { plugin->call_global_function(master, "missing", false); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        SCOPED_TRACE(i);
        // Repeating matters: a script's first failure is traced and later ones are silent, and a
        // first run may also compile. Both ways through the code must leave the stack level alone.
        for (int n = 0; n < 3; ++n) operations[i]();
        EXPECT_EQ(lua_gettop(master), top);
    }
}

TEST_F(LuaPluginTest, LiveCodingRereadsTheFile) {
    const std::string path = temp_path("live.lua");
    write_file(path, "value = 1");
    auto s = make_script("live", nullptr);
    s->set_filename(path.c_str());
    s->live_coding = 1;
    // A null path makes the script read the file named by set_filename() above.
    ASSERT_TRUE(s->update_from_file(nullptr));
    ASSERT_TRUE(plugin->compile_script(s.get(), false));
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(global_int(master, "value"), 1);

    // The file is re-read only when a reload is pending; its text runs at every run.
    write_file(path, "value = (value or 0) + 10");
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(global_int(master, "value"), 1);
    // The test sets and clears this flag by hand. The pending run gives 1 + 10 = 11, and the run
    // after it 11 + 10 = 21; the chunk compiled at the beginning would have put the value back to
    // 1.
    s->update_from_file_pending = 1;
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(global_int(master, "value"), 11);
    s->update_from_file_pending = 0;
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(global_int(master, "value"), 21);

    // An edit with an error: the named line once, the unnamed line at every run.
    write_file(path, "error('edit')");
    s->update_from_file_pending = 1;
    EXPECT_FALSE(plugin->run_script(s.get()));
    const std::string message = last_error(*plugin);
    // The last 8 characters are ":1: edit"; the chunk name in front of them is left open.
    EXPECT_EQ(message.substr(message.size() - 8), ":1: edit");
    s->update_from_file_pending = 0;
    EXPECT_FALSE(plugin->run_script(s.get()));
    EXPECT_EQ(s->error_count, 2);
    EXPECT_STREQ(s->get_error_msg(), message.c_str());
    EXPECT_EQ(traces.count(kError, runtime_error("live", message)), 1);
    EXPECT_EQ(traces.count(kError, "*** RUNTIME ERROR *** > " + message), 2);
    // The earlier good reloads traced no "OK" either: it is written only when a reload ends a
    // series of errors.
    EXPECT_EQ(traces.count(kInfo, "OK"), 0);

    // Fixed: "OK" once, the count and the message cleared.
    write_file(path, "value = 3");
    s->update_from_file_pending = 1;
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(global_int(master, "value"), 3);
    EXPECT_EQ(s->error_count, 0);
    EXPECT_EQ(s->get_error_msg(), nullptr);
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(traces.count(kInfo, "OK"), 1);

    // A reload that fails runs the compiled chunk instead.
    std::remove(path.c_str());
    s->update_from_file_pending = 1;
    EXPECT_TRUE(plugin->run_script(s.get()));
    EXPECT_EQ(global_int(master, "value"), 1);
    EXPECT_EQ(lua_gettop(master), 0);
}

// Compiles the source in a state of its own, without running it, and returns the binary form. A
// std::string holds it because bytecode contains zero bytes.
std::string dump_chunk(const char* source) {
    lua_State* L = luaL_newstate();
    std::string bytes;
    EXPECT_EQ(luaL_loadstring(L, source), LUA_OK);
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* out) {
            // lua_dump hands the chunk over in pieces, so each is appended; returning 0 tells it
            // to go on.
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytes, 0);
    lua_close(L);
    return bytes;
}

TEST_F(LuaPluginTest, BytecodeIsRefusedByTheEnginesOwnLoads) {
    const std::string bytecode = dump_chunk("from_bytecode = 1");
    const std::string refused = "attempt to load a binary chunk (mode is 't')";
    // Lua knows a binary chunk by this first byte. Without it the loads below would fail as bad
    // text and not as refused bytecode.
    ASSERT_EQ(bytecode[0], '\x1b');

    // The length has to be passed, since counting up to the first zero byte would cut the chunk
    // short.
    EXPECT_FALSE(plugin->execute_command_on_state(master, bytecode.data(), bytecode.size(), false));
    EXPECT_EQ(last_error(*plugin), refused);
    EXPECT_EQ(traces.count(kError, "*** RUNTIME ERROR *** > " + refused), 1);

    const std::string path = temp_path("compiled.luac");
    write_file(path, bytecode);
    auto s = make_script("bin", nullptr);
    ASSERT_TRUE(s->update_from_file(path.c_str()));
    EXPECT_FALSE(plugin->compile_script(s.get(), false));
    EXPECT_EQ(s->errors_state, 1);
    // The same refusal is a syntax error when a script is compiled and a runtime error when text
    // is executed, because execution reports both kinds under one heading.
    EXPECT_EQ(traces.count(kError, syntax_error("bin", refused)), 1);
    // No length can be given here, so the text may end at the first zero byte; the first byte
    // alone is enough for the refusal.
    EXPECT_FALSE(plugin->compile_text(bytecode.c_str(), "bin", false));
    EXPECT_EQ(global_type(master, "from_bytecode"), LUA_TNIL);
    std::remove(path.c_str());

    // Scripts are trusted: Lua's own load keeps accepting what Lua accepts.
    lua_pushlstring(master, bytecode.data(), bytecode.size());
    lua_setglobal(master, "chunk");
    EXPECT_TRUE(exec("assert(load(chunk, 'c', 'b'))()"));
    EXPECT_EQ(global_int(master, "from_bytecode"), 1);
}

// Lua is linked in its C++ build: a Lua error passing a C++ frame runs that frame's destructors.
std::atomic<int> g_destroyed{0};
// Counts destructor runs in g_destroyed, which shows whether a frame was unwound or jumped over.
// Tests set the counter to 0 before they read it.
struct Sentinel {
    ~Sentinel() { ++g_destroyed; }
};

int raise_in_cpp(lua_State* L) {
    Sentinel sentinel;
    std::string owned(100, 'x');  // a heap block that a jump over this frame would leak
    // luaL_error never returns; the return only satisfies the signature. It puts the position of
    // the calling function in front of the text, and leaves it out if the caller is a C function.
    return luaL_error(L, "raised in C++ %d", 7);
}

// Calls its Lua argument; an error raised there passes this frame on its way out.
int call_through_cpp(lua_State* L) {
    Sentinel sentinel;
    std::vector<int> owned(100);
    // Leaves exactly one value on the stack: extra arguments go, and a missing one becomes nil.
    lua_settop(L, 1);
    // An unprotected call on purpose: a protected one would catch the error here, and it would not
    // pass through this frame.
    lua_call(L, 0, 0);
    return 0;
}

TEST_F(LuaPluginTest, LuaErrorsUnwindThroughCppAndCFrames) {
    lua_register(master, "raise_in_cpp", raise_in_cpp);
    lua_register(master, "call_through_cpp", call_through_cpp);
    g_destroyed = 0;

    auto s = make_script("unwind", "raise_in_cpp()");
    EXPECT_FALSE(plugin->run_script(s.get()));
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(last_error(*plugin), "[string \"unwind\"]:1: raised in C++ 7");

    auto through = make_script("through", "call_through_cpp(function() error('inner') end)");
    EXPECT_FALSE(plugin->run_script(through.get()));
    // The counter was not reset after the first script, so 2 means one more frame was unwound.
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(last_error(*plugin), "[string \"through\"]:1: inner");

    // Errors raised in and through C functions of the standard library, caught by Lua itself.
    struct Case {
        const char* text;
        const char* message;
        int destroyed;
    };
    // Called straight from pcall, raise_in_cpp has a C function as its caller and gets no
    // position; called from a Lua function it gets "_exelua_" and the line. In the same way
    // string.rep is named in full when called by pcall, but only 'rep' when called by Lua code.
    const Case cases[] = {
        {"ok, msg = pcall(string.rep)", "bad argument #1 to 'string.rep' (string expected, got no value)", 0},
        {"ok, msg = pcall(table.sort, {3, 2, 1}, function() error('cmp', 0) end)", "cmp", 0},
        {"ok, msg = pcall(raise_in_cpp)", "raised in C++ 7", 1},
        {"ok, msg = pcall(call_through_cpp, function() string.rep() end)",
         "[string \"_exelua_\"]:1: bad argument #1 to 'rep' (string expected, got no value)", 1},
        {"ok, msg = pcall(table.sort, {3, 2, 1}, function() raise_in_cpp() end)",
         "[string \"_exelua_\"]:1: raised in C++ 7", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case counts from 0, so the expected number is the count of Sentinel frames that its
        // own error passes.
        g_destroyed = 0;
        ASSERT_TRUE(exec(c.text));
        EXPECT_EQ(global_type(master, "ok"), LUA_TBOOLEAN);
        lua_getglobal(master, "msg");
        EXPECT_STREQ(lua_tostring(master, -1), c.message);
        lua_pop(master, 1);
        EXPECT_EQ(g_destroyed, c.destroyed);
    }
    EXPECT_EQ(lua_gettop(master), 0);
    EXPECT_TRUE(exec("still_fine = 1"));
}

// A stop request ends endless loops, also one that catches the error; the state serves the next run
// once the request is cleared. The scripts make the request themselves, so that it comes while
// they run.
TEST_F(LuaPluginTest, AStopRequestEndsEndlessLoopsAndTheStateStaysUsable) {
    // A lambda without captures converts to a plain Lua C function. It is registered in the master
    // state, where these scripts run.
    lua_register(master, "request_stop", [](lua_State*) {
        tdn::script_interrupt_request();
        return 0;
    });
    // The added 0 in the recursing script prevents a tail call, so the Lua stack really grows
    // until it overflows; pcall catches that and the loop starts over. The stop request must get
    // past this pcall and the one in the "catching" script.
    const struct {
        const char* name;
        const char* source;
    } cases[] = {
        {"spin", "request_stop()\nwhile true do end"},
        {"catching", "request_stop()\nwhile true do pcall(function() while true do end end) end"},
        {"recursing",
         "request_stop()\nlocal function f(n) return f(n + 1) + 0 end\nwhile true do pcall(f, 1) end"},
    };
    for (const auto& c : cases) {
        traces.clear();
        auto s = make_script(c.name, c.source);
        EXPECT_FALSE(plugin->run_script(s.get())) << c.name;
        // Must come before the next run, which a request still standing would interrupt too.
        tdn::script_interrupt_clear();
        const std::string where = "[string \"" + std::string(c.name) + "\"]:";
        // The line at which a loop is stopped can vary, so only the chunk name at the start and
        // the words after the position are checked.
        EXPECT_EQ(last_error(*plugin).rfind(where, 0), 0u) << last_error(*plugin);
        EXPECT_NE(last_error(*plugin).find(": script interrupted"), std::string::npos) << last_error(*plugin);
        EXPECT_EQ(traces.count(kError, runtime_error(c.name, last_error(*plugin))), 1) << c.name;

        auto next = make_script("next", "counted = (counted or 0) + 1");
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(plugin->run_script(next.get())) << c.name;
    }
    // Three runs after each of three scripts make 9, so the globals survived every interruption.
    EXPECT_EQ(global_int(master, "counted"), 9);
}

// A request that stands when a state is made reaches it too, and a state closed meanwhile is left
// alone.
TEST_F(LuaPluginTest, AStopRequestReachesStatesMadeWhileItStands) {
    tdn::script_interrupt_request();
    lua_State* made = plugin->new_state(nullptr);
    ASSERT_NE(made, nullptr);
    auto s = make_script("late", "while true do end");
    // Sends the script to the new state instead of the master. Its endless loop returns only if
    // the request has reached that state.
    s->lua_state = made;
    EXPECT_FALSE(plugin->run_script(s.get()));
    EXPECT_TRUE(plugin->close_state(made));
    // Cleared only after the state has been closed, so that clearing runs while a state that had
    // been interrupted no longer exists.
    tdn::script_interrupt_clear();
    EXPECT_NE(last_error(*plugin).find("script interrupted"), std::string::npos);
}

TEST_F(LuaPluginTest, ThousandStatesComeAndGo) {
    for (int i = 0; i < 1000; ++i) {
        lua_State* state = plugin->new_state(nullptr);
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(plugin->execute_command_on_state(state, "t = {string.rep('x', 100)}", 0, false));
        ASSERT_TRUE(plugin->close_state(state));
        // The pointer serves only as a key here: the plugin no longer knows it and answers false
        // instead of closing it twice.
        ASSERT_FALSE(plugin->close_state(state));
    }
    EXPECT_EQ(plugin->get_state_count(), 2u);
    EXPECT_FALSE(plugin->close_state(nullptr));
    // Not made by the plugin, so close_state() refuses it and the test has to close it itself.
    lua_State* foreign = luaL_newstate();
    EXPECT_FALSE(plugin->close_state(foreign));
    lua_close(foreign);
}

TEST_F(LuaPluginTest, ClosingTheMasterStateLeavesNoDanglingMaster) {
    ASSERT_TRUE(plugin->close_state(master));
    // The plugin clears its own pointer, so calls that need the master fail cleanly. The fixture's
    // copy is not cleared and must not be used after this.
    EXPECT_EQ(plugin->get_master_state(), nullptr);
    EXPECT_FALSE(plugin->execute_command("x = 1", false));
    auto s = make_script("s", "x = 1");
    EXPECT_FALSE(plugin->compile_script(s.get(), false));
    ASSERT_TRUE(plugin->close_state(plugin->get_secondary_state()));
    // compile_text() depends on the secondary state, which has just been closed.
    EXPECT_FALSE(plugin->compile_text("x = 1", nullptr, false));
    EXPECT_EQ(plugin->get_state_count(), 0u);
}

TEST_F(LuaPluginTest, LastErrorHandedOutOutlivesLaterErrors) {
    ASSERT_FALSE(exec("error('first', 0)"));
    const char* first = plugin->get_last_error();
    ASSERT_NE(first, nullptr);
    // The second error is both raised and read on another thread, so the text handed to this
    // thread must survive a write and a read made elsewhere.
    std::thread other([&] {
        lua_State* state = plugin->new_state(nullptr);
        EXPECT_FALSE(plugin->execute_command_on_state(state, "error('second', 0)", 0, false));
        EXPECT_STREQ(plugin->get_last_error(), "second");
        plugin->close_state(state);
    });
    other.join();
    EXPECT_STREQ(first, "first");
    // The last error is shared by all threads: asking again gives the newer text, while the
    // pointer obtained earlier still reads "first".
    EXPECT_STREQ(plugin->get_last_error(), "second");
}

// Script threads make, use and close states and raise errors while other threads compile text.
TEST_F(LuaPluginTest, ScriptThreadsShareThePluginsData) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while threads start.
        // The rest is captured by reference, which holds because all threads are joined before
        // those objects go away.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                lua_State* state = plugin->new_state(nullptr);
                if (!state) {
                    ++failures;
                    continue;
                }
                auto s = make_script("threaded", "n = (n or 0) + 1");
                // All scripts are named "threaded", but each runs in its thread's own state, so
                // their globals do not meet.
                s->lua_state = state;
                if (!plugin->run_script(s.get())) ++failures;
                if (plugin->execute_command_on_state(state, "error('thread error')", 0, false)) ++failures;
                // Another thread may have replaced the error by now, so only its presence can be
                // checked, not its text.
                if (!plugin->get_last_error()) ++failures;
                // Odd threads compile bad text and even ones good text, so the right result is
                // true just for even t. For t = 1 a correct false differs from true and counts no
                // failure; for t = 0 a correct true differs from false. Only thread 0 passes true
                // as the last argument.
                if (plugin->compile_text(t % 2 ? "x = = 1" : "x = 1", nullptr, t == 0) == (t % 2 == 1))
                    ++failures;
                if (!plugin->close_state(state)) ++failures;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, 0);
    // 4 threads times 50 rounds made 200 states; only the master and the secondary may be left.
    EXPECT_EQ(plugin->get_state_count(), 2u);
}

}  // namespace
