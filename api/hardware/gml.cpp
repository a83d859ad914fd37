// The GPU-monitoring exports of the main list: refresh and control, the counts, CPU and OS, and
// each card's identity, configuration and memory. The sensor readers are in gml_sensors.cpp, the
// NVML view in nvml.cpp.

#include "tdn/gml.h"

#include <algorithm>
#include <cstdio>

#include "api/hardware/gml_access.h"

namespace tdn::gml {

// The shared tail of the record lookup. A null plugin returns null without a trace from here,
// while an index the plugin does not know is traced at the caller's site.
const tdc::GpuMonitorGpuData* record_of(tdc::GpuMonitor* p, u64 gpu, const CallSite& site) {
    if (!p) return nullptr;
    const tdc::GpuMonitorGpuData* d = p->get_gpu_data(gpu);
    if (!d)
        fail_at(site, "no GPU %llu (the plugin has no record of it)", static_cast<unsigned long long>(gpu));
    return d;
}

const tdc::GpuMonitorGpuData* record(u64 gpu, const CallSite& site) {
    return record_of(cached(site), gpu, site);
}

// Looks the index up in the NVML list through its own getter, so the plugin may give a different
// record, or none, for the same number.
const tdc::GpuMonitorGpuData* nvml_record(u64 gpu, const CallSite& site) {
    tdc::GpuMonitor* p = cached(site);
    if (!p) return nullptr;
    const tdc::GpuMonitorGpuData* d = p->nvml_get_gpu_data(gpu);
    if (!d)
        fail_at(site, "no GPU %llu in the NVML list (the plugin has no record of it)",
                static_cast<unsigned long long>(gpu));
    return d;
}

// Joins name and version with a space when both are present, and otherwise falls back to the
// record's single driver text. The view returned points either into buffer or into the record, so
// both must outlive it.
std::string_view driver_text(const tdc::GpuMonitorGpuData& d, char (&buffer)[kTextLimit + 1]) {
    const std::string_view name = plugin_text(d.driver_name);
    const std::string_view version = plugin_text(d.driver_version);
    if (!name.empty() && !version.empty()) {
        // The views carry their own lengths, hence the explicit precisions.
        const int n = std::snprintf(buffer, sizeof buffer, "%.*s %.*s", static_cast<int>(name.size()),
                                    name.data(), static_cast<int>(version.size()), version.data());
        // snprintf returns the length the whole text would have had, not what fitted, so it is
        // capped at kTextLimit, the room left beside the terminator. "abc" and "1.2" give 7
        // characters; a negative result, an error, gives an empty view.
        return std::string_view(buffer, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), kTextLimit));
    }
    return field_text(d.driver);
}

// Prefers the separate version and uses the whole driver text only when that is empty.
std::string_view driver_version_or_text(const tdc::GpuMonitorGpuData& d) {
    const std::string_view version = plugin_text(d.driver_version);
    return version.empty() ? field_text(d.driver) : version;
}

// The position in the list is the policy's number, so the order must not change: 0 gives "power"
// and 3 gives "overvoltage". A number from kLimitingPolicyCount upwards gives null.
const char* limiting_policy_name(u64 which) {
    static const char* const names[kLimitingPolicyCount] = {"power",       "temperature", "voltage",
                                                            "overvoltage", "utilization", "boost_sync"};
    return which < kLimitingPolicyCount ? names[which] : nullptr;
}

bool arch_value(const tdc::GpuMonitorGpuData& d, const char* key, u64* value) {
    // Pairs a key with a function that reads its field. The fields may differ in type, so a getter
    // returning u64 is stored rather than an offset.
    struct Key {
        const char* name;
        u64 (*read)(const tdc::GpuMonitorGpuData&);
    };
// The lambda captures nothing, which lets it convert to the plain function pointer in Key.
#define TDN_GML_KEY(name, field)                                             \
    {                                                                        \
        name, [](const tdc::GpuMonitorGpuData& r) { return widen(r.field); } \
    }
    // The keys are the names callers pass and need not match the fields: "eus" reads intel_eus and
    // "xe-cores" reads intel_xe_cores.
    static const Key keys[] = {
        TDN_GML_KEY("cores", cores),
        TDN_GML_KEY("cores-db", cores_db),
        TDN_GML_KEY("rops", rops),
        TDN_GML_KEY("rops-db", rops_db),
        TDN_GML_KEY("tmus", tmus),
        TDN_GML_KEY("eus", intel_eus),
        TDN_GML_KEY("xe-cores", intel_xe_cores),
        TDN_GML_KEY("rt-cores", rt_cores),
        TDN_GML_KEY("nv_shader_pipe_count", nv_shader_pipe_count),
        TDN_GML_KEY("nv_shader_subpipe_count", nv_shader_subpipe_count),
        TDN_GML_KEY("nv_memory_partition_count", nv_memory_partition_count),
        TDN_GML_KEY("nv_tpc_count", nv_tpc_count),
        TDN_GML_KEY("nv_tpc_mask", nv_tpc_mask),
        TDN_GML_KEY("nv_sm_count", nv_sm_count),
        TDN_GML_KEY("nv_sp_count", nv_sp_count),
    };
#undef TDN_GML_KEY
    for (const Key& k : keys) {
        // Reads at most 64 characters of the caller's key. The listed names are shorter, so the
        // terminator takes part in the comparison and "cores" does not match "cores-db".
        if (std::strncmp(key, k.name, 64) != 0) continue;
        *value = k.read(d);
        return true;
    }
    // For an unknown key the output has not been touched.
    return false;
}

int sensor_index(const char* sensor) {
    // The order defines the sensor index used by callers: "core_temperature" is 0 and "power" is
    // 4. A new sensor needs its name at the matching position.
    static const char* const names[tdc::kGpuMonitorSensorCount] = {
        "core_temperature", "core_hotspot_temperature", "core_usage", "fan_speed", "power"};
    // The comparison is exact and case-sensitive, and the sensor name must not be null. An unknown
    // name gives -1.
    for (u32 i = 0; i < tdc::kGpuMonitorSensorCount; ++i)
        if (std::strcmp(sensor, names[i]) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace tdn::gml

using namespace tdn::gml;
using tdn::CallSite;
using tdn::fail_at;

// Refresh and control.

bool tdn_gml_update() {
    // Takes the plugin from cached() rather than loading(), as do the other refresh and control
    // calls that use it directly; without a plugin they return false.
    tdc::GpuMonitor* p = cached();
    if (!p) return false;
    p->update();
    return true;
}

bool tdn_gml_update_v2() {
    tdc::GpuMonitor* p = cached();
    if (!p) return false;
    p->update();
    // The NVML data has its own refresh, run here after the main one so that a single call brings
    // both up to date.
    p->nvml_update();
    return true;
}

bool tdn_gml_update_nvml() { return nvml_update(); }

bool tdn_gml_reset_gpus_sensors() {
    tdc::GpuMonitor* p = cached();
    return p && p->reset_gpus_sensors();
}

bool tdn_gml_start_update_thread(u64 interval_ms) {
    tdc::GpuMonitor* p = cached();
    // The result is the plugin's own answer, so false can mean either no plugin or a refusal to
    // start.
    return p && p->start_update_thread(interval_ms);
}

bool tdn_gml_stop_update_thread() {
    tdc::GpuMonitor* p = cached();
    return p && p->stop_update_thread();
}

bool tdn_gml_gpu_power_set_power_limit(u64 gpu, float limit) {
    tdc::GpuMonitor* p = cached();
    return p && p->gpu_power_set_power_limit(gpu, limit);
}

bool tdn_gml_geforce_logo_is_illumination_supported(u64 gpu) {
    tdc::GpuMonitor* p = cached();
    return p && p->geforce_logo_is_illumination_supported(gpu);
}

bool tdn_gml_geforce_logo_set_illumination(u64 gpu, float level) {
    tdc::GpuMonitor* p = cached();
    return p && p->geforce_logo_set_illumination(gpu, level);
}

bool tdn_gml_geforce_logo_get_illumination(u64 gpu, float* level) {
    tdc::GpuMonitor* p = cached();
    return p && p->geforce_logo_get_illumination(gpu, level);
}

// Counts, CPU and OS: these load the plugin first.

bool tdn_gml_get_num_gpus(u64* count) {
    tdc::GpuMonitor* p = loading();
    // The plugin is checked before the output, so a missing plugin is what fails first when both
    // are absent.
    if (!p || !has_out(count, "count")) return false;
    *count = p->get_num_gpus();
    return true;
}

bool tdn_gml_get_cpu_name(char* name) {
    tdc::GpuMonitor* p = loading();
    if (!p) return false;
    // A null buffer counts as success once the plugin is there, unlike the OS name, where the
    // output is required.
    if (!name) return true;
    // When the plugin has no name the buffer is left as it was and the call still returns true, so
    // a caller should set it beforehand.
    if (const char* text = p->get_cpu_name()) copy_out(name, plugin_text(text));
    return true;
}

bool tdn_gml_get_cpu_speed_mhz(u64* mhz) {
    tdc::GpuMonitor* p = loading();
    if (!p || !has_out(mhz, "speed")) return false;
    *mhz = p->get_cpu_speed_mhz();
    return true;
}

bool tdn_gml_get_cpu_mem_size_mb(u64* mb) {
    tdc::GpuMonitor* p = loading();
    if (!p || !has_out(mb, "memory size")) return false;
    *mb = p->get_cpu_mem_size_mb();
    return true;
}

bool tdn_gml_get_cpu_mem_available_size_mb(u64* mb) {
    tdc::GpuMonitor* p = loading();
    // The plugin reports kilobytes here, and the shift by 10 divides by 1024, rounding down:
    // 8388608 KB becomes 8192 MB, and 1535 KB becomes 1 MB.
    if (!p || !has_out(mb, "available memory")) return false;
    *mb = p->get_cpu_mem_available_size_kb() >> 10;
    return true;
}

bool tdn_gml_get_cpu_logical_cores(unsigned int* count) {
    tdc::GpuMonitor* p = loading();
    if (!p) return false;
    // A null output is accepted for the two core counts, and the call then only tells whether the
    // plugin is available.
    if (count) *count = p->get_cpu_logical_cores();
    return true;
}

bool tdn_gml_get_cpu_physical_cores(unsigned int* count) {
    tdc::GpuMonitor* p = loading();
    if (!p) return false;
    if (count) *count = p->get_cpu_physical_cores();
    return true;
}

bool tdn_gml_get_os_name(char* name) {
    tdc::GpuMonitor* p = loading();
    if (!p || !has_out(name, "name")) return false;
    copy_out(name, plugin_text(p->get_os_name()));
    return true;
}

// Identity, configuration and memory.

namespace {

// A required text output and the GPU's record; null when either is missing.
const tdc::GpuMonitorGpuData* record_for_text(u64 gpu, const char* out,
                                              const CallSite& site = CallSite::current()) {
    // The output is tested first, so a null one fails without a record lookup. Passing site on
    // makes both checks report the place that was handed in rather than this helper.
    if (!has_out(out, "text", site)) return nullptr;
    return record(gpu, site);
}

}  // namespace

bool tdn_gml_get_gpu_fullname(u64 gpu, char* name) {
    const tdc::GpuMonitorGpuData* d = record_for_text(gpu, name);
    if (!d) return false;
    copy_out(name, field_text(d->full_name));
    return true;
}

bool tdn_gml_get_gpu_marketing_name(u64 gpu, char* name) {
    const tdc::GpuMonitorGpuData* d = record_for_text(gpu, name);
    if (!d) return false;
    copy_out(name, field_text(d->marketing_name));
    return true;
}

bool tdn_gml_get_gpu_codename(u64 gpu, char* name) {
    const tdc::GpuMonitorGpuData* d = record_for_text(gpu, name);
    if (!d) return false;
    copy_out(name, field_text(d->codename));
    return true;
}

bool tdn_gml_get_gpu_bios(u64 gpu, char* bios) {
    const tdc::GpuMonitorGpuData* d = record_for_text(gpu, bios);
    if (!d) return false;
    // An empty BIOS text leaves the caller's buffer unchanged, yet the call succeeds because the
    // record exists.
    if (d->bios[0]) copy_out(bios, field_text(d->bios));
    return true;
}

bool tdn_gml_get_gpu_architecture(u64 gpu, char* name) {
    const tdc::GpuMonitorGpuData* d = record_for_text(gpu, name);
    if (!d) return false;
    // The short limit is applied both to reading the plugin's text and to copying it out, so the
    // caller's buffer may be smaller than for the full name.
    const std::string_view text = plugin_text(d->architecture, kShortTextLimit);
    // Unlike an empty BIOS or driver text, an empty architecture name is reported as a failure.
    if (text.empty())
        return TDN_FAIL("GPU %llu has no architecture name", static_cast<unsigned long long>(gpu));
    copy_out(name, text, kShortTextLimit);
    return true;
}

bool tdn_gml_gpu_get_type(u64 gpu, int* type, char* name) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(type, d->gpu_type);
    // The type name uses the short text limit too, and a null buffer skips it.
    if (name) copy_out(name, plugin_text(d->gpu_type_name, kShortTextLimit), kShortTextLimit);
    return true;
}

bool tdn_gml_get_gpu_driver(u64 gpu, char* text) {
    const tdc::GpuMonitorGpuData* d = record_for_text(gpu, text);
    if (!d) return false;
    // Declared in this scope because driver_text may return a view into it, which copy_out reads
    // below.
    char buffer[kTextLimit + 1];
    const std::string_view driver = driver_text(*d, buffer);
    if (!driver.empty()) copy_out(text, driver);
    return true;
}

bool tdn_gml_get_gpu_driver_v2(u64 gpu, char* name, char* version) {
    // The older form is the newer one without the info text; the null makes v3 skip it.
    return tdn_gml_get_gpu_driver_v3(gpu, name, version, nullptr);
}

bool tdn_gml_get_gpu_driver_v3(u64 gpu, char* name, char* version, char* info) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    if (name) copy_out(name, plugin_text(d->driver_name));
    // Only the version has a fallback to the whole driver text; the name and the info are copied
    // from their own fields.
    if (version) copy_out(version, driver_version_or_text(*d));
    if (info) copy_out(info, plugin_text(d->driver_info));
    return true;
}

bool tdn_gml_get_pci_identifiers(u64 gpu, u64* vendor, u64* device, u64* subvendor, u64* subdevice) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(vendor, d->vendor_id);
    put(device, d->device_id);
    put(subvendor, d->subvendor_id);
    put(subdevice, d->subdevice_id);
    return true;
}

bool tdn_gml_get_gpu_revision_id(u64 gpu, u64* revision) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(revision, d->revision_id);
    return true;
}

bool tdn_gml_get_gpu_bus_id(u64 gpu, int* bus) {
    // The single-value getters require their output and test it before looking for the GPU.
    if (!has_out(bus, "bus id")) return false;
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    *bus = static_cast<int>(d->bus_id);
    return true;
}

bool tdn_gml_get_gpu_pci_device_number(u64 gpu, int* dev) {
    if (!has_out(dev, "device number")) return false;
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    *dev = static_cast<int>(d->pci_device_number);
    return true;
}

bool tdn_gml_get_gpu_name_from_device_id(char* name, u64 id1, u64 id2, u64 id3) {
    if (!has_out(name, "name")) return false;
    tdc::GpuMonitor* p = cached();
    if (!p) return false;
    // The lookup goes by identifiers and not by a GPU index, so no device record is needed. The
    // three are passed on in the order given.
    const char* text = p->get_gpu_name_from_device_id(id1, id2, id3);
    if (!text) return TDN_FAIL("the plugin has no name for the identifiers");
    copy_out(name, plugin_text(text));
    return true;
}

bool tdn_gml_get_gpu_cores(u64 gpu, u64* cores, u64* rt_cores, u64* tensor_cores, u64* eus) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(cores, widen(d->cores));
    put(rt_cores, widen(d->rt_cores));
    put(tensor_cores, widen(d->tensor_cores));
    put(eus, widen(d->intel_eus));
    return true;
}

// The outputs run cores, tmus, rops, and the order matters because all three are u64 pointers that
// the compiler cannot tell apart.
bool tdn_gml_get_gpu_config(u64 gpu, u64* cores, u64* tmus, u64* rops) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(cores, widen(d->cores));
    put(tmus, widen(d->tmus));
    put(rops, widen(d->rops));
    return true;
}

bool tdn_gml_get_gpu_tdp(u64 gpu, int* tdp) {
    if (!has_out(tdp, "TDP")) return false;
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    *tdp = d->tdp;
    return true;
}

bool tdn_gml_get_gpu_arch_data_u32(u64 gpu, const char* key, u64* value) {
    // arch_value compares the key with strncmp, which must not be given a null pointer.
    if (!key) return TDN_FAIL("no key");
    if (!has_out(value, "value")) return false;
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    // The message prints at most 64 characters of the key, the same bound as the comparison.
    if (!arch_value(*d, key, value)) return TDN_FAIL("no architecture value \"%.64s\"", key);
    return true;
}

// Each of the three text buffers may be null on its own, and the others are still filled.
bool tdn_gml_get_memory_info(u64 gpu, u64* size, char* type, char* text_a, char* text_b, int* bus_width) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(size, d->memory_size);
    if (type) copy_out(type, field_text(d->memory_type));
    if (text_a) copy_out(text_a, plugin_text(d->memory_info_text_a));
    if (text_b) copy_out(text_b, plugin_text(d->memory_info_text_b));
    put(bus_width, d->memory_bus_width);
    return true;
}

bool tdn_gml_get_memory_info_v2(u64 gpu, u64* size, u64* available) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(size, d->memory_size);
    put(available, d->memory_available);
    return true;
}

// Works out usage according to the card's vendor, since the record holds it in different forms: a
// used amount for AMD, and only the available amount for the other vendors handled here.
bool tdn_gml_get_vram_usage(u64 gpu, u64* total, u64* used) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    switch (d->vendor_id) {
        case tdc::kGpuVendorAmd:
            // A total of zero means the AMD counters have no data. The total then comes from
            // memory_size, and used is not written, so it keeps whatever value the caller put
            // there.
            if (d->amd_vram_total) {
                put(total, d->amd_vram_total);
                put(used, widen(d->amd_vram_used));
            } else {
                put(total, d->memory_size);
            }
            return true;
        case tdc::kGpuVendorNvidia:
        case tdc::kGpuVendorIntel:
        case tdc::kGpuVendorMooreThreads:
            put(total, d->memory_size);
            // Used memory is what remains after the available part: a size of 8192 with 6000
            // available gives 2192, in the units of the record.
            put(used, d->memory_size - d->memory_available);
            return true;
        // For any other vendor the call fails and writes neither output.
        default:
            return TDN_FAIL("no memory usage for cards of vendor %llu",
                            static_cast<unsigned long long>(d->vendor_id));
    }
}

bool tdn_gml_resizable_bar_get_info(u64 gpu, int* supported, int* enabled) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    // The record's flags are reduced to exactly 0 or 1 for the caller.
    put(supported, d->resizable_bar_supported ? 1 : 0);
    put(enabled, d->resizable_bar_enabled ? 1 : 0);
    return true;
}

bool tdn_gml_amd_get_overdrive_version(u64 gpu, int* version) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(version, d->amd_overdrive_version);
    return true;
}

bool tdn_gml_amd_adlx_supported(u64 gpu) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    // False can mean either that there is no such record or that the flag is zero; only the
    // missing record goes through the failing lookup.
    return d && d->amd_adlx != 0;
}

bool tdn_gml_amd_ags_get_gpu_info(u64 gpu, int* a0, int* a1, int* a2, int* a3, int* a4) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    // Collects the five pointers so that the loop can pair each with the array element of the same
    // index: a0 gets element 0 and a4 gets element 4.
    int* outs[] = {a0, a1, a2, a3, a4};
    for (int i = 0; i < 5; ++i) put(outs[i], d->amd_ags_info[i]);
    return true;
}
