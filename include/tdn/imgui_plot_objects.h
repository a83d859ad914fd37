#pragma once
// Retained plot objects of the current window's GUI (tdn/imgui.h): plots with items of points, and
// plot2s of value series. Each passes its arguments to the GUI's operation named by the export's
// name with tdn_imgui_ replaced by imgui_ (tdc/imgui_plot_objects.h lists the names and numbers it
// takes) and returns its answer: false for an unknown id, item, axis or name, changing nothing.

#include "tdn/export.h"
#include "tdn/types.h"

// Write the new object's id (0 when none was made) and answer true; a null output: nothing is made.
TDN_API bool tdn_imgui_plot_create(const char* title, int* id);
TDN_API bool tdn_imgui_plot_kill(int id);
// id, overlay text, plot flags, width, height.
TDN_API bool tdn_imgui_plot_draw(int id, const char* overlay, int flags, float width, float height);
TDN_API bool tdn_imgui_plot_set_title(int id, const char* title);
TDN_API bool tdn_imgui_plot_set_color(int id, const char* name, float r, float g, float b, float a);
TDN_API bool tdn_imgui_plot_set_state(int id, const char* name, bool value);
TDN_API bool tdn_imgui_plot_set_axis_param_bool(int id, int axis, const char* name, bool value);
TDN_API bool tdn_imgui_plot_set_axis_param_int(int id, int axis, const char* name, int value);
TDN_API bool tdn_imgui_plot_set_axis_param_float(int id, int axis, const char* name, float value);
TDN_API bool tdn_imgui_plot_set_axis_label(int id, int axis, const char* label);
TDN_API bool tdn_imgui_plot_set_axis_color(int id, int axis, float r, float g, float b, float a);
// Shows [position - span, position] on the axis.
TDN_API bool tdn_imgui_plot_axis_scroll(int id, int axis, float position, float span);
// The new item's index; the largest value when none was added.
TDN_API unsigned long long tdn_imgui_plot_add_item(int id, const char* label, int type);
TDN_API bool tdn_imgui_plot_item_set_label(int id, unsigned long long item, const char* label);
TDN_API bool tdn_imgui_plot_item_set_color(int id, unsigned long long item, float r, float g, float b,
                                           float a);
TDN_API bool tdn_imgui_plot_item_set_type(int id, unsigned long long item, int type);
TDN_API bool tdn_imgui_plot_item_show(int id, unsigned long long item, bool shown);
TDN_API bool tdn_imgui_plot_item_set_size(int id, unsigned long long item, float size);
TDN_API bool tdn_imgui_plot_item_set_data_begin(int id, unsigned long long item, int first);
TDN_API bool tdn_imgui_plot_item_add_data(int id, unsigned long long item, float x, float y);
TDN_API bool tdn_imgui_plot_item_get_size(int id, unsigned long long item, unsigned long long* size);
TDN_API bool tdn_imgui_plot_item_clear_data(int id, unsigned long long item);
TDN_API bool tdn_imgui_plot_item_resize(int id, unsigned long long item, unsigned long long points);
TDN_API bool tdn_imgui_plot_item_set_data(int id, unsigned long long item, unsigned long long index, float x,
                                          float y);
// x, y, span: x taken modulo the span.
TDN_API bool tdn_imgui_plot_item_roll_point(int id, unsigned long long item, float x, float y, float span);
// x, y, the most points kept.
TDN_API bool tdn_imgui_plot_item_buffer_point(int id, unsigned long long item, float x, float y,
                                              int max_points);
TDN_API bool tdn_imgui_plot_is_hovered(void);
TDN_API void tdn_imgui_plot_get_mouse_position(float* x, float* y);

// series (1 to 64), values (1 to 1,048,576), id output.
TDN_API bool tdn_imgui_plot2_create(int series, int values, int* id);
TDN_API bool tdn_imgui_plot2_kill(int id);
TDN_API bool tdn_imgui_plot2_draw(int id, const char* label);
// id, series, index, x, y.
TDN_API bool tdn_imgui_plot2_set_value(int id, int series, int index, float x, float y);
TDN_API bool tdn_imgui_plot2_set_color(int id, int series, float r, float g, float b, float a);
// minimum, maximum, mode 0 fixed or 1 automatic.
TDN_API bool tdn_imgui_plot2_set_scale(int id, float minimum, float maximum, int mode);
TDN_API bool tdn_imgui_plot2_set_state(int id, const char* name, bool value);
TDN_API bool tdn_imgui_plot2_set_frame_size(int id, float width, float height);
TDN_API bool tdn_imgui_plot2_set_line_thickness(int id, float thickness);
// x ticks, y grid step, y subticks.
TDN_API bool tdn_imgui_plot2_set_grid_size_and_subticks(int id, int x_ticks, float y_step, int y_subticks);
// values shown, first value.
TDN_API bool tdn_imgui_plot2_set_count_and_offset(int id, int count, int offset);
TDN_API bool tdn_imgui_plot2_set_tooltip_format(int id, const char* format);
TDN_API bool tdn_imgui_plot2_set_overlay_text(int id, const char* text);
