#pragma once
// Waiting, without a time limit, for another thread to do something: the condition is polled every
// `step_ms`, and every `warn_every_ms` of waiting (0: never) `warn` is told how long it has been,
// so that a wait that does not end shows in the log instead of hanging silently.

#include "tdc/thread.h"
#include "tdc/types.h"

namespace tdn {

template <class Done, class Warn>
void poll_until(tdc::u32 step_ms, tdc::u32 warn_every_ms, Done&& done, Warn&& warn) {
    tdc::u32 waited_ms = 0;
    tdc::u32 since_warning_ms = 0;
    while (!done()) {
        tdc::ThreadSleep{step_ms};
        waited_ms += step_ms;
        since_warning_ms += step_ms;
        if (warn_every_ms && since_warning_ms >= warn_every_ms) {
            since_warning_ms = 0;
            warn(waited_ms);
        }
    }
}

}  // namespace tdn
