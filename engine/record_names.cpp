/*
 * Indexes records by name in an open-addressed hash table, so that a lookup by name and kind need
 * not scan the record lists. A slot holds a hash and the first record of that name in search
 * order; further records of the same name sit in more_ under that first record's pointer. Names
 * are not copied but read back from the first record, so a name change has to be reported through
 * rename. Nothing is indexed until start(), and an erase or rename that doesn't find its record
 * drops the whole index.
 */
#include "engine/record_names.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "engine/open_table.h"
#include "engine/scene_registry.h"

namespace tdn {

namespace {

// Each kind's place in the search order.
constexpr std::array<u32, kRecordKindCount + 1> kSearchRank = [] {
    // The extra element lets a kind as large as kRecordKindCount index the array directly; the
    // kind at position 2 of the search order gets rank 2.
    std::array<u32, kRecordKindCount + 1> rank{};
    for (u32 i = 0; i < kRecordKindCount; ++i) rank[kRegistrySearchOrder[i]] = i;
    return rank;
}();

u32 rank_of(const RegistryRecord* record) { return kSearchRank[record->kind]; }

std::uint64_t key_of(const RecordNames::Slot& s) { return s.hash; }
bool used(const RecordNames::Slot& s) { return s.first != nullptr; }

}  // namespace

// The view points into the caller's string and is valid only as long as that is. Names that agree
// over the compared length share one key.
std::string_view RecordNames::key(const char* name) {
    return {name, strnlen(name, kRecordNameCompareLength)};
}

std::uint64_t RecordNames::hash_of(std::string_view name) { return std::hash<std::string_view>{}(name); }

size_t RecordNames::home(std::uint64_t hash) const { return open_table::home(hash, shift_); }

void RecordNames::reset() {
    slots_.clear();
    more_.clear();
    size_ = 0;
    shift_ = 64;
    built_ = false;
}

void RecordNames::start() {
    reset();
    built_ = true;
}

// The probe ends only at a match or an empty slot, so the table must keep a free slot. An equal
// hash with a different name sets `stale`: the first record was renamed unreported, or two names
// collide.
size_t RecordNames::find(std::string_view name, std::uint64_t hash, bool* stale) const {
    if (slots_.empty()) return kNone;
    for (size_t i = home(hash);; i = (i + 1) & mask()) {
        const Slot& s = slots_[i];
        if (!s.first) return kNone;
        if (s.hash != hash) continue;
        if (key(s.first->name.c_str()) == name) return i;
        if (stale) *stale = true;
    }
}

void RecordNames::erase_slot(size_t at) {
    open_table::erase_at(slots_, shift_, at, key_of, used);
    --size_;
}

// Returns a copy, because callers edit the list and hand it to store, which erases the stored one.
std::vector<RegistryRecord*> RecordNames::records_of(const Slot& slot) const {
    std::vector<RegistryRecord*> out{slot.first};
    if (auto it = more_.find(slot.first); it != more_.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

// `records` must not be empty. The old first record keys more_, so its entry goes before the slot
// is overwritten: when A leaves {A, B, C}, more_[A] is dropped and more_[B] becomes {C}.
void RecordNames::store(size_t at, std::uint64_t hash, const std::vector<RegistryRecord*>& records) {
    Slot& s = slots_[at];
    if (s.first) more_.erase(s.first);
    s = Slot{hash, records.front()};
    if (records.size() > 1) more_[records.front()].assign(records.begin() + 1, records.end());
}

void RecordNames::insert(RegistryRecord* record, const std::vector<RegistryRecord*>* list) {
    const std::string_view name = key(record->name.c_str());
    const std::uint64_t hash = hash_of(name);
    size_t at = find(name, hash);
    if (at == kNone) {
        // Growing changes shift_ and the mask, so the home position is computed afterwards.
        if (open_table::needs_growth(size_, slots_.size())) open_table::grow(slots_, shift_, key_of, used);
        at = home(hash);
        while (slots_[at].first) at = (at + 1) & mask();
        slots_[at] = Slot{hash, record};
        // Counts occupied slots, not records.
        ++size_;
        return;
    }
    std::vector<RegistryRecord*> records = records_of(slots_[at]);
    const u32 rank = rank_of(record);
    // [lo, hi): the records of its own kind.
    auto lo = std::find_if(records.begin(), records.end(),
                           [rank](RegistryRecord* r) { return rank_of(r) >= rank; });
    auto hi = std::find_if(lo, records.end(), [rank](RegistryRecord* r) { return rank_of(r) > rank; });
    auto place = hi;
    // Among them its place is its place in the list.
    if (list && lo != hi) {
        auto self = std::find(list->begin(), list->end(), record);
        // The record goes before the next same-named record of its kind that follows it in the
        // list: with list {a, x, b} and a, b stored, x lands before b. Without a list or a
        // follower it goes last of its kind.
        for (auto it = self == list->end() ? self : self + 1; it != list->end(); ++it) {
            auto found = std::find(lo, hi, *it);
            if (found != hi) {
                place = found;
                break;
            }
        }
    }
    records.insert(place, record);
    store(at, hash, records);
}

bool RecordNames::erase(RegistryRecord* record, std::string_view name) {
    const std::uint64_t hash = hash_of(name);
    const size_t at = find(name, hash);
    if (at == kNone) return false;
    std::vector<RegistryRecord*> records = records_of(slots_[at]);
    auto found = std::find(records.begin(), records.end(), record);
    if (found == records.end()) return false;
    records.erase(found);
    if (!records.empty()) {
        store(at, hash, records);
        return true;
    }
    more_.erase(slots_[at].first);
    erase_slot(at);
    return true;
}

void RecordNames::add(RegistryRecord* record) {
    if (built_) insert(record, nullptr);
}

void RecordNames::remove(RegistryRecord* record) {
    // The record must still carry the name it was indexed under.
    if (built_ && !erase(record, key(record->name.c_str()))) reset();
}

void RecordNames::rename(RegistryRecord* record, const std::string& old_name,
                         const std::vector<RegistryRecord*>& list) {
    if (!built_) return;
    // The slot's name is read from its first record, which already carries the new name: the
    // record steps out under a name of its own first.
    const std::string_view old_key = key(old_name.c_str());
    const std::uint64_t hash = hash_of(old_key);
    size_t at = kNone;
    // find would miss a slot whose first record is the renamed one, so this probe also accepts the
    // record's own pointer.
    for (size_t i = slots_.empty() ? 0 : home(hash); !slots_.empty() && slots_[i].first;
         i = (i + 1) & mask()) {
        const Slot& s = slots_[i];
        if (s.hash != hash) continue;
        const bool named = s.first == record || key(s.first->name.c_str()) == old_key;
        if (named) {
            at = i;
            break;
        }
    }
    std::vector<RegistryRecord*> records;
    if (at != kNone) records = records_of(slots_[at]);
    auto found = std::find(records.begin(), records.end(), record);
    if (found == records.end()) {
        reset();
        return;
    }
    records.erase(found);
    if (records.empty()) {
        more_.erase(slots_[at].first);
        erase_slot(at);
    } else {
        store(at, hash, records);
    }
    insert(record, &list);
}

RegistryRecord* RecordNames::first(const char* name, u32 kind, bool* stale) const {
    const std::string_view k = key(name);
    const size_t at = find(k, hash_of(k), stale);
    if (at == kNone) return nullptr;
    RegistryRecord* r = slots_[at].first;
    // Kind 0 accepts any kind and so yields the first in search order.
    if (kind == 0 || r->kind == kind) return r;
    auto it = more_.find(r);
    if (it == more_.end()) return nullptr;
    for (RegistryRecord* other : it->second)
        if (other->kind == kind) return other;
    return nullptr;
}

}  // namespace tdn
