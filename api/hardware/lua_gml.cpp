// Script library td_gml: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

#include "api/hardware/lua_gml.h"

namespace tdn::lua_gml {

using tdn::lua::push_neutral;

int l_update(lua_State*) { return 0; }
int l_get_cpu_name(lua_State* L) { return push_neutral(L, "s"); }
int l_get_cpu_mem_size(lua_State* L) { return push_neutral(L, "i"); }

}  // namespace tdn::lua_gml

namespace {

using tdn::lua::push_neutral;
using namespace tdn::lua_gml;

int l_geforce_logo_is_illumination_supported(lua_State* L) { return push_neutral(L, "i"); }
int l_geforce_logo_set_illumination(lua_State*) { return 0; }
int l_geforce_logo_get_illumination(lua_State* L) { return push_neutral(L, "n"); }
int l_get_all_limiting_policies(lua_State* L) { return push_neutral(L, "i"); }
int l_get_base_boost_clocks(lua_State* L) { return push_neutral(L, "i"); }
int l_get_clocks(lua_State* L) { return push_neutral(L, "i"); }
int l_get_clock_voltage_offsets(lua_State* L) { return push_neutral(L, "i"); }
int l_get_fan_speed(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_fans(lua_State* L) { return push_neutral(L, "i"); }
int l_get_fan_speed_v2(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_gpu_codename(lua_State* L) { return push_neutral(L, "s"); }
int l_get_gpu_cores(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_eus(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_rt_tensor_cores(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_gpu_config(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_arch_data(lua_State* L) { return push_neutral(L, "i"); }
int l_get_memory_info(lua_State* L) { return push_neutral(L, "iisss"); }
int l_get_memory_info_v2(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_vram_usage(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_gpu_driver(lua_State* L) { return push_neutral(L, "s"); }
int l_get_gpu_driver_v2(lua_State* L) { return push_neutral(L, "ss"); }
int l_get_gpu_driver_v3(lua_State* L) { return push_neutral(L, "sss"); }
int l_get_gpu_bios(lua_State* L) { return push_neutral(L, "s"); }
int l_get_gpu_fullname(lua_State* L) { return push_neutral(L, "s"); }
int l_get_gpu_name(lua_State* L) { return push_neutral(L, "s"); }
int l_get_gpu_commercial_name(lua_State* L) { return push_neutral(L, "s"); }
int l_get_gpu_voltage(lua_State* L) { return push_neutral(L, "n"); }
int l_get_limiting_policy(lua_State* L) { return push_neutral(L, "is"); }
int l_get_num_gpus(lua_State* L) { return push_neutral(L, "i"); }
int l_get_pci_identifiers(lua_State* L) { return push_neutral(L, "i"); }
int l_get_device_id(lua_State* L) { return push_neutral(L, "i"); }
int l_get_revision_id(lua_State* L) { return push_neutral(L, "i"); }
int l_get_temperatures(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_temperatures_v1(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_temperatures_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_get_usages(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_bus_id(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_pci_device_number(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_tdp(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_type(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_name_from_device_id(lua_State* L) { return push_neutral(L, "s"); }
int l_is_sensor_available(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_power_get_current_value(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_power_get_current_value_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_get_current_power_percents(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_power_get_min_max_default_values(lua_State* L) { return push_neutral(L, "i"); }
int l_get_power_limits_percents(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_power_get_power_limit(lua_State* L) { return push_neutral(L, "i"); }
int l_get_power_limit_percents(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_power_set_power_limit(lua_State*) { return 0; }
int l_reset_gpus_sensors(lua_State*) { return 0; }
int l_update_v2(lua_State*) { return 0; }
int l_update_nvml(lua_State*) { return 0; }
int l_amd_get_overdrive_version(lua_State* L) { return push_neutral(L, "i"); }
int l_amd_get_temperatures_rdna(lua_State* L) { return push_neutral(L, "i"); }
int l_amd_get_temperatures2_rdna(lua_State* L) { return push_neutral(L, "i"); }
int l_amd_get_power_rdna(lua_State* L) { return push_neutral(L, "i"); }
int l_amd_get_power2_rdna(lua_State* L) { return push_neutral(L, "i"); }
int l_amd_ags_get_gpu_info(lua_State* L) { return push_neutral(L, "i"); }
int l_amd_adlx_supported(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_architecture(lua_State* L) { return push_neutral(L, "s"); }
int l_resizable_bar_get_info(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_bus_id_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_cuda_compute_capability_nv(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_core_temperature_nv(lua_State* L) { return push_neutral(L, "n"); }
int l_get_core_temperature_thresholds_nv(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_max_clock_speeds_nv(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_current_clock_speeds_nv(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_current_power_watts_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_power_limit_watts_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_power_management_limits_watts_nv(lua_State* L) { return push_neutral(L, "iiii"); }
int l_get_power_limits_watts_nv(lua_State* L) { return push_neutral(L, "iiii"); }
int l_get_pcie_throughput_nv(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_clocks_throttle_reason_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_utilization_nv(lua_State* L) { return push_neutral(L, "ii"); }
int l_update_process_utilization_nv(lua_State*) { return 0; }
int l_get_process_count_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_process_info_nv(lua_State* L) { return push_neutral(L, "iiiss"); }
int l_get_cpu_logical_cores(lua_State* L) { return push_neutral(L, "i"); }
int l_get_cpu_physical_cores(lua_State* L) { return push_neutral(L, "i"); }
int l_get_os_name(lua_State* L) { return push_neutral(L, "s"); }
int l_start_update_thread(lua_State* L) { return push_neutral(L, "i"); }
int l_stop_update_thread(lua_State*) { return 0; }
int l_nvml_update(lua_State*) { return 0; }
int l_nvml_get_num_gpus(lua_State* L) { return push_neutral(L, "i"); }
int l_nvml_get_gpu_name(lua_State* L) { return push_neutral(L, "s"); }
int l_nvml_get_gpu_device_id(lua_State* L) { return push_neutral(L, "ii"); }
int l_nvml_get_gpu_bus_id(lua_State* L) { return push_neutral(L, "i"); }
int l_nvml_get_gpu_cuda_compute_capability(lua_State* L) { return push_neutral(L, "ii"); }
int l_nvml_get_gpu_core_temperature(lua_State* L) { return push_neutral(L, "n"); }
int l_nvml_get_gpu_temperature_thresholds(lua_State* L) { return push_neutral(L, "nnn"); }
int l_nvml_get_gpu_fan_speed(lua_State* L) { return push_neutral(L, "n"); }
int l_nvml_get_gpu_max_clock_speeds(lua_State* L) { return push_neutral(L, "ii"); }
int l_nvml_get_gpu_current_clock_speeds(lua_State* L) { return push_neutral(L, "nn"); }
int l_nvml_get_gpu_current_power(lua_State* L) { return push_neutral(L, "i"); }
int l_nvml_get_gpu_enforced_power_limit(lua_State* L) { return push_neutral(L, "i"); }
int l_nvml_get_gpu_power_management_limits(lua_State* L) { return push_neutral(L, "iiii"); }
int l_nvml_get_gpu_pcie_throughput(lua_State* L) { return push_neutral(L, "ii"); }
int l_nvml_get_gpu_clocks_throttle_reason(lua_State* L) { return push_neutral(L, "i"); }
int l_nvml_get_gpu_utilization(lua_State* L) { return push_neutral(L, "ii"); }
int l_nvml_update_process_utilization(lua_State*) { return 0; }
int l_nvml_get_gpu_process_count(lua_State* L) { return push_neutral(L, "i"); }
int l_nvml_get_gpu_process_info(lua_State* L) { return push_neutral(L, "iiiss"); }

const tdn::lua::LibEntry entries[] = {
    {"geforce_logo_is_illumination_supported", l_geforce_logo_is_illumination_supported},
    {"geforce_logo_set_illumination", l_geforce_logo_set_illumination},
    {"geforce_logo_get_illumination", l_geforce_logo_get_illumination},
    {"get_all_limiting_policies", l_get_all_limiting_policies},
    {"get_base_boost_clocks", l_get_base_boost_clocks},
    {"get_clocks", l_get_clocks},
    {"get_clock_voltage_offsets", l_get_clock_voltage_offsets},
    {"get_fan_speed", l_get_fan_speed},
    {"get_num_fans", l_get_num_fans},
    {"get_fan_speed_v2", l_get_fan_speed_v2},
    {"get_gpu_codename", l_get_gpu_codename},
    {"get_gpu_cores", l_get_gpu_cores},
    {"get_gpu_eus", l_get_gpu_eus},
    {"get_gpu_rt_tensor_cores", l_get_gpu_rt_tensor_cores},
    {"get_gpu_config", l_get_gpu_config},
    {"get_gpu_arch_data", l_get_gpu_arch_data},
    {"get_memory_info", l_get_memory_info},
    {"get_memory_info_v2", l_get_memory_info_v2},
    {"get_vram_usage", l_get_vram_usage},
    {"get_gpu_driver", l_get_gpu_driver},
    {"get_gpu_driver_v2", l_get_gpu_driver_v2},
    {"get_gpu_driver_v3", l_get_gpu_driver_v3},
    {"get_gpu_bios", l_get_gpu_bios},
    {"get_gpu_fullname", l_get_gpu_fullname},
    {"get_gpu_name", l_get_gpu_name},
    {"get_gpu_commercial_name", l_get_gpu_commercial_name},
    {"get_gpu_voltage", l_get_gpu_voltage},
    {"get_limiting_policy", l_get_limiting_policy},
    {"get_num_gpus", l_get_num_gpus},
    {"get_pci_identifiers", l_get_pci_identifiers},
    {"get_device_id", l_get_device_id},
    {"get_revision_id", l_get_revision_id},
    {"get_temperatures", l_get_temperatures},
    {"get_gpu_temperatures_v1", l_get_gpu_temperatures_v1},
    {"get_gpu_temperatures_v2", l_get_gpu_temperatures_v2},
    {"get_usages", l_get_usages},
    {"get_gpu_bus_id", l_get_gpu_bus_id},
    {"get_gpu_pci_device_number", l_get_gpu_pci_device_number},
    {"get_gpu_tdp", l_get_gpu_tdp},
    {"get_gpu_type", l_get_gpu_type},
    {"get_gpu_name_from_device_id", l_get_gpu_name_from_device_id},
    {"is_sensor_available", l_is_sensor_available},
    {"gpu_power_get_current_value", l_gpu_power_get_current_value},
    {"gpu_power_get_current_value_v2", l_gpu_power_get_current_value_v2},
    {"get_current_power_percents", l_get_current_power_percents},
    {"gpu_power_get_min_max_default_values", l_gpu_power_get_min_max_default_values},
    {"get_power_limits_percents", l_get_power_limits_percents},
    {"gpu_power_get_power_limit", l_gpu_power_get_power_limit},
    {"get_power_limit_percents", l_get_power_limit_percents},
    {"gpu_power_set_power_limit", l_gpu_power_set_power_limit},
    {"reset_gpus_sensors", l_reset_gpus_sensors},
    {"update", l_update},
    {"update_v2", l_update_v2},
    {"update_nvml", l_update_nvml},
    {"amd_get_overdrive_version", l_amd_get_overdrive_version},
    {"amd_get_temperatures_rdna", l_amd_get_temperatures_rdna},
    {"amd_get_temperatures2_rdna", l_amd_get_temperatures2_rdna},
    {"amd_get_power_rdna", l_amd_get_power_rdna},
    {"amd_get_power2_rdna", l_amd_get_power2_rdna},
    {"amd_ags_get_gpu_info", l_amd_ags_get_gpu_info},
    {"amd_adlx_supported", l_amd_adlx_supported},
    {"get_gpu_architecture", l_get_gpu_architecture},
    {"resizable_bar_get_info", l_resizable_bar_get_info},
    {"get_bus_id_nv", l_get_bus_id_nv},
    {"get_cuda_compute_capability_nv", l_get_cuda_compute_capability_nv},
    {"get_core_temperature_nv", l_get_core_temperature_nv},
    {"get_core_temperature_thresholds_nv", l_get_core_temperature_thresholds_nv},
    {"get_max_clock_speeds_nv", l_get_max_clock_speeds_nv},
    {"get_current_clock_speeds_nv", l_get_current_clock_speeds_nv},
    {"get_current_power_watts_nv", l_get_current_power_watts_nv},
    {"get_power_limit_watts_nv", l_get_power_limit_watts_nv},
    {"get_power_management_limits_watts_nv", l_get_power_management_limits_watts_nv},
    {"get_power_limits_watts_nv", l_get_power_limits_watts_nv},
    {"get_pcie_throughput_nv", l_get_pcie_throughput_nv},
    {"get_clocks_throttle_reason_nv", l_get_clocks_throttle_reason_nv},
    {"get_utilization_nv", l_get_utilization_nv},
    {"update_process_utilization_nv", l_update_process_utilization_nv},
    {"get_process_count_nv", l_get_process_count_nv},
    {"get_process_info_nv", l_get_process_info_nv},
    {"get_cpu_name", l_get_cpu_name},
    {"get_cpu_mem_size", l_get_cpu_mem_size},
    {"get_cpu_logical_cores", l_get_cpu_logical_cores},
    {"get_cpu_physical_cores", l_get_cpu_physical_cores},
    {"get_os_name", l_get_os_name},
    {"start_update_thread", l_start_update_thread},
    {"stop_update_thread", l_stop_update_thread},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"nvml_update", l_nvml_update},
    {"nvml_get_num_gpus", l_nvml_get_num_gpus},
    {"nvml_get_gpu_name", l_nvml_get_gpu_name},
    {"nvml_get_gpu_device_id", l_nvml_get_gpu_device_id},
    {"nvml_get_gpu_bus_id", l_nvml_get_gpu_bus_id},
    {"nvml_get_gpu_cuda_compute_capability", l_nvml_get_gpu_cuda_compute_capability},
    {"nvml_get_gpu_core_temperature", l_nvml_get_gpu_core_temperature},
    {"nvml_get_gpu_temperature_thresholds", l_nvml_get_gpu_temperature_thresholds},
    {"nvml_get_gpu_fan_speed", l_nvml_get_gpu_fan_speed},
    {"nvml_get_gpu_max_clock_speeds", l_nvml_get_gpu_max_clock_speeds},
    {"nvml_get_gpu_current_clock_speeds", l_nvml_get_gpu_current_clock_speeds},
    {"nvml_get_gpu_current_power", l_nvml_get_gpu_current_power},
    {"nvml_get_gpu_enforced_power_limit", l_nvml_get_gpu_enforced_power_limit},
    {"nvml_get_gpu_power_management_limits", l_nvml_get_gpu_power_management_limits},
    {"nvml_get_gpu_pcie_throughput", l_nvml_get_gpu_pcie_throughput},
    {"nvml_get_gpu_clocks_throttle_reason", l_nvml_get_gpu_clocks_throttle_reason},
    {"nvml_get_gpu_utilization", l_nvml_get_gpu_utilization},
    {"nvml_update_process_utilization", l_nvml_update_process_utilization},
    {"nvml_get_gpu_process_count", l_nvml_get_gpu_process_count},
    {"nvml_get_gpu_process_info", l_nvml_get_gpu_process_info},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gml(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gml", entries);
}
