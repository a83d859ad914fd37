#pragma once
// GUI windows, child windows, scrolling, layout, cursor, items, clip rectangles, disabled blocks
// and style: operations of the GUI layer (tdc/imgui.h, which includes this), each on the calling
// thread's selected context and inside its open frame (the style setters and get_color also between
// frames). A call that would make ImGui assert is dropped with its failure value (false, 0, zeros,
// or nothing) and one failure trace under the operation's name. A position, size or value that
// fails coord_ok is taken as 0, traced.
//
// Conditions: the trailing integers of the window setters and of begin are ImGui's ImGuiCond: 0 or
// one of 1 always, 2 once, 4 first use ever, 8 appearing; another value drops the setter (begin
// opens its window without placing it).
//
// Test seams: every operation journals "imgui.<operation> <arguments>"; an answer set for it
// replaces the toolkit: a boolean result, floats for the outputs in order, and for the two window
// openers an integer 1 that clears the flag as the close button does.

namespace tdc::imgui {

// ---- Windows ----

// Opens the window `name` (null or empty: "##unnamed"). Its size (width, height) and position
// (x, y) are set with `condition` (0: on first use, so that the user may move and resize it later);
// a width or height of 0 or less leaves that side to the window (fitted on first use), a negative x
// or y leaves the position. `flags` are ImGui's window flags, the bits from 24 on (ImGui's own:
// child, tooltip, popup, modal, child menu) and bit 23 (navigation flattened, for child windows)
// cleared. `reserved` is only journalled. A flag pointer
// gives the window a close button that clears it. True when the window's contents are visible;
// end is due either way.
bool begin(const char* name, int width, int height, int x, int y, int flags, int condition, int reserved,
           bool* open);
// The same without placement.
bool begin_v2(const char* name, int flags, bool* open);
// Closes the innermost window of begin; refused without one (the toolkit's implicit window is
// never ended).
void end();

void set_next_window_pos(int x, int y, int condition);
void set_next_window_size(int width, int height, int condition);
// Refused when a value is not finite or a minimum exceeds its maximum.
void set_next_window_size_constraints(float min_width, float min_height, float max_width, float max_height);
void set_next_window_collapsed(bool collapsed, int condition);
void set_next_window_focus();
void set_next_window_bg_alpha(float alpha);
// The next window's scroll; -1 on an axis leaves it.
void set_next_window_scroll(float x, float y);
void set_next_window_content_size(float width, float height);
// The window of that name (null: "", no window); nothing when there is none.
void set_window_pos(const char* name, float x, float y, int condition);
void set_window_size(const char* name, float width, float height, int condition);
void set_window_collapsed(const char* name, bool collapsed, int condition);
// A null name takes the focus from every window.
void set_window_focus(const char* name);
bool is_window_hovered();
bool is_any_window_hovered();
float get_window_width();
float get_window_height();
// The current window's position and size; null outputs are skipped.
void get_window_pos_size(float* x, float* y, float* width, float* height);

// A child window with a border and ImGui's window flags (bits from 24 on cleared); a null or empty
// name is "##". end_child is due either way.
void begin_child(const char* name, float width, float height, bool border, int flags);
// child_flags: bit 0 a border, bit 1 the window padding also without a border, bit 7 the frame's
// look (its background, rounding and padding). Other bits are ignored, traced.
void begin_child_v2(const char* name, float width, float height, int child_flags, int flags);
void end_child();

// ---- Scrolling ----

void get_scroll(float* x, float* y);
void get_scroll_max(float* x, float* y);
void set_scroll(float x, float y);
// Ratios are held to 0..1 (traced when they were not).
void set_scroll_here_y(float ratio);
void set_scroll_from_pos_y(float local_y, float ratio);

// ---- Layout, cursor and items ----

void same_line(float offset, float spacing);
void separator();
void spacing();
void add_dummy(float width, float height);
// 0 indents by the style's indent spacing. An unindent past what was indented in the window this
// frame, or an indent that would leave it below 0, is refused.
void indent(float width);
void unindent(float width);
void set_indent_spacing(float spacing);
void group_begin();
void group_end();
// ImGui's legacy columns without an id: count 1 to 64 (1 ends them).
void columns(int count, bool border);
// Index -1 is the current column; another index must be one of the columns; refused (0) without
// columns.
void column_next();
float column_get_width(int index);
void column_set_width(int index, float width);
float column_get_offset(int index);
void column_set_offset(int index, float x);
void set_next_item_width(float width);
void push_item_width(float width);
void pop_item_width();
float get_content_region_available_width();
void get_content_region_available(float* width, float* height);
void get_cursor_start_pos(float* x, float* y);
void get_cursor_screen_pos(float* x, float* y);
void get_cursor_pos(float* x, float* y);
void set_item_spacing(float x, float y);
void get_item_spacing(float* x, float* y);
float get_text_line_height();
float get_text_line_height_with_spacing();
bool is_item_hovered();
bool is_any_item_hovered();
// button 0 to 4.
bool is_item_clicked(int button);
// The last item's rectangle: min x, min y, max x, max y.
void get_item_rect(float* rect);
void get_item_rect_min(float* x, float* y);
void get_item_rect_max(float* x, float* y);
void set_item_default_focus();
// offset -1 or more.
void set_keyboard_focus_here(int offset);
// The toolkit's panels: 1 the about window, 2 the style editor, 3 the user guide, 4 the font
// selector, 5 the colour-style selector; another number draws nothing, traced.
void add_widget(int widget);
// A clip rectangle in screen coordinates, within the current one.
void push_clip_rect(float min_x, float min_y, float max_x, float max_y);
void pop_clip_rect();
void begin_disabled(bool disabled);
void end_disabled();

// ---- Style ----

void set_frame_border_size(float size);
void set_frame_rounding(float rounding);
void set_window_border_size(float size);
void set_window_rounding(float rounding);
// The rounding named "window", "child", "frame", "popup", "scrollbar", "grab", "tab", or "all" for
// every one (without case); false for another name.
bool set_rounding(const char* name, float value);
// Colour index 0 to 52 (ImGuiCol); get_color writes zeros for another.
void set_color(int index, float r, float g, float b, float a);
void get_color(int index, float* rgba);
// "dark", "light" or "classic" (without case).
void set_style_colors(const char* name);
// Style variable index 0 to 24 (ImGuiStyleVar) of the shape pushed: one float or two.
void push_style_var_1f(int index, float value);
void push_style_var_2f(int index, float x, float y);
// Pops `count` variables: 0 pops one, a negative count none, a count past what is pushed what is.
void pop_style_var(int count);
void push_style_color(int index, const float* rgba);
void pop_style_color();

}  // namespace tdc::imgui
