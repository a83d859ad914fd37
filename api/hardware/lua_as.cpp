// Script library td_as: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_set_render_target(lua_State*) { return 0; }
int l_scan(lua_State* L) { return push_neutral(L, "i"); }
int l_scan_threaded(lua_State* L) { return push_neutral(L, "i"); }
int l_reset(lua_State*) { return 0; }
int l_cleanup(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"create", l_create},
    {"set_render_target", l_set_render_target},
    {"scan", l_scan},
    {"scan_threaded", l_scan_threaded},
    {"reset", l_reset},
    {"cleanup", l_cleanup},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_as(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "as", entries);
}
