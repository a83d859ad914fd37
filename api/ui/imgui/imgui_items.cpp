// GUI layout, cursor, items, clip rectangles and disabled blocks: their exports, over the core
// library's GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

// Passes layout, cursor, item and clipping calls to the current window's GUI. Each function
// selects that GUI on the calling thread and then makes one call into the layer, with no check of
// its arguments. The layer holds the state, so the order of calls matters: groups, item widths,
// clip rectangles and disabled blocks are opened by one call and must be closed by its partner in
// the same frame. Questions about an item refer to what was submitted before them, so they belong
// right after the widget they are about.
void tdn_imgui_same_line(float offset, float spacing) {
    tdn::imgui_select_window(0);
    tdc::imgui::same_line(offset, spacing);
}

void tdn_imgui_separator() {
    tdn::imgui_select_window(0);
    tdc::imgui::separator();
}

void tdn_imgui_spacing() {
    tdn::imgui_select_window(0);
    tdc::imgui::spacing();
}

void tdn_imgui_add_dummy(float width, float height) {
    tdn::imgui_select_window(0);
    tdc::imgui::add_dummy(width, height);
}

void tdn_imgui_indent(float width) {
    tdn::imgui_select_window(0);
    tdc::imgui::indent(width);
}

// Takes a width of its own, so to return to the earlier position it must be given the same width
// as the matching indent.
void tdn_imgui_unindent(float width) {
    tdn::imgui_select_window(0);
    tdc::imgui::unindent(width);
}

void tdn_imgui_set_indent_spacing(float spacing) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_indent_spacing(spacing);
}

void tdn_imgui_group_begin() {
    tdn::imgui_select_window(0);
    tdc::imgui::group_begin();
}

// In Dear ImGui a closed group counts as one item, so an item query made right after this covers
// the whole group.
void tdn_imgui_group_end() {
    tdn::imgui_select_window(0);
    tdc::imgui::group_end();
}

// In Dear ImGui a count of 1 goes back to a single column, which is how a column layout is ended.
void tdn_imgui_columns(int count, bool border) {
    tdn::imgui_select_window(0);
    tdc::imgui::columns(count, border);
}

// In Dear ImGui, moving on from the last column starts a new row in the first one.
void tdn_imgui_column_next() {
    tdn::imgui_select_window(0);
    tdc::imgui::column_next();
}

float tdn_imgui_column_get_width(int index) {
    tdn::imgui_select_window(0);
    return tdc::imgui::column_get_width(index);
}

void tdn_imgui_column_set_width(int index, float width) {
    tdn::imgui_select_window(0);
    tdc::imgui::column_set_width(index, width);
}

float tdn_imgui_column_get_offset(int index) {
    tdn::imgui_select_window(0);
    return tdc::imgui::column_get_offset(index);
}

void tdn_imgui_column_set_offset(int index, float x) {
    tdn::imgui_select_window(0);
    tdc::imgui::column_set_offset(index, x);
}

// Affects just the next item and needs no pop, unlike the pushed width below.
void tdn_imgui_set_next_item_width(float width) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_item_width(width);
}

void tdn_imgui_push_item_width(float width) {
    tdn::imgui_select_window(0);
    tdc::imgui::push_item_width(width);
}

// Undoes one push. Dear ImGui expects pushes and pops to balance within the window that made them.
void tdn_imgui_pop_item_width() {
    tdn::imgui_select_window(0);
    tdc::imgui::pop_item_width();
}

float tdn_imgui_get_content_region_available_width() {
    tdn::imgui_select_window(0);
    return tdc::imgui::get_content_region_available_width();
}

void tdn_imgui_get_content_region_available(float* width, float* height) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_content_region_available(width, height);
}

void tdn_imgui_get_cursor_start_pos(float* x, float* y) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_cursor_start_pos(x, y);
}

// Dear ImGui measures this position in absolute coordinates, while tdn_imgui_get_cursor_pos is
// relative to the window, so the two must not be mixed.
void tdn_imgui_get_cursor_screen_pos(float* x, float* y) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_cursor_screen_pos(x, y);
}

void tdn_imgui_get_cursor_pos(float* x, float* y) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_cursor_pos(x, y);
}

void tdn_imgui_set_item_spacing(float x, float y) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_item_spacing(x, y);
}

void tdn_imgui_get_item_spacing(float* x, float* y) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_item_spacing(x, y);
}

float tdn_imgui_get_text_line_height() {
    tdn::imgui_select_window(0);
    return tdc::imgui::get_text_line_height();
}

// The distance from one text line to the next: in Dear ImGui the line height plus the vertical
// item spacing, so 13 and 4 give 17.
float tdn_imgui_get_text_line_height_with_spacing() {
    tdn::imgui_select_window(0);
    return tdc::imgui::get_text_line_height_with_spacing();
}

bool tdn_imgui_is_item_hovered() {
    tdn::imgui_select_window(0);
    return tdc::imgui::is_item_hovered();
}

bool tdn_imgui_is_any_item_hovered() {
    tdn::imgui_select_window(0);
    return tdc::imgui::is_any_item_hovered();
}

// Dear ImGui numbers the mouse buttons from 0 for left, then 1 for right and 2 for middle.
bool tdn_imgui_is_item_clicked(int button) {
    tdn::imgui_select_window(0);
    return tdc::imgui::is_item_clicked(button);
}

void tdn_imgui_get_item_rect(float* rect) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_item_rect(rect);
}

void tdn_imgui_get_item_rect_min(float* x, float* y) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_item_rect_min(x, y);
}

void tdn_imgui_get_item_rect_max(float* x, float* y) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_item_rect_max(x, y);
}

void tdn_imgui_set_item_default_focus() {
    tdn::imgui_select_window(0);
    tdc::imgui::set_item_default_focus();
}

// In Dear ImGui an offset of 0 means the next widget and -1 the one before, so the call goes next
// to the widget it is meant for.
void tdn_imgui_set_keyboard_focus_here(int offset) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_keyboard_focus_here(offset);
}

void tdn_imgui_add_widget(int widget) {
    tdn::imgui_select_window(0);
    tdc::imgui::add_widget(widget);
}

// Takes two corners, not a corner and a size: an area at 10, 20 that is 100 wide and 50 high is
// passed as 10, 20, 110, 70.
void tdn_imgui_push_clip_rect(float min_x, float min_y, float max_x, float max_y) {
    tdn::imgui_select_window(0);
    tdc::imgui::push_clip_rect(min_x, min_y, max_x, max_y);
}

void tdn_imgui_pop_clip_rect() {
    tdn::imgui_select_window(0);
    tdc::imgui::pop_clip_rect();
}

// In Dear ImGui a block begun with false still has to be ended, so callers can pass a condition
// here and call the end without testing it.
void tdn_imgui_begin_disabled(bool disabled) {
    tdn::imgui_select_window(0);
    tdc::imgui::begin_disabled(disabled);
}

void tdn_imgui_end_disabled() {
    tdn::imgui_select_window(0);
    tdc::imgui::end_disabled();
}
