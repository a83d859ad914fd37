// One thread refreshes the records while the published GPU count alternates between 1 and 2, the
// other reads names and values: under ThreadSanitizer no read meets a record array being replaced.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "gpu-overlay/rt_block.h"

namespace {

using rt_test::Block;
using rt_test::RtTest;

// The main thread only starts the two loops and stops them, so refresher and reader overlap for
// about 200 ms with no lock in the test.
TEST_F(RtTest, ARefreshOnOneThreadAndGettersOnAnotherShareTheRecordsSafely) {
    Block two;
    two.gpus = {"A", "B"};
    two.entries = {{"GPU usage", 50, 0}, {"GPU usage", 60, 1}};
    Block one;
    one.gpus = {"A"};
    one.entries = {{"GPU usage", 40, 0}};
    ASSERT_TRUE(ma.publish(two));
    std::atomic<bool> stop{false};
    std::atomic<int> refreshes{0}, reads{0};
    std::thread refresher([&] {
        for (int i = 0; !stop.load(); ++i) {
            // i = 0 publishes two again, i = 1 publishes one, so the record count changes on every
            // pass.
            ma.rewrite(i % 2 ? one : two);
            if (tdn_rt_read_gpu_data_ma()) ++refreshes;
        }
    });
    std::thread reader([&] {
        while (!stop.load()) {
            u64 count = 0;
            tdn_rt_get_num_gpus(&count);
            for (u64 g = 0; g < 2; ++g) {
                char name[128] = {};
                float usage = 0;
                // Index 1 may fail while one GPU is published, so a refusal is accepted and just
                // the content of an answer is checked.
                if (tdn_rt_get_gpu_name(g, name)) {
                    EXPECT_TRUE(name[0] == 'A' || name[0] == 'B');
                }
                if (tdn_rt_get_gpu_core_usage(g, &usage)) {
                    // 40 is the lowest usage published.
                    EXPECT_GE(usage, 40.0f);
                }
            }
            ++reads;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    refresher.join();
    reader.join();
    // More than ten rounds show that neither loop stood still.
    EXPECT_GT(refreshes.load(), 10);
    EXPECT_GT(reads.load(), 10);
}

}  // namespace
