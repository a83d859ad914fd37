// The monitoring tools' shared memory over blocks the test publishes: how source names are
// classified by each tool, the refresh's steps, malformed blocks (never read past their mapping),
// and the getters' rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "gpu-overlay/rt_block.h"
#include "tdn/rt.h"

namespace {

using rt_test::Block;
using rt_test::Entry;
using rt_test::RtTest;
using tdn::rt::RtGpuRecord;

using Field = float RtGpuRecord::*;

// Publishes shared-memory blocks as the two monitoring tools would, refreshes through tdn_rt, and
// checks the resulting records and getters. Pairing each listed record field with a readable name
// lets set_field report which field a source name ended up in. A refresh uses the block already
// mapped, if there is one, so publishing a new block takes effect only after a disconnect, a new
// connect or the closing signature. Records outlive the connection and keep their old values while
// the GPU count stays the same, which is why several tests reset or look for leftovers.
struct Named {
    const char* name;
    Field field;
};
// A float field of the record that is not listed here goes unseen by set_field, so a value written
// to it by mistake would not fail the classification test.
const Named kFields[] = {
    {"temperature limit", &RtGpuRecord::temperature_limit},
    {"GPU temperature", &RtGpuRecord::gpu_temperature},
    {"memory temperature", &RtGpuRecord::memory_temperature},
    {"VRM temperature", &RtGpuRecord::vrm_temperature},
    {"power", &RtGpuRecord::power},
    {"power limit", &RtGpuRecord::power_limit},
    {"GPU usage", &RtGpuRecord::gpu_usage},
    {"memory usage", &RtGpuRecord::memory_usage},
    {"VID usage", &RtGpuRecord::vid_usage},
    {"FB usage", &RtGpuRecord::fb_usage},
    {"BUS usage", &RtGpuRecord::bus_usage},
    {"core clock", &RtGpuRecord::core_clock},
    {"memory clock", &RtGpuRecord::memory_clock},
    {"voltage", &RtGpuRecord::voltage},
    {"voltage limit", &RtGpuRecord::voltage_limit},
    {"overvoltage limit", &RtGpuRecord::overvoltage_limit},
};

// The one field that holds a value, by its name; "none" when every field is 0.
std::string set_field(const RtGpuRecord& r) {
    // Two set fields are joined, as in "power+power limit", so a name that lands in two places
    // fails the comparison instead of passing on the first.
    std::string found = "none";
    for (const Named& f : kFields)
        if (r.*(f.field) != 0.0f) found = found == "none" ? f.name : found + "+" + f.name;
    return found;
}

// The block is taken by value, so the caller's choice of tool, Block{} or Block::zk(), carries
// over and its own copy stays as it was.
Block one_gpu(Block b, std::vector<Entry> entries, const std::string& gpu = "GPU A") {
    b.entries = std::move(entries);
    b.gpus = {gpu};
    return b;
}

TEST_F(RtTest, EachToolClassifiesSourceNamesByItsOwnSubstrings) {
    struct Case {
        bool zk;
        const char* source;
        const char* field;
    };
    // Matching is by case-sensitive substring and differs by tool: "GPU Temperature" is nothing to
    // MAHM but the GPU temperature to ZKHM, and "temperature limit" is a limit only to ZKHM.
    const Case cases[] = {
        {false, "GPU temperature", "GPU temperature"},
        {false, "Memory temperature", "GPU temperature"},  // "memory" is searched with a small m
        {false, "memory temperature", "memory temperature"},
        {false, "VRM temperature", "VRM temperature"},
        {false, "temperature limit", "GPU temperature"},
        {false, "GPU Temperature", "none"},
        {false, "Power", "none"},
        {false, "GPU power", "power"},
        {false, "power limit", "power limit"},
        {false, "power usage", "power"},  // the power group comes first
        {false, "GPU usage", "GPU usage"},
        {false, "Memory usage", "memory usage"},
        {false, "FB usage", "FB usage"},
        {false, "VID usage", "VID usage"},
        {false, "BUS usage", "BUS usage"},
        {false, "Core clock", "core clock"},
        {false, "Memory clock", "memory clock"},
        {false, "Shader clock", "none"},
        {false, "GPU clock", "none"},
        {false, "Core voltage", "voltage"},
        {false, "Voltage limit", "voltage limit"},
        {false, "OV max limit", "none"},
        {false, "Fan speed", "none"},
        {true, "Memory temperature", "memory temperature"},
        {true, "GPU Temperature", "GPU temperature"},
        {true, "VRM temperature", "VRM temperature"},
        {true, "temperature limit", "temperature limit"},
        {true, "GPU power limit", "power limit"},
        {true, "GPU usage", "GPU usage"},
        {true, "Memory usage", "memory usage"},
        {true, "GPU clock", "core clock"},
        {true, "Core clock", "none"},
        {true, "Memory clock", "memory clock"},
        {true, "Voltage limit", "voltage limit"},
        {true, "OV max limit", "overvoltage limit"},
    };
    for (const Case& c : cases) {
        // The GPU count is 1 in every case, so without a reset the records would be kept and
        // fields set by earlier cases would show up in set_field.
        reset();
        rt_test::Published& object = c.zk ? zk : ma;
        ASSERT_TRUE(object.publish(one_gpu(c.zk ? Block::zk() : Block{}, {{c.source, 7.5f, 0}})));
        ASSERT_TRUE(c.zk ? tdn_rt_read_gpu_data_zk() : tdn_rt_read_gpu_data_ma()) << c.source;
        const std::vector<RtGpuRecord> r = records();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(set_field(r[0]), c.field) << (c.zk ? "ZKHM " : "MAHM ") << c.source;
        EXPECT_STREQ(r[0].name, "GPU A");
    }
}

TEST_F(RtTest, ARefreshConnectsByItselfAndALaterEntryOverwritesAnEarlierOne) {
    ASSERT_TRUE(
        ma.publish(one_gpu(Block{}, {{"GPU usage", 10, 0}, {"GPU usage", 20, 0}, {"GPU usage", 99, 1}})));
    // No connect comes before this: the refresh makes the connection itself.
    EXPECT_TRUE(tdn_rt_read_gpu_data(kRtSignatureMa));
    float usage = -1;
    EXPECT_TRUE(tdn_rt_get_gpu_core_usage(0, &usage));
    EXPECT_EQ(usage, 20.0f);  // the entry of GPU 1 belongs to no record
    u64 count = 0;
    EXPECT_TRUE(tdn_rt_get_num_gpus(&count));
    EXPECT_EQ(count, 1u);
    // A disconnect keeps the records.
    EXPECT_TRUE(tdn_rt_disconnect());
    EXPECT_TRUE(tdn_rt_get_num_gpus(&count));
    EXPECT_EQ(count, 1u);
    // Room for the longest name the records keep, 127 characters and the terminator.
    char name[128] = {};
    EXPECT_TRUE(tdn_rt_get_gpu_name(0, name));
    EXPECT_STREQ(name, "GPU A");
}

TEST_F(RtTest, AWrongSignatureOrAnOldVersionAnswersFalseAndKeepsTheRecords) {
    ASSERT_TRUE(ma.publish(one_gpu(Block{}, {{"GPU usage", 33, 0}})));
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    Block old = one_gpu(Block{}, {{"GPU usage", 44, 0}}, "B");
    // One below 0x20000. The ZKHM block further down uses 0xFFFF, one below 0x10000.
    old.version = 0x1FFFF;
    // This goes into the MAHM object, so it is the signature inside the block that has to give it
    // away, not the object's name.
    Block other = one_gpu(Block::zk(), {{"GPU usage", 55, 0}}, "C");
    Block old_zk = one_gpu(Block::zk(), {{"GPU usage", 66, 0}}, "D");
    old_zk.version = 0xFFFF;
    struct Case {
        const char* what;
        const Block* block;
        bool zk;
    } cases[] = {{"an old MAHM version", &old, false},
                 {"a ZKHM block read as MAHM", &other, false},
                 {"an old ZKHM version", &old_zk, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE((c.zk ? zk : ma).publish(*c.block));
        // Drops the mapped block, so that the refresh opens the one just published.
        tdn_rt_disconnect();
        EXPECT_FALSE(c.zk ? tdn_rt_read_gpu_data_zk() : tdn_rt_read_gpu_data_ma()) << c.what;
        const std::vector<RtGpuRecord> r = records();
        ASSERT_EQ(r.size(), 1u) << c.what;
        // Each refused block carries another value, 44, 55 or 66, so 33 can only come from the
        // first refresh.
        EXPECT_EQ(r[0].gpu_usage, 33.0f) << c.what;
        EXPECT_STREQ(r[0].name, "GPU A") << c.what;
    }
    // A signature that is neither tool's changes nothing either.
    EXPECT_FALSE(tdn_rt_connect(0x12345678));
    EXPECT_FALSE(tdn_rt_read_gpu_data(0));
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(RtTest, AClosingToolIsReconnectedOncePerRefresh) {
    Block closing = one_gpu(Block{}, {{"GPU usage", 1, 0}});
    // This signature marks a tool that is shutting down. Unlike a merely wrong one, it makes the
    // refresh reconnect.
    closing.signature = 0xDEAD;
    ASSERT_TRUE(ma.publish(one_gpu(Block{}, {{"GPU usage", 5, 0}})));
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    // The mapped block says the tool is closing; its next block is already published.
    ASSERT_TRUE(ma.publish(closing));
    // Maps the closing block. Publishing alone leaves the connection on the block before it.
    ASSERT_TRUE(tdn_rt_connect_ma());
    ASSERT_TRUE(ma.publish(one_gpu(Block{}, {{"GPU usage", 12, 0}})));
    // The refresh finds the closing signature in its mapping, connects again and reads the block
    // with 12.
    EXPECT_TRUE(tdn_rt_read_gpu_data_ma());
    EXPECT_EQ(records().at(0).gpu_usage, 12.0f);
    // Still closing after the reconnect: false, the records kept.
    ASSERT_TRUE(ma.publish(closing));
    ASSERT_TRUE(tdn_rt_connect_ma());
    EXPECT_FALSE(tdn_rt_read_gpu_data_ma());
    EXPECT_EQ(records().at(0).gpu_usage, 12.0f);
    // Gone after the reconnect: false, the records emptied.
    ASSERT_TRUE(ma.publish(closing));
    ASSERT_TRUE(tdn_rt_connect_ma());
    ma.unpublish();
    // The outcome depends on the second connection: if it finds a closing block the records stay,
    // if it finds no object they are emptied.
    EXPECT_FALSE(tdn_rt_read_gpu_data_ma());
    EXPECT_TRUE(records().empty());
}

TEST_F(RtTest, TheRecordsAreReallocatedOnlyWhenTheGpuCountChanges) {
    Block two;
    two.gpus = {"A", "B"};
    two.entries = {{"GPU usage", 50, 0}, {"Core clock", 1500, 1}};
    ASSERT_TRUE(ma.publish(two));
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    // 2 to 2: what this refresh does not find stays.
    two.entries = {{"Memory usage", 25, 0}};
    // rewrite changes the block that is already mapped, so the next refresh sees it without a new
    // connection, which publish would need.
    ASSERT_TRUE(ma.rewrite(two));
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    std::vector<RtGpuRecord> r = records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].gpu_usage, 50.0f);
    EXPECT_EQ(r[0].memory_usage, 25.0f);
    EXPECT_EQ(r[1].core_clock, 1500.0f);
    // 2 to 1: a fresh, zeroed record.
    Block one;
    one.gpus = {"A"};
    one.entries = {{"Memory usage", 26, 0}};
    ASSERT_TRUE(ma.rewrite(one));
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    r = records();
    ASSERT_EQ(r.size(), 1u);
    // The 50 and the 25 of the earlier refreshes are gone, which shows that the record is new and
    // not the old one cut down.
    EXPECT_EQ(set_field(r[0]), "memory usage");
    // 0 GPUs: true with no records, and every indexed getter answers false with 0.
    Block none;
    none.entries = {{"GPU usage", 1, 0}};
    ASSERT_TRUE(ma.rewrite(none));
    EXPECT_TRUE(tdn_rt_read_gpu_data_ma());
    EXPECT_TRUE(records().empty());
    float v = 3;
    EXPECT_FALSE(tdn_rt_get_gpu_core_usage(0, &v));
    // The getter writes 0 over the 3 even as it fails. The name getter below leaves its buffer
    // alone instead.
    EXPECT_EQ(v, 0.0f);
    int limit = 3;
    EXPECT_FALSE(tdn_rt_get_policy_limit_power(0, &limit));
    EXPECT_EQ(limit, 0);
    char name[128] = "kept";
    EXPECT_FALSE(tdn_rt_get_gpu_name(0, name));
    EXPECT_STREQ(name, "kept");
}

TEST_F(RtTest, CpuValuesComeFromEntriesOfNoGpuOfTheMahmToolOnly) {
    // 0xFFFFFFFF as the GPU index marks an entry of no GPU. The last entry belongs to GPU 0, so
    // its 99 must not replace the 61.
    const std::vector<Entry> cpu = {
        {"CPU temperature", 61, 0xFFFFFFFFu}, {"CPU usage", 17, 0xFFFFFFFFu}, {"CPU temperature", 99, 0}};
    ASSERT_TRUE(zk.publish(one_gpu(Block::zk(), cpu)));
    ASSERT_TRUE(tdn_rt_read_gpu_data_zk());
    float t = -1, u = -1;
    // The index plays no part in the CPU getter, so 12345 is as good as 0.
    EXPECT_TRUE(tdn_rt_get_cpu_temperature_and_usage(12345, &t, &u));
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(u, 0.0f);
    ASSERT_TRUE(ma.publish(one_gpu(Block{}, cpu)));
    // Connected to the other tool, a refresh changes nothing.
    EXPECT_FALSE(tdn_rt_read_gpu_data_ma());
    // Changing tools takes an explicit connect. A refresh connects by itself only when there is no
    // connection.
    ASSERT_TRUE(tdn_rt_connect(kRtSignatureMa));
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    // Either output may be null, and the other is still written.
    EXPECT_TRUE(tdn_rt_get_cpu_temperature_and_usage(0, &t, nullptr));
    EXPECT_TRUE(tdn_rt_get_cpu_temperature_and_usage(0, nullptr, &u));
    EXPECT_EQ(t, 61.0f);
    EXPECT_EQ(u, 17.0f);
    // A ZKHM refresh leaves them.
    ASSERT_TRUE(tdn_rt_connect_zk());
    ASSERT_TRUE(tdn_rt_read_gpu_data_zk());
    EXPECT_TRUE(tdn_rt_get_cpu_temperature_and_usage(0, &t, &u));
    EXPECT_EQ(t, 61.0f);
    EXPECT_EQ(u, 17.0f);
}

TEST_F(RtTest, PolicyGettersTruncateTowardZero) {
    ASSERT_TRUE(zk.publish(one_gpu(Block::zk(), {{"power limit", 91.7f, 0},
                                                 {"temperature limit", -2.5f, 0},
                                                 {"Voltage limit", 1e30f, 0},
                                                 {"OV max limit", std::nanf(""), 0}})));
    ASSERT_TRUE(tdn_rt_read_gpu_data_zk());
    int p = 0, t = 0, v = 0, o = 5;
    EXPECT_TRUE(tdn_rt_get_policy_limit_power(0, &p));
    EXPECT_TRUE(tdn_rt_get_policy_limit_temperature(0, &t));
    EXPECT_TRUE(tdn_rt_get_policy_limit_voltage(0, &v));
    EXPECT_TRUE(tdn_rt_get_policy_limit_overvoltage(0, &o));
    EXPECT_EQ(p, 91);
    // Cutting toward zero gives -2, where rounding down would give -3.
    EXPECT_EQ(t, -2);
    // 1e30 does not fit an int and is held to its largest value. NaN becomes 0, and o starts at 5
    // so that the write shows.
    EXPECT_EQ(v, 2147483647);
    EXPECT_EQ(o, 0);
    int all[4] = {7, 7, 7, 7};
    EXPECT_TRUE(tdn_rt_get_all_policy_limits(0, all, all + 1, nullptr, all + 3));
    EXPECT_EQ(all[0], 91);
    EXPECT_EQ(all[1], -2);
    // The null output is skipped, so this element keeps its 7.
    EXPECT_EQ(all[2], 7);
    EXPECT_EQ(all[3], 0);
    int untouched[4] = {7, 7, 7, 7};
    // With no such GPU this getter writes nothing, unlike the single getters, which write 0.
    EXPECT_FALSE(tdn_rt_get_all_policy_limits(1, untouched, untouched + 1, untouched + 2, untouched + 3));
    EXPECT_EQ(untouched[0], 7);
    EXPECT_FALSE(tdn_rt_get_policy_limit_power(0, nullptr));
}

TEST_F(RtTest, ARefreshWhileNoToolPublishesEmptiesTheRecords) {
    ASSERT_TRUE(ma.publish(one_gpu(Block{}, {{"GPU usage", 5, 0}})));
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    ma.unpublish();
    // The mapping outlives the unpublished object, so without this the refresh would still read
    // the old block.
    tdn_rt_disconnect();
    EXPECT_FALSE(tdn_rt_connect_ma());
    EXPECT_EQ(records().size(), 1u);  // connecting never touches them
    EXPECT_FALSE(tdn_rt_read_gpu_data_ma());
    EXPECT_TRUE(records().empty());
}

// Each block ends at a page boundary, so that a read past its mapping would fault; its header is
// then patched as a faulty tool would write it.
TEST_F(RtTest, AMalformedBlockIsRefusedWithOneWarningAndTheRecordsKept) {
    constexpr u32 kPage = 4096;
    struct Patch {
        size_t at;
        u32 value;
    };
    // The patches are byte offsets into the header with the 32-bit value to put there. A case
    // without patches is cut to 16 bytes instead, too short to hold the header fields patched at
    // 24 and 28.
    struct Case {
        const char* what;
        std::vector<Patch> patches;
    } cases[] = {
        {"a header past the end", {{8, 2 * kPage + 1}}},
        {"an entry table that overflows 32 bits", {{12, 0xFFFFFFFFu}, {16, 0xFFFFFFFFu}}},
        {"a 40-byte entry size", {{16, 40}}},
        {"a 520-byte GPU entry size", {{28, 520}}},
        {"a GPU table past the end", {{24, 2}}},
        {"a GPU count of 1000", {{24, 1000}}},
        {"no room for a header", {}},
    };
    for (const Case& c : cases) {
        reset();
        // Clears what earlier cases have traced, so that each case can expect a warning of its
        // own.
        tdn::failure_traces_reset();
        ASSERT_TRUE(ma.publish(one_gpu(Block{}, {{"GPU usage", 33, 0}})));
        ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
        // The malformed block carries 5 where the good one had 33, so the value left in the record
        // shows which was read.
        std::vector<unsigned char> bytes =
            one_gpu(Block{}, {{"GPU usage", 5, 0}}).ending_at(2 * kPage).bytes();
        ASSERT_EQ(bytes.size(), 2 * kPage);
        for (const Patch& p : c.patches) std::memcpy(bytes.data() + p.at, &p.value, 4);
        if (c.patches.empty()) bytes.resize(16);
        ASSERT_TRUE(ma.publish_bytes(bytes)) << c.what;
        tdn_rt_disconnect();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn_rt_read_gpu_data_ma()) << c.what;
        EXPECT_EQ(traces.count("tdn_rt_read_gpu_data_ma"), 1) << c.what << "\n" << traces.all();
        const std::vector<RtGpuRecord> r = records();
        ASSERT_EQ(r.size(), 1u) << c.what;
        EXPECT_EQ(r[0].gpu_usage, 33.0f) << c.what;
    }
}

TEST_F(RtTest, UnterminatedNamesAreCutWithinTheirEntries) {
    constexpr u32 kPage = 4096;
    Block b;
    // A source name that fills its 1300 bytes and only spells a key at its very end.
    std::string source(1300, 'x');
    // The five letters take up bytes 1295 to 1299, the last of the name, with no terminator after
    // them. The search has to reach the final byte and stop there.
    source.replace(1295, 5, "power");
    b.entries = {{source, 9, 0}, {std::string(1300, 'y'), 4, 1}};
    // The name starts 520 bytes into the entry, and 600 - 520 leaves the 80. An entry of just 520
    // bytes, refused in the test above, has no room for a name.
    b.gpu_entry_size = 600;  // 80 bytes of name, to the end of the mapping
    b.gpus = {std::string(200, 'A'), std::string(80, 'B')};
    b.ending_at(2 * kPage);
    ASSERT_TRUE(ma.publish(b));
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    const std::vector<RtGpuRecord> r = records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].power, 9.0f);
    // Of the 200 letters only the 80 within the entry are kept. The last entry touches the end of
    // the mapping, so reading on for a terminator there would fault.
    EXPECT_EQ(std::string(r[0].name), std::string(80, 'A'));
    EXPECT_EQ(std::string(r[1].name), std::string(80, 'B'));
    EXPECT_EQ(set_field(r[1]), "none");
    // Within a larger entry, a name is cut at 127 characters.
    b.gpu_entry_size = 1024;
    // 1024 - 520 leaves 504 bytes, enough for the 200 letters, so here the record's own limit of
    // 127 does the cutting.
    b.ending_at(3 * kPage);
    ASSERT_TRUE(ma.publish(b));
    // The first mapping is still in place, so a new connect is needed to reach the larger block.
    ASSERT_TRUE(tdn_rt_connect_ma());
    ASSERT_TRUE(tdn_rt_read_gpu_data_ma());
    EXPECT_EQ(std::string(records().at(0).name), std::string(127, 'A'));
}

}  // namespace
