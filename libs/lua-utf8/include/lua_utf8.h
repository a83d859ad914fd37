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

/* Pushes a new table with the library's functions and its "charpattern" text; answers 1. Used as
 * the opener of the "utf8" library and as the entry point of the loadable module "lua-utf8". */
LUA_UTF8_API int luaopen_utf8(lua_State* L);

#ifdef __cplusplus
}
#endif

#endif
