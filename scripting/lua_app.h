#pragma once
// Entries of td_app that other script libraries register too.

#include "scripting/lua/binding.h"
#include "tdn/app.h"

namespace tdn::lua_app {

inline constexpr lua_CFunction l_stop_demo = lua::entry<tdn_app_set_stop_demo_state, lua::fixed<true>>;
int l_set_title_bar(lua_State* L);
inline constexpr lua_CFunction l_get_title_bar = lua::answer<tdn_app_get_title_bar>;

}  // namespace tdn::lua_app
