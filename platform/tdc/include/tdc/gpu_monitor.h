#pragma once
// The GPU-monitor plugin "GpuMonitor": GPU, CPU, OS and OpenGL information and the live sensor
// readings of the graphics cards. A GPU is the zero-based index of a card in the plugin's main list
// (get_gpu_data) or in its NVML list (nvml_get_gpu_data).
//
// Records and texts belong to the plugin. A plugin keeps each record that get_gpu_data or
// nvml_get_gpu_data answered, and every text it answered (the record's `const char*` fields
// included), valid and unchanged until its next update call (update, nvml_update,
// reset_gpus_sensors, or the first call after a sample of its update thread) on the calling thread:
// an update thread of its own samples into storage that no caller is reading.
//
// The plugin file built here (platform/plugins/gpu_monitor, tordane_GpuMonitor.so) reads the
// kernel's /proc and /sys only:
// - the CPU from /proc/cpuinfo ("model name", the first processor's "cpu MHz" rounded, physical
//   cores as the distinct "physical id"/"core id" pairs), the memory from /proc/meminfo in
//   kilobytes, the logical cores that are online, and the OS as "PRETTY_NAME, <kernel> <release>";
// - one main-list record per /sys/class/drm/card<N>/device that is a PCI device, with its PCI ids,
//   bus address, VRAM size (amdgpu's mem_info_vram_total), gpu_busy_percent and its hwmon sensors;
// - no NVML list, power limits, logo illumination, sensor resets or driver settings (Mesa offers no
//   vertical-synchronisation setting to read or change): those answer false, 0 or null;
// - the overlay, started per renderer by gpu_monitor_init (a second init answers true and keeps it)
//   and ended by gpu_monitor_cleanup (false for a renderer without one); the plugin's stop ends
//   them all. It keeps no GPU object: each drawing hands the renderer's overlay draw its triangles
//   in window pixels from the top left, on the render window current on the calling thread (the
//   one given, for the drawings that take one); a renderer with no overlay started, or no render
//   window, draws nothing and answers false. What it draws:
//   - the background quad in the rectangle of set_viewport (x, y, width, height), or in the
//     drawing's own while no viewport of some size is set; set_bkg_quad_color colours its four
//     vertices, set_bkg_quad_vertex_color one (0 top left, 1 top right, 2 bottom right, 3 bottom
//     left; any other index is ignored);
//   - one bar per data line in the drawing's rectangle (x, y, width, height), 4 pixels in from its
//     edges, the lines in rows from the top: each card's core usage, memory use (of its memory
//     size) and core temperature, each as a share of 100, or, with no card, the processors' use
//     from /proc/stat since the previous drawing; line i in colour i % 8 of set_gpu_data_color
//     (indices 0 to 7; any other answers false);
//   - draw_gpu_data_v1, _v2 and _v3 that panel (their program, camera and further values are not
//     used); _v4 also the lines' labels (the card's name and the value) written into the font node
//     (a FreeType-GL text object, replacing its text) and drawn by the FreeType-GL plugin it gets;
//     draw_gpu_info_simplified the first line only, in a row 16 pixels high at (x, y) of the given
//     width (its font is not used);
//   - set_external_data_source is kept and reported (an info trace when it changes), but the
//     readings stay those of /proc and /sys: the engine reads the tools' memory itself (tdn/rt.h);
// - the OpenGL strings and capabilities of the context current on the calling thread (none without
//   one: a null vendor, empty renderer and version, 0 extensions, capabilities left untouched).
//   get_gl_capability answers GL_MAX_TEXTURE_SIZE, GL_MAX_3D_TEXTURE_SIZE,
//   GL_MAX_CUBE_MAP_TEXTURE_SIZE, GL_MAX_ARRAY_TEXTURE_LAYERS, GL_MAX_RENDERBUFFER_SIZE,
//   GL_MAX_TEXTURE_IMAGE_UNITS, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, GL_MAX_VERTEX_ATTRIBS,
//   GL_MAX_UNIFORM_BLOCK_SIZE, GL_MAX_SHADER_STORAGE_BLOCK_SIZE, GL_MAX_SAMPLES,
//   GL_MAX_COLOR_ATTACHMENTS, GL_MAX_DRAW_BUFFERS, GL_MAX_VIEWPORT_DIMS (two values),
//   GL_MAX_COMPUTE_WORK_GROUP_COUNT and GL_MAX_COMPUTE_WORK_GROUP_SIZE (three values),
//   GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS, and the internal-format limits GL_MAX_WIDTH,
//   GL_MAX_HEIGHT, GL_MAX_DEPTH and GL_MAX_LAYERS of GL_RGBA8 textures;
// - start_update_thread samples every interval (milliseconds, at least 10) on a thread of its own;
//   a second start answers false; stop_update_thread and the plugin's stop join the thread.

#include "tdc/node.h"
#include "tdc/plugin_slots.h"
#include "tdc/renderer.h"

namespace tdc {

// One sensor reading: the current value first.
struct GpuMonitorSensor {
    float value;
    float min_value;
    float max_value;
};

struct GpuMonitorFan {
    GpuMonitorSensor speed_percent;
    GpuMonitorSensor speed_rpm;
};

struct GpuMonitorProcess {
    u32 pid;
    char name[256];
    char path[1024];
    u32 value_a;
    u32 value_b;
};

// Indices of the record's sensor_available flags.
enum GPU_MONITOR_SENSOR : u32 {
    GPU_MONITOR_SENSOR_CORE_TEMPERATURE = 0,
    GPU_MONITOR_SENSOR_CORE_HOTSPOT_TEMPERATURE = 1,
    GPU_MONITOR_SENSOR_CORE_USAGE = 2,
    GPU_MONITOR_SENSOR_FAN_SPEED = 3,
    GPU_MONITOR_SENSOR_POWER = 4,
};
inline constexpr u32 kGpuMonitorSensorCount = 5;

// PCI vendor ids the engine tells apart.
inline constexpr u64 kGpuVendorAmd = 0x1002;
inline constexpr u64 kGpuVendorNvidia = 0x10DE;
inline constexpr u64 kGpuVendorIntel = 0x8086;
inline constexpr u64 kGpuVendorMooreThreads = 0x1ED5;

// What nvml_power_mw holds when the power is not known.
inline constexpr u32 kGpuMonitorNoPower = 0xFFFFFFFFu;

// One graphics card. Texts are zero-terminated; a `char[N]` field may fill all N bytes (no
// terminator), so readers bound it by N.
struct GpuMonitorGpuData {
    u64 vendor_id;
    u64 device_id;
    u64 subvendor_id;
    u64 subdevice_id;
    u64 revision_id;
    char full_name[128];
    char codename[128];
    char bios[128];
    const char* architecture;
    char marketing_name[128];
    u32 bus_id;
    u32 pci_device_number;
    i32 cores;
    i32 cores_db;
    i32 rt_cores;
    i32 tensor_cores;
    i32 tmus;
    i32 rops;
    i32 rops_db;
    i32 tdp;
    u8 resizable_bar_supported;
    u8 resizable_bar_enabled;
    u32 gpu_type;
    u64 memory_size;
    u64 memory_available;
    u32 memory_bus_width;
    char memory_type[64];
    const char* memory_info_text_a;
    char driver[128];
    const char* driver_name;
    const char* driver_info;
    const char* driver_version;
    char bios_2[128];
    u64 memory_size_2;
    // 0 core, 1 hot spot, 2 memory, 3 a fourth sensor, 4 VRM, 5 to 8 further AMD sensors.
    GpuMonitorSensor temperatures[9];
    u8 sensor_available[kGpuMonitorSensorCount];
    // 0 core, 1 memory, 2 and 3 further usages; in percent.
    GpuMonitorSensor usages[4];
    GpuMonitorSensor power;
    float power_min_percent;
    float power_min;
    float power_max_percent;
    float power_max;
    float power_default_percent;
    float power_default;
    float power_limit_percent;
    float power_limit;
    float power_enforced_limit;
    float power_value;
    float power_value_nvml;
    float power_value_v2;
    // 0 power, 1 temperature, 2 voltage, 3 overvoltage, 4 utilization, 5 boost sync.
    u32 limiting_policies[6];
    GpuMonitorFan* fans;
    u64 fan_count;
    GpuMonitorSensor core_clock;
    float core_clock_base;
    float core_clock_boost;
    float core_clock_offset;
    float core_clock_max;
    GpuMonitorSensor memory_clock;
    float memory_clock_base;
    float memory_clock_boost;
    float memory_clock_offset;
    float memory_clock_max;
    GpuMonitorSensor voltage;
    float voltage_offset;
    float report_core_clock;
    float report_memory_clock;
    float report_voltage;
    const char* memory_info_text_b;
    u32 nv_shader_pipe_count;
    u32 nv_shader_subpipe_count;
    u32 nv_memory_partition_count;
    u32 nv_tpc_count;
    u32 nv_tpc_mask;
    u32 nv_sm_count;
    u32 nv_sp_count;
    u32 cuda_compute_capability_major;
    u32 cuda_compute_capability_minor;
    i32 temperature_thresholds[3];
    u32 pcie_throughput_tx;
    u32 pcie_throughput_rx;
    char clocks_throttle_reason[128];
    u32 utilization_gpu;
    u32 utilization_memory;
    GpuMonitorProcess* processes;
    u32 process_count;
    u32 nvml_fan_speed;
    u32 nvml_core_temperature;
    u32 nvml_core_clock;
    u32 nvml_memory_clock;
    u32 nvml_power_mw;
    u32 amd_overdrive_version;
    GpuMonitorSensor amd_power[3];
    i32 amd_ags_info[5];
    u32 intel_eus;
    u32 intel_xe_cores;
    u64 amd_adlx;
    u32 amd_vram_total;
    i32 amd_vram_used;
    const char* gpu_type_name;
};

// clang-format off
#define TDC_PLUGIN_SLOTS_GpuMonitor(OP, RESERVED)                                                           \
    OP(9, void, update)                                                                                     \
    RESERVED(10)                                                                                            \
    OP(11, bool, start_update_thread, (::tdc::u64, interval, 0))                                            \
    OP(12, bool, stop_update_thread)                                                                        \
    OP(13, bool, gpu_monitor_init, (::tdc::Renderer*, renderer, 0))                                         \
    OP(14, bool, gpu_monitor_cleanup, (::tdc::Renderer*, renderer, 0))                                      \
    OP(15, void, set_viewport, (int, x, 0), (int, y, 0), (int, width, 0), (int, height, 0))                 \
    RESERVED(16)                                                                                            \
    OP(17, bool, draw_gpu_info_simplified, (::tdc::Renderer*, renderer, 0),                                 \
       (::tdc::RenderWindow*, window, 0), (::tdc::Node*, font, 0), (int, a, 0), (int, b, 0), (int, c, 0))   \
    OP(18, bool, draw_gpu_data_v1, (::tdc::Renderer*, renderer, 0), (int, x, 0), (int, y, 0),               \
       (int, width, 0), (int, height, 0), (bool, flag, 0))                                                  \
    OP(19, bool, draw_gpu_data_v2, (::tdc::Renderer*, renderer, 0), (int, x, 0), (int, y, 0),               \
       (int, width, 0), (int, height, 0), (::tdc::RenderWindow*, window, 0), (::tdc::Node*, font, 0))       \
    OP(20, bool, draw_gpu_data_v3, (::tdc::Renderer*, renderer, 0), (int, x, 0), (int, y, 0),               \
       (int, width, 0), (int, height, 0), (::tdc::Node*, font, 0), (::tdc::Node*, program, 0),              \
       (::tdc::Node*, camera, 0), (float, scale, 0), (int, a, 0), (int, b, 0), (int, c, 0))                 \
    OP(21, bool, draw_gpu_data_v4, (::tdc::Renderer*, renderer, 0), (int, x, 0), (int, y, 0),               \
       (int, width, 0), (int, height, 0), (::tdc::Plugin*, ftgl, 0), (::tdc::Node*, font, 0),               \
       (::tdc::Node*, program, 0), (::tdc::Node*, camera, 0), (float, scale, 0), (int, a, 0), (int, b, 0),  \
       (int, c, 0))                                                                                         \
    RESERVED(22)                                                                                            \
    OP(23, void, set_bkg_quad_color, (float, r, 0), (float, g, 0), (float, b, 0), (float, a, 0))            \
    OP(24, void, set_bkg_quad_vertex_color, (::tdc::u64, vertex, 0), (float, r, 0), (float, g, 0),          \
       (float, b, 0), (float, a, 0))                                                                        \
    OP(25, bool, set_gpu_data_color, (::tdc::u64, index, 0), (float, r, 0), (float, g, 0), (float, b, 0),   \
       (float, a, 0))                                                                                       \
    RESERVED(26)                                                                                            \
    OP(27, ::tdc::u64, get_num_gpus)                                                                        \
    OP(28, ::tdc::GpuMonitorGpuData*, get_gpu_data, (::tdc::u64, gpu, 0))                                   \
    OP(29, const char*, get_gpu_name_from_device_id, (::tdc::u64, id1, 0), (::tdc::u64, id2, 0),            \
       (::tdc::u64, id3, 0))                                                                                \
    OP(30, bool, reset_gpus_sensors)                                                                        \
    OP(31, bool, gpu_power_set_power_limit, (::tdc::u64, gpu, 0), (float, limit, 0))                        \
    OP(32, bool, geforce_logo_is_illumination_supported, (::tdc::u64, gpu, 0))                              \
    OP(33, bool, geforce_logo_set_illumination, (::tdc::u64, gpu, 0), (float, level, 0))                    \
    OP(34, bool, geforce_logo_get_illumination, (::tdc::u64, gpu, 0), (float*, level, 1))                   \
    OP(35, bool, driver_settings_get_vsync_status, (int*, status, 1))                                       \
    OP(36, bool, driver_settings_set_vsync_status, (int, status, 0))                                        \
    OP(37, const char*, get_cpu_name)                                                                       \
    OP(38, ::tdc::u64, get_cpu_speed_mhz)                                                                   \
    OP(39, ::tdc::u64, get_cpu_mem_size_kb)                                                                 \
    OP(40, ::tdc::u64, get_cpu_mem_size_mb)                                                                 \
    OP(41, ::tdc::u64, get_cpu_mem_available_size_kb)                                                       \
    OP(42, ::tdc::u32, get_cpu_logical_cores)                                                               \
    OP(43, ::tdc::u32, get_cpu_physical_cores)                                                              \
    OP(44, const char*, get_os_name)                                                                        \
    OP(45, const char*, get_gl_vendor)                                                                      \
    OP(46, const char*, get_gl_renderer)                                                                    \
    OP(47, const char*, get_gl_version)                                                                     \
    RESERVED(48)                                                                                            \
    RESERVED(49)                                                                                            \
    OP(50, ::tdc::u64, get_gl_num_extensions)                                                               \
    OP(51, const char*, get_gl_extension, (::tdc::u64, index, 0))                                           \
    RESERVED(52)                                                                                            \
    OP(53, void, get_gl_capability, (const char*, name, 0), (int*, a, 1), (int*, b, 1), (int*, c, 1),       \
       (int*, d, 1))                                                                                        \
    OP(54, void, set_external_data_source, (::tdc::u32, signature, 0))                                      \
    RESERVED(55)                                                                                            \
    RESERVED(56)                                                                                            \
    OP(57, void, gpu_monitor_cleanup_prepare)                                                               \
    RESERVED(58) RESERVED(59) RESERVED(60) RESERVED(61) RESERVED(62) RESERVED(63) RESERVED(64)              \
    RESERVED(65) RESERVED(66) RESERVED(67) RESERVED(68) RESERVED(69) RESERVED(70) RESERVED(71)              \
    RESERVED(72) RESERVED(73) RESERVED(74) RESERVED(75) RESERVED(76) RESERVED(77)                           \
    OP(78, int, nvml_get_num_gpus)                                                                          \
    OP(79, ::tdc::GpuMonitorGpuData*, nvml_get_gpu_data, (::tdc::u64, gpu, 0))                              \
    OP(80, void, nvml_update)                                                                               \
    RESERVED(81)                                                                                            \
    OP(82, bool, nvml_update_process_utilization, (::tdc::u64, gpu, 0))                                     \
    OP(83, bool, nvml_gpu_query_pcie_throughput, (::tdc::u64, gpu, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(GpuMonitor, GpuMonitor, PLUGIN_TYPE_GPU_MONITOR, TDC_PLUGIN_SLOTS_GpuMonitor)

}  // namespace tdc
