// GUI text and number inputs, combo and list boxes and selectables: their exports, over the core
// library's GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

// Passes text and number fields, combo boxes, list boxes and selectables to the current window's
// GUI. The functions first select that GUI on the calling thread and then forward their arguments,
// since the GUI calls name no window themselves. Text and numbers live in buffers owned by the
// caller, whose pointers are passed on untested. Combo and list boxes work through a handle
// instead: one call creates it, another adds items, and the draw calls take it with the current
// index.
bool tdn_imgui_input_text256(const char* label, char* buffer, int flags, int* report) {
    tdn::imgui_select_window(0);
    return tdc::imgui::input_text256(label, buffer, flags, report);
}

// The capacity comes before the buffer here, while the multiline call takes the buffer first and
// its size after it.
bool tdn_imgui_input_text(const char* label, size_t capacity, char* buffer, int flags, int* report) {
    tdn::imgui_select_window(0);
    return tdc::imgui::input_text(label, capacity, buffer, flags, report);
}

bool tdn_imgui_input_text_multiline(const char* label, char* buffer, size_t size, float width, float height,
                                    int flags, int* report) {
    tdn::imgui_select_window(0);
    return tdc::imgui::input_text_multiline(label, buffer, size, width, height, flags, report);
}

// The number is reached through the caller's pointer, so the bool result is separate from the
// value.
bool tdn_imgui_input_int(const char* label, int* value, int step, int step_fast, int flags, int* report) {
    tdn::imgui_select_window(0);
    return tdc::imgui::input_int(label, value, step, step_fast, flags, report);
}

bool tdn_imgui_input_float(const char* label, float* value, const char* format, float step, float step_fast,
                           int flags, int* report) {
    tdn::imgui_select_window(0);
    return tdc::imgui::input_float(label, value, format, step, step_fast, flags, report);
}

void tdn_imgui_input_1f(const char* label, float* values, int flags, const char* format) {
    tdn::imgui_select_window(0);
    tdc::imgui::input_1f(label, values, flags, format);
}

void tdn_imgui_input_2f(const char* label, float* values, int flags, const char* format) {
    tdn::imgui_select_window(0);
    tdc::imgui::input_2f(label, values, flags, format);
}

void tdn_imgui_input_3f(const char* label, float* values, int flags, const char* format) {
    tdn::imgui_select_window(0);
    tdc::imgui::input_3f(label, values, flags, format);
}

void tdn_imgui_input_4f(const char* label, float* values, int flags, const char* format) {
    tdn::imgui_select_window(0);
    tdc::imgui::input_4f(label, values, flags, format);
}

// The returned handle is what the add and draw calls expect, so the caller must keep it. Nothing
// in these exports stores it.
u64 tdn_imgui_combo_box_create(const char* label) {
    tdn::imgui_select_window(0);
    return tdc::imgui::combo_box_create(label);
}

void tdn_imgui_combo_box_add_item(u64 handle, const char* item) {
    tdn::imgui_select_window(0);
    tdc::imgui::combo_box_add_item(handle, item);
}

// The index goes in by value and an int comes back, so the caller keeps the selection from one
// frame to the next.
int tdn_imgui_combo_box_draw(u64 handle, int current, int height) {
    tdn::imgui_select_window(0);
    return tdc::imgui::combo_box_draw(handle, current, height);
}

// Takes a handle of the same type as the combo box calls, but draws through the layer's second
// list box version.
int tdn_imgui_list_box_draw(u64 handle, int current, int height) {
    tdn::imgui_select_window(0);
    return tdc::imgui::list_box_draw_v2(handle, current, height);
}

bool tdn_imgui_list_box_begin(u64 handle, float width, float height) {
    tdn::imgui_select_window(0);
    return tdc::imgui::list_box_begin(handle, width, height);
}

// Closes what tdn_imgui_list_box_begin opened. Dear ImGui's own rule is that a list box is ended
// just when its begin returned true.
void tdn_imgui_list_box_end() {
    tdn::imgui_select_window(0);
    tdc::imgui::list_box_end();
}

bool tdn_imgui_selectable(const char* label, bool selected, int flags, float* size) {
    tdn::imgui_select_window(0);
    return tdc::imgui::selectable(label, selected, flags, size);
}
