#pragma once
// GPU programs of the OpenGL renderer: stages compiled and linked on the current window's context,
// one build per program data id, usable by the windows of that build's context group.

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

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
    // What the bound program reads of a draw's arrays: the compatibility context's built-in
    // arrays (gl_Vertex, gl_Normal, gl_Color, gl_MultiTexCoord0: bits 0 to 3 of `built_ins`) and
    // the generic locations (a bit each). Everything with no program bound, as the fixed function
    // reads the built-in arrays and generic location 0.
    struct ArraysRead {
        u32 built_ins = 0xF;
        u32 generic = ~0u;
    };
    ArraysRead current_arrays_read() const;
    // The uniform operations of gl_uniforms.cpp, as the renderer interface describes them.
    bool set_uniform(GpuProgramData* data, const char* name, u32 type, u32 components, u32 count,
                     const void* values);
    UniformLookup find_uniform(GpuProgramData* data, const char* name);
    bool set_subroutines(GpuProgramData* data, u32 stage, const UniformSubroutines& selection);
    u64 block_size(GpuProgramData* data, const char* block, u32 index);
    u32 block_binding(GpuProgramData* data, u32 index);
    bool set_block_binding(GpuProgramData* data, u32 index, u32 binding, bool storage);
    bool uniform_size_and_offset(GpuProgramData* data, const char* name, i32* size, i32* offset);
    bool uniform_array_stride(GpuProgramData* data, const char* name, i32* stride);
    u32 interface_block_index(GpuProgramData* data, const char* interface_name, const char* name);
    // Forgets every build; those of the context group of `w` (the current window) are deleted.
    void release(const GlRenderWindow* w);

    // The operations of gl_program_ops.cpp, as the renderer interface describes them.
    bool create_empty(GpuProgramData* data);
    // The stage joins the data's texts; the program is built again from all of them once it holds
    // a vertex or a compute stage (a stage alone cannot link before).
    bool add_shader(GpuProgramData* data, u32 stage, const u8* bytes, u64 size);
    bool set_max_compiler_threads(u32 count);
    bool bind_attrib_location(GpuProgramData* data, const char* name, i32 location);
    i32 attrib_location(GpuProgramData* data, const char* name);
    bool run_compute(GpuProgramData* data, u32 x, u32 y, u32 z);

private:
    // After a bind: the selections that OpenGL forgot with the program change.
    void send_subroutines(GpuProgramData* data);
    // The locations bound by name for a program, applied at every link after the default table.
    void bind_attribs(const GlFunctions& gl, u32 program, u32 data_id);
    // The build of `data` that the window can use; 0 with a trace naming the operation.
    u32 usable_build(const GlRenderWindow& w, GpuProgramData* data, const char* operation);

    using StageTexts = std::array<const char*, 8>;

    // Compiles and links the stages on the current window's context; the logs go to `data`.
    bool link(const GlRenderWindow& w, const StageTexts& texts, GpuProgramData* data, u32* program,
              const char* operation);
    bool store(const GlRenderWindow& w, GpuProgramData* data, u32 program);

    mutable std::mutex mutex_;
    GroupObjects programs_;                                      // by program data id
    std::map<u32, std::map<std::string, i32>> attrib_bindings_;  // by program data id
    std::map<u32, ArraysRead> arrays_read_;                      // what each build reads, by program data id
    GpuProgramData* current_ = nullptr;
    u32 current_id_ = 0;
    // What the bound build reads, for draws without the lock: the built-in bits in the high half.
    std::atomic<u64> current_read_{~u64{0}};
    std::set<u32> unbuilt_told_;  // programs bound without a build, warned about once
};

}  // namespace tdc
