// Script library td_skybox: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"create", neutral<"i">},
    {"resize", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_skybox(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "skybox", entries);
}
