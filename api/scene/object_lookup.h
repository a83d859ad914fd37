#pragma once
// How the object family's exported functions reach their object.

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/scene3d.h"
#include "tdc/node.h"

namespace tdn::object_lookup {

// The object of that id in the named window's copy (0: the current window); null (traced as the
// caller's failure) for a missing window or node and for a node that is no 3D object.
inline tdc::Object* find_object(int id, u32 window = 0, const CallSite& site = CallSite::current()) {
    Kernel* k = engine_kernel();
    return k ? window3d_get_object_node_by_id(k, window, static_cast<u32>(id), site) : nullptr;
}

// A `_ptr` argument: callers hand over the node pointer that tdn_node_getptr gave them.
inline tdc::Object* object_at(void* object) {
    return static_cast<tdc::Object*>(static_cast<tdc::Node*>(object));
}

}  // namespace tdn::object_lookup
