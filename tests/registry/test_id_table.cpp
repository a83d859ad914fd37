// The registry's id table: lookups, removals that keep the other ids reachable, growth.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/id_table.h"

namespace {

using tdn::IdTable;
using u32 = std::uint32_t;

// Distinct addresses to store; the table never reads through them.
int g_targets[64];
int* target(size_t i) { return &g_targets[i % 64]; }

TEST(IdTable, FindsWhatWasEnteredAndNothingElse) {
    IdTable<int*> t;
    EXPECT_EQ(t.find(5), nullptr);  // empty, no storage yet
    EXPECT_FALSE(t.erase(5));
    EXPECT_TRUE(t.try_emplace(5, target(1)).second);
    EXPECT_EQ(t.find(5), target(1));
    EXPECT_EQ(t.find(6), nullptr);
    // A second entry keeps the first value and reports it.
    auto [kept, inserted] = t.try_emplace(5, target(2));
    EXPECT_FALSE(inserted);
    EXPECT_EQ(kept, target(1));
    t.assign(5, target(3));
    EXPECT_EQ(t.find(5), target(3));
    EXPECT_EQ(t.size(), 1u);
}

TEST(IdTable, IdZeroAndTheLargestIdAreKeys) {
    IdTable<int*> t;
    t.assign(0, target(0));
    t.assign(0xFFFFFFFFu, target(1));
    EXPECT_EQ(t.find(0), target(0));
    EXPECT_EQ(t.find(0xFFFFFFFFu), target(1));
    EXPECT_TRUE(t.erase(0));
    EXPECT_EQ(t.find(0), nullptr);
    EXPECT_EQ(t.find(0xFFFFFFFFu), target(1));
}

TEST(IdTable, NullIsNeverStored) {
    IdTable<int*> t;
    EXPECT_FALSE(t.try_emplace(3, nullptr).second);
    EXPECT_TRUE(t.empty());
    t.assign(3, target(1));
    t.assign(3, nullptr);  // removes
    EXPECT_FALSE(t.contains(3));
    EXPECT_TRUE(t.empty());
}

TEST(IdTable, EraseThenReenter) {
    IdTable<int*> t;
    t.assign(7, target(1));
    EXPECT_TRUE(t.erase(7));
    EXPECT_FALSE(t.erase(7));
    EXPECT_FALSE(t.contains(7));
    EXPECT_TRUE(t.try_emplace(7, target(2)).second);
    EXPECT_EQ(t.find(7), target(2));
    EXPECT_EQ(t.size(), 1u);
}

// Random entries and removals against std::map, through growth and long probe runs (ids that are
// multiples of a large power of two all land on few home slots).
TEST(IdTable, AgreesWithAnOrderedMapThroughGrowthAndRemovals) {
    struct Case {
        const char* what;
        u32 stride;
    };
    for (const Case c : {Case{"consecutive ids", 1}, Case{"clustered ids", 1u << 20}}) {
        IdTable<int*> t;
        std::map<u32, int*> model;
        std::mt19937 rng(11);
        for (int step = 0; step < 20000; ++step) {
            const u32 id = static_cast<u32>(rng() % 3000) * c.stride;
            if (rng() % 3 == 0) {
                EXPECT_EQ(t.erase(id), model.erase(id) == 1) << c.what;
            } else {
                t.assign(id, target(step));
                model[id] = target(step);
            }
        }
        ASSERT_EQ(t.size(), model.size()) << c.what;
        EXPECT_LE(t.size() * 8, t.capacity() * 5) << c.what;
        for (u32 id = 0; id < 3000; ++id) {
            auto it = model.find(id * c.stride);
            EXPECT_EQ(t.find(id * c.stride), it == model.end() ? nullptr : it->second) << c.what << " " << id;
        }
        std::map<u32, int*> seen;
        for (const auto& [id, value] : t) seen[id] = value;
        EXPECT_EQ(seen, model) << c.what;
        t.clear();
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(t.begin(), t.end());
        EXPECT_EQ(t.find(c.stride), nullptr);
    }
}

TEST(IdTable, ACopyIsIndependent) {
    IdTable<int*> t;
    for (u32 id = 1; id <= 100; ++id) t.assign(id, target(id));
    IdTable<int*> copy = t;
    t.erase(50);
    EXPECT_EQ(copy.find(50), target(50));
    EXPECT_EQ(copy.size(), 100u);
    EXPECT_EQ(t.size(), 99u);
}

}  // namespace
