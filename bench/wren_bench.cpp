// The same work in Wren and in Lua 5.4: each script is compiled once, then
// its run function is timed. Names read Wren/<work> and Lua/<work>.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "wren.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

std::string script(const std::string& name) {
    std::ifstream in(std::string(TDN_BENCH_SCRIPTS) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void wren_error(WrenVM*, WrenErrorType, const char* module, int line, const char* message) {
    std::fprintf(stderr, "[%s line %d] %s\n", module ? module : "", line, message);
}

void wren_work(benchmark::State& state, const char* name) {
    WrenConfiguration config;
    wrenInitConfiguration(&config);
    config.errorFn = wren_error;
    WrenVM* vm = wrenNewVM(&config);
    if (wrenInterpret(vm, "main", script(std::string(name) + ".wren").c_str()) != WREN_RESULT_SUCCESS) {
        state.SkipWithError("the script does not compile");
        wrenFreeVM(vm);
        return;
    }
    wrenEnsureSlots(vm, 1);
    wrenGetVariable(vm, "main", "Bench", 0);
    WrenHandle* bench = wrenGetSlotHandle(vm, 0);
    WrenHandle* run = wrenMakeCallHandle(vm, "run()");
    for (auto _ : state) {
        wrenEnsureSlots(vm, 1);
        wrenSetSlotHandle(vm, 0, bench);
        if (wrenCall(vm, run) != WREN_RESULT_SUCCESS) {
            state.SkipWithError("the script failed");
            break;
        }
    }
    wrenReleaseHandle(vm, run);
    wrenReleaseHandle(vm, bench);
    wrenFreeVM(vm);
}

void lua_work(benchmark::State& state, const char* name) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    const std::string source = script(std::string(name) + ".lua");
    if (luaL_dostring(lua, source.c_str()) != LUA_OK) {
        state.SkipWithError(lua_tostring(lua, -1));
        lua_close(lua);
        return;
    }
    for (auto _ : state) {
        lua_getglobal(lua, "run");
        if (lua_pcall(lua, 0, 1, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(lua, -1));
            break;
        }
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

#define WORK(name)                                                                                 \
    BENCHMARK_CAPTURE(wren_work, name, #name)->Name("Wren/" #name)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(lua_work, name, #name)->Name("Lua/" #name)->Unit(benchmark::kMillisecond)

WORK(method_call);
WORK(fib);
WORK(binary_trees);
WORK(map_ops);
WORK(string_ops);
WORK(delta_blue);

}  // namespace

BENCHMARK_MAIN();
