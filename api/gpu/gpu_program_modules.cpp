// GPU programs loaded stage by stage: Direct3D texts and files, SPIR-V and SMOL-V modules from
// files and zip archives, ray-tracing modules; and the stages added to an existing program.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/gpu/gpu_program_create.h"
#include "engine/engine_state.h"
#include "engine/registry_records.h"
#include "engine/window3d.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdn/gpu_program.h"

namespace {

using tdn::GpuProgramCreation;
using tdn::u32;
using tdn::u64;
using tdn::u8;

// One row of a creation table. The strings are the entry point's own arguments, not copies, so a
// row must not outlive that call.
struct StageLoad {
    // Passed unchanged to the loaders. The tables below use 0 to 5 for the classic stages, 6 and 7
    // for the mesh ones and 8 to 12 for ray tracing.
    u32 stage;
    const char* source;  // a file name, or a text for the memory form
    const char* entry_point;
};

// Picks the loader and with it the meaning of StageLoad::source: a text for d3d_memory, an entry
// inside the archive for spirv_zip, and a file for the rest. The zip argument is read for
// spirv_zip alone.
enum class ModuleSource { d3d_file, d3d_memory, spirv_file, spirv_zip, smolv_file };

// Loads one stage. A zip module that is not found and a SMOL-V file that does not convert are
// passed over without failing.
bool load_stage(const GpuProgramCreation& c, ModuleSource kind, const char* zip, const StageLoad& s) {
    tdc::Renderer* r = c.window->renderer;
    tdc::GpuProgram* p = c.program;
    switch (kind) {
        case ModuleSource::d3d_file:
            return p->d3d_load_from_file(r, s.stage, s.source, s.entry_point);
        case ModuleSource::d3d_memory:
            // The length comes from strlen, so the text must end in a zero byte. The source cannot
            // be null here, because create_per_stage leaves such rows out.
            return p->d3d_shader_load_from_memory(r, s.stage, s.source, std::strlen(s.source), s.entry_point);
        case ModuleSource::spirv_file:
            return p->spirv_shader_module_load_from_file(r, s.stage, s.source, s.entry_point);
        case ModuleSource::spirv_zip: {
            bool found = false;
            const std::vector<u8> bytes = tdn::gpu_program_zip_entry(zip, s.source, &found);
            // Not found counts as success and skips the load through the short circuit. A module
            // that is found but does not load still gives false, so the two cases stay apart.
            return !found || p->spirv_shader_module_load_from_memory(r, s.stage, bytes.data(), bytes.size(),
                                                                     s.entry_point);
        }
        case ModuleSource::smolv_file: {
            u64 size = 0;
            // The converted module belongs to this function from here on and is released with
            // std::free below, so the converter has to allocate it with malloc or its kin.
            u8* spirv = tdc::GpuProgram::smolv_file_to_spirv_memory(s.source, &size);
            if (!spirv) return true;
            // The result is kept in a variable because the buffer must stay alive through the load
            // and still be freed before returning, whether the load worked or not.
            const bool ok = p->spirv_shader_module_load_from_memory(r, s.stage, spirv, size, s.entry_point);
            std::free(spirv);
            return ok;
        }
    }
    // Not reached for the five sources above, each of which returns inside the switch; another
    // value counts as a failed load.
    return false;
}

// Common path of all creation calls: begin the creation, load the rows in order, keep the Direct3D
// texts in the record, then end the creation with the overall result. N is deduced from the table,
// so six, three or five rows work alike.
template <size_t N>
bool create_per_stage(int window, int* id, const char* name, const char* zip, ModuleSource kind,
                      const StageLoad (&stages)[N]) {
    GpuProgramCreation c;
    // If the creation does not begin, there is nothing to load or to end.
    if (!tdn::gpu_program_creation_begin(window, name, &c)) return false;
    bool all = true;
    for (const StageLoad& s : stages) {
        // A null source means the stage is not wanted. It is no failure, so a table with every
        // source null goes to the end step with all still true.
        if (!s.source) continue;
        // An empty file name also leaves the stage out. An empty text does not: in the memory form
        // "" is handed to the loader with length 0.
        if (kind != ModuleSource::d3d_memory && !*s.source) continue;
        // load_stage stands on the left of && so that it runs even after an earlier failure. With
        // results true, false, true all three stages are tried and all ends as false; the other
        // way round the third would be skipped.
        all = load_stage(c, kind, zip, s) && all;
    }
    // Just the two Direct3D forms have texts to keep, and they are stored only if each stage tried
    // has loaded.
    if (all && (kind == ModuleSource::d3d_file || kind == ModuleSource::d3d_memory)) {
        // Covers stages 0 to 5, the same numbers as in the six-stage table. Texts are read back
        // from the program's data, so the file form stores them too; a stage without a text leaves
        // its place in the record alone.
        for (u32 st = 0; st < 6; ++st)
            if (const char* text = c.program->get_data()->get_d3d_source(st))
                c.record->set_shader_source(text, std::strlen(text), st);
    }
    // Reached after failed loads as well: the creation that was begun is ended either way, and all
    // tells the end step which case it is.
    return tdn::gpu_program_creation_end(c, all, id, true);
}

// The six classic stages with their entry points.
#define TDN_SIX_STAGES                                                                                       \
    {                                                                                                        \
        {0, vs, vs_entry}, {1, ps, ps_entry}, {2, gs, gs_entry}, {3, tcs, tcs_entry}, {4, tes, tes_entry}, { \
            5, cs, cs_entry                                                                                  \
        }                                                                                                    \
    }
// Both table macros pick up the parameters of the function they stand in by name, so renaming ms,
// ts or ps there breaks the build. ps keeps number 1, as in the six-stage table.
#define TDN_MESH_STAGES                                           \
    {                                                             \
        {6, ms, ms_entry}, {7, ts, ts_entry}, { 1, ps, ps_entry } \
    }

}  // namespace

// The stage arguments are file names; a null or empty one leaves its stage out.
bool tdn_gpu_program_d3d_create_from_file(int window, int* id, const char* name, const char* vs,
                                          const char* vs_entry, const char* ps, const char* ps_entry,
                                          const char* gs, const char* gs_entry, const char* tcs,
                                          const char* tcs_entry, const char* tes, const char* tes_entry,
                                          const char* cs, const char* cs_entry) {
    const StageLoad stages[] = TDN_SIX_STAGES;
    return create_per_stage(window, id, name, nullptr, ModuleSource::d3d_file, stages);
}

// The stage arguments are the texts themselves. To leave a stage out pass null, because an empty
// text is still loaded.
bool tdn_gpu_program_d3d_create_from_memory(int window, int* id, const char* name, const char* vs,
                                            const char* vs_entry, const char* ps, const char* ps_entry,
                                            const char* gs, const char* gs_entry, const char* tcs,
                                            const char* tcs_entry, const char* tes, const char* tes_entry,
                                            const char* cs, const char* cs_entry) {
    const StageLoad stages[] = TDN_SIX_STAGES;
    return create_per_stage(window, id, name, nullptr, ModuleSource::d3d_memory, stages);
}

// Same table as the Direct3D forms, but the files hold SPIR-V modules and no texts are copied to
// the record.
bool tdn_gpu_program_create_from_spirv_module_file(int window, int* id, const char* name, const char* vs,
                                                   const char* vs_entry, const char* ps, const char* ps_entry,
                                                   const char* gs, const char* gs_entry, const char* tcs,
                                                   const char* tcs_entry, const char* tes,
                                                   const char* tes_entry, const char* cs,
                                                   const char* cs_entry) {
    const StageLoad stages[] = TDN_SIX_STAGES;
    return create_per_stage(window, id, name, nullptr, ModuleSource::spirv_file, stages);
}

// A module name that is not in the archive is skipped like an empty one, so true does not prove
// that each named stage was loaded.
bool tdn_gpu_program_create_from_spirv_module_file_zip(
    int window, int* id, const char* name, const char* zip, const char* vs, const char* vs_entry,
    const char* ps, const char* ps_entry, const char* gs, const char* gs_entry, const char* tcs,
    const char* tcs_entry, const char* tes, const char* tes_entry, const char* cs, const char* cs_entry) {
    const StageLoad stages[] = TDN_SIX_STAGES;
    return create_per_stage(window, id, name, zip, ModuleSource::spirv_zip, stages);
}

// The order of the parameters does not matter to the loader: each row carries its own stage
// number.
bool tdn_gpu_program_mesh_task_create_from_spirv_module_file(int window, int* id, const char* name,
                                                             const char* ms, const char* ms_entry,
                                                             const char* ts, const char* ts_entry,
                                                             const char* ps, const char* ps_entry) {
    const StageLoad stages[] = TDN_MESH_STAGES;
    return create_per_stage(window, id, name, nullptr, ModuleSource::spirv_file, stages);
}

// The archive rule of the six-stage zip form holds here too: a missing entry is passed over.
bool tdn_gpu_program_mesh_task_create_from_spirv_module_zip(int window, int* id, const char* name,
                                                            const char* zip, const char* ms,
                                                            const char* ms_entry, const char* ts,
                                                            const char* ts_entry, const char* ps,
                                                            const char* ps_entry) {
    const StageLoad stages[] = TDN_MESH_STAGES;
    return create_per_stage(window, id, name, zip, ModuleSource::spirv_zip, stages);
}

bool tdn_gpu_program_raytracing_create_from_spirv_module_file(int window, int* id, const char* name,
                                                              const char* file0, const char* entry0,
                                                              const char* file1, const char* entry1,
                                                              const char* file2, const char* entry2,
                                                              const char* file3, const char* entry3,
                                                              const char* file4, const char* entry4) {
    // Stage numbers follow the position of the arguments, from file0 as 8 to file4 as 12. A gap
    // does not shift the rest: with file1 null, file2 is still loaded as stage 10.
    const StageLoad stages[] = {{8, file0, entry0},
                                {9, file1, entry1},
                                {10, file2, entry2},
                                {11, file3, entry3},
                                {12, file4, entry4}};
    return create_per_stage(window, id, name, nullptr, ModuleSource::spirv_file, stages);
}

// Each file is converted to SPIR-V in memory before loading. A file that does not convert is
// passed over, so it does not by itself make the creation fail.
bool tdn_gpu_program_create_from_smolv_module_file(int window, int* id, const char* name, const char* vs,
                                                   const char* vs_entry, const char* ps, const char* ps_entry,
                                                   const char* gs, const char* gs_entry, const char* tcs,
                                                   const char* tcs_entry, const char* tes,
                                                   const char* tes_entry, const char* cs,
                                                   const char* cs_entry) {
    const StageLoad stages[] = TDN_SIX_STAGES;
    return create_per_stage(window, id, name, nullptr, ModuleSource::smolv_file, stages);
}

bool tdn_gpu_program_mesh_task_create_from_smolv_module_file(int window, int* id, const char* name,
                                                             const char* ms, const char* ms_entry,
                                                             const char* ts, const char* ts_entry,
                                                             const char* ps, const char* ps_entry) {
    const StageLoad stages[] = TDN_MESH_STAGES;
    return create_per_stage(window, id, name, nullptr, ModuleSource::smolv_file, stages);
}

#undef TDN_SIX_STAGES
#undef TDN_MESH_STAGES

// ---- Stages added to a program ----

namespace {

// As a default argument the site is evaluated for each call of this helper, so the callers below
// need not pass one. The cast relies on the lookup asking for the GPU program type.
tdc::GpuProgram* program_node(int window, int program, const tdn::CallSite& site = tdn::CallSite::current()) {
    return static_cast<tdc::GpuProgram*>(tdn::window3d_node(
        static_cast<u32>(window), static_cast<u32>(program), tdc::NODE_TYPE_GPU_PROGRAM, site));
}

}  // namespace

// Adds one stage from the caller's bytes, which are copied, so the buffer stays the caller's. The
// size tests come before any lookup or allocation.
bool tdn_gpu_program_add_shader_from_buffer(int window, int program, unsigned char* bytes,
                                            unsigned long long size, tdn::GPU_SHADER_TYPE stage) {
    if (!bytes) return TDN_FAIL("no stage bytes");
    if (size == 0) return TDN_FAIL("a stage of 0 bytes");
    // The limit itself is allowed: kGpuStageMaxBytes bytes pass and one more fails.
    if (size > tdc::kGpuStageMaxBytes)
        return TDN_FAIL("a stage of %llu bytes (at most %llu)", size,
                        static_cast<unsigned long long>(tdc::kGpuStageMaxBytes));
    tdc::GpuProgram* p = program_node(window, program);
    if (!p) return false;
    // The program lookup returns just the node, so the window is fetched again for its renderer,
    // which this path cannot do without.
    tdn::Window3d* w = tdn::window3d_get_by_id(static_cast<u32>(window));
    if (!w || !w->renderer) return TDN_FAIL("no renderer");
    // The copy gets a zero byte behind the data, so code that reads it as text finds an end. The
    // size passed on leaves that byte out: 3 bytes make a 4-byte copy and a size of 3.
    std::vector<u8> copy(bytes, bytes + size);
    copy.push_back(0);
    return w->renderer->gpu_program_add_shader_from_buffer(p->get_data(), stage, copy.data(), size);
}

// Loads one more SPIR-V file into an existing program. The entry point and the stage number go to
// the loader without a check here.
bool tdn_gpu_program_vk_add_spirv_module_file(int window, int program, const char* file,
                                              const char* entry_point, int stage) {
    if (!file || !*file) return TDN_FAIL("no module file");
    tdc::GpuProgram* p = program_node(window, program);
    if (!p) return false;
    tdn::Window3d* w = tdn::window3d_get_by_id(static_cast<u32>(window));
    // A missing window or renderer is no failure at this point: the loader is called with a null
    // renderer and its answer is returned.
    return p->spirv_shader_module_load_from_file(w ? w->renderer : nullptr, static_cast<u32>(stage), file,
                                                 entry_point);
}

bool tdn_gpu_program_vk_add_spirv_module_zip(int window, const char* zip, int program, const char* file,
                                             const char* entry_point, int stage) {
    if (!file || !*file) return TDN_FAIL("no module file");
    tdc::GpuProgram* p = program_node(window, program);
    if (!p) return false;
    bool found = false;
    const std::vector<u8> bytes = tdn::gpu_program_zip_entry(zip, file, &found);
    // The opposite of load_stage: here a module that is not in the archive is a failure, because
    // it is the one thing the call was asked to add. A null archive name is replaced in the
    // message, since %s needs a string.
    if (!found) return TDN_FAIL("no module %s in the zip archive %s", file, zip ? zip : "(none)");
    tdn::Window3d* w = tdn::window3d_get_by_id(static_cast<u32>(window));
    return p->spirv_shader_module_load_from_memory(w ? w->renderer : nullptr, static_cast<u32>(stage),
                                                   bytes.data(), bytes.size(), entry_point);
}
