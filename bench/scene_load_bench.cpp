// Scene loading and teardown at 1k to 400k records with small payloads, beside a TinyXML2 parse
// that also walks every element and reads every attribute and text the loader reads; and the
// compilation of a window's INIT scripts at 1k to 40k scripts. Figures per record show whether
// the cost grows with the number of records.

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "tdn/script.h"

namespace {

using tinyxml2::XMLElement;

// Half scripts, half textures, each with a few bytes of raw data.
const std::string& scene_text(int records) {
    static std::map<int, std::string> made;
    std::string& t = made[records];
    if (!t.empty()) return t;
    t = "<?xml version=\"1.0\"?>\n<tordane>\n";
    for (int i = 0; i < records; ++i) {
        const std::string n = std::to_string(i);
        if (i % 2 == 0) {
            t.append("<script name=\"s").append(n).append("\" run_mode=\"INIT\" language=\"LUA\">");
            t.append("<raw_data><![CDATA[local v = ").append(n).append("\n]]></raw_data></script>\n");
        } else {
            t.append("<texture name=\"t").append(n).append("\" pixel_format=\"1\">");
            t.append("<raw_data raw_data_size_bytes=\"8\">a5a5a5a5a5a5a5a5</raw_data></texture>\n");
        }
    }
    t += "</tordane>\n";
    return t;
}

void count_records(benchmark::State& state, int records) {
    state.counters["records"] = records;
    state.counters["ns_per_record"] =
        benchmark::Counter(static_cast<double>(records) * static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

bool load(const std::string& text) {
    return bench::engine().core3d_load_xml_scene_graph_from_memory(text.data(), text.size(), 64, 64);
}

// Writes a block larger than the last-level cache, so that what follows finds nothing cached.
void evict_caches() {
    static std::vector<char> block(256u << 20);
    static char value = 0;
    std::memset(block.data(), ++value, block.size());
    benchmark::ClobberMemory();
}

// With `cold`, the caches are emptied before each load (see xml_teardown).
void xml_load(benchmark::State& state, bool cold) {
    const int records = static_cast<int>(state.range(0));
    const std::string& text = scene_text(records);
    tdn::AppEngine& e = bench::engine();
    for (auto _ : state) {
        if (!load(text)) {
            state.SkipWithError("the scene did not load");
            break;
        }
        state.PauseTiming();
        e.core3d_stop();
        e.core3d_start();
        if (cold) evict_caches();
        state.ResumeTiming();
    }
    count_records(state, records);
}
// Every size after a warm-up, so that each meets a heap that its own size has grown already: the
// first load of a size the process never held pays the system's first touch of every new page.
BENCHMARK_CAPTURE(xml_load, warm, false)
    ->Name("SceneLoad/xml_into_records")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(400000)
    ->MinWarmUpTime(1)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);
// Emptying the caches takes longer than a small load: the cold figures run a fixed count.
BENCHMARK_CAPTURE(xml_load, cold, true)
    ->Name("SceneLoad/xml_into_records_cold")
    ->Arg(1000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(xml_load, cold, true)
    ->Name("SceneLoad/xml_into_records_cold")
    ->Arg(400000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// With `cold`, the caches are emptied between the load and the teardown: a small scene then meets
// memory as a large one does, and the figures per record compare the work alone.
void xml_teardown(benchmark::State& state, bool cold) {
    const int records = static_cast<int>(state.range(0));
    const std::string& text = scene_text(records);
    tdn::AppEngine& e = bench::engine();
    for (auto _ : state) {
        state.PauseTiming();
        if (!load(text)) {
            state.SkipWithError("the scene did not load");
            break;
        }
        if (cold) evict_caches();
        state.ResumeTiming();
        e.core3d_stop();
        state.PauseTiming();
        e.core3d_start();
        state.ResumeTiming();
    }
    count_records(state, records);
}
BENCHMARK_CAPTURE(xml_teardown, warm, false)
    ->Name("SceneLoad/teardown")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(400000)
    ->MinWarmUpTime(1)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(xml_teardown, cold, true)
    ->Name("SceneLoad/teardown_cold")
    ->Arg(1000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(xml_teardown, cold, true)
    ->Name("SceneLoad/teardown_cold")
    ->Arg(400000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// What the loader reads of an element: its attributes by name, numbers converted.
size_t read_attributes(const XMLElement& e, std::initializer_list<const char*> text,
                       std::initializer_list<const char*> numbers) {
    size_t seen = 0;
    for (const char* name : text)
        if (const char* v = e.Attribute(name)) seen += std::strlen(v);
    for (const char* name : numbers)
        if (const char* v = e.Attribute(name)) seen += static_cast<size_t>(std::strtol(v, nullptr, 10));
    return seen;
}

size_t read_raw_data(const XMLElement& e, const char* size_attribute) {
    size_t seen = 0;
    for (const XMLElement* c = e.FirstChildElement("raw_data"); c; c = c->NextSiblingElement("raw_data")) {
        if (size_attribute) seen += read_attributes(*c, {}, {size_attribute});
        if (const tinyxml2::XMLNode* text = c->FirstChild())
            if (const char* v = text->Value()) seen += std::strlen(v);
    }
    return seen;
}

size_t walk(const tinyxml2::XMLDocument& doc) {
    const XMLElement* root = doc.FirstChildElement();
    size_t seen = read_attributes(*root, {},
                                  {"required_version_major", "required_version_minor",
                                   "required_version_patch", "required_version_build"});
    for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Name();
        if (std::strncmp(name, "texture", 64) == 0) {
            seen += read_attributes(*e, {"name", "window", "filename"},
                                    {"layer", "absolute_path", "pixel_format"});
            seen += read_raw_data(*e, "raw_data_size_bytes");
        } else if (std::strncmp(name, "script", 64) == 0) {
            seen +=
                read_attributes(*e, {"name", "run_mode", "window", "language", "filename", "zip_filename"},
                                {"update_from_file_every_frame", "livecoding_from_file", "livecoding",
                                 "livecoding_from_file_update_delay", "livecoding_interval", "layer",
                                 "active", "absolute_path", "lua_create_new_state"});
            seen += read_raw_data(*e, nullptr);
        }
    }
    return seen;
}

void tinyxml_walk(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const std::string& text = scene_text(records);
    for (auto _ : state) {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            state.SkipWithError("the text does not parse");
            break;
        }
        benchmark::DoNotOptimize(walk(doc));
    }
    count_records(state, records);
}
BENCHMARK(tinyxml_walk)
    ->Name("SceneLoad/tinyxml2_parse_walk")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(400000)
    ->MinWarmUpTime(1)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

// ---- Compilation of INIT scripts ---------------------------------------------------------------

void compile_init_scripts(benchmark::State& state) {
    const int scripts = static_cast<int>(state.range(0));
    tdn::AppEngine& e = bench::engine();
    for (auto _ : state) {
        state.PauseTiming();
        e.core3d_stop();
        e.core3d_start();
        const tdc::u32 window = bench::new_null_window();
        for (int i = 0; i < scripts && window; ++i) {
            const std::string name = "init" + std::to_string(i);
            const std::string source = "local v = " + std::to_string(i);
            tdn::ScriptRecord* r = tdn::create_script_record(&bench::kernel());
            r->set_name(name.c_str());
            tdn::Script* s = r->get_script();
            s->set_name(name.c_str());
            s->set_run_mode(tdn::SCRIPT_RUN_MODE_INIT);
            s->set_language(tdn::SCRIPT_LANGUAGE_LUA);
            s->set_source_code(source.c_str());
        }
        state.ResumeTiming();
        if (!window || !e.core3d_compile_scene_window(static_cast<int>(window))) {
            state.SkipWithError("the scene window did not compile");
            break;
        }
    }
    e.core3d_stop();
    e.core3d_start();
    count_records(state, scripts);
}
BENCHMARK(compile_init_scripts)
    ->Name("Compile/init_scripts")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->MinWarmUpTime(1)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
