#pragma once
// The td_imgui entries of widgets that are more than one call of the kit: the text inputs, whose
// buffers the entry makes for the call, and the clipboard read into its fixed buffer.

#include "scripting/lua/binding.h"

namespace tdn::lua {

int imgui_input_text256(lua_State* L);
int imgui_input_text256_v2(lua_State* L);
int imgui_input_text(lua_State* L);
int imgui_input_text_multiline(lua_State* L);
int imgui_clipboard_get_text_64k(lua_State* L);

}  // namespace tdn::lua
