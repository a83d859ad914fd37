#pragma once
// A first-in first-out queue that any thread may fill and empty: every operation holds the queue's
// own lock, and no other lock is taken while it is held.

#include <cstddef>
#include <deque>
#include <utility>

#include "tdc/thread.h"

namespace tdn {

template <class T>
class GuardedQueue {
public:
    void push(T value) {
        tdc::ThreadLockGuard guard(lock_);
        items_.push_back(std::move(value));
    }
    // Moves the oldest value out; false (and `out` untouched) when the queue is empty.
    bool pop(T& out) {
        tdc::ThreadLockGuard guard(lock_);
        if (items_.empty()) return false;
        out = std::move(items_.front());
        items_.pop_front();
        return true;
    }
    // Moves the value at `index` (0: the oldest) out; the later ones move up by one. False (and
    // `out` untouched) when the index is not below the size.
    bool take_at(size_t index, T& out) {
        tdc::ThreadLockGuard guard(lock_);
        if (index >= items_.size()) return false;
        const auto at = items_.begin() + static_cast<std::ptrdiff_t>(index);
        out = std::move(*at);
        items_.erase(at);
        return true;
    }
    void clear() {
        std::deque<T> gone;
        tdc::ThreadLockGuard guard(lock_);
        gone.swap(items_);
    }
    size_t size() const {
        tdc::ThreadLockGuard guard(lock_);
        return items_.size();
    }

private:
    mutable tdc::ThreadLock lock_;
    std::deque<T> items_;
};

}  // namespace tdn
