#include "engine/record_names.h"

#include <array>
#include <cstddef>

#include "engine/scene_registry.h"

namespace tdn {

namespace {

// Each kind's place in the search order.
constexpr std::array<u32, kRecordKindCount + 1> kSearchRank = [] {
    std::array<u32, kRecordKindCount + 1> rank{};
    for (u32 i = 0; i < kRecordKindCount; ++i) rank[kRegistrySearchOrder[i]] = i;
    return rank;
}();

u32 rank_of(const RegistryRecord* record) {
    return kSearchRank[record->kind];
}

}  // namespace

std::string_view RecordNames::key(const char* name) {
    return {name, strnlen(name, kRecordNameCompareLength)};
}

void RecordNames::reset() {
    buckets_.clear();
    built_ = false;
}

void RecordNames::start() {
    buckets_.clear();
    built_ = true;
}

void RecordNames::Bucket::insert(size_t i, RegistryRecord* record) {
    if (!first_) {
        first_ = record;
    } else if (i == 0) {
        more_.insert(more_.begin(), first_);
        first_ = record;
    } else {
        more_.insert(more_.begin() + static_cast<std::ptrdiff_t>(i - 1), record);
    }
}

void RecordNames::Bucket::erase(size_t i) {
    if (i > 0) {
        more_.erase(more_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    } else if (more_.empty()) {
        first_ = nullptr;
    } else {
        first_ = more_.front();
        more_.erase(more_.begin());
    }
}

void RecordNames::insert(RegistryRecord* record, const std::vector<RegistryRecord*>* list) {
    const std::string_view name = key(record->name.c_str());
    auto it = buckets_.find(name);
    if (it == buckets_.end()) it = buckets_.emplace(std::string(name), Bucket{}).first;
    Bucket& b = it->second;
    const u32 rank = rank_of(record);
    // [lo, hi): the records of the same kind.
    size_t lo = 0;
    while (lo < b.size() && rank_of(b.at(lo)) < rank) ++lo;
    size_t hi = lo;
    while (hi < b.size() && rank_of(b.at(hi)) == rank) ++hi;
    size_t at = hi;
    // Among them its place is its place in the list.
    if (list && lo != hi) {
        bool past = false;
        for (RegistryRecord* r : *list) {
            if (r == record) {
                past = true;
                continue;
            }
            if (!past) continue;
            size_t i = lo;
            while (i < hi && b.at(i) != r) ++i;
            if (i < hi) {
                at = i;
                break;
            }
        }
    }
    b.insert(at, record);
}

bool RecordNames::erase(RegistryRecord* record, std::string_view name) {
    auto it = buckets_.find(name);
    if (it == buckets_.end()) return false;
    Bucket& b = it->second;
    size_t i = 0;
    while (i < b.size() && b.at(i) != record) ++i;
    if (i == b.size()) return false;
    b.erase(i);
    if (b.size() == 0) buckets_.erase(it);
    return true;
}

void RecordNames::add(RegistryRecord* record) {
    if (built_) insert(record, nullptr);
}

void RecordNames::remove(RegistryRecord* record) {
    if (built_ && !erase(record, key(record->name.c_str()))) reset();
}

void RecordNames::rename(RegistryRecord* record, const std::string& old_name,
                         const std::vector<RegistryRecord*>& list) {
    if (!built_) return;
    if (!erase(record, key(old_name.c_str()))) {
        reset();
        return;
    }
    insert(record, &list);
}

RegistryRecord* RecordNames::first(const char* name, u32 kind) const {
    auto it = buckets_.find(key(name));
    if (it == buckets_.end()) return nullptr;
    const Bucket& b = it->second;
    for (size_t i = 0; i < b.size(); ++i)
        if (kind == 0 || b.at(i)->kind == kind) return b.at(i);
    return nullptr;
}

}  // namespace tdn
