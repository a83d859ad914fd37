#pragma once
// The td_utils entries of the data that script threads share whose work is more than one exported
// call (rows of api/utils/lua_utils.cpp): texts copied out under the variable list's lock, wide
// texts converted on the way, the process-wide text array, network messages and sleeping.

#include <lua.hpp>

namespace tdn::lua_shared {

// Shared variables (lua_shared_variables.cpp).
int get_value_4i(lua_State* L);
int get_value_4i_v2(lua_State* L);
int get_value_str(lua_State* L);
int get_value_str_v2(lua_State* L);
int set_value_wstr(lua_State* L);
int set_value_wstr_v2(lua_State* L);
int get_value_wstr(lua_State* L);
int get_value_wstr_v2(lua_State* L);
int get_array_value_str(lua_State* L);
int get_array_value_str_v2(lua_State* L);
int set_array_value_wstr(lua_State* L);
int set_array_value_wstr_v2(lua_State* L);
int get_array_value_wstr(lua_State* L);
int get_array_value_wstr_v2(lua_State* L);

// Process-wide arrays, network messages and threads (lua_thread_utils.cpp).
int global_array_char_get(lua_State* L);
int network_message_pop(lua_State* L);
int thread_sleep(lua_State* L);

// Traces and scripts (lua_script_entries.cpp).
int trace_w(lua_State* L);
int do_file_from_sqlite3_blob(lua_State* L);

}  // namespace tdn::lua_shared
