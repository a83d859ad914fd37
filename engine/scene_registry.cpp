/*
 * Keeps records and core nodes findable by id, name, kind and run mode, and decides when a removed
 * record may be destroyed. Changes to the lists and maps raise a version. A window's copy shares
 * the record pointers and stores the version it was taken at; comparing the two tells whether it
 * needs a refresh and whether it may still point to a killed record, which waits in `retired`
 * until no copy does. Functions call one another with locks already held, so the same thread must
 * be able to take a lock again.
 */
#include "engine/scene_registry.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"
#include "tdc/scene_mgr.h"
#include "tdn/script.h"

namespace tdn {

// The registry's side of a record: which registry owns it.
struct RegistryLink {
    // Returns a reference, so callers both read and set the owner through it.
    static SceneRegistry*& owner(RegistryRecord* record) { return record->owner_registry_; }
};

namespace {

using Guard = tdc::ThreadLockGuard;

// Kinds start at 1 because `list(kind)` indexes with kind - 1; a 0 let through would wrap round to
// a huge index.
bool kind_in_range(u32 kind) { return kind >= 1 && kind <= kRecordKindCount; }

void note_change(SceneRegistry* registry, u32 count = 1) {
    // The counter goes back to 0 on a release, so it cannot tell whether a copy is stale; the
    // version only rises, and copies are compared by it.
    registry->change_counter += count;
    ++registry->version;
}

// The scene registry that a registry copies, or the registry itself.
SceneRegistry* scene_of(SceneRegistry* registry) {
    // A detached copy gives null here, so callers must cope with having no scene registry at all.
    return registry && registry->keeps_records ? registry->source : registry;
}

// Drops the id's core-node entry when it names the node (compared, never followed).
void unmap_node(SceneRegistry* registry, u32 id, const tdc::Node* node) {
    // An id that another node has taken since keeps its entry, and no change is counted.
    if (registry->nodes_by_id.find(id) != node) return;
    registry->nodes_by_id.erase(id);
    note_change(registry);
}

// The first record with the id in the search order.
RegistryRecord* search_lists(SceneRegistry* registry, u32 id) {
    // Walks the lists record by record, so callers turn to it only once an id has turned up twice.
    for (u32 kind : kRegistrySearchOrder)
        for (RegistryRecord* r : registry->list(kind))
            if (r->id == id) return r;
    return nullptr;
}

// Enters the record under its id, unless a record that the search order finds first has it.
void map_record(SceneRegistry* registry, RegistryRecord* record) {
    // Say a record of kind 2 with id 5 is mapped and one of kind 7 with id 5 is added: the insert
    // fails, the walk meets kind 7 before kind 2, and the entry moves to the newcomer. Added the
    // other way round, the entry stays. The record has to be in its list already, or the walk
    // cannot choose it.
    auto [mapped, inserted] = registry->records_by_id.try_emplace(record->id, record);
    if (inserted || mapped == record) return;
    // Stays set until the maps are emptied, even if the clash goes away, so later removals keep
    // looking for a successor.
    registry->shared_ids = true;
    if (RegistryRecord* first = search_lists(registry, record->id))
        registry->records_by_id.assign(record->id, first);
}

// A lookup's hit goes into the id map; with no id carried twice it is there already.
void map_hit(SceneRegistry* registry, RegistryRecord* record) {
    if (registry->shared_ids) map_record(registry, record);
}

// Drops the record's id entry when it names the record; another record with the id takes it.
void unmap_record(SceneRegistry* registry, RegistryRecord* record) {
    // The record must have left its kind list before this, or the walk below could find it and map
    // it again.
    if (registry->records_by_id.find(record->id) != record) return;
    registry->records_by_id.erase(record->id);
    if (!registry->shared_ids) return;
    if (RegistryRecord* next = search_lists(registry, record->id))
        registry->records_by_id.assign(record->id, next);
}

// Run-mode lists count as well, since they hold record pointers of their own.
bool holds_nothing(const SceneRegistry* registry) {
    if (!registry->records_by_id.empty() || !registry->nodes_by_id.empty()) return false;
    for (const auto& l : registry->kinds)
        if (!l.empty()) return false;
    for (const auto& l : registry->run_mode_lists)
        if (!l.empty()) return false;
    return true;
}

// Whether some copy of the scene registry was taken before `version` and still holds records.
bool a_copy_may_point_to(SceneRegistry* scene, u64 version) {
    for (SceneRegistry* copy : scene->copies) {
        Guard guard(copy->lock);
        // A removal that takes the registry from version 10 to 12 is stamped 12: a copy that saw
        // 10 may still list the record, one that saw 12 was taken after it had gone. An emptied
        // copy has seen 0 but holds nothing, so it delays no destruction. The caller holds the
        // scene registry's lock, which keeps `copies` steady.
        if (copy->version_seen < version && !holds_nothing(copy)) return true;
    }
    return false;
}

void destroy_record(RegistryRecord* record) {
    record->clear();
    delete record;
}

void destroy_retired(const RetiredRecord& entry) {
    // Either part may be null: a node retired by itself has no record, and a kill that detached
    // nothing has no node. The release gives back the reference taken when the entry was made.
    if (entry.record) destroy_record(entry.record);
    if (entry.detached_node) entry.detached_node->release();
}

// Destroys the killed records that no copy can reach any more (all of them when `all`).
void collect_retired(SceneRegistry* scene, bool all) {
    std::vector<RetiredRecord> done;
    // Entries that must wait move to the front in their old order and the rest is cut off. With
    // `all` the test fails for each entry, so the split falls at the start and the whole list
    // goes.
    auto keep = std::stable_partition(
        scene->retired.begin(), scene->retired.end(),
        [&](const RetiredRecord& e) { return !all && a_copy_may_point_to(scene, e.version); });
    done.assign(keep, scene->retired.end());
    // The finished entries leave the list before the first is destroyed, so `retired` at no time
    // names a destroyed record.
    scene->retired.erase(keep, scene->retired.end());
    for (const RetiredRecord& e : done) destroy_retired(e);
}

// Touches neither the records nor `version_seen`; the caller resets the latter.
void empty_registry(SceneRegistry* registry) {
    for (auto& l : registry->kinds) l.clear();
    for (auto& l : registry->run_mode_lists) l.clear();
    registry->records_by_id.clear();
    registry->nodes_by_id.clear();
    registry->shared_ids = false;
    registry->unmapped_nodes = false;
    registry->names.reset();
    ++registry->version;
}

// The scene registry's records are about to go: no copy may keep pointing to them.
void empty_copies(SceneRegistry* scene) {
    for (SceneRegistry* copy : scene->copies) {
        Guard guard(copy->lock);
        empty_registry(copy);
        // The scene registry's version has risen above 0 by the end of the release, so a seen
        // version of 0 makes the next refresh copy everything anew.
        copy->version_seen = 0;
    }
}

// Gives -1 for a mode without a list; callers must test for it before casting to an index, since
// the cast would make it a huge number.
int run_mode_list_index(u32 run_mode) {
    switch (run_mode) {
        case SCRIPT_RUN_MODE_INIT:
            return RUN_MODE_LIST_INIT;
        case SCRIPT_RUN_MODE_PREFRAME:
            return RUN_MODE_LIST_PREFRAME;
        case SCRIPT_RUN_MODE_FRAME:
            return RUN_MODE_LIST_FRAME;
        case SCRIPT_RUN_MODE_FRAME2:
            return RUN_MODE_LIST_FRAME2;
        case SCRIPT_RUN_MODE_SIZE:
            return RUN_MODE_LIST_SIZE;
        case SCRIPT_RUN_MODE_ZOMBIE:
            return RUN_MODE_LIST_ZOMBIE;
        case SCRIPT_RUN_MODE_DRAG_N_DROP:
            return RUN_MODE_LIST_DRAG_N_DROP;
        case SCRIPT_RUN_MODE_TERMINATE:
            return RUN_MODE_LIST_TERMINATE;
        case SCRIPT_RUN_MODE_TIMER:
            return RUN_MODE_LIST_TIMER;
        default:
            return -1;
    }
}

// Names that agree in their first 127 characters count as equal, whatever follows. `other` must
// not be null.
bool names_equal(const std::string& name, const char* other) {
    return std::strncmp(name.c_str(), other, kRecordNameCompareLength) == 0;
}

// The first record of the kind (0: of any kind, in the search order) with the name, from the name
// index of a registry that owns its records. The caller holds the lock.
RegistryRecord* indexed_first(SceneRegistry* registry, const char* name, u32 kind) {
    // The first round builds the index if there is none, adding records in the search order. A
    // miss on an index reported as stale throws it away and the second round searches a fresh one,
    // whose answer is final even if it is a miss.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!registry->names.built()) {
            registry->names.start();
            for (u32 k : kRegistrySearchOrder)
                for (RegistryRecord* r : registry->list(k)) registry->names.add(r);
        }
        bool stale = false;
        RegistryRecord* r = registry->names.first(name, kind, &stale);
        if (r || !stale || attempt == 1) return r;
        // A name written past the registry: the index no longer holds; build it from the lists.
        registry->names.reset();
    }
    return nullptr;
}

// Releases a purged record's core node the way its kind needs.
void release_for_purge(SceneRegistry* registry, RegistryRecord* record, u32 kind, tdc::Renderer* renderer) {
    tdc::Node* node = record->core_node();
    // What was entered under the node (a particle system's emitters and actions, core-made
    // children) goes with it: no map may keep it.
    scene_registry_unmap_record_less(registry, record);
    switch (kind) {
        case RECORD_KIND_SCRIPT:
        case RECORD_KIND_WINDOW:
            // Scripts and windows keep their core node through a purge; only what was entered
            // under it has been unmapped.
            return;
        case RECORD_KIND_GPU_PROGRAM:
            // The record lets go of its node only if the manager's release returns more than 0,
            // and otherwise keeps pointing to it. Materials and textures follow the same rule.
            if (node && tdc::GpuProgramMgr::get().release_resource(renderer, node) > 0)
                record->set_core_node(renderer, nullptr);
            return;
        case RECORD_KIND_MATERIAL:
            if (node && tdc::MaterialMgr::get().release_resource(renderer, node) > 0)
                record->set_core_node(renderer, nullptr);
            return;
        case RECORD_KIND_TEXTURE:
            // A null node, or one that is no texture, fails the cast and nothing is released.
            if (auto* texture = dynamic_cast<tdc::Texture*>(node)) {
                // Has to come before the manager's release, after which the texture may no longer
                // exist.
                release_texture_plugin_data(texture);
                if (tdc::TextureMgr::get().release_texture(renderer, texture, nullptr) > 0)
                    record->set_core_node(renderer, nullptr);
            }
            return;
        default:
            record->set_core_node(renderer, nullptr);
            return;
    }
}

// Drops every record of the registry (the caller holds its lock): an owning registry first empties
// its copies, so that none keeps pointing to what is destroyed here.
void release_records(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key) {
    if (!registry->keeps_records) empty_copies(registry);
    scene_registry_purge(registry, renderer, owner_key);
    // The purge erases only the id entries of listed records, so what else the maps hold, such as
    // a record whose kind has no list or a node entered by itself, is dropped here.
    registry->records_by_id.clear();
    registry->nodes_by_id.clear();
    registry->shared_ids = false;
    registry->unmapped_nodes = false;
    registry->names.reset();
    // With the copies emptied above, killed records have nobody left to wait for.
    if (!registry->keeps_records) collect_retired(registry, true);
}

}  // namespace

SceneRegistry::SceneRegistry(bool keeps) : keeps_records(keeps ? 1 : 0) {}

SceneRegistry::~SceneRegistry() {
    SceneRegistry* scene = source;
    {
        tdc::OptionalLockGuard scene_guard(scene ? &scene->lock : nullptr);
        Guard guard(lock);
        release_records(this, nullptr, 0);
        for (SceneRegistry* copy : copies) {
            Guard copy_guard(copy->lock);
            // A copy that outlives its scene registry is cut loose, so that it does not reach for
            // a destroyed lock later.
            copy->source = nullptr;
        }
        copies.clear();
        change_counter = 0;
        for (auto& l : run_mode_lists) l.clear();
    }
    // Takes this copy off the scene registry's `copies`, so that no later walk over them reaches a
    // destroyed registry, and lets the records it held back go. Both locks are free by now and are
    // taken again in their order.
    if (scene) scene_registry_detach_copy(this);
    tdc::journal(keeps_records ? "registry.copy_destroyed" : "registry.destroyed");
}

bool scene_registry_add(SceneRegistry* registry, RegistryRecord* record) {
    if (!registry || !record) return false;
    Guard guard(registry->lock);
    if (RegistryLink::owner(record) == registry) {
        // A second entry would be destroyed twice.
        tdc::LogMgr::get().tracef_warning("scene registry: record %u is already registered", record->id);
        return false;
    }
    // Takes the id over from a node that was mapped under it before.
    if (tdc::Node* node = record->core_node()) registry->nodes_by_id.assign(node->getid(), node);
    // A record of a kind outside the range gets an id entry but no list, owner or name entry, so
    // walks over the lists pass it by.
    if (kind_in_range(record->kind)) {
        registry->list(record->kind).push_back(record);
        // Only an owning registry signs the record and indexes its name; a copy just lists it.
        if (!registry->keeps_records) {
            RegistryLink::owner(record) = registry;
            registry->names.add(record);
        }
    }
    // Comes after the listing, because a clash of ids is settled by walking the lists.
    map_record(registry, record);
    note_change(registry);
    return true;
}

// The record is not destroyed and its core node stays attached; both are left to the caller.
bool scene_registry_remove(SceneRegistry* registry, RegistryRecord* record) {
    if (!registry || !record) return false;
    Guard guard(registry->lock);
    if (tdc::Node* node = record->core_node()) {
        if (registry->nodes_by_id.find(node->getid()) == node) registry->nodes_by_id.erase(node->getid());
        note_change(registry);
    }
    if (RegistryLink::owner(record) == registry) RegistryLink::owner(record) = nullptr;
    bool listed = false;
    if (kind_in_range(record->kind)) {
        auto& l = registry->list(record->kind);
        auto it = std::find(l.begin(), l.end(), record);
        if (it != l.end()) {
            l.erase(it);
            listed = true;
            registry->names.remove(record);
        }
    }
    unmap_record(registry, record);
    // False does not mean that nothing happened: the id and node entries may be gone already,
    // though no list held the record.
    if (!listed) return false;
    note_change(registry);
    return true;
}

// On a registry that owns its records the pointer may be dead as soon as this returns true, since
// destruction waits only for copies that are behind.
bool scene_registry_kill_record(SceneRegistry* registry, RegistryRecord* record, tdc::Renderer* renderer,
                                bool detach_node) {
    if (!registry || !record) return false;
    // Destruction waits in the scene registry, whose lock comes first.
    SceneRegistry* scene = registry->keeps_records ? registry->source : registry;
    tdc::OptionalLockGuard scene_guard(scene && scene != registry ? &scene->lock : nullptr);
    Guard guard(registry->lock);
    // A record that no list holds is neither detached nor destroyed.
    if (!scene_registry_remove(registry, record)) return false;
    // Has to run while the core node is still attached: a particle system's emitters and actions
    // are found through it.
    scene_registry_unmap_record_less(registry, record);
    tdc::Node* held = nullptr;
    if (tdc::Node* node = detach_node ? record->core_node() : nullptr) {
        node->add_ref();  // copies' maps may still name it
        held = node;
        record->set_core_node(renderer, nullptr);
    }
    // A kill through a copy leaves the record out, since the scene registry still owns it. The
    // version is read after the removal, so that copies taken before it count as behind. With no
    // scene registry, nothing waits and a detached node is released at once.
    RetiredRecord entry{registry->keeps_records ? nullptr : record, held, scene ? scene->version : 0};
    if (scene && a_copy_may_point_to(scene, entry.version))
        scene->retired.push_back(entry);
    else
        destroy_retired(entry);
    return true;
}

// Tries the node map, then the node of the record with that id, which is cached for the next
// lookup. No reference is taken for the caller.
tdc::Node* scene_registry_get_core_node(SceneRegistry* registry, u32 id) {
    if (!registry) return nullptr;
    Guard guard(registry->lock);
    if (tdc::Node* mapped = registry->nodes_by_id.find(id)) return mapped;
    // The scene registry maps the node of every record it lists, unless an entry was dropped on
    // its own or ids are shared; a copy may lack the nodes attached since it was taken.
    if (!registry->keeps_records && !registry->shared_ids && !registry->unmapped_nodes) return nullptr;
    RegistryRecord* record = scene_registry_find_by_id(registry, id);
    tdc::Node* node = record ? record->core_node() : nullptr;
    // A cache fill, not a change: copies need not refresh for it.
    if (node) registry->nodes_by_id.try_emplace(id, node);
    return node;
}

RegistryRecord* scene_registry_find_by_id(SceneRegistry* registry, u32 id) {
    if (!registry) return nullptr;
    Guard guard(registry->lock);
    return registry->records_by_id.find(id);
}

RegistryRecord* scene_registry_find_by_name(SceneRegistry* registry, const char* name) {
    if (!registry || !name) return nullptr;
    Guard guard(registry->lock);
    if (!registry->keeps_records) {
        RegistryRecord* r = indexed_first(registry, name, 0);
        if (r) map_hit(registry, r);
        return r;
    }
    for (u32 kind : kRegistrySearchOrder)
        if (RegistryRecord* r = scene_registry_find_in_list_by_name(registry, kind, name)) return r;
    return nullptr;
}

RegistryRecord* scene_registry_find_in_list_by_id(SceneRegistry* registry, u32 kind, u32 id) {
    if (!registry || !kind_in_range(kind)) return nullptr;
    Guard guard(registry->lock);
    RegistryRecord* mapped = registry->records_by_id.find(id);
    if (mapped && mapped->kind == kind) return mapped;
    // Every listed record's id is mapped: a miss, or an id that no other record carries, ends here.
    if (!mapped || !registry->shared_ids) return nullptr;
    // Say records of kinds 7 and 2 share an id: the map names the one of kind 7, so a lookup in
    // kind 2 gets this far and has to walk its list.
    for (RegistryRecord* r : registry->list(kind)) {
        if (r->id != id) continue;
        // Settles the entry by the search order; it does not simply hand it to this record.
        map_record(registry, r);
        return r;
    }
    return nullptr;
}

RegistryRecord* scene_registry_find_in_list_by_name(SceneRegistry* registry, u32 kind, const char* name) {
    if (!registry || !name || !kind_in_range(kind)) return nullptr;
    Guard guard(registry->lock);
    if (!registry->keeps_records) {
        RegistryRecord* r = indexed_first(registry, name, kind);
        if (r) map_hit(registry, r);
        return r;
    }
    for (RegistryRecord* r : registry->list(kind)) {
        if (!names_equal(r->name, name)) continue;
        map_hit(registry, r);
        return r;
    }
    return nullptr;
}

// `kind` is not checked, so callers must pass one from 1 to `kRecordKindCount`. An index is a
// position in the list and shifts down when an earlier record is removed; one past the end gives
// null.
static RegistryRecord* record_at(SceneRegistry* registry, u32 kind, u64 index) {
    if (!registry) return nullptr;
    Guard guard(registry->lock);
    auto& l = registry->list(kind);
    if (index >= l.size()) return nullptr;
    map_hit(registry, l[index]);
    return l[index];
}

RegistryRecord* scene_registry_get_gpu_program_by_index(SceneRegistry* registry, u64 index) {
    return record_at(registry, RECORD_KIND_GPU_PROGRAM, index);
}

RegistryRecord* scene_registry_get_script_by_index(SceneRegistry* registry, u64 index) {
    return record_at(registry, RECORD_KIND_SCRIPT, index);
}

bool scene_registry_enter_core_node(SceneRegistry* registry, tdc::Node* node) {
    if (!registry || !node) return false;
    Guard guard(registry->lock);
    registry->nodes_by_id.assign(node->getid(), node);
    note_change(registry);
    return true;
}

bool scene_registry_remember_record_less(SceneRegistry* registry, RegistryRecord* record,
                                         const tdc::Node* node, u32 parent) {
    SceneRegistry* scene = scene_of(registry);
    // A detached copy has no scene registry to lock, so nothing is remembered and the answer is
    // false.
    if (!scene || !record || !node) return false;
    Guard guard(scene->lock);
    auto& list = record->record_less_nodes;
    const u32 id = node->getid();
    // Both must match: an id used again by another node gets an entry of its own.
    for (const RecordLessNode& n : list)
        if (n.id == id && n.node == node) return true;
    try {
        list.push_back(RecordLessNode{id, node, parent});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void scene_registry_unmap_record_less(SceneRegistry* registry, RegistryRecord* record) {
    if (!registry || !record) return;
    SceneRegistry* scene = scene_of(registry);
    tdc::OptionalLockGuard scene_guard(scene ? &scene->lock : nullptr);
    // The remembered nodes, and a particle system's emitters and actions however they were
    // entered (the system is still alive here).
    auto* ps = dynamic_cast<tdc::ParticleSystem*>(record->core_node());
    // Runs once for each map to be cleaned; entries that name another node by now stay.
    auto unmap_all = [&](SceneRegistry* r) {
        for (const RecordLessNode& n : record->record_less_nodes) unmap_node(r, n.id, n.node);
        if (!ps) return;
        for (u32 i = 0; i < ps->get_num_emitters(); ++i)
            if (tdc::Node* sub = ps->get_emitter_by_index(i)) unmap_node(r, sub->getid(), sub);
        for (u32 i = 0; i < ps->get_num_actions(); ++i)
            if (tdc::Node* sub = ps->get_action_by_index(i)) unmap_node(r, sub->getid(), sub);
    };
    // With nothing to unmap, the walk over the copies and their locks is spared.
    if (record->record_less_nodes.empty() && !ps) return;
    if (!scene) {
        // A copy that left its scene registry: only its own map is left to clean.
        Guard guard(registry->lock);
        unmap_all(registry);
    } else {
        unmap_all(scene);
        for (SceneRegistry* copy : scene->copies) {
            Guard copy_guard(copy->lock);
            unmap_all(copy);
        }
    }
    // Cleared only after the last map has been cleaned, since each pass reads the list.
    record->record_less_nodes.clear();
}

void scene_registry_forget_record_less_below(SceneRegistry* registry, RegistryRecord* record, u32 id,
                                             SceneRegistry* copy) {
    SceneRegistry* scene = scene_of(registry);
    if (!scene || !record) return;
    Guard guard(scene->lock);
    auto& list = record->record_less_nodes;
    // Moves the nodes below `id` behind `below`, level by level, without allocating.
    auto below = list.end();
    auto is_below = [&](u32 parent) {
        return parent == id ||
               std::any_of(below, list.end(), [&](const RecordLessNode& n) { return n.id == parent; });
    };
    // Take `id` 1 and the entries 11 under 10, then 10 under 1. The first pass leaves 11, as its
    // parent has not moved yet, and moves 10; the second finds 10 behind `below` and moves 11.
    // Passes go on until one moves nothing.
    for (bool moved = true; moved;) {
        moved = false;
        for (auto it = list.begin(); it != below;) {
            // Keeps the node's own entry in front even if its parents lead back to it.
            if (it->id != id && is_below(it->parent)) {
                // The swap brings an unchecked entry to `it`, so `it` must not advance. Each move
                // shrinks the front part, so the loop ends.
                std::iter_swap(it, --below);
                moved = true;
            } else {
                ++it;
            }
        }
    }
    tdc::OptionalLockGuard copy_guard(copy ? &copy->lock : nullptr);
    for (auto it = below; it != list.end(); ++it) {
        unmap_node(scene, it->id, it->node);
        if (copy) unmap_node(copy, it->id, it->node);
    }
    list.erase(below, list.end());
    // The node itself is forgotten too: its kill unmaps it.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const RecordLessNode& n) { return n.id == id; }),
               list.end());
}

bool scene_registry_retire_node(SceneRegistry* registry, tdc::Node* node, tdc::Renderer* renderer) {
    SceneRegistry* scene = scene_of(registry);
    if (!scene || !node) return false;
    Guard guard(scene->lock);
    node->add_ref();  // held until no copy can point to it
    release_core_node(renderer, node);
    // The node's ids must have been unmapped before the call: that raised the version, so a copy
    // that has seen this one no longer maps the node.
    const RetiredRecord entry{nullptr, node, scene->version};
    if (a_copy_may_point_to(scene, entry.version))
        scene->retired.push_back(entry);
    else
        destroy_retired(entry);
    return true;
}

bool scene_registry_unmap_core_node(SceneRegistry* registry, u32 id, const tdc::Node* only) {
    if (!registry) return false;
    Guard guard(registry->lock);
    tdc::Node* mapped = registry->nodes_by_id.find(id);
    // With `only` given, an id that belongs to another node by now is left alone.
    if (!mapped || (only && mapped != only)) return false;
    registry->nodes_by_id.erase(id);
    // Only a node that its record still holds leaves a gap that lookups must fill.
    const RegistryRecord* holder = registry->records_by_id.find(id);
    // From here on a miss in the node map no longer proves that no record has such a node, so
    // lookups ask the record too, until the maps are emptied.
    if (holder && holder->core_node() == mapped) registry->unmapped_nodes = true;
    note_change(registry);
    return true;
}

bool scene_registry_rekey(SceneRegistry* registry, RegistryRecord* record, u32 new_id) {
    if (!registry || !record) return false;
    Guard guard(registry->lock);
    // The record must be in this registry's list, or in its id map when its kind has no list.
    if (kind_in_range(record->kind)) {
        auto& l = registry->list(record->kind);
        if (std::find(l.begin(), l.end(), record) == l.end()) return false;
    } else {
        if (registry->records_by_id.find(record->id) != record) return false;
    }
    if (record->id == new_id) return true;
    const u32 old_id = record->id;
    const bool was_mapped = registry->records_by_id.find(old_id) == record;
    if (was_mapped) registry->records_by_id.erase(old_id);
    // Set before the search for a successor, which would otherwise find this record again under
    // its old id. The node map goes by the node's own id and is not touched.
    record->id = new_id;
    if (was_mapped && registry->shared_ids)
        if (RegistryRecord* next = search_lists(registry, old_id))
            registry->records_by_id.assign(old_id, next);
    map_record(registry, record);
    note_change(registry);
    return true;
}

void scene_registry_rename(SceneRegistry* registry, RegistryRecord* record, const char* name) {
    if (!record || !name) return;
    std::string fresh(name);  // the text may be the record's own name
    if (!registry) {
        record->name = std::move(fresh);
        return;
    }
    Guard guard(registry->lock);
    // The old name is kept for the index. No change is counted: copies share the record and read
    // the new name from it.
    const std::string old = std::exchange(record->name, std::move(fresh));
    if (kind_in_range(record->kind) && RegistryLink::owner(record) == registry)
        registry->names.rename(record, old, registry->list(record->kind));
}

void scene_registry_sort_scripts_by_run_mode(SceneRegistry* registry) {
    if (!registry) return;
    Guard guard(registry->lock);
    for (auto& l : registry->run_mode_lists) l.clear();
    // Within a mode, scripts keep the order of the kind list. A record without a script, or with a
    // mode that has no list, is left out, and a mode changed later counts only at the next sort.
    for (RegistryRecord* r : registry->list(RECORD_KIND_SCRIPT)) {
        Script* script = r->script();
        const int index = script ? run_mode_list_index(script->run_mode) : -1;
        if (index >= 0) registry->run_mode_lists[static_cast<size_t>(index)].push_back(r);
    }
}

void scene_registry_clear_run_mode_lists(SceneRegistry* registry) {
    if (!registry) return;
    Guard guard(registry->lock);
    for (auto& l : registry->run_mode_lists) l.clear();
}

const std::vector<RegistryRecord*>* scene_registry_run_mode_list(const SceneRegistry* registry,
                                                                 u32 run_mode) {
    const int index = run_mode_list_index(run_mode);
    if (!registry || index < 0) return nullptr;
    // Points at the registry's own list, so the next sort or clear changes what the caller sees.
    return &registry->run_mode_lists[static_cast<size_t>(index)];
}

u64 scene_registry_run_mode_count(const SceneRegistry* registry, u32 run_mode) {
    const auto* l = scene_registry_run_mode_list(registry, run_mode);
    return l ? l->size() : 0;
}

void scene_registry_clear_kind_lists(SceneRegistry* registry) {
    if (!registry) return;
    Guard guard(registry->lock);
    // The run-mode lists, `change_counter` and the records' owner links stay as they were.
    for (auto& l : registry->kinds) l.clear();
    registry->records_by_id.clear();
    registry->nodes_by_id.clear();
    registry->shared_ids = false;
    registry->unmapped_nodes = false;
    registry->names.reset();
    ++registry->version;
}

bool scene_registry_attach_copy(SceneRegistry* scene, SceneRegistry* copy) {
    // Both roles are checked: the scene registry must own its records and the copy must not.
    if (!scene || !copy || scene == copy || scene->keeps_records || !copy->keeps_records) return false;
    if (copy->source == scene) return true;
    // Done before either lock below is taken, because detaching takes the lock of another scene
    // registry.
    if (copy->source) scene_registry_detach_copy(copy);
    Guard guard(scene->lock);
    Guard copy_guard(copy->lock);
    copy->source = scene;
    // From now on this copy can hold back the destruction of killed records.
    scene->copies.push_back(copy);
    return true;
}

void scene_registry_detach_copy(SceneRegistry* copy) {
    if (!copy || !copy->source) return;
    SceneRegistry* scene = copy->source;
    Guard guard(scene->lock);
    {
        Guard copy_guard(copy->lock);
        copy->source = nullptr;
    }
    // The copy has to be off the list before the collection, or it would still count as one that
    // may point to a killed record.
    scene->copies.erase(std::remove(scene->copies.begin(), scene->copies.end(), copy), scene->copies.end());
    collect_retired(scene, false);
}

bool scene_registry_copy(SceneRegistry* source, SceneRegistry* destination) {
    // A registry that owns its records cannot share another's: both would destroy them.
    if (!source || !destination || source == destination || !destination->keeps_records) return false;
    if (!destination->source) scene_registry_attach_copy(source, destination);
    Guard guard(source->lock);
    Guard destination_guard(destination->lock);
    destination->records_by_id = source->records_by_id;
    destination->nodes_by_id = source->nodes_by_id;
    destination->kinds = source->kinds;
    // `unmapped_nodes` is not taken over: a copy's node lookup goes on to the record after a miss
    // whatever that flag says.
    destination->shared_ids = source->shared_ids;
    destination->change_counter = source->change_counter;
    // Read under the same lock as the lists, so the number matches what was copied. Killed records
    // stamped with this version or an earlier one no longer wait for this copy.
    destination->version_seen = source->version;
    ++destination->version;
    if (destination->source == source) collect_retired(source, false);
    return true;
}

bool scene_registry_is_current(SceneRegistry* scene, SceneRegistry* copy) {
    if (!scene || !copy) return false;
    Guard guard(scene->lock);
    Guard copy_guard(copy->lock);
    // A new copy of an untouched scene registry compares 0 with 0 and counts as current, so a
    // refresh neither copies nor attaches it yet.
    return copy->version_seen == scene->version;
}

bool scene_registry_refresh(SceneRegistry* scene, SceneRegistry* copy) {
    if (!scene || !copy) return false;
    if (scene_registry_is_current(scene, copy)) return true;
    if (!scene_registry_copy(scene, copy)) return false;
    // Copying leaves the run-mode lists as they were, so they are rebuilt from the new script
    // list.
    scene_registry_sort_scripts_by_run_mode(copy);
    return true;
}

// For a copy the scene registry's lock must be held as well, because unmapping a record's nodes
// takes it, and it comes first.
void scene_registry_purge(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key) {
    if (!registry) return;
    Guard guard(registry->lock);
    for (u32 kind : kRegistryPurgeOrder) {
        auto& l = registry->list(kind);
        for (RegistryRecord* r : l) {
            // An entry that names another record with the same id is left alone.
            if (registry->records_by_id.find(r->id) == r) registry->records_by_id.erase(r->id);
            // Records of another owner key skip this step, but an owning registry destroys them
            // below all the same.
            if (r->owner_key == owner_key) release_for_purge(registry, r, kind, renderer);
            if (!registry->keeps_records) {
                RegistryLink::owner(r) = nullptr;
                destroy_record(r);
            }
        }
        // In an owning registry the list holds dead pointers until this clear, so nothing called
        // from the loop may walk it.
        l.clear();
    }
    registry->names.reset();
    ++registry->version;
}

bool scene_registry_release_all(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key) {
    if (!registry) return false;
    // A copy's records belong to the scene registry, whose maps lose the released nodes too.
    SceneRegistry* scene = registry->source;
    tdc::OptionalLockGuard scene_guard(scene ? &scene->lock : nullptr);
    Guard guard(registry->lock);
    release_records(registry, renderer, owner_key);
    if (renderer) {
        // Comes after the purge, so records let go of their resources before the renderer and the
        // managers drop the rest.
        renderer->release_resources(0);
        tdc::MaterialMgr::get().release_all(renderer);
        tdc::TextureMgr::get().release_all_textures(renderer);
        tdc::GpuProgramMgr::get().release_all(renderer);
    }
    registry->change_counter = 0;
    registry->version_seen = 0;
    ++registry->version;
    for (auto& l : registry->run_mode_lists) l.clear();
    // This copy is empty by now and holds back no killed record any longer.
    if (scene) collect_retired(scene, false);
    return true;
}

bool scene_registry_destroy_records(SceneRegistry* registry, tdc::Renderer* renderer) {
    if (!registry || registry->keeps_records) return false;
    Guard guard(registry->lock);
    release_records(registry, renderer, 0);
    registry->change_counter = 0;
    // Goes on rising although the counter restarts: the emptied copies have seen 0 and must not
    // pass as current.
    ++registry->version;
    for (auto& l : registry->run_mode_lists) l.clear();
    return true;
}

// `false` makes it a registry that owns its records.
Scene3d::Scene3d() : registry(std::make_unique<SceneRegistry>(false)) {}

Scene3d::~Scene3d() {
    // Records go first, while the core scene still exists.
    registry.reset();
    if (core_scene) tdc::SceneMgr::get().kill_scene(nullptr, core_scene);
}

}  // namespace tdn
