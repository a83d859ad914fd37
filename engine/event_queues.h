#pragma once
// The queues that the host's event thread fills and frames or scripts on other threads drain: the
// signal queues (one per window, one engine-wide) and the dropped-file lists. Each guards itself
// with a lock of its own, held only for the copy in or out.

#include <deque>
#include <string>
#include <vector>

#include "tdc/thread.h"
#include "tdc/types.h"

namespace tdn {

inline constexpr size_t kDroppedWideNameMax = 1023;

// First in, first out. 0 means "no signal": it is never queued, and the readers answer it for an
// empty queue.
class SignalQueue {
public:
    // False, nothing queued, for 0.
    bool post(tdc::u32 value);
    // The first value without / with removing it; 0 when the queue is empty.
    tdc::u32 peek() const;
    tdc::u32 take();
    void clear();
    size_t size() const;

private:
    mutable tdc::ThreadLock lock_;
    std::deque<tdc::u32> values_;
};

// The names of the files dropped on the host's windows (narrow and wide lists) and the pending
// flag that makes the next frame run the DRAG_N_DROP scripts.
class DroppedFiles {
public:
    // Appends a copy; false for a null name. A wide copy keeps at most 1023 characters.
    bool add(const char* name);
    bool add_w(const wchar_t* name);
    void notify();
    bool pending() const;
    // Clears the pending flag and answers whether it was set, so that a drop notified while the
    // DRAG_N_DROP scripts run waits for the next frame instead of being lost.
    bool take_pending();
    // Empties both lists and clears the pending flag.
    void clear();
    // The narrow list's size, or the wide list's when the narrow one is empty.
    size_t count() const;
    // Copies of one entry; false, output untouched, for an index out of range.
    bool get(size_t index, std::string* name) const;
    bool get_w(size_t index, std::wstring* name) const;

private:
    mutable tdc::ThreadLock lock_;
    std::vector<std::string> names_;
    std::vector<std::wstring> names_w_;
    bool pending_ = false;
};

}  // namespace tdn
