#pragma once
// The kernel's window list: 16 slots that own the windows listed in them. Reads give plain
// pointers, valid until the window leaves the list (a kill or the kernel's cleanup, which then
// free it). Every use holds KernelAppData::window_list_lock.

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>

#include "tdc/types.h"

namespace tdn {

struct Window3d;

inline constexpr tdc::u32 kMaxWindows = 16;

class WindowSlots {
    using Slot = std::unique_ptr<Window3d>;

public:
    // Walks the slots in order, null for a free one.
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Window3d*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Window3d*;

        iterator() = default;
        explicit iterator(const Slot* at) : at_(at) {}
        Window3d* operator*() const { return at_->get(); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++at_;
            return old;
        }
        bool operator==(const iterator&) const = default;

    private:
        const Slot* at_ = nullptr;
    };

    WindowSlots();
    ~WindowSlots();
    WindowSlots(const WindowSlots&) = delete;
    WindowSlots& operator=(const WindowSlots&) = delete;

    iterator begin() const { return iterator(slots_.data()); }
    iterator end() const { return iterator(slots_.data() + slots_.size()); }
    Window3d* operator[](size_t i) const { return slots_[i].get(); }

    // Adopts the window into the first free slot; false when none is free (the caller keeps it).
    bool adopt(Window3d* window);
    // The window out of its slot, or out of slot i; null when it is not listed (or i is free).
    std::unique_ptr<Window3d> take(const Window3d* window);
    std::unique_ptr<Window3d> take_at(size_t i);
    // Moves the listed windows to the front, keeping their order.
    void compact();

private:
    std::array<Slot, kMaxWindows> slots_;
};

}  // namespace tdn
