/*
 * Formats a failure message into a fixed buffer and hands it to the installed route, or to the log
 * as a warning when no route is set.
 */
#include "tdc/failure_report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "tdc/log.h"

namespace tdc {

namespace {

std::atomic<FailureRoute> route{nullptr};

}  // namespace

void set_failure_route(FailureRoute r) { route.store(r); }

bool report_failure(const char* file, const char* function, unsigned line, const char* format, ...) {
    // vsnprintf cuts a longer message at 1023 characters and still terminates it.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Loaded once, so a concurrent reset to null cannot fall between the test and the call.
    if (const FailureRoute r = route.load())
        r(file, function, line, text);
    else
        LogMgr::get().tracef_warning("%s: %s", function, text);
    // Constantly false, so a bool function can report and fail in one return statement.
    return false;
}

}  // namespace tdc
