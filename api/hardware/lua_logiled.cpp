// Script library td_logiled: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_set_flash_lighting(lua_State* L) { return push_neutral(L, "i"); }
int l_set_key_lighting(lua_State* L) { return push_neutral(L, "i"); }
int l_set_lighting(lua_State* L) { return push_neutral(L, "i"); }
int l_set_pulse_lighting(lua_State* L) { return push_neutral(L, "i"); }
int l_set_target(lua_State* L) { return push_neutral(L, "i"); }
int l_stop_effects(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"set_flash_lighting", l_set_flash_lighting},
    {"set_key_lighting", l_set_key_lighting},
    {"set_lighting", l_set_lighting},
    {"set_pulse_lighting", l_set_pulse_lighting},
    {"set_target", l_set_target},
    {"stop_effects", l_stop_effects},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_logiled(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "logiled", entries);
}
