// Script library td_leap: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_get_device_name(lua_State* L) { return push_neutral(L, "s"); }
int l_get_finger_bone_position(lua_State* L) { return push_neutral(L, "nnnnnn"); }
int l_get_finger_bone_direction(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_hand_palm_angles(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_hand_palm_normal(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_hand_palm_position(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_num_devices(lua_State* L) { return push_neutral(L, "n"); }
int l_get_num_fingers(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_hands(lua_State* L) { return push_neutral(L, "i"); }
int l_is_connected(lua_State* L) { return push_neutral(L, "i"); }
int l_update(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"get_device_name", l_get_device_name},
    {"get_finger_bone_position", l_get_finger_bone_position},
    {"get_finger_bone_direction", l_get_finger_bone_direction},
    {"get_hand_palm_angles", l_get_hand_palm_angles},
    {"get_hand_palm_normal", l_get_hand_palm_normal},
    {"get_hand_palm_position", l_get_hand_palm_position},
    {"get_num_devices", l_get_num_devices},
    {"get_num_fingers", l_get_num_fingers},
    {"get_num_hands", l_get_num_hands},
    {"is_connected", l_is_connected},
    {"update", l_update},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_leap(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "leap", entries);
}
