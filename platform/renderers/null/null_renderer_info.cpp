// Renderer information of the recording renderer: every operation journalled with its arguments
// and answered with what the test set.

#include <algorithm>
#include <iterator>
#include <mutex>

#include "null_journal.h"
#include "null_renderer.h"
#include "tdc/text.h"

namespace tdc {

// Serves renderer information, capability, raw integer and query operations from one set of stored
// answers. An operation first goes through call() with its arguments, and the result of that call
// decides between the stored answer and a fallback of zero, null, false or untouched outputs. Text
// answers are looked up by operation name through info_text, while the plain numeric ones share a
// single number through info_number. The stored answers and the id counter are used under mutex_,
// which is taken here only after call() has returned. Set the answers before the operations that
// should see them.
void NullRenderer::set_info_answers(InfoAnswers answers) {
    std::lock_guard lock(mutex_);
    // Pointers returned earlier by info_text or get_capability_name point into the old answers, so
    // callers must not use them after this assignment.
    info_ = std::move(answers);
}

// The operation name is the lookup key, so the string must match the key the test stored. An
// operation without a stored text answers null, the same as when called is false. The result
// points into info_ and is not a copy.
const char* NullRenderer::info_text(bool called, std::string_view operation) {
    if (!called) return nullptr;
    std::lock_guard lock(mutex_);
    auto it = info_.texts.find(operation);
    return it == info_.texts.end() ? nullptr : it->second.c_str();
}

// One number serves all callers, which cast it to their own type: a stored -1 reads as -1 through
// an i32 operation but as 18446744073709551615 through a u64 one.
i64 NullRenderer::info_number(bool called) {
    if (!called) return 0;
    std::lock_guard lock(mutex_);
    return info_.number;
}

i32 NullRenderer::get_opengl_error(i32 a, i32 b) {
    return static_cast<i32>(info_number(call("get_opengl_error", a, b)));
}
const char* NullRenderer::get_opengl_error_code_str(i32 code) {
    return info_text(call("get_opengl_error_code_str", code), "get_opengl_error_code_str");
}
const char* NullRenderer::get_renderer_model() {
    return info_text(call("get_renderer_model"), "get_renderer_model");
}
const char* NullRenderer::get_api_version() { return info_text(call("get_api_version"), "get_api_version"); }
const char* NullRenderer::get_renderer_vendor() {
    return info_text(call("get_renderer_vendor"), "get_renderer_vendor");
}
const char* NullRenderer::get_shading_language_version() {
    return info_text(call("get_shading_language_version"), "get_shading_language_version");
}
// Major and minor read the same number, so a stored 4 is reported as version 4.4.
i32 NullRenderer::get_api_version_major() {
    return static_cast<i32>(info_number(call("get_api_version_major")));
}
i32 NullRenderer::get_api_version_minor() {
    return static_cast<i32>(info_number(call("get_api_version_minor")));
}
bool NullRenderer::is_opengl_es() { return info_number(call("is_opengl_es")) != 0; }

u64 NullRenderer::get_num_opengl_extensions(RenderWindow* window) {
    // The window is journalled as a fixed word, not as a pointer, so the entry stays the same from
    // run to run.
    return static_cast<u64>(info_number(call("get_num_opengl_extensions", window ? "window" : "none")));
}
const char* NullRenderer::get_opengl_extension(RenderWindow* window, u64 index) {
    // The index reaches the journal only; every index gets the same text.
    return info_text(call("get_opengl_extension", window ? "window" : "none", index), "get_opengl_extension");
}
bool NullRenderer::check_opengl_extension(RenderWindow* window, const char* name) {
    // The name does not select the answer: any nonzero number reports any extension as present.
    return info_number(call("check_opengl_extension", window ? "window" : "none", name)) != 0;
}

u64 NullRenderer::glx_get_server_num_extensions(i32 zero) {
    return static_cast<u64>(info_number(call("glx_get_server_num_extensions", zero)));
}
const char* NullRenderer::glx_get_server_extension(i32 zero, u64 index) {
    return info_text(call("glx_get_server_extension", zero, index), "glx_get_server_extension");
}
u64 NullRenderer::glx_get_client_num_extensions(i32 zero) {
    return static_cast<u64>(info_number(call("glx_get_client_num_extensions", zero)));
}
const char* NullRenderer::glx_get_client_extension(i32 zero, u64 index) {
    return info_text(call("glx_get_client_extension", zero, index), "glx_get_client_extension");
}
bool NullRenderer::glx_get_renderer_info_int(i32 attribute, i32* value) {
    // The result is kept so that value is written only after a successful call. A null value still
    // returns true, as only the write is skipped.
    const bool called = call("glx_get_renderer_info_int", attribute);
    if (called && value) *value = static_cast<i32>(info_number(true));
    return called;
}
bool NullRenderer::glx_get_renderer_info_str(i32 attribute, char* buffer) {
    const char* text = info_text(call("glx_get_renderer_info_str", attribute), "glx_get_renderer_info_str");
    // Checked after the call, so a null buffer is still journalled. On false the buffer is left as
    // it was.
    if (!text || !buffer) return false;
    // No size is given: the caller's first 127 bytes, terminated within them.
    utils::copy_text_to_caller(buffer, 127, text, true);
    return true;
}

i32 NullRenderer::get_gpu_memory_dedicated_vidmem_kb_nv() {
    return static_cast<i32>(info_number(call("get_gpu_memory_dedicated_vidmem_kb_nv")));
}
i32 NullRenderer::get_gpu_memory_total_available_kb_nv() {
    return static_cast<i32>(info_number(call("get_gpu_memory_total_available_kb_nv")));
}
i32 NullRenderer::get_gpu_memory_current_available_kb_nv() {
    return static_cast<i32>(info_number(call("get_gpu_memory_current_available_kb_nv")));
}
i32 NullRenderer::get_gpu_memory_usage_kb_nv() {
    return static_cast<i32>(info_number(call("get_gpu_memory_usage_kb_nv")));
}
i32 NullRenderer::get_gpu_free_texture_memory_kb_amd() {
    return static_cast<i32>(info_number(call("get_gpu_free_texture_memory_kb_amd")));
}
i32 NullRenderer::get_gpu_free_vbo_memory_kb_amd() {
    return static_cast<i32>(info_number(call("get_gpu_free_vbo_memory_kb_amd")));
}
i32 NullRenderer::get_gpu_free_renderbuffer_memory_kb_amd() {
    return static_cast<i32>(info_number(call("get_gpu_free_renderbuffer_memory_kb_amd")));
}
i32 NullRenderer::get_gpu_memory_usage_kb_amd() {
    return static_cast<i32>(info_number(call("get_gpu_memory_usage_kb_amd")));
}
u64 NullRenderer::get_num_gpus_amd() { return static_cast<u64>(info_number(call("get_num_gpus_amd"))); }
u64 NullRenderer::get_gpu_memory_total_available_kb_amd(u64 gpu) {
    return static_cast<u64>(info_number(call("get_gpu_memory_total_available_kb_amd", gpu)));
}

u64 NullRenderer::get_num_capabilities() {
    if (!call("get_num_capabilities")) return 0;
    std::lock_guard lock(mutex_);
    return info_.capabilities.size();
}
const char* NullRenderer::get_capability_name(u64 index) {
    if (!call("get_capability_name", index)) return nullptr;
    std::lock_guard lock(mutex_);
    // Valid indexes run from 0 to size - 1; without this check std::next would step past the end.
    if (index >= info_.capabilities.size()) return nullptr;
    // Names are numbered in the container's iteration order, reached by stepping from the start.
    // The pointer is to the stored key itself.
    return std::next(info_.capabilities.begin(), static_cast<std::ptrdiff_t>(index))->first.c_str();
}
bool NullRenderer::check_capability(const char* name) {
    // The call stands first so that a null name is journalled before it is refused.
    if (!call("check_capability", name) || !name) return false;
    std::lock_guard lock(mutex_);
    auto it = info_.capabilities.find(std::string_view(name));
    // Only the first of the four values counts. A capability stored as {0, 5, 0, 0} is false here,
    // yet get_capability_4i finds it and returns true.
    return it != info_.capabilities.end() && it->second[0] != 0;
}
bool NullRenderer::get_capability_4i(const char* name, i32* x, i32* y, i32* z, i32* w) {
    if (!call("get_capability_4i", name) || !name) return false;
    std::lock_guard lock(mutex_);
    auto it = info_.capabilities.find(std::string_view(name));
    if (it == info_.capabilities.end()) return false;
    // Gathering the outputs in an array lets one loop fill them, and a caller may pass null for
    // those it does not need. An unknown name returns earlier and writes none.
    i32* out[4] = {x, y, z, w};
    for (int i = 0; i < 4; ++i)
        if (out[i]) *out[i] = it->second[static_cast<size_t>(i)];
    return true;
}

// The raw queries read the whole scratch array, as the API may write several values, and copy out
// only the values of their form.
void NullRenderer::gl_get_integerv_1i(i32 pname, i32* value) {
    // With no return value, a refused call shows only in the output keeping its old content.
    if (!call("gl_get_integerv_1i", pname)) return;
    std::lock_guard lock(mutex_);
    const std::array<i32, 16> scratch = info_.integers;
    if (value) *value = scratch[0];
}
void NullRenderer::gl_get_integerv_4i(i32 pname, i32* x, i32* y, i32* z, i32* w) {
    if (!call("gl_get_integerv_4i", pname)) return;
    std::lock_guard lock(mutex_);
    const std::array<i32, 16> scratch = info_.integers;
    i32* out[4] = {x, y, z, w};
    for (size_t i = 0; i < 4; ++i)
        if (out[i]) *out[i] = scratch[i];
}
void NullRenderer::gl_get_integeri_1i(i32 pname, i32 index, i32* value) {
    // Both pname and index are journalled but do not choose the value: the first stored integer
    // answers every pair.
    if (!call("gl_get_integeri_1i", pname, index)) return;
    std::lock_guard lock(mutex_);
    const std::array<i32, 16> scratch = info_.integers;
    if (value) *value = scratch[0];
}

u32 NullRenderer::query_create() {
    if (!call("query_create")) return 0;
    std::lock_guard lock(mutex_);
    // The counter is shared with gpu_timer_start, so queries and timers do not get the same id in
    // turn: if it stands at 5, a query gets 5 and the next timer 6. A refused call returns 0 and
    // uses up no id.
    return next_query_id_++;
}
void NullRenderer::query_kill(u32 id) { call("query_kill", id); }
bool NullRenderer::query_start(u32 id, const char* type) { return call("query_start", id, type); }
bool NullRenderer::query_stop(u32 id, const char* type) { return call("query_stop", id, type); }
// Availability and result come from the same number: a stored 7 means available with result 7,
// while a stored 0 means not available.
bool NullRenderer::query_is_available(u32 id) { return info_number(call("query_is_available", id)) != 0; }
i32 NullRenderer::query_get(u32 id) { return static_cast<i32>(info_number(call("query_get", id))); }
u32 NullRenderer::gpu_timer_start() {
    if (!call("gpu_timer_start")) return 0;
    std::lock_guard lock(mutex_);
    return next_query_id_++;
}
void NullRenderer::gpu_timer_stop(u32 id) { call("gpu_timer_stop", id); }
u32 NullRenderer::gpu_timer_read(u32 id) { return static_cast<u32>(info_number(call("gpu_timer_read", id))); }

}  // namespace tdc
