#pragma once
// How the camera functions find their camera: by id in the current window's copy, of the camera
// type exactly (another 3D object fails, and is traced as the caller's failure).

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/scene3d.h"
#include "tdc/camera.h"

namespace tdn {

inline tdc::Camera* current_camera(int id, const CallSite& site = CallSite::current()) {
    Kernel* k = engine_kernel();
    return k ? window3d_get_node_of_type_by_id<tdc::Camera>(k, 0, static_cast<u32>(id), tdc::NODE_TYPE_CAMERA,
                                                            site)
             : nullptr;
}

// A `_ptr` argument: callers hand over the core camera itself.
inline tdc::Camera* camera_at(void* camera) {
    return static_cast<tdc::Camera*>(static_cast<tdc::Node*>(camera));
}

}  // namespace tdn
