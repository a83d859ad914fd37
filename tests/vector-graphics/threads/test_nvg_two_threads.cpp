// Two renderers drawn on two threads at once: each thread's context draws only its own shapes and
// text.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vector-graphics/layer_fixture.h"

namespace {

namespace nvg = tdc::nvg;

struct Result {
    bool framed = false;
    int own = 0, other = 0;
};

// Frames of one thread: a shape at its own place, read back each frame.
void draw_frames(tdc::Renderer* r, float x, float other_x, int frames, std::atomic<int>* ready, Result* out) {
    // Each loads its own face: faces open and close under the layer's one FreeType library.
    out->framed =
        nvg::init(r, true) && nvg::load_font("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ready->fetch_add(1);
    while (ready->load() < 2) std::this_thread::yield();
    for (int f = 0; f < frames && out->framed; ++f) {
        out->framed = nvg::begin_frame(100, 100, 1);
        nvg::circle(x, 50, 10);
        nvg::fill_color(1, 1, 1, 1);
        nvg::begin_path();
        nvg::font_params(12, "sans", 0);
        nvg::text(x - 10, 90, "text");
        const auto img = nvg_test::image();
        out->own += img.at(static_cast<int>(x), 50)[3] == 255;
        out->other += img.at(static_cast<int>(other_x), 50)[3] != 0;
        out->framed = out->framed && nvg::end_frame();
    }
    nvg::terminate(r);
}

TEST(NvgThreads, TwoContextsOnTwoThreadsDrawOnlyTheirOwn) {
    tdc::NullRenderer a, b;
    std::atomic<int> ready{0};
    Result ra, rb;
    constexpr int kFrames = 20;
    std::thread ta(draw_frames, &a, 25.0f, 75.0f, kFrames, &ready, &ra);
    std::thread tb(draw_frames, &b, 75.0f, 25.0f, kFrames, &ready, &rb);
    ta.join();
    tb.join();
    for (const Result* r : {&ra, &rb}) {
        EXPECT_TRUE(r->framed);
        EXPECT_EQ(r->own, kFrames);
        EXPECT_EQ(r->other, 0);
    }
    EXPECT_EQ(a.overlay_draw_count(), static_cast<tdc::u32>(kFrames));
    EXPECT_EQ(b.overlay_draw_count(), static_cast<tdc::u32>(kFrames));
}

}  // namespace
