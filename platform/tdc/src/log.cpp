#include "tdc/log.h"

#include <vector>

namespace tdc {

const char* log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::debug: return "DEBUG";
        case LogLevel::info: return "INFO";
        case LogLevel::warning: return "WARNING";
        case LogLevel::error: return "ERROR";
    }
    return "INFO";
}

LogMgr& LogMgr::get() {
    static LogMgr* mgr = new LogMgr;  // usable before the kernel starts and after it stops
    return *mgr;
}

void LogMgr::write(LogLevel level, std::string_view text) {
    std::vector<Listener> copy;
    {
        std::lock_guard lock(mutex_);
        copy.reserve(listeners_.size());
        for (auto& l : listeners_) copy.push_back(l.second);
    }
    for (auto& l : copy) l(level, text);
}

void LogMgr::vtrace(LogLevel level, const char* format, va_list args) {
    if (!format) return;
    char small[1024];
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof(small), format, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(n) < sizeof(small)) {
        write(level, std::string_view(small, static_cast<size_t>(n)));
    } else {
        std::string big(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        big.resize(static_cast<size_t>(n));
        write(level, big);
    }
    va_end(again);
}

void LogMgr::trace(const char* text) {
    if (text) write(LogLevel::info, text);
}

#define TDC_LOG_FORWARD(name, level)          \
    void LogMgr::name(const char* format, ...) { \
        va_list args;                         \
        va_start(args, format);               \
        vtrace(level, format, args);          \
        va_end(args);                         \
    }
TDC_LOG_FORWARD(tracef, LogLevel::info)
TDC_LOG_FORWARD(tracef_debug, LogLevel::debug)
TDC_LOG_FORWARD(tracef_warning, LogLevel::warning)
TDC_LOG_FORWARD(tracef_error, LogLevel::error)
#undef TDC_LOG_FORWARD

int LogMgr::add_listener(Listener listener) {
    std::lock_guard lock(mutex_);
    int h = next_handle_++;
    listeners_.emplace_back(h, std::move(listener));
    return h;
}

void LogMgr::remove_listener(int handle) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](auto& l) { return l.first == handle; });
}

}  // namespace tdc
