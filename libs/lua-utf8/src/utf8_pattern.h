/* Lua patterns over characters instead of bytes: find, match, gmatch and gsub. */
#ifndef LUA_UTF8_PATTERN_H
#define LUA_UTF8_PATTERN_H

#include <lua.h>

int lutf8_find(lua_State* L);
int lutf8_match(lua_State* L);
int lutf8_gmatch(lua_State* L);
int lutf8_gsub(lua_State* L);

#endif
