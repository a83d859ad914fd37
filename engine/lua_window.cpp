// Script library td_window: the window family for scripts. The first argument of every entry but
// get_screen_size is a window id (0 by default); entries read their arguments leniently and answer
// zeros where the family answers false.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/utils.h"
#include "tdn/window.h"

namespace {

using tdn::lua::arg_float;
using tdn::lua::arg_int;

u32 window_arg(lua_State* L) {
    return static_cast<u32>(arg_int(L, 1));
}

int push_sizes(lua_State* L, u32 a, u32 b) {
    lua_pushinteger(L, a);
    lua_pushinteger(L, b);
    return 2;
}

int l_get_size(lua_State* L) {
    u32 w = 0, h = 0;
    TDN_C_Window_GetSize(window_arg(L), &w, &h);
    return push_sizes(L, w, h);
}

int l_get_size_xml(lua_State* L) {
    u32 w = 0, h = 0;
    tdn_window_get_no_dpi_scale_size(window_arg(L), &w, &h);
    return push_sizes(L, w, h);
}

int l_set_alpha(lua_State* L) {
    tdn_window_set_alpha(window_arg(L), arg_float(L, 2));
    return 0;
}

int l_set_bgcolor(lua_State* L) {
    TDN_C_Window_SetBgColor(window_arg(L), arg_float(L, 2), arg_float(L, 3), arg_float(L, 4),
                            arg_float(L, 5));
    return 0;
}

int l_update_size(lua_State* L) {
    const i64 width = arg_int(L, 2);
    const i64 height = arg_int(L, 3);
    // A negative size would reach the renderer as some four billion pixels.
    if (width < 0 || height < 0 || width > 0xFFFFFFFF || height > 0xFFFFFFFF) {
        tdn::Utils::tracef_warning("td_window.update_size: a window cannot be %lld x %lld pixels.",
                                   static_cast<long long>(width), static_cast<long long>(height));
        return 0;
    }
    tdn_window_update_size(window_arg(L), static_cast<u32>(width), static_cast<u32>(height));
    return 0;
}

int l_set_position(lua_State* L) {
    tdn_window_set_position(window_arg(L), static_cast<i32>(arg_int(L, 2)), static_cast<i32>(arg_int(L, 3)));
    return 0;
}

int l_get_position(lua_State* L) {
    return push_sizes(L, 0, 0);
}

int l_get_screen_size(lua_State* L) {
    u32 w = 0, h = 0;
    tdn_window_get_screen_size(0, &w, &h);
    return push_sizes(L, w, h);
}

int l_has_focus(lua_State* L) {
    u32 focused = 0;
    tdn_window_has_focus(window_arg(L), &focused);
    lua_pushinteger(L, focused);
    return 1;
}

int l_timer_reset(lua_State* L) {
    tdn_window3d_timer_reset(window_arg(L));
    return 0;
}

int l_timer_get_milliseconds(lua_State* L) {
    f32 ms = 0.0f;
    tdn_window3d_timer_get_milliseconds(window_arg(L), &ms);
    lua_pushnumber(L, ms);
    return 1;
}

int l_timer_get_seconds(lua_State* L) {
    f32 s = 0.0f;
    tdn_window3d_timer_get_seconds(window_arg(L), &s);
    lua_pushnumber(L, s);
    return 1;
}

int l_post_signal(lua_State* L) {
    tdn_window3d_post_signal(window_arg(L), static_cast<u32>(arg_int(L, 2)));
    return 0;
}

int l_peek_signal(lua_State* L) {
    u32 value = 0;
    tdn_window3d_peek_signal(window_arg(L), &value);
    lua_pushinteger(L, value);
    return 1;
}

int l_get_signal(lua_State* L) {
    u32 value = 0;
    tdn_window3d_get_signal(window_arg(L), &value);
    lua_pushinteger(L, value);
    return 1;
}

int l_keyboard_update_buffer(lua_State* L) {
    tdn_window3d_keyboard_update_buffer(window_arg(L));
    return 0;
}

int l_keyboard_clear_buffer(lua_State* L) {
    tdn_window3d_keyboard_clear_buffer(window_arg(L));
    return 0;
}

int l_keyboard_is_key_down(lua_State* L) {
    u32 down = 0;
    tdn_window3d_keyboard_is_key_down(window_arg(L), static_cast<u32>(arg_int(L, 2)), &down);
    lua_pushinteger(L, down);
    return 1;
}

int l_keyboard_is_key_down_raw(lua_State* L) {
    u32 down = 0;
    tdn_window3d_keyboard_is_key_down_raw(window_arg(L), static_cast<u32>(arg_int(L, 2)), &down);
    lua_pushinteger(L, down);
    return 1;
}

const tdn::lua::LibEntry entries[] = {
    {"getsize", l_get_size},
    {"get_size", l_get_size},
    {"get_size_xml", l_get_size_xml},
    {"set_alpha", l_set_alpha},
    {"set_bgcolor", l_set_bgcolor},
    {"update_size", l_update_size},
    {"set_position", l_set_position},
    {"get_position", l_get_position},
    {"get_screen_size", l_get_screen_size},
    {"has_focus", l_has_focus},
    {"timer_reset", l_timer_reset},
    {"timer_get_milliseconds", l_timer_get_milliseconds},
    {"timer_get_seconds", l_timer_get_seconds},
    {"post_signal", l_post_signal},
    {"peek_signal", l_peek_signal},
    {"get_signal", l_get_signal},
    {"keyboard_update_buffer", l_keyboard_update_buffer},
    {"keyboard_clear_buffer", l_keyboard_clear_buffer},
    {"keyboard_is_key_down", l_keyboard_is_key_down},
    {"keyboard_is_key_down_raw", l_keyboard_is_key_down_raw},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_window(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "window", entries);
}
