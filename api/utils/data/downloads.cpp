// The exported downloads: the library name handed on, the core call, its failure traced. In-memory
// downloads are listed with the data buffers (engine/data_buffers.h), as their own kind.

#include "tdn/downloads.h"

#include <string>

#include "engine/data_buffers.h"
#include "engine/engine_state.h"
#include "engine/facade_values.h"
#include "engine/failure_trace.h"
#include "os/files.h"
#include "tdc/curl.h"

namespace {

// Handed again before every call: the caller's name, else the default.
void name_curl_library(const char* curl_lib) {
    if (curl_lib && *curl_lib) {
        tdc::utils::curl_set_lib_full_filename(curl_lib);
        return;
    }
    const std::string name = os::join_path(tdn::facade_values().app_directory, "plugins/libcurl-x64.dll");
    tdc::utils::curl_set_lib_full_filename(name.c_str());
}

bool traced(bool ok, const std::string& error, const tdn::CallSite& site = tdn::CallSite::current()) {
    return ok || tdn::fail_at(site, "%s", error.c_str());
}

}  // namespace

bool tdn_utils_curl_download_file(const char* curl_lib, const char* url, const char* file_name) {
    name_curl_library(curl_lib);
    std::string error;
    return traced(tdc::utils::curl_download_file(url, file_name, &error), error);
}

bool tdn_utils_curl_download_file_in_memory(const char* curl_lib, const char* url, unsigned char** data,
                                            unsigned long long* size) {
    if (!data || !size) return TDN_FAIL("no place for the data or its size");
    *data = nullptr;
    *size = 0;
    name_curl_library(curl_lib);
    std::string error;
    tdc::u8* bytes = nullptr;
    tdc::u64 count = 0;
    if (!traced(tdc::utils::curl_download_file_in_memory(url, &bytes, &count, &error), error)) return false;
    // Listed as a block of at least one byte, so that an empty body is still a download.
    if (!tdn::data_buffer_add(tdn::engine_kernel(), bytes, count ? count : 1, tdn::DATA_BUFFER_DOWNLOAD))
        return false;
    *data = bytes;
    *size = count;
    return true;
}

bool tdn_utils_curl_free_memory(unsigned char* data) {
    if (!data) return false;
    return tdn::data_buffer_kill(tdn::engine_kernel(), data, true) ||
           TDN_FAIL("%p is no download: nothing is freed", static_cast<void*>(data));
}

bool tdn_utils_curl_get_file_time_and_size(const char* curl_lib, const char* url, double* time, char* text,
                                           long* size) {
    name_curl_library(curl_lib);
    std::string error;
    return traced(tdc::utils::curl_get_file_time_and_size(url, time, text, size, &error), error);
}

bool tdn_utils_curl_get_data(const char* curl_lib, const char* url, char* text, unsigned long long capacity,
                             unsigned long long* count) {
    name_curl_library(curl_lib);
    std::string error;
    tdc::u64 got = 0;
    const bool ok = traced(tdc::utils::curl_get_data(url, text, capacity, &got, &error), error);
    if (count) *count = got;
    return ok;
}
