#pragma once
// The kernel's side of the scene holder: its registry, lookups through a window's registry copy,
// and killing the scene.

#include "engine/failure_trace.h"
#include "engine/scene_registry.h"
#include "tdc/node.h"

namespace tdc {
class Renderer;
}  // namespace tdc

namespace tdn {

class Kernel;
struct Window3d;

// The scene registry of the kernel's scene holder; null before core3d start.
SceneRegistry* kernel_scene_registry(Kernel* kernel);

// Maps a core node without a record of its own in the scene registry.
bool scene_registry_register_core_node(Kernel* kernel, tdc::Node* node);

// The record whose node is the nearest of the node's owners (its parent, its particle system ...);
// null when none of them has a record in the scene registry.
RegistryRecord* scene3d_record_above(Kernel* kernel, const tdc::Node* node);
// Enters a node without a record of its own (a node the core library made, an emitter) by id in
// the window's copy and in the scene registry, remembered by the record above it, so that the
// record's kill or purge takes the id out of every map. A node with no record above it is entered
// as it is. False without a scene or a window copy, or when the node cannot be remembered.
bool scene3d_enter_record_less_node(Kernel* kernel, Window3d* window, tdc::Node* node);

// Lookups in the registry copy of the window that the window-id rule names; null without one.
tdc::Node* window3d_get_core_node_by_id(Kernel* kernel, u32 window_id, u32 id);
RegistryRecord* window3d_get_record_by_id(Kernel* kernel, u32 window_id, u32 id);

// Typed lookups in the same copy, one per test a family makes: null for a missing window, node or
// record and for a wrong type, the miss traced as the caller's failure.
// Any 3D object (the family test 5).
tdc::Object* window3d_get_object_node_by_id(Kernel* kernel, u32 window_id, u32 id,
                                            const CallSite& site = CallSite::current());
// Any mesh (the family test 6).
tdc::Mesh* window3d_get_mesh_node_by_id(Kernel* kernel, u32 window_id, u32 id,
                                        const CallSite& site = CallSite::current());
// A node of exactly that type (2 GPU program, 3 texture, 26 camera, 38 light, ...).
tdc::Node* window3d_get_node_of_type_by_id(Kernel* kernel, u32 window_id, u32 id, u32 type,
                                           const CallSite& site = CallSite::current());
// The same as its core class, null when the node is not of that class.
template <class Core>
Core* window3d_get_node_of_type_by_id(Kernel* kernel, u32 window_id, u32 id, u32 type,
                                      const CallSite& site = CallSite::current()) {
    return dynamic_cast<Core*>(window3d_get_node_of_type_by_id(kernel, window_id, id, type, site));
}
// The record as its kind's class (record_cast).
RegistryRecord* window3d_get_record_of_kind_by_id(Kernel* kernel, u32 window_id, u32 id, u32 kind,
                                                  const CallSite& site = CallSite::current());
template <class Record>
Record* window3d_get_record_of_kind_by_id(Kernel* kernel, u32 window_id, u32 id,
                                          const CallSite& site = CallSite::current()) {
    return record_cast<Record>(window3d_get_record_of_kind_by_id(kernel, window_id, id, Record::kKind, site));
}
// The same in a window already found.
RegistryRecord* window3d_record_of_kind(Window3d& window, u32 id, u32 kind,
                                        const CallSite& site = CallSite::current());

// Releases every window's records through its copy (with the window's renderer and id), destroys
// the scene's records and kills the core scene.
bool scene3d_kill_scene(Kernel* kernel, Scene3d* scene, tdc::Renderer* renderer);

}  // namespace tdn
