#pragma once
// The thread locks that scripts create and then take and give back by their index in the kernel's
// list. The list guards itself, so that creating and killing locks may overlap with their use on
// other threads. Each lock is shared-owned: a thread that waits holds a reference taken under the
// list's lock and waits outside it, so that killing the list never frees a lock a thread waits on.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tdc/thread.h"
#include "tdc/types.h"

namespace tdn {

class ScriptLock {
public:
    // Waits as long as another thread holds the lock (it is re-entrant for its holder). False when
    // the lock is killed meanwhile or `give_up` answers true, which is asked every few milliseconds.
    bool acquire(const std::function<bool()>& give_up);
    // False when the calling thread does not hold it.
    bool release();
    // Wakes its waiters, who answer false; the holder keeps it until the last reference goes.
    void kill();
    bool is_held() const { return lock_.is_held(); }
    tdc::u32 owner() const { return lock_.owner(); }

private:
    tdc::ThreadLock lock_;
    std::mutex wait_mutex_;
    std::condition_variable released_;
    bool killed_ = false;  // under wait_mutex_
};

class ScriptLockList {
public:
    // Appends a new lock; its index.
    tdc::u64 create();
    // The lock at that index, null when the index is not below the count.
    std::shared_ptr<ScriptLock> at(tdc::u64 index) const;
    // Every lock, in order, out of the list, which is empty after (indices start again at 0).
    std::vector<std::shared_ptr<ScriptLock>> take_all();
    size_t size() const;
    bool empty() const { return size() == 0; }

private:
    mutable tdc::ThreadLock lock_;
    std::vector<std::shared_ptr<ScriptLock>> locks_;
};

}  // namespace tdn
