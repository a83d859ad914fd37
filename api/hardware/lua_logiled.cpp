// Script library td_logiled: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;

const tdn::lua::LibEntry entries[] = {
    {"set_flash_lighting", neutral<"i">},
    {"set_key_lighting", neutral<"i">},
    {"set_lighting", neutral<"i">},
    {"set_pulse_lighting", neutral<"i">},
    {"set_target", neutral<"i">},
    {"stop_effects", neutral<"i">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_logiled(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "logiled", entries);
}
