#pragma once
// The GUI's editors: memory editors (a byte buffer shown and edited in hexadecimal) and colour text
// editors, known by integer ids. Unlike the GUI's other objects they are process-wide: an editor
// lives from its create to its kill, across demos, windows and GUI contexts, and one teardown
// (editors_free_all) frees those left at the library's unload. Ids increase from 1 and are never
// used again; every call checks its id, and an unknown one answers false, null or 0, changes
// nothing and is traced. At most kMaxEditors of each kind are alive. Drawing needs the calling
// thread's selected GUI context and its open frame (tdc/imgui.h); the other operations may be
// called at any time. Every operation journals "imgui.<operation> <arguments>".

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tdc/types.h"

namespace tdc::imgui {

// ---- Memory editors ----

// The largest buffer of a memory editor: 256 MiB.
inline constexpr u64 kMaxMemoryEditorBytes = u64{256} << 20;
// The bytes of all memory editors together: 1 GiB. A create, resize or set_data past it answers
// false (no id) and changes nothing.
inline constexpr u64 kMaxMemoryEditorsBytes = u64{1} << 30;

// A new editor of `size` zero bytes; 0 (traced) past kMaxMemoryEditorBytes or with the table full.
int memory_editor_create(u64 size);
bool memory_editor_kill(int id);
// Keeps the first bytes and fills new ones with 0; false past the cap.
bool memory_editor_resize(int id, u64 size);
// Replaces the buffer's bytes and size by a copy of the caller's (null bytes only with size 0).
bool memory_editor_set_data(int id, const void* bytes, u64 size);
// One byte; an offset at or past the size changes nothing.
void memory_editor_set_data_1u8(int id, u64 offset, u8 value);
// The buffer's size in bytes; 0 for an unknown id.
u64 memory_editor_get_data_size(int id);
// Copies at most `size` bytes, and at most the buffer's size, into `out`; false for an unknown id.
bool memory_editor_get_data(int id, void* out, u64 size);
// fn(bytes, size) on the buffer under the editors' lock (fn must not call the GUI layer);
// false for an unknown id.
bool memory_editor_with_data(int id, const std::function<void(const u8* bytes, u64 size)>& fn);
// The editor as a GUI window of its own with that title (null or empty: "##unnamed"); true while
// the window is not collapsed.
bool memory_editor_draw_window(int id, const char* title);
// The same grid inside the current GUI window: an address column, 16 bytes a row in hexadecimal,
// their characters ('.' for those that are no printable ASCII), rows through ImGui's list clipper
// so that a frame's cost follows the visible rows. A click on a byte edits it: two hexadecimal
// digits write it and move to the next byte, Escape or a click elsewhere ends the edit.
bool memory_editor_draw_contents(int id);
// ---- Colour text editors ----
//
// A text of lines (split at '\n'; a '\r' before it is dropped), a cursor and a selection, as
// (line, column), 0-based, columns counting the bytes of the line's UTF-8 text. A text is at most
// kMaxEditorText bytes. There is no undo, and colouring is by words, not by a parser.
//
// The words each operation takes; an unknown, empty or null one answers false, changes nothing
// and is traced:
// - languages: "none", "lua", "glsl", "hlsl", "c", "cpp", "sql" (keywords, numbers, strings,
//   characters, line and block comments, preprocessor lines, punctuation);
// - palettes: "dark", "light", "retro_blue";
// - bool properties: "read_only", "show_whitespaces", "colorizer", "show_line_numbers",
//   "handle_keyboard", "handle_mouse"; the int property "tab_size", 1 to 8 (Tab inserts spaces to
//   the next multiple of it, and a tab character in the text is drawn that wide);
// - colours: "default", "keyword", "number", "string", "char_literal", "punctuation",
//   "preprocessor", "identifier", "comment", "background", "cursor", "selection", "line_number",
//   "current_line", each four floats 0 to 1 (red, green, blue, alpha);
// - copy_paste_cut: "copy", "paste", "cut", "delete" (through the GUI clipboard, tdc/clipboard.h);
// - selection: "select_all", "select_line", "clear" (no selection).

inline constexpr size_t kMaxEditorText = size_t{16} << 20;
// The texts of all colour text editors together: 256 MiB. A set_text or a paste past it answers
// false and changes nothing.
inline constexpr size_t kMaxEditorsText = size_t{256} << 20;

enum class TextColor : u8 {
    default_text,
    keyword,
    number,
    string,
    char_literal,
    punctuation,
    preprocessor,
    identifier,
    comment,
    background,
    cursor,
    selection,
    line_number,
    current_line,
    count,
};
using TextPalette = std::array<std::array<f32, 4>, static_cast<size_t>(TextColor::count)>;

struct TextPos {
    int line = 0;
    int column = 0;
    bool operator==(const TextPos&) const = default;
};

// The editor's model; every operation is a plain function below, used by the view and by tests.
struct TextEditorModel {
    std::vector<std::string> lines{std::string()};
    TextPos cursor;
    TextPos anchor;  // the selection runs from the anchor to the cursor; none when they are equal
    int tab_size = 4;
    bool read_only = false;
    bool changed = false;  // set by edits and set_text, cleared at each render's start
    bool show_whitespaces = false;
    bool colorizer = true;
    bool show_line_numbers = true;
    bool handle_keyboard = true;
    bool handle_mouse = true;
    int language = 0;  // index of the language's name above
    TextPalette palette{};
    // Whether each line starts inside a block comment, for colouring; rebuilt after edits.
    std::vector<u8> starts_in_comment;
    bool colouring_stale = true;
};

TextEditorModel text_model_make();
// False, changing nothing, past kMaxEditorText; null is the empty text.
bool text_set(TextEditorModel& m, const char* text);
std::string text_get(const TextEditorModel& m);
// The text's size in bytes, the line breaks counted.
size_t text_bytes(const TextEditorModel& m);
std::string text_selected(const TextEditorModel& m);
bool text_has_selection(const TextEditorModel& m);
// The edits answer false, changing nothing, on a read-only editor.
bool text_insert(TextEditorModel& m, const std::string& text);  // replaces the selection
bool text_type(TextEditorModel& m, u32 code_point);             // '\n' and '\t' as Enter and Tab
bool text_enter(TextEditorModel& m);
bool text_tab(TextEditorModel& m);
bool text_backspace(TextEditorModel& m);
bool text_delete(TextEditorModel& m);
bool text_delete_selection(TextEditorModel& m);
enum class TextMove : u8 { left, right, up, down, home, end, page_up, page_down, top, bottom };
// Moves the cursor (a page is `page_lines` lines); with `select` the selection follows.
void text_move(TextEditorModel& m, TextMove move, bool select, int page_lines = 20);
void text_place(TextEditorModel& m, TextPos at, bool select);
void text_select_all(TextEditorModel& m);
void text_select_line(TextEditorModel& m);
void text_clear_selection(TextEditorModel& m);
// The actions by word ("copy", "paste", "cut", "delete" / "select_all", "select_line", "clear");
// false for another word.
bool text_clipboard_action(TextEditorModel& m, const char* word);
bool text_selection_action(TextEditorModel& m, const char* word);
// The words above; false for another.
bool text_set_language(TextEditorModel& m, const char* name);
bool text_set_palette(TextEditorModel& m, const char* name);
bool text_set_property_bool(TextEditorModel& m, const char* name, bool value);
bool text_set_property_int(TextEditorModel& m, const char* name, int value);
bool text_color_index(const char* name, TextColor* out);
// The colour of each byte of the line (colorizer off: every byte default_text).
std::vector<TextColor> text_colours(TextEditorModel& m, int line);

// A new editor (Lua, the dark palette); 0 with the table full.
int color_text_editor_create();
bool color_text_editor_kill(int id);
// Draws the editor as a child region of that size (0 on a side: the available space), with a
// border when asked: line numbers, the coloured text, the selection and a blinking cursor, only
// the visible lines. When it has the focus, typed characters, Enter, Tab, Backspace, Delete, the
// arrows, Home, End, Page Up, Page Down, Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V edit it; a click places
// the cursor and a drag selects. The changed flag is cleared first.
void color_text_editor_render(int id, const char* title, float width, float height, bool border);
// The texts handed out are the editor's own storage, valid until it changes or is killed.
const char* color_text_editor_get_text(int id);
bool color_text_editor_set_text(int id, const char* text);
bool color_text_editor_set_language(int id, const char* name);
bool color_text_editor_set_palette(int id, const char* name);
bool color_text_editor_set_property_bool(int id, const char* name, bool value);
bool color_text_editor_set_property_int(int id, const char* name, int value);
int color_text_editor_get_total_lines(int id);
const char* color_text_editor_get_selected_text(int id);
const char* color_text_editor_get_current_line_text(int id);
// Writes line and column to pair[0] and pair[1]; nothing for an unknown id.
void color_text_editor_get_cursor_position(int id, int* pair);
void color_text_editor_palette_set_color(int id, const char* name, const float* rgba);
// Writes the four floats; nothing for an unknown id or name.
void color_text_editor_palette_get_color(int id, const char* name, float* rgba);
void color_text_editor_copy_paste_cut(int id, const char* word);
void color_text_editor_selection(int id, const char* word);
bool color_text_editor_is_text_changed(int id);

// Frees every editor of both kinds.
void editors_free_all();

}  // namespace tdc::imgui
