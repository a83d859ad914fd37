#pragma once
// Id to pointer, in one contiguous block of (id, pointer) slots: linear probing over a power-of-two
// capacity, backward-shift removal (no tombstones), doubling past 5/8 load. A lookup touches one
// or two cache lines, where a node-based map chases a node allocated somewhere among the records.
// A null pointer marks a free slot, so null is never stored; every id, 0 included, is a key.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "tdn/types.h"

namespace tdn {

template <typename T>
class IdTable {
    static_assert(std::is_pointer_v<T>, "slots tell free from used by a null pointer");

  public:
    struct Slot {
        u32 id = 0;
        T value = nullptr;
    };

    class iterator {
      public:
        iterator(const Slot* at, const Slot* end) : at_(at), end_(end) { skip_free(); }
        const Slot& operator*() const { return *at_; }
        const Slot* operator->() const { return at_; }
        iterator& operator++() {
            ++at_;
            skip_free();
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

      private:
        void skip_free() {
            while (at_ != end_ && !at_->value) ++at_;
        }
        const Slot* at_;
        const Slot* end_;
    };

    iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool contains(u32 id) const { return find(id) != nullptr; }

    // The id's pointer; null when the id has none.
    T find(u32 id) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = home(id);; i = (i + 1) & mask()) {
            const Slot& s = slots_[i];
            if (!s.value) return nullptr;
            if (s.id == id) return s.value;
        }
    }

    // Enters the id with the value unless it has one; either way the stored value is returned.
    // False as the second half when the id already had one (or the value is null: nothing stored).
    std::pair<T, bool> try_emplace(u32 id, T value) {
        if (!value) return {find(id), false};
        Slot& s = slot_for(id);
        if (s.value) return {s.value, false};
        s = Slot{id, value};
        ++size_;
        return {value, true};
    }

    // Enters or replaces the id's value; a null value removes the id.
    void assign(u32 id, T value) {
        if (!value) {
            erase(id);
            return;
        }
        Slot& s = slot_for(id);
        if (!s.value) ++size_;
        s = Slot{id, value};
    }

    // Removes the id; false when it had no value.
    bool erase(u32 id) {
        if (slots_.empty()) return false;
        size_t i = home(id);
        while (slots_[i].id != id || !slots_[i].value) {
            if (!slots_[i].value) return false;
            i = (i + 1) & mask();
        }
        // Pulls back every later slot of the run that may sit at the freed one, so that no probe
        // meets a hole before its id.
        for (size_t j = (i + 1) & mask(); slots_[j].value; j = (j + 1) & mask()) {
            const size_t from_home = (j - home(slots_[j].id)) & mask();
            const size_t from_hole = (j - i) & mask();
            if (from_home >= from_hole) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = Slot{};
        --size_;
        return true;
    }

    // Keeps the capacity, as a table refilled to about its old size is the usual next step.
    void clear() {
        for (Slot& s : slots_) s = Slot{};
        size_ = 0;
    }

    size_t capacity() const { return slots_.size(); }

  private:
    static constexpr size_t kMinCapacity = 16;

    size_t mask() const { return slots_.size() - 1; }

    // Fibonacci hashing: the top bits of the product spread consecutive ids over the table.
    size_t home(u32 id) const {
        return static_cast<size_t>((static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    // The id's slot, or the free slot where it goes (growing first when the table would pass 5/8).
    Slot& slot_for(u32 id) {
        if ((size_ + 1) * 8 > slots_.size() * 5) grow();
        size_t i = home(id);
        while (slots_[i].value && slots_[i].id != id) i = (i + 1) & mask();
        return slots_[i];
    }

    void grow() {
        const size_t capacity = slots_.empty() ? kMinCapacity : slots_.size() * 2;
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        shift_ = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        for (const Slot& s : old) {
            if (!s.value) continue;
            size_t i = home(s.id);
            while (slots_[i].value) i = (i + 1) & mask();
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
    unsigned shift_ = 64;
};

}  // namespace tdn
