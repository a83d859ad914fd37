#pragma once
// The kernel's side of the scene holder: its registry, lookups through a window's registry copy,
// and killing the scene.

#include "engine/scene_registry.h"

namespace tdc {
class Node;
class Renderer;
}  // namespace tdc

namespace tdn {

class Kernel;

// The scene registry of the kernel's scene holder; null before core3d start.
SceneRegistry* kernel_scene_registry(Kernel* kernel);

// Maps a core node without a record of its own in the scene registry.
bool scene_registry_register_core_node(Kernel* kernel, tdc::Node* node);

// Lookups in the registry copy of the window that the window-id rule names; null without one.
tdc::Node* window3d_get_core_node_by_id(Kernel* kernel, u32 window_id, u32 id);
RegistryRecord* window3d_get_record_by_id(Kernel* kernel, u32 window_id, u32 id);
// The core node when it is a 3D object, else null.
tdc::Node* window3d_get_object_node_by_id(Kernel* kernel, u32 window_id, u32 id);

// Releases every window's records through its copy (with the window's renderer and id), destroys
// the scene's records and kills the core scene.
bool scene3d_kill_scene(Kernel* kernel, Scene3d* scene, tdc::Renderer* renderer);

}  // namespace tdn
