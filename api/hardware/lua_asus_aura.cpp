// Script library td_asus_aura: its registration table in registration order. Numbers are read by
// the integer rule; a colour keeps the low 8 bits of each of its three values.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/led_sdk.h"

namespace {

using namespace tdn::lua;

// Three colour values into the bytes the export takes, in argument order.
struct in_color : kind {
    static constexpr int reads = 3;
    u8 value[3];
    in_color(lua_State* L, int index) {
        for (int i = 0; i < 3; ++i) value[i] = static_cast<u8>(arg_int(L, index + i));
    }
    const u8* arg() const { return value; }
};

const LibEntry entries[] = {
    {"get_num_mb_light_ctrl", entry<tdn_asus_aura_get_num_mb_light_ctrl, out<u64>>},
    {"get_mb_light_ctrl_num_leds", entry<tdn_asus_aura_get_mb_light_ctrl_num_leds, in_int, out<u64>>},
    {"set_mb_mode", entry<tdn_asus_aura_set_mb_mode, in_int, in_i32>},
    {"set_mb_led_color", entry<tdn_asus_aura_set_mb_led_color, in_int, in_int, in_color>},
    {"get_num_gpu_light_ctrl", entry<tdn_asus_aura_get_num_gpu_light_ctrl, out<u64>>},
    {"get_gpu_light_ctrl_num_leds", entry<tdn_asus_aura_get_gpu_light_ctrl_num_leds, in_int, out<u64>>},
    {"set_gpu_mode", entry<tdn_asus_aura_set_gpu_mode, in_int, in_i32>},
    {"set_gpu_led_color", entry<tdn_asus_aura_set_gpu_led_color, in_int, in_int, in_color>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_asus_aura(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "asus_aura", entries);
}
