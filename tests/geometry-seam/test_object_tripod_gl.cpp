// An object's tripod drawn by a FRAME script on the OpenGL renderer (headless), read back from the
// presented image.

#include <gtest/gtest.h>

#include <array>

#include "frame/frame_fixture.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;
constexpr int kSize = 32;
constexpr Rgba kClear{51, 102, 153, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

class TripodGlTest : public frame_test::FrameTest {};

// The pixel at x and y counted from the bottom; the image's rows run top down.
Rgba pixel(const tdc::PresentedImage& img, int x, int y) {
    const size_t i = (static_cast<size_t>(img.height - 1 - static_cast<tdc::u32>(y)) * img.width +
                      static_cast<size_t>(x)) *
                     4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

TEST_F(TripodGlTest, AFrameScriptShowsTheTripodOfAnObjectAtTheOrigin) {
    const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, kSize, kSize,
                                                         32, 24, nullptr, false, 0, 0, false, false, false,
                                                         false, false, false, false, false, 0, nullptr);
    ASSERT_NE(id, 0u);
    tdn::Window3d* w = window(id);
    add_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT, "obj = td_object.create()");
    add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME,
               "gl.ClearColor(0.2, 0.4, 0.6, 1.0)\n"
               "gl.Clear('COLOR_BUFFER_BIT')\n"
               "td_object.display_tripod(obj, 1, 1, 1)\n");
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60.0f));
    tdc::PresentedImage img;
    ASSERT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
    ASSERT_EQ(img.width, static_cast<tdc::u32>(kSize));
    // The axes lie on the lines between the middle rows and columns: either side may be lit.
    const int mid = kSize / 2;
    for (int t = mid + 2; t < kSize - 1; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(pixel(img, t, mid - 1) == kRed || pixel(img, t, mid) == kRed);
        EXPECT_TRUE(pixel(img, mid - 1, t) == kGreen || pixel(img, mid, t) == kGreen);
        EXPECT_NE(pixel(img, mid - 1 - (t - mid), mid), kRed);  // nothing along -x
    }
    for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
        EXPECT_EQ(pixel(img, x, y), kClear);
    EXPECT_FALSE(traced("ERROR"));
}

}  // namespace
