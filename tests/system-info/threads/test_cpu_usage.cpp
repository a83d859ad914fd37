// Processor load between two samples of fixture stat files, and the samples used from two threads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "api/utils/system/cpu_usage.h"
#include "tdn/system_info.h"

namespace {

// Drives the processor-load functions from fixture files, so the expected percentages are fixed.
// Each test works on its own copy of a stat fixture, and overwriting that copy plays the passing
// of time between two samples. Init takes the first sample, update takes the next one, and the
// usage of a core is what changed between them. The sources and samples are shared by the whole
// process, so every test ends by dropping them.
const std::string kDir = std::string(TDN_TEST_FIXTURES) + "/cpu-usage";

class CpuUsageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the file name, so tests run at the same time from one build
        // directory do not overwrite each other's copy.
        stat = std::filesystem::path(TDN_TEST_BINARY_DIR) /
               ("stat_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        use("stat_first");
        tdn::cpu_usage_set_sources(stat.string(), kDir + "/cpu");
    }
    void TearDown() override {
        // This also runs after a failed init or a cleanup in the test itself, so cleanup has to
        // accept having nothing to drop.
        tdn_utils_cpu_usage_cleanup();
        tdn::cpu_usage_set_sources("", "");
        std::filesystem::remove(stat);
    }
    void use(const char* fixture) {
        std::filesystem::copy_file(kDir + "/" + fixture, stat,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::path stat;
};

TEST_F(CpuUsageTest, UsageIsTheBusyShareBetweenTwoSamples) {
    tdn_utils_cpu_usage_update();  // before init: nothing
    EXPECT_EQ(tdn_utils_cpu_usage_get_core_count(), 0u);
    EXPECT_EQ(tdn_utils_cpu_usage_get_core_usage(0), 0.0f);

    ASSERT_TRUE(tdn_utils_cpu_usage_init());
    EXPECT_EQ(tdn_utils_cpu_usage_get_core_count(), 2u);
    EXPECT_EQ(tdn_utils_cpu_usage_get_physical_core_count(), 1u) << "two threads of one core";
    EXPECT_EQ(tdn_utils_cpu_usage_get_core_usage(0), 0.0f);
    use("stat_second");
    tdn_utils_cpu_usage_update();
    EXPECT_FLOAT_EQ(tdn_utils_cpu_usage_get_core_usage(0), 50.0f);
    EXPECT_FLOAT_EQ(tdn_utils_cpu_usage_get_core_usage(1), 100.0f / 3.0f) << "iowait is not busy";
    // With two cores, 2 is the first index past the end. Cut to 32 bits, 1ull << 63 would become 0
    // and wrongly answer core 0's 50 percent.
    for (unsigned long long past : {2ull, ~0ull, 1ull << 63})
        EXPECT_EQ(tdn_utils_cpu_usage_get_core_usage(past), 0.0f);
    // The same samples again: no time passed, no usage.
    tdn_utils_cpu_usage_update();
    EXPECT_EQ(tdn_utils_cpu_usage_get_core_usage(0), 0.0f);
    tdn_utils_cpu_usage_cleanup();
    EXPECT_EQ(tdn_utils_cpu_usage_get_core_count(), 0u);
}

TEST_F(CpuUsageTest, AMissingStatFileStartsNothing) {
    tdn::cpu_usage_set_sources(kDir + "/none", kDir + "/cpu");
    EXPECT_FALSE(tdn_utils_cpu_usage_init());
    EXPECT_EQ(tdn_utils_cpu_usage_get_core_count(), 0u);
}

TEST_F(CpuUsageTest, TwoThreadsShareTheSamples) {
    ASSERT_TRUE(tdn_utils_cpu_usage_init());
    auto work = [] {
        for (int i = 0; i < 200; ++i) {
            tdn_utils_cpu_usage_update();
            // i % 3 also asks for core 2, which does not exist and must read as 0.
            const float u = tdn_utils_cpu_usage_get_core_usage(static_cast<unsigned long long>(i % 3));
            EXPECT_GE(u, 0.0f);
            EXPECT_LE(u, 100.0f);
            // Starts again at i = 0, 50, 100 and 150 while the other thread may be sampling; the
            // core count must still be 2 at the end.
            if (i % 50 == 0) tdn_utils_cpu_usage_init();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(tdn_utils_cpu_usage_get_core_count(), 2u);
}

}  // namespace
