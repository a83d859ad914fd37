#pragma once
// The tweak-bar entries of td_utils (twbar_*), registered in its table.

#include <lua.hpp>

namespace tdn::lua_twbar {

int l_init(lua_State* L);
int l_terminate(lua_State* L);
int l_define(lua_State* L);
int l_create(lua_State* L);
int l_kill(lua_State* L);
int l_resize(lua_State* L);
int l_add_separator(lua_State* L);
int l_add_caption(lua_State* L);
int l_add_var_float(lua_State* L);
int l_add_var_integer(lua_State* L);
int l_add_var_boolean(lua_State* L);
// Both add a direction variable from the global table's x, y and z.
int l_add_var_dir3f(lua_State* L);
int l_add_var_rgba(lua_State* L);
int l_add_var_quat4f(lua_State* L);
int l_update(lua_State* L);
int l_draw(lua_State* L);

}  // namespace tdn::lua_twbar
