// The host program's own costs: finding the scene of a zip demo whose scene entry comes after N
// other .xml entries. The archive is opened once and each entry read once, so the time per entry
// stays the same as N grows; scripts/bench.sh compares it at 16,000 entries against 1,000.

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host_files.h"
#include "tdn/app_engine.h"

namespace {

tdn::AppEngine& engine() {
    static tdn::AppEngine* e = [] {
        auto* made = new tdn::AppEngine;
        made->init();
        made->core3d_start();
        return made;
    }();
    return *e;
}

// A zip of `others` small .xml entries that are no scene, then the scene; its path.
std::string make_zip(int others) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tdn_zip_bench_" + std::to_string(others) + ".zip"))
            .string();
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return {};
    std::vector<std::string> texts;  // the archive reads them when it is closed
    texts.reserve(static_cast<size_t>(others) + 1);
    for (int i = 0; i <= others; ++i) {
        texts.push_back(i < others ? "<other><item n=\"" + std::to_string(i) + "\"/></other>\n"
                                   : std::string("<tordane><window name=\"main\" /></tordane>\n"));
        char name[32];
        std::snprintf(name, sizeof name, i < others ? "e%06d.xml" : "scene.xml", i);
        zip_source_t* source = zip_source_buffer(za, texts.back().data(), texts.back().size(), 0);
        if (!source || zip_file_add(za, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(za);
            return {};
        }
    }
    return zip_close(za) == 0 ? path : std::string();
}

void zip_scene_search(benchmark::State& state) {
    const int others = static_cast<int>(state.range(0));
    const std::string path = make_zip(others);
    if (path.empty()) {
        state.SkipWithError("the zip could not be written");
        return;
    }
    std::string entry;
    std::vector<unsigned char> text;
    std::string error;
    for (auto _ : state) {
        if (!host::zip_find_scene(engine(), path, &entry, &text, &error) || entry != "scene.xml") {
            state.SkipWithError("the scene was not found");
            break;
        }
    }
    state.SetComplexityN(others);
    std::filesystem::remove(path);
}
BENCHMARK(zip_scene_search)
    ->Name("ZipScene/find")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
