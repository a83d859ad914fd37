#pragma once
// The CUDA plugin "CUDA": what the CUDA driver reports of the machine's NVIDIA GPUs, one fixed
// record per device, read in place by the engine.
//
// The plugin file built here (platform/plugins/cuda, tordane_CUDA.so) opens the driver library
// libcuda.so.1 at start with dlopen (it is not linked: it comes with NVIDIA's driver, not with a
// Debian package). Without it, or when the driver does not initialise, there are 0 devices, the
// driver version is 0 and get_device answers null. Units: total memory in MiB (held to 32 bits),
// clock rates in kHz as the driver gives them, the memory bandwidth in GB/s (twice the memory clock
// times the bus width); the SIMD width is the warp size; the per-block thread limits and the block
// dimensions are both the driver's maximum block dimensions. sm_version_to_num_cores answers the
// CUDA cores per multiprocessor of the SM versions 3.0 to 9.0 that NVIDIA documents, and 0 for any
// other version.

#include <cstddef>

#include "tdc/plugin_slots.h"

namespace tdc {

// 512 bytes, little-endian, every integer signed 32-bit unless said otherwise.
struct CudaDeviceRecord {
    char name[128];        // zero-terminated
    char pci_bus_id[256];  // zero-terminated
    u32 total_memory;
    i32 max_threads_dim[3];
    i32 simd_width;
    i32 mem_pitch;
    i32 registers_per_block;
    i32 texture_align;
    i32 core_clock_rate;
    i32 mem_clock_rate;
    i32 mem_bus_width;
    i32 mem_bandwidth_gbs;
    i32 pci_bus_id_number;
    i32 l2_cache_size;
    i32 async_count;
    i32 total_constant_memory;
    i32 shared_mem_per_block;
    i32 max_shared_mem_per_sm;
    i32 max_threads_per_block;
    i32 max_threads_per_sm;
    i32 warp_size;
    i32 multiprocessor_count;
    i32 cuda_cores_per_sm;
    i32 cuda_cores;
    i32 max_grid_size[3];
    i32 max_block_dim[3];
    i32 compute_capability[2];  // major, minor
};
static_assert(sizeof(CudaDeviceRecord) == 512);
static_assert(offsetof(CudaDeviceRecord, name) == 0);
static_assert(offsetof(CudaDeviceRecord, pci_bus_id) == 128);
static_assert(offsetof(CudaDeviceRecord, total_memory) == 384);
static_assert(offsetof(CudaDeviceRecord, max_threads_dim) == 388);
static_assert(offsetof(CudaDeviceRecord, simd_width) == 400);
static_assert(offsetof(CudaDeviceRecord, mem_pitch) == 404);
static_assert(offsetof(CudaDeviceRecord, registers_per_block) == 408);
static_assert(offsetof(CudaDeviceRecord, texture_align) == 412);
static_assert(offsetof(CudaDeviceRecord, core_clock_rate) == 416);
static_assert(offsetof(CudaDeviceRecord, mem_clock_rate) == 420);
static_assert(offsetof(CudaDeviceRecord, mem_bus_width) == 424);
static_assert(offsetof(CudaDeviceRecord, mem_bandwidth_gbs) == 428);
static_assert(offsetof(CudaDeviceRecord, pci_bus_id_number) == 432);
static_assert(offsetof(CudaDeviceRecord, l2_cache_size) == 436);
static_assert(offsetof(CudaDeviceRecord, async_count) == 440);
static_assert(offsetof(CudaDeviceRecord, total_constant_memory) == 444);
static_assert(offsetof(CudaDeviceRecord, shared_mem_per_block) == 448);
static_assert(offsetof(CudaDeviceRecord, max_shared_mem_per_sm) == 452);
static_assert(offsetof(CudaDeviceRecord, max_threads_per_block) == 456);
static_assert(offsetof(CudaDeviceRecord, max_threads_per_sm) == 460);
static_assert(offsetof(CudaDeviceRecord, warp_size) == 464);
static_assert(offsetof(CudaDeviceRecord, multiprocessor_count) == 468);
static_assert(offsetof(CudaDeviceRecord, cuda_cores_per_sm) == 472);
static_assert(offsetof(CudaDeviceRecord, cuda_cores) == 476);
static_assert(offsetof(CudaDeviceRecord, max_grid_size) == 480);
static_assert(offsetof(CudaDeviceRecord, max_block_dim) == 492);
static_assert(offsetof(CudaDeviceRecord, compute_capability) == 504);

// The plugin file's test seam: the file name of the driver library its next start opens in place
// of libcuda.so.1 (null: libcuda.so.1 again). Looked up by tests in the plugin file.
using CudaDriverLibrarySetFn = void (*)(const char* file_name);
inline constexpr const char* kCudaDriverLibrarySetSymbol = "tdc_cuda_set_driver_library";

// clang-format off
#define TDC_PLUGIN_SLOTS_CUDA(OP, RESERVED)                                                                 \
    OP(9, int, sm_version_to_num_cores, (int, major, 0), (int, minor, 0))                                   \
    OP(10, int, get_num_devices)                                                                            \
    OP(11, ::tdc::CudaDeviceRecord*, get_device, (int, device, 0))                                          \
    OP(12, int, get_driver_version)
// clang-format on

TDC_PLUGIN_INTERFACE(CudaPlugin, CUDA, PLUGIN_TYPE_COMPUTE, TDC_PLUGIN_SLOTS_CUDA)

}  // namespace tdc
