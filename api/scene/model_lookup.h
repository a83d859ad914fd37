#pragma once
// How the model functions find their model: the window by the window-id rule, then the id in
// that window's copy, which must name a model record. A miss is traced as the caller's failure.

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/model.h"

namespace tdn {

inline tdc::Model* window_model(int window, int id, Window3d** found = nullptr,
                                const CallSite& site = CallSite::current()) {
    Window3d* w = kernel_window3d_or_fail(engine_kernel(), static_cast<u32>(window), site);
    auto* record = record_cast<ModelRecord>(
        w ? window3d_record_of_kind(*w, static_cast<u32>(id), ModelRecord::kKind, site) : nullptr);
    if (!record) return nullptr;
    tdc::Node* node = record->core_node();
    if (!node || node->get_type() != tdc::NODE_TYPE_MODEL) {
        fail_at(site, "model %d of window %u holds no loaded model", id, w->id);
        return nullptr;
    }
    if (found) *found = w;
    return static_cast<tdc::Model*>(node);
}

}  // namespace tdn
