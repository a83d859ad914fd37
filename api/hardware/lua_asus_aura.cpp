// Script library td_asus_aura: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"get_num_mb_light_ctrl", neutral<"i">},
    {"get_mb_light_ctrl_num_leds", neutral<"i">},
    {"set_mb_mode", nothing},
    {"set_mb_led_color", nothing},
    {"get_num_gpu_light_ctrl", neutral<"i">},
    {"get_gpu_light_ctrl_num_leds", neutral<"i">},
    {"set_gpu_mode", nothing},
    {"set_gpu_led_color", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_asus_aura(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "asus_aura", entries);
}
