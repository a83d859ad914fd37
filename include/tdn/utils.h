#pragma once
// The static trace facade used by every part of the engine and offered to hosts and plugins, with
// a few file and process utilities. Every function ignores a null text or format.

#include "tdn/export.h"
#include "tdn/types.h"

namespace tdn {

// A trace callback gets each line the default log writes, header and line end included.
using TraceCallback = void (*)(const char* line, void* user_data);
using TraceCallbackW = void (*)(const wchar_t* line, void* user_data);

class TDN_API Utils {
public:
    Utils() = default;
    ~Utils() = default;

    // Formatting forms drop a narrow format of 16000 characters or more (the message is cut at
    // 15999) and a wide format of 4096 or more (the message is cut at 4095).
    // tracef traces at the normal level with one leading blank.
    static void tracef(const char* format, ...) TDN_PRINTF(1, 2);
    static void tracef_w(const wchar_t* format, ...);
    static void tracef_debug(const char* format, ...) TDN_PRINTF(1, 2);
    static void tracef_debug_w(const wchar_t* format, ...);
    static void tracef_warning(const char* format, ...) TDN_PRINTF(1, 2);
    static void tracef_warning_w(const wchar_t* format, ...);
    static void tracef_error(const char* format, ...) TDN_PRINTF(1, 2);
    static void tracef_error_w(const wchar_t* format, ...);

    // Without a header.
    static void trace_simple(const char* text);
    static void trace_simple_w(const wchar_t* text);
    static void trace_simplef(const char* format, ...) TDN_PRINTF(1, 2);
    static void trace_simplef_w(const wchar_t* format, ...);

    // The log manager's normal trace, an in-memory trace line with line end and, when the
    // scripting-trace log is open, the same text into it.
    static void trace(const char* text);
    static void trace_w(const wchar_t* text);
    // The default log only.
    static void trace_mt(const char* text);
    // Formats, then as trace.
    static void tracef_scripting(const char* format, ...) TDN_PRINTF(1, 2);
    static void tracef_scripting_w(const wchar_t* format, ...);

    // As trace (the tracef_v2 forms: only the log manager's trace), but the text does not reach the
    // captured trace text.
    static void trace_v2(const char* text);
    static void trace_v2_w(const wchar_t* text);
    static void tracef_v2(const char* format, ...) TDN_PRINTF(1, 2);
    static void tracef_v2_w(const wchar_t* format, ...);

    // A callback becomes the default log's (narrow or wide) callback; null empties both captured
    // texts and installs the engine's own capture callback of that width.
    static void trace_install_callback(TraceCallback callback, void* user_data);
    static void trace_install_callback_w(TraceCallbackW callback, void* user_data);
    // Removes both callbacks of the default log.
    static void trace_uninstall_callback();
    // The captured trace text: a copy that stays valid until this thread's next get_traces.
    static const char* get_traces();
    // Empties both captured texts. A host reading the captured text clears it after reading.
    static void clear_traces();

    // Frees a heap block the engine handed out (read_file_content); null is ignored.
    static void safe_delete(void* block);
    static void safe_delete_array(void* block);

    // A fresh id, never 0.
    static u32 gen_id();
    // The value of one hexadecimal digit: upper-cased, '0'..'9' give 0..9, any other character its
    // code minus 55 ('A' gives 10). No validation.
    static int to_hex(char c);

    // The whole file with a NUL after the last byte, freed with safe_delete; null when the path is
    // null or the file does not open, and (traced with the reason) when it is not a regular file,
    // is larger than the file size limit or cannot be read.
    static char* read_file_content(const char* path);
    // get_buffer_checksum of the whole file; 0 when read_file_content would give null.
    static u32 get_file_checksum(const char* path);
    // The sum of all bytes, wrapping at 32 bits; 0 for a null buffer or size 0.
    static u32 get_buffer_checksum(const void* buffer, u64 size);
    // Fletcher-16 (second sum * 256 + first sum, both modulo 255); 0 for a null buffer or size 0.
    static u32 get_buffer_checksum_v2(const void* buffer, u64 size);

    // Opens the file as a desktop does: starts a program with the parameters (split on blanks,
    // double quotes grouping) in the directory, or opens a document. True when it was started;
    // false for a null or empty file.
    static bool sys_exec(const char* file, const char* parameters, const char* directory);
    static bool sys_exec_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory);
    // As sys_exec; the show code and mask are for desktops that use them. An elevated start is not
    // offered here and answers false.
    static bool shellexe(const char* file, const char* parameters, const char* directory, int show_code,
                         u32 mask, bool elevated);
    static bool shellexe_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory,
                           int show_code, u32 mask, bool elevated);

    // tdn_utils_system_exe, tdn_utils_open_url and tdn_utils_open_url_w (include/tdn/os_services.h).
    static int system_exe(const char* command);
    static bool open_url(const char* address);
    static bool open_url_w(const wchar_t* address);
};

}  // namespace tdn
