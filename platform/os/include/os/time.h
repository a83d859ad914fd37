#pragma once
#include <cstdint>

namespace os {

// Monotonic time in seconds since an arbitrary start.
double monotonic_seconds();

struct WallClock {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
// Local wall-clock time of day.
WallClock wall_clock_now();

}  // namespace os
