// Script library td_as: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"create", neutral<"i">}, {"set_render_target", nothing},
    {"scan", neutral<"i">},   {"scan_threaded", neutral<"i">},
    {"reset", nothing},       {"cleanup", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_as(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "as", entries);
}
