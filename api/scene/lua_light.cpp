// Script library td_light: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"create", neutral<"i">},
    {"bind", nothing},
    {"enable_double_side", nothing},
    {"set_index", nothing},
    {"set_ambient", nothing},
    {"get_ambient", neutral<"nnnn">},
    {"set_diffuse", nothing},
    {"get_diffuse", neutral<"nnnn">},
    {"set_specular", nothing},
    {"get_specular", neutral<"nnnn">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_light(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "light", entries);
}
