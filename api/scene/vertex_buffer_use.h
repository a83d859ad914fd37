#pragma once
// A kernel vertex buffer in use, with the renderer of a window, while the list lock is held:
// another thread's kill waits until the call is done with the buffer. Shared by the exports that
// fill or draw vertex buffers.

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/geometry_lists.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdc/geometry.h"

namespace tdn {

class VertexBufferUse {
public:
    VertexBufferUse(int window, int id, bool needs_window, const CallSite& site = CallSite::current())
        : kernel_(engine_kernel()), guard_(kernel_ ? &kernel_->script_lists_lock : nullptr) {
        if (!kernel_) return;
        if (needs_window) {
            Window3d* w = scene_argument_window(kernel_, static_cast<u32>(window), site);
            if (!w) return;
            renderer_ = w->renderer;
        }
        buffer_ = kernel_get_vertex_buffer(kernel_, static_cast<u32>(id));
        if (!buffer_) fail_at(site, "no vertex buffer %d", id);
    }
    explicit operator bool() const { return buffer_ != nullptr; }
    tdc::VertexBuffer* operator->() const { return buffer_; }
    tdc::VertexBuffer* buffer() const { return buffer_; }
    tdc::Renderer* renderer() const { return renderer_; }
    Kernel* kernel() const { return kernel_; }

private:
    Kernel* kernel_;
    tdc::OptionalLockGuard guard_;
    tdc::Renderer* renderer_ = nullptr;
    tdc::VertexBuffer* buffer_ = nullptr;
};

}  // namespace tdn
