#pragma once
// GUI tables: ImGui 1.86's tables under the layer's guards (tdc/imgui.h), on the calling thread's
// selected context and inside its open frame. Every operation journals "imgui.<operation>
// <arguments>".
//
// The layer keeps the stack of the tables begun in the frame and whether each begin answered true.
// A call that would make ImGui assert is refused with one failure trace under its name and its
// failure value (nothing done, false, -1 or null):
// - begin_table: a null label, a column count outside 1 to kMaxTableColumns, flags that hold two
//   sizing policies, a size that fails coord_ok, the label begun again in the frame with another
//   column count;
// - end_table: with no table begun, or after a begin that answered false (scripts often end
//   unconditionally; the begin is forgotten);
// - every other operation: outside a table whose begin answered true, or from inside a window
//   begun within one of its cells; a column index outside the table; table_setup_column after the
//   first row or past the column count, or with two width or two indent policies;
//   table_setup_scroll_freeze past 63 columns or 127 rows, or after the first row; table_header
//   before the first row; a background target outside 1 to 3; table_set_column_enabled on a
//   table without the hideable flag.
// Flag bits ImGui 1.86 does not define are dropped, traced. Tables left open at frame end are
// ended before ImGui ends the frame, traced once.

#include "tdc/types.h"

namespace tdc::imgui {

inline constexpr int kMaxTableColumns = 64;
// ImGui's table flags (1 resizable, 2 reorderable, 4 hideable, 8 sortable, 16 no saved settings,
// 32 context menu in body, 64 row backgrounds, 128 to 1024 borders, 2048 and 4096 body borders;
// the sizing policy in bits 13 to 15: 1, 2, 3 or 4 times 8192; 65536 onward host extension,
// visibility, precise widths, no clip, padding, 2^24 scroll x, 2^25 scroll y, 2^26 multi-sort,
// 2^27 tri-state sort).
inline constexpr int kTableFlagsKnown = (1 << 28) - 1;
// Column flags: 1 disabled, 2 hidden by default, 4 sorted by default, 8 stretch width, 16 fixed
// width, 32 no resize, 64 no reorder, 128 no hide, 256 no clip, 512 no sort, 1024 and 2048 no
// ascending / descending sort, 4096 no header label, 8192 no header width, 16384 and 32768
// preferred sort direction, 65536 and 131072 indent on / off.
inline constexpr int kColumnFlagsKnown = (1 << 18) - 1;

// The table of that label and column count (1 to 64); flags as above; the outer size (two floats;
// null: 0, 0; 0 on a side: the available space); the inner width of a horizontally scrolled table.
// True when its contents are to be submitted; end_table is due after any answer.
bool begin_table(const char* label, int columns, int flags, const float* outer_size, float inner_width);
void end_table();
// The next row: flags 1 makes it a header row; its least height in pixels.
void table_next_row(int flags, float min_height);
// The next cell (the first of the next row after the last column); true when it is visible.
bool table_next_column();
bool table_set_column_index(int column);
// Declares the next column: its label, flags, width or weight, and the user id it is sorted by.
void table_setup_column(const char* label, int flags, float width_or_weight, unsigned int user_id);
// Keeps the first `columns` columns (0 to 63) and `rows` rows (0 to 127) in view while scrolling.
void table_setup_scroll_freeze(int columns, int rows);
// A row of the columns' labels as headers; the one label as the current cell's header.
void table_headers_row();
void table_header(const char* label);
// A row of the columns' labels each turned 45 degrees, rising to the right from the bottom of its
// column, as tall as the longest label needs. ImGui 1.86 has no such row: the layer draws it.
void table_angled_headers_row();
// ImGui's sort specifications are asked for (so that a sortable table sorts) and not handed out.
void table_get_sort_specs();
// Of the current table: its columns; the current column and row (-1 before the first).
int table_get_column_count();
int table_get_column_index();
int table_get_row_index();
// A column's label and flags (-1: the current column); null and 0 when refused. The label is the
// table's own, valid until its next row.
const char* table_get_column_name(int column);
int table_get_column_flags(int column);
// A background colour (four floats 0 to 1) for the target: 1 the row's first colour, 2 its second,
// 3 the cell of the column (-1: the current one); inside a row.
void table_set_bg_color(int target, const float* rgba, int column);
// Shows or hides a column (-1: the current one) from the next frame; the table must be hideable.
void table_set_column_enabled(int column, bool enabled);

}  // namespace tdc::imgui
