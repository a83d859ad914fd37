/*
 * Declares the functions that let Lua scripts draw plots through three separate sets of objects:
 * plot lines, ImPlot with its data plots, and the plot and plot2 objects. They have the
 * lua_CFunction signature: arguments are read from the Lua stack, results are pushed on it, and
 * the returned int is the number of results. A handle made by one set's create function is meant
 * for that set's other functions, so handles must not be mixed.
 */
#pragma once
// The td_imgui entries of GUI plots, plot lines and retained plot objects, each one row over the
// binding kit: handles and indices read by the integer rule with their 64 bits taken as unsigned,
// axis limits narrowed to single precision and widened back.

#include "scripting/lua/binding.h"

namespace tdn::lua {

// Returns a 64-bit handle, while the other create functions below deal in 32-bit ones.
int imgui_plotline_create(lua_State* L);
int imgui_plotline_set_value1f(lua_State* L);
int imgui_plotline_get_value1f(lua_State* L);
int imgui_plotline_draw(lua_State* L);
int imgui_plotline_draw_v2(lua_State* L);
// A data plot holds points apart from any plot on screen: it is created once, filled, drawn
// between begin and end, then killed.
int imgui_implot_create_dataplot(lua_State* L);
int imgui_implot_kill_dataplot(lua_State* L);
int imgui_implot_show_demo_window(lua_State* L);
// Opens a plot for the frame. Setup calls come next, then the drawing calls, then end_plot if the
// plot was opened.
int imgui_implot_begin_plot(lua_State* L);
int imgui_implot_begin_plot_v2(lua_State* L);
int imgui_implot_end_plot(lua_State* L);
int imgui_implot_setup_finish(lua_State* L);
int imgui_implot_setup_axis(lua_State* L);
int imgui_implot_setup_axis_limits(lua_State* L);
int imgui_implot_setup_axis_format(lua_State* L);
int imgui_implot_setup_axis_scale(lua_State* L);
int imgui_implot_setup_legend(lua_State* L);
int imgui_implot_setup_mouse_text(lua_State* L);
int imgui_implot_add_data(lua_State* L);
int imgui_implot_get_data_size_and_offset(lua_State* L);
int imgui_implot_set_data(lua_State* L);
int imgui_implot_draw_plotline(lua_State* L);
int imgui_implot_draw_plotscatter(lua_State* L);
int imgui_implot_draw_plotshaded(lua_State* L);
int imgui_implot_draw_plotbars(lua_State* L);
int imgui_implot_set_next_plot_limits(lua_State* L);
// Pushes and pops must balance, and colours, variables and colormaps are popped by separate
// functions.
int imgui_implot_push_style_color(lua_State* L);
int imgui_implot_pop_style_color(lua_State* L);
int imgui_implot_push_style_var_1f(lua_State* L);
int imgui_implot_push_style_var_1i(lua_State* L);
int imgui_implot_pop_style_var(lua_State* L);
int imgui_implot_is_hovered(lua_State* L);
int imgui_implot_get_mouse_pos(lua_State* L);
int imgui_implot_get_mouse_pos_v2(lua_State* L);
int imgui_implot_add_pie_chart_data(lua_State* L);
int imgui_implot_draw_plotpiechart(lua_State* L);
int imgui_implot_plottext(lua_State* L);
int imgui_implot_push_colormap(lua_State* L);
int imgui_implot_pop_colormap(lua_State* L);
// These plots are kept between frames and addressed by handle until killed, so their settings need
// not be sent again for each draw.
int imgui_plot_create(lua_State* L);
int imgui_plot_kill(lua_State* L);
int imgui_plot_draw(lua_State* L);
int imgui_plot_set_title(lua_State* L);
int imgui_plot_set_color(lua_State* L);
int imgui_plot_set_state(lua_State* L);
int imgui_plot_set_axis_param_bool(lua_State* L);
int imgui_plot_set_axis_param_int(lua_State* L);
int imgui_plot_set_axis_param_float(lua_State* L);
int imgui_plot_set_axis_label(lua_State* L);
int imgui_plot_set_axis_color(lua_State* L);
// Items live inside a plot, so the item functions need both the plot's handle and the value
// returned here.
int imgui_plot_add_item(lua_State* L);
int imgui_plot_item_set_label(lua_State* L);
int imgui_plot_item_set_color(lua_State* L);
int imgui_plot_item_set_type(lua_State* L);
int imgui_plot_item_show(lua_State* L);
int imgui_plot_item_set_size(lua_State* L);
int imgui_plot_item_set_data_begin(lua_State* L);
int imgui_plot_item_add_data(lua_State* L);
int imgui_plot_item_get_data_size(lua_State* L);
int imgui_plot_item_clear_data(lua_State* L);
int imgui_plot_item_resize_data(lua_State* L);
int imgui_plot_item_set_data(lua_State* L);
int imgui_plot_item_roll_point(lua_State* L);
int imgui_plot_item_buffer_point(lua_State* L);
int imgui_plot_axis_scroll(lua_State* L);
int imgui_plot_is_hovered(lua_State* L);
int imgui_plot_get_mouse_position(lua_State* L);
// A separate set from the plot functions above: values are set by integer position, with no item
// to create first.
int imgui_plot2_create(lua_State* L);
int imgui_plot2_kill(lua_State* L);
int imgui_plot2_draw(lua_State* L);
int imgui_plot2_set_value(lua_State* L);
int imgui_plot2_set_color(lua_State* L);
int imgui_plot2_set_scale(lua_State* L);
int imgui_plot2_set_state(lua_State* L);
int imgui_plot2_set_frame_size(lua_State* L);
int imgui_plot2_set_line_thickness(lua_State* L);
int imgui_plot2_set_grid_size_and_subticks(lua_State* L);
int imgui_plot2_set_count_and_offset(lua_State* L);
int imgui_plot2_set_tooltip_format(lua_State* L);
int imgui_plot2_set_overlay_text(lua_State* L);

}  // namespace tdn::lua
