// Operations on existing GPU programs: stage updates, logs, binding, compute, vertex attributes and
// the live-coding switches.

#include <string>

#include "api/gpu/gpu_program_live_coding.h"
#include "api/gpu/gpu_program_lookup.h"
#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdc/text.h"
#include "tdn/gpu_program.h"

namespace {

using tdn::u32;
using tdn::u64;

using Found = tdn::FoundGpuProgram;

// Adds a default call site to find_gpu_program, so the operations below can look up a program
// without building one.
bool find(int window, int program, Found* out, const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::find_gpu_program(window, program, out, site);
}

// The record of the id in the window's copy, for the update calls.
tdn::GpuProgramRecord* find_record(int window, int program, tdn::Window3d** w_out,
                                   const tdn::CallSite& site = tdn::CallSite::current()) {
    // Finds the record and not the node, because the update calls change what the record keeps. A
    // missing window returns before w_out is written; callers start it as null and read it only
    // after a record was found.
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window), site);
    if (!w) return nullptr;
    auto* r = tdn::record_cast<tdn::GpuProgramRecord>(
        w->registry ? tdn::scene_registry_find_by_id(w->registry.get(), static_cast<u32>(program)) : nullptr);
    if (!r) tdn::fail_at(site, "no GPU program %d in %s", program, tdn::window3d_label(*w).c_str());
    *w_out = w;
    return r;
}

// Copies a log: at most `length` - 1 characters and a zero byte; a missing log leaves the buffer.
void copy_log(char* buffer, u64 length, const char* log) {
    if (log) tdc::utils::copy_text_to_caller(buffer, length, log);
}

// Searches the engine kernel's scene and not a window's registry, which is why the live-coding
// switches take no window. The search is limited to GPU program records, and both failures are
// reported here, so callers just return false.
tdn::GpuProgramRecord* scene_program(int program, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::SceneRegistry* scene = tdn::kernel_scene_registry(tdn::engine_kernel());
    if (!scene) {
        tdn::fail_at(site, "no scene");
        return nullptr;
    }
    auto* r = tdn::record_cast<tdn::GpuProgramRecord>(tdn::scene_registry_find_in_list_by_id(
        scene, tdn::RECORD_KIND_GPU_PROGRAM, static_cast<u32>(program)));
    if (!r) tdn::fail_at(site, "no GPU program %d", program);
    return r;
}

}  // namespace

// ---- Stage updates and logs ----

bool tdn_gpu_program_update_from_file(int window, int program, const char* file_name, bool absolute_path,
                                      const char* stage) {
    tdn::Window3d* w = nullptr;
    tdn::GpuProgramRecord* r = find_record(window, program, &w);
    if (!r) return false;
    // Tested before the keyword is translated. The record comes first, though, so with a bad id
    // and a null stage the id is what gets reported.
    if (!stage) return TDN_FAIL("no stage keyword");
    const u32 s = tdn::gpu_shader_stage_from_keyword(stage);
    {
        // The block limits the lock to the change of the recorded file; it is released before the
        // update below. Without a scene the guard is given a null lock.
        tdn::SceneRegistry* scene = tdn::kernel_scene_registry(tdn::engine_kernel());
        tdc::OptionalLockGuard guard(scene ? &scene->lock : nullptr);
        // A null or empty file name keeps the recorded file, and the stage is still updated.
        if (file_name && *file_name) r->set_shader_file(file_name, absolute_path, s);
    }
    // The window is needed for its elapsed time, which is why find_record hands it back along with
    // the record.
    return tdn::gpu_program_live_update_stage(tdn::engine_kernel(), r, s, w->elapsed_time, true);
}

// The text goes straight to the compile call and the recorded file is not touched here. The window
// serves only to find the record.
bool tdn_gpu_program_update_from_memory(int window, int program, const char* text, const char* stage) {
    tdn::Window3d* w = nullptr;
    tdn::GpuProgramRecord* r = find_record(window, program, &w);
    if (!r) return false;
    if (!stage) return TDN_FAIL("no stage keyword");
    return tdn::gpu_program_compile_stage_from_memory(tdn::engine_kernel(), r,
                                                      tdn::gpu_shader_stage_from_keyword(stage), text);
}

bool tdn_gpu_program_get_shader_info_log(int window, int program, const char* stage, char* buffer,
                                         unsigned long long length) {
    if (!buffer) return TDN_FAIL("no buffer for the log");
    if (!stage || !*stage) return TDN_FAIL("no stage keyword");
    Found f;
    if (!find(window, program, &f)) return false;
    // If the stage has no log, the buffer is left as it was and the call still returns true, so a
    // caller should put an empty string in it first.
    copy_log(buffer, length, f.data()->get_shader_info_log(tdn::gpu_shader_stage_from_keyword(stage)));
    return true;
}

bool tdn_gpu_program_get_info_log(int window, int program, char* buffer, unsigned long long length) {
    if (!buffer) return TDN_FAIL("no buffer for the log");
    Found f;
    if (!find(window, program, &f)) return false;
    // Without a renderer there is no log to ask for: null goes to copy_log, which leaves the
    // buffer alone, and the answer is true.
    copy_log(buffer, length, f.renderer() ? f.renderer()->gpu_program_get_info_log(f.data()) : nullptr);
    return true;
}

bool tdn_gpu_program_set_max_compiler_threads(int window, unsigned int count) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return false;
    // Without a renderer the answer is false and no message is given here.
    return w->renderer && w->renderer->gpu_program_set_max_compiler_threads(count);
}

// ---- Binding and compute ----

bool tdn_gpu_program_bind(int window, int program) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w || !w->renderer) return false;
    // Program id 0 means "no program", so it has to be handled before the lookup, which would take
    // it for the id of a node.
    if (program == 0) {
        w->renderer->gpu_program_unbind(nullptr);
        return true;
    }
    Found f;
    if (!find(window, program, &f)) return false;
    // Binds the program's data directly through the renderer, while TDN_C_GpuProgram_Activate goes
    // through the program node's own bind.
    return f.renderer()->gpu_program_bind(f.data());
}

bool TDN_C_GpuProgram_Activate(int window, int program) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w || !w->renderer) return false;
    // Id 0 clears the renderer's current program, and the answer is that of the renderer, not a
    // fixed true as in tdn_gpu_program_bind.
    if (program == 0) return w->renderer->set_current_gpu_program(nullptr);
    Found f;
    if (!find(window, program, &f)) return false;
    return f.program->bind(f.renderer());
}

// With id 0 it does the same as TDN_C_GpuProgram_Activate: both clear the current program.
bool TDN_C_GpuProgram_Deactivate(int window, int program) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w || !w->renderer) return false;
    if (program == 0) return w->renderer->set_current_gpu_program(nullptr);
    Found f;
    if (!find(window, program, &f)) return false;
    return f.program->unbind(f.renderer());
}

// A null program plays the part of id 0 in the id form. The pointers are cast unchecked, so they
// must be a Renderer and a GpuProgram.
bool TDN_C_GpuProgram_Activate_ptr(void* renderer, void* program) {
    auto* r = static_cast<tdc::Renderer*>(renderer);
    if (!r) return false;
    if (!program) return r->set_current_gpu_program(nullptr);
    return static_cast<tdc::GpuProgram*>(program)->activate(r);
}

// Mirrors the activating form: a null program clears the current one, a null renderer gives false.
bool TDN_C_GpuProgram_Deactivate_ptr(void* renderer, void* program) {
    auto* r = static_cast<tdc::Renderer*>(renderer);
    if (!r) return false;
    if (!program) return r->set_current_gpu_program(nullptr);
    return static_cast<tdc::GpuProgram*>(program)->deactivate(r);
}

// The three counts go on unchecked, and the answer is that of run_compute.
bool TDN_C_GpuProgram_RunCompute(int window, int program, unsigned int x, unsigned int y, unsigned int z) {
    Found f;
    if (!find(window, program, &f)) return false;
    return f.program->run_compute(f.renderer(), x, y, z);
}

bool tdn_gpu_program_run_compute_group_size(int window, int program, unsigned int x, unsigned int y,
                                            unsigned int z, unsigned int size_x, unsigned int size_y,
                                            unsigned int size_z) {
    Found f;
    if (!find(window, program, &f)) return false;
    return f.program->run_compute_group_size(f.renderer(), x, y, z, size_x, size_y, size_z);
}

bool TDN_C_GpuProgram_RunCompute_ptr(void* renderer, void* program, unsigned int x, unsigned int y,
                                     unsigned int z) {
    // Unlike in the activate calls, a null program has no special meaning here, as there would be
    // nothing to run.
    if (!renderer || !program) return false;
    return static_cast<tdc::GpuProgram*>(program)->run_compute(static_cast<tdc::Renderer*>(renderer), x, y,
                                                               z);
}

// ---- Vertex attributes ----

bool tdn_gpu_program_init_vertex_attribs_name_and_loc(int window, int program, int flag) {
    Found f;
    // The short circuit matters: f is filled in by find, so f.data() may be read only after it
    // succeeded. Any non-zero flag counts as true.
    return find(window, program, &f) && f.data()->init_default_vertex_attribs(flag != 0);
}

// The answer covers both steps: false can mean a failed lookup or a refusal by the program's data.
bool tdn_gpu_program_set_vertex_attrib(int window, int program, const char* name, int location) {
    Found f;
    return find(window, program, &f) && f.data()->set_vertex_attrib(name, location);
}

// This overload takes an int index last and reads from the program's data; the other takes a
// 64-bit index before the buffer and asks the program node. The argument order and types choose
// between them.
bool tdn_gpu_program_get_vertex_attrib_name(int window, int program, char* buffer, int index) {
    if (!buffer) return TDN_FAIL("no buffer for the name");
    Found f;
    if (!find(window, program, &f)) return false;
    const char* name = f.data()->get_vertex_attrib_name(index);
    if (!name) return TDN_FAIL("no attribute at %d", index);
    // The length includes the zero byte, so at most 62 characters arrive. The function takes no
    // size, so the caller's buffer must hold at least 63 bytes.
    tdc::utils::copy_text_to_caller(buffer, 63, name);
    return true;
}

// True means that the program was found; the setter's outcome is not reported.
bool tdn_gpu_program_set_vertex_attrib_name(int window, int program, unsigned long long index,
                                            const char* name) {
    Found f;
    if (!find(window, program, &f)) return false;
    f.program->set_vertex_attrib_name(index, name);
    return true;
}

bool tdn_gpu_program_get_vertex_attrib_name(int window, int program, unsigned long long index, char* buffer) {
    if (!buffer) return TDN_FAIL("no buffer for the name");
    Found f;
    if (!find(window, program, &f)) return false;
    const char* name = f.program->get_vertex_attrib_name(index);
    if (!name) return TDN_FAIL("no attribute name at %llu", index);
    // The limit is larger than in the other overload: the buffer must hold at least 127 bytes, for
    // up to 126 characters and the zero byte.
    tdc::utils::copy_text_to_caller(buffer, 127, name);
    return true;
}

bool tdn_gpu_program_bind_vertex_attrib_location(int window, int program, const char* name, int location) {
    Found f;
    if (!find(window, program, &f)) return false;
    // A missing renderer gives false without a message, while a failed lookup has already returned
    // above.
    return f.renderer() && f.renderer()->gpu_program_bind_vertex_attrib_location(f.data(), name, location);
}

bool tdn_gpu_program_get_vertex_attrib_location(int window, int program, const char* name, int* location) {
    // Checked first, so the lookup is not made when there is nowhere to write. Without a renderer
    // the location becomes -1 and the call still returns true, so callers have to look at the
    // value as well.
    if (!location) return TDN_FAIL("no place for the location");
    Found f;
    if (!find(window, program, &f)) return false;
    *location = f.renderer() ? f.renderer()->gpu_program_get_vertex_attrib_location(f.data(), name) : -1;
    return true;
}

// Any non-zero state switches it on; the getter below gives back exactly 1 or 0, not the number
// passed here.
bool tdn_gpu_program_set_generic_vertex_attribs_state(int window, int program, int state) {
    Found f;
    if (!find(window, program, &f)) return false;
    f.program->set_use_generic_vertex_attribs_state(state != 0);
    return true;
}

bool tdn_gpu_program_get_generic_vertex_attribs_state(int window, int program, int* state) {
    // On each false answer the caller's variable stays as it was, because it is written only after
    // the lookup succeeded.
    if (!state) return TDN_FAIL("no place for the state");
    Found f;
    if (!find(window, program, &f)) return false;
    *state = f.program->get_use_generic_vertex_attribs_state() ? 1 : 0;
    return true;
}

// ---- Live-coding switches ----

bool tdn_gpu_program_set_livecoding_state(int program, int stage, int state) {
    tdn::GpuProgramRecord* r = scene_program(program);
    if (!r) return false;
    // A stage number below 0 or past the last stage changes nothing, and the call still returns
    // true; false means that the scene or the program was not found.
    if (stage >= 0 && static_cast<u32>(stage) < tdn::kGpuShaderStageCount)
        r->stages[static_cast<u32>(stage)].live_coding.store(state != 0);
    return true;
}

bool tdn_gpu_program_enable_livecoding(int program, bool enable) {
    tdn::GpuProgramRecord* r = scene_program(program);
    if (!r) return false;
    // The flags are stored one after another, not as a single step, so other code reading them
    // meanwhile may find some stages switched and others not yet.
    for (tdn::GpuShaderStage& s : r->stages) s.live_coding.store(enable);
    return true;
}
