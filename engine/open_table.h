#pragma once
// What the registry's open-addressing tables share: linear probing over a power-of-two block of
// slots, Fibonacci hashing of a 64-bit key, doubling past 5/8 load, and backward-shift removal (no
// tombstones). `key(slot)` gives a slot's key and `used(slot)` whether it is taken.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tdn::open_table {

inline constexpr size_t kMinCapacity = 16;

// The top bits of the product spread consecutive keys over the table.
inline size_t home(std::uint64_t key, unsigned shift) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

inline bool needs_growth(size_t size, size_t capacity) { return (size + 1) * 8 > capacity * 5; }

// Doubles the table (to kMinCapacity when empty) and enters every taken slot anew.
template <class Slot, class Key, class Used>
void grow(std::vector<Slot>& slots, unsigned& shift, Key key, Used used) {
    const size_t capacity = slots.empty() ? kMinCapacity : slots.size() * 2;
    std::vector<Slot> old(capacity);
    old.swap(slots);
    shift = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift;
    const size_t mask = capacity - 1;
    for (const Slot& s : old) {
        if (!used(s)) continue;
        size_t i = home(key(s), shift);
        while (used(slots[i])) i = (i + 1) & mask;
        slots[i] = s;
    }
}

// Frees the taken slot `at`, pulling back every later slot of its run that may sit there, so that
// no probe meets a hole before its key.
template <class Slot, class Key, class Used>
void erase_at(std::vector<Slot>& slots, unsigned shift, size_t at, Key key, Used used) {
    const size_t mask = slots.size() - 1;
    for (size_t j = (at + 1) & mask; used(slots[j]); j = (j + 1) & mask) {
        const size_t from_home = (j - home(key(slots[j]), shift)) & mask;
        const size_t from_hole = (j - at) & mask;
        if (from_home >= from_hole) {
            slots[at] = slots[j];
            at = j;
        }
    }
    slots[at] = Slot{};
}

}  // namespace tdn::open_table
