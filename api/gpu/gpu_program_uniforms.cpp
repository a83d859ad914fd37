// Uniforms of GPU programs: the setters under the send-or-keep rule, the uploads, the block
// queries and bindings, and the values of the program's own GPU buffer.

#include "api/gpu/gpu_program_lookup.h"
#include "tdc/texture.h"
#include "tdn/gpu_program.h"

namespace {

using tdn::FoundGpuProgram;
using tdn::u32;

// Picks between sending and recording: with now true the core setter gets the window's renderer,
// with now false it gets null and records the value. One core call thus serves both cases, and
// set_by_flag needs no branch of its own.
tdc::Renderer* sender(const FoundGpuProgram& f, bool now) { return now ? f.renderer() : nullptr; }

// The program of the id, then the core call with the renderer chosen by the flag; true once the
// program is found, whatever the core does with the value. A name the program lacks is warned
// about.
template <class Set>
bool set_by_flag(int window, int program, const char* name, bool now, Set&& set,
                 const tdn::CallSite& site = tdn::CallSite::current()) {
    FoundGpuProgram f;
    // Nothing may read f before this lookup has succeeded, since the renderer and the program both
    // come from it. An id that isn't found ends the call here, before the name check and the
    // setter.
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    // The result of the check isn't used, so a name the program lacks still reaches the setter and
    // the call still returns true. The check gets the real renderer even when now is false; the
    // setter alone sees the null one.
    tdn::check_uniform_name(f.renderer(), f.program, static_cast<u32>(program), name, site);
    set(f.program, sender(f, now));
    return true;
}

// The recording forms: renderer null.
template <class Set>
bool record(int window, int program, const char* name, Set&& set,
            const tdn::CallSite& site = tdn::CallSite::current()) {
    // The site is passed on by hand because a default argument is evaluated anew at each call that
    // omits it. Without it, reports would carry this line instead of the one the outer caller
    // supplied.
    return set_by_flag(window, program, name, false, set, site);
}

// The recording forms that test their name first.
template <class Set>
bool record_named(int window, int program, const char* name, Set&& set,
                  const tdn::CallSite& site = tdn::CallSite::current()) {
    // The name is tested before the program is looked up, so a null name fails the same way
    // whether or not the id exists.
    if (!name) return tdn::fail_at(site, "no uniform name");
    return record(window, program, name, set, site);
}

// The array forms: name and values tested first.
template <class T, class Set>
bool record_array(int window, int program, const char* name, const T* values, Set&& set,
                  const tdn::CallSite& site = tdn::CallSite::current()) {
    // The tests run in the order values, name, program, and the first failure is the one reported.
    // The name may still be null at this point, hence the "(null)" text, as a null pointer must
    // not be given to %s.
    if (!values) return tdn::fail_at(site, "no values for uniform %s", name ? name : "(null)");
    return record_named(window, program, name, set, site);
}

// The `_ptr` forms: renderer and program as given, always sent at once.
template <class Set>
bool send_ptr(void* renderer, void* program, const char* name, Set&& set,
              const tdn::CallSite& site = tdn::CallSite::current()) {
    // This test must stay ahead of the rest, because p->getid() below dereferences the program.
    // The message names the first missing argument in the order renderer, program, name: with both
    // program and name null it says "no program".
    if (!renderer || !program || !name)
        return tdn::fail_at(site, "no %s", !renderer ? "renderer" : !program ? "program" : "uniform name");
    // A cast from void* checks no type, so the caller must pass pointers that were a
    // tdc::GpuProgram and a tdc::Renderer to begin with. The Lua `_ptr` entries resolve both
    // before they call.
    auto* p = static_cast<tdc::GpuProgram*>(program);
    auto* r = static_cast<tdc::Renderer*>(renderer);
    // No id was passed in, so it is read from the object. The check then gets the same kind of
    // arguments as in set_by_flag.
    tdn::check_uniform_name(r, p, p->getid(), name, site);
    set(p, r);
    // As in set_by_flag, true says that the setter was called, not that the program has the
    // uniform.
    return true;
}

}  // namespace

using P = tdc::GpuProgram;
using R = tdc::Renderer;

// ---- Setters with the flag ----

bool TDN_C_GpuProgram_Set_Uniform_1i(int window, int program, const char* name, int x, bool now) {
    // The lambda captures by reference, which holds because set_by_flag runs it before returning
    // and keeps no copy. R* is null when now is false, so one lambda body covers both sending and
    // recording.
    return set_by_flag(window, program, name, now, [&](P* p, R* r) { p->set_uniform_1i(r, name, x); });
}
bool TDN_C_GpuProgram_Set_Uniform_2i(int window, int program, const char* name, int x, int y, bool now) {
    return set_by_flag(window, program, name, now, [&](P* p, R* r) { p->set_uniform_2i(r, name, x, y); });
}
bool TDN_C_GpuProgram_Set_Uniform_3i(int window, int program, const char* name, int x, int y, int z,
                                     bool now) {
    return set_by_flag(window, program, name, now, [&](P* p, R* r) { p->set_uniform_3i(r, name, x, y, z); });
}
bool TDN_C_GpuProgram_Set_Uniform_4i(int window, int program, const char* name, int x, int y, int z, int w,
                                     bool now) {
    // The components must reach the core in the order x, y, z, w. They are all ints, so a swapped
    // pair would still compile.
    return set_by_flag(window, program, name, now,
                       [&](P* p, R* r) { p->set_uniform_4i(r, name, x, y, z, w); });
}
bool TDN_C_GpuProgram_Set_Uniform_1f(int window, int program, const char* name, float x, bool now) {
    return set_by_flag(window, program, name, now, [&](P* p, R* r) { p->set_uniform_1f(r, name, x); });
}
// A script reaches this function by two names that differ in the flag alone: uniform2f passes
// false and records, gpu_uniform2f passes true and sends.
bool tdn_gpu_program_set_uniform2f(int window, int program, const char* name, float x, float y, bool now) {
    return set_by_flag(window, program, name, now, [&](P* p, R* r) { p->set_uniform_2f(r, name, x, y); });
}
bool tdn_gpu_program_set_uniform3f(int window, int program, const char* name, float x, float y, float z,
                                   bool now) {
    return set_by_flag(window, program, name, now, [&](P* p, R* r) { p->set_uniform_3f(r, name, x, y, z); });
}
bool TDN_C_GpuProgram_Set_Uniform_4f(int window, int program, const char* name, float x, float y, float z,
                                     float w, bool now) {
    return set_by_flag(window, program, name, now,
                       [&](P* p, R* r) { p->set_uniform_4f(r, name, x, y, z, w); });
}

// ---- Setters on pointers ----

bool TDN_C_GpuProgram_Set_Uniform_1i_ptr(void* renderer, void* program, const char* name, int x) {
    // There is no window or id here and so no lookup: the value goes straight to the given program
    // with the given renderer. That renderer can't be null past send_ptr, so this form never
    // records.
    return send_ptr(renderer, program, name, [&](P* p, R* r) { p->set_uniform_1i(r, name, x); });
}
bool TDN_C_GpuProgram_Set_Uniform_1f_ptr(void* renderer, void* program, const char* name, float x) {
    return send_ptr(renderer, program, name, [&](P* p, R* r) { p->set_uniform_1f(r, name, x); });
}
bool tdn_gpu_program_set_uniform2f_ptr(void* renderer, void* program, const char* name, float x, float y) {
    return send_ptr(renderer, program, name, [&](P* p, R* r) { p->set_uniform_2f(r, name, x, y); });
}
bool tdn_gpu_program_set_uniform3f_ptr(void* renderer, void* program, const char* name, float x, float y,
                                       float z) {
    return send_ptr(renderer, program, name, [&](P* p, R* r) { p->set_uniform_3f(r, name, x, y, z); });
}
bool TDN_C_GpuProgram_Set_Uniform_4f_ptr(void* renderer, void* program, const char* name, float x, float y,
                                         float z, float w) {
    // Same core setter as TDN_C_GpuProgram_Set_Uniform_4f. What differs is how the program is
    // found and that no flag is taken.
    return send_ptr(renderer, program, name, [&](P* p, R* r) { p->set_uniform_4f(r, name, x, y, z, w); });
}

// ---- Arrays (recorded) ----

bool TDN_C_GpuProgram_Set_Uniform_1iv(int window, int program, const char* name, int* values, int count) {
    // The values are read through the caller's pointer. The script entry uniform1iv passes a
    // vector that is destroyed when the entry returns, so the core must not hold on to this
    // pointer after the call.
    return record_array(window, program, name, values,
                        [&](P* p, R* r) { p->set_uniform_1iv(r, name, values, count); });
}
bool TDN_C_GpuProgram_Set_Uniform_2iv(int window, int program, const char* name, int* values, int count) {
    return record_array(window, program, name, values,
                        [&](P* p, R* r) { p->set_uniform_2iv(r, name, values, count); });
}
// count is in whole elements, not in single ints: count 2 means that values must hold 2 * 3 = 6
// ints. Nothing here compares the two, so keeping them in step is the caller's duty.
bool TDN_C_GpuProgram_Set_Uniform_3iv(int window, int program, const char* name, int* values, int count) {
    return record_array(window, program, name, values,
                        [&](P* p, R* r) { p->set_uniform_3iv(r, name, values, count); });
}
bool TDN_C_GpuProgram_Set_Uniform_4iv(int window, int program, const char* name, int* values, int count) {
    return record_array(window, program, name, values,
                        [&](P* p, R* r) { p->set_uniform_4iv(r, name, values, count); });
}
bool TDN_C_GpuProgram_Set_Uniform_1fv(int window, int program, const char* name, float* values, int count) {
    return record_array(window, program, name, values,
                        [&](P* p, R* r) { p->set_uniform_1fv(r, name, values, count); });
}
bool TDN_C_GpuProgram_Set_Uniform_2fv(int window, int program, const char* name, float* values, int count) {
    return record_array(window, program, name, values,
                        [&](P* p, R* r) { p->set_uniform_2fv(r, name, values, count); });
}
// Again count is in elements. The script entry uniform3fv turns a vector of 12 floats into count
// 12 / 3 = 4.
bool TDN_C_GpuProgram_Set_Uniform_3fv(int window, int program, const char* name, float* values, int count) {
    return record_array(window, program, name, values,
                        [&](P* p, R* r) { p->set_uniform_3fv(r, name, values, count); });
}
// Two script entries end up here: uniform4fv with a table of elements, and uniform4f_array with
// four plain numbers and a fixed count of 1.
bool TDN_C_GpuProgram_Set_Uniform_4fv(int window, int program, const char* name, float* values, int count) {
    return record_array(window, program, name, values,
                        [&](P* p, R* r) { p->set_uniform_4fv(r, name, values, count); });
}
bool tdn_gpu_program_set_uniform_1ui64v(int window, int program, const char* name, unsigned long long* values,
                                        int count) {
    return record_array(window, program, name, values, [&](P* p, R* r) {
        // unsigned long long and tdn::u64 can be distinct types of the same width, as where a
        // 64-bit integer is an unsigned long. A pointer to one doesn't convert to the other by
        // itself, hence the cast.
        p->set_uniform_1ui64v(r, name, reinterpret_cast<const tdn::u64*>(values), count);
    });
}

// ---- Unsigned, double and 64-bit values (recorded) ----

bool tdn_gpu_program_set_uniform_1ui(int window, int program, const char* name, unsigned int x) {
    // The unsigned forms take no flag and go through record_named: a null name fails first, and
    // then the core gets a null renderer.
    return record_named(window, program, name, [&](P* p, R* r) { p->set_uniform_1ui(r, name, x); });
}
bool tdn_gpu_program_set_uniform_2ui(int window, int program, const char* name, unsigned int x,
                                     unsigned int y) {
    return record_named(window, program, name, [&](P* p, R* r) { p->set_uniform_2ui(r, name, x, y); });
}
bool tdn_gpu_program_set_uniform_3ui(int window, int program, const char* name, unsigned int x,
                                     unsigned int y, unsigned int z) {
    return record_named(window, program, name, [&](P* p, R* r) { p->set_uniform_3ui(r, name, x, y, z); });
}
bool tdn_gpu_program_set_uniform_4ui(int window, int program, const char* name, unsigned int x,
                                     unsigned int y, unsigned int z, unsigned int w) {
    return record_named(window, program, name, [&](P* p, R* r) { p->set_uniform_4ui(r, name, x, y, z, w); });
}
// The double forms go through record directly, so the lookup of the program is their first test.
// They take no flag and always pass a null renderer.
bool tdn_gpu_program_set_uniform_1d(int window, int program, const char* name, double x) {
    return record(window, program, name, [&](P* p, R* r) { p->set_uniform_1d(r, name, x); });
}
bool tdn_gpu_program_set_uniform_2d(int window, int program, const char* name, double x, double y) {
    return record(window, program, name, [&](P* p, R* r) { p->set_uniform_2d(r, name, x, y); });
}
bool tdn_gpu_program_set_uniform_3d(int window, int program, const char* name, double x, double y, double z) {
    return record(window, program, name, [&](P* p, R* r) { p->set_uniform_3d(r, name, x, y, z); });
}
bool tdn_gpu_program_set_uniform_4d(int window, int program, const char* name, double x, double y, double z,
                                    double w) {
    return record(window, program, name, [&](P* p, R* r) { p->set_uniform_4d(r, name, x, y, z, w); });
}
bool tdn_gpu_program_set_uniform_1ui64(int window, int program, const char* name, unsigned long long x) {
    // A single value converts to the core's 64-bit type by itself, so the cast that the array form
    // needs for its pointer isn't needed here.
    return record_named(window, program, name, [&](P* p, R* r) { p->set_uniform_1ui64(r, name, x); });
}

bool tdn_gpu_program_set_uniform_1ui64_bindless_texture(int window, int program, const char* name,
                                                        int texture) {
    // This setter repeats the steps of record_named by hand, because it needs f.window to find the
    // texture between the lookup of the program and the call of the setter. The order is name,
    // program, texture.
    if (!name) return TDN_FAIL("no uniform name");
    const auto site = tdn::CallSite::current();
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    // The texture id is looked up in the same window as the program. Asking for NODE_TYPE_TEXTURE
    // is what justifies the static_cast: without the type filter the cast could turn some other
    // node into a texture.
    auto* t =
        static_cast<tdc::Texture*>(f.window->node(static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE, site));
    if (!t) return false;
    tdn::check_uniform_name(f.renderer(), f.program, static_cast<u32>(program), name, site);
    // What gets recorded is the handle as it is now, not the texture id. If the texture's handle
    // changes later, this has to be called again. The null renderer makes it a recorded value like
    // the other 64-bit forms.
    f.program->set_uniform_1ui64(nullptr, name, t->get_data_ptr()->get_bindless_handle());
    return true;
}

bool tdn_gpu_program_set_uniform_subroutine(int window, int program, int stage, const char* uniform,
                                            const char* subroutine) {
    // Both names are needed, and with both missing the message speaks of the uniform. This test
    // stands in for the one in record_named, which can't be used because the name passed on below
    // is null.
    if (!uniform || !subroutine) return TDN_FAIL("no %s name", !uniform ? "uniform" : "subroutine");
    // Subroutine uniforms have no location of their own to look up.
    return record(window, program, nullptr, [&](P* p, R* r) {
        // stage is signed in the exported signature and unsigned in the core: a negative value
        // isn't refused but wraps, so -1 arrives as 4294967295.
        p->set_uniform_subroutine(r, static_cast<u32>(stage), uniform, subroutine);
    });
}

// ---- Uploads ----

bool tdn_gpu_program_upload_uniforms(int window, int program) {
    FoundGpuProgram f;
    // The && keeps f from being used when the lookup fails. The real renderer is passed, and
    // unlike the setters above the result is the core's own answer, so false can mean a missing
    // program or a failed upload.
    return tdn::find_gpu_program(window, program, &f) && f.program->upload_uniforms(f.renderer());
}

bool tdn_gpu_program_bind_uniforms(int window, int program) {
    FoundGpuProgram f;
    return tdn::find_gpu_program(window, program, &f) && f.program->bind_uniforms(f.renderer());
}

// ---- Blocks ----

bool tdn_gpu_program_get_uniform_block_size(int window, int program, const char* block, unsigned int index,
                                            unsigned long long* size) {
    // The place for the result is tested before the lookup. On both failures the caller's variable
    // keeps its old value.
    if (!size) return TDN_FAIL("no place for the size");
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f)) return false;
    *size = f.program->get_uniform_block_size(f.renderer(), block, index);
    // True means that the program was found. The size is whatever the core returned for the block,
    // so a caller can't tell an unknown block from this result alone. The script entry passes a
    // null block and relies on index.
    return true;
}

bool tdn_gpu_program_set_uniform_block_binding(int window, int program, unsigned int index,
                                               unsigned int binding) {
    FoundGpuProgram f;
    // index names the block and binding the slot it is tied to. Both are unsigned ints, so
    // swapping them would compile. The result is the core's answer, not merely that the program
    // exists.
    return tdn::find_gpu_program(window, program, &f) &&
           f.program->set_uniform_block_binding(f.renderer(), index, binding);
}

bool tdn_gpu_program_set_shader_storage_block_binding(int window, int program, unsigned int index,
                                                      unsigned int binding) {
    FoundGpuProgram f;
    return tdn::find_gpu_program(window, program, &f) &&
           f.program->set_shader_storage_block_binding(f.renderer(), index, binding);
}

bool tdn_gpu_program_get_uniform_size_and_offset(int window, int program, const char* name, int* size,
                                                 int* offset) {
    // Both places are needed, even by a caller who wants one of the values. With both null the
    // message names the size.
    if (!size || !offset) return TDN_FAIL("no place for the %s", !size ? "size" : "offset");
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f)) return false;
    // The core writes into locals, and they are copied out after it has succeeded. A failed query
    // therefore leaves both of the caller's variables unchanged instead of one or both half
    // updated.
    int s = 0, o = 0;
    // This false says that the program exists but the core found no such uniform, which the
    // message tells apart from a failed lookup.
    if (!f.program->get_uniform_size_and_offset(f.renderer(), name, &s, &o))
        return TDN_FAIL("program %d has no uniform %s in a block", program, name ? name : "(null)");
    *size = s;
    *offset = o;
    return true;
}

bool tdn_gpu_program_get_uniform_array_stride(int window, int program, const char* name, int* stride) {
    if (!stride) return TDN_FAIL("no place for the stride");
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f)) return false;
    // A local again, so that the caller's stride changes on success alone.
    int s = 0;
    if (!f.program->get_uniform_array_stride(f.renderer(), name, &s))
        return TDN_FAIL("program %d has no uniform %s in a block", program, name ? name : "(null)");
    *stride = s;
    return true;
}

bool tdn_gpu_program_get_interface_block_index(int window, int program, const char* first, const char* second,
                                               unsigned int* index) {
    // Both names and the place are needed, and the first one missing is reported. The later lookup
    // can then pass first and second on without further tests.
    if (!first || !second || !index)
        return TDN_FAIL("no %s", !first ? "interface name" : !second ? "block name" : "place for the index");
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f)) return false;
    *index = f.program->get_interface_block_index(f.renderer(), first, second);
    // True means that the program was found, and *index is the core's answer unchanged. A caller
    // must look at the index itself to learn whether the block exists.
    return true;
}

// ---- The program's GPU buffer ----

bool tdn_gpu_program_gpu_buffer_set_uniform_1i(int window, int program, unsigned long long offset,
                                               int value) {
    FoundGpuProgram f;
    // These setters address the value by offset instead of by name, so there is no name check. The
    // renderer is always passed and there is no recording form. The result is the core's own.
    return tdn::find_gpu_program(window, program, &f) &&
           f.data()->gpu_buffer_set_uniform_1i(f.renderer(), offset, value);
}

bool tdn_gpu_program_gpu_buffer_set_uniform_1f(int window, int program, unsigned long long offset,
                                               float value) {
    FoundGpuProgram f;
    return tdn::find_gpu_program(window, program, &f) &&
           f.data()->gpu_buffer_set_uniform_1f(f.renderer(), offset, value);
}

bool tdn_gpu_program_gpu_buffer_set_uniform_4f(int window, int program, unsigned long long offset, float x,
                                               float y, float z, float w) {
    FoundGpuProgram f;
    // One offset covers all four floats, which go over in a single core call instead of four calls
    // with an offset each.
    return tdn::find_gpu_program(window, program, &f) &&
           f.data()->gpu_buffer_set_uniform_4f(f.renderer(), offset, x, y, z, w);
}
