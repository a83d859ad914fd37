#pragma once
// The lookup that every operation on an existing GPU program starts with: the window by the
// window-id rule, then the program's core node (node type 2) in the window's registry copy.

#include <string>

#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdc/renderer.h"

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

// A uniform set by name on a program that has no such uniform (none declared, or one the compiler
// dropped because the program never reads it) is warned about, each program and name collapsing
// its own repeats, so a script setting it every frame is told once a second. The value is set all
// the same: a later build may have it. Only when the renderer can tell (see
// gpu_program_find_uniform); `program` is the id the caller named it by.
inline void check_uniform_name(tdc::Renderer* renderer, tdc::GpuProgram* p, u32 program, const char* name,
                               const CallSite& site) {
    if (!renderer || !p || !name ||
        renderer->gpu_program_find_uniform(p->get_data(), name) != tdc::UniformLookup::MISSING)
        return;
    const std::string subject = std::to_string(program) + " " + name;
    fail_about(site, subject.c_str(), "program %u has no uniform %s that it reads", program, name);
}

}  // namespace tdn
