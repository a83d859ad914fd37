#include "engine/script_locks.h"

#include <chrono>

namespace tdn {

namespace {
// How often a waiter asks whether to give up: the engine's stop waits no longer than this for it.
constexpr auto kGiveUpPeriod = std::chrono::milliseconds(10);
}  // namespace

bool ScriptLock::acquire(const std::function<bool()>& give_up) {
    if (lock_.try_acquire()) return true;
    std::unique_lock wait(wait_mutex_);
    for (;;) {
        if (killed_) return false;
        if (lock_.try_acquire()) return true;
        if (give_up && give_up()) return false;
        released_.wait_for(wait, kGiveUpPeriod);
    }
}

bool ScriptLock::release() {
    if (!lock_.release()) return false;
    // Taken after the release, so that a waiter is either past its try or already waiting.
    { std::lock_guard wait(wait_mutex_); }
    released_.notify_one();
    return true;
}

void ScriptLock::kill() {
    {
        std::lock_guard wait(wait_mutex_);
        killed_ = true;
    }
    released_.notify_all();
}

tdc::u64 ScriptLockList::create() {
    auto lock = std::make_shared<ScriptLock>();
    tdc::ThreadLockGuard guard(lock_);
    locks_.push_back(std::move(lock));
    return locks_.size() - 1;
}

std::shared_ptr<ScriptLock> ScriptLockList::at(tdc::u64 index) const {
    tdc::ThreadLockGuard guard(lock_);
    return index < locks_.size() ? locks_[static_cast<size_t>(index)] : nullptr;
}

std::vector<std::shared_ptr<ScriptLock>> ScriptLockList::take_all() {
    std::vector<std::shared_ptr<ScriptLock>> out;
    tdc::ThreadLockGuard guard(lock_);
    out.swap(locks_);
    return out;
}

size_t ScriptLockList::size() const {
    tdc::ThreadLockGuard guard(lock_);
    return locks_.size();
}

}  // namespace tdn
