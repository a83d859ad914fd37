#pragma once
// The GUI's colour text editors and memory editors (tdc/imgui_editors.h holds what each argument
// means). Editors are process-wide objects known by ids, which every call checks: an unknown or
// killed id answers false, null or 0 and is traced. Drawing belongs inside a GUI frame of the
// current window; the other calls may come at any time.

#include "tdn/export.h"
#include "tdn/types.h"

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
