#pragma once
// The OpenCL plugin "OpenCL": the machine's OpenCL platforms and devices as the installed ICDs
// offer them. Platforms and devices are zero-based indices; an index out of range leaves every
// output untouched and answers 0. Text outputs are buffers of 128 bytes: at most 127 characters and
// a terminator are written; a null output is skipped.
//
// The plugin file built here (platform/plugins/opencl, tordane_OpenCL.so) links the OpenCL ICD
// loader and enumerates once, at start, every platform (clGetPlatformIDs) and every device of all
// types; without an ICD, or without a platform, there are 0 platforms. What it answers:
// - get_platform_info: CL_PLATFORM_VENDOR, CL_PLATFORM_NAME, CL_PLATFORM_VERSION;
// - get_device_info: CL_DEVICE_VENDOR, CL_DEVICE_NAME, CL_DEVICE_VERSION, CL_DRIVER_VERSION;
// - get_device_type: 1 for a GPU, 2 for a CPU, 3 for an accelerator, 0 for anything else (not the
//   OpenCL bit field);
// - get_device_compute_units_info: CL_DEVICE_MAX_COMPUTE_UNITS, CL_DEVICE_MAX_CLOCK_FREQUENCY (MHz)
//   and CL_DEVICE_MAX_WORK_GROUP_SIZE (held to 32 bits);
// - the extensions are CL_DEVICE_EXTENSIONS split at blanks; memory sizes are in bytes; image
//   limits in pixels.

#include "tdc/plugin_slots.h"

namespace tdc {

// Device types as get_device_type answers them.
enum COMPUTE_DEVICE_TYPE : int {
    COMPUTE_DEVICE_TYPE_OTHER = 0,
    COMPUTE_DEVICE_TYPE_GPU = 1,
    COMPUTE_DEVICE_TYPE_CPU = 2,
    COMPUTE_DEVICE_TYPE_ACCELERATOR = 3,
};

// The size of every text output.
inline constexpr size_t kComputeTextBytes = 128;

// clang-format off
#define TDC_PLUGIN_SLOTS_OpenCL(OP, RESERVED)                                                               \
    OP(9, void, get_num_platforms, (::tdc::u32*, count, 1))                                                 \
    OP(10, void, get_platform_info, (::tdc::u32, platform, 0), (char*, vendor, 0), (char*, name, 0),        \
       (char*, version, 0))                                                                                 \
    OP(11, void, get_num_devices, (::tdc::u32, platform, 0), (::tdc::u32*, count, 1))                       \
    OP(12, void, get_device_info, (::tdc::u32, platform, 0), (::tdc::u32, device, 0), (char*, vendor, 0),   \
       (char*, name, 0), (char*, version, 0), (char*, driver_version, 0))                                   \
    OP(13, void, get_device_type, (::tdc::u32, platform, 0), (::tdc::u32, device, 0), (int*, type, 1))      \
    OP(14, void, get_device_compute_units_info, (::tdc::u32, platform, 0), (::tdc::u32, device, 0),         \
       (::tdc::u32*, compute_units, 1), (::tdc::u32*, clock_mhz, 1), (::tdc::u32*, work_group_size, 1))     \
    OP(15, ::tdc::u64, get_device_num_extensions, (::tdc::u32, platform, 0), (::tdc::u32, device, 0))       \
    OP(16, const char*, get_device_extension, (::tdc::u32, platform, 0), (::tdc::u32, device, 0),           \
       (::tdc::u64, index, 0))                                                                              \
    OP(17, ::tdc::u64, get_device_global_mem_size, (::tdc::u32, platform, 0), (::tdc::u32, device, 0))      \
    OP(18, ::tdc::u64, get_device_local_mem_size, (::tdc::u32, platform, 0), (::tdc::u32, device, 0))       \
    OP(19, void, get_device_image2d_max_size, (::tdc::u32, platform, 0), (::tdc::u32, device, 0),           \
       (::tdc::u64*, width, 1), (::tdc::u64*, height, 1))                                                   \
    OP(20, void, get_device_image3d_max_size, (::tdc::u32, platform, 0), (::tdc::u32, device, 0),           \
       (::tdc::u64*, width, 1), (::tdc::u64*, height, 1), (::tdc::u64*, depth, 1))                          \
    OP(21, ::tdc::u64, get_device_max_samplers, (::tdc::u32, platform, 0), (::tdc::u32, device, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(ComputeLayerPlugin, OpenCL, PLUGIN_TYPE_COMPUTE, TDC_PLUGIN_SLOTS_OpenCL)

}  // namespace tdc
