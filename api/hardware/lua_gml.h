#pragma once
// Functions of td_gml that other script libraries register too.

#include <lua.hpp>

namespace tdn::lua_gml {

int l_update(lua_State* L);
int l_get_cpu_name(lua_State* L);
int l_get_cpu_mem_size(lua_State* L);

}  // namespace tdn::lua_gml
