#pragma once
// GPU monitoring: readers of what the GPU-monitor plugin (kind "GpuMonitor", tdc/gpu_monitor.h)
// knows of the graphics cards, the CPU and the OS. A GPU is the zero-based index of a card in the
// plugin's main list (tdn_gml_*) or in its NVML list (tdn_nvml_gpu_*).
//
// - Loading: tdn_gml_get_num_gpus, tdn_nvml_get_num_gpus and the CPU and OS functions load the
//   plugin on first use (a failed load is tried again on the next call). Every other function reads
//   the loaded plugin only and answers false while there is none.
// - A GPU with no record (an index at or past the count) answers false, except the three NVML
//   functions said below, which answer true and write nothing.
// - Required out-pointers (marked "required") answer false when null, before the plugin is called;
//   other out-pointers are skipped when null. A sensor value is the current reading.
// - Texts are copied terminated and zero-filled into the caller's buffer of at least limit + 1
//   bytes: 128 unless a function says otherwise (32, 256 or 1024), the text cut there.
// - Signed counts handed out through u64 pointers are sign-extended.
// Each failure is traced as a warning naming the function.

#include "tdn/export.h"
#include "tdn/types.h"

// Refresh and control; each answers the plugin's answer (true for the updates).
TDN_API bool tdn_gml_update();
TDN_API bool tdn_gml_update_v2();
TDN_API bool tdn_gml_update_nvml();
TDN_API bool tdn_gml_reset_gpus_sensors();
TDN_API bool tdn_gml_start_update_thread(u64 interval_ms);
TDN_API bool tdn_gml_stop_update_thread();
TDN_API bool tdn_gml_gpu_power_set_power_limit(u64 gpu, float limit);
TDN_API bool tdn_gml_geforce_logo_is_illumination_supported(u64 gpu);
TDN_API bool tdn_gml_geforce_logo_set_illumination(u64 gpu, float level);
TDN_API bool tdn_gml_geforce_logo_get_illumination(u64 gpu, float* level);

// Counts, CPU and OS (these load the plugin).
TDN_API bool tdn_gml_get_num_gpus(u64* count);  // required
// A plugin with no name, or a null `name`, answers true and copies nothing.
TDN_API bool tdn_gml_get_cpu_name(char* name);
TDN_API bool tdn_gml_get_cpu_speed_mhz(u64* mhz);                 // required
TDN_API bool tdn_gml_get_cpu_mem_size_mb(u64* mb);                // required
TDN_API bool tdn_gml_get_cpu_mem_available_size_mb(u64* mb);      // required
TDN_API bool tdn_gml_get_cpu_logical_cores(unsigned int* count);  // null: true, nothing asked
TDN_API bool tdn_gml_get_cpu_physical_cores(unsigned int* count);
TDN_API bool tdn_gml_get_os_name(char* name);  // required

// Identity, configuration and memory.
TDN_API bool tdn_gml_get_gpu_fullname(u64 gpu, char* name);        // required
TDN_API bool tdn_gml_get_gpu_marketing_name(u64 gpu, char* name);  // required
TDN_API bool tdn_gml_get_gpu_codename(u64 gpu, char* name);        // required
TDN_API bool tdn_gml_get_gpu_bios(u64 gpu, char* bios);            // required; empty: nothing copied
// Required; 32 bytes; an empty architecture answers false.
TDN_API bool tdn_gml_get_gpu_architecture(u64 gpu, char* name);
TDN_API bool tdn_gml_gpu_get_type(u64 gpu, int* type, char* name);  // name: 32 bytes
// "name version" of the driver, else its full text; nothing when it has neither. Required.
TDN_API bool tdn_gml_get_gpu_driver(u64 gpu, char* text);
// The driver's name and version (its full text when the version is empty), then its information.
TDN_API bool tdn_gml_get_gpu_driver_v2(u64 gpu, char* name, char* version);
TDN_API bool tdn_gml_get_gpu_driver_v3(u64 gpu, char* name, char* version, char* info);
TDN_API bool tdn_gml_get_pci_identifiers(u64 gpu, u64* vendor, u64* device, u64* subvendor, u64* subdevice);
TDN_API bool tdn_gml_get_gpu_revision_id(u64 gpu, u64* revision);
TDN_API bool tdn_gml_get_gpu_bus_id(u64 gpu, int* bus);             // required
TDN_API bool tdn_gml_get_gpu_pci_device_number(u64 gpu, int* dev);  // required
// The plugin's name for the three identifiers; `name` required, no name answers false.
TDN_API bool tdn_gml_get_gpu_name_from_device_id(char* name, u64 id1, u64 id2, u64 id3);
TDN_API bool tdn_gml_get_gpu_cores(u64 gpu, u64* cores, u64* rt_cores, u64* tensor_cores, u64* eus);
TDN_API bool tdn_gml_get_gpu_config(u64 gpu, u64* cores, u64* tmus, u64* rops);
TDN_API bool tdn_gml_get_gpu_tdp(u64 gpu, int* tdp);  // required
// One architecture value by its key: "cores", "cores-db", "rops", "rops-db", "tmus", "eus",
// "xe-cores", "rt-cores", "nv_shader_pipe_count", "nv_shader_subpipe_count",
// "nv_memory_partition_count", "nv_tpc_count", "nv_tpc_mask", "nv_sm_count", "nv_sp_count".
// Both pointers required; any other key answers false and writes nothing.
TDN_API bool tdn_gml_get_gpu_arch_data_u32(u64 gpu, const char* key, u64* value);
TDN_API bool tdn_gml_get_memory_info(u64 gpu, u64* size, char* type, char* text_a, char* text_b,
                                     int* bus_width);
TDN_API bool tdn_gml_get_memory_info_v2(u64 gpu, u64* size, u64* available);
// Total and used memory for AMD (its own figures when it gives them, else the total only), NVIDIA,
// Intel and Moore Threads cards; false for other vendors.
TDN_API bool tdn_gml_get_vram_usage(u64 gpu, u64* total, u64* used);
TDN_API bool tdn_gml_resizable_bar_get_info(u64 gpu, int* supported, int* enabled);
TDN_API bool tdn_gml_amd_get_overdrive_version(u64 gpu, int* version);
TDN_API bool tdn_gml_amd_adlx_supported(u64 gpu);
TDN_API bool tdn_gml_amd_ags_get_gpu_info(u64 gpu, int* a0, int* a1, int* a2, int* a3, int* a4);

// Sensors and power.
TDN_API bool tdn_gml_get_clocks(u64 gpu, float* core, float* memory);
TDN_API bool tdn_gml_get_base_boost_clocks(u64 gpu, float* core_base, float* core_boost, float* mem_base,
                                           float* mem_boost);
TDN_API bool tdn_gml_get_clock_voltage_offset(u64 gpu, float* core, float* memory, float* voltage);
TDN_API bool tdn_gml_get_gpu_voltage(u64 gpu, float* volts);
TDN_API bool tdn_gml_get_usages(u64 gpu, float* u0, float* u1, float* u2, float* u3);
// Core, memory, fourth sensor and VRM.
TDN_API bool tdn_gml_get_temperatures(u64 gpu, float* t0, float* t1, float* t2, float* t3);
// Core, hot spot and memory; `extra` only for AMD cards (left untouched for others).
TDN_API bool tdn_gml_get_gpu_temperatures(u64 gpu, float* core, float* hotspot, float* memory, float* extra);
TDN_API bool tdn_gml_amd_rdna_get_temperatures(u64 gpu, float* t0, float* t1, float* t2);
TDN_API bool tdn_gml_amd_rdna_get_temperatures2(u64 gpu, float* t0, float* t1);
// The second reading first, then the first and the third; all three required.
TDN_API bool tdn_gml_amd_rdna_get_power(u64 gpu, float* p0, float* p1, float* p2);
TDN_API bool tdn_gml_gpu_power_get_current_value(u64 gpu, float* percent, float* value);
TDN_API bool tdn_gml_gpu_power_get_current_value_v2(u64 gpu, float* value_v2, float* value);
TDN_API bool tdn_gml_gpu_power_get_min_max_default_values(u64 gpu, float* min_pct, float* min, float* max_pct,
                                                          float* max, float* def_pct, float* def);
TDN_API bool tdn_gml_gpu_power_get_power_limit(u64 gpu, float* percent, float* limit);
TDN_API bool tdn_gml_get_num_fans(u64 gpu, u64* count);
// False for a fan not below the count or a card without fan data.
TDN_API bool tdn_gml_get_fan_speed(u64 gpu, u64 fan, float* percent, float* rpm);
// Limiter 0 to 5 ("power", "temperature", "voltage", "overvoltage", "utilization", "boost_sync");
// any other answers false. `name`: 128 bytes.
TDN_API bool tdn_gml_get_limiting_policy(u64 gpu, u64 which, int* value, char* name);
// Whether the card has the sensor "core_temperature", "core_hotspot_temperature", "core_usage",
// "fan_speed" or "power"; false for any other name.
TDN_API bool tdn_gml_is_sensor_available(u64 gpu, const char* sensor);

// The NVML list; every out-pointer required.
TDN_API bool tdn_nvml_update();
TDN_API bool tdn_nvml_update_process_utilization(u64 gpu);
TDN_API bool tdn_nvml_get_num_gpus(int* count);           // loads the plugin
TDN_API bool tdn_nvml_gpu_get_name(u64 gpu, char* name);  // no such GPU: true, nothing written
TDN_API bool tdn_nvml_gpu_get_device_id(u64 gpu, int* vendor, int* device);
TDN_API bool tdn_nvml_gpu_get_bus_id(u64 gpu, int* bus);
TDN_API bool tdn_nvml_gpu_get_cuda_compute_capability(u64 gpu, int* cc);  // cc[0] major, cc[1] minor
TDN_API bool tdn_nvml_gpu_get_core_temperature(u64 gpu, float* t);
TDN_API bool tdn_nvml_gpu_get_temperature_thresholds(u64 gpu, float* t0, float* t1, float* t2);
TDN_API bool tdn_nvml_gpu_get_fan_speed(u64 gpu, float* speed);
TDN_API bool tdn_nvml_gpu_get_max_clock_speeds(u64 gpu, float* core, float* memory);
TDN_API bool tdn_nvml_gpu_get_current_clock_speeds(u64 gpu, float* core, float* memory);
// Whole watts (an unknown power leaves `watts` untouched); `value` optional.
TDN_API bool tdn_nvml_gpu_get_current_power(u64 gpu, float* watts, float* value);
TDN_API bool tdn_nvml_gpu_get_enforced_power_limit(u64 gpu, float* watts);  // no such GPU: true
TDN_API bool tdn_nvml_gpu_get_power_management_limits(u64 gpu, float* limit, float* min,
                                                      float* max);  // in watts; no such GPU: true
TDN_API bool tdn_nvml_gpu_get_pcie_throughput(u64 gpu, u32* tx, u32* rx);
TDN_API bool tdn_nvml_gpu_get_clocks_throttle_reason(u64 gpu, char* text);
TDN_API bool tdn_nvml_gpu_get_utilization(u64 gpu, u32* gpu_percent, u32* memory_percent);
TDN_API bool tdn_nvml_gpu_get_process_count(u64 gpu, u32* count);
// Process `index` (below the count): name 256 bytes, path 1024 bytes.
TDN_API bool tdn_nvml_gpu_get_process_info(u64 gpu, u32 index, u32* pid, char* name, char* path, u32* a,
                                           u32* b);
