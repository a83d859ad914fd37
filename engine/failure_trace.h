#pragma once
// Failures answered to a caller for bad input (an id that names nothing, a null or out-of-range
// argument) are traced at warning level as "<function>: <what was wrong>", the function taken from
// the call site. A call site that fails again and again under one name (a script entry failing
// every frame) is traced the first time; its repeats within the next second are only counted, and
// its next trace after that second says how many there were. So a log cannot flood.

#include "tdc/types.h"

namespace tdn {

// Where a failing call was made. Lookups that trace a miss take it as a defaulted last argument, so
// that the trace names their caller and each calling site collapses its own repeats. The compilers'
// builtins rather than std::source_location, which not every standard library offers every compiler.
struct CallSite {
    static constexpr CallSite current(const char* file = __builtin_FILE(),
                                      const char* function = __builtin_FUNCTION(),
                                      unsigned line = __builtin_LINE()) {
        return CallSite{file, function, line};
    }
    const char* file_name() const { return file_; }
    const char* function_name() const { return function_; }
    unsigned line() const { return line_; }

    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};

// Traces the failure of `site`; texts from files, scripts or drivers go in as "%s" arguments.
// Always false, so that a function can answer with it.
bool fail_at(const CallSite& site, const char* format, ...) TDC_PRINTF(2, 3);
// The same under another name than the function's, such as a script entry's "td_window.update_size".
bool fail_as(const CallSite& site, const char* name, const char* format, ...) TDC_PRINTF(3, 4);

// The same, the repeats of each `subject` collapsed apart (a program's uniform by name): one subject
// failing every frame does not hide the first trace of another at the same site.
bool fail_about(const CallSite& site, const char* subject, const char* format, ...) TDC_PRINTF(3, 4);

// Forgets every site's last trace and repeats (the library's teardown, and tests).
void failure_traces_reset();

}  // namespace tdn

// The failure of the place where it is written: `if (!w) return TDN_FAIL("no window %u", id);`.
#define TDN_FAIL(...) ::tdn::fail_at(::tdn::CallSite::current(), __VA_ARGS__)
#define TDN_FAIL_AS(name, ...) ::tdn::fail_as(::tdn::CallSite::current(), name, __VA_ARGS__)
