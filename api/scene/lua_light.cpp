// Script library td_light: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_bind(lua_State*) { return 0; }
int l_enable_double_side(lua_State*) { return 0; }
int l_set_index(lua_State*) { return 0; }
int l_set_ambient(lua_State*) { return 0; }
int l_get_ambient(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_set_diffuse(lua_State*) { return 0; }
int l_get_diffuse(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_set_specular(lua_State*) { return 0; }
int l_get_specular(lua_State* L) { return push_neutral(L, "nnnn"); }

const tdn::lua::LibEntry entries[] = {
    {"create", l_create},
    {"bind", l_bind},
    {"enable_double_side", l_enable_double_side},
    {"set_index", l_set_index},
    {"set_ambient", l_set_ambient},
    {"get_ambient", l_get_ambient},
    {"set_diffuse", l_set_diffuse},
    {"get_diffuse", l_get_diffuse},
    {"set_specular", l_set_specular},
    {"get_specular", l_get_specular},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_light(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "light", entries);
}
