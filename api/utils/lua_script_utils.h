/*
 * Declares the C functions through which a script runs other scripts, reads script errors, trades
 * signals and messages with the engine and drives user libraries. Each takes its arguments from
 * the Lua stack and returns the number of results it pushed. They hold no state of their own. The
 * id from l_dylib_load is what the later dylib calls take, up to l_dylib_unload.
 */
#pragma once
// Entries of td_utils that run scripts, exchange signals and messages, and drive user demo libraries.

#include <lua.hpp>

namespace tdn::lua_utils {

int l_exe_script(lua_State* L);
int l_exe_script_v2(lua_State* L);
int l_exe_script_v3(lua_State* L);
int l_exe_string(lua_State* L);
int l_execute_from_buffer(lua_State* L);
int l_do_file_from_zip(lua_State* L);
int l_script_check_file_compilation(lua_State* L);
int l_script_update_from_file(lua_State* L);
int l_exe_lua_script_dynlib(lua_State* L);
int l_script_get_error_message(lua_State* L);
int l_scripting_get_last_error_message(lua_State* L);
int l_dump_all_funcs(lua_State* L);
int l_preload_plugin(lua_State* L);
int l_script_plugin_set_param_1i(lua_State* L);
int l_post_signal_to_core3d(lua_State* L);
int l_get_signal_from_core3d(lua_State* L);
int l_post_message_to_core3d(lua_State* L);
int l_get_messagefrom_core3d(lua_State* L);
int l_dylib_load(lua_State* L);
int l_dylib_unload(lua_State* L);
int l_dylib_start(lua_State* L);
int l_dylib_stop(lua_State* L);
int l_dylib_frame(lua_State* L);
int l_dylib_resize(lua_State* L);
int l_dylib_set_message(lua_State* L);
int l_dylib_get_message(lua_State* L);
int l_set_new_scene_data(lua_State* L);
int l_renderer_getptr(lua_State* L);
int l_render_window_getptr(lua_State* L);

}  // namespace tdn::lua_utils
