#pragma once
// The name index of a registry that owns its records: a record's name (its first 127 characters)
// to the listed records that carry it, in the order the lists are searched in (kind by kind in the
// search order, each kind in the order of its list). A lookup by name then answers what a search
// of the lists would find first without walking them.
//
// The owning registry builds it on its first lookup by name and keeps it with every change after,
// under the registry's lock; `reset` drops it when the lists are emptied.

#include <cstring>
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
    void rename(RegistryRecord* record, const std::string& old_name, const std::vector<RegistryRecord*>& list);

    // The first record with the name, of any listed kind (kind 0) or of that kind.
    RegistryRecord* first(const char* name, u32 kind) const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // The records of one name in the search order; most names have one, held without a vector.
    class Bucket {
      public:
        size_t size() const { return first_ ? 1 + more_.size() : 0; }
        RegistryRecord* at(size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
        void insert(size_t i, RegistryRecord* record);
        void erase(size_t i);

      private:
        RegistryRecord* first_ = nullptr;
        std::vector<RegistryRecord*> more_;
    };

    // Puts the record into its name's bucket after every record found before it.
    void insert(RegistryRecord* record, const std::vector<RegistryRecord*>* list);
    bool erase(RegistryRecord* record, std::string_view name);

    std::unordered_map<std::string, Bucket, Hash, std::equal_to<>> buckets_;
    bool built_ = false;
};

}  // namespace tdn
