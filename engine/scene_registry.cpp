#include "engine/scene_registry.h"

#include <algorithm>

#include "tdc/journal.h"
#include "tdc/node.h"
#include "tdc/resource.h"
#include "tdc/scene_mgr.h"

namespace tdn {

RegistryRecord::RegistryRecord(u32 kind_) : id(tdc::GenId::next()), kind(kind_) {
    name = "node_" + std::to_string(id);
}

RegistryRecord::~RegistryRecord() { set_core_node(nullptr); }

void RegistryRecord::set_core_node(tdc::Node* node) {
    if (node_ == node) return;
    if (node_) node_->release();
    node_ = node;
    if (node_) id = node_->getid();
}

SceneRegistry::SceneRegistry(bool keeps) : keeps_records(keeps ? 1 : 0) {}

SceneRegistry::~SceneRegistry() {
    {
        tdc::ThreadLockGuard guard(lock);
        scene_registry_purge(this, nullptr, 0);
        records_by_id.clear();
        nodes_by_id.clear();
    }
    change_counter = 0;
    tdc::journal(keeps_records ? "registry.copy_destroyed" : "registry.destroyed");
}

static bool kind_in_range(u32 kind) { return kind >= 1 && kind <= kRecordKindCount; }

bool scene_registry_add(SceneRegistry* registry, RegistryRecord* record) {
    if (!registry || !record) return false;
    tdc::ThreadLockGuard guard(registry->lock);
    if (tdc::Node* n = record->core_node()) registry->nodes_by_id[n->getid()] = n;
    registry->records_by_id[record->id] = record;
    if (kind_in_range(record->kind)) registry->list(record->kind).push_back(record);
    ++registry->change_counter;
    return true;
}

bool scene_registry_remove(SceneRegistry* registry, RegistryRecord* record) {
    if (!registry || !record) return false;
    tdc::ThreadLockGuard guard(registry->lock);
    if (tdc::Node* n = record->core_node()) {
        registry->nodes_by_id.erase(n->getid());
        ++registry->change_counter;
    }
    registry->records_by_id.erase(record->id);
    if (!kind_in_range(record->kind)) return false;
    auto& l = registry->list(record->kind);
    auto it = std::find(l.begin(), l.end(), record);
    if (it == l.end()) return false;
    l.erase(it);
    ++registry->change_counter;
    return true;
}

// Order in which the kinds are purged: dependants before what they use, windows last.
static constexpr u32 kPurgeOrder[] = {3, 2, 7, 8, 9, 11, 16, 12, 13, 14, 17, 18, 19, 4, 5, 6, 20, 15, 10, 1};

void scene_registry_purge(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key) {
    for (u32 kind : kPurgeOrder) {
        auto& l = registry->list(kind);
        for (RegistryRecord* r : l) {
            registry->records_by_id.erase(r->id);
            if (r->owner_key == owner_key && r->core_node()) {
                tdc::Node* n = r->core_node();
                switch (kind) {
                    case RECORD_KIND_SCRIPT:
                    case RECORD_KIND_WINDOW:
                        break;
                    case RECORD_KIND_GPU_PROGRAM:
                        if (tdc::GpuProgramMgr::get().release_resource(renderer, n) > 0) r->set_core_node(nullptr);
                        break;
                    case RECORD_KIND_MATERIAL:
                        if (tdc::MaterialMgr::get().release_resource(renderer, n) > 0) r->set_core_node(nullptr);
                        break;
                    case RECORD_KIND_TEXTURE:
                        if (tdc::TextureMgr::get().release_texture(renderer, static_cast<tdc::Texture*>(n), nullptr) >
                            0)
                            r->set_core_node(nullptr);
                        break;
                    default:
                        r->set_core_node(nullptr);
                        break;
                }
            }
            if (!registry->keeps_records) {
                r->clear();
                delete r;
            }
        }
        l.clear();
    }
}

bool scene_registry_release_all(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key) {
    if (!registry) return false;
    {
        tdc::ThreadLockGuard guard(registry->lock);
        scene_registry_purge(registry, renderer, owner_key);
        registry->records_by_id.clear();
        registry->nodes_by_id.clear();
    }
    registry->change_counter = 0;
    return true;
}

Scene3d::Scene3d() : registry(std::make_unique<SceneRegistry>(false)) {}

Scene3d::~Scene3d() {
    registry.reset();
    if (core_scene) tdc::SceneMgr::get().kill_scene(nullptr, core_scene);
}

}  // namespace tdn
