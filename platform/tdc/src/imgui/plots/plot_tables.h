#pragma once
// The process-wide tables of plot lines, data plots, plots and plot2s. A handle is an index into
// its table from 1, handed out in increasing order and never reused while the process lives, so a
// killed or forged handle finds nothing. Each table has its own lock, taken before gui_lock when a
// call needs both (gui_lock stays the innermost).

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "tdc/types.h"

#pragma GCC visibility push(hidden)

namespace tdc::imgui::plots {

// The most handles a table hands out (they fit an int).
inline constexpr u64 kMaxHandles = u64{1} << 24;

template <class T>
class Table {
public:
    // The new object's handle; 0 when the table handed out its last.
    u64 add(std::unique_ptr<T> object) {
        std::lock_guard lock(mutex_);
        if (slots_.size() >= kMaxHandles) return 0;
        slots_.push_back(std::move(object));
        return slots_.size();
    }
    bool kill(u64 handle) {
        std::lock_guard lock(mutex_);
        if (!find_locked(handle)) return false;
        slots_[handle - 1].reset();
        return true;
    }
    // Frees every object; their handles stay used, so none names anything again.
    void free_all() {
        std::vector<std::unique_ptr<T>> gone;
        {
            std::lock_guard lock(mutex_);
            for (auto& slot : slots_) gone.push_back(std::move(slot));
        }
    }
    // Runs fn(T&) under the table's lock and answers true; false when the handle names nothing.
    template <class F>
    bool with(u64 handle, F&& fn) {
        std::lock_guard lock(mutex_);
        T* object = find_locked(handle);
        if (!object) return false;
        fn(*object);
        return true;
    }

private:
    T* find_locked(u64 handle) {
        if (handle == 0 || handle > slots_.size()) return nullptr;
        return slots_[handle - 1].get();
    }
    std::mutex mutex_;
    std::vector<std::unique_ptr<T>> slots_;
};

// Registers the teardown of a table, which free_all_plots runs.
void add_table_teardown(void (*teardown)());

// The table of each kind, made on first use and kept for the process; its objects are freed by
// free_all_plots.
template <class T>
Table<T>& table_of() {
    static auto* table = [] {
        auto* made = new Table<T>;
        add_table_teardown([] { table_of<T>().free_all(); });
        return made;
    }();
    return *table;
}

}  // namespace tdc::imgui::plots

#pragma GCC visibility pop
