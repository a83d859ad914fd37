// The td_utils entries of the version check and of downloads.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "api/utils/data/lua_data.h"
#include "engine/failure_trace.h"
#include "scripting/lua/binding.h"
#include "tdc/zip.h"
#include "tdn/downloads.h"
#include "tdn/version_check.h"

namespace tdn::lua_data {

namespace {

using namespace tdn::lua;

// The result and the server's four components (zeros when the reply held none).
int push_check(lua_State* L, int result, const int* server) {
    return push_values(L, result, server[0], server[1], server[2], server[3]);
}

// The host, port and path, user agent and current version at `version_at`, then the wait.
struct CheckArgs {
    // The texts point into the script's strings, so the struct is for use within the entry while
    // its arguments are on the stack.
    const char* host;
    unsigned short port;
    const char* path;
    const char* agent;
    int current[4];
    unsigned long long wait_ms;
};

// `version_at` is the index of the first version component; the other three follow and the wait
// comes right after. With 5 the version is arguments 5 to 8 and the wait argument 9. The port
// keeps its low 16 bits, so 65616 becomes 80.
CheckArgs check_args(lua_State* L, int version_at) {
    CheckArgs a{arg_string(L, 1),
                static_cast<unsigned short>(arg_int(L, 2) & 0xFFFF),
                arg_string(L, 3),
                arg_string(L, 4),
                {},
                0};
    for (int i = 0; i < 4; ++i) a.current[i] = arg_i32(L, version_at + i);
    a.wait_ms = arg_count(L, version_at + 4);
    return a;
}

}  // namespace

int check_tordane_new_version(lua_State* L) {
    // Zeroed because a failed check may leave the array untouched, and all four components are
    // pushed whatever the result.
    int server[4] = {};
    const int result = tdn_utils_check_tordane_version(arg_i32(L, 1), server);
    return push_check(L, result, server);
}

// A GET with a fixed connection timeout of 4 seconds. The result is 1 for a newer server version,
// 0 for the same or an older one and -1 for a failed check.
int check_for_new_version(lua_State* L) {
    CheckArgs a = check_args(L, 5);
    int server[4] = {};
    const int result = tdn_utils_check_for_new_version_func_v3(
        a.host, a.port, a.path, a.agent, false, nullptr, a.current, server, a.wait_ms, 4, true);
    return push_check(L, result, server);
}

// As the entry above, but the timeout is argument 10, right after the wait; the check raises a
// value below 1 to 1 second.
int check_for_new_version_v2(lua_State* L) {
    CheckArgs a = check_args(L, 5);
    int server[4] = {};
    const int result = tdn_utils_check_for_new_version_func_v3(
        a.host, a.port, a.path, a.agent, false, nullptr, a.current, server, a.wait_ms, arg_i32(L, 10), true);
    return push_check(L, result, server);
}

// The post flag and the body are arguments 5 and 6, which moves the version to 7 to 10, the wait
// to 11 and the timeout to 12. A new argument before the version would shift all of these.
int check_for_new_version_v3(lua_State* L) {
    CheckArgs a = check_args(L, 7);
    int server[4] = {};
    const int result = tdn_utils_check_for_new_version_func_v3(a.host, a.port, a.path, a.agent,
                                                               arg_flag(L, 5), arg_string(L, 6), a.current,
                                                               server, a.wait_ms, arg_i32(L, 12), false);
    return push_check(L, result, server);
}

int curl_download_file_v1(lua_State* L) {
    push_bool(L, tdn_utils_curl_download_file(arg_string(L, 1), arg_string(L, 2), arg_string(L, 3)));
    return 1;
}

int curl_download_file_in_buffer(lua_State* L) {
    unsigned char* data = nullptr;
    unsigned long long size = 0;
    if (!tdn_utils_curl_download_file_in_memory(arg_string(L, 1), arg_string(L, 2), &data, &size)) {
        // Reset so that a failure pushes a null pointer and size 0, whatever the export left in
        // them.
        data = nullptr;
        size = 0;
    }
    // Light userdata is a bare pointer that Lua does not collect: the script owns the download and
    // must hand it to curl_free_buffer.
    lua_pushlightuserdata(L, data);
    push_int(L, static_cast<i64>(size));
    return 2;
}

int curl_free_buffer(lua_State* L) {
    // Only a listed download is freed; anything else is traced and left alone.
    if (unsigned char* data = static_cast<unsigned char*>(arg_pointer(L, 1)))
        tdn_utils_curl_free_memory(data);
    return 0;
}

// The export's own result is not pushed; what it did not write reaches the script as zeros and an
// empty text. The order is size, time, text.
int curl_get_file_time_and_size(lua_State* L) {
    double time = 0.0;
    char text[128] = {};
    long size = 0;
    tdn_utils_curl_get_file_time_and_size(arg_string(L, 1), arg_string(L, 2), &time, text, &size);
    push_int(L, static_cast<i32>(size));
    push_number(L, time);
    lua_pushstring(L, text);
    return 3;
}

int curl_get_data_v1(lua_State* L) {
    static constexpr const char* kEntry = "td_utils.curl_get_data_v1";
    u64 capacity = 0;
    // The area is allocated whole first: a capacity past the data-size limit is refused.
    if (!arg_size(L, 3, tdc::utils::get_data_size_limit(), kEntry, &capacity) || capacity == 0) {
        // The refusals and the normal path push the same two values, a text and a boolean, so a
        // script can unpack them without checking first.
        lua_pushstring(L, "");
        push_bool(L, false);
        return 2;
    }
    // calloc zeroes the area, so a failed download reads as an empty text below. The owner frees
    // it with std::free on each return, matching the allocation.
    std::unique_ptr<char, decltype(&std::free)> owned(
        static_cast<char*>(std::calloc(static_cast<size_t>(capacity), 1)), &std::free);
    char* area = owned.get();
    if (!area) {
        TDN_FAIL_AS(kEntry, "out of memory for %llu bytes", static_cast<unsigned long long>(capacity));
        lua_pushstring(L, "");
        push_bool(L, false);
        return 2;
    }
    unsigned long long count = 0;
    const bool ok = tdn_utils_curl_get_data(arg_string(L, 1), arg_string(L, 2), area, capacity, &count);
    // The length stops at the first zero byte or at the capacity, so an area filled to its last
    // byte is not read past its end. Text is pushed even when `ok` is false.
    lua_pushlstring(L, area, strnlen(area, static_cast<size_t>(capacity)));
    push_bool(L, ok);
    return 2;
}

}  // namespace tdn::lua_data
