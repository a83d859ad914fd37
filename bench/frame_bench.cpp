// The frame road on the recording renderer: its fixed cost (a window without scripts) and its cost
// per FRAME script (10 against 100 scripts), beside bare lua_pcalls of the same compiled chunks in
// the same Lua state.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "engine/script_passes.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "scripting/lua/lua_core_plugin.h"
#include "scripting/lua/lua_support.h"
#include "tdc/journal.h"
#include "tdn/script.h"

namespace {

// Sets up an engine with a chosen number of small Lua scripts and times them in two ways, as whole
// rendered frames and as plain calls. frame_scene() returns this struct with either a window, a
// Lua state and the compiled chunks, or a text in error, which both benchmarks check before they
// time anything. The chunks are registry references that hold only in this state. They change the
// same globals as the engine's scripts, so both sides do the same work.
struct FrameScene {
    int window = 0;
    lua_State* state = nullptr;
    std::vector<int> chunks;  // the scripts' sources, compiled once more for the baseline
    std::string error;
};

// A fresh engine with one window on the recording renderer and `count` FRAME scripts.
FrameScene frame_scene(int count) {
    FrameScene f;
    tdn::AppEngine& e = bench::engine();
    // Restarting drops what an earlier run left behind, so that only this run's scripts are in the
    // frame.
    e.core3d_stop();
    e.core3d_start();
    const tdc::u32 id = bench::new_null_window();
    tdn::Window3d* w = tdn::kernel_get_window3d(&bench::kernel(), id);
    if (!w) {
        f.error = "no window on the recording renderer";
        return f;
    }
    // The cast gives null for a missing plugin and for one of another type, so one test covers
    // both. The master state has to be set up before it is fetched below.
    auto* lua = dynamic_cast<tdn::LuaCorePlugin*>(tdn::window3d_ensure_lua_plugin(&bench::kernel(), w));
    if (!lua || !tdn::window3d_init_lua_master_state(&bench::kernel(), w)) {
        f.error = "no Lua plugin";
        return f;
    }
    std::vector<std::string> sources;
    for (int i = 0; i < count; ++i) {
        char name[32], source[64];
        std::snprintf(name, sizeof name, "frame%d", i);
        // Each script counts in a global of its own. For i = 7 the source is "n7 = (n7 or 0) + 1",
        // where "or 0" serves the first run, when n7 is still nil.
        std::snprintf(source, sizeof source, "n%d = (n%d or 0) + 1", i, i);
        tdn::ScriptRecord* r = tdn::create_script_record(&bench::kernel());
        r->set_name(name);
        tdn::Script* s = r->get_script();
        s->set_name(name);
        s->set_run_mode(tdn::SCRIPT_RUN_MODE_FRAME);
        s->set_language(tdn::SCRIPT_LANGUAGE_LUA);
        s->set_source_code(source);
        s->live_coding = 0;
        sources.push_back(source);
    }
    if (!e.core3d_compile_scene_window(static_cast<int>(id))) {
        f.error = "the scene window did not compile";
        return f;
    }
    f.window = static_cast<int>(id);
    f.state = lua->get_master_state();
    for (const std::string& source : sources) {
        if (luaL_loadstring(f.state, source.c_str()) != LUA_OK) {
            f.error = "a script does not compile";
            return f;
        }
        // luaL_ref pops the compiled function and stores it in the registry, which keeps it from
        // being collected and leaves the stack as it was.
        f.chunks.push_back(luaL_ref(f.state, LUA_REGISTRYINDEX));
    }
    return f;
}

// The recording renderer's calls in one frame.
int renderer_calls(int window) {
    tdc::Journal& j = tdc::Journal::get();
    j.clear();
    j.enable(true);
    bench::engine().core3d_render_frame(window, 0.016f);
    j.enable(false);
    int calls = 0;
    // Searching backwards from position 0 can match only at the start, so this counts entries that
    // begin with "renderer." and not those that hold it further on.
    for (const std::string& entry : j.entries()) calls += entry.rfind("renderer.", 0) == 0 ? 1 : 0;
    j.clear();
    return calls;
}

void frame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    FrameScene f = frame_scene(count);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        if (!bench::engine().core3d_render_frame(f.window, 0.016f)) {
            state.SkipWithError("the frame failed");
            break;
        }
    state.counters["scripts"] = count;
    // Counted in one extra frame after the loop, so that writing the journal does not add to the
    // measured times.
    state.counters["renderer_calls"] = renderer_calls(f.window);
}
// The time at 100 scripts less the time at 10, divided by 90, gives the cost of one more script
// without the fixed part.
BENCHMARK(frame)->Name("Frame/render_frame")->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kNanosecond);

void direct_calls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    FrameScene f = frame_scene(count);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        for (int chunk : f.chunks) {
            // The function is pushed again for each call because lua_pcall pops it. With no
            // results asked for, the stack is level after each chunk.
            lua_rawgeti(f.state, LUA_REGISTRYINDEX, chunk);
            if (lua_pcall(f.state, 0, 0, 0) != LUA_OK) {
                state.SkipWithError("a script failed");
                // A return is needed here, since a break would leave only the inner loop over the
                // chunks.
                return;
            }
        }
    state.counters["scripts"] = count;
}
// There is no run with 0 scripts, as it would time an empty loop.
BENCHMARK(direct_calls)->Name("Frame/direct_pcalls")->Arg(10)->Arg(100)->Unit(benchmark::kNanosecond);

}  // namespace
