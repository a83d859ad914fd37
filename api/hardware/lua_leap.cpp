// Script library td_leap: its registration table in registration order. Arguments are read by the
// integer rule; only is_connected and get_num_devices load the plugin, as their exports do.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/leap_motion.h"
#include "tdn/leap_motion.h"

namespace {

using namespace tdn::lua;

// The count as a Lua float, unlike the other counts.
int l_get_num_devices(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(tdn_leapmotion_get_num_devices()));
    return 1;
}

const LibEntry entries[] = {
    {"get_device_name", entry<tdn_leapmotion_get_device_name, in_i32, out_text<tdc::kLeapDeviceNameBytes>>},
    {"get_finger_bone_position",
     entry<tdn_leapmotion_get_finger_bone_position, in_i32, in_i32, in_i32, out_f32s<3>, out_f32s<3>>},
    {"get_finger_bone_direction",
     entry<tdn_leapmotion_get_finger_bone_direction, in_i32, in_i32, in_i32, out_f32s<3>>},
    {"get_hand_palm_angles", entry<tdn_leapmotion_get_hand_palm_angles, in_i32, out_f32, out_f32, out_f32>},
    {"get_hand_palm_normal", entry<tdn_leapmotion_get_hand_palm_normal, in_i32, out_f32s<3>>},
    {"get_hand_palm_position", entry<tdn_leapmotion_get_hand_palm_position, in_i32, out_f32s<3>>},
    {"get_num_devices", l_get_num_devices},
    {"get_num_fingers", answer<tdn_leapmotion_get_num_fingers, in_i32>},
    {"get_num_hands", answer<tdn_leapmotion_get_num_hands>},
    {"is_connected", answer<tdn_leapmotion_is_connected>},
    {"update", entry<tdn_leapmotion_update>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_leap(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "leap", entries);
}
