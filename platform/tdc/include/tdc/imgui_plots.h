#pragma once
// GUI plots: plot lines (a named array of floats drawn as ImGui's line graph or histogram) and data
// plots (point series kept by the layer, drawn in a plot area with axes, legend, styles and colour
// maps). Operations of the GUI layer (tdc/imgui.h) on the calling thread's selected context, except
// where the objects live: plot lines and data plots are process-wide tables (one lock each) whose
// handles are indices handed out from 1 upward and never reused, so a killed handle stays unknown;
// 0 is the failure value. A call with a handle the table does not know answers false or 0 and
// changes nothing (getters leave 0), traced.
//
// Create, kill, data and set-up calls need a selected context; drawing needs its open frame. Scope
// misuse is refused with a trace: a begin inside an open plot, an end without a begin, set-up after
// the first draw, a draw outside a plot. A plot area or a style push left open at frame end is
// closed there, traced once.
//
// Points, limits and values may be any float: those that are not finite are left out of drawing and
// fitting. Pixel sizes go through coord_ok. Format texts (tick formats, pie labels) must pass
// float_format_ok with one conversion, else the default stays ("%g", "%.1f"), traced.
//
// The plot area (shared with the plot objects of tdc/imgui_plot_objects.h): a frame of the given
// size (0 for a width: the available width; 0 for a height: 240 pixels), a title, one x axis
// (index 0) and one y axis (index 1), linear or base-10 log scales (values at or below 0 are left
// out on a log axis), limits fitted to the data until set or until the user pans or zooms, ticks at
// 1, 2 and 5 times powers of ten with labels and grid lines, a legend whose entries a click hides
// and shows, and the mouse position in plot units in the lower-right corner. The user drags to pan,
// turns the wheel to zoom about the mouse (0.8 of the range per notch) and double-clicks to fit.
//
// Numbers of our own:
//   plot flags:    1 no title, 2 no legend, 4 no mouse text, 8 no inputs
//   axis flags:    1 no grid, 2 no tick labels, 4 invert, 8 lock minimum, 16 lock maximum
//   legend flags:  1 horizontal, 2 outside the plot (right of it)
//   locations:     0 upper left, 1 upper right, 2 lower left, 3 lower right (legend default 1,
//                  mouse text default 3)
//   conditions:    0 once (the plot's first frame), 1 always
//   scales:        0 linear, 1 base-10 log
//   style colours: 0 line, 1 fill, 2 marker outline, 3 marker fill, 4 frame background, 5 plot
//                  background, 6 plot border, 7 legend background, 8 title text, 9 axis text,
//                  10 grid
//   style vars:    0 line weight, 1 marker size, 2 fill alpha, 3 bar width scale (floats);
//                  4 marker kind: 0 none, 1 circle, 2 square, 3 diamond (an integer)
//   colour maps:   0 ten distinct colours, 1 dark, 2 pastel, 3 blue to yellow, 4 greys
// Unknown flag bits are ignored; other unknown numbers are refused, traced.

#include <vector>

#include "tdc/types.h"

namespace tdc::imgui {

// The most values of a plot line, points of a data plot or of a plot item.
inline constexpr u64 kMaxPlotPoints = 1048576;

// ---- Plot lines ----

// A named array of `count` zero floats (1 to kMaxPlotPoints); 0 for a null name or another count.
u64 plotline_create(const char* name, u64 count);
// Sets or reads one value; an index at or past the count sets nothing and reads 0.
void plotline_set_value1f(u64 handle, u64 index, float value);
float plotline_get_value1f(u64 handle, u64 index);
// Draws the values as kind 0 lines or 1 histogram bars, the overlay text over them, starting at
// `offset` taken modulo the count, scaled from scale_min to scale_max (equal: fitted), in a frame
// of width x height pixels (0: ImGui's default). The second form shows `values` values (0 or
// less: all; at most the count).
void plotline_draw(u64 handle, int kind, const char* overlay, int offset, float scale_min, float scale_max,
                   float width, float height);
void plotline_draw_v2(u64 handle, int kind, const char* overlay, int offset, int values, float scale_min,
                      float scale_max, float width, float height);

// ---- Data plots ----

// A point series of `capacity` points kept as a ring (0 or less: 2,048; past kMaxPlotPoints: no
// id, 0).
int implot_create_dataplot(int capacity);
bool implot_kill_dataplot(int id);
// Appends until the ring is full, then overwrites the oldest point and moves the offset.
bool implot_add_data(int id, float x, float y);
// The points held and the index of the oldest.
u64 implot_get_data_size(int id);
int implot_get_data_offset(int id);
// Replaces the point at an index below the size, counted from the oldest.
bool implot_set_data(int id, u64 index, float x, float y);
// A pie slice kept beside the points.
void implot_add_pie_chart_data(int id, const char* label, float value);

// Our own window showing every chart kind; `open` (may be null) is cleared when its close button
// is clicked. Answers whether the window is shown.
bool implot_show_demo_window(bool* open);

// Opens a plot area for this frame; false when it is clipped (draws then do nothing; end_plot may
// be called or left out). `begin_plot` takes the axis labels (null: none), the plot, x-axis and
// y-axis flags and two integers kept unused.
bool implot_begin_plot(const char* title, const char* x_label, const char* y_label, float width, float height,
                       int plot_flags, int x_flags, int y_flags, int unused1, int unused2);
bool implot_begin_plot_v2(const char* title, float width, float height, int plot_flags);
void implot_end_plot();
// Set-up, after a begin and before the first draw.
void implot_setup_finish();
void implot_setup_axis(const char* label, int axis, int axis_flags);
void implot_setup_axis_limits(int axis, double minimum, double maximum, int condition);
void implot_setup_axis_format(int axis, const char* format);
void implot_setup_axis_scale(int axis, int scale);
void implot_setup_legend(int location, int legend_flags);
void implot_setup_mouse_text(int location, int flags);
// Limits of the next begin of this context.
void implot_set_next_plot_limits(float x_min, float x_max, float y_min, float y_max, int condition);

// One plot of one frame holds at most 1,024 series, 4 x kMaxPlotPoints points and 65,536 pie
// slices; a draw past them is refused, traced.
// Series of the data plot drawn into the open area: `count` points from the `first` after the
// oldest (0 or less: to the last). Shaded fills down to y = 0. Flags are kept unused.
bool implot_draw_plotline(int id, const char* label, int flags, int first, int count);
bool implot_draw_plotscatter(int id, const char* label, int flags, int first, int count);
bool implot_draw_plotshaded(int id, const char* label, int flags, int first, int count);
// Bars from 0 to each point's y at its x (horizontal: from 0 to its x at its y), `width` in plot
// units, of the first `count` points (0 or less: all).
bool implot_draw_plotbars(int id, const char* label, int flags, int count, float width, bool horizontal);
// The pie slices at centre x, y with the radius in plot units; `normalize` makes them fill the
// circle (they do also when they sum past 1); each slice labelled by the format (null or empty:
// none); starting at `angle` degrees.
void implot_draw_plotpiechart(int id, float x, float y, float radius, bool normalize, const char* format,
                              float angle);
// A text centred at x, y in plot units, moved by the pixel offsets; `vertical` turns it upright.
void implot_plottext(const char* text, float x, float y, bool vertical, float offset_x, float offset_y);

// Style and colour-map stacks of the context; a pop of more than the depth pops all, traced.
void implot_push_style_color(int index, float r, float g, float b, float a);
void implot_pop_style_color(int count);
void implot_push_style_var_1f(int index, float value);
void implot_push_style_var_1i(int index, int value);
void implot_pop_style_var(int count);
void implot_push_colormap(int map);
void implot_pop_colormap(int count);

// Of the last plot area drawn in the context (data plot, plot object or plot2): whether the mouse
// was over its plot area, and the mouse there in plot units. `x_axis` is 0 or -1 (the plot's) and
// `y_axis` 1 or -1; the first form takes the y axis. Other axes write 0, traced.
bool implot_is_hovered();
void implot_get_mouse_pos(int y_axis, float* x, float* y);
void implot_get_mouse_pos_v2(int x_axis, int y_axis, float* x, float* y);

// The teardown of the engine's cleanup: frees every plot line, data plot, plot and plot2 of the
// process (their handles are never handed out again). No GUI call may run meanwhile.
void free_all_plots();

// The ticks of an axis from `minimum` to `maximum`: 1, 2 or 5 times a power of ten apart with
// about `wished` of them (held to 2..32), all inside the range; on a log axis of more than one
// decade, the powers of ten inside it. Empty for a range that is not finite or not increasing.
std::vector<double> plot_ticks(double minimum, double maximum, int wished, bool log);

}  // namespace tdc::imgui
