#pragma once
// How the model functions find their model: the window by the window-id rule, then the id in
// that window's copy, which must name a model record. A miss is no failure to trace.

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/model.h"

namespace tdn {

inline tdc::Model* window_model(int window, int id, Window3d** found = nullptr) {
    Kernel* k = engine_kernel();
    Window3d* w = k ? kernel_get_window3d(k, static_cast<u32>(window)) : nullptr;
    if (!w || !w->registry) return nullptr;
    auto* record =
        record_cast<ModelRecord>(scene_registry_find_by_id(w->registry.get(), static_cast<u32>(id)));
    tdc::Node* node = record ? record->core_node() : nullptr;
    if (!node || node->get_type() != tdc::NODE_TYPE_MODEL) return nullptr;
    if (found) *found = w;
    return static_cast<tdc::Model*>(node);
}

}  // namespace tdn
