#pragma once
// The log manager and its logs: every trace of the engine ends here. Both work before the kernel
// starts and after it stops. Texts from files, scripts and drivers are passed as "%s" arguments only.
//
// A line of a log with header mode 1 (the default) reads
//     HH:MM:SS.mmm LEVEL text
// with the local time of day (tdc/clock.h), LEVEL one of DEBUG, INFO, WARNING, ERROR, and one blank
// between the fields; with header mode 0 the line is the text alone. Every line ends with "\n".

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tdc/types.h"

namespace tdc {

// A log writes a line whose level is at or below its threshold: threshold 1 writes errors only,
// 4 everything.
enum class LogLevel : u32 { error = 1, warning = 2, info = 3, debug = 4 };

const char* log_level_name(LogLevel level);

// A callback gets each written line, header and line end included. Narrow traces reach the narrow
// callback, wide traces the wide one.
using TraceCallback = void (*)(const char* line, void* user_data);
using TraceCallbackW = void (*)(const wchar_t* line, void* user_data);

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Closes the current file first. `append` keeps what an existing file holds; otherwise the file
    // starts empty. False when the name is null or empty or the file does not open.
    bool open(const char* file_name, bool append);
    // False when no file was open.
    bool close();
    bool is_open() const;
    std::string get_file_name() const;

    void set_trace_level(u32 threshold);
    u32 get_trace_level() const;
    void set_trace_header_mode(u32 mode);
    u32 get_trace_header_mode() const;
    void set_write_to_file(bool on);
    void set_send_to_terminal(bool on);

    // A null callback removes that callback.
    void set_trace_callback(TraceCallback callback, void* user_data);
    void set_trace_callback_w(TraceCallbackW callback, void* user_data);
    void uninstall_trace_callbacks();
    TraceCallback get_trace_callback() const;
    TraceCallbackW get_trace_callback_w() const;

    void trace(LogLevel level, const char* text);
    void trace_w(LogLevel level, const wchar_t* text);
    // Without a header, at the normal level.
    void trace_simple(const char* text);
    void trace_simple_w(const wchar_t* text);

private:
    friend class LogMgr;
    void emit(LogLevel level, std::string_view text, bool header);
    void emit_w(LogLevel level, std::wstring_view text, bool header);
    void output(const std::string& line);

    // Recursive: a callback may trace into the log that called it.
    mutable std::recursive_mutex mutex_;
    std::FILE* file_ = nullptr;
    std::string file_name_;
    u32 threshold_ = 3;
    u32 header_mode_ = 1;
    bool to_file_ = true;
    bool to_terminal_ = false;
    TraceCallback callback_ = nullptr;
    void* callback_user_ = nullptr;
    TraceCallbackW callback_w_ = nullptr;
    void* callback_w_user_ = nullptr;
    bool is_default_ = false;  // its traces also reach the manager's listeners
};

class LogMgr {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static LogMgr& get();

    // Opens the default log's file; a null or empty name leaves it without one. False when the file
    // does not open.
    bool start(const char* file_name, bool append);
    // Never null.
    Log* get_default_log();
    // A new log on the file (none for a null or empty name); the manager owns it until kill_log.
    Log* create_log(const char* file_name, bool append);
    // Closes and deletes a log made by create_log; anything else is ignored.
    void kill_log(Log* log);

    // The default log at the normal level (trace, tracef) or the named one.
    void trace(const char* text);
    void trace_w(const wchar_t* text);
    void tracef(const char* format, ...) TDC_PRINTF(2, 3);
    void tracef_debug(const char* format, ...) TDC_PRINTF(2, 3);
    void tracef_warning(const char* format, ...) TDC_PRINTF(2, 3);
    void tracef_error(const char* format, ...) TDC_PRINTF(2, 3);
    void tracef_w(const wchar_t* format, ...);
    void tracef_debug_w(const wchar_t* format, ...);
    void tracef_warning_w(const wchar_t* format, ...);
    void tracef_error_w(const wchar_t* format, ...);
    // Without a header.
    void trace_simple(const char* text);
    void trace_simple_w(const wchar_t* text);
    void trace_simplef(const char* format, ...) TDC_PRINTF(2, 3);
    void trace_simplef_w(const wchar_t* format, ...);

    void vtrace(LogLevel level, const char* format, va_list args);
    void vtrace_w(LogLevel level, const wchar_t* format, va_list args);
    // The default log at the level, the text as it is.
    void write(LogLevel level, std::string_view text);

    // Listeners see every trace of the default log, before its threshold: filtering is theirs.
    // Returns a handle for removal.
    int add_listener(Listener listener);
    void remove_listener(int handle);

private:
    friend class Log;
    LogMgr();
    void notify(LogLevel level, std::string_view text);

    Log default_log_;
    std::mutex logs_mutex_;
    std::vector<std::unique_ptr<Log>> logs_;
    std::mutex listeners_mutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int next_handle_ = 1;
};

// Owns a log made by create_log.
struct LogKiller {
    void operator()(Log* log) const { LogMgr::get().kill_log(log); }
};
using LogPtr = std::unique_ptr<Log, LogKiller>;

}  // namespace tdc
