// Script library td_window: the window family for scripts. The first argument of every entry but
// get_screen_size is a window id (0 by default); entries read their arguments leniently and answer
// zeros where the family answers false.

#include "engine/failure_trace.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/window.h"

namespace {

using namespace tdn::lua;

int l_update_size(lua_State* L) {
    const i64 width = arg_int(L, 2);
    const i64 height = arg_int(L, 3);
    // A negative size would reach the renderer as some four billion pixels.
    if (width < 0 || height < 0 || width > 0xFFFFFFFF || height > 0xFFFFFFFF) {
        TDN_FAIL_AS("td_window.update_size", "a window cannot be %lld x %lld pixels.",
                    static_cast<long long>(width), static_cast<long long>(height));
        return 0;
    }
    tdn_window_update_size(arg_window(L, 1), static_cast<u32>(width), static_cast<u32>(height));
    return 0;
}

const LibEntry entries[] = {
    {"getsize", entry<TDN_C_Window_GetSize, in_window, out_u32, out_u32>},  // same as get_size
    {"get_size", entry<TDN_C_Window_GetSize, in_window, out_u32, out_u32>},
    {"get_size_xml", entry<tdn_window_get_no_dpi_scale_size, in_window, out_u32, out_u32>},
    {"set_alpha", entry<tdn_window_set_alpha, in_window, in_f32>},
    {"set_bgcolor", entry<TDN_C_Window_SetBgColor, in_window, in_f32, in_f32, in_f32, in_f32>},
    {"update_size", l_update_size},
    {"set_position", entry<tdn_window_set_position, in_window, in_i32, in_i32>},
    {"get_position", neutral<"ii">},
    {"get_screen_size", entry<tdn_window_get_screen_size, current_window, out_u32, out_u32>},
    {"has_focus", entry<tdn_window_has_focus, in_window, out_u32>},
    {"timer_reset", entry<tdn_window3d_timer_reset, in_window>},
    {"timer_get_milliseconds", entry<tdn_window3d_timer_get_milliseconds, in_window, out_f32>},
    {"timer_get_seconds", entry<tdn_window3d_timer_get_seconds, in_window, out_f32>},
    {"post_signal", entry<tdn_window3d_post_signal, in_window, in_u32>},
    {"peek_signal", entry<tdn_window3d_peek_signal, in_window, out_u32>},
    {"get_signal", entry<tdn_window3d_get_signal, in_window, out_u32>},
    {"keyboard_update_buffer", entry<tdn_window3d_keyboard_update_buffer, in_window>},
    {"keyboard_clear_buffer", entry<tdn_window3d_keyboard_clear_buffer, in_window>},
    {"keyboard_is_key_down", entry<tdn_window3d_keyboard_is_key_down, in_window, in_u32, out_u32>},
    {"keyboard_is_key_down_raw", entry<tdn_window3d_keyboard_is_key_down_raw, in_window, in_u32, out_u32>},
    {stop_dump_name, stop_dump},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_window(lua_State* L, const char* prefix) {
    return register_lua_lib(L, prefix, "window", entries);
}
