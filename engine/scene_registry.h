#pragma once
// The scene holder and the scene registry: every record that scripts and the host create lives
// in the scene registry, which owns it; each window works on a copy that shares the records.

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tdc/thread.h"
#include "tdc/types.h"

namespace tdc {
class Node;
class Renderer;
class Scene;
}  // namespace tdc

namespace tdn {

using tdc::u32;
using tdc::u64;
using tdc::u8;

enum RECORD_KIND : u32 {
    RECORD_KIND_WINDOW = 1,
    RECORD_KIND_OBJECT = 2,
    RECORD_KIND_CAMERA = 3,
    RECORD_KIND_GPU_PROGRAM = 4,
    RECORD_KIND_TEXTURE = 5,
    RECORD_KIND_MATERIAL = 6,
    RECORD_KIND_MESH = 7,
    RECORD_KIND_MODEL = 8,
    RECORD_KIND_FONT = 9,
    RECORD_KIND_SCRIPT = 10,
    RECORD_KIND_VERTEX_POOL = 11,
    RECORD_KIND_POLYLINE = 12,
    RECORD_KIND_SPLINE = 13,
    RECORD_KIND_SKYBOX = 14,
    RECORD_KIND_PARTICLE_SYSTEM = 16,
    RECORD_KIND_LIGHT = 17,
    RECORD_KIND_GRID = 19,
    RECORD_KIND_GPU_BUFFER = 20,
};
inline constexpr u32 kRecordKindCount = 20;

// An entry of the registry. Subclasses add the data of their kind.
class RegistryRecord {
public:
    explicit RegistryRecord(u32 kind);
    virtual ~RegistryRecord();
    RegistryRecord(const RegistryRecord&) = delete;
    RegistryRecord& operator=(const RegistryRecord&) = delete;

    virtual bool init() { return true; }
    // Frees what the record holds besides its core node.
    virtual void clear() {}
    virtual void set_active(bool on) { active = on; }

    // Attaches a core node (or detaches with null); the record's id becomes the node's id.
    void set_core_node(tdc::Node* node);
    tdc::Node* core_node() const { return node_; }

    u32 id;
    u32 kind;
    bool compiled = false;
    bool active = true;
    std::string name;
    std::string window_name;
    u32 owner_key = 0;
    u32 layer = 0;

private:
    tdc::Node* node_ = nullptr;
};

class SceneRegistry {
public:
    explicit SceneRegistry(bool keeps_records = false);
    ~SceneRegistry();
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    // 0: the scene registry, which owns its records; 1: a window's copy, which shares them.
    u8 keeps_records;
    u32 change_counter = 0;
    std::array<std::vector<RegistryRecord*>, kRecordKindCount> kinds;
    mutable tdc::ThreadLock lock;
    std::unordered_map<u32, RegistryRecord*> records_by_id;
    std::unordered_map<u32, tdc::Node*> nodes_by_id;

    std::vector<RegistryRecord*>& list(u32 kind) { return kinds[kind - 1]; }
};

bool scene_registry_add(SceneRegistry* registry, RegistryRecord* record);
bool scene_registry_remove(SceneRegistry* registry, RegistryRecord* record);
// Releases the core nodes of the records owned by `owner_key` for the renderer and, unless the
// registry keeps its records, destroys the records. The caller holds the registry's lock.
void scene_registry_purge(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key);
bool scene_registry_release_all(SceneRegistry* registry, tdc::Renderer* renderer, u32 owner_key);

// The scene holder.
class Scene3d {
public:
    Scene3d();
    ~Scene3d();
    std::unique_ptr<SceneRegistry> registry;
    tdc::Scene* core_scene = nullptr;
};

}  // namespace tdn
