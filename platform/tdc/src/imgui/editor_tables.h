#pragma once
// The editors' tables: colour text editors and memory editors live in process-wide tables of their
// own, from their create to their kill, across demos and windows. Ids increase from 1 and are never
// used again, so a killed or forged id finds nothing. Each table has its own lock; drawing takes it
// inside gui_lock, so nothing that holds it may take gui_lock (traces are made after it is let go).

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "tdc/thread.h"
#include "tdc/types.h"

namespace tdc::imgui {

// The most editors of one kind alive at a time.
inline constexpr size_t kMaxEditors = 1024;

template <class T>
class EditorTable {
public:
    // The new editor's id; 0 when the table is full or its ids are spent.
    int add(std::unique_ptr<T> editor) {
        ThreadLockGuard guard(lock_);
        if (alive_.size() >= kMaxEditors || next_ == INT_MAX) return 0;
        const int id = next_++;
        alive_.emplace_back(id, std::move(editor));
        return id;
    }
    // The editor goes outside the lock: freeing a large buffer need not hold other callers.
    bool kill(int id) {
        std::unique_ptr<T> gone;
        {
            ThreadLockGuard guard(lock_);
            for (auto it = alive_.begin(); it != alive_.end(); ++it)
                if (it->first == id) {
                    gone = std::move(it->second);
                    alive_.erase(it);
                    break;
                }
        }
        return gone != nullptr;
    }
    // fn(T&) under the table's lock; false when the id names no editor.
    template <class Fn>
    bool with(int id, Fn&& fn) {
        ThreadLockGuard guard(lock_);
        for (auto& [key, editor] : alive_)
            if (key == id) {
                fn(*editor);
                return true;
            }
        return false;
    }
    void clear() {
        std::vector<std::pair<int, std::unique_ptr<T>>> gone;
        ThreadLockGuard guard(lock_);
        gone.swap(alive_);
    }
    size_t size() {
        ThreadLockGuard guard(lock_);
        return alive_.size();
    }

private:
    ThreadLock lock_;
    std::vector<std::pair<int, std::unique_ptr<T>>> alive_;
    int next_ = 1;
};

// Each kind's part of editors_free_all.
void memory_editors_free_all();
void text_editors_free_all();

}  // namespace tdc::imgui
