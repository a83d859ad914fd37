// Script library td_skybox: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_resize(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"create", l_create},
    {"resize", l_resize},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_skybox(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "skybox", entries);
}
