#pragma once
// GUI widgets: texts, links, bullets, buttons, check boxes, radio buttons, the progress bar,
// sliders, colour editors, tooltips, the GUI clipboard, text and number inputs, combo and list
// boxes, selectables, trees, collapsing headers, tab bars, menus and popups: operations of the GUI
// layer (tdc/imgui.h, which includes this), each on the calling thread's selected context and
// inside its open frame (the clipboard needs neither). A call that would make ImGui assert is
// dropped with its failure value (false, 0, the value unchanged, or nothing) and one failure trace
// under the operation's name. Labels are texts, never formats; a null or empty label of a widget
// with an id is "##" (shown as nothing: an empty one at a window's root would take the window's id).
// Texts and labels are shown up to 16,383 bytes (ImGui draws a text in one piece of at most 65,536
// vertices, and renders wrapped lines past the clip rectangle's bottom); a longer one is cut, traced.
//
// Flags are ImGui 1.86's, and bits it does not define for the widget are cleared with a trace:
// slider flags (16 always clamp, 32 logarithmic, 64 no rounding to the format, 128 no text input),
// input-text flags (bits 0 to 19 without the callback flags 6 to 9, 18 and 19, since no callback is
// given), colour-edit flags (bits 1 to 10 and 16 to 28, at most one option of each of the groups
// display, data type, picker and input), tree-node, selectable, tab-bar and tab-item flags. Display
// formats are checked with float_format_ok(format, 1); one it refuses becomes "%.3f", traced.
//
// Test seams: every operation journals "imgui.<operation> <arguments>" (texts as they are, null as
// "(null)", arrays as their values, a missing pointer as "-"); an answer set for it replaces the
// toolkit: its boolean result, its integer result, the floats written to its outputs in order, or
// its text written into its buffer.

#include <cstddef>
#include <string>

#include "tdc/types.h"

namespace tdc::imgui {

// ---- Texts, links and bullets ----

// ImGui's unformatted text.
void text(const char* text);
// The text in a colour (each part held to 0..1; a part that is not finite is 0, traced).
void text_rgba(const char* text, float r, float g, float b, float a);
// The text wrapped at the window's right edge.
void text_wrapped(const char* text);
// The two texts as one, the second right after the first (null: none).
void text_unformatted(const char* text, const char* second);
void bullet();
// A link: the label in the style's link colour (the active button colour), underlined while
// hovered; true in the frame it was clicked (pressed and released over it).
bool text_link(const char* label);
// The same, and a click opens the address (the label when it is null) through the launcher.
void text_link_open_url(const char* label, const char* url);
// The link, its tooltip while hovered (null: none), the address opened on a click (null: the
// label); true when clicked.
bool url(const char* label, const char* address, const char* tooltip);
// A line of that colour (four floats) under the last item.
void underline(float* rgba);
// A tooltip with the text beside the mouse in this frame.
void set_tooltip(const char* text);

// Opens an address for the links; true when the opener started. The desktop's opener by default
// (os::open_address: argv, no shell); tests set a stand-in. Null puts the default back.
using AddressLauncher = bool (*)(const char* address);
void set_address_launcher(AddressLauncher launcher);

// ---- Buttons, check boxes, radio buttons, progress bar ----

// A button of that size (0: fitted to the label); true when pressed.
bool button(const char* label, float width, float height);
// An arrow button: 0 left, 1 right, 2 up, 3 down; another direction draws nothing, traced.
bool button_arrow(const char* label, int direction);
// An invisible button of that size (0 or not finite: refused) answering the mouse buttons of
// `flags`: 1 left, 2 right, 4 middle (0: left).
void invisible_button(const char* label, float width, float height, int flags);
// A check box showing `state`; answers the state after the call (toggled by a click).
bool checkbox(const char* label, bool state);
// A radio button shown active or not; true when pressed.
bool radio_button(const char* label, bool active);
// The fraction (held to 0..1) as a bar of that size (0 width: the available width; 0 height: the
// frame height) with the overlay text (null: the percentage).
void progress_bar(float fraction, int width, int height, const char* overlay);

// ---- Sliders ----
// Minimum and maximum must be finite and within half the type's range (ImGui asserts otherwise);
// a slider given others draws nothing and answers its value unchanged.

// The value after the call; flags as above.
int slider_1i(const char* label, int value, int min, int max, int flags);
int vslider_1i(const char* label, float width, float height, int value, int min, int max, int flags);
float vslider_1f(const char* label, float width, float height, float value, float min, float max, int flags);
// `power` is the older slider power: 0 or 1 linear, any other value logarithmic. The format is the
// display format (null: "%.3f").
float slider_1f(const char* label, float value, float min, float max, float power, const char* format);
// The values are copied into the result, which the slider edits.
void slider_2f(const char* label, float* result, float* values, float min, float max, float power,
               const char* format);
void slider_3f(const char* label, float* result, float* values, float min, float max, float power,
               const char* format);
void slider_4f(const char* label, float* result, float* values, float min, float max, float power,
               const char* format);

// ---- Colour editors ----

// The colour (four floats) is copied into the result, which the editor edits; an untouched editor
// answers the input. Flags are colour-edit flags.
void color_edit_4f(const char* label, float* result, float* rgba, int flags);
void color_picker_4f(const char* label, float* result, float* rgba, int flags);

// ---- Clipboard ----

// The GUI clipboard is the core library's (tdc/clipboard.h): what these set, ImGui's copy and
// paste share.
void clipboard_set_text(const char* text);
// Copies at most `max` bytes of the clipboard's text into `out`; false when nothing was set.
bool clipboard_get_text(std::string* out, size_t max);

// ---- Text and number inputs ----
// `report` (may be null) receives 1 when the text or value changed during the call, plus 2 when
// the item lost the focus after an edit in this frame (Enter, a click elsewhere). Each answers
// whether the text or value changed (or, with the flag "enter returns true", Enter was pressed).

// A text in a buffer of 256 bytes.
bool input_text256(const char* label, char* buffer, int flags, int* report);
// A text of at most `capacity` characters in a buffer of capacity + 1 bytes.
bool input_text(const char* label, size_t capacity, char* buffer, int flags, int* report);
// A text of several lines of at most size - 1 characters in a buffer of `size` bytes, in a box of
// that width and height (0: the toolkit's).
bool input_text_multiline(const char* label, char* buffer, size_t size, float width, float height, int flags,
                          int* report);
// A value with its step buttons (steps of 0: none); flags are input-text flags.
bool input_int(const char* label, int* value, int step, int step_fast, int flags, int* report);
// The same for a float; the format is the display format (null: "%.3f").
bool input_float(const char* label, float* value, const char* format, float step, float step_fast, int flags,
                 int* report);
// One to four floats edited in place; flags are input-text flags, the format as above.
void input_1f(const char* label, float* values, int flags, const char* format);
void input_2f(const char* label, float* values, int flags, const char* format);
void input_3f(const char* label, float* values, int flags, const char* format);
void input_4f(const char* label, float* values, int flags, const char* format);

// The largest capacity or size of an input's buffer.
inline constexpr size_t kMaxInputBytes = size_t{1} << 20;

// ---- Combo and list boxes, selectables ----
// Boxes are kept per GUI context under handles: a slot and the context's serial in one 64-bit
// value (never a pointer, never 0); a handle of another context, of a context gone, or that was
// never given is refused. They live until their context goes. At most kMaxBoxes boxes per context
// and kMaxBoxItems items per box; item texts are cut to kMaxBoxItemChars characters.

inline constexpr u32 kMaxBoxes = 4096;
inline constexpr u32 kMaxBoxItems = 65536;
inline constexpr size_t kMaxBoxItemChars = 1023;

// A new box with a copy of the label (null: ""); 0 when the context holds kMaxBoxes already. Valid
// between frames as well.
u64 combo_box_create(const char* label);
// Adds a copy of the item (null: "").
void combo_box_add_item(u64 handle, const char* item);
// The box as a combo (or a list box) with the current index (out of range: none) and a height in
// items (-1 or 0: the toolkit's); answers the current index after the call.
int combo_box_draw(u64 handle, int current, int height);
int list_box_draw_v2(u64 handle, int current, int height);
// Opens a list box under the handle's label, of that size, for selectables; list_box_end is due
// when it answered true.
bool list_box_begin(u64 handle, float width, float height);
void list_box_end();
// A selectable line (flags: 1 keeps popups open, 2 spans the columns, 4 double clicks, 8 disabled,
// 16 overlap); `size` (two floats, may be null) its size. True when clicked.
bool selectable(const char* label, bool selected, int flags, float* size);

// ---- Trees and collapsing headers ----
// A node that answered true owes a tree_pop, unless its flags hold "no tree push" (8).

bool tree_node(const char* label);
bool tree_node_ex(const char* label, int flags);
// A leaf: a node without an arrow that does not open further (it still owes its tree_pop).
bool tree_node_leaf(const char* label);
void tree_pop();
// A header that owes nothing; true while open.
bool collapsing_header(const char* label, int flags);

// ---- Tab bars ----

// Opens a tab bar; the layer remembers whether ImGui opened it, and tab_bar_end is due when it did.
void tab_bar_begin(const char* label);
bool tab_bar_begin_v2(const char* label, int flags);
void tab_bar_end();
// A tab item of the innermost tab bar; with `open` it has a close button that clears it. True when
// it is the selected tab; tab_item_end is due then.
bool tab_item_begin(const char* label, bool* open, int flags);
void tab_item_end();
// Closes the tab of that label in the innermost tab bar.
void tab_item_set_closed(const char* label);

// ---- Menus and popups ----
// The ends are due only after their begins answered true.

bool menu_begin_main_bar();
void menu_end_main_bar();
// The menu bar of the current window (which needs the window flag "menu bar").
bool menu_begin_bar();
void menu_end_bar();
bool menu_begin(const char* label, bool enabled);
void menu_end();
// An item with its shortcut text (shown only; null: none), its check mark and whether it can be
// chosen; true when chosen.
bool menu_item(const char* label, const char* shortcut, bool selected, bool enabled);
// Popups by id, within the current window's id scope.
void popup_open(const char* label);
bool popup_begin(const char* label);
// The popup opened by a right click on the last item; null uses the last item's id (refused when
// it has none, as a text has none).
bool popup_begin_context(const char* label);
void popup_end();

}  // namespace tdc::imgui
