#pragma once
// The GUI's editors: memory editors (a byte buffer shown and edited in hexadecimal) and colour text
// editors, known by integer ids. Unlike the GUI's other objects they are process-wide: an editor
// lives from its create to its kill, across demos, windows and GUI contexts, and one teardown
// (editors_free_all) frees those left at the library's unload. Ids increase from 1 and are never
// used again; every call checks its id, and an unknown one answers false, null or 0, changes
// nothing and is traced. At most kMaxEditors of each kind are alive. Drawing needs the calling
// thread's selected GUI context and its open frame (tdc/imgui.h); the other operations may be
// called at any time. Every operation journals "imgui.<operation> <arguments>".

#include <functional>

#include "tdc/types.h"

namespace tdc::imgui {

// ---- Memory editors ----

// The largest buffer of a memory editor: 256 MiB.
inline constexpr u64 kMaxMemoryEditorBytes = u64{256} << 20;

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
// Frees every editor of both kinds.
void editors_free_all();

}  // namespace tdc::imgui
