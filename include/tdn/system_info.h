#pragma once
// Where a demo runs and how fast: the values the host declared through the facade, the system,
// the processor and the display, and the clock and frame counters of the calling thread's window.
//
// Texts copied into a caller's buffer are terminated and hold at most the documented size minus
// one; a `char **` result hands out the engine's own storage, valid until that value is next set.
// A null out-pointer makes a bool function answer false. Without a kernel or a current window the
// functions that need one answer false (or 0).

#include <cstddef>

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API unsigned long long tdn_utils_get_vertex_size();
// The date text, at most 127 characters (the buffer holds 128 bytes); the _v2 format selector is
// that of tdc::utils::date_to_str_v2.
TDN_API void tdn_utils_get_date_str(char* text);
TDN_API void tdn_utils_get_date_str_v2(char* text, int format);
// The name of a PCI vendor id; null for an id the engine does not know.
TDN_API const char* tdn_utils_vendor_name_from_vendor_id(int vendor_id);
// Each non-null pointer receives major, minor, patch, build; answers 1.
TDN_API int tdn_utils_get_app_version(int* major, int* minor, int* patch, int* build);
// At most 127 characters (buffers of 128 bytes).
TDN_API bool tdn_utils_get_app_build_date(char* text);
TDN_API bool tdn_utils_get_app_name(char* text);
TDN_API bool tdn_utils_get_hw_platform(char* text);
TDN_API int tdn_utils_get_platform();
TDN_API int tdn_utils_get_platform_id();
TDN_API bool tdn_utils_get_platform_name(char** name);
// Each non-null argument is filled; the names hold at most 127 characters.
TDN_API bool tdn_utils_get_os_info(char* name, char* codename, int* major, int* minor, int* build);
TDN_API bool tdn_utils_get_host_app_dir(char** dir);
TDN_API bool tdn_utils_get_scripting_libs_dir(char** dir);
TDN_API bool tdn_utils_get_command_line(char** text);
TDN_API bool TDN_C_Utils_GetScenegraphDirectory(char** dir);
// False, buffer untouched, when the demo was not loaded from an archive.
TDN_API bool tdn_utils_get_demo_zip_filename(char* name, unsigned long long size);
// The part after the last '/' or '\'; the directory part up to and including it.
TDN_API bool tdn_utils_extract_file_name(const char* path, char* name, unsigned long long size);
TDN_API bool tdn_utils_extract_file_name_w(const wchar_t* path, wchar_t* name, unsigned long long size);
TDN_API bool tdn_utils_extract_dir_from_filename(const char* path, char* dir, unsigned long long size);
TDN_API bool tdn_utils_extract_dir_from_filename_w(const wchar_t* path, wchar_t* dir,
                                                   unsigned long long size);
// Whole hours, minutes and seconds into hms[0..2] and "%.2d:%.2d:%.2d" into `text` (12 bytes hold
// any answer). Seconds that are negative, not finite or past 99999 hours answer false, nothing
// written.
TDN_API bool tdn_utils_time_to_hour_min_sec(float seconds, int* hms, char* text);
TDN_API bool tdn_utils_get_uptime(float* seconds);
// The window's timer, read whole (it does not wrap).
TDN_API bool tdn_utils_get_time(float* seconds);
TDN_API bool tdn_utils_get_time_microseconds(double* microseconds);
TDN_API bool TDN_C_Utils_GetElapsedTime(float* seconds);
TDN_API bool tdn_utils_get_time_step(float* seconds);
TDN_API unsigned long long tdn_utils_get_frame_counter();
TDN_API int tdn_utils_get_fps_avg();
TDN_API int tdn_utils_get_fps_cur();
// Processor load: init takes a first sample, update a second and computes each logical
// processor's usage (0 to 100) over the interval. Safe from any thread.
TDN_API bool tdn_utils_cpu_usage_init();
TDN_API void tdn_utils_cpu_usage_cleanup();
TDN_API void tdn_utils_cpu_usage_update();
TDN_API unsigned long long tdn_utils_cpu_usage_get_core_count();
TDN_API unsigned long long tdn_utils_cpu_usage_get_physical_core_count();
// 0 for an index past the count.
TDN_API float tdn_utils_cpu_usage_get_core_usage(unsigned long long core);
TDN_API bool tdn_utils_get_desktop_resolution(int* width, int* height);
// The temporary directory with a trailing '/', at most 255 characters; the empty text when it
// does not fit.
TDN_API void tdn_utils_temp_directory_path(char* path);
// Stored as given; -1.0 until set.
TDN_API void tdn_utils_set_dpi_scale(float scale);
TDN_API float tdn_utils_get_dpi_scale();
TDN_API bool tdn_utils_get_system_dpi(int* dpi);
TDN_API bool tdn_utils_get_dpi_for_window(int window, int* dpi);
// True once the desktop was asked, whatever it answered (both values start at 0).
TDN_API bool tdn_utils_get_dpi_for_monitor(int window, int* x, int* y);
TDN_API bool tdn_utils_get_dpi_for_monitor_v2(int* x, int* y);
// "AA:BB:CC:DD:EE:FF" (buffer of 32 bytes); the processor name (buffer of 128 bytes).
TDN_API bool tdn_utils_get_mac_address(char* text);
TDN_API bool tdn_utils_get_cpu_name(char* text);
