// Four threads create and kill data buffers while a fifth reads and writes one of its own through
// the checked script reader's path; the list's lock keeps every lookup whole, and the running
// hash's lock its one state (ThreadSanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/data_buffers.h"
#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "tdc/digest.h"
#include "tdn/app_engine.h"
#include "tdn/data_buffers.h"

namespace {

TEST(DataBufferThreads, CreatorsAndKillersDoNotDisturbAReader) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    tdn::Kernel* kernel = tdn::engine_kernel();
    unsigned char* own = tdn_utils_buffer_create(64);
    ASSERT_NE(own, nullptr);
    std::atomic<bool> stop{false};
    std::vector<std::thread> churn;
    for (int t = 0; t < 4; ++t)
        churn.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                unsigned char* b = tdn_utils_buffer_create(16 + static_cast<unsigned long long>(t));
                ASSERT_NE(b, nullptr);
                b[0] = static_cast<unsigned char>(i);
                EXPECT_TRUE(tdn::data_buffer_range(kernel, b, 0, 16));
                tdc::utils::hash_process_v1(b, 16);  // the running hash is shared too
                EXPECT_TRUE(tdn_utils_buffer_kill(b));
            }
        });
    std::thread reader([&] {
        unsigned int n = 0;
        while (!stop.load()) {
            const bool read = tdn::data_buffer_with_range(kernel, own, 60, 4, [&](const tdc::u8* bytes) {
                unsigned int v = 0;
                std::memcpy(&v, bytes, 4);
                EXPECT_EQ(v, n);
            });
            EXPECT_TRUE(read);
            ++n;
            tdn_utils_buffer_write_u32(own, 60, n);
            tdc::utils::hash_begin();
            tdc::utils::hash_process_v1(own, 64);
            tdc::utils::hash_end();
        }
    });
    for (std::thread& t : churn) t.join();
    stop = true;
    reader.join();
    EXPECT_EQ(kernel->data_buffers.size(), 1u);
    EXPECT_TRUE(tdn_utils_buffer_kill(own));
    engine.cleanup();
}

}  // namespace
