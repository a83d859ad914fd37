// The GUI's look: its exports, over the core library's GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

// Changes the look of the current window's GUI. The functions select that GUI on the calling
// thread first, so a setting lands in that window's context and not in those of other windows. The
// set calls replace a value, while the push calls cover it until the matching pop.
void tdn_imgui_set_frame_border_size(float size) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_frame_border_size(size);
}

void tdn_imgui_set_frame_rounding(float rounding) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_frame_rounding(rounding);
}

void tdn_imgui_set_window_border_size(float size) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_window_border_size(size);
}

void tdn_imgui_set_window_rounding(float rounding) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_window_rounding(rounding);
}

void tdn_imgui_set_rounding(const char* name, float value) {
    tdn::imgui_select_window(0);
    // Whether the name was known is the GUI's trace; callers get nothing.
    (void)tdc::imgui::set_rounding(name, value);
}

void tdn_imgui_set_color(int index, float r, float g, float b, float a) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_color(index, r, g, b, a);
}

void tdn_imgui_get_color(int index, float* rgba) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_color(index, rgba);
}

void tdn_imgui_set_style_colors(const char* name) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_style_colors(name);
}

// Adds one entry to the style stack, as the two-float version does, so both are undone by the same
// pop call.
void tdn_imgui_push_style_var_1f(int index, float value) {
    tdn::imgui_select_window(0);
    tdc::imgui::push_style_var_1f(index, value);
}

void tdn_imgui_push_style_var_2f(int index, float x, float y) {
    tdn::imgui_select_window(0);
    tdc::imgui::push_style_var_2f(index, x, y);
}

// One call can undo several pushes: after two pushed variables, a count of 2 restores both.
void tdn_imgui_pop_style_var(int count) {
    tdn::imgui_select_window(0);
    tdc::imgui::pop_style_var(count);
}

void tdn_imgui_push_style_color(int index, float* rgba) {
    tdn::imgui_select_window(0);
    tdc::imgui::push_style_color(index, rgba);
}

// Takes no count, unlike the pop for variables, so several pushed colours need several calls.
void tdn_imgui_pop_style_color() {
    tdn::imgui_select_window(0);
    tdc::imgui::pop_style_color();
}
