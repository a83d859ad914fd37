/*
 * Turns GLSL text or ready SPIR-V words into shader modules and keeps them by program id for the
 * draws to look up. Text passes through vk_compile_glsl, then make_module, which validates the
 * words and creates the driver object, then store, which swaps the result into the program map and
 * raises its revision. Building runs without holding the map's mutex; the mutex is taken for the
 * swap, the binding and the lookups. A failed build stores nothing, so the program's earlier
 * modules stay in use. Binding only remembers which program data is current, and readers check
 * that it is still live before handing it out.
 */
#include "vk_programs.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv-tools/libspirv.hpp>

#include <cstring>

#include "tdc/log.h"
#include "tdc/text.h"

namespace tdc {

namespace {

// Stage codes in the engine's order: vertex, pixel, geometry, tessellation control and evaluation,
// compute. Mesh and task stages (6, 7) are refused: the devices here have none.
constexpr u32 kVkStageCount = 6;

// The index is not checked here: a caller must have passed the stage through refusal first, which
// turns away 6 and above.
EShLanguage language_of(u32 stage) {
    static const EShLanguage languages[kVkStageCount] = {EShLangVertex,         EShLangFragment,
                                                         EShLangGeometry,       EShLangTessControl,
                                                         EShLangTessEvaluation, EShLangCompute};
    return languages[stage];
}

// Why a stage is not compiled at all; null when it is.
const char* refusal(u32 stage, const char* source) {
    if (!source) return "no shader source";
    // Tested before the range check below, which would otherwise catch these two stages and give
    // the less helpful message.
    if (stage == GPU_SHADER_TYPE_MESH || stage == GPU_SHADER_TYPE_TASK)
        return "mesh and task shaders are not supported by the Vulkan renderer here";
    if (stage >= kVkStageCount) return "unknown shader stage";
    return nullptr;
}

// glslang's compiler is set up once for the process and kept.
std::mutex& glslang_mutex() {
    // Allocated and never deleted, so the mutex still exists for code that compiles while the
    // process's statics are being destroyed.
    static auto* m = new std::mutex;
    return *m;
}

}  // namespace

// Refuses, parses, links, then translates, and stops at the first step that fails with the reason
// in `log`. `spirv` is not touched until linking has succeeded, so on failure it still holds what
// the caller put there.
bool vk_compile_glsl(u32 stage, const char* source, std::vector<u32>* spirv, std::string* log) {
    if (const char* why = refusal(stage, source)) {
        *log = why;
        return false;
    }
    // One compile at a time: glslang's set-up and symbol tables are shared by the process.
    std::lock_guard lock(glslang_mutex());
    // A local static, so glslang starts on the first compile that gets past the refusal. The
    // outcome is kept as well: if the start fails, later calls fail here without trying again.
    static const bool initialised = glslang::InitializeProcess();
    if (!initialised) {
        *log = "the GLSL compiler did not start";
        return false;
    }
    const EShLanguage language = language_of(stage);
    const auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules);
    glslang::TShader shader(language);
    // glslang keeps the pointer rather than a copy of the text, so `source` must stay valid until
    // the parse is over. Without lengths it is read up to its terminating null.
    shader.setStrings(&source, 1);
    shader.setEnvInput(glslang::EShSourceGlsl, language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_3);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_6);
    // The 450 is a default, used for text that has no #version line of its own.
    if (!shader.parse(GetDefaultResources(), 450, false, messages)) {
        *log = shader.getInfoLog();
        // A failure always carries some text, because callers show the log as the only reason.
        if (log->empty()) *log = "the stage did not compile";
        return false;
    }
    // Declared after the shader so that it is destroyed before it: the program keeps a pointer to
    // the shader, not a copy.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages)) {
        *log = program.getInfoLog();
        if (log->empty()) *log = "the stage did not link";
        return false;
    }
    spirv->clear();
    glslang::SpvOptions options;
    glslang::GlslangToSpv(*program.getIntermediate(language), *spirv, &options);
    return true;
}

bool vk_validate_spirv(const std::vector<u32>& spirv, std::string* log) {
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_3);
    std::string first;
    tools.SetMessageConsumer(
        [&first](spv_message_level_t, const char*, const spv_position_t&, const char* text) {
            // The validator may report more than once; the first message is kept and later ones
            // are dropped.
            if (first.empty() && text) first = text;
        });
    if (tools.Validate(spirv)) return true;
    *log = first.empty() ? "the SPIR-V module is not valid" : "the SPIR-V module is not valid: " + first;
    return false;
}

// The second step runs only when the first succeeded, so `log` holds the reason of the one that
// failed. The caller's buffer gets that reason, or an empty text on success.
bool VkPrograms::compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) {
    std::vector<u32> spirv;
    std::string log;
    const bool ok = vk_compile_glsl(type, source, &spirv, &log) && vk_validate_spirv(spirv, &log);
    // Asks refusal again to tell a stage that was never compiled from text with errors in it. Only
    // the former is traced; errors in the text go to the caller alone.
    if (!ok && refusal(type, source))
        LogMgr::get().tracef_warning("Vulkan renderer: compile_shader_stage (stage %u): %s", type,
                                     log.c_str());
    utils::copy_text_to_caller(error, error_size, ok ? "" : log);
    return ok;
}

// Takes `mutex_` for the counter, so it must not be called with that mutex held. `out` is filled
// only on success, and from then on its holder has to destroy the module.
bool VkPrograms::make_module(const VkSharedDevice& device, std::vector<u32> spirv, Module* out,
                             std::string* log) {
    if (!vk_validate_spirv(spirv, log)) return false;
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    // The size is in bytes while the vector counts words: 300 words give 1200.
    info.codeSize = spirv.size() * sizeof(u32);
    info.pCode = spirv.data();
    VkShaderModule module = VK_NULL_HANDLE;
    const VkResult r = device.fn().vkCreateShaderModule(device.handle(), &info, nullptr, &module);
    if (r != VK_SUCCESS) {
        *log = std::string("no shader module (") + vk_result_name(r) + ")";
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        ++modules_made_;
    }
    // The words are kept next to the handle because store reads the vertex inputs from them and
    // spirv() returns them.
    out->spirv = std::move(spirv);
    out->module = module;
    return true;
}

bool VkPrograms::build_stage(const VkSharedDevice& device, u32 stage, const char* source, Module* out,
                             std::string* log) {
    std::vector<u32> spirv;
    return vk_compile_glsl(stage, source, &spirv, log) && make_module(device, std::move(spirv), out, log);
}

// Destroys the modules and leaves each stage empty, so a second call does nothing. The device and
// revision stay as they are. For a program in the map the caller must hold `mutex_`.
void VkPrograms::free_program(Program& program) {
    for (Module& m : program.stages) {
        if (m.module && program.device)
            program.device->fn().vkDestroyShaderModule(program.device->handle(), m.module, nullptr);
        m = Module{};
    }
}

// Takes over the handles in `built`. With `replace_all` the old stages all go first; without it,
// stages that `built` leaves empty keep their modules.
void VkPrograms::store(const std::shared_ptr<VkSharedDevice>& device, u32 id,
                       std::array<Module, kGpuShaderStageCount> built, bool replace_all) {
    std::lock_guard lock(mutex_);
    Program& p = programs_[id];
    // A new entry has no device yet, so it takes this branch and simply gets one. A changed device
    // drops every stage even for a one-stage update, since modules belong to the device that made
    // them.
    if (replace_all || p.device != device) {
        free_program(p);
        p.device = device;
    }
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) {
        if (!built[s].module) continue;
        // Vulkan lets a shader module be destroyed while pipelines made from it live on, so the
        // old one can go at once.
        if (p.stages[s].module)
            p.device->fn().vkDestroyShaderModule(p.device->handle(), p.stages[s].module, nullptr);
        p.stages[s] = std::move(built[s]);
    }
    p.vertex_inputs = vk_vertex_input_locations(p.stages[GPU_SHADER_TYPE_VERTEX].spirv);
    // The count survives a full replacement: the first build gives 1 and a rebuild gives 2. That
    // leaves 0 to mean no build.
    ++p.revision;
}

// All or nothing: the program is stored only if every stage with source text was built. Source in
// a stage that vk_compile_glsl refuses therefore fails the whole program.
bool VkPrograms::create(const std::shared_ptr<VkSharedDevice>& device, GpuProgramData* data) {
    if (!data) {
        LogMgr::get().tracef_error("Vulkan renderer: gpu_program_create: no program data");
        return false;
    }
    if (!device) {
        LogMgr::get().tracef_warning("Vulkan renderer: gpu_program_create before the renderer has a device");
        data->set_info_log("no Vulkan device");
        return false;
    }
    std::array<Module, kGpuShaderStageCount> built{};
    bool ok = true;
    bool any = false;
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) {
        const char* source = data->get_shader_source(s);
        if (!source || !*source) continue;
        any = true;
        std::string log;
        // The loop goes on after a failure, so one call gives each broken stage its own log.
        if (!build_stage(*device, s, source, &built[s], &log)) {
            data->set_shader_info_log(s, log.c_str(), log.size());
            ok = false;
        }
    }
    if (!any) {
        data->set_info_log("no stage to build");
        ok = false;
    }
    if (!ok) {
        // Some stages may have been built before or after the one that failed. Wrapping them in a
        // temporary program lets free_program destroy them: with a good vertex stage and a broken
        // pixel stage, the vertex module is freed here.
        Program discard{device, std::move(built), 0};
        free_program(discard);
        return false;
    }
    data->set_info_log("");
    store(device, data->get_id(), std::move(built), true);
    return true;
}

// Rebuilds one stage and leaves the others alone. The program data gets the new text only once it
// has compiled, so after a failure its source still matches the module in use.
bool VkPrograms::update_shader(const std::shared_ptr<VkSharedDevice>& device, GpuProgramData* data, u32 stage,
                               const char* text, u64 length) {
    if (!data || !text || stage >= kGpuShaderStageCount) {
        LogMgr::get().tracef_error("Vulkan renderer: update_gpu_program_shader: %s",
                                   !data ? "no program data" : (!text ? "no text" : "no such stage"));
        return false;
    }
    if (!device) {
        LogMgr::get().tracef_warning(
            "Vulkan renderer: update_gpu_program_shader before the renderer has a device");
        return false;
    }
    // `text` need not end in a null: at most `length` characters are read, fewer if a null comes
    // first. A length of 10 with a null at index 4 copies 4 characters.
    const std::string replacement(text, ::strnlen(text, length));
    std::array<Module, kGpuShaderStageCount> built{};
    std::string log;
    if (!build_stage(*device, stage, replacement.c_str(), &built[stage], &log)) {
        data->set_shader_info_log(stage, log.c_str(), log.size());
        return false;
    }
    data->set_shader_source(stage, replacement.c_str(), replacement.size());
    store(device, data->get_id(), std::move(built), false);
    return true;
}

bool VkPrograms::add_spirv_module(const std::shared_ptr<VkSharedDevice>& device, GpuProgramData* data,
                                  u32 stage, std::vector<u32> spirv) {
    std::string log;
    if (!data) {
        LogMgr::get().tracef_error("Vulkan renderer: gpu_program_add_spirv_module: no program data");
        return false;
    }
    std::array<Module, kGpuShaderStageCount> built{};
    // Comes before anything indexes `built`. Stages 6 to 12 get the first message, 13 and above
    // the second.
    if (stage >= kVkStageCount)
        log = stage < 13 ? "mesh, task and ray-tracing stages are not supported by the Vulkan renderer here"
                         : "unknown shader stage";
    else if (!device)
        log = "no Vulkan device";
    // An empty log means nothing was refused above, which also guarantees a device and a stage in
    // range for this call.
    if (log.empty() && make_module(*device, std::move(spirv), &built[stage], &log)) {
        store(device, data->get_id(), std::move(built), false);
        return true;
    }
    if (stage < kGpuShaderStageCount) data->set_shader_info_log(stage, log.c_str(), log.size());
    LogMgr::get().tracef_error("Vulkan renderer: gpu_program_add_spirv_module (program %u, stage %u): %s",
                               data->get_id(), stage, log.c_str());
    return false;
}

// Null unbinds. A program without a build is turned down, and the one bound before it stays
// current.
bool VkPrograms::bind(GpuProgramData* data) {
    std::lock_guard lock(mutex_);
    if (!data) {
        current_ = nullptr;
        current_id_ = 0;
        return true;
    }
    if (programs_.find(data->get_id()) == programs_.end()) {
        // The failed build was reported; a script that binds it every frame is told once.
        if (unbuilt_told_.insert(data->get_id()).second)
            LogMgr::get().tracef_warning(
                "Vulkan renderer: gpu_program_bind: program %u has no build of this renderer",
                data->get_id());
        return false;
    }
    current_ = data;
    // The id is copied now so that later liveness checks need not read through `current_`, which
    // may point to data that is gone by then.
    current_id_ = data->get_id();
    return true;
}

GpuProgramData* VkPrograms::current() {
    std::lock_guard lock(mutex_);
    return gpu_program_data_is_live(current_, current_id_) ? current_ : nullptr;
}

u32 VkPrograms::revision(u32 id) const {
    std::lock_guard lock(mutex_);
    auto it = programs_.find(id);
    return it == programs_.end() ? 0 : it->second.revision;
}

// Returns a copy, so the caller can go on using it after the stage is rebuilt or released.
std::vector<u32> VkPrograms::spirv(u32 id, u32 stage) const {
    std::lock_guard lock(mutex_);
    auto it = programs_.find(id);
    if (it == programs_.end() || stage >= kGpuShaderStageCount) return {};
    return it->second.stages[stage].spirv;
}

// Everything is read under one lock, so the revision and the inputs belong to the same build.
// Separate calls to current() and revision() could have an update fall between them. Both outputs
// must be non-null and are 0 when nothing is found.
GpuProgramData* VkPrograms::current_build(u32* revision, u32* vertex_inputs) {
    std::lock_guard lock(mutex_);
    *revision = *vertex_inputs = 0;
    if (!gpu_program_data_is_live(current_, current_id_)) return nullptr;
    if (auto it = programs_.find(current_id_); it != programs_.end()) {
        *revision = it->second.revision;
        *vertex_inputs = it->second.vertex_inputs;
    }
    return current_;
}

u64 VkPrograms::modules_made() const {
    std::lock_guard lock(mutex_);
    return modules_made_;
}

// Afterwards every id reads as revision 0, and bind turns programs down until they are built
// again.
void VkPrograms::release() {
    std::lock_guard lock(mutex_);
    for (auto& [id, program] : programs_) free_program(program);
    programs_.clear();
    current_ = nullptr;
    current_id_ = 0;
}

}  // namespace tdc
