// Script library td_physx3: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_TODO(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"TODO", l_TODO},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_physx3(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "physx3", entries);
}
