#pragma once
// The lookup that every operation on a GPU buffer starts with: the window by the window-id rule,
// then the buffer's core node (node type 49) in the window's registry copy.

#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/gpu_buffer.h"
#include "tdc/node.h"

namespace tdn {

struct FoundGpuBuffer {
    Window3d* window = nullptr;
    tdc::GpuBuffer* buffer = nullptr;
    tdc::Renderer* renderer() const { return window->renderer; }
};

// Each miss is traced as the caller's failure.
inline bool find_gpu_buffer(int window, int buffer, FoundGpuBuffer* out,
                            const CallSite& site = CallSite::current()) {
    Window3d* w = window3d_or_fail(static_cast<u32>(window), site);
    if (!w) return false;
    auto* b = static_cast<tdc::GpuBuffer*>(w->node(static_cast<u32>(buffer), tdc::NODE_TYPE_GPU_BUFFER, site));
    if (!b) return false;
    *out = {w, b};
    return true;
}

}  // namespace tdn
