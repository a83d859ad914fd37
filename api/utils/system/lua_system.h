#pragma once
// The td_utils entries of system information, time, message boxes, the progress bar and dropped
// files whose work is more than one exported call (rows of api/utils/lua_utils.cpp).

#include <lua.hpp>

#include <cstddef>

namespace tdn::lua_system {

// A wide text pushed as UTF-8, cut to `max` bytes on a character boundary.
void push_wide(lua_State* L, const wchar_t* text, size_t max);

int vendor_id_to_vendor_name(lua_State* L);
int get_lua_version(lua_State* L);
int get_platform_name(lua_State* L);
// get_app_dir, get_lib_dir and get_command_line: the text, empty until set.
int get_app_dir(lua_State* L);
int get_lib_dir(lua_State* L);
int get_command_line(lua_State* L);
// The demo directory, nil without a kernel.
int get_demo_dir(lua_State* L);
int extract_file_name_w(lua_State* L);
int extract_dir_from_filename_w(lua_State* L);
// "00:00:00", 0, 0, 0 for seconds the export refuses.
int time_to_hour_min_sec(lua_State* L);
int messagebox_question(lua_State* L);
int drop_files_get_file_by_index_w(lua_State* L);

}  // namespace tdn::lua_system
