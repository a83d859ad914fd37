// The engine's own costs, each beside a baseline timed in the same run (scripts/bench.sh turns the
// pairs into ratios): here a script-library call against a bare C function, and the started engine
// that the other files' benchmarks share (frame_bench.cpp, registry_bench.cpp,
// scene_load_bench.cpp).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_engine.h"
#include "engine/engine_state.h"
#include "engine/window3d.h"
#include "null_renderer.h"
#include "scripting/lua/binding.h"
#include "scripting/lua/lua_core_plugin.h"
#include "scripting/lua_libs.h"
#include "tdc/tdc.h"
#include "tdn/script.h"

namespace {

// ---- Script-library call -------------------------------------------------------------------

int td_add(lua_State* L) {
    lua_pushnumber(L, tdn::lua::arg_number(L, 1) + tdn::lua::arg_number(L, 2));
    return 1;
}
int bare_add(lua_State* L) {
    lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
    return 1;
}
const tdn::lua::LibEntry kBenchLib[] = {{"add", td_add}, {nullptr, nullptr}};

constexpr const char* kCallLoop = "local s = 0 for i = 1, 1000000 do s = %s.add(i, s) end return s";

void lua_call_loop(benchmark::State& state, bool engine_entry) {
    lua_State* L = luaL_newstate();
    if (!lua_host_register_libraries(nullptr, L, false) || !lua_host_register_td_libraries(L, "td_")) {
        state.SkipWithError("the engine's libraries did not open");
        lua_close(L);
        return;
    }
    tdn::lua::register_lua_lib(L, "td_", "bench", kBenchLib);
    lua_settop(L, 0);
    lua_newtable(L);
    lua_pushcfunction(L, bare_add);
    lua_setfield(L, -2, "add");
    lua_setglobal(L, "bare");
    char source[128];
    std::snprintf(source, sizeof source, kCallLoop, engine_entry ? "td_bench" : "bare");
    if (luaL_loadstring(L, source) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        lua_pop(L, 1);
    }
    lua_close(L);
}
BENCHMARK_CAPTURE(lua_call_loop, td, true)->Name("LuaCall/td_entry")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lua_call_loop, bare, false)->Name("LuaCall/bare_cfunction")->Unit(benchmark::kMillisecond);

// ---- What a stop request costs a script run before one is made ------------------------------
// The Lua core plugin's states can be interrupted: a watcher thread sets a count hook on them when
// a request comes. Measured: a script run through the plugin against the same chunk in a state
// that is not watched, opened with the same libraries (target <= 1.02); shown beside them, that run
// with a count hook set for good.

constexpr const char* kHookWork =
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
    "local s = 0 for i = 1, 200000 do s = s + i % 7 end\n"
    "return fib(22) + s\n";

void bare_hook(lua_State*, lua_Debug*) {}

void lua_run_bare(benchmark::State& state, bool count_hook) {
    lua_State* L = luaL_newstate();
    if (!lua_host_register_libraries(nullptr, L, false) || !lua_host_register_td_libraries(L, "td_")) {
        state.SkipWithError("the engine's libraries did not open");
        lua_close(L);
        return;
    }
    if (count_hook) lua_sethook(L, bare_hook, LUA_MASKCOUNT, 4096);
    if (luaL_loadstring(L, kHookWork) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        lua_pop(L, 1);
    }
    lua_close(L);
}
BENCHMARK_CAPTURE(lua_run_bare, plain, false)->Name("LuaRun/unwatched_state")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lua_run_bare, hooked, true)
    ->Name("LuaRun/unwatched_state_count_hook")
    ->Unit(benchmark::kMillisecond);

void lua_run_plugin(benchmark::State& state) {
    tdn::LuaCorePlugin plugin(nullptr);
    if (!plugin.start()) {
        state.SkipWithError("the Lua plugin did not start");
        return;
    }
    tdn::Script script;
    script.set_name("work");
    script.set_source_code(kHookWork);
    if (!plugin.compile_script(&script, false)) {
        state.SkipWithError("the script does not compile");
        return;
    }
    for (auto _ : state)
        if (!plugin.run_script(&script)) {
            state.SkipWithError("the script failed");
            break;
        }
    plugin.stop();
}
BENCHMARK(lua_run_plugin)->Name("LuaRun/plugin_state")->Unit(benchmark::kMillisecond);

// ---- A started engine whose renderer file makes recording renderers --------------------------

}  // namespace

namespace bench {

tdn::AppEngine& engine() {
    static tdn::AppEngine* e = [] {
        auto* made = new tdn::AppEngine;
        made->init();
        made->core3d_start();
        tdc::PluginFiles::add(
            kNullFile, []() -> tdc::Plugin* { return new tdc::NullRenderer(tdc::RENDERER_API_OPENGL); });
        return made;
    }();
    return *e;
}

tdn::Kernel& kernel() {
    engine();
    return *tdn::engine_kernel();
}

tdc::u32 new_null_window() {
    // The window made for the benchmark before is closed first, so that a whole run never fills the
    // kernel's window list.
    static tdc::u32 last = 0;
    if (last) tdn::kernel_kill_window3d(&kernel(), last);
    last = engine().core3d_create_window3d_v5(kNullFile, nullptr, nullptr, false, -1, 64, 64, 32, 24, nullptr,
                                              false, 0, 0, false, false, false, false, false, false, false,
                                              false, 0, nullptr);
    return last;
}

long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return 0;
}

}  // namespace bench

BENCHMARK_MAIN();
