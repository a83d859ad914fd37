// The exported setters of the GPU-database settings and the submission's entry.

#include "api/utils/data/gpudb_settings.h"

#include <cstring>

#include "api/hardware/gpudb.h"
#include "engine/caller_text.h"
#include "engine/engine_state.h"
#include "engine/plugins.h"
#include "tdc/compute_layer.h"
#include "tdc/gpu_monitor.h"
#include "tdn/gpudb.h"

namespace tdn {

// Built on the first call and then handed out by reference, so the setters below and the
// submission work on one record and a value set by one call is seen by the next. The language
// makes the first construction thread-safe; writes to the fields are not covered by that.
GpuDbSettings& gpudb_settings() {
    static GpuDbSettings settings;
    return settings;
}

}  // namespace tdn

namespace {

// The first `keep` characters of the text, the rest of the field zeros.
template <size_t N>
bool copy_setting(char (&field)[N], const char* text, size_t keep = N - 1) {
    // A null text leaves the field as it was, while an empty text clears it.
    if (!text) return false;
    // The whole field is zeroed first, so a short text leaves no tail of a longer earlier one.
    std::memset(field, 0, N);
    // The size counts the terminator: with the default `keep` it is N, the full field.
    tdn::copy_text_to_caller(field, keep + 1, text);
    return true;
}

}  // namespace

bool tdn_utils_gpudb_set_use_test_db(bool use) {
    tdn::gpudb_settings().use_test_db = use;
    return true;
}

bool tdn_utils_gpudb_set_vantorel_submit_file_name(const char* name) {
    return copy_setting(tdn::gpudb_settings().submit_file_name, name);
}

bool tdn_utils_gpudb_set_http_user_agent(const char* user_agent) {
    return copy_setting(tdn::gpudb_settings().http_user_agent, user_agent);
}

bool tdn_utils_gpudb_set_failure_url(const char* url) {
    return copy_setting(tdn::gpudb_settings().failure_url, url);
}

bool tdn_utils_gpudb_set_screen_name(const char* name) {
    return copy_setting(tdn::gpudb_settings().screen_name, name);
}

// Each text is copied on its own, so a null argument keeps that one field's earlier value and the
// other two are still set; the answer is true either way.
bool tdn_utils_gpudb_set_app_vendor(const char* vendor, const char* app_name, const char* benchmark_name) {
    tdn::GpuDbSettings& s = tdn::gpudb_settings();
    copy_setting(s.app_vendor, vendor);
    copy_setting(s.app_name, app_name);
    copy_setting(s.benchmark_name, benchmark_name, 63);
    return true;
}

bool tdn_utils_gpudb_set_app_version(int major, int minor, int patch, int build) {
    tdc::i32* v = tdn::gpudb_settings().app_version;
    v[0] = major;
    v[1] = minor;
    v[2] = patch;
    v[3] = build;
    return true;
}

// Replaces the whole record, including the preset duration of 60000; the values are stored
// unchecked.
bool tdn_utils_gpudb_set_score_data(int score, int value1, int value2, int value3, bool flag, int extra,
                                    int duration_ms) {
    tdn::GpuDbScoreData& d = tdn::gpudb_settings().score_data;
    d.values[0] = score;
    d.values[1] = value1;
    d.values[2] = value2;
    d.values[3] = value3;
    d.flag = flag;
    d.extra = extra;
    d.duration_ms = duration_ms;
    return true;
}

// A plugin slot that is empty or holds another type becomes null through dynamic_cast, and the
// submission gets that null.
bool tdn_utils_gpudb_submit(char* result) {
    tdn::EngineState* engine = tdn::engine_state_get();
    tdc::Plugin* monitor = tdn::engine_state_plugin_slot(*engine, tdn::PluginKind::GpuMonitor).load();
    tdc::Plugin* opencl = tdn::engine_state_plugin_slot(*engine, tdn::PluginKind::OpenCL).load();
    const bool submitted = tdn::gpudb_submit(dynamic_cast<tdc::GpuMonitor*>(monitor),
                                             dynamic_cast<tdc::ComputeLayerPlugin*>(opencl));
    // Read after the submission, which fills it. The message is copied whether or not the
    // submission succeeded; when it is empty, `result` stays untouched.
    const char* message = tdn::gpudb_settings().result_message;
    if (result && message[0]) {
        // 255 bytes: both callers' areas (256 and 255 bytes) end terminated.
        tdn::copy_text_to_caller(result, 255, message, true);
    }
    return submitted;
}
