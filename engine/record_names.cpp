#include "engine/record_names.h"

#include <algorithm>
#include <array>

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

void RecordNames::insert(RegistryRecord* record, const std::vector<RegistryRecord*>* list) {
    const std::string_view name = key(record->name.c_str());
    auto it = buckets_.find(name);
    if (it == buckets_.end()) it = buckets_.emplace(std::string(name), Bucket{}).first;
    Bucket& b = it->second;
    const u32 rank = rank_of(record);
    auto lo = std::find_if(b.begin(), b.end(), [rank](RegistryRecord* r) { return rank_of(r) >= rank; });
    auto hi = std::find_if(lo, b.end(), [rank](RegistryRecord* r) { return rank_of(r) > rank; });
    auto at = hi;
    // Records of its own kind with the name: its place among them is its place in the list.
    if (list && lo != hi) {
        bool past = false;
        for (RegistryRecord* r : *list) {
            if (r == record) {
                past = true;
            } else if (past) {
                auto found = std::find(lo, hi, r);
                if (found != hi) {
                    at = found;
                    break;
                }
            }
        }
    }
    b.insert(at, record);
}

bool RecordNames::erase(RegistryRecord* record, std::string_view name) {
    auto it = buckets_.find(name);
    if (it == buckets_.end()) return false;
    Bucket& b = it->second;
    auto found = std::find(b.begin(), b.end(), record);
    if (found == b.end()) return false;
    b.erase(found);
    if (b.empty()) buckets_.erase(it);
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
    for (RegistryRecord* r : it->second)
        if (kind == 0 || r->kind == kind) return r;
    return nullptr;
}

}  // namespace tdn
