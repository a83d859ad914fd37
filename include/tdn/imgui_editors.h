#pragma once
// The GUI's colour text editors and memory editors (tdc/imgui_editors.h holds what each argument
// means). Editors are process-wide objects known by ids, which every call checks: an unknown or
// killed id answers false, null or 0 and is traced. Drawing belongs inside a GUI frame of the
// current window; the other calls may come at any time.

#include "tdn/export.h"
#include "tdn/types.h"

// ---- Colour text editors ----
// Writes the new editor's id; false for a null out-pointer.
TDN_API bool tdn_imgui_color_text_editor_create(int* id);
TDN_API bool tdn_imgui_color_text_editor_kill(int id);
// A child region of that size (0: the available space) inside the current GUI window.
TDN_API void tdn_imgui_color_text_editor_render(int id, const char* title, float width, float height,
                                                bool border);
// The texts are the editor's own, valid until it changes or is killed; null for an unknown id.
TDN_API const char* tdn_imgui_color_text_editor_get_text(int id);
TDN_API bool tdn_imgui_color_text_editor_set_text(int id, const char* text);
TDN_API bool tdn_imgui_color_text_editor_set_language(int id, const char* name);
TDN_API bool tdn_imgui_color_text_editor_set_palette(int id, const char* name);
TDN_API bool tdn_imgui_color_text_editor_set_property_bool(int id, const char* name, bool value);
TDN_API bool tdn_imgui_color_text_editor_set_property_int(int id, const char* name, int value);
TDN_API int tdn_imgui_color_text_editor_get_total_lines(int id);
TDN_API const char* tdn_imgui_color_text_editor_get_selected_text(int id);
TDN_API const char* tdn_imgui_color_text_editor_get_current_line_text(int id);
// pair: line and column, 0-based.
TDN_API void tdn_imgui_color_text_editor_get_cursor_position(int id, int* pair);
// rgba: four floats.
TDN_API void tdn_imgui_color_text_editor_palette_set_color(int id, const char* name, float* rgba);
TDN_API void tdn_imgui_color_text_editor_palette_get_color(int id, const char* name, float* rgba);
TDN_API void tdn_imgui_color_text_editor_copy_paste_cut(int id, const char* word);
TDN_API void tdn_imgui_color_text_editor_selection(int id, const char* word);
TDN_API bool tdn_imgui_color_text_editor_is_text_changed(int id);

// ---- Memory editors ----
// Writes the new editor's id; false for a null out-pointer or a size past 256 MiB.
TDN_API bool tdn_imgui_memory_editor_create(tdc::u64 size, int* id);
TDN_API bool tdn_imgui_memory_editor_kill(int id);
TDN_API bool tdn_imgui_memory_editor_resize(int id, tdc::u64 size);
// The editor's buffer becomes a copy of the bytes.
TDN_API bool tdn_imgui_memory_editor_set_data(int id, char* bytes, tdc::u64 size);
TDN_API bool tdn_imgui_memory_editor_read_data_from_buffer(int id, unsigned char* bytes, tdc::u64 size);
TDN_API void tdn_imgui_memory_editor_set_data_1u8(int id, tdc::u64 offset, unsigned char value);
TDN_API bool tdn_imgui_memory_editor_draw_window(int id, const char* title);
TDN_API bool tdn_imgui_memory_editor_draw_contents(int id);
// A copy of the CPU image of the current window's texture: width x height x pixel size bytes,
// false when the texture holds fewer (no CPU image, or one freed after upload).
TDN_API bool tdn_imgui_memory_editor_set_data_from_texture(int id, int texture_id);
// A copy of the file's bytes; a file past 256 MiB is refused before it is read, and a file that
// cannot be read leaves the editor as it was.
TDN_API bool tdn_imgui_memory_editor_read_data_from_file(int id, const char* file_name);
// The bytes as the file's whole content, replaced whole (a failed write leaves it as it was);
// false, writing nothing, for an editor of 0 bytes.
TDN_API bool tdn_imgui_memory_editor_write_data_to_file(int id, const char* file_name);
// Copies at most `size` bytes of the editor, and at most its size, into the caller's buffer.
TDN_API bool tdn_imgui_memory_editor_write_data_to_buffer(int id, unsigned char* bytes, tdc::u64 size);
