#pragma once
// Failures of the core library that its caller should hear of, such as a draw that went ahead with
// less than it was asked for. The engine routes them into its failure trace, where each site traces
// once and its repeats are collapsed; without a route they are plain warnings.

#include "tdc/types.h"

namespace tdc {

// Gets the site and the formatted text of each failure.
using FailureRoute = void (*)(const char* file, const char* function, unsigned line, const char* text);

// A null route makes failures plain warnings again.
void set_failure_route(FailureRoute route);

// Always false, so that a function can answer with it.
bool report_failure(const char* file, const char* function, unsigned line, const char* format, ...)
    TDC_PRINTF(4, 5);

}  // namespace tdc

// The failure of the place where it is written.
#define TDC_FAIL(...) \
    ::tdc::report_failure(__builtin_FILE(), __builtin_FUNCTION(), __builtin_LINE(), __VA_ARGS__)
