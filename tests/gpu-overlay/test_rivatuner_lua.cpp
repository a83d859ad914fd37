// td_rivatuner over blocks the test publishes: which tool a text names, arguments that name none,
// and GPU indices read as truncated numbers.

#include <gtest/gtest.h>

#include "gpu-overlay/rt_block.h"
#include "lua-libs/lua_results.h"

namespace {

using rt_test::Block;

// Runs td_rivatuner calls as Lua text and compares their results, written as type and value, after
// publishing blocks through zk and ma, one object for each tool. gpu() fills either tool's block
// with the same card and readings. A connection keeps its mapping after the object is unpublished,
// so a test that wants the next call to look again disconnects first.
class RivatunerLua : public tdn::test::WithLua<rt_test::RtTest> {
protected:
    // Both clocks are present because the tools read different ones: ZKHM takes "GPU clock", here
    // 1800, as the core clock, and MAHM takes "Core clock", here 1700.
    static Block gpu(Block b) {
        b.gpus = {"Card"};
        b.entries = {{"GPU clock", 1800, 0}, {"Core clock", 1700, 0}, {"power limit", 91.7f, 0}};
        return b;
    }
};

// Only an exact, case-sensitive ZKHM at the start selects that tool. Other text selects MAHM, even
// an empty one, and so does the number 5, which Lua turns into text.
TEST_F(RivatunerLua, TheToolIsTheTextsFirstFourCharacters) {
    struct Case {
        const char* call;
        bool zk;  // which tool's object it opens
    } cases[] = {{"connect('ZKHM')", true},       {"connect('ZKHMSharedMemory')", true},
                 {"connect('MAHM')", false},      {"connect('')", false},
                 {"connect(5)", false},           {"connect('zkhm')", false},
                 {"read_gpu_data('ZKHM')", true}, {"read_gpu_data('x')", false}};
    for (const Case& c : cases) {
        // Only the other tool publishes: the call fails.
        ASSERT_TRUE((c.zk ? ma : zk).publish(gpu(c.zk ? Block{} : Block::zk())));
        (c.zk ? zk : ma).unpublish();
        // Without this the mapping from the step before would still be there, and the call could
        // succeed without finding the published object.
        tdn_rt_disconnect();
        EXPECT_EQ(results(std::string("td_rivatuner.") + c.call), "integer:0") << c.call;
        ASSERT_TRUE((c.zk ? zk : ma).publish(gpu(c.zk ? Block::zk() : Block{})));
        (c.zk ? ma : zk).unpublish();
        tdn_rt_disconnect();
        EXPECT_EQ(results(std::string("td_rivatuner.") + c.call), "integer:1") << c.call;
    }
}

TEST_F(RivatunerLua, AnArgumentThatIsNoTextConnectsNothingAndKeepsTheConnection) {
    ASSERT_TRUE(zk.publish(gpu(Block::zk())));
    EXPECT_EQ(results("td_rivatuner.connect('ZKHM')"), "integer:1");
    // The mapping stays while the tool goes: a refresh still reads it.
    zk.unpublish();
    EXPECT_EQ(results("td_rivatuner.connect()"), "integer:0");
    EXPECT_EQ(results("td_rivatuner.connect({})"), "integer:0");
    EXPECT_EQ(results("td_rivatuner.read_gpu_data(true)"), "integer:0");
    // This succeeds only through the old mapping, since nothing is published now. Had a refused
    // argument dropped the connection, it would answer 0.
    EXPECT_EQ(results("td_rivatuner.read_gpu_data('ZKHM')"), "integer:1");
    EXPECT_EQ(results("td_rivatuner.get_num_gpus()"), "integer:1");
}

TEST_F(RivatunerLua, GpuIndicesAreNumbersTruncatedTowardZero) {
    ASSERT_TRUE(zk.publish(gpu(Block::zk())));
    ASSERT_EQ(results("td_rivatuner.read_gpu_data('ZKHM')"), "integer:1");
    EXPECT_EQ(results("td_rivatuner.get_gpu_core_clock(0.9)"), "float:1800.0");
    EXPECT_EQ(results("td_rivatuner.get_gpu_core_clock(-1)"), "float:0.0");
    EXPECT_EQ(results("td_rivatuner.get_gpu_name(0)"), "string:Card");
    EXPECT_EQ(results("td_rivatuner.get_gpu_name(-1)"), "string:");
    // -0.5 is cut to 0 and finds the card, while -1 stays negative and finds none.
    EXPECT_EQ(results("td_rivatuner.get_gpu_name(-0.5)"), "string:Card");
    // 91.7 is cut to 91, and the three limits without an entry read 0.
    EXPECT_EQ(results("td_rivatuner.get_all_limiting_policies(0)"),
              "integer:91 integer:0 integer:0 integer:0");
    // GPU 1 does not exist, yet the script still gets four values, all 0.
    EXPECT_EQ(results("td_rivatuner.get_all_limiting_policies(1)"),
              "integer:0 integer:0 integer:0 integer:0");
    EXPECT_EQ(results("td_rivatuner.get_cpu_temperature_and_usage(-7)"), "float:0.0 float:0.0");
    EXPECT_EQ(results("td_rivatuner.get_gpu_power('x')"), "float:0.0");
    EXPECT_EQ(results("td_rivatuner.disconnect()"), "");
    // Disconnecting gives up the mapping, not the records already read.
    EXPECT_EQ(results("td_rivatuner.get_num_gpus()"), "integer:1");
}

}  // namespace
