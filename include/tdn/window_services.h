#pragma once
// A demo and the person in front of the host: message boxes, the window's progress bar that the
// host draws while a demo loads, the names of files dropped on the window, the check-scene-file
// flag, resizing a window, and the table of keys the host lets through.
//
// The window is found by the window-id rule (0: the only window, or the calling thread's).

#include "tdn/export.h"
#include "tdn/types.h"

// Modal boxes with the application name as caption, owned by the current window. False for a null
// text or without a kernel; a box that cannot be shown still answers true. The question has one
// OK button and stores the id of the button pressed (1), 0 when no box was shown.
TDN_API bool tdn_utils_messagebox_info(const char* text);
TDN_API bool tdn_utils_messagebox_warning(const char* text);
TDN_API bool tdn_utils_messagebox_error(const char* text);
TDN_API bool tdn_utils_messagebox_question(const char* text, int* button);

// The percent is kept within 0 to 100; a NaN leaves it as it was. A caption keeps at most 255
// characters; a null caption keeps the one there.
TDN_API void tdn_utils_progress_bar_set_params(float percent, const char* caption);
TDN_API void tdn_utils_progress_bar_inc(float delta, const char* caption);
TDN_API bool tdn_utils_set_progress_bar_percent(int window, float percent);
TDN_API bool tdn_utils_set_progress_bar_caption(int window, const char* caption);

// The count of narrow names, or of wide names when there are none; false when both are empty.
TDN_API bool tdn_utils_drop_files_get_num_files(unsigned long long* count);
// At most size - 1 characters (never more than 1023 narrow ones) and a terminator.
TDN_API bool tdn_utils_drop_files_get_file_by_index(unsigned long long index, char* name,
                                                    unsigned long long size);
TDN_API bool tdn_utils_drop_files_get_file_by_index_w(unsigned long long index, wchar_t* name,
                                                      unsigned long long size);
TDN_API void tdn_utils_drag_n_drop_set_check_scene_file(bool state);
// True without a kernel.
TDN_API bool tdn_utils_drag_n_drop_get_check_scene_file();

// The client size (outer_size 0) or the outer size of a window; a width or height below 1 fails.
TDN_API bool tdn_utils_resize_window(int window, int width, int height, int outer_size, int dpi);
// A key outside 0 to 255 is ignored with a warning; answers true.
TDN_API bool tdn_utils_set_keyboard_key_enabled_state(int key, int state);
