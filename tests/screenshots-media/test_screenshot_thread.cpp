// The image-saving thread: its counters, its bounded queue, stop and reset, failed writes, and
// requests from several threads at once.

#include <atomic>
#include <thread>
#include <vector>

#include "fakes/captured_traces.h"
#include "screenshot_fixture.h"
#include "tdn/screenshot.h"

namespace screenshots_test {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};

struct Stats {
    unsigned long long saved = 0;
    unsigned long long waiting = 0;
};

Stats stats() {
    Stats s;
    EXPECT_TRUE(tdn_screenshot_threaded_get_stats(&s.saved, &s.waiting));
    return s;
}

using ScreenshotThread = ScreenshotTest;

TEST_F(ScreenshotThread, ThreadedRequestsAreCountedStopWritesTheQueueAndResetClears) {
    frame(kRed);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(tdn_do_screenshot_v4(id, path("t" + std::to_string(i) + ".png").c_str(), 0, 0, 0, 0, true,
                                         "png", ""));
    ASSERT_TRUE(tdn_screenshot_stop_image_saving_thread(12345));
    Stats s = stats();
    EXPECT_EQ(s.saved, 5u);
    EXPECT_EQ(s.waiting, 0u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(load(dir / ("t" + std::to_string(i) + ".png")).width, 8) << i;
    // A later request starts the thread again.
    ASSERT_TRUE(tdn_do_screenshot_v2(id, path("again.jpg").c_str(), true));
    tdn_screenshot_stop_image_saving_thread(0);
    EXPECT_EQ(stats().saved, 6u);
    ASSERT_TRUE(tdn_screenshot_reset_num_image_saved_counter());
    EXPECT_EQ(stats().saved, 0u);
    // Null pointers are skipped.
    unsigned long long waiting = 7;
    EXPECT_TRUE(tdn_screenshot_threaded_get_stats(nullptr, &waiting));
    EXPECT_EQ(waiting, 0u);
    EXPECT_TRUE(tdn_screenshot_threaded_get_stats(nullptr, nullptr));
}

// Requests waiting for their frame count toward the bound of 16: the 17th is refused, with a
// warning, and the 16 are written when the frame is presented.
TEST_F(ScreenshotThread, TheSeventeenthWaitingRequestIsRefused) {
    frame(kRed);
    test_fakes::CapturedTraces traces;
    begin_frame(kRed);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(tdn_do_screenshot_v4(id, path("w" + std::to_string(i) + ".png").c_str(), 0, 0, 0, 0,
                                         i % 2, "png", ""))
            << i;
    EXPECT_EQ(stats().waiting, 16u);
    EXPECT_FALSE(tdn_do_screenshot_v4(id, path("w16.png").c_str(), 0, 0, 0, 0, true, "png", ""));
    EXPECT_FALSE(tdn_do_screenshot_v4(id, path("w17.png").c_str(), 0, 0, 0, 0, false, "png", ""));
    EXPECT_EQ(traces.count(tdc::LogLevel::warning, "screenshots wait already"), 2) << traces.all();
    end_frame();
    tdn_screenshot_stop_image_saving_thread(0);
    EXPECT_EQ(stats().saved, 16u);
    EXPECT_FALSE(fs::exists(path("w16.png")));
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(fs::exists(path("w" + std::to_string(i) + ".png"))) << i;
}

// A threaded write into a directory that is missing is accepted, then traced and not counted.
TEST_F(ScreenshotThread, AFailedThreadedWriteIsTracedAndNotCounted) {
    frame(kRed);
    test_fakes::CapturedTraces traces;
    ASSERT_TRUE(tdn_do_screenshot_v5(id, path("missing").c_str(), "x.png", 0, 0, 0, 0, true, "png", ""));
    ASSERT_TRUE(tdn_do_screenshot_v5(id, dir.c_str(), "y.png", 0, 0, 0, 0, true, "png", ""));
    tdn_screenshot_stop_image_saving_thread(0);
    EXPECT_EQ(stats().saved, 1u);
    EXPECT_EQ(traces.count(tdc::LogLevel::error, "x.png was not written"), 1) << traces.all();
}

// A window that goes drops the requests waiting for its frame.
TEST_F(ScreenshotThread, AWindowThatGoesDropsItsWaitingRequests) {
    frame(kRed);
    test_fakes::CapturedTraces traces;
    begin_frame(kRed);
    ASSERT_TRUE(tdn_do_screenshot_v4(id, path("gone.png").c_str(), 0, 0, 0, 0, true, "png", ""));
    ASSERT_TRUE(engine.core3d_kill_window3d(id));
    EXPECT_EQ(traces.count(tdc::LogLevel::error, "gone.png was dropped"), 1) << traces.all();
    EXPECT_EQ(stats().waiting, 0u);
}

// Requests, stops and statistics from several threads at once (run under ThreadSanitizer too):
// every accepted request is written exactly once.
TEST_F(ScreenshotThread, RequestsFromSeveralThreadsAtOnce) {
    frame(kRed);
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 12; ++i) {
                const std::string file = path("m" + std::to_string(t) + "_" + std::to_string(i) + ".png");
                if (tdn_do_screenshot_v4(id, file.c_str(), 0, 0, 4, 2, true, "png", "")) ++accepted;
                if (i % 5 == 4) tdn_screenshot_stop_image_saving_thread(0);
                stats();
            }
        });
    for (int i = 0; i < 5; ++i) frame(kRed);
    for (std::thread& t : threads) t.join();
    tdn_screenshot_stop_image_saving_thread(0);
    const Stats s = stats();
    EXPECT_EQ(s.waiting, 0u);
    EXPECT_EQ(s.saved, static_cast<unsigned long long>(accepted.load()));
    EXPECT_GT(accepted.load(), 0);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(files, accepted.load());
}

}  // namespace
}  // namespace screenshots_test
