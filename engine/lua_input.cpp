// Script library td_input: the input family for scripts, on the window that id 0 names. Every
// entry reads its arguments leniently and answers zeros where the family answers false.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/input.h"
#include "tdn/window.h"

namespace {

using tdn::lua::arg_int;
using tdn::lua::push_bool;

u32 arg_u32(lua_State* L, int index) {
    return static_cast<u32>(arg_int(L, index));
}

int push_ints(lua_State* L, i64 a, i64 b) {
    lua_pushinteger(L, a);
    lua_pushinteger(L, b);
    return 2;
}

int l_keyboard_clear_key_buffer(lua_State*) {
    tdn_input_keyboard_clear_key_buffer();
    return 0;
}

int l_keyboard_update_buffer(lua_State*) {
    tdn_window3d_keyboard_update_buffer(0);
    return 0;
}

int l_keyboard_is_key_down(lua_State* L) {
    u32 down = 0;
    tdn_input_keyboard_is_key_down(arg_u32(L, 1), &down);
    lua_pushinteger(L, down);
    return 1;
}

int l_mouse_get_button_state(lua_State* L) {
    u32 state = 0;
    TDN_C_Input_GetMouseButtonState(arg_u32(L, 1), &state);
    lua_pushinteger(L, state);
    return 1;
}

int l_mouse_get_position(lua_State* L) {
    i32 x = 0, y = 0;
    TDN_C_Input_GetMousePos(&x, &y);
    return push_ints(L, x, y);
}

int l_mouse_get_position_v2(lua_State* L) {
    i32 x = 0, y = 0;
    tdn_input_mouse_get_position(&x, &y);
    return push_ints(L, x, y);
}

int l_mouse_get_position_delta(lua_State* L) {
    i32 dx = 0, dy = 0;
    tdn_input_mouse_get_position_delta(&dx, &dy);
    return push_ints(L, dx, dy);
}

int l_mouse_reset_position_delta(lua_State*) {
    tdn_input_mouse_reset_position_delta();
    return 0;
}

int l_mouse_set_position(lua_State* L) {
    tdn_input_mouse_set_position(static_cast<i32>(arg_int(L, 1)), static_cast<i32>(arg_int(L, 2)));
    return 0;
}

int l_mouse_get_wheel_delta(lua_State* L) {
    i32 delta = 0;
    TDN_C_Input_GetMouseWheelDelta(&delta);
    lua_pushinteger(L, delta);
    return 1;
}

int l_nothing(lua_State*) {
    return 0;
}

int l_mouse_show_cursor(lua_State* L) {
    TDN_C_Input_MouseShowCursor(arg_u32(L, 1));
    return 0;
}

int l_joystick_get_num_supported(lua_State* L) {
    lua_pushinteger(L, tdn_input_joystick_get_num());
    return 1;
}

// Joysticks 0 and 1 only; any other value, negative ones included, is none of them.
bool api_joystick(i64 joystick) {
    return joystick == 0 || joystick == 1;
}

int l_joystick_get_status(lua_State* L) {
    const i64 joystick = arg_int(L, 1);
    if (!api_joystick(joystick)) {
        lua_pushinteger(L, -1);
        return 1;
    }
    u32 state = 0;
    tdn_input_joystick_get_status(static_cast<u32>(joystick), &state);
    lua_pushinteger(L, state);
    return 1;
}

int l_joystick_get_button_state(lua_State* L) {
    const i64 joystick = arg_int(L, 1);
    const i64 button = arg_int(L, 2);
    if (!api_joystick(joystick) || button < 0 || button > 3) {
        lua_pushinteger(L, -1);
        return 1;
    }
    u32 state = 0;
    tdn_input_joystick_get_button_state(static_cast<u32>(joystick), static_cast<u32>(button), &state);
    lua_pushinteger(L, state);
    return 1;
}

int l_joystick_get_position(lua_State* L) {
    f32 xyz[3] = {0.0f, 0.0f, 0.0f};
    const i64 joystick = arg_int(L, 1);
    if (api_joystick(joystick)) tdn_input_joystick_get_position(static_cast<u32>(joystick), xyz);
    for (f32 v : xyz) lua_pushnumber(L, v);
    return 3;
}

int l_joystick_init_di(lua_State* L) {
    push_bool(L, tdn_input_dxi_joystick_init(0));
    return 1;
}

int l_joystick_terminate_di(lua_State* L) {
    push_bool(L, tdn_input_dxi_joystick_terminate(0));
    return 1;
}

int l_joystick_poll_di(lua_State* L) {
    push_bool(L, tdn_input_dxi_joystick_poll(0));
    return 1;
}

const tdn::lua::LibEntry entries[] = {
    {"keyboard_clear_key_buffer", l_keyboard_clear_key_buffer},
    {"keyboard_update_buffer", l_keyboard_update_buffer},
    {"keyboard_is_key_down", l_keyboard_is_key_down},
    {"mouse_get_button_state", l_mouse_get_button_state},
    {"mouse_get_position", l_mouse_get_position},
    {"mouse_getpos", l_mouse_get_position},
    {"mouse_get_position_v2", l_mouse_get_position_v2},
    {"mouse_get_position_delta", l_mouse_get_position_delta},
    {"mouse_reset_position_delta", l_mouse_reset_position_delta},
    {"mouse_set_position", l_mouse_set_position},
    {"mouse_get_wheel_delta", l_mouse_get_wheel_delta},
    {"mouse_reset_wheel_delta", l_nothing},
    {"mouse_lock_position_to_screen_center", l_nothing},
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
