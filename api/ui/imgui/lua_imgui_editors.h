#pragma once
// The td_imgui entries of the editors that are more than one call of the kit: sizes taken as 64
// bits, the byte value cut to 8 bits, and the (buffer, size) pairs checked by the data-range reader.

#include "scripting/lua/binding.h"

namespace tdn::lua {

int imgui_color_text_editor_create(lua_State* L);
int imgui_color_text_editor_get_cursor_position(lua_State* L);
int imgui_memory_editor_create(lua_State* L);
int imgui_memory_editor_resize(lua_State* L);
int imgui_memory_editor_set_value_1u8(lua_State* L);
int imgui_memory_editor_read_data_from_buffer(lua_State* L);
int imgui_memory_editor_write_data_to_buffer(lua_State* L);

}  // namespace tdn::lua
