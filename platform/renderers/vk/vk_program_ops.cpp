// GPU-program operations of the Vulkan renderer beyond building and binding. Modules handed over
// with a program's data go through the validated module path; what needs pipelines and descriptor
// sets (attribute locations) or has no meaning on Vulkan (Direct3D texts, link
// logs, compiler threads) is refused with a trace.

#include <cstring>
#include <utility>
#include <vector>

#include "tdc/gpu_program.h"
#include "vk_renderer.h"

namespace tdc {

// Answers the program calls a renderer must offer, most of them with a fixed failure value: false,
// 0, -1 or all bits set. Three calls lead to real work: unbinding and setting the current program
// both end in gpu_program_bind, and adding a SPIR-V module copies its words out and hands them to
// programs_ with the device. The info log is read straight from the program's data. The refusals
// change no state, so a caller may go on after one, and those that trace accept null data and
// report it as program 0. Build and attribute refusals trace as warnings, uniform and block
// queries only at debug level.
bool VkRenderer::gpu_program_create_empty(GpuProgramData* data) {
    tracef_warning(
        "Vulkan renderer: gpu_program_create_empty (program %u): programs are built whole from their stages",
        data ? data->get_id() : 0);
    return false;
}

// The source pointer and its length are unnamed and never read, so a null or empty buffer gets the
// same answer as a full one.
bool VkRenderer::gpu_program_add_shader_from_buffer(GpuProgramData* data, u32 stage, const u8*, u64) {
    tracef_warning(
        "Vulkan renderer: gpu_program_add_shader_from_buffer (program %u, stage %u): programs are built "
        "whole from their stages",
        data ? data->get_id() : 0, stage);
    return false;
}

// The argument is ignored: whatever program is passed, the call is a bind of null, with no check
// that it was the one bound.
bool VkRenderer::gpu_program_unbind(GpuProgramData*) { return gpu_program_bind(nullptr); }

bool VkRenderer::set_current_gpu_program(GpuProgramData* data) { return gpu_program_bind(data); }

bool VkRenderer::gpu_program_set_max_compiler_threads(u32 count) {
    tracef_debug("Vulkan renderer: gpu_program_set_max_compiler_threads (%u): glslang compiles in process",
                 count);
    return false;
}

// No data, a null log and an empty log all come back as null, so a caller needs one test to know
// whether there is text. The text is not copied here; the pointer is the one the data returned.
const char* VkRenderer::gpu_program_get_info_log(GpuProgramData* data) {
    const char* log = data ? data->get_info_log() : nullptr;
    return log && *log ? log : nullptr;
}

bool VkRenderer::gpu_program_bind_vertex_attrib_location(GpuProgramData* data, const char* name,
                                                         i32 location) {
    // A null name is swapped for a literal because passing null to %s is undefined.
    tracef_warning(
        "Vulkan renderer: gpu_program_bind_vertex_attrib_location (program %u, %s, %d): no vertex input "
        "bindings yet",
        data ? data->get_id() : 0, name ? name : "(null)", location);
    return false;
}

// -1 is also OpenGL's answer for an attribute that is not found, and 0 would be a valid location.
i32 VkRenderer::gpu_program_get_vertex_attrib_location(GpuProgramData*, const char*) { return -1; }

bool VkRenderer::gpu_program_add_spirv_module(GpuProgramData* data, u32 stage) {
    const GpuProgramData::Module* module = data ? data->get_module(stage) : nullptr;
    // Null data and a stage without a module both end here, so the dereferences below need no
    // further test.
    if (!module) {
        tracef_warning(
            "Vulkan renderer: gpu_program_add_spirv_module (program %u, stage %u): no module for the stage",
            data ? data->get_id() : 0, stage);
        return false;
    }
    // The words are copied out: the module's bytes need not be aligned for u32.
    std::vector<u32> words(module->code.size() / sizeof(u32));
    // The division above rounds down, so the copy never reads past the module's end: 10 bytes give
    // 2 words and 8 bytes copied, then the remainder of 2 empties the vector. The guard is there
    // because an empty vector's data() may be null, which memcpy must not be given even for zero
    // bytes.
    if (!words.empty()) std::memcpy(words.data(), module->code.data(), words.size() * sizeof(u32));
    if (module->code.size() % sizeof(u32) != 0) words.clear();  // not a whole number of words: refused below
    return programs_.add_spirv_module(device(), data, stage, std::move(words));
}

bool VkRenderer::gpu_program_add_d3d_shader(GpuProgramData* data, u32 stage) {
    tracef_warning(
        "Vulkan renderer: gpu_program_add_d3d_shader (program %u, stage %u): Direct3D stages are not "
        "Vulkan's",
        data ? data->get_id() : 0, stage);
    return false;
}

// The comma expression traces first and then yields false, which makes the whole body one return
// statement.
bool VkRenderer::gpu_program_set_uniform(GpuProgramData* data, const char*, u32, u32, u32, const void*) {
    return (tracef_debug("Vulkan renderer: gpu_program_set_uniform (program %u): no uniforms by name",
                         data ? data->get_id() : 0),
            false);
}
bool VkRenderer::gpu_program_set_uniform_subroutines(GpuProgramData* data, u32, const UniformSubroutines&) {
    return (
        tracef_debug("Vulkan renderer: gpu_program_set_uniform_subroutines (program %u): no uniforms by name",
                     data ? data->get_id() : 0),
        false);
}
u64 VkRenderer::gpu_program_get_uniform_block_size(GpuProgramData* data, const char*, u32) {
    tracef_debug("Vulkan renderer: gpu_program_get_uniform_block_size (program %u): no uniforms by name",
                 data ? data->get_id() : 0);
    return 0;
}
// 0 is a usable binding, so failure is reported as the largest u32 instead.
u32 VkRenderer::gpu_program_get_uniform_block_binding(GpuProgramData* data, u32) {
    tracef_debug("Vulkan renderer: gpu_program_get_uniform_block_binding (program %u): no uniforms by name",
                 data ? data->get_id() : 0);
    return 0xFFFFFFFFu;
}
bool VkRenderer::gpu_program_set_uniform_block_binding(GpuProgramData* data, u32, u32) {
    return (tracef_debug(
                "Vulkan renderer: gpu_program_set_uniform_block_binding (program %u): no uniforms by name",
                data ? data->get_id() : 0),
            false);
}
bool VkRenderer::gpu_program_set_shader_storage_block_binding(GpuProgramData* data, u32, u32) {
    return (
        tracef_debug(
            "Vulkan renderer: gpu_program_set_shader_storage_block_binding (program %u): no uniforms by name",
            data ? data->get_id() : 0),
        false);
}
// Neither output pointer is written, so a caller must test the result before reading its size or
// offset.
bool VkRenderer::gpu_program_get_uniform_size_and_offset(GpuProgramData* data, const char*, i32*, i32*) {
    return (tracef_debug(
                "Vulkan renderer: gpu_program_get_uniform_size_and_offset (program %u): no uniforms by name",
                data ? data->get_id() : 0),
            false);
}
// As with size and offset, the stride output keeps whatever the caller had in it.
bool VkRenderer::gpu_program_get_uniform_array_stride(GpuProgramData* data, const char*, i32*) {
    return (tracef_debug(
                "Vulkan renderer: gpu_program_get_uniform_array_stride (program %u): no uniforms by name",
                data ? data->get_id() : 0),
            false);
}
u32 VkRenderer::gpu_program_get_interface_block_index(GpuProgramData* data, const char*, const char*) {
    tracef_debug("Vulkan renderer: gpu_program_get_interface_block_index (program %u): no uniforms by name",
                 data ? data->get_id() : 0);
    return 0xFFFFFFFFu;
}

}  // namespace tdc
