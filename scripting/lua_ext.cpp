/*
 * Gives the imported openers their public names, passing the state through and returning each
 * one's result count unchanged.
 */
#include "scripting/lua_ext.h"

// The archives' own openers, renamed when they are imported.
extern "C" {
int tdn_debian_luaopen_lfs(lua_State* L);
int tdn_debian_luaopen_socket_core(lua_State* L);
int tdn_debian_luaopen_mime_core(lua_State* L);
int tdn_debian_luaopen_luasql_sqlite3(lua_State* L);
}

extern "C" {
int luaopen_lfs(lua_State* L) { return tdn_debian_luaopen_lfs(L); }
int luaopen_socket_core(lua_State* L) { return tdn_debian_luaopen_socket_core(L); }
int luaopen_mime_core(lua_State* L) { return tdn_debian_luaopen_mime_core(L); }
}

namespace tdn::lua {
// Has C++ linkage and no export mark, unlike the three above; the state opener puts it in
// package.preload as "luasql".
int open_luasql_sqlite3(lua_State* L) { return tdn_debian_luaopen_luasql_sqlite3(L); }
}  // namespace tdn::lua
