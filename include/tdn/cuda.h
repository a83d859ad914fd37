#pragma once
// CUDA device information: what the CUDA plugin (kind "CUDA", tdc/cuda.h) reads from the CUDA
// driver. A device is a zero-based index.
//
// Every function loads the plugin on first use (a failed load is tried again on the next call) and
// answers false when there is no plugin. Out-pointers are written only when they are not null.
// A device index without a device answers false.
//
// Attribute names are compared exactly (case-sensitive):
// - one value (tdn_cuda_device_get_attribute_1i): "simd_width", "mem_pitch", "registers_per_block",
//   "texture_align", "core_clock_rate", "mem_clock_rate", "mem_bus_width", "mem_bandwidth_gbs",
//   "pci_bus_id", "l2_cache_size", "async_count", "total_constant_memory", "shared_mem_per_block",
//   "max_shared_mem_per_sm", "max_threads_per_block", "max_threads_per_sm", "warp_size",
//   "multiprocessor_count", "cuda_cores_per_sm", "cuda_cores";
// - two values (_2i): "compute_capability" (major, minor);
// - three values (_3i): "max_threads_dim", "max_grid_size", "max_block_dim" (x, y, z).
// A null name, or a name outside the function's set, answers false and writes nothing.

#include "tdn/export.h"

TDN_API bool tdn_cuda_get_driver_version(int* version);
TDN_API bool tdn_cuda_sm_version_to_num_cores(int major, int minor, int* cores);
TDN_API bool tdn_cuda_get_num_devices(int* count);
// At most 126 characters and a terminator into the caller's 127 bytes.
TDN_API bool tdn_cuda_device_get_name(int device, char* name);
// At most 254 characters and a terminator into the caller's 255 bytes.
TDN_API bool tdn_cuda_device_get_pci_bus_id_string(int device, char* text);
// The total memory in MiB.
TDN_API bool tdn_cuda_device_get_total_memory(int device, unsigned int* mib);
TDN_API bool tdn_cuda_device_get_attribute_1i(int device, const char* name, int* value);
TDN_API bool tdn_cuda_device_get_attribute_2i(int device, const char* name, int* a, int* b);
TDN_API bool tdn_cuda_device_get_attribute_3i(int device, const char* name, int* a, int* b, int* c);
