// Version checks and in-memory downloads on several threads at once against one loopback server:
// every answer right, and no data race (ThreadSanitizer).

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/app_fixture.h"
#include "network/network_fixture.h"
#include "tdn/downloads.h"
#include "tdn/version_check.h"

namespace {

using namespace network_test;

// Starts eight threads that each make three rounds of three calls, and counts the right answers in
// one atomic that is read after the threads are joined. The handler picks its reply by request
// path, so downloads and checks share one port. The version server is set before the first thread
// starts and reset after the last has ended, so no thread sees it change.
class NetworkThreads : public app_test::AppEngineTest {
protected:
    void SetUp() override {
        os::set_loopback_only(true);
        AppEngineTest::SetUp();
    }
};

TEST_F(NetworkThreads, ChecksAndDownloadsRunAtOnce) {
    LoopbackHttpServer server([](const std::string& request) {
        if (request.rfind("GET /file ", 0) == 0) return Reply{bytes(http_reply(std::string(1000, 'd')))};
        // The 20 ms pause holds a check open, so that calls of other threads overlap with it.
        return Reply{pause_ms(20), bytes(http_reply("[2.0.0.0]"))};
    });
    ASSERT_TRUE(tdn::version_check_server_set("127.0.0.1", server.port()));
    constexpr int kThreads = 8, kRounds = 3;
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                int current[4] = {1, t, r, 0}, out[4] = {};
                if (tdn_utils_check_for_new_version_func_v2("127.0.0.1", server.port(), "/v", "ua", current,
                                                            out, 0, 2, false) == 1 &&
                    out[0] == 2)
                    ++right;
                int own[4] = {};
                if (tdn_utils_check_tordane_version(t, own) == 1) ++right;
                unsigned char* data = nullptr;
                unsigned long long size = 0;
                // The order of the && terms matters: the size is confirmed before byte 999 is
                // read, and the buffer is freed last.
                if (tdn_utils_curl_download_file_in_memory(nullptr, server.url("/file").c_str(), &data,
                                                           &size) &&
                    size == 1000 && data[999] == 'd' && tdn_utils_curl_free_memory(data))
                    ++right;
            }
        });
    for (std::thread& t : threads) t.join();
    // 8 threads * 3 rounds * 3 calls = 72.
    EXPECT_EQ(right.load(), kThreads * kRounds * 3);
    tdn::version_check_server_reset();
}

}  // namespace
