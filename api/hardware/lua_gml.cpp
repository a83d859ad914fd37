// Script library td_gml: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

#include "api/hardware/lua_gml.h"

namespace tdn::lua_gml {

using tdn::lua::neutral;
using tdn::lua::nothing;
using tdn::lua::push_neutral;

int l_update(lua_State*) { return 0; }
int l_get_cpu_name(lua_State* L) { return push_neutral(L, "s"); }
int l_get_cpu_mem_size(lua_State* L) { return push_neutral(L, "i"); }

}  // namespace tdn::lua_gml

namespace {

using tdn::lua::push_neutral;
using namespace tdn::lua_gml;

const tdn::lua::LibEntry entries[] = {
    {"geforce_logo_is_illumination_supported", neutral<"i">},
    {"geforce_logo_set_illumination", nothing},
    {"geforce_logo_get_illumination", neutral<"n">},
    {"get_all_limiting_policies", neutral<"i">},
    {"get_base_boost_clocks", neutral<"i">},
    {"get_clocks", neutral<"i">},
    {"get_clock_voltage_offsets", neutral<"i">},
    {"get_fan_speed", neutral<"i">},
    {"get_num_fans", neutral<"i">},
    {"get_fan_speed_v2", neutral<"ii">},
    {"get_gpu_codename", neutral<"s">},
    {"get_gpu_cores", neutral<"i">},
    {"get_gpu_eus", neutral<"i">},
    {"get_gpu_rt_tensor_cores", neutral<"ii">},
    {"get_gpu_config", neutral<"i">},
    {"get_gpu_arch_data", neutral<"i">},
    {"get_memory_info", neutral<"iisss">},
    {"get_memory_info_v2", neutral<"ii">},
    {"get_vram_usage", neutral<"ii">},
    {"get_gpu_driver", neutral<"s">},
    {"get_gpu_driver_v2", neutral<"ss">},
    {"get_gpu_driver_v3", neutral<"sss">},
    {"get_gpu_bios", neutral<"s">},
    {"get_gpu_fullname", neutral<"s">},
    {"get_gpu_name", neutral<"s">},
    {"get_gpu_commercial_name", neutral<"s">},
    {"get_gpu_voltage", neutral<"n">},
    {"get_limiting_policy", neutral<"is">},
    {"get_num_gpus", neutral<"i">},
    {"get_pci_identifiers", neutral<"i">},
    {"get_device_id", neutral<"i">},
    {"get_revision_id", neutral<"i">},
    {"get_temperatures", neutral<"i">},
    {"get_gpu_temperatures_v1", neutral<"i">},
    {"get_gpu_temperatures_v2", neutral<"i">},
    {"get_usages", neutral<"i">},
    {"get_gpu_bus_id", neutral<"i">},
    {"get_gpu_pci_device_number", neutral<"i">},
    {"get_gpu_tdp", neutral<"i">},
    {"get_gpu_type", neutral<"i">},
    {"get_gpu_name_from_device_id", neutral<"s">},
    {"is_sensor_available", neutral<"i">},
    {"gpu_power_get_current_value", neutral<"i">},
    {"gpu_power_get_current_value_v2", neutral<"i">},
    {"get_current_power_percents", neutral<"i">},
    {"gpu_power_get_min_max_default_values", neutral<"i">},
    {"get_power_limits_percents", neutral<"i">},
    {"gpu_power_get_power_limit", neutral<"i">},
    {"get_power_limit_percents", neutral<"i">},
    {"gpu_power_set_power_limit", nothing},
    {"reset_gpus_sensors", nothing},
    {"update", l_update},
    {"update_v2", nothing},
    {"update_nvml", nothing},
    {"amd_get_overdrive_version", neutral<"i">},
    {"amd_get_temperatures_rdna", neutral<"i">},
    {"amd_get_temperatures2_rdna", neutral<"i">},
    {"amd_get_power_rdna", neutral<"i">},
    {"amd_get_power2_rdna", neutral<"i">},
    {"amd_ags_get_gpu_info", neutral<"i">},
    {"amd_adlx_supported", neutral<"i">},
    {"get_gpu_architecture", neutral<"s">},
    {"resizable_bar_get_info", neutral<"ii">},
    {"get_bus_id_nv", neutral<"i">},
    {"get_cuda_compute_capability_nv", neutral<"ii">},
    {"get_core_temperature_nv", neutral<"n">},
    {"get_core_temperature_thresholds_nv", neutral<"nnn">},
    {"get_max_clock_speeds_nv", neutral<"ii">},
    {"get_current_clock_speeds_nv", neutral<"nn">},
    {"get_current_power_watts_nv", neutral<"i">},
    {"get_power_limit_watts_nv", neutral<"i">},
    {"get_power_management_limits_watts_nv", neutral<"iiii">},
    {"get_power_limits_watts_nv", neutral<"iiii">},
    {"get_pcie_throughput_nv", neutral<"ii">},
    {"get_clocks_throttle_reason_nv", neutral<"i">},
    {"get_utilization_nv", neutral<"ii">},
    {"update_process_utilization_nv", nothing},
    {"get_process_count_nv", neutral<"i">},
    {"get_process_info_nv", neutral<"iiiss">},
    {"get_cpu_name", l_get_cpu_name},
    {"get_cpu_mem_size", l_get_cpu_mem_size},
    {"get_cpu_logical_cores", neutral<"i">},
    {"get_cpu_physical_cores", neutral<"i">},
    {"get_os_name", neutral<"s">},
    {"start_update_thread", neutral<"i">},
    {"stop_update_thread", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"nvml_update", nothing},
    {"nvml_get_num_gpus", neutral<"i">},
    {"nvml_get_gpu_name", neutral<"s">},
    {"nvml_get_gpu_device_id", neutral<"ii">},
    {"nvml_get_gpu_bus_id", neutral<"i">},
    {"nvml_get_gpu_cuda_compute_capability", neutral<"ii">},
    {"nvml_get_gpu_core_temperature", neutral<"n">},
    {"nvml_get_gpu_temperature_thresholds", neutral<"nnn">},
    {"nvml_get_gpu_fan_speed", neutral<"n">},
    {"nvml_get_gpu_max_clock_speeds", neutral<"ii">},
    {"nvml_get_gpu_current_clock_speeds", neutral<"nn">},
    {"nvml_get_gpu_current_power", neutral<"i">},
    {"nvml_get_gpu_enforced_power_limit", neutral<"i">},
    {"nvml_get_gpu_power_management_limits", neutral<"iiii">},
    {"nvml_get_gpu_pcie_throughput", neutral<"ii">},
    {"nvml_get_gpu_clocks_throttle_reason", neutral<"i">},
    {"nvml_get_gpu_utilization", neutral<"ii">},
    {"nvml_update_process_utilization", nothing},
    {"nvml_get_gpu_process_count", neutral<"i">},
    {"nvml_get_gpu_process_info", neutral<"iiiss">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gml(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gml", entries);
}
