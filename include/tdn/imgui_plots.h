#pragma once
// GUI plots of the current window's GUI (tdn/imgui.h): plot lines (a named array of floats drawn
// as a line graph or histogram) and data plots (point series drawn in a plot area with axes,
// legend, styles and colour maps). Each passes its arguments to the GUI's operation of its name
// (tdc/imgui_plots.h lists what each number means); handles are checked there, and an unknown one
// answers false or 0 and changes nothing. Drawing and the queries need an open GUI frame.

#include "tdn/export.h"
#include "tdn/types.h"

// ---- Plot lines ----
// A handle (from 1) of `count` values (1 to 1,048,576); 0 for a null name or another count.
TDN_API unsigned long long tdn_imgui_plotline_create(const char* name, unsigned long long count);
TDN_API void tdn_imgui_plotline_set_value1f(unsigned long long handle, unsigned long long index, float value);
// Writes the value (0 for an unknown handle or an index past the values); a null output: nothing.
TDN_API void tdn_imgui_plotline_get_value1f(unsigned long long handle, unsigned long long index,
                                            float* value);
// Kind 0 lines, 1 histogram; the overlay text; the first value (taken modulo the count); the scale
// (equal: fitted); the size in pixels (0: the default). The second form shows `values` values (0 or
// less: all).
TDN_API void tdn_imgui_plotline_draw(unsigned long long handle, int kind, const char* overlay, int offset,
                                     float scale_min, float scale_max, float width, float height);
TDN_API void tdn_imgui_plotline_draw_v2(unsigned long long handle, int kind, const char* overlay, int offset,
                                        int values, float scale_min, float scale_max, float width,
                                        float height);

// ---- Data plots ----
// Writes the new data plot's id (0 when none was made) for `capacity` points (0 or less: 2,048);
// always true. A null output: nothing is made.
TDN_API bool tdn_imgui_implot_create_dataplot(int* id, int capacity);
TDN_API bool tdn_imgui_implot_kill_dataplot(int id);
// The plots' demo window; `open` is cleared when its close button is clicked.
TDN_API bool tdn_imgui_implot_show_demo_window(bool* open);
// Opens a plot area; empty axis labels are none. The two last integers are kept unused.
TDN_API bool tdn_imgui_implot_begin_plot(const char* title, const char* x_label, const char* y_label,
                                         float width, float height, int plot_flags, int x_flags, int y_flags,
                                         int unused1, int unused2);
TDN_API bool tdn_imgui_implot_begin_plot_v2(const char* title, float width, float height, int plot_flags);
TDN_API void tdn_imgui_implot_end_plot(void);
TDN_API void tdn_imgui_implot_setup_finish(void);
TDN_API void tdn_imgui_implot_setup_axis(const char* label, int axis, int axis_flags);
TDN_API void tdn_imgui_implot_setup_axis_limits(int axis, double minimum, double maximum, int condition);
TDN_API void tdn_imgui_implot_setup_axis_format(int axis, const char* format);
TDN_API void tdn_imgui_implot_setup_axis_scale(int axis, int scale);
TDN_API void tdn_imgui_implot_setup_legend(int location, int legend_flags);
TDN_API void tdn_imgui_implot_setup_mouse_text(int location, int flags);
TDN_API bool tdn_imgui_implot_add_data(int id, float x, float y);
// Writes the points held, then the oldest point's index; null outputs are skipped.
TDN_API void tdn_imgui_implot_get_data_size_and_offset(int id, unsigned long long* size, int* offset);
TDN_API bool tdn_imgui_implot_set_data(int id, unsigned long long index, float x, float y);
// id, label, flags (unused), first point from the oldest, number of points (0 or less: to the last).
TDN_API bool tdn_imgui_implot_draw_plotline(int id, const char* label, int flags, int first, int count);
TDN_API bool tdn_imgui_implot_draw_plotscatter(int id, const char* label, int flags, int first, int count);
TDN_API bool tdn_imgui_implot_draw_plotshaded(int id, const char* label, int flags, int first, int count);
// id, label, flags (unused), number of points, bar width in x units, horizontal.
TDN_API bool tdn_imgui_implot_draw_plotbars(int id, const char* label, int flags, int count, float width,
                                            bool horizontal);
TDN_API void tdn_imgui_implot_set_next_plot_limits(float x_min, float x_max, float y_min, float y_max,
                                                   int condition);
TDN_API void tdn_imgui_implot_push_style_color(int index, float r, float g, float b, float a);
TDN_API void tdn_imgui_implot_pop_style_color(int count);
TDN_API void tdn_imgui_implot_push_style_var_1f(int index, float value);
TDN_API void tdn_imgui_implot_push_style_var_1i(int index, int value);
TDN_API void tdn_imgui_implot_pop_style_var(int count);
TDN_API bool tdn_imgui_implot_is_hovered(void);
TDN_API void tdn_imgui_implot_get_mouse_pos(int y_axis, float* x, float* y);
TDN_API void tdn_imgui_implot_get_mouse_pos_v2(int x_axis, int y_axis, float* x, float* y);
TDN_API void tdn_imgui_implot_add_pie_chart_data(int id, const char* label, float value);
// id, centre x and y, radius in plot units, normalise, label format, start angle in degrees.
TDN_API void tdn_imgui_implot_draw_plotpiechart(int id, float x, float y, float radius, bool normalize,
                                                const char* format, float angle);
TDN_API void tdn_imgui_implot_plottext(const char* text, float x, float y, bool vertical, float offset_x,
                                       float offset_y);
TDN_API void tdn_imgui_implot_push_colormap(int map);
TDN_API void tdn_imgui_implot_pop_colormap(int count);
