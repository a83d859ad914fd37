#include "scripting/lua_ext.h"
#include "scripting/lua_libs.h"

// Placeholder until the engine's LuaGL lands: the module with its version and nothing else.
int luagl_open(lua_State* L) {
    tdn::lua::push_module(L, "gl");
    lua_pushliteral(L, "1.7");
    lua_setfield(L, -2, "_VERSION");
    return 1;
}
