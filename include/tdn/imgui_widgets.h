#pragma once
// GUI widgets inside a GUI frame of the current window (tdn/imgui.h): texts, links, buttons,
// sliders, colour editors, tooltips, the GUI clipboard, text and number inputs, combo and list
// boxes, selectables, trees, tab bars, menus and popups. Each passes its arguments to the GUI's
// operation of its name (tdc/imgui_widgets.h holds what each argument means); what the GUI refuses
// (an end with nothing open, a flag ImGui does not define, a format that is not one float's, a
// handle that is none) is dropped or cleared and traced. Labels are texts, never formats.

#include <cstddef>

#include "tdn/export.h"
#include "tdn/types.h"

// ---- Texts, links and bullets ----
TDN_API void tdn_imgui_text(const char* text);
TDN_API void tdn_imgui_text_rgba(const char* text, float r, float g, float b, float a);
TDN_API void tdn_imgui_text_wrapped(const char* text);
// The two texts as one, the second right after the first (null: none).
TDN_API void tdn_imgui_text_unformatted(const char* text, const char* second);
TDN_API void tdn_imgui_bullet();
// A link with its address (null: the label) and tooltip (null: none); true when clicked, and a
// click opens the address with the desktop's opener.
TDN_API bool tdn_imgui_url(const char* label, const char* address, const char* tooltip);
// A line of the colour (four floats) under the last item.
TDN_API void tdn_imgui_underline(float* rgba);
TDN_API bool tdn_imgui_text_link(const char* label);
// The link opening the address (null: the label) when clicked. Always true: the link was shown;
// an address that cannot be opened is traced.
TDN_API bool tdn_imgui_text_link_open_url(const char* label, const char* url);
TDN_API void tdn_imgui_set_tooltip(const char* text);

// ---- Buttons, check boxes, radio buttons, progress bar ----
TDN_API bool tdn_imgui_button(const char* label, float width, float height);
// 0 left, 1 right, 2 up, 3 down.
TDN_API bool tdn_imgui_button_arrow(const char* label, int direction);
// Mouse-button flags: 1 left, 2 right, 4 middle (0: left). A size of 0 is refused.
TDN_API void tdn_imgui_invisible_button(const char* label, float width, float height, int flags);
// The state after the call.
TDN_API bool tdn_imgui_checkbox(const char* label, bool state);
TDN_API bool tdn_imgui_radio_button(const char* label, bool active);
// Null overlay: the percentage.
TDN_API void tdn_imgui_progress_bar(float fraction, int width, int height, const char* overlay);

// ---- Sliders ----
// The integer after the values is ImGui's slider flags; the float after the bounds of the float
// sliders is the older power (0 or 1 linear, else logarithmic). Formats hold one float conversion.
TDN_API int tdn_imgui_slider_1i(const char* label, int value, int min, int max, int flags);
TDN_API int tdn_imgui_vslider_1i(const char* label, float width, float height, int value, int min, int max,
                                 int flags);
// The flags come as a float, truncated toward zero.
TDN_API float tdn_imgui_vslider_1f(const char* label, float width, float height, float value, float min,
                                   float max, float flags);
TDN_API float tdn_imgui_slider_1f(const char* label, float value, float min, float max, float power,
                                  const char* format);
// The values are copied into the result, which the slider edits.
TDN_API void tdn_imgui_slider_2f(const char* label, float* result, float* values, float min, float max,
                                 float power, const char* format);
TDN_API void tdn_imgui_slider_3f(const char* label, float* result, float* values, float min, float max,
                                 float power, const char* format);
TDN_API void tdn_imgui_slider_4f(const char* label, float* result, float* values, float min, float max,
                                 float power, const char* format);

// ---- Colour editors ----
// The colour (four floats) is copied into the result, which the editor edits; colour-edit flags.
TDN_API void tdn_imgui_color_edit_4f(const char* label, float* result, float* rgba, int flags);
TDN_API void tdn_imgui_color_picker_4f(const char* label, float* result, float* rgba, int flags);

// ---- Clipboard ----
// The engine's clipboard, shared with the GUI's copy and paste (not the desktop's).
TDN_API void tdn_imgui_clipboard_set_text(const char* text);
// At most size - 1 characters and a terminator, zeros after a shorter text up to `size`. Nothing
// is written for a size of 0 or when no text was ever set.
TDN_API void tdn_imgui_clipboard_get_text(char* buffer, size_t size);

// ---- Text and number inputs ----
// `report` (may be null) receives 1 when the text or value changed, plus 2 when the item lost the
// focus after an edit. A null buffer or value, and a capacity or size of 0 or past 1 MiB, answer
// false, traced. Flags are ImGui's input-text flags without its callback flags.
// A buffer of 256 bytes.
TDN_API bool tdn_imgui_input_text256(const char* label, char* buffer, int flags, int* report);
// At most `capacity` characters in a buffer of capacity + 1 bytes.
TDN_API bool tdn_imgui_input_text(const char* label, size_t capacity, char* buffer, int flags, int* report);
// At most size - 1 characters in a buffer of `size` bytes.
TDN_API bool tdn_imgui_input_text_multiline(const char* label, char* buffer, size_t size, float width,
                                            float height, int flags, int* report);
TDN_API bool tdn_imgui_input_int(const char* label, int* value, int step, int step_fast, int flags,
                                 int* report);
TDN_API bool tdn_imgui_input_float(const char* label, float* value, const char* format, float step,
                                   float step_fast, int flags, int* report);
// One to four floats edited in place; the format null is "%.3f".
TDN_API void tdn_imgui_input_1f(const char* label, float* values, int flags, const char* format);
TDN_API void tdn_imgui_input_2f(const char* label, float* values, int flags, const char* format);
TDN_API void tdn_imgui_input_3f(const char* label, float* values, int flags, const char* format);
TDN_API void tdn_imgui_input_4f(const char* label, float* values, int flags, const char* format);

// ---- Combo and list boxes, selectables ----
// Boxes live with the window's GUI; handles are never 0. At most 4096 boxes, 65,536 items each.
TDN_API u64 tdn_imgui_combo_box_create(const char* label);
TDN_API void tdn_imgui_combo_box_add_item(u64 handle, const char* item);
// The current index after the call; the height in items (-1: the toolkit's).
TDN_API int tdn_imgui_combo_box_draw(u64 handle, int current, int height);
TDN_API int tdn_imgui_list_box_draw(u64 handle, int current, int height);
// tdn_imgui_list_box_end is due when it answered true.
TDN_API bool tdn_imgui_list_box_begin(u64 handle, float width, float height);
TDN_API void tdn_imgui_list_box_end();
// `size` (two floats) may be null.
TDN_API bool tdn_imgui_selectable(const char* label, bool selected, int flags, float* size);

// ---- Trees and collapsing headers ----
// A node that answered true owes tdn_imgui_tree_pop (unless opened with "no tree push", 8).
TDN_API bool tdn_imgui_tree_node(const char* label);
TDN_API bool tdn_imgui_tree_node_ex(const char* label, int flags);
TDN_API bool tdn_imgui_tree_node_leaf(const char* label);
TDN_API void tdn_imgui_tree_pop();
TDN_API bool tdn_imgui_collapsing_header(const char* label, int flags);

// ---- Tab bars ----
TDN_API void tdn_imgui_tab_bar_begin(const char* label);
TDN_API bool tdn_imgui_tab_bar_begin_v2(const char* label, int flags);
TDN_API void tdn_imgui_tab_bar_end();
// With `open` the tab has a close button that clears it.
TDN_API bool tdn_imgui_tab_item_begin(const char* label, bool* open, int flags);
TDN_API void tdn_imgui_tab_item_end();
TDN_API void tdn_imgui_tab_item_set_closed(const char* label);

// ---- Menus and popups ----
// Each end is due only after its begin answered true.
TDN_API bool tdn_imgui_menu_begin_main_bar();
TDN_API void tdn_imgui_menu_end_main_bar();
TDN_API bool tdn_imgui_menu_begin_bar();
TDN_API void tdn_imgui_menu_end_bar();
TDN_API bool tdn_imgui_menu_begin(const char* label, bool enabled);
TDN_API void tdn_imgui_menu_end();
TDN_API bool tdn_imgui_menu_item(const char* label, const char* shortcut, bool selected, bool enabled);
TDN_API void tdn_imgui_popup_open(const char* label);
TDN_API bool tdn_imgui_popup_begin(const char* label);
// Null uses the last item's id.
TDN_API bool tdn_imgui_popup_begin_context(const char* label);
TDN_API void tdn_imgui_popup_end();
