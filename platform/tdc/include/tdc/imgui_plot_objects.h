#pragma once
// Retained plot objects of the GUI layer (tdc/imgui.h): plots that keep their items and points from
// frame to frame, and plot2s of several value series. Both are process-wide tables like the data
// plots of tdc/imgui_plots.h (ids from 1, never reused, 0 the failure value, one lock each); every
// call with an unknown id, item, axis or name answers false, changes nothing and is traced. Create,
// kill and set calls need a selected context, draws its open frame. A plot draws in the plot area of
// tdc/imgui_plots.h (pan, zoom, fit, legend), which keeps the hover state and mouse position that
// imgui_plot_is_hovered and imgui_plot_get_mouse_position read.
//
// A plot has:
//   colours by name: "background", "frame", "border", "grid", "text", "legend"
//   states (true or false): "title", "legend", "grid", "mouse_text", "auto_fit"
//   two axes (0 x, 1 y) with a label, a colour (of its ticks and label) and parameters:
//     bool "grid", "ticks" (tick labels), "log", "invert", "auto_fit" (fit every frame);
//     int "ticks" (the wished number of ticks, 2 to 32); float "min", "max" (the limits)
//   items: a label, a colour, a type (0 line, 1 scatter, 2 bars, 3 shaded, 4 stairs), shown or
//     hidden, a size (line weight or marker size, 0 to 100 pixels) and at most kMaxPlotPoints
//     points (the items of a plot together at most four times as many); `data_begin` is the first
//     point drawn.
// A plot2 has `series` series (1 to 64) of `values` values (1 to kMaxPlotPoints) each, drawn as
// lines, with states "grid", "tooltip", "overlay", "legend".

#include "tdc/types.h"

namespace tdc::imgui {

// The new plot's id, 0 when no id is left. A null title is the empty one.
int imgui_plot_create(const char* title);
bool imgui_plot_kill(int id);
// Draws the plot with the overlay text in its upper-left corner; flags as the plot flags of
// tdc/imgui_plots.h; width and height as there.
bool imgui_plot_draw(int id, const char* overlay, int flags, float width, float height);
bool imgui_plot_set_title(int id, const char* title);
bool imgui_plot_set_color(int id, const char* name, float r, float g, float b, float a);
bool imgui_plot_set_state(int id, const char* name, bool value);
bool imgui_plot_set_axis_param_bool(int id, int axis, const char* name, bool value);
bool imgui_plot_set_axis_param_int(int id, int axis, const char* name, int value);
bool imgui_plot_set_axis_param_float(int id, int axis, const char* name, float value);
bool imgui_plot_set_axis_label(int id, int axis, const char* label);
bool imgui_plot_set_axis_color(int id, int axis, float r, float g, float b, float a);
// Shows [position - span, position] on the axis (span above 0).
bool imgui_plot_axis_scroll(int id, int axis, float position, float span);

// The new item's index (from 0) of the type; the plot's item count is at most 1,024. On failure
// the largest u64 (an index no item has).
u64 imgui_plot_add_item(int id, const char* label, int type);
bool imgui_plot_item_set_label(int id, u64 item, const char* label);
bool imgui_plot_item_set_color(int id, u64 item, float r, float g, float b, float a);
bool imgui_plot_item_set_type(int id, u64 item, int type);
bool imgui_plot_item_show(int id, u64 item, bool shown);
bool imgui_plot_item_set_size(int id, u64 item, float size);
bool imgui_plot_item_set_data_begin(int id, u64 item, int first);
bool imgui_plot_item_add_data(int id, u64 item, float x, float y);
// Writes the item's number of points (null: nothing written, false).
bool imgui_plot_item_get_size(int id, u64 item, u64* size);
bool imgui_plot_item_clear_data(int id, u64 item);
// Grows with zero points or shrinks to `points`.
bool imgui_plot_item_resize(int id, u64 item, u64 points);
bool imgui_plot_item_set_data(int id, u64 item, u64 index, float x, float y);
// A rolling series: the point's x taken modulo the span (above 0); when it wraps below the last x
// the series starts again.
bool imgui_plot_item_roll_point(int id, u64 item, float x, float y, float span);
// A scrolling series that keeps its newest `max_points` points (1 to kMaxPlotPoints).
bool imgui_plot_item_buffer_point(int id, u64 item, float x, float y, int max_points);
// Of the last plot area drawn in the context, as implot_is_hovered and implot_get_mouse_pos.
bool imgui_plot_is_hovered();
void imgui_plot_get_mouse_position(float* x, float* y);

int imgui_plot2_create(int series, int values);
bool imgui_plot2_kill(int id);
bool imgui_plot2_draw(int id, const char* label);
bool imgui_plot2_set_value(int id, int series, int index, float x, float y);
bool imgui_plot2_set_color(int id, int series, float r, float g, float b, float a);
// Mode 0: the y range is minimum to maximum; 1: fitted to the values.
bool imgui_plot2_set_scale(int id, float minimum, float maximum, int mode);
bool imgui_plot2_set_state(int id, const char* name, bool value);
// 0 for either: as a plot area's.
bool imgui_plot2_set_frame_size(int id, float width, float height);
bool imgui_plot2_set_line_thickness(int id, float thickness);
// The wished number of x ticks (2 to 32), the y grid step in value units (above 0, or 0: chosen)
// and the y subticks between grid lines (0 to 10).
bool imgui_plot2_set_grid_size_and_subticks(int id, int x_ticks, float y_step, int y_subticks);
// Shows `count` values (0 or less: all) from the `offset`th.
bool imgui_plot2_set_count_and_offset(int id, int count, int offset);
// The hovered value's tooltip: two float conversions, x then y (default "%g, %g").
bool imgui_plot2_set_tooltip_format(int id, const char* format);
bool imgui_plot2_set_overlay_text(int id, const char* text);

}  // namespace tdc::imgui
