#pragma once
// Functions of td_physx3 that other script libraries register too.

#include <lua.hpp>

namespace tdn::lua_physx3 {

int l_rb_alloc_actors(lua_State* L);
int l_rb_free_actors(lua_State* L);
int l_rb_set_actor_render_state(lua_State* L);

}  // namespace tdn::lua_physx3
