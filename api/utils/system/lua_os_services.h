#pragma once
// The td_utils entries of the operating-system services whose work is more than one exported call
// (rows of api/utils/lua_utils.cpp).

#include <lua.hpp>

namespace tdn::lua_os_services {

// The value as 1 or 0 and the text ("" when not read), read into 4096 bytes.
int win_registry_read_value_string(lua_State* L);
// The text stored with its terminator: its length plus one as the byte count.
int win_registry_write_value_string(lua_State* L);
// The text ("" when the clipboard holds none) and its length.
int clipboard_get_text(lua_State* L);
// The chosen path ("" when none) and 1 or 0.
int nfd_open_dialog(lua_State* L);
int nfd_save_dialog(lua_State* L);
int nfd_pick_folder(lua_State* L);
// The sanitized text; nothing for an empty text, nil for none.
int sanitize_string(lua_State* L);

}  // namespace tdn::lua_os_services
