// The GPU-monitoring exports of a card's sensors, power, fans and limiters.

#include "tdn/gml.h"

#include "api/hardware/gml_access.h"

using namespace tdn::gml;

namespace {

// Hands single values of a GPU's record to callers: each export fetches the record with record(),
// gives up with false when there is none, and then copies fields into the caller's out-pointers.
// This helper passes on a sensor's current value, not its minimum or maximum, and put() skips a
// null pointer, so callers may ask for just the values they want. The exports keep no state and do
// not refresh the record here. On failure the out-values are left as they were, so a caller must
// test the result before reading them.
void put_sensor(float* out, const tdc::GpuMonitorSensor& s) { put(out, s.value); }

}  // namespace

bool tdn_gml_get_clocks(u64 gpu, float* core, float* memory) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put_sensor(core, d->core_clock);
    put_sensor(memory, d->memory_clock);
    return true;
}

// Base and boost clocks are plain numbers in the record, not sensors, so they go through put()
// directly.
bool tdn_gml_get_base_boost_clocks(u64 gpu, float* core_base, float* core_boost, float* mem_base,
                                   float* mem_boost) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(core_base, d->core_clock_base);
    put(core_boost, d->core_clock_boost);
    put(mem_base, d->memory_clock_base);
    put(mem_boost, d->memory_clock_boost);
    return true;
}

// Offsets are handed over as the record holds them; nothing here adds them to a clock or a
// voltage.
bool tdn_gml_get_clock_voltage_offset(u64 gpu, float* core, float* memory, float* voltage) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(core, d->core_clock_offset);
    put(memory, d->memory_clock_offset);
    put(voltage, d->voltage_offset);
    return true;
}

bool tdn_gml_get_gpu_voltage(u64 gpu, float* volts) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put_sensor(volts, d->voltage);
    return true;
}

// The outputs follow the record's usage indexes 0 to 3 in order, so u2 receives usages[2]. The
// array must keep the parameters' order.
bool tdn_gml_get_usages(u64 gpu, float* u0, float* u1, float* u2, float* u3) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    float* outs[] = {u0, u1, u2, u3};
    for (int i = 0; i < 4; ++i) put_sensor(outs[i], d->usages[i]);
    return true;
}

// Index 1 is passed over: the outputs take indexes 0, 2, 3 and 4. Index 1 is what
// tdn_gml_get_gpu_temperatures gives as the hotspot.
bool tdn_gml_get_temperatures(u64 gpu, float* t0, float* t1, float* t2, float* t3) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put_sensor(t0, d->temperatures[0]);
    put_sensor(t1, d->temperatures[2]);
    put_sensor(t2, d->temperatures[3]);
    put_sensor(t3, d->temperatures[4]);
    return true;
}

bool tdn_gml_get_gpu_temperatures(u64 gpu, float* core, float* hotspot, float* memory, float* extra) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put_sensor(core, d->temperatures[0]);
    put_sensor(hotspot, d->temperatures[1]);
    put_sensor(memory, d->temperatures[2]);
    // Index 8 is read for AMD cards only. For another vendor `extra` keeps the caller's value
    // although the call returns true, so the caller should set it beforehand.
    if (d->vendor_id == tdc::kGpuVendorAmd) put_sensor(extra, d->temperatures[8]);
    return true;
}

// Takes indexes 0, 2 and 5; the two values at 6 and 7 come from
// tdn_gml_amd_rdna_get_temperatures2. No vendor is checked here.
bool tdn_gml_amd_rdna_get_temperatures(u64 gpu, float* t0, float* t1, float* t2) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put_sensor(t0, d->temperatures[0]);
    put_sensor(t1, d->temperatures[2]);
    put_sensor(t2, d->temperatures[5]);
    return true;
}

bool tdn_gml_amd_rdna_get_temperatures2(u64 gpu, float* t0, float* t1) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put_sensor(t0, d->temperatures[6]);
    put_sensor(t1, d->temperatures[7]);
    return true;
}

bool tdn_gml_amd_rdna_get_power(u64 gpu, float* p0, float* p1, float* p2) {
    // Unlike the optional outputs elsewhere, these three are required, because they are written
    // below without a null test. The checks stop at the first missing pointer, so one call traces
    // one of them, and they run before the record is fetched.
    if (!has_out(p0, "first power") || !has_out(p1, "second power") || !has_out(p2, "third power"))
        return false;
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    *p0 = d->amd_power[1].value;
    *p1 = d->amd_power[0].value;
    *p2 = d->amd_power[2].value;
    return true;
}

// The percentage comes from a sensor and the other value from a plain field, hence the two
// different helpers.
bool tdn_gml_gpu_power_get_current_value(u64 gpu, float* percent, float* value) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put_sensor(percent, d->power);
    put(value, d->power_value);
    return true;
}

bool tdn_gml_gpu_power_get_current_value_v2(u64 gpu, float* value_v2, float* value) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(value_v2, d->power_value_v2);
    put(value, d->power_value);
    return true;
}

// The outputs come in pairs, percentage first and then the plain value, for the minimum, the
// maximum and the default. All are floats, so a swapped pair would compile without complaint.
bool tdn_gml_gpu_power_get_min_max_default_values(u64 gpu, float* min_pct, float* min, float* max_pct,
                                                  float* max, float* def_pct, float* def) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(min_pct, d->power_min_percent);
    put(min, d->power_min);
    put(max_pct, d->power_max_percent);
    put(max, d->power_max);
    put(def_pct, d->power_default_percent);
    put(def, d->power_default);
    return true;
}

bool tdn_gml_gpu_power_get_power_limit(u64 gpu, float* percent, float* limit) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(percent, d->power_limit_percent);
    put(limit, d->power_limit);
    return true;
}

// A null count still makes this a usable test for whether the GPU has a record.
bool tdn_gml_get_num_fans(u64 gpu, u64* count) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    put(count, d->fan_count);
    return true;
}

bool tdn_gml_get_fan_speed(u64 gpu, u64 fan, float* percent, float* rpm) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    // Fan numbers start at 0, so a card with 2 fans accepts 0 and 1 and refuses 2. This must come
    // before the array is indexed below.
    if (fan >= d->fan_count)
        return TDN_FAIL("no fan %llu (GPU %llu has %llu)", static_cast<unsigned long long>(fan),
                        static_cast<unsigned long long>(gpu), static_cast<unsigned long long>(d->fan_count));
    // A record may count fans and still carry no array, so the pointer is tested apart from the
    // count.
    if (!d->fans) return TDN_FAIL("GPU %llu gives no fan data", static_cast<unsigned long long>(gpu));
    put_sensor(percent, d->fans[fan].speed_percent);
    put_sensor(rpm, d->fans[fan].speed_rpm);
    return true;
}

bool tdn_gml_get_limiting_policy(u64 gpu, u64 which, int* value, char* name) {
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    // The name lookup doubles as the range check: it gives null past the last policy, so
    // limiting_policies is not indexed with a bad number.
    const char* policy = limiting_policy_name(which);
    if (!policy) return TDN_FAIL("no limiting policy %llu (0 to 5)", static_cast<unsigned long long>(which));
    put(value, d->limiting_policies[which]);
    // The copy fills kTextLimit + 1 bytes, zeros included, so a non-null `name` must point to at
    // least 128 bytes however short the policy's name is.
    if (name) copy_out(name, policy);
    return true;
}

bool tdn_gml_is_sensor_available(u64 gpu, const char* sensor) {
    if (!sensor) return TDN_FAIL("no sensor name");
    const tdc::GpuMonitorGpuData* d = record(gpu);
    if (!d) return false;
    const int index = sensor_index(sensor);
    // An unknown name gives index -1, which has to be ruled out before the array is read. False
    // therefore stands for an unknown name, an unavailable sensor or a missing record alike.
    return index >= 0 && d->sensor_available[index] != 0;
}
