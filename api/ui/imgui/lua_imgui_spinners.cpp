// The td_imgui entries of the spinners, the knob and the toggle. Each spinner row reads as its
// parameter list: num a number, col four numbers, ref a number the spinner changes and the entry
// returns, int and cnt integers (cnt as 64 bits), flag an integer truth value.

#include "api/ui/imgui/lua_imgui_spinners.h"
#include "tdn/imgui_spinners.h"

namespace tdn::lua {

namespace {

using num = in_f32;
using col = in_f32s<4>;
using ref = inout_f32;
using cnt = in_u64;
using flag = in_flag;

}  // namespace

// The function stands alone with no descriptors after it, so this entry reads nothing from the
// script.
const lua_CFunction imgui_imspinner_demo = entry<tdn_imgui_imspinner_demo>;
// Descriptors follow the C parameters in order, and a col takes four places on the script's side:
// label 1, numbers 2 and 3, colour 4 to 7, numbers 8 and 9. Adding or moving a descriptor shifts
// the later arguments in scripts that already call the entry.
const lua_CFunction imgui_imspinner_spinner_ang_eclipse =
    entry<tdn_imgui_imspinner_spinner_ang_eclipse, in_string, num, num, col, num, num>;
// The truth value stands fourth, among the numbers, and two colours follow argument 5. They fill 6
// to 9 and 10 to 13, which leaves 14 and 15 for the last numbers.
const lua_CFunction imgui_imspinner_spinner_ing_yang =
    entry<tdn_imgui_imspinner_spinner_ing_yang, in_string, num, num, flag, num, col, col, num, num>;
// One number, not two, comes before the colour, which therefore fills arguments 3 to 6 and leaves
// the last number at 7.
const lua_CFunction imgui_imspinner_spinner_gooey_balls =
    entry<tdn_imgui_imspinner_spinner_gooey_balls, in_string, num, col, num>;
const lua_CFunction imgui_imspinner_spinner_rotate_gooey_balls =
    entry<tdn_imgui_imspinner_spinner_rotate_gooey_balls, in_string, num, num, col, num, in_i32>;
const lua_CFunction imgui_imspinner_spinner_moon_line =
    entry<tdn_imgui_imspinner_spinner_moon_line, in_string, num, num, col, col, num, num>;
// The ref at argument 8 is this row's state: the C function changes it through a pointer and the
// entry returns what it then holds. The script has to pass that number back in on the next call,
// or the change is lost.
const lua_CFunction imgui_imspinner_spinner_dots =
    entry<tdn_imgui_imspinner_spinner_dots, in_string, num, num, col, ref, num, in_i32>;
const lua_CFunction imgui_imspinner_spinner_ang_no_bg =
    entry<tdn_imgui_imspinner_spinner_ang_no_bg, in_string, num, num, col, col, num, num>;
const lua_CFunction imgui_imspinner_spinner_inc_dots =
    entry<tdn_imgui_imspinner_spinner_inc_dots, in_string, num, num, col, num, cnt>;
// Two 64-bit integers close the row at arguments 9 and 10. They share a type, so swapping them
// would still compile and would exchange their meanings.
const lua_CFunction imgui_imspinner_spinner_rotate_segments =
    entry<tdn_imgui_imspinner_spinner_rotate_segments, in_string, num, num, col, num, cnt, cnt>;
const lua_CFunction imgui_imspinner_spinner_twin_pulsar =
    entry<tdn_imgui_imspinner_spinner_twin_pulsar, in_string, num, num, col, num, in_i32>;
// Three numbers precede the colours here, so these start at arguments 5 and 9. The numbers after
// them are 13 and 14, and the 64-bit integer is 15.
const lua_CFunction imgui_imspinner_spinner_ang_twin =
    entry<tdn_imgui_imspinner_spinner_ang_twin, in_string, num, num, num, col, col, num, num, cnt>;
const lua_CFunction imgui_imspinner_spinner_lemniscate =
    entry<tdn_imgui_imspinner_spinner_lemniscate, in_string, num, num, col, num, num>;
const lua_CFunction imgui_imspinner_spinner_clock =
    entry<tdn_imgui_imspinner_spinner_clock, in_string, num, num, col, col, num>;
const lua_CFunction imgui_imspinner_spinner_pulsar =
    entry<tdn_imgui_imspinner_spinner_pulsar, in_string, num, num, col, num, flag>;
const lua_CFunction imgui_imspinner_spinner_bounce_dots =
    entry<tdn_imgui_imspinner_spinner_bounce_dots, in_string, num, num, col, num, cnt>;
const lua_CFunction imgui_imspinner_spinner_fade_bars =
    entry<tdn_imgui_imspinner_spinner_fade_bars, in_string, num, col, num, cnt, flag>;
const lua_CFunction imgui_imspinner_spinner_inc_scale_dots =
    entry<tdn_imgui_imspinner_spinner_inc_scale_dots, in_string, num, num, col, num, cnt>;
const lua_CFunction imgui_imspinner_spinner_rotate_gear =
    entry<tdn_imgui_imspinner_spinner_rotate_gear, in_string, num, num, col, num, cnt>;
const lua_CFunction imgui_imspinner_spinner_atom =
    entry<tdn_imgui_imspinner_spinner_atom, in_string, num, num, col, num, in_i32>;
const lua_CFunction imgui_imspinner_spinner_rotated_atom =
    entry<tdn_imgui_imspinner_spinner_rotated_atom, in_string, num, num, col, num, in_i32>;
const lua_CFunction imgui_imspinner_spinner_bar_chart_sine =
    entry<tdn_imgui_imspinner_spinner_bar_chart_sine, in_string, num, num, col, num, in_i32, in_i32>;
const lua_CFunction imgui_imspinner_spinner_fluid =
    entry<tdn_imgui_imspinner_spinner_fluid, in_string, num, col, num, in_i32>;
const lua_CFunction imgui_imspinner_spinner_dna_dots =
    entry<tdn_imgui_imspinner_spinner_dna_dots, in_string, num, num, col, num, num, num, flag>;
const lua_CFunction imgui_imspinner_spinner_bounce_ball =
    entry<tdn_imgui_imspinner_spinner_bounce_ball, in_string, num, num, col, num, in_i32, flag>;
const lua_CFunction imgui_imspinner_spinner_ring_watermarks =
    entry<tdn_imgui_imspinner_spinner_ring_watermarks, in_string, num, num, col, num, in_i32>;
const lua_CFunction imgui_imspinner_spinner_rotate_wheel =
    entry<tdn_imgui_imspinner_spinner_rotate_wheel, in_string, num, num, col, col, num, in_i32>;
// A 64-bit and a 32-bit integer stand side by side at arguments 9 and 10, so the two descriptors
// are not interchangeable.
const lua_CFunction imgui_imspinner_spinner_points_arc_bounce =
    entry<tdn_imgui_imspinner_spinner_points_arc_bounce, in_string, num, num, col, num, cnt, in_i32, num>;
const lua_CFunction imgui_imspinner_spinner_herbert_balls_3d =
    entry<tdn_imgui_imspinner_spinner_herbert_balls_3d, in_string, num, num, col, num>;
// Arguments 9 and 10 go through in_count, not the cnt alias of the other spinner rows, so a change
// to cnt leaves this row as it is.
const lua_CFunction imgui_imspinner_spinner_rotate_segments_pulsar =
    entry<tdn_imgui_imspinner_spinner_rotate_segments_pulsar, in_string, num, num, col, num, in_count,
          in_count>;

// The value after the call, then the answer: the value lives in the script, which passes it back.
int imgui_knob(lua_State* L) {
    // The C call needs an address to write the turned value to, and a Lua number has none, so
    // argument 2 goes into a local first.
    f32 value = arg_float(L, 2);
    // Arguments are read by fixed index, so the order in which the compiler evaluates these reads
    // does not matter.
    const bool changed =
        tdn_imgui_knob(arg_string(L, 1), &value, arg_float(L, 3), arg_float(L, 4), arg_float(L, 5),
                       arg_string(L, 6), arg_i32(L, 7), arg_float(L, 8), arg_i32(L, 9), arg_i32(L, 10));
    // Two results, in this order: a script writes value, changed = knob(...) and keeps the first
    // for its next call.
    return push_values(L, value, changed);
}

// The state after the call; the answer is dropped.
const lua_CFunction imgui_toggle =
    entry<tdn_imgui_toggle, in_string, inout<arg_flag>, num, num, in_i32, num, num, num>;

}  // namespace tdn::lua
