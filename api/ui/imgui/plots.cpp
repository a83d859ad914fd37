// GUI plots: plot lines and data plots, their exports over the core library's GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui_plots.h"
#include "tdn/imgui_plots.h"

using tdn::imgui_select_window;

namespace {

// Axis labels that are empty are none.
const char* none_if_empty(const char* text) { return text && *text ? text : nullptr; }

}  // namespace

// Window 0 is selected before the core call, a step each export here repeats, so a new export has
// to begin with it too. The returned value is the handle that the plotline set, get and draw
// exports take.
unsigned long long tdn_imgui_plotline_create(const char* name, unsigned long long count) {
    imgui_select_window(0);
    return tdc::imgui::plotline_create(name, count);
}

// Handle and index go on unchanged, with no range test at this level, and no result tells the
// caller whether the value was stored.
void tdn_imgui_plotline_set_value1f(unsigned long long handle, unsigned long long index, float value) {
    imgui_select_window(0);
    tdc::imgui::plotline_set_value1f(handle, index, value);
}

void tdn_imgui_plotline_get_value1f(unsigned long long handle, unsigned long long index, float* value) {
    imgui_select_window(0);
    // The value is read before the pointer is tested, so the core call is made even when value is
    // null; only the write is skipped.
    const float v = tdc::imgui::plotline_get_value1f(handle, index);
    if (value) *value = v;
}

void tdn_imgui_plotline_draw(unsigned long long handle, int kind, const char* overlay, int offset,
                             float scale_min, float scale_max, float width, float height) {
    imgui_select_window(0);
    tdc::imgui::plotline_draw(handle, kind, overlay, offset, scale_min, scale_max, width, height);
}

// Compared with plotline_draw this has one more int, values, between offset and scale_min, so the
// arguments after offset sit one place later.
void tdn_imgui_plotline_draw_v2(unsigned long long handle, int kind, const char* overlay, int offset,
                                int values, float scale_min, float scale_max, float width, float height) {
    imgui_select_window(0);
    tdc::imgui::plotline_draw_v2(handle, kind, overlay, offset, values, scale_min, scale_max, width, height);
}

// The result is true in each case, so the number stored through id is what tells the caller about
// the new data plot.
bool tdn_imgui_implot_create_dataplot(int* id, int capacity) {
    imgui_select_window(0);
    // A null id skips the creation itself and not just the write, so no data plot arises whose id
    // nobody holds.
    if (id) *id = tdc::imgui::implot_create_dataplot(capacity);
    return true;
}

// The result comes from the core layer, unlike the fixed true of the create export.
bool tdn_imgui_implot_kill_dataplot(int id) {
    imgui_select_window(0);
    return tdc::imgui::implot_kill_dataplot(id);
}

// The flag goes on as a pointer, so the core layer is able to change the caller's own bool.
bool tdn_imgui_implot_show_demo_window(bool* open) {
    imgui_select_window(0);
    return tdc::imgui::implot_show_demo_window(open);
}

bool tdn_imgui_implot_begin_plot(const char* title, const char* x_label, const char* y_label, float width,
                                 float height, int plot_flags, int x_flags, int y_flags, int unused1,
                                 int unused2) {
    imgui_select_window(0);
    // Null and empty axis labels both reach the core layer as null, while title goes through as
    // given. The last two ints are passed on despite their names, so their places in the call must
    // be kept.
    return tdc::imgui::implot_begin_plot(title, none_if_empty(x_label), none_if_empty(y_label), width, height,
                                         plot_flags, x_flags, y_flags, unused1, unused2);
}

// Carries no axis labels or axis flags; in ImPlot those come from setup calls made after a
// successful begin and before the first item is drawn.
bool tdn_imgui_implot_begin_plot_v2(const char* title, float width, float height, int plot_flags) {
    imgui_select_window(0);
    return tdc::imgui::implot_begin_plot_v2(title, width, height, plot_flags);
}

// ImPlot pairs this with a begin call that returned true; after a false begin there is no plot to
// end.
void tdn_imgui_implot_end_plot(void) {
    imgui_select_window(0);
    tdc::imgui::implot_end_plot();
}

// ImPlot locks the setup at this point, so the axis, legend and mouse text setup exports belong
// before it within a plot.
void tdn_imgui_implot_setup_finish(void) {
    imgui_select_window(0);
    tdc::imgui::implot_setup_finish();
}

// An empty label stays an empty string here, whereas implot_begin_plot turns one into null.
void tdn_imgui_implot_setup_axis(const char* label, int axis, int axis_flags) {
    imgui_select_window(0);
    tdc::imgui::implot_setup_axis(label, axis, axis_flags);
}

// Works on one axis with doubles; implot_set_next_plot_limits takes an x and a y range at once, as
// floats.
void tdn_imgui_implot_setup_axis_limits(int axis, double minimum, double maximum, int condition) {
    imgui_select_window(0);
    tdc::imgui::implot_setup_axis_limits(axis, minimum, maximum, condition);
}

void tdn_imgui_implot_setup_axis_format(int axis, const char* format) {
    imgui_select_window(0);
    tdc::imgui::implot_setup_axis_format(axis, format);
}

void tdn_imgui_implot_setup_axis_scale(int axis, int scale) {
    imgui_select_window(0);
    tdc::imgui::implot_setup_axis_scale(axis, scale);
}

void tdn_imgui_implot_setup_legend(int location, int legend_flags) {
    imgui_select_window(0);
    tdc::imgui::implot_setup_legend(location, legend_flags);
}

void tdn_imgui_implot_setup_mouse_text(int location, int flags) {
    imgui_select_window(0);
    tdc::imgui::implot_setup_mouse_text(location, flags);
}

bool tdn_imgui_implot_add_data(int id, float x, float y) {
    imgui_select_window(0);
    return tdc::imgui::implot_add_data(id, x, y);
}

void tdn_imgui_implot_get_data_size_and_offset(int id, unsigned long long* size, int* offset) {
    imgui_select_window(0);
    // Size and offset come from two separate core calls, and both are made whichever pointers are
    // null. A caller that wants just one of them passes null for the other.
    const unsigned long long n = tdc::imgui::implot_get_data_size(id);
    if (size) *size = n;
    const int first = tdc::imgui::implot_get_data_offset(id);
    if (offset) *offset = first;
}

bool tdn_imgui_implot_set_data(int id, unsigned long long index, float x, float y) {
    imgui_select_window(0);
    return tdc::imgui::implot_set_data(id, index, x, y);
}

// The line, scatter and shaded exports share this argument list, so a caller can swap one for
// another without reordering anything.
bool tdn_imgui_implot_draw_plotline(int id, const char* label, int flags, int first, int count) {
    imgui_select_window(0);
    return tdc::imgui::implot_draw_plotline(id, label, flags, first, count);
}

bool tdn_imgui_implot_draw_plotscatter(int id, const char* label, int flags, int first, int count) {
    imgui_select_window(0);
    return tdc::imgui::implot_draw_plotscatter(id, label, flags, first, count);
}

bool tdn_imgui_implot_draw_plotshaded(int id, const char* label, int flags, int first, int count) {
    imgui_select_window(0);
    return tdc::imgui::implot_draw_plotshaded(id, label, flags, first, count);
}

// There is no first argument, unlike the line, scatter and shaded exports: the fourth argument is
// count here and first there.
bool tdn_imgui_implot_draw_plotbars(int id, const char* label, int flags, int count, float width,
                                    bool horizontal) {
    imgui_select_window(0);
    return tdc::imgui::implot_draw_plotbars(id, label, flags, count, width, horizontal);
}

// Has to come before the begin call, since ImPlot applies it to the next plot. The order is both x
// limits and then both y limits.
void tdn_imgui_implot_set_next_plot_limits(float x_min, float x_max, float y_min, float y_max,
                                           int condition) {
    imgui_select_window(0);
    tdc::imgui::implot_set_next_plot_limits(x_min, x_max, y_min, y_max, condition);
}

void tdn_imgui_implot_push_style_color(int index, float r, float g, float b, float a) {
    imgui_select_window(0);
    tdc::imgui::implot_push_style_color(index, r, g, b, a);
}

void tdn_imgui_implot_pop_style_color(int count) {
    imgui_select_window(0);
    tdc::imgui::implot_pop_style_color(count);
}

// The float and int pushes share one ImPlot stack: after one push of each kind,
// implot_pop_style_var(2) undoes both.
void tdn_imgui_implot_push_style_var_1f(int index, float value) {
    imgui_select_window(0);
    tdc::imgui::implot_push_style_var_1f(index, value);
}

void tdn_imgui_implot_push_style_var_1i(int index, int value) {
    imgui_select_window(0);
    tdc::imgui::implot_push_style_var_1i(index, value);
}

void tdn_imgui_implot_pop_style_var(int count) {
    imgui_select_window(0);
    tdc::imgui::implot_pop_style_var(count);
}

bool tdn_imgui_implot_is_hovered(void) {
    imgui_select_window(0);
    return tdc::imgui::implot_is_hovered();
}

// Both output pointers go on untested, unlike the one in plotline_get_value1f, so the caller
// supplies two valid floats.
void tdn_imgui_implot_get_mouse_pos(int y_axis, float* x, float* y) {
    imgui_select_window(0);
    tdc::imgui::implot_get_mouse_pos(y_axis, x, y);
}

// The x axis is put in front of the y axis, so the first int has another meaning than in
// implot_get_mouse_pos.
void tdn_imgui_implot_get_mouse_pos_v2(int x_axis, int y_axis, float* x, float* y) {
    imgui_select_window(0);
    tdc::imgui::implot_get_mouse_pos_v2(x_axis, y_axis, x, y);
}

void tdn_imgui_implot_add_pie_chart_data(int id, const char* label, float value) {
    imgui_select_window(0);
    tdc::imgui::implot_add_pie_chart_data(id, label, value);
}

void tdn_imgui_implot_draw_plotpiechart(int id, float x, float y, float radius, bool normalize,
                                        const char* format, float angle) {
    imgui_select_window(0);
    tdc::imgui::implot_draw_plotpiechart(id, x, y, radius, normalize, format, angle);
}

void tdn_imgui_implot_plottext(const char* text, float x, float y, bool vertical, float offset_x,
                               float offset_y) {
    imgui_select_window(0);
    tdc::imgui::implot_plottext(text, x, y, vertical, offset_x, offset_y);
}

void tdn_imgui_implot_push_colormap(int map) {
    imgui_select_window(0);
    tdc::imgui::implot_push_colormap(map);
}

void tdn_imgui_implot_pop_colormap(int count) {
    imgui_select_window(0);
    tdc::imgui::implot_pop_colormap(count);
}
