#pragma once
// The scene holder and the scene registry: every record that scripts and the host create lives
// in the scene registry, which owns it; each window works on a copy that shares the records and
// is refreshed when the scene registry has changed since the copy was taken.
//
// Locks: a scene registry's lock is taken before the lock of any of its copies (the kernel's
// window-list lock before both). Every read and write of the lists and maps takes the lock.

#include <array>
#include <memory>
#include <vector>

#include "engine/id_table.h"
#include "engine/record_names.h"
#include "engine/registry_records.h"
#include "tdc/thread.h"
#include "tdc/types.h"
#include "tdn/types.h"

namespace tdc {
class Node;
class Renderer;
class Scene;
}  // namespace tdc

namespace tdn {

// The run-mode script lists, in their order.
enum RUN_MODE_LIST : u32 {
    RUN_MODE_LIST_INIT,
    RUN_MODE_LIST_PREFRAME,
    RUN_MODE_LIST_FRAME,
    RUN_MODE_LIST_FRAME2,
    RUN_MODE_LIST_SIZE,
    RUN_MODE_LIST_ZOMBIE,
    RUN_MODE_LIST_DRAG_N_DROP,
    RUN_MODE_LIST_TERMINATE,
    RUN_MODE_LIST_TIMER,
};
inline constexpr u32 kRunModeListCount = 9;

// A killed record that a copy may still point to; destroyed once every copy has moved past it.
struct RetiredRecord {
    RegistryRecord* record;
    tdc::Node* detached_node;  // held until then, when the kill detached it
    u64 version;               // the registry's version right after the removal
};

class SceneRegistry {
public:
    explicit SceneRegistry(bool keeps_records = false);
    ~SceneRegistry();
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    // 0: the scene registry, which owns its records; 1: a window's copy, which shares them.
    u8 keeps_records;
    // Raised by adds, removes and core nodes entered by themselves; copied into a copy.
    u32 change_counter = 0;
    std::array<std::vector<RegistryRecord*>, kRecordKindCount> kinds;
    mutable tdc::ThreadLock lock;
    std::array<std::vector<RegistryRecord*>, kRunModeListCount> run_mode_lists;
    // Id to the record that the search order finds first, for every listed record: a miss
    // means no record has the id.
    IdTable<RegistryRecord*> records_by_id;
    IdTable<tdc::Node*> nodes_by_id;
    // Ids that more than one record carries have appeared (removals then look for the next one).
    bool shared_ids = false;
    // A core-node entry was dropped on its own: a record may hold a node that the map lacks.
    bool unmapped_nodes = false;
    // Only in a registry that owns its records: a window's copy searches its lists, since every
    // refresh would have to build its index anew.
    RecordNames names;

    // Raised with every change of the lists or maps and never reset, unlike the counter.
    u64 version = 0;
    // In a copy: the source's version when the copy was last taken.
    u64 version_seen = 0;
    // In a copy: the scene registry it copies, once attached.
    SceneRegistry* source = nullptr;
    // In the scene registry: its attached copies, and the records killed while they may point
    // to them.
    std::vector<SceneRegistry*> copies;
    std::vector<RetiredRecord> retired;

    std::vector<RegistryRecord*>& list(u32 kind) { return kinds[kind - 1]; }
};

// Kind lists are searched by id and by name in this order.
inline constexpr u32 kRegistrySearchOrder[kRecordKindCount] = {7,  12, 8, 2,  3,  4,  5,  6,  9,  13,
                                                               11, 10, 1, 14, 15, 16, 17, 18, 19, 20};
// And purged in this one: what uses others before what is used, scripts and windows last.
inline constexpr u32 kRegistryPurgeOrder[kRecordKindCount] = {3,  2,  7,  8, 9, 11, 16, 12, 13, 14,
                                                              17, 18, 19, 4, 5, 6,  20, 15, 10, 1};

// Names are compared over this many characters.
inline constexpr size_t kRecordNameCompareLength = 127;

bool scene_registry_add(SceneRegistry* registry, RegistryRecord* record);
// Drops the record's entries in one critical section; false when its kind list does not hold it.
bool scene_registry_remove(SceneRegistry* registry, RegistryRecord* record);
// Removes the record, detaches its core node when asked (with the renderer) and destroys it once
// no copy of the registry can still point to it or to that node. A copy only removes and detaches.
bool scene_registry_kill_record(SceneRegistry* registry, RegistryRecord* record, tdc::Renderer* renderer,
                                bool detach_node);

tdc::Node* scene_registry_get_core_node(SceneRegistry* registry, u32 id);
RegistryRecord* scene_registry_find_by_id(SceneRegistry* registry, u32 id);
RegistryRecord* scene_registry_find_by_name(SceneRegistry* registry, const char* name);
RegistryRecord* scene_registry_find_in_list_by_id(SceneRegistry* registry, u32 kind, u32 id);
RegistryRecord* scene_registry_find_in_list_by_name(SceneRegistry* registry, u32 kind, const char* name);
RegistryRecord* scene_registry_get_gpu_program_by_index(SceneRegistry* registry, u64 index);
RegistryRecord* scene_registry_get_script_by_index(SceneRegistry* registry, u64 index);

// Maps the node's id to the node (a node without a record of its own) and counts a change.
bool scene_registry_enter_core_node(SceneRegistry* registry, tdc::Node* node);

// Nodes without a record entered under a record's node (see scene3d_enter_record_less_node): the
// record remembers them, and when it goes (its kill, a purge) their ids, and those of a particle
// system's emitters and actions however they were entered, leave the scene registry's map and
// every copy's in one step, taking the scene registry's lock and then each copy's. `scene` is the
// registry that owns the record or one of its copies.
// False when the node cannot be remembered (out of memory); remembering it twice changes nothing.
bool scene_registry_remember_record_less(SceneRegistry* scene, RegistryRecord* record, const tdc::Node* node,
                                         u32 parent);
void scene_registry_unmap_record_less(SceneRegistry* scene, RegistryRecord* record);
// Forgets the remembered nodes below the node of that id (found through their parents) and takes
// their ids out of the scene registry's map and of `copy`'s (the window that kills the node);
// other copies drop them when they refresh.
void scene_registry_forget_record_less_below(SceneRegistry* scene, RegistryRecord* record, u32 id,
                                             SceneRegistry* copy);
// Releases a node without a record that the caller holds one reference of and that no map of the
// scene registry names any more: its core manager lets go of it now (with the renderer), the
// caller's reference once no copy can still point to it, as for a killed record.
bool scene_registry_retire_node(SceneRegistry* scene, tdc::Node* node, tdc::Renderer* renderer);
// Drops the id's core-node entry (only when it names `only`, when given) and counts a change.
bool scene_registry_unmap_core_node(SceneRegistry* registry, u32 id, const tdc::Node* only = nullptr);
// Gives a registered record a new id and moves its map entry, under the lock.
bool scene_registry_rekey(SceneRegistry* registry, RegistryRecord* record, u32 new_id);
// Gives the record a new name under the lock of the registry that owns it (or none), so that its
// lookups by name follow.
void scene_registry_rename(SceneRegistry* registry, RegistryRecord* record, const char* name);

void scene_registry_sort_scripts_by_run_mode(SceneRegistry* registry);
void scene_registry_clear_run_mode_lists(SceneRegistry* registry);
// The run-mode list of the mode; null for a mode that has none.
const std::vector<RegistryRecord*>* scene_registry_run_mode_list(const SceneRegistry* registry, u32 run_mode);
u64 scene_registry_run_mode_count(const SceneRegistry* registry, u32 run_mode);
// Empties both maps and the kind lists; the records are not touched.
void scene_registry_clear_kind_lists(SceneRegistry* registry);

// Makes `destination` (a window's copy) share the source's records and maps.
bool scene_registry_copy(SceneRegistry* source, SceneRegistry* destination);
// A copy is attached to the scene registry it copies from; copying attaches it too.
bool scene_registry_attach_copy(SceneRegistry* scene, SceneRegistry* copy);
void scene_registry_detach_copy(SceneRegistry* copy);
// True when the copy has seen every change of the scene registry.
bool scene_registry_is_current(SceneRegistry* scene, SceneRegistry* copy);
// Copies the scene registry into the copy when it changed since, and sorts the copy's scripts.
bool scene_registry_refresh(SceneRegistry* scene, SceneRegistry* copy);

// Releases the core nodes of the records owned by `owner_key` for the renderer and, unless the
// registry keeps its records, destroys the records. The caller holds the registry's lock.
void scene_registry_purge(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key);
// A window's release (with the window's renderer and id): purges the records, empties the maps,
// lets the renderer and the core managers release that renderer's resources, resets the counter.
bool scene_registry_release_all(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key);
// Empties every copy, then releases the scene's own records (owner key 0) for the renderer and
// destroys all records; the counter starts again at 0. Only for a registry that owns its records.
bool scene_registry_destroy_records(SceneRegistry* registry, tdc::Renderer* renderer);

// The scene holder.
class Scene3d {
public:
    Scene3d();
    ~Scene3d();
    Scene3d(const Scene3d&) = delete;
    Scene3d& operator=(const Scene3d&) = delete;
    std::unique_ptr<SceneRegistry> registry;
    tdc::Scene* core_scene = nullptr;
};

}  // namespace tdn
