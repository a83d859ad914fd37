#pragma once
// The name index of a registry that owns its records: a record's name (its first 127 characters)
// to the listed records that carry it, in the order the lists are searched in (kind by kind in the
// search order, each kind in the order of its list). A lookup by name then answers what a search
// of the lists would find first without walking them.
//
// One contiguous block of (hash, first record) slots, open addressing as the id table has it: a
// slot's name is its first record's, so that a lookup touches one slot and the record it returns.
// The further records of a name that several carry wait in a side map under the first one.
//
// The owning registry builds it on its first lookup by name and keeps it with every change after,
// under the registry's lock; `reset` drops it when the lists are emptied.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tdn/types.h"

namespace tdn {

class RegistryRecord;

class RecordNames {
public:
    // The part of a name that lookups compare.
    static std::string_view key(const char* name);

    bool built() const { return built_; }
    // Forgets every entry; the next lookup builds the index again.
    void reset();
    // Starts an index that `add` fills, list by list in the search order.
    void start();

    // The record was appended to the list of its kind.
    void add(RegistryRecord* record);
    // The record left its list (the first entry of it, under its current name).
    void remove(RegistryRecord* record);
    // The record, in `list` (its kind's list), now carries its new name instead of `old_name`.
    void rename(RegistryRecord* record, const std::string& old_name,
                const std::vector<RegistryRecord*>& list);

    // The first record with the name, of any listed kind (kind 0) or of that kind. `stale` tells
    // whether a slot of the name's hash no longer carries its name (written past the index): a
    // miss may then be wrong, and the index wants building again.
    RegistryRecord* first(const char* name, u32 kind, bool* stale) const;

    struct Slot {
        std::uint64_t hash = 0;
        RegistryRecord* first = nullptr;  // null: a free slot
    };

private:
    static constexpr size_t kNone = ~size_t{0};

    static std::uint64_t hash_of(std::string_view name);
    size_t home(std::uint64_t hash) const;
    size_t mask() const { return slots_.size() - 1; }
    // The slot of the name, or kNone; `stale` as for `first`.
    size_t find(std::string_view name, std::uint64_t hash, bool* stale = nullptr) const;
    void erase_slot(size_t at);

    // The records of the slot's name, in order, and back.
    std::vector<RegistryRecord*> records_of(const Slot& slot) const;
    void store(size_t at, std::uint64_t hash, const std::vector<RegistryRecord*>& records);

    // Puts the record among those of its name after every record found before it.
    void insert(RegistryRecord* record, const std::vector<RegistryRecord*>* list);
    bool erase(RegistryRecord* record, std::string_view name);

    std::vector<Slot> slots_;
    size_t size_ = 0;
    unsigned shift_ = 64;
    // First record of a name to the records after it, for names that several records carry.
    std::unordered_map<const RegistryRecord*, std::vector<RegistryRecord*>> more_;
    bool built_ = false;
};

}  // namespace tdn
