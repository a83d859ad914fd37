// Script library td_leap: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;

int l_update(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"get_device_name", neutral<"s">},
    {"get_finger_bone_position", neutral<"nnnnnn">},
    {"get_finger_bone_direction", neutral<"nnn">},
    {"get_hand_palm_angles", neutral<"nnn">},
    {"get_hand_palm_normal", neutral<"nnn">},
    {"get_hand_palm_position", neutral<"nnn">},
    {"get_num_devices", neutral<"n">},
    {"get_num_fingers", neutral<"i">},
    {"get_num_hands", neutral<"i">},
    {"is_connected", neutral<"i">},
    {"update", l_update},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_leap(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "leap", entries);
}
