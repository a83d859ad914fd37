// Creating GPU programs from texts, GL SPIR-V, zip entries, program files and stage files, empty
// programs, and the lookups over the scene's programs.

#include "api/gpu/gpu_program_create.h"

#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "os/files.h"
#include "scripting/demo_sources.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdc/resource.h"
#include "tdc/text.h"
#include "tdc/zip.h"
#include "tdn/gpu_program.h"
#include "tdn/utils.h"

namespace tdn {

// First half of each creation: finds the window, makes and registers the record, and fills `out`
// with what the build needs. The caller then builds and normally closes with
// gpu_program_creation_end. `out` is written only on success, so it must not be used after false.
bool gpu_program_creation_begin(int window, const char* name, GpuProgramCreation* out, const CallSite& site) {
    Kernel* k = engine_kernel();
    if (!k) return fail_at(site, "no engine");
    // The window comes before the record, so a wrong window id does not leave an unused record
    // behind.
    Window3d* w = kernel_window3d_or_fail(k, static_cast<u32>(window), site);
    if (!w) return false;
    GpuProgramRecord* record = create_gpu_program_record(k);
    // A missing record and a core node of another class both end as a null program, so one test
    // covers the two.
    auto* program = record ? dynamic_cast<tdc::GpuProgram*>(record->core_node()) : nullptr;
    if (!program) return fail_at(site, "no GPU program could be made");
    // Only a window with its own registry copy gets the record added and becomes its owner;
    // otherwise the owner key keeps the value the record was made with.
    if (SceneRegistry* copy = w->registry.get()) {
        // A copy taken since the record was made holds it already.
        if (scene_registry_find_in_list_by_id(copy, RECORD_KIND_GPU_PROGRAM, record->id) != record)
            scene_registry_add(copy, record);
        record->owner_key = w->id;
    }
    // A null name is allowed and leaves the record's name as its creation set it.
    if (name) record->set_name(name);
    // Built by its creation, never by a scene compile.
    record->compiled = true;
    *out = {w, record, program};
    return true;
}

// Reports the program's combined log as a warning, because drivers may also write a log for a
// program that built. An empty log prints nothing.
void gpu_program_trace_info_log(const GpuProgramCreation& c) {
    const std::string log = c.program->get_shaders_info_log();
    if (!log.empty())
        Utils::tracef_warning("GPU program %s info log: %s", c.record->name.c_str(), log.c_str());
}

namespace {

// A failed build says why when it happens: each stage the driver refused, in the driver's words
// (its line numbers included).
void trace_refused_stages(const GpuProgramCreation& c) {
    const tdc::GpuProgramData* data = c.program->get_data();
    for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage) {
        const char* log = data->get_shader_info_log(stage);
        // No log means the driver had nothing to say about this stage, which is also the case for
        // stages the program does not have.
        if (!log) continue;
        // Driver logs end in a line break of their own.
        int length = static_cast<int>(std::strlen(log));
        while (length > 0 && (log[length - 1] == '\n' || log[length - 1] == '\r')) --length;
        // The trimmed length goes to the format as a precision, so the driver's text itself is not
        // changed: "error" followed by "\r\n" has length 7 and prints 5 characters. A log of line
        // breaks alone prints nothing.
        if (length > 0)
            Utils::tracef_error("GPU program %s - %s shader error: %.*s", c.record->name.c_str(),
                                gpu_shader_stage_name(stage), length, log);
    }
}

}  // namespace

// Second half of each creation. The result is stored in the record either way, but the caller's id
// is written only on success; after a failure the record stays registered and the caller's
// variable keeps its old value.
bool gpu_program_creation_end(const GpuProgramCreation& c, bool built, int* id, bool warn_info_log) {
    c.record->built = built;
    if (!built) {
        trace_refused_stages(c);
        return false;
    }
    if (warn_info_log) gpu_program_trace_info_log(c);
    // The id pointer is optional here, unlike in the GPU buffer creators.
    if (id) *id = static_cast<int>(c.record->id);
    return true;
}

// An empty vector can mean a missing entry or one without bytes; `found` tells the two apart, and
// read_zip depends on that.
std::vector<u8> gpu_program_zip_entry(const char* zip, const char* file, bool* found) {
    *found = false;
    // A null or empty name is an absent stage and is answered without searching the archive.
    if (!file || !*file) return {};
    u64 size = 0;
    u8* bytes = demo_read_file(engine_kernel(), zip, file, &size);
    if (!bytes) return {};
    *found = true;
    // The bytes are copied so that the archive's own block can be freed right away with zip_free,
    // the release that belongs to it; the caller then owns an ordinary vector.
    std::vector<u8> copy(bytes, bytes + size);
    tdc::utils::zip_free(bytes);
    return copy;
}

}  // namespace tdn

namespace {

// Declared ahead because gpu_program_create_from_files uses it before its definition. Unnamed
// namespaces in one source file are the same namespace, so both name one function. The default for
// `files` may stand only here, not again at the definition.
void copy_stage_texts(const tdn::GpuProgramCreation& c, tdn::u32 first, tdn::u32 last,
                      const char* const* files = nullptr);

}  // namespace

namespace tdn {

// The eight slots are, in order, vertex, pixel, geometry, the two tessellation stages, compute,
// mesh and task. A null slot is a stage the program does not have.
bool gpu_program_create_from_texts(int window, int* id, const char* name, const char* const (&t)[8],
                                   bool warn_info_log) {
    // Holds plain pointers to the window, record and program for the length of this call; the
    // build and the closing step both work on them.
    GpuProgramCreation c;
    if (!gpu_program_creation_begin(window, name, &c)) return false;
    const bool built = tdc::GpuProgramMgr::get().init_gpu_program_from_shaders_v2(
        c.window->renderer, c.program, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], nullptr);
    return gpu_program_creation_end(c, built, id, warn_info_log);
}

// Same path as the creation from texts, except that the core reads the files itself; `kind` only
// picks which of its three readers is used. The slots have the same order.
bool gpu_program_create_from_files(int window, int* id, const char* name, const char* const (&f)[8],
                                   GpuProgramFiles kind, bool warn_info_log) {
    GpuProgramCreation c;
    if (!gpu_program_creation_begin(window, name, &c)) return false;
    tdc::GpuProgramMgr& m = tdc::GpuProgramMgr::get();
    tdc::Renderer* r = c.window->renderer;
    bool built = false;
    if (kind == GpuProgramFiles::text)
        built = m.init_gpu_program_from_shader_files_v2(r, c.program, nullptr, f[0], f[1], f[2], f[3], f[4],
                                                        f[5], f[6], f[7]);
    else if (kind == GpuProgramFiles::gl_spirv)
        built = m.init_gpu_program_from_gl_spirv_shader_files(r, c.program, nullptr, f[0], f[1], f[2], f[3],
                                                              f[4], f[5], f[6], f[7]);
    else
        built = m.init_gpu_program_from_gl_smolv_shader_files(r, c.program, nullptr, f[0], f[1], f[2], f[3],
                                                              f[4], f[5], f[6], f[7]);
    // Only text files leave a source that can be kept in the record; the two binary kinds have
    // none. The last stage is inclusive, hence the count minus 1.
    if (built && kind == GpuProgramFiles::text) copy_stage_texts(c, 0, kGpuShaderStageCount - 1, f);
    return gpu_program_creation_end(c, built, id, warn_info_log);
}

}  // namespace tdn

namespace {

using tdn::GpuProgramCreation;
using tdn::u32;
using tdn::u64;
using tdn::u8;

tdc::GpuProgramMgr& mgr() { return tdc::GpuProgramMgr::get(); }

// The record takes each stage text the program holds (stages `first` to `last`), and with files
// also the stage's file name and an absolute-path flag.
void copy_stage_texts(const GpuProgramCreation& c, u32 first, u32 last, const char* const* files) {
    // Record sources are read and written under the scene registry's lock, so it is held for the
    // whole copy. Without a scene the guard has nothing to lock.
    tdn::SceneRegistry* scene = tdn::kernel_scene_registry(tdn::engine_kernel());
    tdc::OptionalLockGuard guard(scene ? &scene->lock : nullptr);
    // Both ends are included: first 0 and last 7 visit eight stages.
    for (u32 s = first; s <= last; ++s) {
        const char* text = c.program->get_shader_source_code(s);
        // When the program holds no source for the stage, the Direct3D source kept in its data is
        // taken instead.
        if (!text) text = c.program->get_data()->get_d3d_source(s);
        // With neither source the record's stage is left as it was, and its file name is not set
        // either.
        if (!text) continue;
        c.record->set_shader_source(text, std::strlen(text), s);
        // The flag marks the name as absolute, so that it is taken as given and not placed behind
        // the demo directory.
        if (files && files[s] && *files[s]) c.record->set_shader_file(files[s], true, s);
    }
}

// Zip texts with one added zero byte; a missing entry is an absent stage.
struct ZipTexts {
    // Owns the bytes; the pointers that text and data give out are valid only while this object
    // lives and its vectors do not change.
    std::vector<u8> bytes[tdc::kGpuShaderStageCount];
    const char* text(u32 s) const {
        return bytes[s].empty() ? nullptr : reinterpret_cast<const char*>(bytes[s].data());
    }
    const u8* data(u32 s) const { return bytes[s].empty() ? nullptr : bytes[s].data(); }
    // For an entry read as text this includes the added zero byte, so 10 bytes in the archive
    // count as 11. Only the SPIR-V path passes sizes on, and it reads without that byte.
    u64 size(u32 s) const { return bytes[s].size(); }
};

// Reads all eight stages at once. `text` decides whether a zero byte is added, which the text
// compile needs to find the end and which would falsify the size of a binary.
ZipTexts read_zip(const char* zip, const char* const (&files)[tdc::kGpuShaderStageCount], bool text) {
    ZipTexts out;
    for (u32 s = 0; s < tdc::kGpuShaderStageCount; ++s) {
        bool found = false;
        out.bytes[s] = tdn::gpu_program_zip_entry(zip, files[s], &found);
        // Added only for an entry that was found: one without bytes then becomes an empty but
        // present text, while a missing one stays an empty vector and is passed as null.
        if (found && text) out.bytes[s].push_back(0);
    }
    return out;
}

// A failed zip build is reported here with the archive's name and the program's whole log, and
// does not go on to gpu_program_creation_end. `zip` must not be null, which create_from_zip has
// already made sure of.
bool finish_zip(const GpuProgramCreation& c, bool built, int* id, const char* zip) {
    if (!built) {
        tdn::Utils::tracef_error("unable to create GPU program (%s) from zip archive (%s)",
                                 c.record->name.c_str(), zip);
        tdn::gpu_program_trace_info_log(c);
        return false;
    }
    // The failure has returned above, so the constant true is the build's real result here.
    return tdn::gpu_program_creation_end(c, true, id, true);
}

bool create_from_zip(int window, int* id, const char* zip, const char* name,
                     const char* const (&files)[tdc::kGpuShaderStageCount], bool spirv) {
    // Tested before the creation begins, so a call without an archive leaves no record in the
    // registry.
    if (!zip || !*zip) return TDN_FAIL("no zip archive named");
    GpuProgramCreation c;
    if (!tdn::gpu_program_creation_begin(window, name, &c)) return false;
    // Lives until the function returns, so the pointers taken from it below stay valid through the
    // core build. Binaries are read without the added zero byte.
    const ZipTexts z = read_zip(zip, files, !spirv);
    tdc::Renderer* r = c.window->renderer;
    bool built = false;
    // SPIR-V stages travel as pointer and size pairs, since a binary may contain zero bytes; texts
    // travel as pointers alone and end at their zero byte.
    if (spirv)
        built = mgr().init_gpu_program_from_gl_spirv_shaders(
            r, c.program, z.data(0), z.size(0), z.data(1), z.size(1), z.data(2), z.size(2), z.data(3),
            z.size(3), z.data(4), z.size(4), z.data(5), z.size(5), z.data(6), z.size(6), z.data(7), z.size(7),
            nullptr);
    else
        built =
            mgr().init_gpu_program_from_shaders_v2(r, c.program, z.text(0), z.text(1), z.text(2), z.text(3),
                                                   z.text(4), z.text(5), z.text(6), z.text(7), nullptr);
    return finish_zip(c, built, id, zip);
}

}  // namespace

// ---- Lookups ----

bool TDN_C_GpuProgram_GetNumOf(unsigned long long* count) {
    // The count comes from the kernel's scene registry, not from a window's copy, so it covers
    // programs of all windows.
    tdn::SceneRegistry* scene = tdn::kernel_scene_registry(tdn::engine_kernel());
    if (!scene) return TDN_FAIL("no engine");
    if (!count) return TDN_FAIL("no place for the count");
    // Locked only while the size is read: programs may come or go afterwards, so a loop over the
    // count must still accept a failed index lookup.
    tdc::ThreadLockGuard guard(scene->lock);
    *count = scene->list(tdn::RECORD_KIND_GPU_PROGRAM).size();
    return true;
}

bool TDN_C_GpuProgram_GetId_ByIndex(unsigned long long index, int* id) {
    tdn::SceneRegistry* scene = tdn::kernel_scene_registry(tdn::engine_kernel());
    if (!scene) return TDN_FAIL("no engine");
    if (!id) return TDN_FAIL("no place for the id");
    tdn::RegistryRecord* r = tdn::scene_registry_get_gpu_program_by_index(scene, index);
    // The caller's id is left untouched when the index finds nothing.
    if (!r) return TDN_FAIL("no GPU program at index %llu", index);
    *id = static_cast<int>(r->id);
    return true;
}

bool TDN_C_GpuProgram_GetName_ByIndex(unsigned long long index, char* name) {
    tdn::SceneRegistry* scene = tdn::kernel_scene_registry(tdn::engine_kernel());
    if (!scene) return TDN_FAIL("no engine");
    if (!name) return TDN_FAIL("no buffer for the name");
    tdn::RegistryRecord* r = tdn::scene_registry_get_gpu_program_by_index(scene, index);
    if (!r) return TDN_FAIL("no GPU program at index %llu", index);
    // The caller passes no capacity, so 127 is the fixed limit for the copy. A buffer of 128 bytes
    // is enough whether or not that limit counts the ending zero.
    tdc::utils::copy_text_to_caller(name, 127, r->name, true);
    return true;
}

bool TDN_C_GpuProgram_GetSourceCodeByShaderType(int program, tdn::GPU_SHADER_TYPE stage, char* buffer,
                                                unsigned long long* length) {
    // Usable in two steps: a call with a null buffer gives the length, and a second one passes a
    // buffer with its capacity in `length`. The same variable is thus input and output.
    tdn::SceneRegistry* scene = tdn::kernel_scene_registry(tdn::engine_kernel());
    if (!scene) return TDN_FAIL("no engine");
    auto* record = tdn::record_cast<tdn::GpuProgramRecord>(tdn::scene_registry_find_in_list_by_id(
        scene, tdn::RECORD_KIND_GPU_PROGRAM, static_cast<u32>(program)));
    if (!record) return TDN_FAIL("no GPU program %d", program);
    // Must come before the source is fetched, since the stage selects one of a fixed number of
    // stages.
    if (stage >= tdn::kGpuShaderStageCount) return TDN_FAIL("no stage %u", static_cast<u32>(stage));
    // A buffer needs a capacity above 0 in `length`; without a buffer, `length` may hold anything
    // or be null.
    if (buffer && (!length || *length == 0)) return TDN_FAIL("a buffer without its capacity");
    tdc::ThreadLockGuard guard(scene->lock);
    // Copied under the lock into a string of its own, so the text and the length handed out belong
    // together.
    const std::string text(record->get_shader_source(stage), record->get_shader_source_length(stage));
    if (buffer) tdc::utils::copy_text_to_caller(buffer, *length, text);
    // Reports the length of the full text without the ending zero, not the number of characters
    // copied. With a capacity of 100 and a source of 250 characters the caller gets 250 and can
    // tell that the text was cut.
    if (length) *length = text.size();
    return true;
}

// ---- Creation from texts and binaries ----

bool TDN_C_GpuProgram_Create(int window, int* id, const char* name, const char* vs, const char* ps,
                             const char* gs, const char* tcs, const char* tes, const char* cs) {
    // The last two slots are mesh and task, which this form does not offer.
    return tdn::gpu_program_create_from_texts(window, id, name, {vs, ps, gs, tcs, tes, cs, nullptr, nullptr},
                                              true);
}

bool tdn_gpu_program_mesh_task_create(int window, int* id, const char* name, const char* ms, const char* ts,
                                      const char* ps) {
    // The slots follow the fixed stage order and not the parameter order: the pixel text goes to
    // slot 1, the mesh text to slot 6 and the task text to slot 7.
    return tdn::gpu_program_create_from_texts(
        window, id, name, {nullptr, ps, nullptr, nullptr, nullptr, nullptr, ms, ts}, true);
}

bool tdn_gpu_program_create_gl_spirv(int window, int* id, const char* name, unsigned char* vs,
                                     unsigned long long vs_size, unsigned char* ps,
                                     unsigned long long ps_size, unsigned char* gs,
                                     unsigned long long gs_size, unsigned char* tcs,
                                     unsigned long long tcs_size, unsigned char* tes,
                                     unsigned long long tes_size, unsigned char* cs,
                                     unsigned long long cs_size) {
    GpuProgramCreation c;
    if (!tdn::gpu_program_creation_begin(window, name, &c)) return false;
    // Each size must be the exact byte count of its binary, because SPIR-V has no end mark. An
    // absent stage is a null pointer with size 0, as mesh and task are here.
    const bool built = mgr().init_gpu_program_from_gl_spirv_shaders(
        c.window->renderer, c.program, vs, vs_size, ps, ps_size, gs, gs_size, tcs, tcs_size, tes, tes_size,
        cs, cs_size, nullptr, 0, nullptr, 0, nullptr);
    return tdn::gpu_program_creation_end(c, built, id, true);
}

bool tdn_gpu_program_mesh_task_create_gl_spirv(int window, int* id, const char* name, unsigned char* ms,
                                               unsigned long long ms_size, unsigned char* ts,
                                               unsigned long long ts_size, unsigned char* ps,
                                               unsigned long long ps_size) {
    GpuProgramCreation c;
    if (!tdn::gpu_program_creation_begin(window, name, &c)) return false;
    // The call takes the stages in the fixed order, so pixel comes second and mesh and task last,
    // with null and 0 for the others. No source is stored in the record, since there is no text.
    const bool built = mgr().init_gpu_program_from_gl_spirv_shaders(
        c.window->renderer, c.program, nullptr, 0, ps, ps_size, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
        0, ms, ms_size, ts, ts_size, nullptr);
    return tdn::gpu_program_creation_end(c, built, id, true);
}

// ---- Zip forms ----

bool tdn_gpu_program_create_from_zip_file(int window, int* id, const char* zip, const char* name,
                                          const char* vs, const char* ps, const char* gs, const char* tcs,
                                          const char* tes, const char* cs) {
    // The final false selects shader texts; the stage parameters are names of entries inside the
    // archive, not the texts themselves.
    return create_from_zip(window, id, zip, name, {vs, ps, gs, tcs, tes, cs, nullptr, nullptr}, false);
}

bool tdn_gpu_program_mesh_task_create_from_zip_file(int window, int* id, const char* zip, const char* name,
                                                    const char* ms, const char* ts, const char* ps) {
    // Entry names take the slots of the mesh form: 1 for pixel, 6 for mesh and 7 for task.
    return create_from_zip(window, id, zip, name, {nullptr, ps, nullptr, nullptr, nullptr, nullptr, ms, ts},
                           false);
}

bool tdn_gpu_program_create_from_zip_file_gl_spirv(int window, int* id, const char* zip, const char* name,
                                                   const char* vs, const char* ps, const char* gs,
                                                   const char* tcs, const char* tes, const char* cs) {
    // The final true selects SPIR-V, so the entries are passed on byte for byte with their sizes.
    return create_from_zip(window, id, zip, name, {vs, ps, gs, tcs, tes, cs, nullptr, nullptr}, true);
}

bool tdn_gpu_program_mesh_task_create_from_zip_file_gl_spirv(int window, int* id, const char* zip,
                                                             const char* name, const char* ms, const char* ts,
                                                             const char* ps) {
    return create_from_zip(window, id, zip, name, {nullptr, ps, nullptr, nullptr, nullptr, nullptr, ms, ts},
                           true);
}

// ---- Empty programs ----

bool tdn_gpu_program_create_empty(int window, int* id, const char* name) {
    GpuProgramCreation c;
    if (!tdn::gpu_program_creation_begin(window, name, &c)) return false;
    // The renderer is called directly here and not through the manager, so it has to be tested for
    // null first.
    if (!c.window->renderer || !c.window->renderer->gpu_program_create_empty(c.program->get_data())) {
        tdn::Utils::tracef_error("unable to create an empty GPU program (%s)", c.record->name.c_str());
        return false;
    }
    // The id may be null here as well; it is written only once the renderer has made the program.
    if (id) *id = static_cast<int>(c.record->id);
    // No compile runs for an empty program, so entering it with the manager and marking it valid
    // are done by hand here.
    mgr().add_gpu_program(c.program);
    c.program->set_valid_state(true);
    return true;
}

// ---- Program files and stage files ----

bool TDN_C_GpuProgram_Create_From_File(int window, int* id, const char* path, bool absolute_path,
                                       const char* name) {
    // Has to come before the path is used, because a std::string cannot be made from a null
    // pointer.
    if (!path) return TDN_FAIL("no program file");
    tdn::Kernel* k = tdn::engine_kernel();
    // A relative path is joined to the demo directory when one is known; without an engine or its
    // application data it is used as given.
    const std::string full =
        absolute_path || !k || !k->app_data ? std::string(path) : os::join_path(k->app_data->demo_dir, path);
    // The argument order changes: this function takes the path before the name, the v2 form takes
    // the name first. Both are texts, so the compiler would not notice a swap.
    return TDN_C_GpuProgram_Create_From_File_v2(window, id, name, full.c_str());
}

// Takes the path as it stands; the demo directory is added only by the form above.
bool TDN_C_GpuProgram_Create_From_File_v2(int window, int* id, const char* name, const char* path) {
    if (!path) return TDN_FAIL("no program file");
    GpuProgramCreation c;
    if (!tdn::gpu_program_creation_begin(window, name, &c)) return false;
    const bool built = mgr().init_gpu_program_from_file(c.window->renderer, c.program, path, nullptr);
    // The core read the file, so the stage texts are fetched back from the program. No file names
    // are passed, because a single file supplied all the stages.
    if (built) copy_stage_texts(c, 0, tdc::kGpuShaderStageCount - 1);
    return tdn::gpu_program_creation_end(c, built, id, true);
}

bool tdn_gpu_program_create_from_shader_files(int window, int* id, const char* name, const char* vs,
                                              const char* ps, const char* gs, const char* tcs,
                                              const char* tes, const char* cs) {
    // The only difference from the binary forms below is the kind, and with it the copy of texts
    // and file names into the record after a successful build.
    return tdn::gpu_program_create_from_files(window, id, name, {vs, ps, gs, tcs, tes, cs, nullptr, nullptr},
                                              tdn::GpuProgramFiles::text, true);
}

bool tdn_gpu_program_mesh_task_create_from_shader_files(int window, int* id, const char* name, const char* ms,
                                                        const char* ts, const char* ps) {
    return tdn::gpu_program_create_from_files(window, id, name,
                                              {nullptr, ps, nullptr, nullptr, nullptr, nullptr, ms, ts},
                                              tdn::GpuProgramFiles::text, true);
}

bool tdn_gpu_program_create_from_shader_files_gl_spirv(int window, int* id, const char* name, const char* vs,
                                                       const char* ps, const char* gs, const char* tcs,
                                                       const char* tes, const char* cs) {
    // With this kind the files are read as SPIR-V binaries, and the record gets neither source
    // texts nor file names.
    return tdn::gpu_program_create_from_files(window, id, name, {vs, ps, gs, tcs, tes, cs, nullptr, nullptr},
                                              tdn::GpuProgramFiles::gl_spirv, true);
}

bool tdn_gpu_program_mesh_task_create_from_shader_files_gl_spirv(int window, int* id, const char* name,
                                                                 const char* ms, const char* ts,
                                                                 const char* ps) {
    return tdn::gpu_program_create_from_files(window, id, name,
                                              {nullptr, ps, nullptr, nullptr, nullptr, nullptr, ms, ts},
                                              tdn::GpuProgramFiles::gl_spirv, true);
}

bool tdn_gpu_program_create_from_shader_files_gl_smolv(int window, int* id, const char* name, const char* vs,
                                                       const char* ps, const char* gs, const char* tcs,
                                                       const char* tes, const char* cs) {
    // SMOL-V is a more compact encoding of SPIR-V, so its files need a core reader of their own
    // and cannot be given to the gl_spirv form.
    return tdn::gpu_program_create_from_files(window, id, name, {vs, ps, gs, tcs, tes, cs, nullptr, nullptr},
                                              tdn::GpuProgramFiles::gl_smolv, true);
}

bool tdn_gpu_program_mesh_task_create_from_shader_files_gl_smolv(int window, int* id, const char* name,
                                                                 const char* ms, const char* ts,
                                                                 const char* ps) {
    // Slots as in the other mesh forms, with vertex, geometry, tessellation and compute left null:
    // the mesh and task stages take the place of the vertex side of the pipeline.
    return tdn::gpu_program_create_from_files(window, id, name,
                                              {nullptr, ps, nullptr, nullptr, nullptr, nullptr, ms, ts},
                                              tdn::GpuProgramFiles::gl_smolv, true);
}
