/*
 * Builds the module table: LUAGL_FUNCTIONS expands to pairs of a name and its `gl_` function, and
 * the constants and version join them in the same table, which stays on the stack as the result.
 */
#include "luagl.h"

#include "client_arrays.h"

#include "constants.h"
#include "functions.h"

namespace {

const luaL_Reg kFunctions[] = {
#define LUAGL_ENTRY(name) {#name, luagl::gl_##name},
    LUAGL_FUNCTIONS(LUAGL_ENTRY)
#undef LUAGL_ENTRY
        {nullptr, nullptr},
};

}  // namespace

int luagl_open(lua_State* L) {
    // The counts are only size hints; the table grows if it needs more.
    lua_createtable(L, 0, static_cast<int>(sizeof(kFunctions) / sizeof(kFunctions[0])) + 600);
    luaL_setfuncs(L, kFunctions, 0);
    luagl::set_constants(L, -1);
    lua_pushliteral(L, "1.7");
    lua_setfield(L, -2, "_VERSION");
    return 1;
}

long long luagl_client_array_vertex_limit() { return luagl::client_array_vertex_limit_of_current(); }
