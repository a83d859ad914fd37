// The same work in Wren and in Lua 5.4: each script is compiled once, then
// its run function is timed. Names read Wren/<work> and Lua/<work>. Both
// sides also get one native function, Native.add(a, b) (a foreign method and
// a lua_CFunction), and Wren/fiber_chain/<n> times a chain of n fibers.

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

// Reads in binary mode, so the script's bytes and line endings reach the compiler as stored on
// disk. TDN_BENCH_SCRIPTS must expand to a C string naming the folder, without a trailing slash.
std::string script(const std::string& name) {
    std::ifstream in(std::string(TDN_BENCH_SCRIPTS) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wren passes a null module for the message of a runtime error, and %s needs a real string, so an
// empty one stands in.
void wren_error(WrenVM*, WrenErrorType, const char* module, int line, const char* message) {
    std::fprintf(stderr, "[%s line %d] %s\n", module ? module : "", line, message);
}

// Native.add(a, b): two numbers read, their sum returned.
void wren_native_add(WrenVM* vm) {
    // A foreign method finds its receiver in slot 0 and its arguments from slot 1 on, and leaves
    // its result in slot 0. Both arguments are read before that write.
    wrenSetSlotDouble(vm, 0, wrenGetSlotDouble(vm, 1) + wrenGetSlotDouble(vm, 2));
}

int lua_native_add(lua_State* lua) {
    // Lua numbers the arguments from 1. The sum is pushed on top of them, and the returned 1 tells
    // Lua how many results to take from the top.
    lua_pushnumber(lua, lua_tonumber(lua, 1) + lua_tonumber(lua, 2));
    return 1;
}

// Wren asks here for the function behind a foreign method; a signature has one underscore per
// parameter, so "add(_,_)" matches two arguments only. The module name is ignored, and nullptr
// means there is no such method.
WrenForeignMethodFn wren_bind(WrenVM*, const char*, const char* class_name, bool is_static,
                              const char* signature) {
    const bool add = is_static && std::string(class_name) == "Native" && std::string(signature) == "add(_,_)";
    return add ? wren_native_add : nullptr;
}

// Runs Bench.run() of the script, or Bench.run(argument) when one is given.
void wren_run_bench(benchmark::State& state, const char* name, const double* argument) {
    WrenConfiguration config;
    wrenInitConfiguration(&config);
    config.errorFn = wren_error;
    config.bindForeignMethodFn = wren_bind;
    WrenVM* vm = wrenNewVM(&config);
    if (wrenInterpret(vm, "main", script(std::string(name) + ".wren").c_str()) != WREN_RESULT_SUCCESS) {
        state.SkipWithError("the script does not compile");
        wrenFreeVM(vm);
        return;
    }
    wrenEnsureSlots(vm, 1);
    wrenGetVariable(vm, "main", "Bench", 0);
    // Handles keep the class and the call signature alive between calls, while slots are
    // overwritten by each call.
    WrenHandle* bench = wrenGetSlotHandle(vm, 0);
    WrenHandle* run = wrenMakeCallHandle(vm, argument ? "run(_)" : "run()");
    for (auto _ : state) {
        // The slots are filled anew for each iteration because the call leaves its result in slot
        // 0, where the receiver has to be.
        wrenEnsureSlots(vm, 2);
        wrenSetSlotHandle(vm, 0, bench);
        if (argument) wrenSetSlotDouble(vm, 1, *argument);
        if (wrenCall(vm, run) != WREN_RESULT_SUCCESS) {
            state.SkipWithError("the script failed");
            // After SkipWithError the timed loop must be left by hand; break still reaches the
            // handle releases, which have to come before wrenFreeVM.
            break;
        }
    }
    wrenReleaseHandle(vm, run);
    wrenReleaseHandle(vm, bench);
    wrenFreeVM(vm);
}

void wren_work(benchmark::State& state, const char* name) { wren_run_bench(state, name, nullptr); }

void wren_fiber_chain(benchmark::State& state) {
    const double count = static_cast<double>(state.range(0));
    wren_run_bench(state, "fiber_chain", &count);
}

void lua_work(benchmark::State& state, const char* name) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    static const luaL_Reg native[] = {{"add", lua_native_add}, {nullptr, nullptr}};
    // The new table is left on the Lua stack and lua_setglobal pops it. It is registered before
    // the script runs, so top-level code can already use Native.
    luaL_newlib(lua, native);
    lua_setglobal(lua, "Native");
    const std::string source = script(std::string(name) + ".lua");
    if (luaL_dostring(lua, source.c_str()) != LUA_OK) {
        // The message is a string owned by the Lua state, so it is handed over before lua_close
        // frees it.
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
        // The one requested result is popped each time; otherwise the stack would grow with the
        // iteration count.
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

// The name is turned into a string as well: WORK(fib) registers Wren/fib on fib.wren and Lua/fib
// on fib.lua.
#define WORK(name)                                                                                 \
    BENCHMARK_CAPTURE(wren_work, name, #name)->Name("Wren/" #name)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(lua_work, name, #name)->Name("Lua/" #name)->Unit(benchmark::kMillisecond)

WORK(method_call);
WORK(fib);
WORK(binary_trees);
WORK(map_ops);
WORK(string_ops);
WORK(delta_blue);
WORK(foreign_call);

BENCHMARK(wren_fiber_chain)
    ->Name("Wren/fiber_chain")
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
