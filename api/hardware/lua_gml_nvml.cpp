// td_gml's NVML entries: the plugin's NVML list, argument 1 the GPU index in it. Absolute power
// figures of the list are in milliwatts and go to scripts in watts.

#include "api/hardware/lua_gml.h"
#include "api/hardware/lua_gml_read.h"
#include "tdn/gml.h"

namespace tdn::lua_gml {

using namespace tdn::lua;

// Registered both as update_nvml and as nvml_update; the main list has its own update entries.
int l_nvml_update(lua_State*) {
    tdn_nvml_update();
    return 0;
}

int l_nvml_num_gpus(lua_State* L) {
    int count = 0;
    tdn_nvml_get_num_gpus(&count);
    return push_values(L, count);
}

int l_nvml_name(lua_State* L) {
    const Record* d = nvml_record(L);
    push_view(L, d ? gml::field_text(d->full_name) : "");
    return 1;
}

int l_nvml_device_id(lua_State* L) {
    const Record* d = nvml_record(L);
    // Only the vendor and device identifiers are given here; the subsystem pair is available from
    // l_get_pci_identifiers for the main list.
    return push_values(L, d ? static_cast<u32>(d->vendor_id) : 0u, d ? static_cast<u32>(d->device_id) : 0u);
}

int l_nvml_bus_id(lua_State* L) {
    const Record* d = nvml_record(L);
    // Signed for the same reason as in l_get_bus_id: the -1 must survive the conditional.
    return push_values(L, d ? static_cast<i64>(d->bus_id) : -1);
}

int l_nvml_cuda_compute_capability(lua_State* L) {
    const Record* d = nvml_record(L);
    return push_values(L, d ? d->cuda_compute_capability_major : 0u,
                       d ? d->cuda_compute_capability_minor : 0u);
}

int l_nvml_core_temperature(lua_State* L) {
    const Record* d = nvml_record(L);
    return push_values(L, d ? static_cast<float>(d->nvml_core_temperature) : -1.0f);
}

int l_nvml_temperature_thresholds(lua_State* L) {
    const Record* d = nvml_record(L);
    // Three thresholds in array order; the cast gives both arms of the conditional the type float.
    for (int i = 0; i < 3; ++i) push_number(L, d ? static_cast<float>(d->temperature_thresholds[i]) : -1.0f);
    return 3;
}

int l_nvml_fan_speed(lua_State* L) {
    const Record* d = nvml_record(L);
    return push_values(L, d ? static_cast<float>(d->nvml_fan_speed) : -1.0f);
}

int l_nvml_max_clock_speeds(lua_State* L) {
    const Record* d = nvml_record(L);
    return push_values(L, d ? d->core_clock_max : -1.0f, d ? d->memory_clock_max : -1.0f);
}

int l_nvml_current_clock_speeds(lua_State* L) {
    const Record* d = nvml_record(L);
    return push_values(L, d ? static_cast<float>(d->nvml_core_clock) : -1.0f,
                       d ? static_cast<float>(d->nvml_memory_clock) : -1.0f);
}

int l_nvml_current_power(lua_State* L) {
    // Both values start at the default, so they stay -1.0 if the call does not write them. They
    // are pushed as received, without the division by 1000 used for the limits below.
    float watts = -1.0f, value = -1.0f;
    tdn_nvml_gpu_get_current_power(arg_gpu(L), &watts, &value);
    return push_values(L, watts, value);
}

int l_nvml_enforced_power_limit(lua_State* L) {
    const Record* d = nvml_record(L);
    // Dividing by a float keeps the fraction: 250500 milliwatts become 250.5 watts. The division
    // is inside the first arm, so the default stays exactly -1.0.
    return push_values(L, d ? d->power_enforced_limit / 1000.0f : -1.0f);
}

int l_nvml_power_management_limits(lua_State* L) {
    const Record* d = nvml_record(L);
    if (!d) return push_values(L, -1.0f, -1.0f, -1.0f);
    // The order is limit in force, minimum, maximum. Stored values of 320000, 100000 and 350000
    // give 320, 100 and 350.
    return push_values(L, d->power_limit / 1000.0f, d->power_min / 1000.0f, d->power_max / 1000.0f);
}

int l_nvml_pcie_throughput(lua_State* L) {
    u32 tx = 0, rx = 0;
    // A failure clears both directions, so no partly written pair is pushed.
    if (!tdn_nvml_gpu_get_pcie_throughput(arg_gpu(L), &tx, &rx)) tx = rx = 0;
    return push_values(L, tx, rx);
}

int l_nvml_clocks_throttle_reason(lua_State* L) {
    const Record* d = nvml_record(L);
    push_view(L, d ? gml::field_text(d->clocks_throttle_reason) : "");
    return 1;
}

int l_nvml_utilization(lua_State* L) {
    const Record* d = nvml_record(L);
    // A utilization of 0 is a valid reading, so -1 marks the missing record, and the signed cast
    // keeps it negative.
    return push_values(L, d ? static_cast<i64>(d->utilization_gpu) : -1,
                       d ? static_cast<i64>(d->utilization_memory) : -1);
}

int l_nvml_update_process_utilization(lua_State* L) {
    tdn_nvml_update_process_utilization(arg_gpu(L));
    return 0;
}

int l_nvml_process_count(lua_State* L) {
    const Record* d = nvml_record(L);
    // This is the upper bound for the index of l_nvml_process_info: a count of 3 allows 0 to 2.
    return push_values(L, d ? d->process_count : 0u);
}

int l_nvml_process_info(lua_State* L) {
    const Record* d = nvml_record(L);
    const u64 index = static_cast<u64>(arg_int(L, 2));
    // A negative index has wrapped to a huge number and fails the same bound test. The defaults
    // keep the types of a normal answer: three numbers, then two texts.
    if (!d || !d->processes || index >= d->process_count) return push_values(L, 0, 0, 0, "", "");
    const tdc::GpuMonitorProcess& p = d->processes[index];
    push_values(L, p.pid, p.value_a, p.value_b);
    // Name and path each pass their own limit, as the two fields have different ones. With the
    // three numbers above they make the 5 results.
    push_view(L, gml::field_text(p.name), gml::kProcessNameLimit);
    push_view(L, gml::field_text(p.path), gml::kProcessPathLimit);
    return 5;
}

}  // namespace tdn::lua_gml
