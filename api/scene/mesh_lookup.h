#pragma once
// How the mesh functions find their mesh: by id in the current window's copy (the only window,
// else the calling thread's), of the mesh family, through the typed node lookup: a miss answers
// null and is traced as the caller's failure.

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/mesh_shapes.h"

namespace tdn {

// The mesh in the window that the window id names (the window-id rule); that window goes to
// `found` with the mesh.
inline tdc::Mesh* window_mesh(int window, int id, Window3d** found = nullptr,
                              const CallSite& site = CallSite::current()) {
    Window3d* w = kernel_window3d_or_fail(engine_kernel(), static_cast<u32>(window), site);
    tdc::Node* node = w ? w->node(static_cast<u32>(id), tdc::NODE_TYPE_MESH, site) : nullptr;
    if (!node) return nullptr;
    if (found) *found = w;
    return static_cast<tdc::Mesh*>(node);
}

inline tdc::Mesh* current_mesh(int id, const CallSite& site = CallSite::current()) {
    return window_mesh(0, id, nullptr, site);
}

// The same, when the mesh's own type must be exactly `type` (every shape type is of the mesh
// family).
template <class Shape>
Shape* current_shape(int id, u32 type, const CallSite& site = CallSite::current()) {
    Window3d* w = kernel_window3d_or_fail(engine_kernel(), 0, site);
    return w ? static_cast<Shape*>(w->node_of_type(static_cast<u32>(id), type, site)) : nullptr;
}

}  // namespace tdn
