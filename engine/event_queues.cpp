/*
 * Carries signals and dropped-file names between threads, copying each value in or out under the
 * queue's own lock so that no reference into a container escapes. Signals leave in the order they
 * were posted. File names stay until cleared, and a separate pending flag tells whether a drop
 * still has to be handled.
 */
#include "engine/event_queues.h"

#include <utility>

namespace tdn {

bool SignalQueue::post(tdc::u32 value) {
    if (value == 0) return false;
    tdc::ThreadLockGuard guard(lock_);
    values_.push_back(value);
    return true;
}

// The lock ends with the call, so with several readers a following take may return a different
// value.
tdc::u32 SignalQueue::peek() const {
    tdc::ThreadLockGuard guard(lock_);
    return values_.empty() ? 0 : values_.front();
}

tdc::u32 SignalQueue::take() {
    tdc::ThreadLockGuard guard(lock_);
    if (values_.empty()) return 0;
    const tdc::u32 value = values_.front();
    values_.pop_front();
    return value;
}

void SignalQueue::clear() {
    tdc::ThreadLockGuard guard(lock_);
    values_.clear();
}

size_t SignalQueue::size() const {
    tdc::ThreadLockGuard guard(lock_);
    return values_.size();
}

bool DroppedFiles::add(const char* name) {
    if (!name) return false;
    // Copied before locking, so the allocation and the scan for the terminator don't hold up other
    // threads.
    std::string copy(name);
    tdc::ThreadLockGuard guard(lock_);
    names_.push_back(std::move(copy));
    return true;
}

bool DroppedFiles::add_w(const wchar_t* name) {
    if (!name) return false;
    std::wstring copy(name);
    // A name of 1500 characters is stored as its first 1023.
    if (copy.size() > kDroppedWideNameMax) copy.resize(kDroppedWideNameMax);
    tdc::ThreadLockGuard guard(lock_);
    names_w_.push_back(std::move(copy));
    return true;
}

void DroppedFiles::notify() {
    tdc::ThreadLockGuard guard(lock_);
    pending_ = true;
}

bool DroppedFiles::pending() const {
    tdc::ThreadLockGuard guard(lock_);
    return pending_;
}

bool DroppedFiles::take_pending() {
    tdc::ThreadLockGuard guard(lock_);
    // Read and reset under one lock: a notify lands either before, and is answered now, or after,
    // and stays set for the next call.
    const bool was = pending_;
    pending_ = false;
    return was;
}

void DroppedFiles::clear() {
    tdc::ThreadLockGuard guard(lock_);
    names_.clear();
    names_w_.clear();
    pending_ = false;
}

size_t DroppedFiles::count() const {
    tdc::ThreadLockGuard guard(lock_);
    // The lists are not added up: 2 narrow and 3 wide names give 2, none and 3 give 3.
    return names_.empty() ? names_w_.size() : names_.size();
}

bool DroppedFiles::get(size_t index, std::string* name) const {
    tdc::ThreadLockGuard guard(lock_);
    if (index >= names_.size()) return false;
    if (name) *name = names_[index];
    return true;
}

bool DroppedFiles::get_w(size_t index, std::wstring* name) const {
    tdc::ThreadLockGuard guard(lock_);
    if (index >= names_w_.size()) return false;
    if (name) *name = names_w_[index];
    return true;
}

}  // namespace tdn
