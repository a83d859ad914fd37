#pragma once
// GUI windows, child windows, scrolling, layout, cursor, items, clip rectangles, disabled blocks and
// style, inside a GUI frame of the current window (tdn/imgui.h). Each passes its arguments to the
// GUI's operation of its name; what the GUI refuses (an end or pop with nothing open, an index out
// of range, a value that is no coordinate) is dropped with its failure value and traced.

#include "tdn/export.h"

// Opens a window by name with its size (width, height), position (x, y), window flags, placement
// condition (0: on first use) and a reserved integer. With a flag pointer the window has a close
// button: the int receives 1 while the window stays open and 0 once it was closed (its old value is
// not read). True when the window's contents are visible; tdn_imgui_end is due either way.
TDN_API bool tdn_imgui_begin(const char* name, int width, int height, int x, int y, int flags, int condition,
                             int reserved, int* flag);
TDN_API bool tdn_imgui_begin_v2(const char* name, int flags, int* flag);
TDN_API void tdn_imgui_end();
TDN_API void tdn_imgui_set_next_window_pos(int x, int y, int condition);
TDN_API void tdn_imgui_set_next_window_size(int width, int height, int condition);
TDN_API void tdn_imgui_set_next_window_size_constraints(float min_width, float min_height, float max_width,
                                                        float max_height);
TDN_API void tdn_imgui_set_next_window_collapsed(bool collapsed, int condition);
TDN_API void tdn_imgui_set_next_window_focus();
TDN_API void tdn_imgui_set_next_window_bg_alpha(float alpha);
TDN_API void tdn_imgui_set_next_window_scroll(float x, float y);
TDN_API void tdn_imgui_set_next_window_content_size(float width, float height);
TDN_API void tdn_imgui_set_window_pos(const char* name, float x, float y, int condition);
TDN_API void tdn_imgui_set_window_size(const char* name, float width, float height, int condition);
TDN_API void tdn_imgui_set_window_collapsed(const char* name, bool collapsed, int condition);
// Null takes the focus from every window.
TDN_API void tdn_imgui_set_window_focus(const char* name);
TDN_API bool tdn_imgui_is_window_hovered();
TDN_API bool tdn_imgui_is_any_window_hovered();
TDN_API float tdn_imgui_get_window_width();
TDN_API float tdn_imgui_get_window_height();
// Null outputs are skipped.
TDN_API void tdn_imgui_get_window_pos_size(float* x, float* y, float* width, float* height);
// A child window; tdn_imgui_end_child is due either way. The int flags of the second form: bit 0 a
// border, bit 1 the window padding without a border, bit 7 the frame's look.
TDN_API void tdn_imgui_begin_child(const char* name, float width, float height, bool border, int flags);
TDN_API void tdn_imgui_begin_child_v2(const char* name, float width, float height, int child_flags,
                                      int flags);
TDN_API void tdn_imgui_end_child();

TDN_API void tdn_imgui_get_scroll(float* x, float* y);
TDN_API void tdn_imgui_get_scroll_max(float* x, float* y);
TDN_API void tdn_imgui_set_scroll(float x, float y);
TDN_API void tdn_imgui_set_scroll_here_y(float ratio);
TDN_API void tdn_imgui_set_scroll_from_pos_y(float local_y, float ratio);

TDN_API void tdn_imgui_same_line(float offset, float spacing);
TDN_API void tdn_imgui_separator();
TDN_API void tdn_imgui_spacing();
TDN_API void tdn_imgui_add_dummy(float width, float height);
TDN_API void tdn_imgui_indent(float width);
TDN_API void tdn_imgui_unindent(float width);
TDN_API void tdn_imgui_set_indent_spacing(float spacing);
TDN_API void tdn_imgui_group_begin();
TDN_API void tdn_imgui_group_end();
// Legacy columns: count 1 to 64; a column index -1 is the current column.
TDN_API void tdn_imgui_columns(int count, bool border);
TDN_API void tdn_imgui_column_next();
TDN_API float tdn_imgui_column_get_width(int index);
TDN_API void tdn_imgui_column_set_width(int index, float width);
TDN_API float tdn_imgui_column_get_offset(int index);
TDN_API void tdn_imgui_column_set_offset(int index, float x);
TDN_API void tdn_imgui_set_next_item_width(float width);
TDN_API void tdn_imgui_push_item_width(float width);
TDN_API void tdn_imgui_pop_item_width();
TDN_API float tdn_imgui_get_content_region_available_width();
TDN_API void tdn_imgui_get_content_region_available(float* width, float* height);
TDN_API void tdn_imgui_get_cursor_start_pos(float* x, float* y);
TDN_API void tdn_imgui_get_cursor_screen_pos(float* x, float* y);
TDN_API void tdn_imgui_get_cursor_pos(float* x, float* y);
TDN_API void tdn_imgui_set_item_spacing(float x, float y);
TDN_API void tdn_imgui_get_item_spacing(float* x, float* y);
TDN_API float tdn_imgui_get_text_line_height();
TDN_API float tdn_imgui_get_text_line_height_with_spacing();
TDN_API bool tdn_imgui_is_item_hovered();
TDN_API bool tdn_imgui_is_any_item_hovered();
TDN_API bool tdn_imgui_is_item_clicked(int button);
// Four floats: min x, min y, max x, max y.
TDN_API void tdn_imgui_get_item_rect(float* rect);
TDN_API void tdn_imgui_get_item_rect_min(float* x, float* y);
TDN_API void tdn_imgui_get_item_rect_max(float* x, float* y);
TDN_API void tdn_imgui_set_item_default_focus();
TDN_API void tdn_imgui_set_keyboard_focus_here(int offset);
// The toolkit's panels: 1 about, 2 style editor, 3 user guide, 4 font selector, 5 colour styles.
TDN_API void tdn_imgui_add_widget(int widget);
TDN_API void tdn_imgui_push_clip_rect(float min_x, float min_y, float max_x, float max_y);
TDN_API void tdn_imgui_pop_clip_rect();
TDN_API void tdn_imgui_begin_disabled(bool disabled);
TDN_API void tdn_imgui_end_disabled();

TDN_API void tdn_imgui_set_frame_border_size(float size);
TDN_API void tdn_imgui_set_frame_rounding(float rounding);
TDN_API void tdn_imgui_set_window_border_size(float size);
TDN_API void tdn_imgui_set_window_rounding(float rounding);
// "window", "child", "frame", "popup", "scrollbar", "grab", "tab" or "all", without case.
TDN_API void tdn_imgui_set_rounding(const char* name, float value);
// Colour index 0 to 52; four floats red, green, blue, alpha.
TDN_API void tdn_imgui_set_color(int index, float r, float g, float b, float a);
TDN_API void tdn_imgui_get_color(int index, float* rgba);
// "dark", "light" or "classic".
TDN_API void tdn_imgui_set_style_colors(const char* name);
// Style variable index 0 to 24, of one float or of two; pop 0 pops one.
TDN_API void tdn_imgui_push_style_var_1f(int index, float value);
TDN_API void tdn_imgui_push_style_var_2f(int index, float x, float y);
TDN_API void tdn_imgui_pop_style_var(int count);
TDN_API void tdn_imgui_push_style_color(int index, float* rgba);
TDN_API void tdn_imgui_pop_style_color();
