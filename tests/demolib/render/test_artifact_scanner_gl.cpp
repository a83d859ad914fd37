// The artifact-scanner plugin file on OpenGL: a grey render target with lone pixels of another
// colour, counted on the calling thread and on the plugin's thread, with and without the flag.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "demolib/render/scanner_target.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdn/artifact_scanner.h"

namespace {

using scanner_test::kSide;

class ArtifactScannerGlTest : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("ArtifactScanner", TDN_SCANNER_PLUGIN));
        w = add_gl_window(kSide, kSide);
        ASSERT_NE(w, nullptr);
        window = static_cast<int>(w->get_id());
        target = scanner_test::make_target(w->renderer, w->gpu);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(tdn_as_create(0, &id));
        ASSERT_TRUE(tdn_as_set_render_target(window, id, static_cast<int>(target->id)));
    }
    void TearDown() override {
        engine.plugins_unload_all();
        EngineTest::TearDown();
    }
    int scan(int flag) {
        int count = -1;
        EXPECT_TRUE(tdn_as_scan(window, id, flag, &count));
        return count;
    }

    tdn::Window3d* w = nullptr;
    int window = 0;
    tdc::GpuRenderTarget* target = nullptr;
    int id = 0;
};

constexpr float kRed[3] = {1, 0, 0};
constexpr float kNearGrey[3] = {0.6f, 0.5f, 0.5f};  // within the threshold of the grey

TEST_F(ArtifactScannerGlTest, LonePixelsThatDifferFromTheirNeighboursAreCounted) {
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> spots;
        const float* colour;
        int flag, count;
    } cases[] = {
        {"a clean target", {}, kRed, 1, 0},
        {"one red pixel", {{5, 5}}, kRed, 1, 1},
        {"one red pixel, any channel", {{5, 5}}, kRed, 0, 1},
        {"two apart", {{3, 3}, {10, 12}}, kRed, 1, 2},
        {"two side by side, neither alone", {{5, 5}, {6, 5}}, kRed, 1, 0},
        {"on the border, not scanned", {{0, 7}}, kRed, 1, 0},
        {"within the threshold", {{5, 5}}, kNearGrey, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scanner_test::paint(w->renderer, target, c.spots, c.colour);
        EXPECT_EQ(scan(c.flag), c.count);
    }
}

// The flag asks for a difference in every channel: a pixel that differs in red alone counts
// without it only.
TEST_F(ArtifactScannerGlTest, TheFlagAsksForEveryChannel) {
    const float red_only[3] = {1.0f, 0.5f, 0.5f};
    scanner_test::paint(w->renderer, target, {{7, 7}}, red_only);
    EXPECT_EQ(scan(0), 1);
    EXPECT_EQ(scan(1), 0);
}

TEST_F(ArtifactScannerGlTest, TheThreadedScanGivesTheSameCountAtALaterScan) {
    scanner_test::paint(w->renderer, target, {{5, 5}}, kRed);
    int count = -1;
    ASSERT_TRUE(tdn_as_scan_threaded(window, id, 1, &count));
    // A later scan answers the finished count (it starts another, or is skipped while one runs).
    for (int i = 0; i < 500 && count != 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(tdn_as_scan_threaded(window, id, 1, &count));
    }
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(tdn_as_reset(window, id));
    int after = -1;
    ASSERT_TRUE(tdn_as_scan(window, id, 1, nullptr));
    EXPECT_TRUE(tdn_as_scan(window, id, 1, &after));
    EXPECT_EQ(after, 1);
}

// A float target holds values that no byte target can: every NaN or infinite pixel counts, even
// side by side or on the border.
TEST_F(ArtifactScannerGlTest, NanAndInfinitePixelsOfAFloatTargetCount) {
    tdc::GpuRenderTarget* floats =
        scanner_test::make_target(w->renderer, w->gpu, kSide, tdc::PF_R32G32B32A32F);
    ASSERT_NE(floats, nullptr);
    ASSERT_TRUE(tdn_as_set_render_target(window, id, static_cast<int>(floats->id)));
    const float nan[3] = {std::nanf(""), 0.5f, 0.5f};
    const float inf[3] = {0.5f, INFINITY, 0.5f};
    scanner_test::paint(w->renderer, floats, {{0, 0}, {5, 5}, {6, 5}}, nan);
    EXPECT_EQ(scan(1), 3);
    scanner_test::paint(w->renderer, floats, {{9, 9}}, inf);
    EXPECT_EQ(scan(0), 1);
    // Bright values of a float target are no artifact by themselves: the neighbour rule holds.
    const float bright[3] = {4.0f, 4.0f, 4.0f};
    scanner_test::paint(w->renderer, floats, {{3, 3}, {3, 4}}, bright);
    EXPECT_EQ(scan(1), 0);
}

// Without a render target, or after clean-up, a scan counts nothing and keeps the last count.
TEST_F(ArtifactScannerGlTest, ScansWithoutARenderTargetKeepTheLastCount) {
    scanner_test::paint(w->renderer, target, {{5, 5}}, kRed);
    EXPECT_EQ(scan(1), 1);
    EXPECT_TRUE(tdn_as_cleanup(window, id));
    EXPECT_EQ(scan(1), 1);
    EXPECT_TRUE(tdn_as_reset(window, id));
    EXPECT_EQ(scan(1), 0);
    EXPECT_TRUE(tdn_as_set_render_target(window, id, static_cast<int>(target->id)));
    EXPECT_EQ(scan(1), 1);
}

}  // namespace
