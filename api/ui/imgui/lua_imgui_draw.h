#pragma once
// The td_imgui entries of GUI fonts that are more than one call of the kit: the font file names
// read for the archive lookup, and the buffer form's checked (pointer, count) pair.

#include "scripting/lua/binding.h"

namespace tdn::lua {

int imgui_add_font_from_file(lua_State* L);
int imgui_add_font_from_zip_file(lua_State* L);
int imgui_add_font_from_buffer(lua_State* L);

}  // namespace tdn::lua
