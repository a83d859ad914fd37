// Script library td_asus_aura: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_get_num_mb_light_ctrl(lua_State* L) { return push_neutral(L, "i"); }
int l_get_mb_light_ctrl_num_leds(lua_State* L) { return push_neutral(L, "i"); }
int l_set_mb_mode(lua_State*) { return 0; }
int l_set_mb_led_color(lua_State*) { return 0; }
int l_get_num_gpu_light_ctrl(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_light_ctrl_num_leds(lua_State* L) { return push_neutral(L, "i"); }
int l_set_gpu_mode(lua_State*) { return 0; }
int l_set_gpu_led_color(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"get_num_mb_light_ctrl", l_get_num_mb_light_ctrl},
    {"get_mb_light_ctrl_num_leds", l_get_mb_light_ctrl_num_leds},
    {"set_mb_mode", l_set_mb_mode},
    {"set_mb_led_color", l_set_mb_led_color},
    {"get_num_gpu_light_ctrl", l_get_num_gpu_light_ctrl},
    {"get_gpu_light_ctrl_num_leds", l_get_gpu_light_ctrl_num_leds},
    {"set_gpu_mode", l_set_gpu_mode},
    {"set_gpu_led_color", l_set_gpu_led_color},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_asus_aura(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "asus_aura", entries);
}
