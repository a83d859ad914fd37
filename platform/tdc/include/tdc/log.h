#pragma once
// The log manager: every trace of the engine ends here. It works before the kernel starts and
// after it stops. Texts from files, scripts and drivers are passed as "%s" arguments only.

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tdc/types.h"

namespace tdc {

enum class LogLevel : u32 { debug = 1, info = 2, warning = 3, error = 4 };

const char* log_level_name(LogLevel level);

class LogMgr {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static LogMgr& get();

    void trace(const char* text);
    void tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void tracef_debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void tracef_warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void tracef_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vtrace(LogLevel level, const char* format, va_list args);
    void write(LogLevel level, std::string_view text);

    // Listeners see every line at or above nothing: filtering is theirs. Returns a handle for removal.
    int add_listener(Listener listener);
    void remove_listener(int handle);

private:
    LogMgr() = default;
    std::mutex mutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int next_handle_ = 1;
};

}  // namespace tdc
