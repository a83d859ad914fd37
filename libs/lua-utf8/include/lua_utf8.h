/* The lua-utf8 library: UTF-8 aware string functions for Lua 5.4. */
#ifndef LUA_UTF8_H
#define LUA_UTF8_H

#if defined(_WIN32) && defined(LUA_UTF8_MODULE)
#define LUA_UTF8_API __declspec(dllexport)
#elif defined(__GNUC__)
#define LUA_UTF8_API __attribute__((visibility("default")))
#else
#define LUA_UTF8_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct lua_State lua_State;

/* Pushes a new table with the library's functions and its "charpattern" text; answers 1.
 * The loadable module "lua-utf8" exports it as luaopen_utf8, the name Lua's loader looks for. The
 * static library names it lua_utf8_open, so that a program linking it keeps Lua's own
 * luaopen_utf8 and exports nothing that would take its place in the process. */
#if defined(LUA_UTF8_MODULE)
LUA_UTF8_API int luaopen_utf8(lua_State* L);
#define lua_utf8_open luaopen_utf8
#else
int lua_utf8_open(lua_State* L);
#endif

#ifdef __cplusplus
}
#endif

#endif
