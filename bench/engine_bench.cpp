// The engine's own costs, each beside a baseline timed in the same run: a script-library call
// against a bare C function, a frame against direct calls of its compiled scripts, registry
// lookups against std::unordered_map, an XML scene load against TinyXML2's parse alone, and the
// resident memory of a large scene. scripts/bench.sh turns the pairs into ratios.

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/script_passes.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "null_renderer.h"
#include "scripting/lua/lua_core_plugin.h"
#include "scripting/lua_libs.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"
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

constexpr const char* kNullFile = "null_renderer.so";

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
    return *tdn::engine_kernel();
}

// ---- Resident memory of a large scene, and registry lookups among its records ----------------

long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return 0;
}

constexpr size_t kRecordCount = 100000;

struct BigScene {
    tdn::SceneRegistry registry;
    std::vector<tdn::RegistryRecord*> records;
    long rss_before_kb = 0, rss_after_kb = 0, hwm_after_kb = 0;
};

BigScene& big_scene() {
    static BigScene* scene = [] {
        auto* s = new BigScene;
        s->rss_before_kb = status_kb("VmRSS");
        s->records.reserve(kRecordCount);
        for (size_t i = 0; i < kRecordCount; ++i) {
            auto* r = new tdn::RegistryRecord(tdn::RECORD_KIND_OBJECT);
            char name[32];
            std::snprintf(name, sizeof name, "object_%zu", i);
            r->set_name(name);
            tdn::scene_registry_add(&s->registry, r);
            s->records.push_back(r);
        }
        s->rss_after_kb = status_kb("VmRSS");
        s->hwm_after_kb = status_kb("VmHWM");
        return s;
    }();
    return *scene;
}

void memory(benchmark::State& state) {
    BigScene& s = big_scene();
    for (auto _ : state) benchmark::DoNotOptimize(s.records.data());
    state.counters["records"] = static_cast<double>(kRecordCount);
    state.counters["peak_rss_kb"] = static_cast<double>(s.hwm_after_kb);
    state.counters["rss_growth_kb"] = static_cast<double>(s.rss_after_kb - s.rss_before_kb);
    state.counters["bytes_per_record"] =
        static_cast<double>(s.rss_after_kb - s.rss_before_kb) * 1024.0 / static_cast<double>(kRecordCount);
}
BENCHMARK(memory)->Name("Memory/scene_100000_records")->Iterations(1);

std::vector<tdn::u32> shuffled_ids() {
    std::vector<tdn::u32> ids;
    for (tdn::RegistryRecord* r : big_scene().records) ids.push_back(r->id);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    return ids;
}

void registry_by_id(benchmark::State& state) {
    BigScene& s = big_scene();
    const std::vector<tdn::u32> ids = shuffled_ids();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tdn::scene_registry_find_by_id(&s.registry, ids[i]));
        if (++i == ids.size()) i = 0;
    }
}
BENCHMARK(registry_by_id)->Name("Registry/find_by_id");

void unordered_map_find(benchmark::State& state) {
    BigScene& s = big_scene();
    std::unordered_map<tdn::u32, tdn::RegistryRecord*> map;
    for (tdn::RegistryRecord* r : s.records) map.emplace(r->id, r);
    const std::vector<tdn::u32> ids = shuffled_ids();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(ids[i]));
        if (++i == ids.size()) i = 0;
    }
}
BENCHMARK(unordered_map_find)->Name("Registry/unordered_map_find");

void registry_core_node(benchmark::State& state) {
    BigScene& s = big_scene();
    const std::vector<tdn::u32> ids = shuffled_ids();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tdn::scene_registry_get_core_node(&s.registry, ids[i]));
        if (++i == ids.size()) i = 0;
    }
}
BENCHMARK(registry_core_node)->Name("Registry/get_core_node");

void registry_by_name(benchmark::State& state) {
    BigScene& s = big_scene();
    std::vector<std::string> names;
    for (tdn::RegistryRecord* r : s.records) names.push_back(r->name);
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tdn::scene_registry_find_by_name(&s.registry, names[i].c_str()));
        if (++i == names.size()) i = 0;
    }
}
BENCHMARK(registry_by_name)->Name("Registry/find_by_name")->Unit(benchmark::kMicrosecond);

// ---- Scene loading ---------------------------------------------------------------------------

const std::string& big_xml() {
    static const std::string text = [] {
        std::string t = "<?xml version=\"1.0\"?>\n<tordane>\n";
        const std::string lua(1800, 'x');
        std::string hex;
        for (int i = 0; i < 1024; ++i) hex += "a5";
        for (int i = 0; t.size() < 5u * 1024u * 1024u; ++i) {
            const std::string n = std::to_string(i);
            t.append("<script name=\"s").append(n).append("\" run_mode=\"FRAME\" livecoding=\"0\">");
            t.append("<raw_data><![CDATA[local v = 1 -- ").append(lua).append("\n]]></raw_data></script>\n");
            t.append("<texture name=\"t").append(n).append("\"><raw_data raw_data_size_bytes=\"1024\">");
            t.append(hex).append("</raw_data></texture>\n");
        }
        return t + "</tordane>\n";
    }();
    return text;
}

void xml_load(benchmark::State& state) {
    const std::string& text = big_xml();
    tdn::AppEngine& e = engine();
    for (auto _ : state) {
        if (!e.core3d_load_xml_scene_graph_from_memory(text.data(), text.size(), 64, 64)) {
            state.SkipWithError("the scene did not load");
            break;
        }
        state.PauseTiming();
        e.core3d_stop();
        e.core3d_start();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(xml_load)->Name("SceneLoad/xml_into_records")->Unit(benchmark::kMillisecond);

void tinyxml_parse(benchmark::State& state) {
    const std::string& text = big_xml();
    for (auto _ : state) {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            state.SkipWithError("the text does not parse");
            break;
        }
        benchmark::DoNotOptimize(doc.RootElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(tinyxml_parse)->Name("SceneLoad/tinyxml2_parse")->Unit(benchmark::kMillisecond);

// ---- Frame overhead --------------------------------------------------------------------------

constexpr int kFrameScripts = 10;

struct FrameScene {
    int window = 0;
    lua_State* state = nullptr;
    std::vector<int> chunks;
    std::string error;
};

FrameScene& frame_scene() {
    static FrameScene* made = [] {
        auto* f = new FrameScene;
        tdn::AppEngine& e = engine();
        const tdc::u32 id = e.core3d_create_window3d_v5(kNullFile, nullptr, nullptr, false, -1, 64, 64, 32,
                                                        24, nullptr, false, 0, 0, false, false, false, false,
                                                        false, false, false, false, 0, nullptr);
        tdn::Window3d* w = tdn::kernel_get_window3d(&kernel(), id);
        if (!w) {
            f->error = "no window on the recording renderer";
            return f;
        }
        auto* lua = dynamic_cast<tdn::LuaCorePlugin*>(tdn::window3d_ensure_lua_plugin(&kernel(), w));
        if (!lua || !tdn::window3d_init_lua_master_state(&kernel(), w)) {
            f->error = "no Lua plugin";
            return f;
        }
        std::vector<std::string> sources;
        for (int i = 0; i < kFrameScripts; ++i) {
            char name[32], source[64];
            std::snprintf(name, sizeof name, "frame%d", i);
            std::snprintf(source, sizeof source, "n%d = (n%d or 0) + 1", i, i);
            tdn::ScriptRecord* r = tdn::create_script_record(&kernel());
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
            f->error = "the scene window did not compile";
            return f;
        }
        f->window = static_cast<int>(id);
        f->state = lua->get_master_state();
        for (const std::string& source : sources) {
            if (luaL_loadstring(f->state, source.c_str()) != LUA_OK) {
                f->error = "a script does not compile";
                return f;
            }
            f->chunks.push_back(luaL_ref(f->state, LUA_REGISTRYINDEX));
        }
        return f;
    }();
    return *made;
}

void frame(benchmark::State& state) {
    FrameScene& f = frame_scene();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        if (!engine().core3d_render_frame(f.window, 0.016f)) {
            state.SkipWithError("the frame failed");
            break;
        }
}
BENCHMARK(frame)->Name("Frame/render_frame_10_scripts")->Unit(benchmark::kMicrosecond);

void direct_calls(benchmark::State& state) {
    FrameScene& f = frame_scene();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        for (int chunk : f.chunks) {
            lua_rawgeti(f.state, LUA_REGISTRYINDEX, chunk);
            if (lua_pcall(f.state, 0, 0, 0) != LUA_OK) {
                state.SkipWithError("a script failed");
                return;
            }
        }
}
BENCHMARK(direct_calls)->Name("Frame/direct_pcalls_10_scripts")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
