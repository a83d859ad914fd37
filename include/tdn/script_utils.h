#pragma once
// Scripts and the engine from outside the frame: the script records of the loaded scene, compile
// checks, running text in a window's scripting plugins, user demo libraries, the signal and message
// queues between host and scripts, and loading extension plugins by name.
//
// Every function answers false (or null) when the engine has no kernel. A window id follows the
// window-id rule: 0 is the only window, or else the window of the calling thread.
//
// Texts run by the execution functions: LUA runs in the window's master Lua state; PYTHON_2 and
// PYTHON_3_8 to PYTHON_3_11 in the window's plugin of that version; other languages are refused.
// They run on the calling thread, which must be the one that runs the window's scripts: Lua on any
// other thread runs nothing, and the call answers false with a trace.

#include <cstddef>

#include "tdn/export.h"
#include "tdn/types.h"

// Script records.
TDN_API bool TDN_C_Script_GetNumOf(u64* count);
// False when the index is not below the count.
TDN_API bool TDN_C_Script_GetId_ByIndex(u64 index, int* id);
// At most 127 characters of the record's name (the buffer must hold 128 bytes).
TDN_API bool TDN_C_Script_GetName_ByIndex(u64 index, char* name);
// Both outs optional.
TDN_API bool TDN_C_Script_GetProperties(u32 id, int* run_mode, int* language);
// UNSAFE, kept for old callers: copies exactly `*length` bytes with no terminator, so the buffer
// must hold the source length + 1 zeroed bytes. Both outs optional; a null text reports the length
// only. Use TDN_C_Script_GetSourceCode_v2.
TDN_API bool TDN_C_Script_GetSourceCode(u32 id, char* text, u64* length);
// Copies at most `buffer_size` - 1 bytes of the source into the buffer and terminates them; `length`
// (optional) receives the whole source length. False for a null buffer or a size of 0.
TDN_API bool TDN_C_Script_GetSourceCode_v2(u32 id, char* buffer, u64 buffer_size, u64* length);
// Compile checks in the kernel's plugin of LUA, PYTHON_2 or PYTHON_3_8 to PYTHON_3_13.
TDN_API bool TDN_C_Script_IsValid(u32 language, const char* text);
TDN_API bool tdn_script_check_file_compilation(u32 language, const char* file_name, const char* chunk_name);
// The script's source becomes the file's text: it is compiled again at its next run and its live
// coding stops.
TDN_API bool tdn_script_update_from_file(const char* script_name, const char* file_name);
// The script's error text, null for an unknown script. The pointer form hands out the calling
// thread's copy, valid until that thread calls it again; the sized form copies into the caller's
// buffer (at most `size` - 1 characters, terminated; the empty text when there is no error).
TDN_API const char* tdn_script_get_error_message(const char* script_name);
TDN_API bool tdn_script_get_error_message_v2(const char* script_name, char* buffer, size_t size);

// Queues a new source for the script of that id; the next frame of a window applies it.
TDN_API bool TDN_C_Script_Update(u32 id, const char* text, u32 language, u32 run_mode);

// Execution.
TDN_API bool tdn_utils_execute_string(int window, const char* text, u32 language);
TDN_API bool tdn_utils_execute_from_buffer(int window, const void* bytes, u64 size, u32 language);
// Runs a file of the demo's zip sources (the named zip, then the demo's own).
TDN_API bool tdn_utils_do_file_from_zip(int window, const char* zip_file, const char* file_name,
                                        u32 language);
// Runs the Lua text that a data library holds under `name`. The library is the demo directory joined
// with the file, or the file as given when `absolute`; it is released before the call returns.
TDN_API bool tdn_utils_exe_lua_script_dynlib(int window, const char* library, bool absolute,
                                             const char* name);
// The current window's plugin of the language (as for execution): its last error, null for none.
// The pointer form hands out the calling thread's copy, valid until that thread calls it again; the
// sized form copies into the caller's buffer (at most `size` - 1 characters, terminated).
// Runs the named script of the scene at once: on the calling thread, or on a thread of its own
// (with a worker window sharing the window's render context when `window_context` is set, pinned
// to the processors of a non-zero `affinity_mask`). An unknown window id means none. False for an
// unknown script and when nothing ran or started.
TDN_API bool tdn_utils_execute_script(const char* name, u32 window_id, bool in_thread, bool window_context,
                                      u32 affinity_mask);
// tdn_utils_execute_script with the window context and no affinity mask.
TDN_API bool TDN_C_Utils_Core3DExecuteScript(const char* name, u32 window_id, bool in_thread);
TDN_API const char* tdn_utils_get_scripting_last_error_message(u32 language);
TDN_API bool tdn_utils_get_scripting_last_error_message_v2(u32 language, char* buffer, size_t size);
// True when the window's plugin of that language received the value.
TDN_API bool tdn_utils_script_plugin_set_param_1i(int window, u32 language, const char* name, int value);
TDN_API bool tdn_utils_dump_all_funcs_lua(int format);
TDN_API bool tdn_utils_dump_all_funcs_python(int format);

// User demo libraries: native code a demo loads and calls every frame. A library is opened from the
// name as given (a bare name in the current directory, never through the library search) and stays
// loaded until it is unloaded. A missing entry point gives the result 0 (and a null message).
TDN_API bool tdn_utils_dylib_load(int window, const char* file, int* id);
TDN_API bool tdn_utils_dylib_unload(int window, int id);
TDN_API bool tdn_utils_dylib_start(int window, int id, int width, int height, const char* text, int* result);
TDN_API bool tdn_utils_dylib_stop(int window, int id, const char* text, int* result);
TDN_API bool tdn_utils_dylib_frame(int window, int id, float elapsed, const char* text, int* result);
TDN_API bool tdn_utils_dylib_resize(int window, int id, int width, int height, const char* text, int* result);
TDN_API bool tdn_utils_dylib_set_message(int window, int id, const char* text, int* result);
// The library's own text.
TDN_API const char* tdn_utils_dylib_get_message(int window, int id);

// The signal and message queues between the host and scripts; any thread may use them.
// Signal 0 is refused; getting from an empty signal queue gives 0 and true.
TDN_API bool TDN_C_Utils_Core3DPostSignal(u32 signal);
TDN_API bool TDN_C_Utils_Core3DGetSignal(u32* signal);
// At most 127 characters of the text are queued (null: the empty text).
TDN_API bool TDN_C_Utils_Core3DPostMessage(const char* text, float value);
// False when the queue is empty. The text buffer (optional) must hold 128 bytes; it is terminated.
TDN_API bool TDN_C_Utils_Core3DGetMessage(char* text, float* value);

// The window's renderer and render window; null when there is none. False only for a null out.
TDN_API bool TDN_C_Utils_GetRendererPtr(int window, void** renderer);
TDN_API bool TDN_C_Utils_GetRenderWindowPtr(int window, void** render_window);
// The new-scene request the host reads back with load_new_scene_get_data.
TDN_API bool tdn_utils_set_new_scene_data(const char* file_name, u32 a, u32 b, int flag, const char* text);
// Loads the extension plugin of a name now ("imagemagick", "ffmpeg", "spout", "physx3", "physx4",
// "openvr", "bullet3", in any case); true when the plugin is available.
TDN_API bool tdn_utils_load_plugin(const char* name);
