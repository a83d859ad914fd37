#pragma once
// How the mesh functions find their mesh: by id in the current window's copy (the only window,
// else the calling thread's), of the mesh family. A miss is no failure to trace: the functions
// answer false and scripts get zeros.

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/mesh_shapes.h"

namespace tdn {

inline tdc::Mesh* current_mesh(int id) {
    Kernel* k = engine_kernel();
    Window3d* w = k ? kernel_get_window3d(k, 0) : nullptr;
    tdc::Node* node =
        w && w->registry ? scene_registry_get_core_node(w->registry.get(), static_cast<u32>(id)) : nullptr;
    return node && node->is_type_of(tdc::NODE_TYPE_MESH) ? static_cast<tdc::Mesh*>(node) : nullptr;
}

// The same in the window that the window id names (the window-id rule); that window goes to
// `found` with the mesh.
inline tdc::Mesh* window_mesh(int window, int id, Window3d** found = nullptr) {
    Kernel* k = engine_kernel();
    Window3d* w = k ? kernel_get_window3d(k, static_cast<u32>(window)) : nullptr;
    tdc::Node* node =
        w && w->registry ? scene_registry_get_core_node(w->registry.get(), static_cast<u32>(id)) : nullptr;
    if (!node || !node->is_type_of(tdc::NODE_TYPE_MESH)) return nullptr;
    if (found) *found = w;
    return static_cast<tdc::Mesh*>(node);
}

// The same, when the mesh's own type must be exactly `type`.
template <class Shape>
Shape* current_shape(int id, u32 type) {
    tdc::Mesh* m = current_mesh(id);
    return m && m->get_type() == type ? static_cast<Shape*>(m) : nullptr;
}

}  // namespace tdn
