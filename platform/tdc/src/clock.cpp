#include "tdc/clock.h"

#include <atomic>

#include "os/time.h"

namespace tdc {
namespace {

TimeOfDay system_time_of_day() {
    os::WallClock c = os::wall_clock_now();
    return {c.hour, c.minute, c.second, c.millisecond};
}

std::atomic<TimeOfDaySource> source{&system_time_of_day};

}  // namespace

TimeOfDay time_of_day_now() {
    return source.load(std::memory_order_acquire)();
}

void time_of_day_set_source(TimeOfDaySource s) {
    source.store(s ? s : &system_time_of_day, std::memory_order_release);
}

}  // namespace tdc
