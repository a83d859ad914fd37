#pragma once
// Functions of td_font that other script libraries register too, and the font entries of td_utils.

#include <lua.hpp>

namespace tdn::lua_font {

int l_set_scale(lua_State* L);

// The font entries of td_utils (lua_font_utils.cpp) that read their arguments themselves.
int l_font_create(lua_State* L);
int l_font_set_viewport_info_ptr(lua_State* L);
int l_font_render(lua_State* L);
int l_font_getptr(lua_State* L);
int l_font_render_ptr(lua_State* L);
int l_font_render3d(lua_State* L);
int l_font_render3d_ptr(lua_State* L);
int l_ftgl_font_texture_load(lua_State* L);
int l_ftgl_font_create(lua_State* L);
int l_ftgl_font_add_text2d(lua_State* L);
int l_ftgl_font_add_text3d(lua_State* L);
int l_ftgl_demo_start(lua_State* L);

}  // namespace tdn::lua_font
