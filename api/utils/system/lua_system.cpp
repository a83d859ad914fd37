/*
 * Turns system, path and time queries into Lua results. Wide-character exports are reached by
 * converting the UTF-8 argument to wide, calling with a zeroed buffer, and passing the result to
 * push_wide, which converts it back and limits its length. Queries without an answer push nil, an
 * empty text or zeros, depending on the entry, so a script gets a fixed number of results each
 * time.
 */
#include "api/utils/system/lua_system.h"

#include <cstdio>
#include <string>

#include "scripting/lua/binding.h"
#include "tdc/text.h"
#include "tdn/system_info.h"
#include "tdn/window_services.h"

namespace tdn::lua_system {

// The wide result as UTF-8, cut to `max` bytes on a character boundary.
void push_wide(lua_State* L, const wchar_t* text, size_t max) {
    std::string utf8 = tdc::utils::wide_to_utf8(text);
    if (utf8.size() > max) {
        // Steps back while the first byte to be cut off is a continuation byte (10xxxxxx). With
        // max 4 and the bytes 61 62 63 C3 A9, n moves from 4 to 3 and "abc" is left, not half a
        // character. utf8[n] is in range because the size exceeds max.
        size_t n = max;
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
        utf8.resize(n);
    }
    lua_pushlstring(L, utf8.data(), utf8.size());
}

namespace {

// UTF-8 arguments become wide texts of at most this many characters, and results come back from
// wide texts of at most 1023.
constexpr size_t kWideArgMax = 2047;
constexpr size_t kWideResult = 1024;
// UTF-8 results are cut to this many bytes.
constexpr size_t kUtf8ResultMax = 2047;

// When the getter answers false, null goes to push_text, whatever the getter left in its pointer.
int push_engine_text(lua_State* L, bool (*get)(char**)) {
    char* text = nullptr;
    lua::push_text(L, get(&text) ? text : nullptr);
    return 1;
}

// The answer of `extract` is not used: the buffer starts as zeros, so a missing argument, or a
// call that writes nothing, pushes the empty text.
int extract_w(lua_State* L, bool (*extract)(const wchar_t*, wchar_t*, unsigned long long)) {
    wchar_t result[kWideResult] = {};
    if (const char* path = lua::arg_string(L, 1)) {
        const std::wstring wide = tdc::utils::utf8_to_wide(path, kWideArgMax);
        extract(wide.c_str(), result, kWideResult);
    }
    push_wide(L, result, kUtf8ResultMax);
    return 1;
}

}  // namespace

int vendor_id_to_vendor_name(lua_State* L) {
    if (const char* name = tdn_utils_vendor_name_from_vendor_id(lua::arg_i32(L, 1)))
        lua_pushstring(L, name);
    else
        lua_pushnil(L);
    return 1;
}

int get_lua_version(lua_State* L) {
    // For Lua 5.4.6 the macros are 504 and 50406, which gives 5, 4 and 6.
    return lua::push_values(L, LUA_VERSION_NUM / 100, LUA_VERSION_NUM % 100, LUA_VERSION_RELEASE_NUM % 100);
}

int get_platform_name(lua_State* L) {
    char* name = nullptr;
    if (tdn_utils_get_platform_name(&name) && name)
        lua_pushstring(L, name);
    else
        lua_pushnil(L);
    return 1;
}

int get_app_dir(lua_State* L) { return push_engine_text(L, tdn_utils_get_host_app_dir); }
int get_lib_dir(lua_State* L) { return push_engine_text(L, tdn_utils_get_scripting_libs_dir); }
int get_command_line(lua_State* L) { return push_engine_text(L, tdn_utils_get_command_line); }

int get_demo_dir(lua_State* L) {
    char* dir = nullptr;
    if (TDN_C_Utils_GetScenegraphDirectory(&dir) && dir)
        lua_pushstring(L, dir);
    else
        lua_pushnil(L);
    return 1;
}

int extract_file_name_w(lua_State* L) { return extract_w(L, tdn_utils_extract_file_name_w); }
int extract_dir_from_filename_w(lua_State* L) { return extract_w(L, tdn_utils_extract_dir_from_filename_w); }

int time_to_hour_min_sec(lua_State* L) {
    int hms[3] = {0, 0, 0};
    char text[12] = "00:00:00";
    if (!tdn_utils_time_to_hour_min_sec(lua::arg_float(L, 1), hms, text)) {
        // Set again after a refusal, so the script sees zeros whatever the call had already
        // written.
        hms[0] = hms[1] = hms[2] = 0;
        std::snprintf(text, sizeof(text), "00:00:00");
    }
    return lua::push_values(L, static_cast<const char*>(text), hms[0], hms[1], hms[2]);
}

int messagebox_question(lua_State* L) {
    // Stays 0 when the box is refused, since the export then leaves the button alone.
    int button = 0;
    tdn_utils_messagebox_question(lua::arg_name(L, 1), &button);
    lua::push_int(L, button);
    return 1;
}

int drop_files_get_file_by_index_w(lua_State* L) {
    wchar_t name[kWideResult] = {};
    tdn_utils_drop_files_get_file_by_index_w(lua::arg_count(L, 1), name, kWideResult);
    // At most 1023 bytes of UTF-8, as the narrow names.
    push_wide(L, name, kWideResult - 1);
    return 1;
}

}  // namespace tdn::lua_system
