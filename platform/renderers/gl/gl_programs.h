#pragma once
// GPU programs of the OpenGL renderer: stages compiled and linked on the current window's context,
// one build per program data id, usable by the windows of that build's context group.

#include <array>
#include <mutex>

#include "gl_binding.h"
#include "gl_group.h"
#include "tdc/gpu_program.h"

namespace tdc {

class GlPrograms {
public:
    // Compiles one stage to see whether the driver takes it; the message goes to `error`.
    bool compile_shader_stage(u32 type, const char* source, char* error, u32 error_size);
    bool create(GpuProgramData* data);
    bool update_shader(GpuProgramData* data, u32 stage, const char* text, u64 length);
    // Null unbinds the program.
    bool bind(GpuProgramData* data);
    GpuProgramData* current();
    bool set_uniform(GpuProgramData* data, const char* name, u32 floats, const f32* values);
    // Forgets every build; those of the context group of `w` (the current window) are deleted.
    void release(const GlRenderWindow* w);

private:
    using StageTexts = std::array<const char*, 8>;

    // Compiles and links the stages on the current window's context; the logs go to `data`.
    bool link(const GlRenderWindow& w, const StageTexts& texts, GpuProgramData* data, u32* program,
              const char* operation);
    bool store(const GlRenderWindow& w, GpuProgramData* data, u32 program);

    mutable std::mutex mutex_;
    GroupObjects programs_;  // by program data id
    GpuProgramData* current_ = nullptr;
    u32 current_id_ = 0;
};

}  // namespace tdc
