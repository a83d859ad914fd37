#pragma once
// The td_imgui entries of windows, layout and style that are more than one call of the kit: the
// window openers with their reordered placement and their flag results, the window size from two
// getters, and the item rectangle pushed as integers.

#include "scripting/lua/binding.h"

namespace tdn::lua {

int imgui_window_begin(lua_State* L);
int imgui_window_begin_v2(lua_State* L);
int imgui_window_begin_v3(lua_State* L);
int imgui_get_window_size(lua_State* L);
int imgui_get_item_rect(lua_State* L);

}  // namespace tdn::lua
