// Registry lookups among 100,000 records, by id, by name and by core node, each on its hit and its
// miss path, beside std::unordered_map::find of the same keys in the same order; and the resident
// memory of such a registry.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_engine.h"
#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "tdc/node.h"

namespace {

// Times lookups in a registry of synthetic records and reports what such a registry costs in
// memory. make_scene fills a BigScene with records, shuffled keys that hit, keys that miss, and
// memory samples taken on the way. One scene without core nodes serves the memory figures and one
// with them serves the lookups; each is built on first use and kept until the process ends. A
// lookup benchmark hands a key list and a callable to lookups, which times one call per iteration;
// the baselines fill their maps from the same records before that loop starts.
constexpr size_t kRecordCount = 100000;

// records keeps the order of creation, but ids and names are shuffled separately, so equal
// positions in these vectors do not belong to the same record. The memory fields are in kB.
struct BigScene {
    tdn::SceneRegistry registry;
    std::vector<tdn::RegistryRecord*> records;
    std::vector<tdn::u32> ids, absent_ids;
    std::vector<std::string> names, absent_names;
    long rss_before_kb = 0, rss_after_kb = 0, hwm_after_kb = 0, rss_indexed_kb = 0;
};

// Object records named object_N, with a core node each when asked; the lookup keys shuffled.
BigScene* make_scene(bool with_nodes) {
    auto* s = new BigScene;
    // Sampled before the reserve, so the growth also covers the vector of record pointers, about 8
    // bytes per record on a 64-bit system, besides the records and the registry's tables.
    s->rss_before_kb = bench::status_kb("VmRSS");
    s->records.reserve(kRecordCount);
    for (size_t i = 0; i < kRecordCount; ++i) {
        auto* r = new tdn::RegistryRecord(tdn::RECORD_KIND_OBJECT);
        if (with_nodes) {
            auto* node = new tdc::Object;
            r->set_core_node(nullptr, node);
            // Drops the reference held here, and only after the record has been given the node;
            // released earlier, the node could be gone before it is handed over.
            node->release();
        }
        char name[32];
        std::snprintf(name, sizeof name, "object_%zu", i);
        r->set_name(name);
        tdn::scene_registry_add(&s->registry, r);
        s->records.push_back(r);
    }
    // Both samples are taken before the first lookup by name, which keeps the name index out of
    // them. VmHWM is the peak of the whole process, so it includes whatever ran before this scene.
    s->rss_after_kb = bench::status_kb("VmRSS");
    s->hwm_after_kb = bench::status_kb("VmHWM");
    // The name index is built by the first lookup by name.
    tdn::scene_registry_find_by_name(&s->registry, "object_0");
    s->rss_indexed_kb = bench::status_kb("VmRSS");
    // The fixed seed gives the same key order on each run with the same standard library.
    // Shuffling keeps the lookups from following the order in which the records were allocated.
    std::mt19937 random(7);
    for (size_t i = 0; i < kRecordCount; ++i) {
        s->ids.push_back(s->records[i]->id);
        s->names.push_back(s->records[i]->name);
        char name[32];
        std::snprintf(name, sizeof name, "absent_%zu", i);
        s->absent_names.push_back(name);
    }
    // Ids above every id handed out so far.
    const tdn::u32 top = *std::max_element(s->ids.begin(), s->ids.end());
    // With a top id of 100000 the absent ids are 100001, 100008, 100015 and so on up to 799994.
    // They stay absent because nothing is added to this registry after make_scene.
    for (size_t i = 0; i < kRecordCount; ++i) s->absent_ids.push_back(top + 1 + static_cast<tdn::u32>(i) * 7);
    std::shuffle(s->ids.begin(), s->ids.end(), random);
    std::shuffle(s->names.begin(), s->names.end(), random);
    return s;
}

BigScene& plain_scene() {
    static BigScene* s = make_scene(false);
    return *s;
}

BigScene& node_scene() {
    // The first lookup benchmark to run pays for building the scene, but before its timed loop, so
    // the cost stays out of its figure.
    static BigScene* s = make_scene(true);
    return *s;
}

void memory(benchmark::State& state) {
    BigScene& s = plain_scene();
    // The figures were sampled while the scene was built; the loop only gives the library an
    // iteration to run.
    for (auto _ : state) benchmark::DoNotOptimize(s.records.data());
    const double n = static_cast<double>(kRecordCount);
    state.counters["records"] = n;
    state.counters["peak_rss_kb"] = static_cast<double>(s.hwm_after_kb);
    // Growth of resident memory counts new pages only, so heap memory that was freed earlier and
    // is used again here does not show up.
    state.counters["rss_growth_kb"] = static_cast<double>(s.rss_after_kb - s.rss_before_kb);
    // For example, a growth of 20,000 kB over 100,000 records gives 204.8 bytes per record.
    state.counters["bytes_per_record"] = static_cast<double>(s.rss_after_kb - s.rss_before_kb) * 1024.0 / n;
    state.counters["name_index_bytes_per_record"] =
        static_cast<double>(s.rss_indexed_kb - s.rss_after_kb) * 1024.0 / n;
}
BENCHMARK(memory)->Name("Memory/scene_100000_records")->Iterations(1);

// Runs `find` over the keys in turn.
template <class Key, class Find>
void lookups(benchmark::State& state, const std::vector<Key>& keys, Find find) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find(keys[i]));
        // Wraps by comparison, which spares the timed loop a division. keys must not be empty,
        // since keys[i] is read before this test.
        if (++i == keys.size()) i = 0;
    }
}

enum Path { kHit, kMiss };

void registry_by_id(benchmark::State& state, Path path) {
    BigScene& s = node_scene();
    lookups(state, path == kHit ? s.ids : s.absent_ids,
            [&](tdn::u32 id) { return tdn::scene_registry_find_by_id(&s.registry, id); });
}
BENCHMARK_CAPTURE(registry_by_id, hit, kHit)->Name("Registry/find_by_id");
BENCHMARK_CAPTURE(registry_by_id, miss, kMiss)->Name("Registry/find_by_id_miss");

// Takes the same ids in the same order as registry_by_id, so the two figures can be set side by
// side.
void registry_core_node(benchmark::State& state, Path path) {
    BigScene& s = node_scene();
    lookups(state, path == kHit ? s.ids : s.absent_ids,
            [&](tdn::u32 id) { return tdn::scene_registry_get_core_node(&s.registry, id); });
}
BENCHMARK_CAPTURE(registry_core_node, hit, kHit)->Name("Registry/get_core_node");
BENCHMARK_CAPTURE(registry_core_node, miss, kMiss)->Name("Registry/get_core_node_miss");

void registry_by_name(benchmark::State& state, Path path) {
    BigScene& s = node_scene();
    // make_scene has already done one lookup by name, so building the index does not fall into the
    // timed loop.
    lookups(state, path == kHit ? s.names : s.absent_names, [&](const std::string& name) {
        return tdn::scene_registry_find_by_name(&s.registry, name.c_str());
    });
}
BENCHMARK_CAPTURE(registry_by_name, hit, kHit)->Name("Registry/find_by_name");
BENCHMARK_CAPTURE(registry_by_name, miss, kMiss)->Name("Registry/find_by_name_miss");

// The baselines: the same keys in the same order through std::unordered_map.
void map_by_id(benchmark::State& state, Path path) {
    BigScene& s = node_scene();
    std::unordered_map<tdn::u32, tdn::RegistryRecord*> map;
    for (tdn::RegistryRecord* r : s.records) map.emplace(r->id, r);
    lookups(state, path == kHit ? s.ids : s.absent_ids, [&](tdn::u32 id) { return map.find(id); });
}
BENCHMARK_CAPTURE(map_by_id, hit, kHit)->Name("Registry/unordered_map_find");
BENCHMARK_CAPTURE(map_by_id, miss, kMiss)->Name("Registry/unordered_map_find_miss");

void map_by_name(benchmark::State& state, Path path) {
    BigScene& s = node_scene();
    std::unordered_map<std::string, tdn::RegistryRecord*> map;
    // emplace would ignore a repeated name, but the numbered names are all different, so the map
    // ends up with each record. Its std::string keys are its own copies.
    for (tdn::RegistryRecord* r : s.records) map.emplace(r->name, r);
    lookups(state, path == kHit ? s.names : s.absent_names,
            [&](const std::string& name) { return map.find(name); });
}
BENCHMARK_CAPTURE(map_by_name, hit, kHit)->Name("Registry/unordered_map_find_name");
BENCHMARK_CAPTURE(map_by_name, miss, kMiss)->Name("Registry/unordered_map_find_name_miss");

// What one lookup of the registry pays beyond its table: the same unordered_map::find inside the
// registry's lock, and the registry's id table read without the lock.
void map_by_id_locked(benchmark::State& state) {
    BigScene& s = node_scene();
    std::unordered_map<tdn::u32, tdn::RegistryRecord*> map;
    for (tdn::RegistryRecord* r : s.records) map.emplace(r->id, r);
    lookups(state, s.ids, [&](tdn::u32 id) {
        // The lock is taken anew for each lookup and held until find has produced its result. No
        // other thread is started here to compete for it, so this is the price of an uncontended
        // lock.
        tdc::ThreadLockGuard guard(s.registry.lock);
        return map.find(id);
    });
}
BENCHMARK(map_by_id_locked)->Name("Registry/unordered_map_find_locked");

void map_by_name_locked(benchmark::State& state) {
    BigScene& s = node_scene();
    std::unordered_map<std::string, tdn::RegistryRecord*> map;
    for (tdn::RegistryRecord* r : s.records) map.emplace(r->name, r);
    lookups(state, s.names, [&](const std::string& name) {
        tdc::ThreadLockGuard guard(s.registry.lock);
        return map.find(name);
    });
}
BENCHMARK(map_by_name_locked)->Name("Registry/unordered_map_find_name_locked");

void id_table_unlocked(benchmark::State& state) {
    BigScene& s = node_scene();
    // Reading the table without the lock relies on nothing changing the registry while the
    // benchmark runs.
    lookups(state, s.ids, [&](tdn::u32 id) { return s.registry.records_by_id.find(id); });
}
BENCHMARK(id_table_unlocked)->Name("Registry/id_table_find_unlocked");

}  // namespace
