// CUDA device information through the CUDA plugin, loaded on first use; the device records are
// read in place.

#include "tdn/cuda.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "api/hardware/cuda_access.h"
#include "api/physics/plugin_access.h"
#include "engine/caller_text.h"

namespace tdn::cuda {

namespace {

// Ties a public attribute name to a byte offset in the device record, so one search routine can
// serve the one-, two- and three-valued sets. The values are read through an i32 pointer, so an
// entry may name only an i32 field or an array of them.
struct Named {
    const char* name;
    size_t offset;
};

// Takes the public name from the field's own identifier: TDN_CUDA_FIELD(warp_size) gives
// "warp_size" and the offset of that field. Renaming a record field listed this way also renames
// the attribute that callers ask for.
#define TDN_CUDA_FIELD(field) \
    { #field, offsetof(tdc::CudaDeviceRecord, field) }
// Each name here stands for a single i32. The pci_bus_id entry is written out by hand because the
// record uses that identifier for the text form and keeps the number in pci_bus_id_number.
constexpr Named kOneValue[] = {
    TDN_CUDA_FIELD(simd_width),
    TDN_CUDA_FIELD(mem_pitch),
    TDN_CUDA_FIELD(registers_per_block),
    TDN_CUDA_FIELD(texture_align),
    TDN_CUDA_FIELD(core_clock_rate),
    TDN_CUDA_FIELD(mem_clock_rate),
    TDN_CUDA_FIELD(mem_bus_width),
    TDN_CUDA_FIELD(mem_bandwidth_gbs),
    {"pci_bus_id", offsetof(tdc::CudaDeviceRecord, pci_bus_id_number)},
    TDN_CUDA_FIELD(l2_cache_size),
    TDN_CUDA_FIELD(async_count),
    TDN_CUDA_FIELD(total_constant_memory),
    TDN_CUDA_FIELD(shared_mem_per_block),
    TDN_CUDA_FIELD(max_shared_mem_per_sm),
    TDN_CUDA_FIELD(max_threads_per_block),
    TDN_CUDA_FIELD(max_threads_per_sm),
    TDN_CUDA_FIELD(warp_size),
    TDN_CUDA_FIELD(multiprocessor_count),
    TDN_CUDA_FIELD(cuda_cores_per_sm),
    TDN_CUDA_FIELD(cuda_cores),
};
constexpr Named kTwoValues[] = {TDN_CUDA_FIELD(compute_capability)};
// Each field listed here must hold three i32 values in a row, since the reader takes indexes 0 to
// 2 from the address found.
constexpr Named kThreeValues[] = {
    TDN_CUDA_FIELD(max_threads_dim),
    TDN_CUDA_FIELD(max_grid_size),
    TDN_CUDA_FIELD(max_block_dim),
};
#undef TDN_CUDA_FIELD

// Compares the name with each entry in turn and returns an address inside r itself, so the result
// lasts only as long as the record does.
template <size_t N>
const tdc::i32* find(const tdc::CudaDeviceRecord& r, const char* name, const Named (&set)[N]) {
    // Tested first because a string_view must not be built from a null pointer.
    if (!name) return nullptr;
    const std::string_view wanted(name);
    for (const Named& n : set)
        if (wanted == n.name)
            return reinterpret_cast<const tdc::i32*>(reinterpret_cast<const char*>(&r) + n.offset);
    return nullptr;
}

}  // namespace

tdc::CudaPlugin* plugin(const CallSite& site) { return loading<tdc::CudaPlugin>(PluginKind::CUDA, site); }

const tdc::CudaDeviceRecord* record(int device, const CallSite& site) {
    tdc::CudaPlugin* p = plugin(site);
    if (!p) return nullptr;
    // The plugin decides which indexes exist; its null for the others becomes the traced failure
    // below.
    const tdc::CudaDeviceRecord* r = p->get_device(device);
    if (!r) fail_at(site, "no CUDA device %d", device);
    return r;
}

const tdc::i32* attribute_1i(const tdc::CudaDeviceRecord& r, const char* name) {
    return find(r, name, kOneValue);
}
const tdc::i32* attribute_2i(const tdc::CudaDeviceRecord& r, const char* name) {
    return find(r, name, kTwoValues);
}
const tdc::i32* attribute_3i(const tdc::CudaDeviceRecord& r, const char* name) {
    return find(r, name, kThreeValues);
}

}  // namespace tdn::cuda

namespace {

namespace cuda = tdn::cuda;

// A null output means the caller does not want that value, so it is skipped and the call still
// succeeds.
void put(int* out, tdc::i32 value) {
    if (out) *out = value;
}

// The attribute's values into the outputs given; false for an unknown name.
template <size_t N>
bool attribute(int device, const char* name,
               const tdc::i32* (*find)(const tdc::CudaDeviceRecord&, const char*), int* (&&out)[N],
               const tdn::CallSite& site = tdn::CallSite::current()) {
    // A missing name fails here, before the record lookup could load the plugin.
    if (!name) return tdn::fail_at(site, "no attribute name");
    const tdc::CudaDeviceRecord* r = cuda::record(device, site);
    if (!r) return false;
    // N is deduced from the outputs and must match the set behind find. With attribute_2i there
    // are two outputs, and the loop reads values[0] and values[1].
    const tdc::i32* values = find(*r, name);
    if (!values) return tdn::fail_at(site, "\"%s\" is no attribute of this form", name);
    for (size_t i = 0; i < N; ++i) put(out[i], values[i]);
    return true;
}

}  // namespace

bool tdn_cuda_get_driver_version(int* version) {
    tdc::CudaPlugin* p = cuda::plugin();
    if (!p) return false;
    put(version, p->get_driver_version());
    return true;
}

bool tdn_cuda_sm_version_to_num_cores(int major, int minor, int* cores) {
    tdc::CudaPlugin* p = cuda::plugin();
    if (!p) return false;
    put(cores, p->sm_version_to_num_cores(major, minor));
    return true;
}

bool tdn_cuda_get_num_devices(int* count) {
    tdc::CudaPlugin* p = cuda::plugin();
    if (!p) return false;
    put(count, p->get_num_devices());
    return true;
}

bool tdn_cuda_device_get_name(int device, char* name) {
    const tdc::CudaDeviceRecord* r = cuda::record(device);
    if (!r) return false;
    // strnlen keeps the read within the record's field even when no terminator is in it. With a
    // null output the call only tells whether the device exists.
    if (name)
        tdn::copy_text_to_caller(name, 127, std::string_view(r->name, strnlen(r->name, sizeof(r->name))));
    return true;
}

bool tdn_cuda_device_get_pci_bus_id_string(int device, char* text) {
    const tdc::CudaDeviceRecord* r = cuda::record(device);
    if (!r) return false;
    if (text)
        tdn::copy_text_to_caller(
            text, 255, std::string_view(r->pci_bus_id, strnlen(r->pci_bus_id, sizeof(r->pci_bus_id))));
    return true;
}

bool tdn_cuda_device_get_total_memory(int device, unsigned int* mib) {
    const tdc::CudaDeviceRecord* r = cuda::record(device);
    if (!r) return false;
    if (mib) *mib = r->total_memory;
    return true;
}

bool tdn_cuda_device_get_attribute_1i(int device, const char* name, int* value) {
    return attribute(device, name, cuda::attribute_1i, {value});
}

bool tdn_cuda_device_get_attribute_2i(int device, const char* name, int* a, int* b) {
    return attribute(device, name, cuda::attribute_2i, {a, b});
}

// For "max_grid_size" the three array elements go to a, b and c in that order. A name from another
// set, such as "warp_size", fails even though the record has it.
bool tdn_cuda_device_get_attribute_3i(int device, const char* name, int* a, int* b, int* c) {
    return attribute(device, name, cuda::attribute_3i, {a, b, c});
}
