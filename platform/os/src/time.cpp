/*
 * Reads two clocks: a steady one as seconds in a double, fit for measuring intervals, and the
 * system clock broken into local time of day.
 */
#include "os/time.h"

#include <chrono>
#include <ctime>

namespace os {

double monotonic_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

WallClock wall_clock_now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    WallClock c;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    // The tm fields stop at whole seconds, so the rest comes from the same reading: 12345 ms gives
    // 345.
    c.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return c;
}

}  // namespace os
