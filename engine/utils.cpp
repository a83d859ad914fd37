#include "tdn/utils.h"

#include <cstdarg>

#include "tdc/log.h"

namespace tdn {

void Utils::trace(const char* text) { tdc::LogMgr::get().trace(text); }

#define TDN_UTILS_TRACE(name, level)                     \
    void Utils::name(const char* format, ...) {          \
        va_list args;                                    \
        va_start(args, format);                          \
        tdc::LogMgr::get().vtrace(level, format, args);  \
        va_end(args);                                    \
    }
TDN_UTILS_TRACE(tracef, tdc::LogLevel::info)
TDN_UTILS_TRACE(tracef_debug, tdc::LogLevel::debug)
TDN_UTILS_TRACE(tracef_warning, tdc::LogLevel::warning)
TDN_UTILS_TRACE(tracef_error, tdc::LogLevel::error)
#undef TDN_UTILS_TRACE

}  // namespace tdn
