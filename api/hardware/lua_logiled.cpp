// Script library td_logiled: its registration table in registration order. The target is read by
// the string rule (a number becomes its text), every other value by the integer rule.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/led_sdk.h"

namespace {

using namespace tdn::lua;

const LibEntry entries[] = {
    {"set_flash_lighting",
     answer<tdn_logitech_led_sdk_set_flash_lighting, in_i32, in_i32, in_i32, in_i32, in_i32>},
    {"set_key_lighting", answer<tdn_logitech_led_sdk_set_key_lighting, in_i32, in_i32, in_i32, in_i32>},
    {"set_lighting", answer<tdn_logitech_led_sdk_set_lighting, in_i32, in_i32, in_i32>},
    {"set_pulse_lighting",
     answer<tdn_logitech_led_sdk_set_pulse_lighting, in_i32, in_i32, in_i32, in_i32, in_i32>},
    {"set_target", answer<tdn_logitech_led_sdk_set_target, in_string>},
    {"stop_effects", answer<tdn_logitech_led_sdk_stop_effects>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_logiled(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "logiled", entries);
}
