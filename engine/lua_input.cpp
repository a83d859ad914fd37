// Script library td_input: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_keyboard_clear_key_buffer(lua_State*) { return 0; }
int l_keyboard_update_buffer(lua_State*) { return 0; }
int l_keyboard_is_key_down(lua_State* L) { return push_neutral(L, "i"); }
int l_mouse_get_button_state(lua_State* L) { return push_neutral(L, "i"); }
int l_mouse_get_position(lua_State* L) { return push_neutral(L, "ii"); }
int l_mouse_getpos(lua_State* L) { return push_neutral(L, "ii"); }
int l_mouse_get_position_v2(lua_State* L) { return push_neutral(L, "ii"); }
int l_mouse_get_position_delta(lua_State* L) { return push_neutral(L, "ii"); }
int l_mouse_reset_position_delta(lua_State*) { return 0; }
int l_mouse_set_position(lua_State*) { return 0; }
int l_mouse_get_wheel_delta(lua_State* L) { return push_neutral(L, "i"); }
int l_mouse_reset_wheel_delta(lua_State*) { return 0; }
int l_mouse_lock_position_to_screen_center(lua_State*) { return 0; }
int l_mouse_show_cursor(lua_State*) { return 0; }
int l_joystick_get_num_supported(lua_State* L) { return push_neutral(L, "i"); }
int l_joystick_get_status(lua_State* L) { return push_neutral(L, "i"); }
int l_joystick_get_button_state(lua_State* L) { return push_neutral(L, "i"); }
int l_joystick_get_position(lua_State* L) { return push_neutral(L, "nnn"); }
int l_joystick_init_di(lua_State* L) { return push_neutral(L, "i"); }
int l_joystick_terminate_di(lua_State* L) { return push_neutral(L, "i"); }
int l_joystick_poll_di(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"keyboard_clear_key_buffer", l_keyboard_clear_key_buffer},
    {"keyboard_update_buffer", l_keyboard_update_buffer},
    {"keyboard_is_key_down", l_keyboard_is_key_down},
    {"mouse_get_button_state", l_mouse_get_button_state},
    {"mouse_get_position", l_mouse_get_position},
    {"mouse_getpos", l_mouse_getpos},
    {"mouse_get_position_v2", l_mouse_get_position_v2},
    {"mouse_get_position_delta", l_mouse_get_position_delta},
    {"mouse_reset_position_delta", l_mouse_reset_position_delta},
    {"mouse_set_position", l_mouse_set_position},
    {"mouse_get_wheel_delta", l_mouse_get_wheel_delta},
    {"mouse_reset_wheel_delta", l_mouse_reset_wheel_delta},
    {"mouse_lock_position_to_screen_center", l_mouse_lock_position_to_screen_center},
    {"mouse_show_cursor", l_mouse_show_cursor},
    {"joystick_get_num_supported", l_joystick_get_num_supported},
    {"joystick_get_status", l_joystick_get_status},
    {"joystick_get_button_state", l_joystick_get_button_state},
    {"joystick_get_position", l_joystick_get_position},
    {"joystick_init_di", l_joystick_init_di},
    {"joystick_terminate_di", l_joystick_terminate_di},
    {"joystick_poll_di", l_joystick_poll_di},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_input(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "input", entries);
}
