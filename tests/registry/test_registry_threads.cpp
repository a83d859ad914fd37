// The scene registry under two threads: one adds, looks up and kills records while the other
// refreshes a window's copy and reads what the copy lists.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

#include "engine/scene_registry.h"
#include "registry_helpers.h"

namespace {

using tdn::RegistryRecord;
using tdn::SceneRegistry;
using tdn::u32;

// Under the lock, every listed record and its node are mapped, and every mapped node belongs to
// a mapped record: a removal is never seen half done.
int inconsistencies(SceneRegistry& scene) {
    tdc::ThreadLockGuard guard(scene.lock);
    int bad = 0;
    for (RegistryRecord* r : scene.list(tdn::RECORD_KIND_MESH)) {
        if (!scene.records_by_id.contains(r->id)) ++bad;
        if (tdc::Node* n = r->core_node(); n && !scene.nodes_by_id.contains(n->getid())) ++bad;
    }
    for (const auto& [id, node] : scene.nodes_by_id)
        if (!scene.records_by_id.contains(id)) ++bad;
    return bad;
}

TEST(RegistryThreads, AddsLookupsAndKillsWhileACopyRefreshes) {
    SceneRegistry scene;
    SceneRegistry copy(true);
    ASSERT_TRUE(scene_registry_attach_copy(&scene, &copy));
    std::atomic<bool> done{false};
    std::atomic<int> refresher_faults{0};
    std::atomic<long> refreshes{0};

    std::thread refresher([&] {
        while (!done.load()) {
            if (!scene_registry_refresh(&scene, &copy)) ++refresher_faults;
            ++refreshes;
            refresher_faults += inconsistencies(scene);
            // What the copy lists stays alive, node included, until this thread refreshes again.
            std::vector<RegistryRecord*> listed;
            {
                tdc::ThreadLockGuard guard(copy.lock);
                listed = copy.list(tdn::RECORD_KIND_MESH);
            }
            for (RegistryRecord* r : listed) {
                if (scene_registry_find_by_id(&copy, r->id) != r) ++refresher_faults;
                tdc::Node* node = scene_registry_get_core_node(&copy, r->id);
                if (node && node->get_type() != tdc::NODE_TYPE_MESH) ++refresher_faults;
            }
        }
    });

    int faults = 0;
    std::deque<RegistryRecord*> alive;
    for (int i = 0; i < 10000; ++i) {
        auto* r = new RegistryRecord(tdn::RECORD_KIND_MESH);
        tdc::Mesh* node = registry_test::attach_new(r);
        if (!scene_registry_add(&scene, r)) ++faults;
        alive.push_back(r);
        if (scene_registry_find_by_id(&scene, r->id) != r) ++faults;
        if (scene_registry_get_core_node(&scene, r->id) != node) ++faults;
        if (i % 16 == 0 && scene_registry_find_by_name(&scene, r->name.c_str()) != r) ++faults;
        // Out and back in: the refresher must never see a removal half done.
        RegistryRecord* some = alive[static_cast<size_t>(i) % alive.size()];
        if (!scene_registry_remove(&scene, some) || !scene_registry_add(&scene, some)) ++faults;
        if (alive.size() > 64) {
            RegistryRecord* old = alive.front();
            alive.pop_front();
            const u32 id = old->id;
            if (!scene_registry_kill_record(&scene, old, nullptr, true)) ++faults;
            if (scene_registry_find_by_id(&scene, id) != nullptr) ++faults;
        }
    }
    // Let the copy see a few versions while the records are still coming and going.
    while (refreshes.load() < 3) std::this_thread::yield();
    done = true;
    refresher.join();
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(refresher_faults.load(), 0);

    for (RegistryRecord* r : alive) scene_registry_kill_record(&scene, r, nullptr, true);
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy));
    EXPECT_TRUE(scene.retired.empty());
    EXPECT_TRUE(copy.list(tdn::RECORD_KIND_MESH).empty());
}

}  // namespace
