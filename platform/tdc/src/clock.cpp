/*
 * Serves the time of day and a monotonic millisecond count through two replaceable function
 * pointers.
 */
#include "tdc/clock.h"

#include <atomic>

#include "os/time.h"

namespace tdc {
namespace {

TimeOfDay system_time_of_day() {
    os::WallClock c = os::wall_clock_now();
    return {c.hour, c.minute, c.second, c.millisecond};
}

u64 system_milliseconds() { return static_cast<u64>(os::monotonic_seconds() * 1000.0); }

std::atomic<TimeOfDaySource> source{&system_time_of_day};
std::atomic<MillisecondSource> millisecond_source{&system_milliseconds};

}  // namespace

TimeOfDay time_of_day_now() { return source.load(std::memory_order_acquire)(); }

// Null restores the system clock, so readers can call the pointer unchecked. The release store
// pairs with their acquire load, making data prepared for the new source visible.
void time_of_day_set_source(TimeOfDaySource s) {
    source.store(s ? s : &system_time_of_day, std::memory_order_release);
}

u64 steady_milliseconds() { return millisecond_source.load(std::memory_order_acquire)(); }

void steady_milliseconds_set_source(MillisecondSource s) {
    millisecond_source.store(s ? s : &system_milliseconds, std::memory_order_release);
}

}  // namespace tdc
