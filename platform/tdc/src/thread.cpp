/*
 * Gives threads an identity, a lock its holder may take again, sleeping, timers and unique ids.
 * The lock keeps the holder's thread id in an atomic, with 0 for free, and a plain depth counter
 * that only the holder touches. Waiting threads sleep on the atomic until release() stores 0 and
 * wakes one. Timers read one shared clock that can be replaced.
 */
#include "tdc/thread.h"

#include <cmath>

#include "os/thread.h"
#include "os/time.h"

namespace tdc {

u32 current_thread_id() { return os::current_thread_id(); }

void ThreadLock::acquire() {
    const u32 me = current_thread_id();
    // Only this thread ever stores its own id, so reading it back means it holds the lock.
    if (owner_.load(std::memory_order_relaxed) == me) {
        ++depth_;
        return;
    }
    u32 expected = 0;
    while (
        !owner_.compare_exchange_weak(expected, me, std::memory_order_acquire, std::memory_order_relaxed)) {
        // A weak exchange may fail although the lock is free, leaving `expected` at 0; then it
        // simply tries again. Otherwise it sleeps while the same owner remains.
        if (expected != 0) owner_.wait(expected, std::memory_order_relaxed);
        expected = 0;
    }
    depth_ = 1;
}

// Differs from acquire() in using the strong exchange, so with no retry a free lock is not
// reported as taken.
bool ThreadLock::try_acquire() {
    const u32 me = current_thread_id();
    if (owner_.load(std::memory_order_relaxed) == me) {
        ++depth_;
        return true;
    }
    u32 expected = 0;
    if (!owner_.compare_exchange_strong(expected, me, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    depth_ = 1;
    return true;
}

// A thread that does not hold the lock gets false. After two acquires the first release returns
// true but keeps the lock.
bool ThreadLock::release() {
    if (owner_.load(std::memory_order_relaxed) != current_thread_id()) return false;
    if (--depth_ > 0) return true;
    // Pairs with the acquire order in the exchange, so the next holder sees everything written
    // under the lock. After this store `depth_` belongs to the next holder and must not be
    // touched.
    owner_.store(0, std::memory_order_release);
    owner_.notify_one();
    return true;
}

bool ThreadLock::is_held() const { return owner_.load(std::memory_order_acquire) != 0; }

bool ThreadLock::is_held_by_current_thread() const {
    return owner_.load(std::memory_order_relaxed) == current_thread_id();
}

u32 ThreadLock::owner() const { return owner_.load(std::memory_order_acquire); }

Thread::Thread() : id_(current_thread_id()) {}

bool Thread::is_current() const { return id_ == current_thread_id(); }

ThreadSleep::ThreadSleep(u32 milliseconds) { os::sleep_ms(milliseconds); }

namespace {
std::atomic<TimerClock> g_timer_clock{nullptr};

// Replacing the clock affects running timers: their start came from the old clock, so they need a
// reset().
f64 timer_now() {
    TimerClock clock = g_timer_clock.load(std::memory_order_acquire);
    return clock ? clock() : os::monotonic_seconds();
}
}  // namespace

void timer_set_clock(TimerClock clock) { g_timer_clock.store(clock, std::memory_order_release); }

void Timer::reset() { start_ = timer_now(); }

f64 Timer::get_elapsed_time() const { return timer_now() - start_; }

u64 Timer::get_elapsed_microseconds() const {
    const f64 seconds = get_elapsed_time();
    // A clock that stepped back gives 0, as a negative value must not be cast to unsigned.
    return seconds > 0.0 ? static_cast<u64>(std::llround(seconds * 1000000.0)) : 0;
}

u32 GenId::next() {
    static std::atomic<u32> counter{0};
    u32 id;
    do {
        id = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    } while (id == 0);  // skip 0 should the counter ever wrap
    return id;
}

}  // namespace tdc
