#pragma once
// GPU programs of the Vulkan renderer. GLSL is compiled in process by glslang into SPIR-V for
// Vulkan 1.3; every module, compiled or given, passes the SPIR-V validator before the driver sees
// it. One shader module per stage is kept under the program data's id, on the renderer's device.

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tdc/gpu_program.h"
#include "vk_device.h"

namespace tdc {

// GLSL of a stage (0 to 5) to SPIR-V; false with glslang's message (or why the stage was refused)
// in `log`.
bool vk_compile_glsl(u32 stage, const char* source, std::vector<u32>* spirv, std::string* log);
// The SPIR-V validator's verdict on a module for Vulkan 1.3; false with its message in `log`.
bool vk_validate_spirv(const std::vector<u32>& spirv, std::string* log);
// Whether the module's vertex entry point "main" writes PointSize.
bool vk_spirv_writes_point_size(const std::vector<u32>& spirv);
// The module with a PointSize of 1 written at the start of its vertex entry point "main", where it
// writes none (a module that does, or that is not read here, comes back as it is).
std::vector<u32> vk_spirv_with_point_size(const std::vector<u32>& spirv);
// The input locations a vertex stage reads, one bit each (a matrix takes one a column); built-ins
// have none.
u32 vk_vertex_input_locations(const std::vector<u32>& spirv);
// The SPIR-V version that compiled stages target, as the renderer's shading-language text.
inline constexpr const char* kVkShadingLanguage = "SPIR-V 1.6";

class VkPrograms {
public:
    VkPrograms() = default;
    VkPrograms(const VkPrograms&) = delete;
    VkPrograms& operator=(const VkPrograms&) = delete;

    // Compiles and validates one stage; nothing is kept.
    bool compile_shader_stage(u32 type, const char* source, char* error, u32 error_size);
    bool create(const std::shared_ptr<VkSharedDevice>& device, GpuProgramData* data);
    bool update_shader(const std::shared_ptr<VkSharedDevice>& device, GpuProgramData* data, u32 stage,
                       const char* text, u64 length);
    // A module that comes from outside (a file): validated first, then made the stage's module.
    // False with the reason in the stage's log and a trace.
    bool add_spirv_module(const std::shared_ptr<VkSharedDevice>& device, GpuProgramData* data, u32 stage,
                          std::vector<u32> spirv);
    bool bind(GpuProgramData* data);
    GpuProgramData* current();
    // Moves with every build or update of the program, so that what was built from an older
    // revision (pipelines) is rebuilt at its next bind; 0 for a program without a build.
    u32 revision(u32 id) const;
    // The SPIR-V of a built stage; empty when it has none.
    std::vector<u32> spirv(u32 id, u32 stage) const;
    // What a scene draw needs of the bound program, in one look: the program (null when none is
    // bound or it went), its revision (0 without a build) and the locations its vertex stage
    // reads (vk_vertex_input_locations).
    GpuProgramData* current_build(u32* revision, u32* vertex_inputs);
    // How many modules reached the driver.
    u64 modules_made() const;
    // Frees every build (the GPU must be done with them).
    void release();

private:
    struct Module {
        std::vector<u32> spirv;
        VkShaderModule module = VK_NULL_HANDLE;
    };
    struct Program {
        std::shared_ptr<VkSharedDevice> device;
        std::array<Module, kGpuShaderStageCount> stages;
        u32 revision = 0;
        u32 vertex_inputs = 0;  // of the vertex stage, kept with each build
    };
    // The stage's module from validated SPIR-V; false with the reason in `log`.
    bool make_module(const VkSharedDevice& device, std::vector<u32> spirv, Module* out, std::string* log);
    // Compiles, validates and makes the module of one stage text.
    bool build_stage(const VkSharedDevice& device, u32 stage, const char* source, Module* out,
                     std::string* log);
    static void free_program(Program& program);
    // Installs the modules of `built` (stages that hold one) in the program of `data`.
    void store(const std::shared_ptr<VkSharedDevice>& device, u32 id,
               std::array<Module, kGpuShaderStageCount> built, bool replace_all);

    mutable std::mutex mutex_;
    std::map<u32, Program> programs_;  // by program data id
    GpuProgramData* current_ = nullptr;
    u32 current_id_ = 0;
    std::set<u32> unbuilt_told_;  // programs bound without a build, warned about once
    u64 modules_made_ = 0;
};

}  // namespace tdc
