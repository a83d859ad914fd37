#pragma once
// How the GPU-monitoring exports and td_gml reach the GPU-monitor plugin and read its records:
// the loading and cached access, the record of a GPU, bounded reads of the record's texts and the
// copies into callers' buffers, and the name tables both sides share.

#include <cstring>
#include <string_view>

#include "api/physics/plugin_access.h"
#include "engine/caller_text.h"
#include "tdc/gpu_monitor.h"

namespace tdn::gml {

// The texts' limits: characters copied at most (buffers are one byte longer).
inline constexpr size_t kTextLimit = 127;
inline constexpr size_t kShortTextLimit = 31;
inline constexpr size_t kProcessNameLimit = 255;
inline constexpr size_t kProcessPathLimit = 1023;

inline tdc::GpuMonitor* loading(const CallSite& site = CallSite::current()) {
    return tdn::loading<tdc::GpuMonitor>(PluginKind::GpuMonitor, site);
}
inline tdc::GpuMonitor* cached(const CallSite& site = CallSite::current()) {
    return tdn::cached<tdc::GpuMonitor>(PluginKind::GpuMonitor, "tdn_gml_get_num_gpus", site);
}

// The record of a GPU of the main list, or of the NVML list; null (traced) without a plugin or for
// a GPU the plugin has no record of.
const tdc::GpuMonitorGpuData* record(u64 gpu, const CallSite& site = CallSite::current());
const tdc::GpuMonitorGpuData* nvml_record(u64 gpu, const CallSite& site = CallSite::current());
// The same for a plugin already in hand.
const tdc::GpuMonitorGpuData* record_of(tdc::GpuMonitor* p, u64 gpu, const CallSite& site);

// Refreshes the NVML list; false without a plugin.
bool nvml_update(const CallSite& site = CallSite::current());

// A required out-pointer; a null one is traced.
inline bool has_out(const void* out, const char* what, const CallSite& site = CallSite::current()) {
    return out || fail_at(site, "no out-pointer for the %s", what);
}

// A `char[N]` field of a record, never read past its N bytes.
template <size_t N>
std::string_view field_text(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}
// A plugin's text, read up to `limit` characters; empty for null.
inline std::string_view plugin_text(const char* text, size_t limit = kTextLimit) {
    return text ? std::string_view(text, strnlen(text, limit)) : std::string_view();
}
// Copies at most `limit` characters, zero-filled and terminated in `limit` + 1 bytes.
inline void copy_out(char* out, std::string_view text, size_t limit = kTextLimit) {
    copy_text_to_caller(out, limit + 1, text.substr(0, limit), true);
}

// "name version" of the driver, else its full text; empty when it has neither. At most kTextLimit.
std::string_view driver_text(const tdc::GpuMonitorGpuData& d, char (&buffer)[kTextLimit + 1]);
// The driver's version, or its full text when the version is empty.
std::string_view driver_version_or_text(const tdc::GpuMonitorGpuData& d);

// The limiting policies' names by index; null past the last.
const char* limiting_policy_name(u64 which);
inline constexpr u64 kLimitingPolicyCount = 6;

// Looks up an architecture key; false for none.
bool arch_value(const tdc::GpuMonitorGpuData& d, const char* key, u64* value);
// The sensor_available index of a sensor name; -1 for none.
int sensor_index(const char* sensor);

// Sign-extends a signed field, zero-extends an unsigned one.
template <class T>
u64 widen(T value) {
    if constexpr (std::is_signed_v<T>)
        return static_cast<u64>(static_cast<i64>(value));
    else
        return static_cast<u64>(value);
}

// Writes `value` to an optional out-pointer.
template <class T, class V>
void put(T* out, V value) {
    if (out) *out = static_cast<T>(value);
}

}  // namespace tdn::gml
