// Retained plot objects: plots and plot2s, their exports over the core library's GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui_plot_objects.h"
#include "tdn/imgui_plot_objects.h"

using tdn::imgui_select_window;

// The new id comes back through the pointer, not as the answer, which is true in either case. With
// a null id the core call is skipped, so no plot is made. As in the rest of these exports, the GUI
// is selected first because the core call is given no window.
bool tdn_imgui_plot_create(const char* title, int* id) {
    imgui_select_window(0);
    if (id) *id = tdc::imgui::imgui_plot_create(title);
    return true;
}

// Ends what plot_create began. The plot is retained between frames, so a caller that creates one
// per frame without this call piles them up.
bool tdn_imgui_plot_kill(int id) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_kill(id);
}

// Draws from what the setters and item calls have stored under the id, so the data need not be
// sent again for each frame.
bool tdn_imgui_plot_draw(int id, const char* overlay, int flags, float width, float height) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_draw(id, overlay, flags, width, height);
}

bool tdn_imgui_plot_set_title(int id, const char* title) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_set_title(id, title);
}

// The colour is chosen by a name that is passed on unread; which names count is decided in the
// core, and its answer is handed back unchanged.
bool tdn_imgui_plot_set_color(int id, const char* name, float r, float g, float b, float a) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_set_color(id, name, r, g, b, a);
}

bool tdn_imgui_plot_set_state(int id, const char* name, bool value) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_set_state(id, name, value);
}

// The three axis parameter setters differ in the type of the value and each reaches a core
// function of its own. An int passed to the float one converts silently, so choose by the
// parameter and not by the literal.
bool tdn_imgui_plot_set_axis_param_bool(int id, int axis, const char* name, bool value) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_set_axis_param_bool(id, axis, name, value);
}

bool tdn_imgui_plot_set_axis_param_int(int id, int axis, const char* name, int value) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_set_axis_param_int(id, axis, name, value);
}

bool tdn_imgui_plot_set_axis_param_float(int id, int axis, const char* name, float value) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_set_axis_param_float(id, axis, name, value);
}

bool tdn_imgui_plot_set_axis_label(int id, int axis, const char* label) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_set_axis_label(id, axis, label);
}

bool tdn_imgui_plot_set_axis_color(int id, int axis, float r, float g, float b, float a) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_set_axis_color(id, axis, r, g, b, a);
}

// position and span are both floats in a fixed order, so swapping them would compile unnoticed.
bool tdn_imgui_plot_axis_scroll(int id, int axis, float position, float span) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_axis_scroll(id, axis, position, span);
}

// Returns the item's 64-bit handle instead of a truth value. The item calls below need it together
// with the plot's id, so keep both.
unsigned long long tdn_imgui_plot_add_item(int id, const char* label, int type) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_add_item(id, label, type);
}

// The plot's id comes first and the item second. Both are integers that convert silently, so a
// swap would compile and cut the handle to 32 bits: 4294967297 would become 1.
bool tdn_imgui_plot_item_set_label(int id, unsigned long long item, const char* label) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_set_label(id, item, label);
}

bool tdn_imgui_plot_item_set_color(int id, unsigned long long item, float r, float g, float b, float a) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_set_color(id, item, r, g, b, a);
}

bool tdn_imgui_plot_item_set_type(int id, unsigned long long item, int type) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_set_type(id, item, type);
}

bool tdn_imgui_plot_item_show(int id, unsigned long long item, bool shown) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_show(id, item, shown);
}

bool tdn_imgui_plot_item_set_size(int id, unsigned long long item, float size) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_set_size(id, item, size);
}

// first is an int, while the point index of plot_item_set_data and the count of plot_item_resize
// are 64 bits wide.
bool tdn_imgui_plot_item_set_data_begin(int id, unsigned long long item, int first) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_set_data_begin(id, item, first);
}

// Takes one point per call and no index, unlike plot_item_set_data, which names the place to
// write.
bool tdn_imgui_plot_item_add_data(int id, unsigned long long item, float x, float y) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_add_data(id, item, x, y);
}

bool tdn_imgui_plot_item_get_size(int id, unsigned long long item, unsigned long long* size) {
    imgui_select_window(0);
    // A local of the core's own type receives the count, since u64 and unsigned long long can be
    // distinct types of the same width, and then a pointer to one does not convert to the other.
    tdc::u64 n = 0;
    // A null size is handed on as null, not replaced by the local, so the core can see that there
    // is no place for the answer. The write below relies on the answer being false in that case.
    const bool ok = tdc::imgui::imgui_plot_item_get_size(id, item, size ? &n : nullptr);
    // On failure *size keeps its old value, so the caller must look at the answer before using it.
    if (ok) *size = n;
    return ok;
}

bool tdn_imgui_plot_item_clear_data(int id, unsigned long long item) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_clear_data(id, item);
}

bool tdn_imgui_plot_item_resize(int id, unsigned long long item, unsigned long long points) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_resize(id, item, points);
}

// Addresses a point by its 64-bit index, with the new x and y after it. The index passes through
// unchecked here, so the core's answer is what tells the caller whether the write was accepted.
bool tdn_imgui_plot_item_set_data(int id, unsigned long long item, unsigned long long index, float x,
                                  float y) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_set_data(id, item, index, x, y);
}

// The last parameter is a float span; plot_item_buffer_point has an int number of points in the
// same place. A value meant for one would convert silently in the other, 2.5 becoming 2.
bool tdn_imgui_plot_item_roll_point(int id, unsigned long long item, float x, float y, float span) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_roll_point(id, item, x, y, span);
}

bool tdn_imgui_plot_item_buffer_point(int id, unsigned long long item, float x, float y, int max_points) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_item_buffer_point(id, item, x, y, max_points);
}

// Takes no id, so the answer is not tied to a plot the caller names; the same goes for the mouse
// position below.
bool tdn_imgui_plot_is_hovered(void) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot_is_hovered();
}

// Has no answer to report failure with. Both pointers go to the core as given.
void tdn_imgui_plot_get_mouse_position(float* x, float* y) {
    imgui_select_window(0);
    tdc::imgui::imgui_plot_get_mouse_position(x, y);
}

// Works like plot_create, with a null id making nothing and the answer still true, but the size is
// given up front as series and values per series. The id belongs to the plot2 calls; the plot
// calls go to different core functions.
bool tdn_imgui_plot2_create(int series, int values, int* id) {
    imgui_select_window(0);
    if (id) *id = tdc::imgui::imgui_plot2_create(series, values);
    return true;
}

bool tdn_imgui_plot2_kill(int id) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_kill(id);
}

bool tdn_imgui_plot2_draw(int id, const char* label) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_draw(id, label);
}

// Writes one point, found by series first and index second. Both are ints, so a swap would compile
// and address another point.
bool tdn_imgui_plot2_set_value(int id, int series, int index, float x, float y) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_value(id, series, index, x, y);
}

bool tdn_imgui_plot2_set_color(int id, int series, float r, float g, float b, float a) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_color(id, series, r, g, b, a);
}

// mode is passed on as a plain int after the two limits, minimum before maximum.
bool tdn_imgui_plot2_set_scale(int id, float minimum, float maximum, int mode) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_scale(id, minimum, maximum, mode);
}

bool tdn_imgui_plot2_set_state(int id, const char* name, bool value) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_state(id, name, value);
}

bool tdn_imgui_plot2_set_frame_size(int id, float width, float height) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_frame_size(id, width, height);
}

bool tdn_imgui_plot2_set_line_thickness(int id, float thickness) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_line_thickness(id, thickness);
}

// Only the step between the y ticks is a float; the tick and subtick numbers are ints. A fraction
// given for x_ticks would be cut, 4.5 to 4.
bool tdn_imgui_plot2_set_grid_size_and_subticks(int id, int x_ticks, float y_step, int y_subticks) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_grid_size_and_subticks(id, x_ticks, y_step, y_subticks);
}

// The count comes before the offset, and both are ints, so the compiler cannot catch them in the
// wrong order.
bool tdn_imgui_plot2_set_count_and_offset(int id, int count, int offset) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_count_and_offset(id, count, offset);
}

// The format goes to the core as text and is not expanded here; the overlay text below is handed
// on in the same way.
bool tdn_imgui_plot2_set_tooltip_format(int id, const char* format) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_tooltip_format(id, format);
}

bool tdn_imgui_plot2_set_overlay_text(int id, const char* text) {
    imgui_select_window(0);
    return tdc::imgui::imgui_plot2_set_overlay_text(id, text);
}
