#pragma once
// Locks, threads, sleeping, timers and ids of the core library.

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "tdc/types.h"

namespace tdc {

// A recursive lock between threads. Only the owning thread can release it; a release by any other
// thread is refused (false). Destroying a lock that a finished thread still holds is allowed.
class ThreadLock {
public:
    ThreadLock() = default;
    ~ThreadLock() = default;
    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;

    void acquire();
    bool try_acquire();
    bool release();
    bool is_held() const;
    bool is_held_by_current_thread() const;
    u32 owner() const;

private:
    // The owner's thread id, 0 when free: taking the lock is one compare-and-swap, giving it back
    // one store, and waiters sleep on the word itself. A mutex could not be left held by a
    // thread that has finished and then be destroyed.
    std::atomic<u32> owner_{0};
    u32 depth_ = 0;  // touched by the owner only
};

// Holds a ThreadLock for one scope.
class ThreadLockGuard {
public:
    explicit ThreadLockGuard(ThreadLock& lock) : lock_(lock) { lock_.acquire(); }
    ~ThreadLockGuard() { lock_.release(); }
    ThreadLockGuard(const ThreadLockGuard&) = delete;
    ThreadLockGuard& operator=(const ThreadLockGuard&) = delete;

private:
    ThreadLock& lock_;
};

// Holds a ThreadLock for one scope when there is one: a null lock holds nothing, for the callers
// whose lock exists only in some states (no scene yet, no kernel, a caller that asked for none).
class OptionalLockGuard {
public:
    explicit OptionalLockGuard(ThreadLock* lock) : lock_(lock) {
        if (lock_) lock_->acquire();
    }
    ~OptionalLockGuard() {
        if (lock_) lock_->release();
    }
    OptionalLockGuard(const OptionalLockGuard&) = delete;
    OptionalLockGuard& operator=(const OptionalLockGuard&) = delete;

private:
    ThreadLock* lock_;
};

// Constructed on a thread, it carries that thread's id.
class Thread {
public:
    Thread();
    u32 get_id() const { return id_; }
    bool is_current() const;

private:
    u32 id_;
};

u32 current_thread_id();

class ThreadSleep {
public:
    explicit ThreadSleep(u32 milliseconds);
};

class Timer {
public:
    Timer() { reset(); }
    void reset();
    // Seconds since construction or the last reset.
    f64 get_elapsed_time() const;
    f64 get_elapsed_time_ms() const { return get_elapsed_time() * 1000.0; }
    // Microseconds since construction or the last reset, to the nearest whole one.
    u64 get_elapsed_microseconds() const;

private:
    f64 start_ = 0.0;
};

// The clock of every timer, in seconds; tests put a clock of their own in, null puts the
// system's monotonic clock back.
using TimerClock = f64 (*)();
void timer_set_clock(TimerClock clock);

// Fresh ids: from 1, never 0, never repeated within the process.
class GenId {
public:
    static u32 next();
};

}  // namespace tdc
