// The renderer's device-information operations, answered from the instance's GPU tables (see the
// renderer header for how each reads them).

#include <algorithm>
#include <cstring>
#include <limits>

#include "tdc/text.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// Texts written into a caller's buffer of no given size keep within its first 127 bytes.
constexpr size_t kSizelessBuffer = 127;

// Output pointers are optional: a null one is skipped, so a caller can ask for just the parts it
// wants. A wider value keeps only its low 32 bits.
void put(u32* out, u64 value) {
    if (out) *out = static_cast<u32>(value);
}

// Bounds-checked lookup behind the index-based getters: an index at or past the end gives null,
// which they turn into 0, null or false. The pointer leads into the list itself, so it holds only
// while the list is neither changed nor freed.
template <class T>
const T* at(const std::vector<T>& list, u64 index) {
    return index < list.size() ? &list[index] : nullptr;
}

// Hands out the string's own characters without a copy: the caller must not free them, and they
// last only as long as the list entry.
const char* text_at(const std::vector<std::string>& list, u64 index) {
    return index < list.size() ? list[index].c_str() : nullptr;
}

// The code decides which member of the entry is read: 3 and 6 use the f array, 1 uses the single
// signed s, and the rest use the u array. Reading by the wrong code would give another member's
// contents.
bool is_integer(const VkLimitEntry& e) { return e.code != 3 && e.code != 6; }

// A limit's component as an unsigned 32-bit value: 64-bit values saturate, negative ones are 0.
u32 as_u32(const VkLimitEntry& e, u32 component) {
    // A code 1 entry has one signed value rather than one per component, so component plays no
    // part here. A limit of -8 comes out as 0.
    if (e.code == 1) return e.s < 0 ? 0 : static_cast<u32>(e.s);
    // The clamp has to come before the cast: 4294967296 would otherwise wrap to 0, whereas here it
    // becomes 4294967295.
    return static_cast<u32>(std::min<u64>(e.u[component], std::numeric_limits<u32>::max()));
}

// Takes float and integer entries alike, converting the integers. Large ones round to the nearest
// float: 4294967295 becomes 4294967296.
f32 as_f32(const VkLimitEntry& e, u32 component) {
    if (!is_integer(e)) return e.f[component];
    if (e.code == 1) return static_cast<f32>(e.s);
    return static_cast<f32>(e.u[component]);
}

// Shared by the typed three-component getters; read supplies component i in the caller's type.
// Only the first e.components outputs are written, so for a one-component limit y and z keep what
// the caller had in them. An entry passed here must have at most three components, as out has
// three slots.
template <class T, class Read>
bool write_three(const VkLimitEntry& e, T* x, T* y, T* z, Read read) {
    T* out[3] = {x, y, z};
    for (u32 i = 0; i < e.components; ++i)
        if (out[i]) *out[i] = read(i);
    return true;
}

// Linear search by exact, case-sensitive name. A null name finds nothing, so callers need not test
// it first.
const VkPropertyEntry* property(const std::vector<VkPropertyEntry>& list, const char* name) {
    if (!name) return nullptr;
    for (const VkPropertyEntry& p : list)
        if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

}  // namespace

// ---- Instance and GPU list ----

u64 VkRenderer::instance_get_num_layers(i32) {
    // instance_ is tested and read under the same lock. Without an instance the counts here are 0
    // and the names null, so a caller's loop over them simply does nothing.
    std::lock_guard lock(mutex_);
    return instance_ ? instance_->offered_layers().size() : 0;
}

const char* VkRenderer::instance_get_layer_name(i32, u64 index) {
    std::lock_guard lock(mutex_);
    return instance_ ? text_at(instance_->offered_layers(), index) : nullptr;
}

u64 VkRenderer::instance_get_num_extensions(i32) {
    std::lock_guard lock(mutex_);
    return instance_ ? instance_->offered_extensions().size() : 0;
}

const char* VkRenderer::instance_get_extension_name(i32, u64 index) {
    std::lock_guard lock(mutex_);
    return instance_ ? text_at(instance_->offered_extensions(), index) : nullptr;
}

u64 VkRenderer::get_num_gpus(i32) {
    std::lock_guard lock(mutex_);
    return instance_ ? instance_->gpus().size() : 0;
}

// The name stays owned by the GPU's table. When gpu_info finds no such GPU this gives null, and
// the id and count getters below give 0.
const char* VkRenderer::gpu_get_name(i32, u64 gpu) {
    const VkGpuInfo* g = gpu_info(gpu);
    return g ? g->name.c_str() : nullptr;
}

u64 VkRenderer::gpu_get_vendor_id(i32, u64 gpu) {
    const VkGpuInfo* g = gpu_info(gpu);
    return g ? g->vendor_id : 0;
}

u64 VkRenderer::gpu_get_device_id(i32, u64 gpu) {
    const VkGpuInfo* g = gpu_info(gpu);
    return g ? g->device_id : 0;
}

u64 VkRenderer::gpu_get_num_extensions(i32, u64 gpu) {
    const VkGpuInfo* g = gpu_info(gpu);
    return g ? g->extensions.size() : 0;
}

const char* VkRenderer::gpu_get_extension_name(i32, u64 gpu, u64 index) {
    const VkGpuInfo* g = gpu_info(gpu);
    return g ? text_at(g->extensions, index) : nullptr;
}

u64 VkRenderer::gpu_get_num_layers(i32, u64 gpu) {
    const VkGpuInfo* g = gpu_info(gpu);
    return g ? g->layers.size() : 0;
}

const char* VkRenderer::gpu_get_layer_name(i32, u64 gpu, u64 index) {
    const VkGpuInfo* g = gpu_info(gpu);
    return g ? text_at(g->layers, index) : nullptr;
}

// Fails only when the GPU is not found; null outputs are skipped by put. A packed api_version of
// 0x004030FA gives major 1, minor 3 and patch 250.
bool VkRenderer::gpu_get_api_version(i32, u64 gpu, i32, u32* major, u32* minor, u32* patch) {
    const VkGpuInfo* g = gpu_info(gpu);
    if (!g) return false;
    put(major, VK_API_VERSION_MAJOR(g->api_version));
    put(minor, VK_API_VERSION_MINOR(g->api_version));
    put(patch, VK_API_VERSION_PATCH(g->api_version));
    return true;
}

bool VkRenderer::gpu_get_nvidia_driver_version(i32, u64 gpu, u32* a, u32* b, u32* c, u32* d) {
    const VkGpuInfo* g = gpu_info(gpu);
    if (!g) return false;
    const u32 v = g->driver_version;
    // 0x10DE is NVIDIA's PCI vendor id. Its driver packs the version as 10, 8, 8 and 6 bits from
    // the top, not in Vulkan's own layout: 0x85E040C0 splits into 535, 129, 3 and 0.
    if (g->vendor_id == 0x10DE) {
        put(a, (v >> 22) & 0x3FF);
        put(b, (v >> 14) & 0xFF);
        put(c, (v >> 6) & 0xFF);
        put(d, v & 0x3F);
    } else {
        // Other vendors' numbers are split by Vulkan's standard version layout. The variant goes
        // last, in d, although it sits in the topmost bits.
        put(a, VK_API_VERSION_MAJOR(v));
        put(b, VK_API_VERSION_MINOR(v));
        put(c, VK_API_VERSION_PATCH(v));
        put(d, VK_API_VERSION_VARIANT(v));
    }
    return true;
}

u64 VkRenderer::gpu_get_num_memory_heaps(i32, u64 gpu) {
    const VkGpuInfo* g = gpu_info(gpu);
    return g ? g->heap_sizes.size() : 0;
}

u32 VkRenderer::gpu_get_heap_size(i32, u64 gpu, u64 heap) {
    const VkGpuInfo* g = gpu_info(gpu);
    const u64* size = g ? at(g->heap_sizes, heap) : nullptr;
    // Bytes become whole mebibytes, rounded down, and the result saturates at 32 bits: a heap of
    // 8589934592 bytes gives 8192. A result of 0 can mean an unknown GPU, an unknown heap or one
    // smaller than a mebibyte.
    return size ? static_cast<u32>(std::min<u64>(*size >> 20, std::numeric_limits<u32>::max())) : 0;
}

// ---- A GPU object's tables ----

bool VkRenderer::gpu_properties_get_device_type(RendererGpu* gpu, u32* type) {
    const VkGpuInfo* g = gpu_info(gpu);
    // Here a null output is a failure rather than skipped, since there is nothing else to answer.
    if (!g || !type) return false;
    *type = g->device_type;
    return true;
}

bool VkRenderer::vk_shader_core_properties_amd_get_value(RendererGpu* gpu, const char* name, u32* value) {
    const VkGpuInfo* g = gpu_info(gpu);
    // property is reached only with a GPU in hand, and a missing GPU, a null name and an unknown
    // name all end as a null entry. Only the first component is reported.
    const VkPropertyEntry* p = g ? property(g->amd_shader_core, name) : nullptr;
    if (!p || !value) return false;
    *value = p->values[0];
    return true;
}

bool VkRenderer::vk_driver_properties_khr_get_value(RendererGpu* gpu, const char* name, i32* value,
                                                    char* text) {
    const VkGpuInfo* g = gpu_info(gpu);
    // A device that did not report driver properties answers false for each name, rather than
    // handing out unset fields.
    if (!g || !name || !g->has_driver_properties) return false;
    const std::string_view n = name;
    // The name decides which output is needed: these two are numbers and need value, while the two
    // below are texts and need text. The other pointer is ignored and may be null.
    if (n == "driverID" || n == "conformanceVersion") {
        if (!value) return false;
        *value = static_cast<i32>(n == "driverID" ? g->driver_id : g->conformance_version);
        return true;
    }
    if (n == "driverName" || n == "driverInfo") {
        if (!text) return false;
        utils::copy_text_to_caller(text, kSizelessBuffer,
                                   n == "driverName" ? g->driver_name : g->driver_info);
        return true;
    }
    return false;
}

bool VkRenderer::gpu_get_num_physical_device_features(RendererGpu* gpu, u64* count) {
    const VkGpuInfo* g = gpu_info(gpu);
    if (!g || !count) return false;
    *count = g->features.size();
    return true;
}

// Gives the version recorded with the feature in the table. Either output may be null, so the call
// can also serve to test whether the index exists.
bool VkRenderer::gpu_get_physical_device_feature_vulkan_version(RendererGpu* gpu, u64 index, u32* major,
                                                                u32* minor) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkFeatureEntry* f = g ? at(g->features, index) : nullptr;
    if (!f) return false;
    put(major, f->major);
    put(minor, f->minor);
    return true;
}

// The index is the position in the GPU's features table, the one
// gpu_get_physical_device_feature_index gives for a name.
bool VkRenderer::gpu_get_physical_device_feature_value(RendererGpu* gpu, u64 index, u32* value) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkFeatureEntry* f = g ? at(g->features, index) : nullptr;
    if (!f || !value) return false;
    *value = f->value;
    return true;
}

bool VkRenderer::gpu_get_physical_device_feature_name(RendererGpu* gpu, u64 index, char* name) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkFeatureEntry* f = g ? at(g->features, index) : nullptr;
    if (!f || !name) return false;
    utils::copy_text_to_caller(name, kSizelessBuffer, f->name);
    return true;
}

bool VkRenderer::gpu_get_physical_device_feature_index(RendererGpu* gpu, const char* name, u64* index) {
    const VkGpuInfo* g = gpu_info(gpu);
    // The name is looked up only when both GPU and name are there. An unknown name leaves i empty,
    // and then index is left untouched.
    const std::optional<u64> i = g && name ? g->feature_index(name) : std::nullopt;
    if (!i || !index) return false;
    *index = *i;
    return true;
}

bool VkRenderer::gpu_get_num_physical_device_limits(RendererGpu* gpu, u64* count) {
    const VkGpuInfo* g = gpu_info(gpu);
    if (!g || !count) return false;
    *count = g->limits.size();
    return true;
}

// The code tells a caller which typed getter will accept this limit: 0, 4 and 5 go with 3u32, 1
// with 3s32, 2 with 3u64, and 3 and 6 with 3f32. The others return false.
bool VkRenderer::gpu_get_physical_device_limit_type(RendererGpu* gpu, u64 index, u32* code) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g ? at(g->limits, index) : nullptr;
    if (!e || !code) return false;
    *code = e->code;
    return true;
}

bool VkRenderer::gpu_get_physical_device_limit_name(RendererGpu* gpu, u64 index, char* name) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g ? at(g->limits, index) : nullptr;
    if (!e || !name) return false;
    utils::copy_text_to_caller(name, kSizelessBuffer, e->name);
    return true;
}

bool VkRenderer::gpu_get_physical_device_limit_index(RendererGpu* gpu, const char* name, u64* index) {
    const VkGpuInfo* g = gpu_info(gpu);
    const std::optional<u64> i = g && name ? g->limit_index(name) : std::nullopt;
    if (!i || !index) return false;
    *index = *i;
    return true;
}

bool VkRenderer::gpu_get_physical_device_limit_3u32(RendererGpu* gpu, u64 index, u32* x, u32* y, u32* z) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g ? at(g->limits, index) : nullptr;
    // No conversion is done between types: a signed, 64-bit or float limit is refused, so a caller
    // cannot mistake a reinterpreted value for the real one.
    if (!e || (e->code != 0 && e->code != 4 && e->code != 5)) return false;
    return write_three(*e, x, y, z, [&](u32 i) { return static_cast<u32>(e->u[i]); });
}

bool VkRenderer::gpu_get_physical_device_limit_3s32(RendererGpu* gpu, u64 index, i32* x, i32* y, i32* z) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g ? at(g->limits, index) : nullptr;
    if (!e || e->code != 1) return false;
    // The reader ignores its index because a signed entry has the one value s; each component
    // written gets that same value.
    return write_three(*e, x, y, z, [&](u32) { return e->s; });
}

bool VkRenderer::gpu_get_physical_device_limit_3f32(RendererGpu* gpu, u64 index, f32* x, f32* y, f32* z) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g ? at(g->limits, index) : nullptr;
    if (!e || is_integer(*e)) return false;
    return write_three(*e, x, y, z, [&](u32 i) { return e->f[i]; });
}

bool VkRenderer::gpu_get_physical_device_limit_3u64(RendererGpu* gpu, u64 index, u64* x, u64* y, u64* z) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g ? at(g->limits, index) : nullptr;
    if (!e || e->code != 2) return false;
    return write_three(*e, x, y, z, [&](u32 i) { return e->u[i]; });
}

bool VkRenderer::vk_gpu_is_extension_supported(RendererGpu* gpu, const char* name) {
    const VkGpuInfo* g = gpu_info(gpu);
    // A missing GPU or null name counts as unsupported, and has_extension is not called for it.
    return g && name && g->has_extension(name);
}

// ---- The window-bound getters: by name ----

u32 VkRenderer::vk_get_feature_state(RendererGpu* gpu, const char* name) {
    const VkGpuInfo* g = gpu_info(gpu);
    const std::optional<u64> i = g && name ? g->feature_index(name) : std::nullopt;
    // feature_index gives a position in features, so it can be used directly. An unknown feature
    // reads as 0, the same as one whose value is 0.
    return i ? g->features[*i].value : 0;
}

u32 VkRenderer::vk_gpu_get_limit_ui32(RendererGpu* gpu, const char* name) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g && name ? g->limit(name) : nullptr;
    // Gives the first component only. A float limit gives 0 here rather than being truncated;
    // vk_gpu_get_limit_f32, by contrast, converts integer limits.
    return e && is_integer(*e) ? as_u32(*e, 0) : 0;
}

f32 VkRenderer::vk_gpu_get_limit_f32(RendererGpu* gpu, const char* name) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g && name ? g->limit(name) : nullptr;
    return e ? as_f32(*e, 0) : 0.0f;
}

bool VkRenderer::vk_gpu_get_limit_4ui32(RendererGpu* gpu, const char* name, u32* values) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g && name ? g->limit(name) : nullptr;
    if (!e || !values || !is_integer(*e)) return false;
    // Writes one element for each component the limit has, so values must have room for that many;
    // elements past them stay untouched.
    for (u32 i = 0; i < e->components; ++i) values[i] = as_u32(*e, i);
    return true;
}

// Capabilities are the limits of the current renderer GPU, so the count, and the names by index
// below, depend on which GPU is current at the call.
u64 VkRenderer::get_num_capabilities() {
    const VkGpuInfo* g = gpu_info(get_current_renderer_gpu());
    return g ? g->limits.size() : 0;
}

const char* VkRenderer::get_capability_name(u64 index) {
    const VkGpuInfo* g = gpu_info(get_current_renderer_gpu());
    const VkLimitEntry* e = g ? at(g->limits, index) : nullptr;
    return e ? e->name : nullptr;
}

// True when the limit's first component is nonzero. Unknown names and float limits make
// get_capability_4i fail, and so count as false. Passing null for the other outputs skips them.
bool VkRenderer::check_capability(const char* name) {
    i32 value = 0;
    return get_capability_4i(name, &value, nullptr, nullptr, nullptr) && value != 0;
}

bool VkRenderer::get_capability_4i(const char* name, i32* x, i32* y, i32* z, i32* w) {
    const VkGpuInfo* g = gpu_info(get_current_renderer_gpu());
    const VkLimitEntry* e = g && name ? g->limit(name) : nullptr;
    if (!e || !is_integer(*e)) return false;
    i32* out[4] = {x, y, z, w};
    // Bounded both by the limit's components and by the four outputs. Outputs past the limit's
    // components are not cleared, so callers wanting a default must set it beforehand.
    for (u32 i = 0; i < e->components && i < 4; ++i)
        if (out[i]) *out[i] = static_cast<i32>(as_u32(*e, i));
    return true;
}

// Accepts integer limits as well as float ones, as as_f32 converts them; the array needs room for
// as many elements as the limit has components.
bool VkRenderer::vk_gpu_get_limit_4f32(RendererGpu* gpu, const char* name, f32* values) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkLimitEntry* e = g && name ? g->limit(name) : nullptr;
    if (!e || !values) return false;
    for (u32 i = 0; i < e->components; ++i) values[i] = as_f32(*e, i);
    return true;
}

bool VkRenderer::vk_mesh_shader_get_property_value_nv(RendererGpu* gpu, const char* name, u32* x, u32* y,
                                                      u32* z) {
    const VkGpuInfo* g = gpu_info(gpu);
    const VkPropertyEntry* p = g ? property(g->nv_mesh_shader, name) : nullptr;
    if (!p) return false;
    u32* out[3] = {x, y, z};
    // Writes only the components the property has, and skips null outputs; for a one-component
    // property y and z stay as they were.
    for (u32 i = 0; i < p->components; ++i)
        if (out[i]) *out[i] = p->values[i];
    return true;
}

}  // namespace tdc
