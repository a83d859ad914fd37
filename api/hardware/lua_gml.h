#pragma once
// Functions of td_gml that other script libraries and td_gml's NVML part register too.

#include <lua.hpp>

namespace tdn::lua_gml {

int l_update(lua_State* L);
int l_get_cpu_name(lua_State* L);
int l_get_cpu_mem_size(lua_State* L);
// td_utils' cpu_get_speed_mhz and cpu_get_mem_available_size_mb: they load the plugin.
int l_get_cpu_speed_mhz(lua_State* L);
int l_get_cpu_mem_available_size_mb(lua_State* L);

// The NVML entries (lua_gml_nvml.cpp).
int l_nvml_update(lua_State* L);
int l_nvml_num_gpus(lua_State* L);
int l_nvml_name(lua_State* L);
int l_nvml_device_id(lua_State* L);
int l_nvml_bus_id(lua_State* L);
int l_nvml_cuda_compute_capability(lua_State* L);
int l_nvml_core_temperature(lua_State* L);
int l_nvml_temperature_thresholds(lua_State* L);
int l_nvml_fan_speed(lua_State* L);
int l_nvml_max_clock_speeds(lua_State* L);
int l_nvml_current_clock_speeds(lua_State* L);
int l_nvml_current_power(lua_State* L);
int l_nvml_enforced_power_limit(lua_State* L);
int l_nvml_power_management_limits(lua_State* L);
int l_nvml_pcie_throughput(lua_State* L);
int l_nvml_clocks_throttle_reason(lua_State* L);
int l_nvml_utilization(lua_State* L);
int l_nvml_update_process_utilization(lua_State* L);
int l_nvml_process_count(lua_State* L);
int l_nvml_process_info(lua_State* L);

}  // namespace tdn::lua_gml
