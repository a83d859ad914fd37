#pragma once
// Functions of td_font that other script libraries register too.

#include <lua.hpp>

namespace tdn::lua_font {

int l_set_scale(lua_State* L);

}  // namespace tdn::lua_font
