#pragma once
// The lookup that every operation on an existing GPU program starts with: the window by the
// window-id rule, then the program's core node (node type 2) in the window's registry copy.

#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"

namespace tdn {

struct FoundGpuProgram {
    Window3d* window = nullptr;
    tdc::GpuProgram* program = nullptr;
    tdc::Renderer* renderer() const { return window->renderer; }
    tdc::GpuProgramData* data() const { return program->get_data(); }
};

// Each miss is traced as the caller's failure.
inline bool find_gpu_program(int window, int program, FoundGpuProgram* out,
                             const CallSite& site = CallSite::current()) {
    Window3d* w = window3d_or_fail(static_cast<u32>(window), site);
    if (!w) return false;
    auto* p =
        static_cast<tdc::GpuProgram*>(w->node(static_cast<u32>(program), tdc::NODE_TYPE_GPU_PROGRAM, site));
    if (!p) return false;
    *out = {w, p};
    return true;
}

}  // namespace tdn
