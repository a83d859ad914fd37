// The NVML view of the GPU-monitoring exports: the plugin's second list of cards, whose absolute
// power figures are in milliwatts.

#include "tdn/gml.h"

#include "api/hardware/gml_access.h"

using namespace tdn::gml;

namespace {

// Float division keeps the fraction: 250500 mW gives 250.5 W.
float watts(float milliwatts) { return milliwatts / 1000.0f; }

}  // namespace

// True says only that the plugin was there and was asked to update. The site is passed on so that
// cached() receives the caller's place rather than this one.
bool tdn::gml::nvml_update(const CallSite& site) {
    tdc::GpuMonitor* p = cached(site);
    if (!p) return false;
    p->nvml_update();
    return true;
}

// Runs the namespace function above with its default site.
bool tdn_nvml_update() { return nvml_update(); }

// Without a plugin this is false; otherwise the plugin's own answer is returned, also for an index
// it does not know.
bool tdn_nvml_update_process_utilization(u64 gpu) {
    tdc::GpuMonitor* p = cached();
    return p && p->nvml_update_process_utilization(gpu);
}

// The only export here that gets the plugin through loading(); the others go through cached() or
// nvml_record(). The plugin is fetched before the pointer is checked, so even a call with a null
// count goes through loading().
bool tdn_nvml_get_num_gpus(int* count) {
    tdc::GpuMonitor* p = loading();
    if (!p || !has_out(count, "count")) return false;
    *count = p->nvml_get_num_gpus();
    return true;
}

// False means a null name or no plugin, not a missing card. A caller that must notice a missing
// card can put an empty string in name first and see whether it is still empty.
bool tdn_nvml_gpu_get_name(u64 gpu, char* name) {
    if (!has_out(name, "name")) return false;
    // nvml_record() is not used, because its null would make a missing card look like a failure.
    tdc::GpuMonitor* p = cached();
    if (!p) return false;
    // A GPU not in the list is no failure here: the name stays as the caller left it.
    if (const tdc::GpuMonitorGpuData* d = p->nvml_get_gpu_data(gpu)) copy_out(name, field_text(d->full_name));
    return true;
}

// Both pointers are checked before the lookup, so either both ids are written or neither is. The
// ids pass through u32, which keeps their low 32 bits: 0x10DE comes out as 4318.
bool tdn_nvml_gpu_get_device_id(u64 gpu, int* vendor, int* device) {
    if (!has_out(vendor, "vendor id") || !has_out(device, "device id")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *vendor = static_cast<int>(static_cast<u32>(d->vendor_id));
    *device = static_cast<int>(static_cast<u32>(d->device_id));
    return true;
}

bool tdn_nvml_gpu_get_bus_id(u64 gpu, int* bus) {
    if (!has_out(bus, "bus id")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *bus = static_cast<int>(d->bus_id);
    return true;
}

// cc must have room for two ints; has_out sees only the pointer and cannot check the length.
bool tdn_nvml_gpu_get_cuda_compute_capability(u64 gpu, int* cc) {
    if (!has_out(cc, "compute capability")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    // Major goes first, then minor: capability 8.6 gives cc[0] = 8 and cc[1] = 6.
    cc[0] = static_cast<int>(d->cuda_compute_capability_major);
    cc[1] = static_cast<int>(d->cuda_compute_capability_minor);
    return true;
}

bool tdn_nvml_gpu_get_core_temperature(u64 gpu, float* t) {
    if (!has_out(t, "temperature")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *t = static_cast<float>(d->nvml_core_temperature);
    return true;
}

// The three values keep the order of the record's array, and none is written unless all three
// pointers and the record are there.
bool tdn_nvml_gpu_get_temperature_thresholds(u64 gpu, float* t0, float* t1, float* t2) {
    if (!has_out(t0, "first threshold") || !has_out(t1, "second threshold") ||
        !has_out(t2, "third threshold"))
        return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *t0 = static_cast<float>(d->temperature_thresholds[0]);
    *t1 = static_cast<float>(d->temperature_thresholds[1]);
    *t2 = static_cast<float>(d->temperature_thresholds[2]);
    return true;
}

bool tdn_nvml_gpu_get_fan_speed(u64 gpu, float* speed) {
    if (!has_out(speed, "fan speed")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *speed = static_cast<float>(d->nvml_fan_speed);
    return true;
}

bool tdn_nvml_gpu_get_max_clock_speeds(u64 gpu, float* core, float* memory) {
    if (!has_out(core, "core clock") || !has_out(memory, "memory clock")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *core = d->core_clock_max;
    *memory = d->memory_clock_max;
    return true;
}

bool tdn_nvml_gpu_get_current_clock_speeds(u64 gpu, float* core, float* memory) {
    if (!has_out(core, "core clock") || !has_out(memory, "memory clock")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *core = static_cast<float>(d->nvml_core_clock);
    *memory = static_cast<float>(d->nvml_memory_clock);
    return true;
}

// Only watts_out is required. value has no has_out check and goes through put() instead.
bool tdn_nvml_gpu_get_current_power(u64 gpu, float* watts_out, float* value) {
    if (!has_out(watts_out, "power")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    // With the no-power marker watts_out stays as the caller left it, yet the call still returns
    // true, so set it beforehand. The division is done before the cast and gives whole watts:
    // 250900 mW becomes 250, unlike watts(), which keeps the fraction.
    if (d->nvml_power_mw != tdc::kGpuMonitorNoPower)
        *watts_out = static_cast<float>(d->nvml_power_mw / 1000u);
    // Written even when the power figure was skipped.
    put(value, d->power_value_nvml);
    return true;
}

// Returns true for a card missing from the list and leaves watts_out alone; only a null pointer or
// a missing plugin gives false.
bool tdn_nvml_gpu_get_enforced_power_limit(u64 gpu, float* watts_out) {
    if (!has_out(watts_out, "power limit")) return false;
    tdc::GpuMonitor* p = cached();
    if (!p) return false;
    if (const tdc::GpuMonitorGpuData* d = p->nvml_get_gpu_data(gpu))
        *watts_out = watts(d->power_enforced_limit);
    return true;
}

bool tdn_nvml_gpu_get_power_management_limits(u64 gpu, float* limit, float* min, float* max) {
    if (!has_out(limit, "power limit") || !has_out(min, "lowest limit") || !has_out(max, "highest limit"))
        return false;
    tdc::GpuMonitor* p = cached();
    if (!p) return false;
    // The three limits are written together or not at all; a missing card still ends in true, as
    // with the enforced limit.
    if (const tdc::GpuMonitorGpuData* d = p->nvml_get_gpu_data(gpu)) {
        *limit = watts(d->power_limit);
        *min = watts(d->power_min);
        *max = watts(d->power_max);
    }
    return true;
}

bool tdn_nvml_gpu_get_pcie_throughput(u64 gpu, u32* tx, u32* rx) {
    if (!has_out(tx, "sent throughput") || !has_out(rx, "received throughput")) return false;
    tdc::GpuMonitor* p = cached();
    if (!p) return false;
    // The query must come before the record is read, so that the figures copied below are those it
    // obtained. Unlike the power limits, a card that cannot be queried or found is a failure here,
    // and tx and rx stay untouched.
    if (!p->nvml_gpu_query_pcie_throughput(gpu))
        return TDN_FAIL("no PCIe throughput for GPU %llu", static_cast<unsigned long long>(gpu));
    const tdc::GpuMonitorGpuData* d = p->nvml_get_gpu_data(gpu);
    if (!d) return TDN_FAIL("no GPU %llu in the NVML list", static_cast<unsigned long long>(gpu));
    *tx = d->pcie_throughput_tx;
    *rx = d->pcie_throughput_rx;
    return true;
}

bool tdn_nvml_gpu_get_clocks_throttle_reason(u64 gpu, char* text) {
    if (!has_out(text, "text")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    // No limit is passed, so copy_out's default applies to the caller's buffer.
    copy_out(text, field_text(d->clocks_throttle_reason));
    return true;
}

bool tdn_nvml_gpu_get_utilization(u64 gpu, u32* gpu_percent, u32* memory_percent) {
    if (!has_out(gpu_percent, "GPU utilization") || !has_out(memory_percent, "memory utilization"))
        return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *gpu_percent = d->utilization_gpu;
    *memory_percent = d->utilization_memory;
    return true;
}

// The count is the exclusive upper bound for the index of tdn_nvml_gpu_get_process_info.
bool tdn_nvml_gpu_get_process_count(u64 gpu, u32* count) {
    if (!has_out(count, "count")) return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    *count = d->process_count;
    return true;
}

bool tdn_nvml_gpu_get_process_info(u64 gpu, u32 index, u32* pid, char* name, char* path, u32* a, u32* b) {
    if (!has_out(pid, "process id") || !has_out(name, "name") || !has_out(path, "path") ||
        !has_out(a, "first value") || !has_out(b, "second value"))
        return false;
    const tdc::GpuMonitorGpuData* d = nvml_record(gpu);
    if (!d) return false;
    // Valid indexes run from 0 to process_count - 1: with 3 processes, 2 passes and 3 fails. The
    // index is unsigned, so a -1 turned into u32 fails here too.
    if (index >= d->process_count)
        return TDN_FAIL("no process %u (GPU %llu has %u)", index, static_cast<unsigned long long>(gpu),
                        d->process_count);
    // A count above zero does not prove that the array exists, so the pointer is tested separately
    // before it is indexed.
    if (!d->processes)
        return TDN_FAIL("GPU %llu gives no process data", static_cast<unsigned long long>(gpu));
    const tdc::GpuMonitorProcess& proc = d->processes[index];
    *pid = proc.pid;
    // Name and path each have their own limit, so the caller's two buffers must be sized by
    // kProcessNameLimit and kProcessPathLimit respectively.
    copy_out(name, field_text(proc.name), kProcessNameLimit);
    copy_out(path, field_text(proc.path), kProcessPathLimit);
    *a = proc.value_a;
    *b = proc.value_b;
    return true;
}
