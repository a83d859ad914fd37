#pragma once
// The static trace facade used by every part of the engine and offered to hosts and plugins.

#include "tdn/export.h"
#include "tdn/types.h"

namespace tdn {

class TDN_API Utils {
public:
    static void trace(const char* text);
    static void tracef(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tracef_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tracef_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tracef_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace tdn
