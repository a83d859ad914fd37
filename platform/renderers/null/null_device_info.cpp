// Vulkan device information of the recording renderer: every query journalled and answered with
// what the test set.

#include <mutex>
#include <optional>

#include "null_journal.h"
#include "null_renderer.h"
#include "tdc/text.h"

namespace tdc {

using namespace null_journal;

namespace {

// Turns the GPU into what the journal should show: its index, or an empty optional for null. A
// missing GPU therefore stays distinct from the GPU with index 0.
std::optional<u32> gpu_of(const RendererGpu* gpu) {
    return gpu ? std::optional<u32>(gpu->index) : std::nullopt;
}

}  // namespace

// Replaces all the answers together, so a field the test left alone in the new value falls back to
// that value's content and not to the earlier answer. Text pointers handed out by answer_text must
// not be used after this.
void NullRenderer::set_vk_answers(VkAnswers answers) {
    std::lock_guard lock(mutex_);
    vk_ = std::move(answers);
}

// Writes the one settable number to each output that isn't null, converted to that output's type.
// With the number set to 3, a version query gives 3, 3 and 3, and a float output gives 3.0. The
// caller evaluates call() as an argument, so the journal entry is made before mutex_ is locked
// here.
template <typename... Out>
bool NullRenderer::answer_numbers(bool called, Out*... out) {
    // A false result leaves the outputs untouched, which is why callers start their local results
    // at 0.
    if (!called) return false;
    std::lock_guard lock(mutex_);
    ((out ? (*out = static_cast<Out>(vk_.number), 0) : 0), ...);
    return true;
}

// The pointer leads into the stored text and lasts only until the answers are replaced. Null means
// that the call was refused, while an empty answer gives a valid pointer to an empty string.
const char* NullRenderer::answer_text(bool called) {
    if (!called) return nullptr;
    std::lock_guard lock(mutex_);
    return vk_.text.c_str();
}

// A null buffer counts as failure here, whereas answer_numbers skips null outputs and still
// succeeds.
bool NullRenderer::answer_name(bool called, char* name) {
    if (!called || !name) return false;
    std::lock_guard lock(mutex_);
    // The caller passes no buffer size, so the limit is this fixed 127 and the caller must provide
    // a buffer that suits it.
    utils::copy_text_to_caller(name, 127, vk_.text);
    return true;
}

u64 NullRenderer::instance_get_num_layers(i32 zero) {
    u64 n = 0;
    // When the call is refused the result is 0, which can't be told apart from an answer of 0. The
    // other counting queries work in the same way.
    return answer_numbers(call("instance_get_num_layers", zero), &n) ? n : 0;
}
const char* NullRenderer::instance_get_layer_name(i32 zero, u64 index) {
    // The index goes into the journal but doesn't select anything: each index gives the same text.
    return answer_text(call("instance_get_layer_name", zero, index));
}
u64 NullRenderer::instance_get_num_extensions(i32 zero) {
    u64 n = 0;
    return answer_numbers(call("instance_get_num_extensions", zero), &n) ? n : 0;
}
const char* NullRenderer::instance_get_extension_name(i32 zero, u64 index) {
    return answer_text(call("instance_get_extension_name", zero, index));
}
u64 NullRenderer::get_num_gpus(i32 zero) {
    u64 n = 0;
    return answer_numbers(call("get_num_gpus", zero), &n) ? n : 0;
}
const char* NullRenderer::gpu_get_name(i32 zero, u64 gpu) {
    // Here the GPU is given by number and journalled as passed, without a check that such a GPU
    // exists.
    return answer_text(call("gpu_get_name", zero, gpu));
}
u64 NullRenderer::gpu_get_vendor_id(i32 zero, u64 gpu) {
    u64 n = 0;
    return answer_numbers(call("gpu_get_vendor_id", zero, gpu), &n) ? n : 0;
}
u64 NullRenderer::gpu_get_device_id(i32 zero, u64 gpu) {
    u64 n = 0;
    return answer_numbers(call("gpu_get_device_id", zero, gpu), &n) ? n : 0;
}
u64 NullRenderer::gpu_get_num_extensions(i32 zero, u64 gpu) {
    u64 n = 0;
    return answer_numbers(call("gpu_get_num_extensions", zero, gpu), &n) ? n : 0;
}
const char* NullRenderer::gpu_get_extension_name(i32 zero, u64 gpu, u64 index) {
    return answer_text(call("gpu_get_extension_name", zero, gpu, index));
}
u64 NullRenderer::gpu_get_num_layers(i32 zero, u64 gpu) {
    u64 n = 0;
    return answer_numbers(call("gpu_get_num_layers", zero, gpu), &n) ? n : 0;
}
const char* NullRenderer::gpu_get_layer_name(i32 zero, u64 gpu, u64 index) {
    return answer_text(call("gpu_get_layer_name", zero, gpu, index));
}
bool NullRenderer::gpu_get_api_version(i32 zero, u64 gpu, i32 flags, u32* major, u32* minor, u32* patch) {
    // The flags are journalled only. Any of the three outputs may be null, and the rest are still
    // filled.
    return answer_numbers(call("gpu_get_api_version", zero, gpu, flags), major, minor, patch);
}
bool NullRenderer::gpu_get_nvidia_driver_version(i32 zero, u64 gpu, u32* a, u32* b, u32* c, u32* d) {
    return answer_numbers(call("gpu_get_nvidia_driver_version", zero, gpu), a, b, c, d);
}
u64 NullRenderer::gpu_get_num_memory_heaps(i32 zero, u64 gpu) {
    u64 n = 0;
    return answer_numbers(call("gpu_get_num_memory_heaps", zero, gpu), &n) ? n : 0;
}
u32 NullRenderer::gpu_get_heap_size(i32 zero, u64 gpu, u64 heap) {
    // The local has the return type, so the conversion to 32 bits happens inside answer_numbers.
    u32 n = 0;
    return answer_numbers(call("gpu_get_heap_size", zero, gpu, heap), &n) ? n : 0;
}
bool NullRenderer::gpu_properties_get_device_type(RendererGpu* gpu, u32* type) {
    // Queries that take a GPU object journal its index through gpu_of, so the entries don't depend
    // on addresses.
    return answer_numbers(call("gpu_properties_get_device_type", gpu_of(gpu)), type);
}
bool NullRenderer::vk_shader_core_properties_amd_get_value(RendererGpu* gpu, const char* name, u32* value) {
    // The property name is recorded but doesn't choose the answer, so a test that needs different
    // values must set new answers between queries.
    return answer_numbers(call("vk_shader_core_properties_amd_get_value", gpu_of(gpu), name), value);
}
bool NullRenderer::vk_driver_properties_khr_get_value(RendererGpu* gpu, const char* name, i32* value,
                                                      char* text) {
    // The result is kept in a variable because two helpers need it. Calling call() in each would
    // journal one query twice.
    const bool called = call("vk_driver_properties_khr_get_value", gpu_of(gpu), name);
    // The result is dropped on purpose: the text is optional, and success depends on the call
    // alone.
    if (text) answer_name(called, text);
    return answer_numbers(called, value);
}
// Answers from feature_count and not from the general number, so a test can set the count of
// features apart from the value given for each feature.
bool NullRenderer::gpu_get_num_physical_device_features(RendererGpu* gpu, u64* count) {
    if (!call("gpu_get_num_physical_device_features", gpu_of(gpu))) return false;
    std::lock_guard lock(mutex_);
    if (count) *count = vk_.feature_count;
    return true;
}
bool NullRenderer::gpu_get_physical_device_feature_vulkan_version(RendererGpu* gpu, u64 index, u32* major,
                                                                  u32* minor) {
    return answer_numbers(call("gpu_get_physical_device_feature_vulkan_version", gpu_of(gpu), index), major,
                          minor);
}
bool NullRenderer::gpu_get_physical_device_feature_value(RendererGpu* gpu, u64 index, u32* value) {
    return answer_numbers(call("gpu_get_physical_device_feature_value", gpu_of(gpu), index), value);
}
bool NullRenderer::gpu_get_physical_device_feature_name(RendererGpu* gpu, u64 index, char* name) {
    return answer_name(call("gpu_get_physical_device_feature_name", gpu_of(gpu), index), name);
}
bool NullRenderer::gpu_get_physical_device_feature_index(RendererGpu* gpu, const char* name, u64* index) {
    return answer_numbers(call("gpu_get_physical_device_feature_index", gpu_of(gpu), name), index);
}
bool NullRenderer::gpu_get_num_physical_device_limits(RendererGpu* gpu, u64* count) {
    return answer_numbers(call("gpu_get_num_physical_device_limits", gpu_of(gpu)), count);
}
bool NullRenderer::gpu_get_physical_device_limit_type(RendererGpu* gpu, u64 index, u32* code) {
    if (!call("gpu_get_physical_device_limit_type", gpu_of(gpu), index)) return false;
    std::lock_guard lock(mutex_);
    // The limit type is the one answer here that depends on the index. An index the test gave no
    // type for returns false and leaves code untouched.
    auto it = vk_.limit_types.find(index);
    if (it == vk_.limit_types.end()) return false;
    if (code) *code = it->second;
    return true;
}
bool NullRenderer::gpu_get_physical_device_limit_name(RendererGpu* gpu, u64 index, char* name) {
    return answer_name(call("gpu_get_physical_device_limit_name", gpu_of(gpu), index), name);
}
bool NullRenderer::gpu_get_physical_device_limit_index(RendererGpu* gpu, const char* name, u64* index) {
    return answer_numbers(call("gpu_get_physical_device_limit_index", gpu_of(gpu), name), index);
}
bool NullRenderer::gpu_get_physical_device_limit_3u32(RendererGpu* gpu, u64 index, u32* x, u32* y, u32* z) {
    // The three outputs receive the same number, so this can show that each one was forwarded but
    // not that their order is right.
    return answer_numbers(call("gpu_get_physical_device_limit_3u32", gpu_of(gpu), index), x, y, z);
}
bool NullRenderer::gpu_get_physical_device_limit_3s32(RendererGpu* gpu, u64 index, i32* x, i32* y, i32* z) {
    return answer_numbers(call("gpu_get_physical_device_limit_3s32", gpu_of(gpu), index), x, y, z);
}
bool NullRenderer::gpu_get_physical_device_limit_3f32(RendererGpu* gpu, u64 index, f32* x, f32* y, f32* z) {
    return answer_numbers(call("gpu_get_physical_device_limit_3f32", gpu_of(gpu), index), x, y, z);
}
bool NullRenderer::gpu_get_physical_device_limit_3u64(RendererGpu* gpu, u64 index, u64* x, u64* y, u64* z) {
    return answer_numbers(call("gpu_get_physical_device_limit_3u64", gpu_of(gpu), index), x, y, z);
}
bool NullRenderer::vk_gpu_is_extension_supported(RendererGpu* gpu, const char* name) {
    // The answer is the result of call() itself; the settable number and text play no part.
    return call("vk_gpu_is_extension_supported", gpu_of(gpu), name);
}
u32 NullRenderer::vk_get_feature_state(RendererGpu* gpu, const char* name) {
    u32 n = 0;
    return answer_numbers(call("vk_get_feature_state", gpu_of(gpu), name), &n) ? n : 0;
}
u32 NullRenderer::vk_gpu_get_limit_ui32(RendererGpu* gpu, const char* name) {
    u32 n = 0;
    return answer_numbers(call("vk_gpu_get_limit_ui32", gpu_of(gpu), name), &n) ? n : 0;
}
f32 NullRenderer::vk_gpu_get_limit_f32(RendererGpu* gpu, const char* name) {
    f32 n = 0.0f;
    return answer_numbers(call("vk_gpu_get_limit_f32", gpu_of(gpu), name), &n) ? n : 0.0f;
}
bool NullRenderer::vk_gpu_get_limit_4ui32(RendererGpu* gpu, const char* name, u32* values) {
    const bool called = call("vk_gpu_get_limit_4ui32", gpu_of(gpu), name);
    // A null array has to be handled before the call: values + 1 is not null even when values is,
    // so the null test in answer_numbers would not catch it. A caller's array must have room for
    // four; with the number 8 it is filled with 8, 8, 8, 8.
    return values ? answer_numbers(called, values, values + 1, values + 2, values + 3) : called;
}
bool NullRenderer::vk_gpu_get_limit_4f32(RendererGpu* gpu, const char* name, f32* values) {
    const bool called = call("vk_gpu_get_limit_4f32", gpu_of(gpu), name);
    // The same guard as for the integer form; the number is converted to f32 for each of the four
    // places.
    return values ? answer_numbers(called, values, values + 1, values + 2, values + 3) : called;
}
bool NullRenderer::vk_mesh_shader_get_property_value_nv(RendererGpu* gpu, const char* name, u32* x, u32* y,
                                                        u32* z) {
    return answer_numbers(call("vk_mesh_shader_get_property_value_nv", gpu_of(gpu), name), x, y, z);
}

}  // namespace tdc
