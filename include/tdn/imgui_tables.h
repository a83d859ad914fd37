#pragma once
// The GUI file browser and tables of the current window's GUI (tdn/imgui.h). Each passes its
// arguments to the GUI's operation of its name: tdc/imgui_file_browser.h and tdc/imgui_tables.h
// hold what each argument means and what is refused (a table call outside a table, a column past
// the count, a set-up after the first row), which is dropped with its failure value and traced.

#include "tdn/export.h"
#include "tdn/types.h"

// ---- File browser: one per window's GUI ----
// Flags: 1 pick a directory, 2 the user may type a new file name, 4 a plain window instead of a
// modal dialog, 8 Escape closes it.
TDN_API void tdn_imgui_file_browser_init(int flags);
TDN_API void tdn_imgui_file_browser_set_title(const char* title);
TDN_API void tdn_imgui_file_browser_set_current_directory(const char* directory);
TDN_API void tdn_imgui_file_browser_clear_type_filters();
// "png", ".png" and "*.png" are one filter.
TDN_API void tdn_imgui_file_browser_add_type_filter(const char* filter);
TDN_API void tdn_imgui_file_browser_open();
TDN_API bool tdn_imgui_file_browser_is_opened();
TDN_API void tdn_imgui_file_browser_close();
// Draws the open browser at that size (0: 640 by 400); inside a GUI frame.
TDN_API void tdn_imgui_file_browser_display(int width, int height);
TDN_API bool tdn_imgui_file_browser_has_selected();
// The picked path, absolute, valid until the next open; null when none is picked.
TDN_API const char* tdn_imgui_file_browser_get_selected();

// ---- Tables: inside a GUI frame, between a begin_table and its end_table ----
// outer_size: two floats (null: 0, 0).
TDN_API bool tdn_imgui_begin_table(const char* label, int columns, int flags, float* outer_size,
                                   float inner_width);
TDN_API void tdn_imgui_end_table();
TDN_API void tdn_imgui_table_next_row(int flags, float min_height);
TDN_API bool tdn_imgui_table_next_column();
TDN_API bool tdn_imgui_table_set_column_index(int column);
TDN_API void tdn_imgui_table_setup_column(const char* label, int flags, float width_or_weight,
                                          unsigned int user_id);
TDN_API void tdn_imgui_table_setup_scroll_freeze(int columns, int rows);
TDN_API void tdn_imgui_table_headers_row();
TDN_API void tdn_imgui_table_angled_headers_row();
TDN_API void tdn_imgui_table_header(const char* label);
TDN_API void tdn_imgui_table_get_sort_specs();
TDN_API int tdn_imgui_table_get_column_count();
TDN_API int tdn_imgui_table_get_column_index();
TDN_API int tdn_imgui_table_get_row_index();
TDN_API const char* tdn_imgui_table_get_column_name(int column);
TDN_API int tdn_imgui_table_get_column_flags(int column);
// rgba: four floats.
TDN_API void tdn_imgui_table_set_bg_color(int target, float* rgba, int column);
TDN_API void tdn_imgui_table_set_column_enabled(int column, bool enabled);
