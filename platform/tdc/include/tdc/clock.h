#pragma once
// Clocks the engine reads through a replaceable source, so that tests get fixed times: the local
// time of day, as trace lines show it, and a steady millisecond count.

#include "tdc/types.h"

namespace tdc {

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

using TimeOfDaySource = TimeOfDay (*)();

// The local time of day from the current source.
TimeOfDay time_of_day_now();
// Replaces the source; null restores the system's local time.
void time_of_day_set_source(TimeOfDaySource source);

using MillisecondSource = u64 (*)();

// Milliseconds of a steady clock since an arbitrary start, from the current source.
u64 steady_milliseconds();
// Replaces the source; null restores the system's steady clock.
void steady_milliseconds_set_source(MillisecondSource source);

}  // namespace tdc
