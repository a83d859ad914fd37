/*
 * Declares the Lua entry points that a function table in another source file can list by name.
 * Apart from the knob, they are constant function pointers whose values are set in the source
 * file, where a template builds them from a C function and its parameter list. A change to a
 * parameter list therefore leaves this header alone, while a new entry needs a line in both
 * places.
 */
#pragma once
// The td_imgui entries of the spinners, the knob and the toggle, each a function the library's
// table names in its place.

#include "scripting/lua/binding.h"

namespace tdn::lua {

// A const variable at namespace scope is private to its source file by default. The extern here,
// seen by the source file before it defines the pointers, is what lets other files link to them.
extern const lua_CFunction imgui_imspinner_demo;
extern const lua_CFunction imgui_imspinner_spinner_ang_eclipse;
extern const lua_CFunction imgui_imspinner_spinner_ing_yang;
extern const lua_CFunction imgui_imspinner_spinner_gooey_balls;
extern const lua_CFunction imgui_imspinner_spinner_rotate_gooey_balls;
extern const lua_CFunction imgui_imspinner_spinner_moon_line;
extern const lua_CFunction imgui_imspinner_spinner_dots;
extern const lua_CFunction imgui_imspinner_spinner_ang_no_bg;
extern const lua_CFunction imgui_imspinner_spinner_inc_dots;
extern const lua_CFunction imgui_imspinner_spinner_rotate_segments;
extern const lua_CFunction imgui_imspinner_spinner_twin_pulsar;
extern const lua_CFunction imgui_imspinner_spinner_ang_twin;
extern const lua_CFunction imgui_imspinner_spinner_lemniscate;
extern const lua_CFunction imgui_imspinner_spinner_clock;
extern const lua_CFunction imgui_imspinner_spinner_pulsar;
extern const lua_CFunction imgui_imspinner_spinner_bounce_dots;
extern const lua_CFunction imgui_imspinner_spinner_fade_bars;
extern const lua_CFunction imgui_imspinner_spinner_inc_scale_dots;
extern const lua_CFunction imgui_imspinner_spinner_rotate_gear;
extern const lua_CFunction imgui_imspinner_spinner_atom;
extern const lua_CFunction imgui_imspinner_spinner_rotated_atom;
extern const lua_CFunction imgui_imspinner_spinner_bar_chart_sine;
extern const lua_CFunction imgui_imspinner_spinner_fluid;
extern const lua_CFunction imgui_imspinner_spinner_dna_dots;
extern const lua_CFunction imgui_imspinner_spinner_bounce_ball;
extern const lua_CFunction imgui_imspinner_spinner_ring_watermarks;
extern const lua_CFunction imgui_imspinner_spinner_rotate_wheel;
extern const lua_CFunction imgui_imspinner_spinner_points_arc_bounce;
extern const lua_CFunction imgui_imspinner_spinner_herbert_balls_3d;
extern const lua_CFunction imgui_imspinner_spinner_rotate_segments_pulsar;
// A plain function, as its body is written by hand; its name still converts to lua_CFunction in a
// table.
int imgui_knob(lua_State* L);
extern const lua_CFunction imgui_toggle;

}  // namespace tdn::lua
