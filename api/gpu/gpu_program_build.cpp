/*
 * Turns registered GPU program records into compiled core programs. A build takes one of two
 * paths: a record with a program file hands that file to the core manager and copies the resulting
 * texts back, while other records load their stage files, take checksums of the texts and compile
 * them together. Both paths end by entering the program with the manager and marking the record
 * compiled. The scene-wide entry feeds records to this same build through a small adapter, and
 * refused stages are reported through the kernel's error list.
 */
#include "api/gpu/gpu_program_build.h"

#include <cstring>
#include <vector>

#include "engine/kernel.h"
#include "engine/message_lists.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/scene_window_init.h"
#include "engine/window3d.h"
#include "os/files.h"
#include "scripting/demo_sources.h"
#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/resource.h"
#include "tdc/zip.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// The stage words of the program-file errors, which differ from the message names.
constexpr const char* kBuildStageWords[kGpuShaderStageCount] = {
    "Vertex", "Pixel", "Geometry", "Tessellation control", "Tessellation eval", "Compute", "Mesh", "Task"};

// One message for each stage the driver refused, with the driver's own text.
void report_stage_logs(Kernel* kernel, const std::string& name, tdc::GpuProgram& program) {
    // The stage number indexes both the driver's logs and the word table, so the words must stay
    // in stage order. A stage without a log is skipped.
    for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage)
        if (const char* log = program.get_data()->get_shader_info_log(stage))
            kernel_add_gpu_program_error(kernel, "GPU program %s - %s shader error: %s", name.c_str(),
                                         kBuildStageWords[stage], log);
}

// Stops at the first zero byte or at `length`, whichever comes first, so the text needs no
// terminator: 10 bytes that begin with "void" and a zero store 4 characters.
void store_source(GpuShaderStage& stage, const char* text, size_t length) {
    stage.source.assign(text, ::strnlen(text, length));
    stage.has_source = true;
}

// Gives gpu_program_build the signature that scene_window_init_kind calls for each record.
bool build(Kernel* kernel, RegistryRecord* record, Window3d* window) {
    return gpu_program_build(kernel, record_cast<GpuProgramRecord>(record), window);
}

}  // namespace

std::string gpu_program_file_path(Kernel* kernel, const std::string& name, bool absolute) {
    // Without a kernel there is no demo directory to put in front, so the name is used as it
    // stands.
    if (absolute || !kernel) return name;
    return kernel->app_data->demo_dir + name;
}

bool gpu_program_load_stage_files(Kernel* kernel, GpuProgramRecord* record, u32 stage) {
    if (!record || stage >= kGpuShaderStageCount) return false;
    GpuShaderStage& s = record->stages[stage];
    // A stage without a file counts as success, so a record may mix stage files with texts it
    // already holds.
    if (s.file_name.empty()) return true;
    u64 size = 0;
    u8* bytes = demo_read_file(kernel, record->zip_file_name.c_str(), s.file_name.c_str(), &size);
    const bool zip_hit = bytes != nullptr;
    if (bytes) {
        // An entry that begins with a zero byte counts as having no text, and the search goes on
        // to the disk.
        const bool has_text = bytes[0] != 0;
        if (has_text) store_source(s, reinterpret_cast<const char*>(bytes), size);
        // store_source has copied the text by now, so the archive's bytes are released on both
        // outcomes, before the early return.
        tdc::utils::zip_free(bytes);
        if (has_text) {
            s.live_coding = false;  // an archive cannot be watched
            return true;
        }
    }
    const std::string path = gpu_program_file_path(kernel, s.file_name, s.absolute_path);
    std::string text;
    os::FileReadFailure failure;
    if (!os::read_file(path, &text, &failure)) {
        // Separates a file that exists but could not be read, where a reason is known, from one
        // that could not be opened.
        if (failure.found)
            kernel_add_gpu_program_error(kernel, "GPU program %s - %s shader error - unable to read %s: %s",
                                         record->name.c_str(), gpu_shader_stage_name(stage), path.c_str(),
                                         failure.reason.c_str());
        else
            kernel_add_gpu_program_error(kernel, "GPU program %s - %s shader error - unable to open %s",
                                         record->name.c_str(), gpu_shader_stage_name(stage), path.c_str());
        return false;
    }
    store_source(s, text.c_str(), text.size());
    // Reached with zip_hit set when the archive's entry had no text: the disk supplied the source,
    // yet live coding still goes off.
    if (zip_hit) s.live_coding = false;
    return true;
}

bool gpu_program_build(Kernel* kernel, GpuProgramRecord* record, Window3d* window) {
    if (!record) return false;
    SceneRegistry* scene = kernel_scene_registry(kernel);
    // Held until the function returns, so file reading and compiling also happen under the lock.
    // Without a scene there is no lock to take.
    tdc::OptionalLockGuard guard(scene ? &scene->lock : nullptr);
    tdc::Renderer* renderer = window ? window->renderer : nullptr;

    // Decided before any stage loads: a stage that turns out to come from an archive leaves it on.
    bool live = false;
    for (const GpuShaderStage& s : record->stages) live = live || s.live_coding.load();
    record->live.store(live, std::memory_order_release);

    auto* program = dynamic_cast<tdc::GpuProgram*>(record->core_node());
    if (!program) {
        Utils::tracef_error("GPU program %s: no core program to build", record->name.c_str());
        return false;
    }
    tdc::GpuProgramMgr& mgr = tdc::GpuProgramMgr::get();
    const std::string name = record->name;

    // A program file wins: when one is named, the stage files below are not loaded.
    if (!record->file_name.empty()) {
        const std::string path = gpu_program_file_path(kernel, record->file_name, record->absolute_path);
        const bool built = mgr.init_gpu_program_from_file(renderer, program, path.c_str(), name.c_str());
        // The program file was read by the core, so the record learns its stage texts only from
        // here. Stages the program has no text for keep what they had.
        if (built) {
            for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage)
                if (const char* text = program->get_shader_source_code(stage))
                    store_source(record->stages[stage], text, std::strlen(text));
        } else {
            report_stage_logs(kernel, name, *program);
        }
        mgr.add_gpu_program(program);
        record->compiled = true;
        return built;
    }

    // The first stage that cannot be loaded ends the build before the record is marked compiled,
    // so a later scene compile tries it again. A compile error, by contrast, does mark it.
    for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage)
        if (!gpu_program_load_stage_files(kernel, record, stage)) return false;
    // The first reload of an unchanged file then finds nothing new.
    for (GpuShaderStage& s : record->stages)
        if (!s.source.empty()) s.checksum = fletcher16(s.source.data(), s.source.size());
    // An absent stage is passed as an empty text, not as null, since c_str() never gives null.
    const auto text = [&](u32 stage) { return record->stages[stage].source.c_str(); };
    const bool built =
        mgr.init_gpu_program_from_shaders_v2(renderer, program, text(0), text(1), text(2), text(3), text(4),
                                             text(5), text(6), text(7), name.c_str());
    if (!built) report_stage_logs(kernel, name, *program);
    mgr.add_gpu_program(program);
    record->compiled = true;
    return built;
}

bool scene_window_build_gpu_programs(Kernel* kernel, Scene3d* scene, Window3d* window) {
    SceneRegistry* registry = scene ? scene->registry.get() : kernel_scene_registry(kernel);
    return scene_window_init_kind(kernel, registry, window, RECORD_KIND_GPU_PROGRAM, build);
}

}  // namespace tdn
