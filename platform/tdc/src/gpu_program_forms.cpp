// The source forms of GPU programs beyond texts and program files: stage files, GL SPIR-V and
// SMOL-V, Direct3D texts, explicit-API modules; and what a core program does with a renderer.

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gpu_program_internal.h"
#include "os/files.h"
#include "smolv/smolv.h"
#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/resource.h"

namespace tdc {

namespace {

// Turns shader stages given as files or memory blocks into the stage contents of a program's data
// object and hands them to the renderer. The manager forms replace the whole set of stages and
// then build once through detail::build_gpu_program, with the file forms sharing build_from_files.
// The Direct3D and SPIR-V module loads store a single stage and pass it to the renderer at once.
// Stages are known by index alone, so the names below, the path lists and the byte arrays of the
// manager forms must keep one order: vertex, pixel, geometry, tess_control, tess_eval, compute,
// mesh, task.
constexpr const char* kStageNames[kGpuModuleStageCount] = {
    "vertex", "pixel",  "geometry", "tess_control", "tess_eval", "compute",     "mesh",
    "task",   "raygen", "any_hit",  "closest_hit",  "miss",      "intersection"};

// An unreadable file and one over kGpuStageMaxBytes give the same trace and the same false; a file
// of exactly the limit passes. The size is checked after the read, so on false the string may
// still hold bytes and callers must not use it.
bool read_stage_file(const char* path, std::string* bytes, const char* operation) {
    if (os::read_file(path, bytes) && bytes->size() <= kGpuStageMaxBytes) return true;
    LogMgr::get().tracef_error("tdc::GpuProgram: %s: cannot read %s", operation, path);
    return false;
}

using StageFiles = std::array<const char*, kGpuShaderStageCount>;

// Reads each named file as a text, a GL SPIR-V binary or a GL SMOL-V file converted to SPIR-V.
enum class FileKind { text, spirv, smolv };
// A false return stops at the first stage that fails: stages before it are already set and the
// rest stay cleared, so the caller must not go on to build.
bool load_stage_files(GpuProgram* program, const StageFiles& files, FileKind kind, const char* operation) {
    GpuProgramData* data = program->get_data();
    // Both forms of every stage are cleared before any file is read. Otherwise a program loaded
    // again with fewer files, say vertex and pixel after vertex, pixel and geometry, would still
    // carry its old geometry stage into the build.
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) {
        data->set_shader_source(s, nullptr, 0);
        data->set_gl_spirv_binary(s, nullptr, 0);
    }
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) {
        // A null or empty path means the program has no such stage; it is not an error, and the
        // stage stays cleared.
        if (!files[s] || !*files[s]) continue;
        if (kind == FileKind::smolv) {
            u64 size = 0;
            u8* spirv = GpuProgram::smolv_file_to_spirv_memory(files[s], &size);
            if (!spirv) {
                LogMgr::get().tracef_error("tdc::GpuProgram: %s: %s is no SMOL-V file", operation, files[s]);
                return false;
            }
            data->set_gl_spirv_binary(s, spirv, size);
            // The converted module came from std::malloc, so it goes back through std::free and
            // not delete. This must follow the set call, which therefore may not leave the data
            // object pointing into the buffer; the local string of the other branch asks the same.
            std::free(spirv);
            continue;
        }
        std::string bytes;
        if (!read_stage_file(files[s], &bytes, operation)) return false;
        if (kind == FileKind::text)
            data->set_shader_source(s, bytes.c_str(), bytes.size());
        else
            data->set_gl_spirv_binary(s, reinterpret_cast<const u8*>(bytes.data()), bytes.size());
    }
    return true;
}

// The node check comes first because loading clears the program's stages, and the build runs only
// when every named file was loaded. The operation name is passed down so that traces show which
// manager form was called.
bool build_from_files(Renderer* renderer, Node* node, const StageFiles& files, FileKind kind,
                      const char* operation) {
    GpuProgram* program = detail::as_gpu_program(node, operation);
    if (!program) return false;
    if (!load_stage_files(program, files, kind, operation)) return false;
    return detail::build_gpu_program(renderer, program, nullptr);
}

}  // namespace

// ---- Core programs ----

bool GpuProgram::activate(Renderer* renderer) {
    return renderer && renderer->set_current_gpu_program(data_.get());
}

// Passes null in place of this program's data, without asking whether this program is the current
// one.
bool GpuProgram::deactivate(Renderer* renderer) {
    return renderer && renderer->set_current_gpu_program(nullptr);
}

void GpuProgram::set_valid_state(bool on) { data_->set_valid(on); }

bool GpuProgram::d3d_load_from_file(Renderer* renderer, u32 stage, const char* file,
                                    const char* entry_point) {
    // The text only has to live until the memory form returns. An empty file still gives a
    // non-null pointer with length 0, so it passes the null check there.
    std::string text;
    if (!file || !read_stage_file(file, &text, "d3d_load_from_file")) return false;
    return d3d_shader_load_from_memory(renderer, stage, text.c_str(), text.size(), entry_point);
}

bool GpuProgram::d3d_shader_load_from_memory(Renderer* renderer, u32 stage, const char* text, u64 length,
                                             const char* entry_point) {
    if (!text || stage >= kGpuShaderStageCount || length > kGpuStageMaxBytes) {
        LogMgr::get().tracef_error("tdc::GpuProgram: d3d_shader_load_from_memory: no text or stage %u",
                                   stage);
        return false;
    }
    // The source is stored before the renderer is looked at, because the renderer is given only
    // the data object and the stage index and has to find the text there. With a null renderer the
    // call returns false, yet the source stays stored.
    data_->set_d3d_source(stage, text, length, entry_point);
    return renderer && renderer->gpu_program_add_d3d_shader(data_.get(), stage);
}

bool GpuProgram::spirv_shader_module_load_from_file(Renderer* renderer, u32 stage, const char* file,
                                                    const char* entry_point) {
    std::string bytes;
    if (!file || !read_stage_file(file, &bytes, "spirv_shader_module_load_from_file")) return false;
    return spirv_shader_module_load_from_memory(renderer, stage, reinterpret_cast<const u8*>(bytes.data()),
                                                bytes.size(), entry_point);
}

bool GpuProgram::spirv_shader_module_load_from_memory(Renderer* renderer, u32 stage, const u8* bytes,
                                                      u64 size, const char* entry_point) {
    const char* why = nullptr;
    // The limit here is the wider module stage count, which also covers ray tracing stages such as
    // raygen and miss, while the Direct3D form stops at kGpuShaderStageCount.
    if (stage >= kGpuModuleStageCount) why = "no such module stage";
    // Refusal is read from why and not from the returned bool, so the shape check has to set a
    // reason whenever it refuses a module. It is skipped for a bad stage, which keeps the first
    // reason for the trace.
    if (!why) spirv_module_shape_ok(bytes, size, &why);
    if (why) {
        LogMgr::get().tracef_error("tdc::GpuProgram: spirv_shader_module_load (stage %u): %s", stage, why);
        return false;
    }
    data_->set_module(stage, bytes, size, entry_point);
    return renderer && renderer->gpu_program_add_spirv_module(data_.get(), stage);
}

// Gives the caller a std::malloc block to release with std::free, as load_stage_files does. The
// size is set to 0 at the start and to the real length only at the end, so each failure leaves a
// null result with size 0.
u8* GpuProgram::smolv_file_to_spirv_memory(const char* file, u64* size) {
    if (size) *size = 0;
    std::string bytes;
    if (!file || !size || !read_stage_file(file, &bytes, "smolv_file_to_spirv_memory")) return nullptr;
    std::vector<u8> spirv;
    std::string why;
    // The limit is applied a second time because the decoded module can be larger than the file
    // that read_stage_file let through. In that case decoding succeeded and left no reason, which
    // is why an empty reason is traced as a module that is too large.
    if (!smolv::decode(bytes.data(), bytes.size(), &spirv, &why) || spirv.size() > kGpuStageMaxBytes) {
        LogMgr::get().tracef_warning("tdc::GpuProgram: smolv_file_to_spirv_memory: %s: %s", file,
                                     why.empty() ? "the module is too large" : why.c_str());
        return nullptr;
    }
    u8* out = static_cast<u8*>(std::malloc(spirv.size()));
    if (!out) return nullptr;
    std::memcpy(out, spirv.data(), spirv.size());
    *size = spirv.size();
    return out;
}

bool GpuProgram::run_compute(Renderer* renderer, u32 x, u32 y, u32 z) {
    return renderer && renderer->gpu_program_run_compute(data_.get(), x, y, z);
}

bool GpuProgram::run_compute_group_size(Renderer* renderer, u32 x, u32 y, u32 z, u32 size_x, u32 size_y,
                                        u32 size_z) {
    return renderer &&
           renderer->gpu_program_run_compute_group_size(data_.get(), x, y, z, size_x, size_y, size_z);
}

// Joins the logs in stage order, skipping null and empty ones, so a program without messages gives
// an empty string. The program's own log comes last, without a stage label.
std::string GpuProgram::get_shaders_info_log() const {
    std::string all;
    for (u32 s = 0; s < kGpuShaderStageCount; ++s)
        if (const char* log = data_->get_shader_info_log(s); log && *log) {
            // One line break after each log, whether or not the driver ended it with one.
            std::string_view text(log);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
            // For example, a vertex log of "bad" followed by two line breaks becomes "vertex: bad"
            // and a single line break. The comparison with the program's log further down depends
            // on this exact layout.
            all += std::string(kStageNames[s]) + ": " + std::string(text) + "\n";
        }
    // After a failed compile the program's log is a copy of the stage logs.
    if (const char* link = data_->get_info_log(); link && *link && all != link) all += link;
    return all;
}

void GpuProgram::set_vertex_attrib_name(u64 index, const char* name) {
    // The getter takes the same mutex, so names may be set and looked up from different threads. A
    // null name removes the entry, after which the getter returns null for that index.
    std::lock_guard lock(attrib_mutex_);
    if (name)
        attrib_names_[index] = name;
    else
        attrib_names_.erase(index);
}

// The pointer refers to the text kept in the map and is not the caller's to free; it must not be
// used after the name of that index is set again or removed.
const char* GpuProgram::get_vertex_attrib_name(u64 index) const {
    std::lock_guard lock(attrib_mutex_);
    auto it = attrib_names_.find(index);
    return it == attrib_names_.end() ? nullptr : it->second.c_str();
}

// ---- Manager forms ----

bool GpuProgramMgr::init_gpu_program_from_shaders(Renderer* renderer, Node* node, const char* vertex,
                                                  const char* pixel, const char* geometry,
                                                  const char* tess_control, const char* tess_evaluation,
                                                  const char* compute, const char* name) {
    return init_gpu_program_from_shaders_v2(renderer, node, vertex, pixel, geometry, tess_control,
                                            tess_evaluation, compute, nullptr, nullptr, name);
}

// Takes each stage as a pointer and size pair; the two local arrays line these up by stage index
// so that one loop can serve them all.
bool GpuProgramMgr::init_gpu_program_from_gl_spirv_shaders(
    Renderer* renderer, Node* node, const u8* vs, u64 vs_size, const u8* ps, u64 ps_size, const u8* gs,
    u64 gs_size, const u8* tcs, u64 tcs_size, const u8* tes, u64 tes_size, const u8* cs, u64 cs_size,
    const u8* ms, u64 ms_size, const u8* ts, u64 ts_size, const char* name) {
    GpuProgram* program = detail::as_gpu_program(node, "init_gpu_program_from_gl_spirv_shaders");
    if (!program) return false;
    if (name) program->set_name(name);
    const u8* bytes[kGpuShaderStageCount] = {vs, ps, gs, tcs, tes, cs, ms, ts};
    const u64 sizes[kGpuShaderStageCount] = {vs_size,  ps_size, gs_size, tcs_size,
                                             tes_size, cs_size, ms_size, ts_size};
    GpuProgramData* data = program->get_data();
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) {
        // Checked before this stage is touched, but stages with a lower index have been replaced
        // by then. The false return comes before the build.
        if (sizes[s] > kGpuStageMaxBytes) {
            LogMgr::get().tracef_error("tdc::GpuProgramMgr: stage %u is larger than a stage may be", s);
            return false;
        }
        // Any text left from an earlier load is dropped, so that the stage holds the binary alone.
        data->set_shader_source(s, nullptr, 0);
        data->set_gl_spirv_binary(s, bytes[s], sizes[s]);
    }
    return detail::build_gpu_program(renderer, program, name);
}

bool GpuProgramMgr::init_gpu_program_from_shader_files(Renderer* renderer, Node* node, const char* leading,
                                                       const char* vertex, const char* pixel,
                                                       const char* geometry, const char* tess_control,
                                                       const char* tess_evaluation, const char* compute) {
    return init_gpu_program_from_shader_files_v2(renderer, node, leading, vertex, pixel, geometry,
                                                 tess_control, tess_evaluation, compute, nullptr, nullptr);
}

// The leading path is unnamed and unused here, so what the shorter form passes on for it has no
// effect. The SPIR-V and SMOL-V file forms ignore theirs as well.
bool GpuProgramMgr::init_gpu_program_from_shader_files_v2(Renderer* renderer, Node* node, const char*,
                                                          const char* vertex, const char* pixel,
                                                          const char* geometry, const char* tess_control,
                                                          const char* tess_evaluation, const char* compute,
                                                          const char* mesh, const char* task) {
    return build_from_files(renderer, node,
                            {vertex, pixel, geometry, tess_control, tess_evaluation, compute, mesh, task},
                            FileKind::text, "init_gpu_program_from_shader_files");
}

bool GpuProgramMgr::init_gpu_program_from_gl_spirv_shader_files(
    Renderer* renderer, Node* node, const char*, const char* vertex, const char* pixel, const char* geometry,
    const char* tess_control, const char* tess_evaluation, const char* compute, const char* mesh,
    const char* task) {
    return build_from_files(renderer, node,
                            {vertex, pixel, geometry, tess_control, tess_evaluation, compute, mesh, task},
                            FileKind::spirv, "init_gpu_program_from_gl_spirv_shader_files");
}

bool GpuProgramMgr::init_gpu_program_from_gl_smolv_shader_files(
    Renderer* renderer, Node* node, const char*, const char* vertex, const char* pixel, const char* geometry,
    const char* tess_control, const char* tess_evaluation, const char* compute, const char* mesh,
    const char* task) {
    return build_from_files(renderer, node,
                            {vertex, pixel, geometry, tess_control, tess_evaluation, compute, mesh, task},
                            FileKind::smolv, "init_gpu_program_from_gl_smolv_shader_files");
}

}  // namespace tdc
