// The GUI file browser and tables: their exports, over the core library's GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui_file_browser.h"
#include "tdc/imgui_tables.h"
#include "tdn/imgui_tables.h"

// Forwards file browser and table calls to the core GUI layer, selecting window 0 before each one.
// The file browser exports take no handle, so they share whatever browser the core layer holds:
// init comes first, then the title, directory and filters, then open, with display called while
// frames are drawn and the selection asked for afterwards. The table exports work on the table
// currently open, so they belong between a begin_table that returned true and its end_table.
void tdn_imgui_file_browser_init(int flags) {
    tdn::imgui_select_window(0);
    tdc::imgui::file_browser_init(flags);
}

void tdn_imgui_file_browser_set_title(const char* title) {
    tdn::imgui_select_window(0);
    tdc::imgui::file_browser_set_title(title);
}

void tdn_imgui_file_browser_set_current_directory(const char* directory) {
    tdn::imgui_select_window(0);
    tdc::imgui::file_browser_set_current_directory(directory);
}

void tdn_imgui_file_browser_clear_type_filters() {
    tdn::imgui_select_window(0);
    tdc::imgui::file_browser_clear_type_filters();
}

// Takes one filter per call; clear_type_filters is the export that empties the list.
void tdn_imgui_file_browser_add_type_filter(const char* filter) {
    tdn::imgui_select_window(0);
    tdc::imgui::file_browser_add_type_filter(filter);
}

void tdn_imgui_file_browser_open() {
    tdn::imgui_select_window(0);
    tdc::imgui::file_browser_open();
}

bool tdn_imgui_file_browser_is_opened() {
    tdn::imgui_select_window(0);
    return tdc::imgui::file_browser_is_opened();
}

void tdn_imgui_file_browser_close() {
    tdn::imgui_select_window(0);
    tdc::imgui::file_browser_close();
}

void tdn_imgui_file_browser_display(int width, int height) {
    tdn::imgui_select_window(0);
    tdc::imgui::file_browser_display(width, height);
}

bool tdn_imgui_file_browser_has_selected() {
    tdn::imgui_select_window(0);
    return tdc::imgui::file_browser_has_selected();
}

// Hands out the core layer's pointer without a copy, so the caller must not free it and should
// copy the text to keep it.
const char* tdn_imgui_file_browser_get_selected() {
    tdn::imgui_select_window(0);
    return tdc::imgui::file_browser_get_selected();
}

// Dear ImGui wants end_table only when this returned true.
bool tdn_imgui_begin_table(const char* label, int columns, int flags, float* outer_size, float inner_width) {
    tdn::imgui_select_window(0);
    return tdc::imgui::begin_table(label, columns, flags, outer_size, inner_width);
}

void tdn_imgui_end_table() {
    tdn::imgui_select_window(0);
    tdc::imgui::end_table();
}

void tdn_imgui_table_next_row(int flags, float min_height) {
    tdn::imgui_select_window(0);
    tdc::imgui::table_next_row(flags, min_height);
}

bool tdn_imgui_table_next_column() {
    tdn::imgui_select_window(0);
    return tdc::imgui::table_next_column();
}

bool tdn_imgui_table_set_column_index(int column) {
    tdn::imgui_select_window(0);
    return tdc::imgui::table_set_column_index(column);
}

// Column setup comes before the header row and the first row in Dear ImGui. The flags decide
// whether the third argument is read as a width or as a weight.
void tdn_imgui_table_setup_column(const char* label, int flags, float width_or_weight, unsigned int user_id) {
    tdn::imgui_select_window(0);
    tdc::imgui::table_setup_column(label, flags, width_or_weight, user_id);
}

// Columns come before rows here, and the call belongs with the column setup, ahead of the first
// row.
void tdn_imgui_table_setup_scroll_freeze(int columns, int rows) {
    tdn::imgui_select_window(0);
    tdc::imgui::table_setup_scroll_freeze(columns, rows);
}

void tdn_imgui_table_headers_row() {
    tdn::imgui_select_window(0);
    tdc::imgui::table_headers_row();
}

void tdn_imgui_table_angled_headers_row() {
    tdn::imgui_select_window(0);
    tdc::imgui::table_angled_headers_row();
}

void tdn_imgui_table_header(const char* label) {
    tdn::imgui_select_window(0);
    tdc::imgui::table_header(label);
}

// Returns void, so the caller receives no sort data from this call.
void tdn_imgui_table_get_sort_specs() {
    tdn::imgui_select_window(0);
    tdc::imgui::table_get_sort_specs();
}

int tdn_imgui_table_get_column_count() {
    tdn::imgui_select_window(0);
    return tdc::imgui::table_get_column_count();
}

int tdn_imgui_table_get_column_index() {
    tdn::imgui_select_window(0);
    return tdc::imgui::table_get_column_index();
}

int tdn_imgui_table_get_row_index() {
    tdn::imgui_select_window(0);
    return tdc::imgui::table_get_row_index();
}

const char* tdn_imgui_table_get_column_name(int column) {
    tdn::imgui_select_window(0);
    return tdc::imgui::table_get_column_name(column);
}

int tdn_imgui_table_get_column_flags(int column) {
    tdn::imgui_select_window(0);
    return tdc::imgui::table_get_column_flags(column);
}

// The column comes last, behind the colour pointer, so it is not next to target.
void tdn_imgui_table_set_bg_color(int target, float* rgba, int column) {
    tdn::imgui_select_window(0);
    tdc::imgui::table_set_bg_color(target, rgba, column);
}

void tdn_imgui_table_set_column_enabled(int column, bool enabled) {
    tdn::imgui_select_window(0);
    tdc::imgui::table_set_column_enabled(column, enabled);
}
