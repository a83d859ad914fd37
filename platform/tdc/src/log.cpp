/*
 * Formats trace messages and delivers them to a file, the terminal, a callback per log and the
 * manager's listeners. The LogMgr functions turn their arguments into text and hand it to the
 * default log, where emit or emit_w does the delivery; logs from create_log work the same way but
 * do not notify the listeners. Listeners are told before the threshold is applied, so they also
 * receive messages the log then drops. Each Log guards its settings and file with its own mutex,
 * while the manager has separate ones for its list of logs and its listeners.
 */
#include "tdc/log.h"

#include <cwchar>

#include "os/files.h"
#include "tdc/clock.h"
#include "tdc/text.h"

namespace tdc {

const char* log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::debug:
            return "DEBUG";
        case LogLevel::info:
            return "INFO";
        case LogLevel::warning:
            return "WARNING";
        case LogLevel::error:
            return "ERROR";
    }
    // Reached only by a value outside the four levels, such as one cast from an integer.
    return "INFO";
}

namespace {

std::string header_text(LogLevel level) {
    TimeOfDay t = time_of_day_now();
    char h[64];
    // Gives, for example, "09:05:03.007 INFO " with the closing space that separates it from the
    // text.
    std::snprintf(h, sizeof(h), "%02d:%02d:%02d.%03d %s ", t.hour, t.minute, t.second, t.millisecond,
                  log_level_name(level));
    return h;
}

std::string vformat(const char* format, va_list args) {
    char small[1024];
    va_list again;
    // The first vsnprintf uses up args, so the second attempt needs a copy taken beforehand.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof(small), format, args);
    std::string out;
    // n leaves out the terminating null, so 1023 characters still fit the 1024 bytes. At 1024 the
    // second branch makes room for 1025, formats again and trims the null off. A negative n, a
    // formatting error, gives an empty string.
    if (n >= 0 && static_cast<size_t>(n) < sizeof(small)) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

// vswprintf tells only that a text did not fit, not how long it is: the buffer grows until it fits,
// up to a million characters, past which the text is cut.
std::wstring vformat_w(const wchar_t* format, va_list args) {
    std::wstring out(1024, L'\0');
    for (;;) {
        // Each attempt consumes its argument list, so each one starts from a new copy.
        va_list again;
        va_copy(again, args);
        int n = std::vswprintf(out.data(), out.size(), format, again);
        va_end(again);
        if (n >= 0) {
            out.resize(static_cast<size_t>(n));
            return out;
        }
        // The sizes tried are 1024, 4096, 16384, 65536, 262144 and 1048576. An encoding error also
        // returns a negative number, so it goes through all six before ending here.
        if (out.size() >= (1u << 20)) {
            out.resize(std::wcslen(out.c_str()));
            return out;
        }
        out.assign(out.size() * 4, L'\0');
    }
}

}  // namespace

// Log.

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::open(const char* file_name, bool append) {
    std::lock_guard lock(mutex_);
    // The old file is closed before the new name is looked at, so an empty name or a failed open
    // leaves the log without a file.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    file_name_.clear();
    if (!file_name || !*file_name) return false;
    // Binary mode keeps '\n' as a single byte on Windows as well. Without append, existing
    // contents are discarded.
    file_ = os::open_file(file_name, append ? "ab" : "wb");
    if (!file_) return false;
    file_name_ = file_name;
    return true;
}

bool Log::close() {
    std::lock_guard lock(mutex_);
    if (!file_) return false;
    std::fclose(file_);
    // Cleared so that a second close answers false and the destructor does not close the file
    // again. file_name_ stays readable until the next open.
    file_ = nullptr;
    return true;
}

bool Log::is_open() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

std::string Log::get_file_name() const {
    std::lock_guard lock(mutex_);
    // Returned as a copy made under the lock, so a later open on another thread cannot change the
    // string the caller holds.
    return file_name_;
}

void Log::set_trace_level(u32 threshold) {
    std::lock_guard lock(mutex_);
    threshold_ = threshold;
}

u32 Log::get_trace_level() const {
    std::lock_guard lock(mutex_);
    return threshold_;
}

void Log::set_trace_header_mode(u32 mode) {
    std::lock_guard lock(mutex_);
    header_mode_ = mode;
}

u32 Log::get_trace_header_mode() const {
    std::lock_guard lock(mutex_);
    return header_mode_;
}

void Log::set_write_to_file(bool on) {
    std::lock_guard lock(mutex_);
    to_file_ = on;
}

void Log::set_send_to_terminal(bool on) {
    std::lock_guard lock(mutex_);
    to_terminal_ = on;
}

void Log::set_trace_callback(TraceCallback callback, void* user_data) {
    std::lock_guard lock(mutex_);
    callback_ = callback;
    // User data is kept only together with a callback, so removing the callback also drops the
    // pointer.
    callback_user_ = callback ? user_data : nullptr;
}

void Log::set_trace_callback_w(TraceCallbackW callback, void* user_data) {
    std::lock_guard lock(mutex_);
    callback_w_ = callback;
    callback_w_user_ = callback ? user_data : nullptr;
}

void Log::uninstall_trace_callbacks() {
    // The two are removed under separate locks, so a wide trace from another thread can still
    // reach its callback between these calls.
    set_trace_callback(nullptr, nullptr);
    set_trace_callback_w(nullptr, nullptr);
}

TraceCallback Log::get_trace_callback() const {
    std::lock_guard lock(mutex_);
    return callback_;
}

TraceCallbackW Log::get_trace_callback_w() const {
    std::lock_guard lock(mutex_);
    return callback_w_;
}

// Reads file_ and the switches without locking: the caller must hold mutex_, as emit and emit_w
// do. File and terminal are independent, and either may be off.
void Log::output(const std::string& line) {
    if (file_ && to_file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fflush(file_);  // a crash right after a trace keeps it
    }
    if (to_terminal_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
}

void Log::emit(LogLevel level, std::string_view text, bool header) {
    // Done before mutex_ is taken, so a listener can read or change this log's settings without
    // meeting a lock its own thread holds.
    if (is_default_) LogMgr::get().notify(level, text);
    std::lock_guard lock(mutex_);
    // A level equal to the threshold still passes; only a higher number is dropped.
    if (static_cast<u32>(level) > threshold_) return;
    std::string line = header && header_mode_ != 0 ? header_text(level) : std::string();
    line.append(text);
    line += '\n';
    output(line);
    // Runs with mutex_ held, so lines arrive one at a time and other threads wait for the callback
    // to return. The line pointer is good only during the call.
    if (callback_) callback_(line.c_str(), callback_user_);
}

void Log::emit_w(LogLevel level, std::wstring_view text, bool header) {
    // File, terminal and listeners take UTF-8, so the text is converted once for all three. The
    // wide callback below gets the original wide text, and the narrow callback is not called for
    // wide traces.
    std::string utf8 = utils::wide_to_utf8(text);
    if (is_default_) LogMgr::get().notify(level, utf8);
    std::lock_guard lock(mutex_);
    if (static_cast<u32>(level) > threshold_) return;
    std::string head = header && header_mode_ != 0 ? header_text(level) : std::string();
    output(head + utf8 + '\n');
    if (callback_w_) {
        std::wstring line(head.begin(), head.end());  // the header is ASCII
        line.append(text);
        line += L'\n';
        callback_w_(line.c_str(), callback_w_user_);
    }
}

void Log::trace(LogLevel level, const char* text) {
    // Null text is ignored here, because building a string_view from a null pointer is undefined.
    if (text) emit(level, text, true);
}

void Log::trace_w(LogLevel level, const wchar_t* text) {
    if (text) emit_w(level, text, true);
}

void Log::trace_simple(const char* text) {
    if (text) emit(LogLevel::info, text, false);
}

void Log::trace_simple_w(const wchar_t* text) {
    if (text) emit_w(LogLevel::info, text, false);
}

// LogMgr.

LogMgr::LogMgr() { default_log_.is_default_ = true; }

LogMgr& LogMgr::get() {
    static LogMgr* mgr = new LogMgr;  // usable before the kernel starts and after it stops
    return *mgr;
}

bool LogMgr::start(const char* file_name, bool append) {
    if (!file_name || !*file_name) {
        // Starting without a name is a valid request for no trace file, hence success even if none
        // was open.
        default_log_.close();
        return true;
    }
    if (default_log_.open(file_name, append)) return true;
    // Log::open has already closed the previous file, so this message can reach only the terminal,
    // the callback and the listeners.
    tracef_error("tdc::LogMgr: cannot open the trace file %s", file_name);
    return false;
}

Log* LogMgr::get_default_log() { return &default_log_; }

Log* LogMgr::create_log(const char* file_name, bool append) {
    auto log = std::make_unique<Log>();
    // A failed open is reported but the log is still created, so the result does not tell whether
    // its file is open; Log::is_open does.
    if (file_name && *file_name && !log->open(file_name, append))
        tracef_error("tdc::LogMgr: cannot open the log file %s", file_name);
    // Taken before the move below empties log. The manager owns the object, and the pointer is
    // good until kill_log.
    Log* out = log.get();
    std::lock_guard lock(logs_mutex_);
    logs_.push_back(std::move(log));
    return out;
}

void LogMgr::kill_log(Log* log) {
    // Declared outside the locked block so that the log is destroyed, and its file closed, after
    // logs_mutex_ is free. A pointer that is not in the list, the default log's included, changes
    // nothing.
    std::unique_ptr<Log> doomed;
    {
        std::lock_guard lock(logs_mutex_);
        for (auto it = logs_.begin(); it != logs_.end(); ++it) {
            if (it->get() == log) {
                doomed = std::move(*it);
                logs_.erase(it);
                break;
            }
        }
    }
}

void LogMgr::write(LogLevel level, std::string_view text) { default_log_.emit(level, text, true); }

void LogMgr::vtrace(LogLevel level, const char* format, va_list args) {
    if (format) write(level, vformat(format, args));
}

void LogMgr::vtrace_w(LogLevel level, const wchar_t* format, va_list args) {
    if (format) default_log_.emit_w(level, vformat_w(format, args), true);
}

void LogMgr::trace(const char* text) { default_log_.trace(LogLevel::info, text); }

void LogMgr::trace_w(const wchar_t* text) { default_log_.trace_w(LogLevel::info, text); }

void LogMgr::trace_simple(const char* text) { default_log_.trace_simple(text); }

void LogMgr::trace_simple_w(const wchar_t* text) { default_log_.trace_simple_w(text); }

// Defines one variadic member per use. A "..." list cannot be passed on as it is, so it travels as
// a va_list, which the function that started it must also end. A null format is caught in vtrace
// and vtrace_w.
#define TDC_LOG_FORWARD(name, char_type, vfunc, level) \
    void LogMgr::name(const char_type* format, ...) {  \
        va_list args;                                  \
        va_start(args, format);                        \
        vfunc(level, format, args);                    \
        va_end(args);                                  \
    }
TDC_LOG_FORWARD(tracef, char, vtrace, LogLevel::info)
TDC_LOG_FORWARD(tracef_debug, char, vtrace, LogLevel::debug)
TDC_LOG_FORWARD(tracef_warning, char, vtrace, LogLevel::warning)
TDC_LOG_FORWARD(tracef_error, char, vtrace, LogLevel::error)
TDC_LOG_FORWARD(tracef_w, wchar_t, vtrace_w, LogLevel::info)
TDC_LOG_FORWARD(tracef_debug_w, wchar_t, vtrace_w, LogLevel::debug)
TDC_LOG_FORWARD(tracef_warning_w, wchar_t, vtrace_w, LogLevel::warning)
TDC_LOG_FORWARD(tracef_error_w, wchar_t, vtrace_w, LogLevel::error)
#undef TDC_LOG_FORWARD

void LogMgr::trace_simplef(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    // Calls emit directly because write, which vtrace uses, would ask for the header.
    default_log_.emit(LogLevel::info, text, false);
}

void LogMgr::trace_simplef_w(const wchar_t* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::wstring text = vformat_w(format, args);
    va_end(args);
    default_log_.emit_w(LogLevel::info, text, false);
}

void LogMgr::notify(LogLevel level, std::string_view text) {
    // The listeners are copied under the lock and called without it, so a listener may add or
    // remove listeners. One removed in the meantime can still receive this message.
    std::vector<Listener> copy;
    {
        std::lock_guard lock(listeners_mutex_);
        copy.reserve(listeners_.size());
        for (auto& l : listeners_) copy.push_back(l.second);
    }
    for (auto& l : copy) l(level, text);
}

int LogMgr::add_listener(Listener listener) {
    std::lock_guard lock(listeners_mutex_);
    // The counter only rises, so the handle of a removed listener does not come to mean a newer
    // one.
    int h = next_handle_++;
    listeners_.emplace_back(h, std::move(listener));
    return h;
}

void LogMgr::remove_listener(int handle) {
    std::lock_guard lock(listeners_mutex_);
    std::erase_if(listeners_, [&](auto& l) { return l.first == handle; });
}

}  // namespace tdc
