// Script library td_input: the input family for scripts, on the window that id 0 names. Every
// entry reads its arguments leniently and answers zeros where the family answers false.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/input.h"
#include "tdn/window.h"

namespace {

using namespace tdn::lua;

// Joysticks 0 and 1 only; any other value, negative ones included, is none of them.
bool api_joystick(i64 joystick) { return joystick == 0 || joystick == 1; }

// A joystick that is none of them answers -1 (its position zeros).
int l_joystick_get_status(lua_State* L) {
    if (!api_joystick(arg_int(L, 1))) return push_values(L, -1);
    return entry<tdn_input_joystick_get_status, in_u32, out_u32>(L);
}

int l_joystick_get_button_state(lua_State* L) {
    const i64 button = arg_int(L, 2);
    if (!api_joystick(arg_int(L, 1)) || button < 0 || button > 3) return push_values(L, -1);
    return entry<tdn_input_joystick_get_button_state, in_u32, in_u32, out_u32>(L);
}

int l_joystick_get_position(lua_State* L) {
    if (!api_joystick(arg_int(L, 1))) return push_values(L, 0.0f, 0.0f, 0.0f);
    return entry<tdn_input_joystick_get_position, in_u32, out_f32s<3>>(L);
}

const LibEntry entries[] = {
    {"keyboard_clear_key_buffer", entry<tdn_input_keyboard_clear_key_buffer>},
    {"keyboard_update_buffer", entry<tdn_window3d_keyboard_update_buffer, current_window>},
    {"keyboard_is_key_down", entry<tdn_input_keyboard_is_key_down, in_u32, out_u32>},
    {"mouse_get_button_state", entry<TDN_C_Input_GetMouseButtonState, in_u32, out_u32>},
    {"mouse_get_position", entry<TDN_C_Input_GetMousePos, out_i32, out_i32>},
    {"mouse_getpos", entry<TDN_C_Input_GetMousePos, out_i32, out_i32>},  // same as mouse_get_position
    {"mouse_get_position_v2", entry<tdn_input_mouse_get_position, out_i32, out_i32>},
    {"mouse_get_position_delta", entry<tdn_input_mouse_get_position_delta, out_i32, out_i32>},
    {"mouse_reset_position_delta", entry<tdn_input_mouse_reset_position_delta>},
    {"mouse_set_position", entry<tdn_input_mouse_set_position, in_i32, in_i32>},
    {"mouse_get_wheel_delta", entry<TDN_C_Input_GetMouseWheelDelta, out_i32>},
    {"mouse_reset_wheel_delta", nothing},
    {"mouse_lock_position_to_screen_center", nothing},
    {"mouse_show_cursor", entry<TDN_C_Input_MouseShowCursor, in_u32>},
    {"joystick_get_num_supported", answer<tdn_input_joystick_get_num>},
    {"joystick_get_status", l_joystick_get_status},
    {"joystick_get_button_state", l_joystick_get_button_state},
    {"joystick_get_position", l_joystick_get_position},
    {"joystick_init_di", answer<tdn_input_dxi_joystick_init, current_window>},
    {"joystick_terminate_di", answer<tdn_input_dxi_joystick_terminate, current_window>},
    {"joystick_poll_di", answer<tdn_input_dxi_joystick_poll, current_window>},
    {stop_dump_name, stop_dump},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_input(lua_State* L, const char* prefix) {
    return register_lua_lib(L, prefix, "input", entries);
}
