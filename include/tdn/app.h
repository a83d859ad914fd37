#pragma once
// The application data: a board shared by the host and the demo's scripts (settings the host gives,
// results the scripts report, and a list of named values). The engine never acts on these values.
// They live from library load to unload, whether the engine is started or not.
//
// Every function may be called from any thread. An out pointer the comment does not call optional
// makes the function answer false when it is null. Texts are copied in; the getters that hand out a
// pointer hand out the calling thread's own copy, valid until that thread calls the same getter again.

#include <cstddef>

#include "tdn/export.h"

// Title bar text; the getter answers null while it is empty.
TDN_API bool tdn_app_set_title_bar(const char* text);
TDN_API const char* tdn_app_get_title_bar();

TDN_API bool tdn_app_get_run_mode(int* mode);
TDN_API bool tdn_app_set_run_mode(int mode);
TDN_API bool tdn_app_get_benchmark_duration(int* duration);
TDN_API bool tdn_app_set_benchmark_duration(int duration);
TDN_API bool tdn_app_get_mem_test_size(int* size);
TDN_API bool tdn_app_set_mem_test_size(int size);

// Every pointer optional; the text buffer must hold 32 bytes (31 characters and the terminator).
TDN_API bool tdn_app_get_benchmark_params(int* a, int* b, char* text);
// A null text keeps the stored one; at most 31 characters are kept.
TDN_API bool tdn_app_set_benchmark_params(int a, int b, const char* text);

// At most 255 characters each way (the buffer must hold 256 bytes); null does nothing.
TDN_API bool tdn_app_get_descriptor(char* text);
TDN_API bool tdn_app_set_descriptor(const char* text);

// Null clears the preset; at most 255 characters are kept.
TDN_API bool tdn_app_set_benchmark_preset(const char* text);
// At most 255 characters (the buffer must hold 256 bytes); null does nothing.
TDN_API bool tdn_app_get_benchmark_preset_str(char* text);
// 1 to 4 for the first of "1280x720", "1920x1080", "2560x1440", "3840x2160" found in the preset,
// 0 for none; null does nothing.
TDN_API bool tdn_app_get_benchmark_preset_int(int* code);

TDN_API bool tdn_app_set_tessellation_levels(float a, float b);
TDN_API bool tdn_app_get_tessellation_levels(float* a, float* b);  // both optional

// Also marks the benchmark completed.
TDN_API bool tdn_app_set_benchmark_score(int a, int b, int c, int d);
TDN_API bool tdn_app_get_benchmark_score(int* a, int* b, int* c, int* d);  // all optional
TDN_API bool tdn_app_set_benchmark_completed_state(bool state);
TDN_API bool tdn_app_is_benchmark_completed();
TDN_API bool tdn_app_set_stop_demo_state(bool state);
TDN_API bool tdn_app_get_stop_demo_state();
TDN_API bool tdn_app_set_benchmark_display_score_state(bool state);
TDN_API bool tdn_app_get_benchmark_display_score_state();

TDN_API bool tdn_app_set_data_dynlib_filename(const char* name, bool absolute);
// Never null: the empty text while unset.
TDN_API const char* tdn_app_get_data_dynlib_filename();
TDN_API bool tdn_app_is_data_dynlib_filename_absolute_path();

TDN_API bool tdn_app_set_artifact_counters(int current, int b, int c);
TDN_API bool tdn_app_set_current_artifact_counter(int current);
TDN_API bool tdn_app_get_artifact_counters(int* current, int* b, int* c);  // all optional
// Keeps whether the value is non-zero; the getter answers 1 or 0.
TDN_API void tdn_app_set_artifact_scanner_state(int state);
TDN_API int tdn_app_get_artifact_scanner_state();

TDN_API bool tdn_app_set_gpu_monitoring_app_codename(const char* name);
// At most 127 characters (the buffer must hold 128 bytes).
TDN_API bool tdn_app_get_gpu_monitoring_app_codename(char* name);

// The named values. A name is compared whole and case-sensitively; a setter updates the item of
// that name or appends a new one whose other slots are at rest (0, 0, (0, 0, 0, 1), empty text).
// Each slot keeps its value when another setter writes the item.
TDN_API bool tdn_app_get_data_list_size(size_t* count);
TDN_API bool tdn_app_clear_data_list();
TDN_API bool tdn_app_set_data_float(const char* name, float value);
TDN_API bool tdn_app_set_data_int(const char* name, int value);
TDN_API bool tdn_app_set_data_4f(const char* name, float x, float y, float z, float w);
// A null value stores the empty text.
TDN_API bool tdn_app_set_data_str(const char* name, const char* value);
TDN_API bool tdn_app_is_data_available(const char* name);
TDN_API bool tdn_app_get_data_float(const char* name, float* value);
TDN_API bool tdn_app_get_data_int(const char* name, int* value);
// Writes x, y, z and w into the array of four.
TDN_API bool tdn_app_get_data_4f(const char* name, float* four);
// At most `length` - 1 characters, terminated, with the rest of the buffer set to zero; false for
// a length of 0.
TDN_API bool tdn_app_get_data_str(const char* name, char* buffer, size_t length);
