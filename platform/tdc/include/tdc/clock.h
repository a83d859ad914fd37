#pragma once
// Local time of day, as trace lines show it. Tests replace the source to get fixed times.

namespace tdc {

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

using TimeOfDaySource = TimeOfDay (*)();

// The local time of day from the current source.
TimeOfDay time_of_day_now();
// Replaces the source; null restores the system's local time.
void time_of_day_set_source(TimeOfDaySource source);

}  // namespace tdc
