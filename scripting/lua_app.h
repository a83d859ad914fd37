#pragma once
// Functions of td_app that other script libraries register too.

#include <lua.hpp>

namespace tdn::lua_app {

int l_stop_demo(lua_State* L);
int l_set_title_bar(lua_State* L);
int l_get_title_bar(lua_State* L);

}  // namespace tdn::lua_app
