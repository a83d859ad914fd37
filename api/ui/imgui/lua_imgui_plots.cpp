// The td_imgui entries of GUI plots and plot objects (see lua_imgui_plots.h).

#include "api/ui/imgui/lua_imgui_plots.h"

#include "tdn/imgui_plot_objects.h"
#include "tdn/imgui_plots.h"

namespace tdn::lua {

namespace {

// A limit read as a number, narrowed to single precision and widened back.
double arg_narrowed(lua_State* L, int index) { return static_cast<double>(arg_float(L, index)); }
using in_narrowed = in_arg<arg_narrowed>;

}  // namespace

// The handle is the export's return value, hence answer. The other plotline rows take it back as
// their first argument.
int imgui_plotline_create(lua_State* L) { return answer<tdn_imgui_plotline_create, in_string, in_u64>(L); }
int imgui_plotline_set_value1f(lua_State* L) {
    // Both the handle and the index are unsigned 64-bit values, so an index of -1 arrives as
    // 18446744073709551615, not as a position counted from the end.
    return entry<tdn_imgui_plotline_set_value1f, in_u64, in_u64, in_f32>(L);
}
int imgui_plotline_get_value1f(lua_State* L) {
    return entry<tdn_imgui_plotline_get_value1f, in_u64, in_u64, out_f32>(L);
}
int imgui_plotline_draw(lua_State* L) {
    return entry<tdn_imgui_plotline_draw, in_u64, in_i32, in_string, in_i32, in_f32, in_f32, in_f32, in_f32>(
        L);
}
int imgui_plotline_draw_v2(lua_State* L) {
    // One more integer than plotline_draw, placed fifth, so the four floats move from arguments 5
    // to 8 to arguments 6 to 9.
    return entry<tdn_imgui_plotline_draw_v2, in_u64, in_i32, in_string, in_i32, in_i32, in_f32, in_f32,
                 in_f32, in_f32>(L);
}
int imgui_implot_create_dataplot(lua_State* L) {
    // The export writes the new handle through its first parameter, so the out kind precedes the
    // input.
    return entry<tdn_imgui_implot_create_dataplot, out_i32, in_i32>(L);
}
int imgui_implot_kill_dataplot(lua_State* L) { return entry<tdn_imgui_implot_kill_dataplot, in_i32>(L); }
int imgui_implot_show_demo_window(lua_State* L) {
    // The flag is read from the script and its value after the call is pushed back, so a window
    // closed by the user can be noticed by the script.
    return entry<tdn_imgui_implot_show_demo_window, inout<arg_flag>>(L);
}
int imgui_implot_begin_plot(lua_State* L) {
    // Ten arguments in a fixed order: three strings, two floats, five integers. In ImPlot,
    // end_plot belongs only to a begin that answered true.
    return answer<tdn_imgui_implot_begin_plot, in_string, in_string, in_string, in_f32, in_f32, in_i32,
                  in_i32, in_i32, in_i32, in_i32>(L);
}
int imgui_implot_begin_plot_v2(lua_State* L) {
    // The short form keeps one string, the two floats and one integer; the axes are then described
    // by the setup rows.
    return answer<tdn_imgui_implot_begin_plot_v2, in_string, in_f32, in_f32, in_i32>(L);
}
int imgui_implot_end_plot(lua_State* L) { return entry<tdn_imgui_implot_end_plot>(L); }
// ImPlot accepts setup calls only after the plot has begun and before setup is finished; the first
// plotted item also finishes it.
int imgui_implot_setup_finish(lua_State* L) { return entry<tdn_imgui_implot_setup_finish>(L); }
int imgui_implot_setup_axis(lua_State* L) {
    // The string comes first here, while setup_axis_format takes its integer first.
    return entry<tdn_imgui_implot_setup_axis, in_string, in_i32, in_i32>(L);
}
int imgui_implot_setup_axis_limits(lua_State* L) {
    // The limits pass through single precision although the export takes doubles: 16777217 arrives
    // as 16777216, and 0.1 as about 0.100000001.
    return entry<tdn_imgui_implot_setup_axis_limits, in_i32, in_narrowed, in_narrowed, in_i32>(L);
}
int imgui_implot_setup_axis_format(lua_State* L) {
    return entry<tdn_imgui_implot_setup_axis_format, in_i32, in_string>(L);
}
int imgui_implot_setup_axis_scale(lua_State* L) {
    return entry<tdn_imgui_implot_setup_axis_scale, in_i32, in_i32>(L);
}
int imgui_implot_setup_legend(lua_State* L) {
    return entry<tdn_imgui_implot_setup_legend, in_i32, in_i32>(L);
}
int imgui_implot_setup_mouse_text(lua_State* L) {
    return entry<tdn_imgui_implot_setup_mouse_text, in_i32, in_i32>(L);
}
int imgui_implot_add_data(lua_State* L) {
    return entry<tdn_imgui_implot_add_data, in_i32, in_f32, in_f32>(L);
}
int imgui_implot_get_data_size_and_offset(lua_State* L) {
    // Two results are pushed, in the order of the out kinds: the 64-bit size, then the 32-bit
    // offset.
    return entry<tdn_imgui_implot_get_data_size_and_offset, in_i32, out<unsigned long long>, out_i32>(L);
}
int imgui_implot_set_data(lua_State* L) {
    // The second argument is an unsigned 64-bit index, so it is not limited to the 32-bit range of
    // the handle before it.
    return entry<tdn_imgui_implot_set_data, in_i32, in_u64, in_f32, in_f32>(L);
}
int imgui_implot_draw_plotline(lua_State* L) {
    // The line, scatter and shaded rows share this argument list, so a script can switch between
    // them by name alone.
    return entry<tdn_imgui_implot_draw_plotline, in_i32, in_string, in_i32, in_i32, in_i32>(L);
}
int imgui_implot_draw_plotscatter(lua_State* L) {
    return entry<tdn_imgui_implot_draw_plotscatter, in_i32, in_string, in_i32, in_i32, in_i32>(L);
}
int imgui_implot_draw_plotshaded(lua_State* L) {
    return entry<tdn_imgui_implot_draw_plotshaded, in_i32, in_string, in_i32, in_i32, in_i32>(L);
}
int imgui_implot_draw_plotbars(lua_State* L) {
    // Unlike the three rows above, the fifth argument is a float and a flag follows it.
    return entry<tdn_imgui_implot_draw_plotbars, in_i32, in_string, in_i32, in_i32, in_f32, in_flag>(L);
}
int imgui_implot_set_next_plot_limits(lua_State* L) {
    // Must run before the plot begins, since it applies to the next one.
    return entry<tdn_imgui_implot_set_next_plot_limits, in_f32, in_f32, in_f32, in_f32, in_i32>(L);
}
int imgui_implot_push_style_color(lua_State* L) {
    // The colour is passed as four separate floats, not as an array as in the node editor's colour
    // row.
    return entry<tdn_imgui_implot_push_style_color, in_i32, in_f32, in_f32, in_f32, in_f32>(L);
}
int imgui_implot_pop_style_color(lua_State* L) { return entry<tdn_imgui_implot_pop_style_color, in_i32>(L); }
int imgui_implot_push_style_var_1f(lua_State* L) {
    return entry<tdn_imgui_implot_push_style_var_1f, in_i32, in_f32>(L);
}
int imgui_implot_push_style_var_1i(lua_State* L) {
    return entry<tdn_imgui_implot_push_style_var_1i, in_i32, in_i32>(L);
}
// Serves both the float and the integer push: after one of each, a pop of 2 restores both.
int imgui_implot_pop_style_var(lua_State* L) { return entry<tdn_imgui_implot_pop_style_var, in_i32>(L); }
// Takes no handle: ImPlot answers for the current plot, so the call belongs between begin_plot and
// end_plot.
int imgui_implot_is_hovered(lua_State* L) { return answer<tdn_imgui_implot_is_hovered>(L); }
int imgui_implot_get_mouse_pos(lua_State* L) {
    return entry<tdn_imgui_implot_get_mouse_pos, in_i32, out_f32, out_f32>(L);
}
int imgui_implot_get_mouse_pos_v2(lua_State* L) {
    // A second integer is added before the outputs; the results stay two floats, as in the first
    // form.
    return entry<tdn_imgui_implot_get_mouse_pos_v2, in_i32, in_i32, out_f32, out_f32>(L);
}
int imgui_implot_add_pie_chart_data(lua_State* L) {
    return entry<tdn_imgui_implot_add_pie_chart_data, in_i32, in_string, in_f32>(L);
}
int imgui_implot_draw_plotpiechart(lua_State* L) {
    // The flag is the fifth argument and the string the sixth, with a last float after them.
    return entry<tdn_imgui_implot_draw_plotpiechart, in_i32, in_f32, in_f32, in_f32, in_flag, in_string,
                 in_f32>(L);
}
int imgui_implot_plottext(lua_State* L) {
    // The flag sits fourth, between two pairs of floats, so leaving it out would shift the last
    // pair.
    return entry<tdn_imgui_implot_plottext, in_string, in_f32, in_f32, in_flag, in_f32, in_f32>(L);
}
int imgui_implot_push_colormap(lua_State* L) { return entry<tdn_imgui_implot_push_colormap, in_i32>(L); }
int imgui_implot_pop_colormap(lua_State* L) { return entry<tdn_imgui_implot_pop_colormap, in_i32>(L); }
// The handle is written through the last parameter, unlike the dataplot row, where it is the
// first.
int imgui_plot_create(lua_State* L) { return entry<tdn_imgui_plot_create, in_string, out_i32>(L); }
int imgui_plot_kill(lua_State* L) { return entry<tdn_imgui_plot_kill, in_i32>(L); }
int imgui_plot_draw(lua_State* L) {
    return entry<tdn_imgui_plot_draw, in_i32, in_string, in_i32, in_f32, in_f32>(L);
}
int imgui_plot_set_title(lua_State* L) { return entry<tdn_imgui_plot_set_title, in_i32, in_string>(L); }
int imgui_plot_set_color(lua_State* L) {
    return entry<tdn_imgui_plot_set_color, in_i32, in_string, in_f32, in_f32, in_f32, in_f32>(L);
}
int imgui_plot_set_state(lua_State* L) {
    return entry<tdn_imgui_plot_set_state, in_i32, in_string, in_flag>(L);
}
int imgui_plot_set_axis_param_bool(lua_State* L) {
    // The three axis parameter rows differ only in the kind of the last argument, so the row
    // chosen must match the type of the parameter.
    return entry<tdn_imgui_plot_set_axis_param_bool, in_i32, in_i32, in_string, in_flag>(L);
}
int imgui_plot_set_axis_param_int(lua_State* L) {
    return entry<tdn_imgui_plot_set_axis_param_int, in_i32, in_i32, in_string, in_i32>(L);
}
int imgui_plot_set_axis_param_float(lua_State* L) {
    return entry<tdn_imgui_plot_set_axis_param_float, in_i32, in_i32, in_string, in_f32>(L);
}
int imgui_plot_set_axis_label(lua_State* L) {
    return entry<tdn_imgui_plot_set_axis_label, in_i32, in_i32, in_string>(L);
}
int imgui_plot_set_axis_color(lua_State* L) {
    return entry<tdn_imgui_plot_set_axis_color, in_i32, in_i32, in_f32, in_f32, in_f32, in_f32>(L);
}
int imgui_plot_add_item(lua_State* L) {
    // The return value identifies the new item; the item rows take it as a 64-bit second argument
    // after the plot's handle.
    return answer<tdn_imgui_plot_add_item, in_i32, in_string, in_i32>(L);
}
int imgui_plot_item_set_label(lua_State* L) {
    return entry<tdn_imgui_plot_item_set_label, in_i32, in_u64, in_string>(L);
}
int imgui_plot_item_set_color(lua_State* L) {
    return entry<tdn_imgui_plot_item_set_color, in_i32, in_u64, in_f32, in_f32, in_f32, in_f32>(L);
}
int imgui_plot_item_set_type(lua_State* L) {
    return entry<tdn_imgui_plot_item_set_type, in_i32, in_u64, in_i32>(L);
}
int imgui_plot_item_show(lua_State* L) { return entry<tdn_imgui_plot_item_show, in_i32, in_u64, in_flag>(L); }
int imgui_plot_item_set_size(lua_State* L) {
    return entry<tdn_imgui_plot_item_set_size, in_i32, in_u64, in_f32>(L);
}
int imgui_plot_item_set_data_begin(lua_State* L) {
    return entry<tdn_imgui_plot_item_set_data_begin, in_i32, in_u64, in_i32>(L);
}
int imgui_plot_item_add_data(lua_State* L) {
    return entry<tdn_imgui_plot_item_add_data, in_i32, in_u64, in_f32, in_f32>(L);
}
int imgui_plot_item_get_data_size(lua_State* L) {
    // The export is named without "data", as is the one for resizing, so a search for the Lua name
    // will not find it.
    return entry<tdn_imgui_plot_item_get_size, in_i32, in_u64, out<unsigned long long>>(L);
}
int imgui_plot_item_clear_data(lua_State* L) {
    return entry<tdn_imgui_plot_item_clear_data, in_i32, in_u64>(L);
}
int imgui_plot_item_resize_data(lua_State* L) {
    return entry<tdn_imgui_plot_item_resize, in_i32, in_u64, in_u64>(L);
}
int imgui_plot_item_set_data(lua_State* L) {
    // Three leading integers: the 32-bit plot, the 64-bit item and the 64-bit index, followed by
    // the two floats.
    return entry<tdn_imgui_plot_item_set_data, in_i32, in_u64, in_u64, in_f32, in_f32>(L);
}
int imgui_plot_item_roll_point(lua_State* L) {
    return entry<tdn_imgui_plot_item_roll_point, in_i32, in_u64, in_f32, in_f32, in_f32>(L);
}
int imgui_plot_item_buffer_point(lua_State* L) {
    // Differs from roll_point in the last argument, which is an integer here and a float there.
    return entry<tdn_imgui_plot_item_buffer_point, in_i32, in_u64, in_f32, in_f32, in_i32>(L);
}
int imgui_plot_axis_scroll(lua_State* L) {
    return entry<tdn_imgui_plot_axis_scroll, in_i32, in_i32, in_f32, in_f32>(L);
}
int imgui_plot_is_hovered(lua_State* L) { return answer<tdn_imgui_plot_is_hovered>(L); }
int imgui_plot_get_mouse_position(lua_State* L) {
    // No plot handle is taken, so a script cannot choose which plot is asked; two floats come
    // back.
    return entry<tdn_imgui_plot_get_mouse_position, out_f32, out_f32>(L);
}
// Two integers go in and the handle comes out through the third parameter.
int imgui_plot2_create(lua_State* L) { return entry<tdn_imgui_plot2_create, in_i32, in_i32, out_i32>(L); }
int imgui_plot2_kill(lua_State* L) { return entry<tdn_imgui_plot2_kill, in_i32>(L); }
int imgui_plot2_draw(lua_State* L) { return entry<tdn_imgui_plot2_draw, in_i32, in_string>(L); }
int imgui_plot2_set_value(lua_State* L) {
    return entry<tdn_imgui_plot2_set_value, in_i32, in_i32, in_i32, in_f32, in_f32>(L);
}
int imgui_plot2_set_color(lua_State* L) {
    return entry<tdn_imgui_plot2_set_color, in_i32, in_i32, in_f32, in_f32, in_f32, in_f32>(L);
}
int imgui_plot2_set_scale(lua_State* L) {
    // The integer comes last, after both floats.
    return entry<tdn_imgui_plot2_set_scale, in_i32, in_f32, in_f32, in_i32>(L);
}
int imgui_plot2_set_state(lua_State* L) {
    return entry<tdn_imgui_plot2_set_state, in_i32, in_string, in_flag>(L);
}
int imgui_plot2_set_frame_size(lua_State* L) {
    return entry<tdn_imgui_plot2_set_frame_size, in_i32, in_f32, in_f32>(L);
}
int imgui_plot2_set_line_thickness(lua_State* L) {
    return entry<tdn_imgui_plot2_set_line_thickness, in_i32, in_f32>(L);
}
int imgui_plot2_set_grid_size_and_subticks(lua_State* L) {
    // The float stands between two integers, so the arguments cannot be grouped by type.
    return entry<tdn_imgui_plot2_set_grid_size_and_subticks, in_i32, in_i32, in_f32, in_i32>(L);
}
int imgui_plot2_set_count_and_offset(lua_State* L) {
    // Both values after the handle are signed 32-bit integers, unlike the 64-bit sizes of the plot
    // items.
    return entry<tdn_imgui_plot2_set_count_and_offset, in_i32, in_i32, in_i32>(L);
}
int imgui_plot2_set_tooltip_format(lua_State* L) {
    return entry<tdn_imgui_plot2_set_tooltip_format, in_i32, in_string>(L);
}
int imgui_plot2_set_overlay_text(lua_State* L) {
    return entry<tdn_imgui_plot2_set_overlay_text, in_i32, in_string>(L);
}

}  // namespace tdn::lua
