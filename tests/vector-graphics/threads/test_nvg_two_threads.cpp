// Two renderers drawn on two threads at once, through the layer and through the exports on two
// windows of the engine: each thread's context draws only its own shapes and text.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/frame_road.h"
#include "tdc/texture.h"
#include "tdn/nanovg.h"
#include "vector-graphics/layer_fixture.h"
#include "windows/window_fixture.h"

namespace {

namespace nvg = tdc::nvg;
using window_test::WindowTest;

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

// The same through the exports on two windows of the engine, each made by its thread: id 0 names
// each thread's own window, whose renderer draws that thread's frames only.
TEST_F(WindowTest, TwoWindowsOnTwoThreadsDrawOnlyTheirOwnShapes) {
    tdc::Journal::get().enable(false);
    std::atomic<int> ready{0};
    tdc::u32 ids[2] = {0, 0};
    const auto run = [&](int which) {
        ids[which] = create();
        ASSERT_NE(ids[which], 0u);
        tdn::Window3d* w = window(ids[which]);
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        ASSERT_TRUE(tdn_nanovg_init(true));
        for (int frame = 0; frame < 20; ++frame) {
            ASSERT_TRUE(tdn::window3d_frame_begin(&kernel(), w, 0.01f, true, true, false));
            ASSERT_TRUE(tdn_nanovg_begin_frame(100, 100, 1));
            tdn_nanovg_circle(which == 0 ? 25.0f : 75.0f, 50, 10);
            tdn_nanovg_fill_color(1, 1, 1, 1);
            ASSERT_TRUE(tdn_nanovg_end_frame());
            ASSERT_TRUE(tdn::window3d_frame_end(&kernel(), w, true, true, false));
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        tdc::NullRenderer* r = renderer_of(ids[which]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->overlay_draw_count(), 20u);
        tdc::OverlayBatch drawn;
        ASSERT_TRUE(r->last_overlay(&drawn));
        ASSERT_EQ(drawn.lists.size(), 1u);
        const tdc::Texture* t = drawn.lists[0].commands[0].texture->get_texture();
        const tdc::u8* px = t->get_pixels();
        ASSERT_NE(px, nullptr);
        const auto alpha_at = [&](int x, int y) { return px[(static_cast<size_t>(y) * 100 + x) * 4 + 3]; };
        EXPECT_EQ(alpha_at(which == 0 ? 25 : 75, 50), 255) << "its own circle";
        EXPECT_EQ(alpha_at(which == 0 ? 75 : 25, 50), 0) << "not the other's";
    }
}

}  // namespace
