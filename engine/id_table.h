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

#include "engine/open_table.h"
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
        open_table::erase_at(slots_, shift_, i, key_of, used);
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
    static std::uint64_t key_of(const Slot& s) { return s.id; }
    static bool used(const Slot& s) { return s.value != nullptr; }

    size_t mask() const { return slots_.size() - 1; }
    size_t home(u32 id) const { return open_table::home(id, shift_); }

    // The id's slot, or the free slot where it goes (growing first when the table would pass 5/8).
    Slot& slot_for(u32 id) {
        if (open_table::needs_growth(size_, slots_.size())) open_table::grow(slots_, shift_, key_of, used);
        size_t i = home(id);
        while (slots_[i].value && slots_[i].id != id) i = (i + 1) & mask();
        return slots_[i];
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
    unsigned shift_ = 64;
};

}  // namespace tdn
