#pragma once
// td_renderer's entries of the zelk on-screen display, on the calling thread's window: ids and
// the integers read as integers, the size and the four floats as numbers, texts as strings (a
// number turned into its text; anything else is no text, so no font or no call).

#include "scripting/lua/binding.h"
#include "tdn/zelk_osd.h"

namespace tdn::lua_renderer::osd {

using lua::current_window;
using lua::in_f32;
using lua::in_int;
using lua::in_string;

inline constexpr lua_CFunction init =
    lua::answer<tdn_renderer_zelk_osd_init, current_window, in_int, in_string, in_f32>;
inline constexpr lua_CFunction terminate = lua::entry<tdn_renderer_zelk_osd_terminate, current_window>;
inline constexpr lua_CFunction text_reset = lua::entry<tdn_renderer_zelk_osd_text_reset, current_window>;
inline constexpr lua_CFunction text2d = lua::entry<tdn_renderer_zelk_osd_text2d, current_window, in_int,
                                                   in_int, in_f32, in_f32, in_f32, in_f32, in_string>;
inline constexpr lua_CFunction draw_font =
    lua::entry<tdn_renderer_zelk_osd_draw_font, current_window, in_int, in_int, in_int>;
inline constexpr lua_CFunction draw_triangle =
    lua::entry<tdn_renderer_zelk_osd_draw_traingle, current_window, in_int>;

}  // namespace tdn::lua_renderer::osd
