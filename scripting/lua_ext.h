#pragma once
// The Lua extension libraries the engine carries. The first three openers are exported for Lua
// modules and hosts that load them from the engine; they wrap Debian's builds of LuaFileSystem and
// the LuaSocket and MIME cores (see cmake/TdnLuaExt.cmake for how those are imported).

#include <lua.hpp>

#include "tdn/export.h"

extern "C" {
TDN_API int luaopen_lfs(lua_State* L);
TDN_API int luaopen_socket_core(lua_State* L);
TDN_API int luaopen_mime_core(lua_State* L);
}

namespace tdn::lua {
// LuaSQL's SQLite3 driver: returns the driver table.
int open_luasql_sqlite3(lua_State* L);
}  // namespace tdn::lua
