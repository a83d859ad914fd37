// Text on the core OpenGL renderer against pixels read from the presented image: the coverage
// check against FreeType's rendering of the same font, the per-character edits, the scale, and 3D
// text placed through the camera.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "fonts/ft_reference.h"
#include "fonts/presented_coverage.h"
#include "tdc/font.h"
#include "tdn/font.h"
#include "windows/window_fixture.h"

namespace {

constexpr int kWidth = 480, kHeight = 96;
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string kText = "Hello World, quick 123";
const std::string kOther = "Jaxxo Pilmq, vbtyz 987";  // as long, other letters

// A test queues text on a font and calls frame() to get the pixels. Queued strings stay on the
// font between frames, so a test can edit one and draw it again.
class FontPixelsTest : public window_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        id_ = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, kWidth, kHeight, 32, 24,
                                               nullptr, false, 0, 0, false, false, false, false, false, false,
                                               false, false, 0, nullptr);
        ASSERT_NE(id_, 0u);
        w_ = window(id_);
        // The tests drive the renderer directly, so the window's context has to be current on this
        // thread before the first frame.
        ASSERT_TRUE(w_->make_current(true));
    }

    // One frame: cleared to black, the font's list updated and drawn; the presented image's red
    // channel as coverage.
    ft_reference::Image frame(int font) {
        w_->renderer->frame_begin(w_->gpu, w_->render_window);
        w_->renderer->set_viewport(w_->gpu, 0, 0, kWidth, kHeight);
        w_->renderer->clear_color_buffer_4f(0, 0, 0, 1);
        // The update comes before the render, which draws what it built, and both lie between
        // frame_begin and frame_end. The image is read after present, since it is the presented
        // one that is wanted.
        EXPECT_TRUE(tdn_utils_stbtt_font_update(0, font, 1));
        EXPECT_TRUE(tdn_utils_stbtt_font_render(0, font));
        EXPECT_TRUE(w_->renderer->frame_end(w_->gpu, w_->render_window));
        EXPECT_TRUE(w_->renderer->present(w_->gpu, w_->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(w_->renderer->read_presented_image(w_->render_window, &img));
        return fonts_test::presented_coverage(img);
    }
    // The lit columns' extent, and the lit rows'.
    static void extent(const ft_reference::Image& img, int* x0, int* x1, int* y0, int* y1) {
        *x0 = img.width, *x1 = -1, *y0 = img.height, *y1 = -1;
        // The extent starts inverted, so an image without lit pixels leaves x1 at -1, below x0.
        // Callers test for that before they use the numbers.
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.at(x, y) >= 128) {
                    *x0 = std::min(*x0, x), *x1 = std::max(*x1, x), *y0 = std::min(*y0, y),
                    *y1 = std::max(*y1, y);
                }
    }
    // The second comparison is against different text and must fail; it shows that the tolerance
    // is still tight enough to tell strings apart.
    void expect_matches(const ft_reference::Image& drawn, const ft_reference::Image& reference,
                        const ft_reference::Image& other) {
        std::string why;
        EXPECT_TRUE(ft_reference::coverage_matches(drawn, reference, &why)) << why;
        EXPECT_FALSE(ft_reference::coverage_matches(drawn, other, &why)) << "the negative control matched";
    }

    tdc::u32 id_ = 0;
    tdn::Window3d* w_ = nullptr;
};

// Both ways of making a TrueType font are held against a font file. The built-in face is compared
// with DejaVu Sans Mono, so it has to produce that font's shapes and advances.
TEST_F(FontPixelsTest, TrueTypeTextMatchesFreeTypesRendering) {
    struct Row {
        const char* what;
        std::string file;
        std::function<bool(int*)> create;
    };
    const Row rows[] = {
        {"a TrueType file", kDejaVu,
         [](int* id) { return tdn_utils_stbtt_font_load(0, id, kDejaVu.c_str(), 32, 512, 512, 32, 95); }},
        {"a built-in face", kDejaVuMono,
         [](int* id) { return tdn_utils_stbtt_font_load_built_in(0, id, "technott", 32, 512, 512); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int f = 0;
        ASSERT_TRUE(r.create(&f));
        // The pen starts at x 12 with the baseline at y 60, the same origin that the reference
        // renderings below are given.
        ASSERT_TRUE(tdn_utils_stbtt_font_draw_text_2d(0, f, 12, 60, 1, 1, 1, 1, kText.c_str()));
        const ft_reference::Image drawn = frame(f);
        ft_reference::Face face(r.file, 32);
        ASSERT_TRUE(face.ok());
        expect_matches(drawn, face.render(kText, 12, 60, kWidth, kHeight),
                       face.render(kOther, 12, 60, kWidth, kHeight));
    }
}

// The description stores advances and kerning as whole pixels, so the reference uses
// whole_advances. With fractional advances the two pens would drift apart along the string.
TEST_F(FontPixelsTest, CharsetTextMatchesTheGeneratorsRendering) {
    int f = 0;
    ASSERT_TRUE(tdn_utils_bm_font_create(0, &f, "charset.fnt", TDN_CHARSET_DIR "/", true));
    ASSERT_TRUE(tdn_utils_bm_font_draw_text_2d(0, f, 12, 60, 1, 1, 1, 1, kText.c_str()));
    const ft_reference::Image drawn = frame(f);
    ft_reference::Face face(kDejaVu, 32);
    expect_matches(drawn, face.render(kText, 12, 60, kWidth, kHeight, true),
                   face.render(kOther, 12, 60, kWidth, kHeight, true));
}

TEST_F(FontPixelsTest, AHundredThousandCharactersDrawTheirFirstLine) {
    int f = 0;
    ASSERT_TRUE(tdn_utils_stbtt_font_load(0, &f, kDejaVu.c_str(), 32, 512, 512, 32, 95));
    std::string text;
    while (text.size() < 100000) text += "Sphinx of black quartz, judge my vow. ";
    // The sentence is 38 characters long, so the loop stops at 2632 copies, or 100016 characters;
    // the cut makes it exactly 100000.
    text.resize(100000);
    ASSERT_TRUE(tdn_utils_stbtt_font_draw_text_2d(0, f, 4, 60, 1, 1, 1, 1, text.c_str()));
    // Forty characters suffice for the reference if they reach the right edge: from x 4 to 480
    // that takes an average advance of 11.9 pixels.
    const ft_reference::Image drawn = frame(f);
    ft_reference::Face face(kDejaVu, 32);
    // What fits the window: FreeType draws the same prefix.
    expect_matches(drawn, face.render(text.substr(0, 40), 4, 60, kWidth, kHeight),
                   face.render(std::string(40, 'x'), 4, 60, kWidth, kHeight));
}

TEST_F(FontPixelsTest, EditsAndTheScaleChangeTheirGlyphsOnly) {
    int f = 0;
    ASSERT_TRUE(tdn_utils_stbtt_font_load(0, &f, kDejaVu.c_str(), 32, 512, 512, 32, 95));
    ASSERT_TRUE(tdn_utils_stbtt_font_draw_text_2d(0, f, 20, 60, 1, 1, 1, 1, "HIH"));
    const ft_reference::Image plain = frame(f);
    int x0, x1, y0, y1;
    extent(plain, &x0, &x1, &y0, &y1);
    ASSERT_GT(x1, x0);
    unsigned long long h_width = 0;
    ASSERT_TRUE(tdn_utils_stbttf_get_string_width(0, f, "H", &h_width));
    // The measured widths bound the I's columns with a pixel to spare on each side. If "H" were 21
    // wide and "HI" 29, the range would be 40 to 50.
    const int i_start = 20 + static_cast<int>(h_width) - 1;  // the I's cell starts near here
    unsigned long long hi_width = 0;
    ASSERT_TRUE(tdn_utils_stbttf_get_string_width(0, f, "HI", &hi_width));
    const int i_end = 20 + static_cast<int>(hi_width) + 1;

    // The I turned red: its pixels lose green, the H's keep it.
    ASSERT_TRUE(tdn_utils_bm_font_set_string_char_color(0, f, 0, 1, 1, 0, 0, 1));
    // The frame is written out here because frame() keeps the red channel alone, and telling red
    // from white needs the green one.
    w_->renderer->frame_begin(w_->gpu, w_->render_window);
    w_->renderer->set_viewport(w_->gpu, 0, 0, kWidth, kHeight);
    w_->renderer->clear_color_buffer_4f(0, 0, 0, 1);
    ASSERT_TRUE(tdn_utils_stbtt_font_update(0, f, 1));
    ASSERT_TRUE(tdn_utils_stbtt_font_render(0, f));
    ASSERT_TRUE(w_->renderer->frame_end(w_->gpu, w_->render_window));
    ASSERT_TRUE(w_->renderer->present(w_->gpu, w_->render_window));
    tdc::PresentedImage img;
    ASSERT_TRUE(w_->renderer->read_presented_image(w_->render_window, &img));
    int red_lit = 0, other_changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Four bytes a pixel, rows from the top: p[0] is red and p[1] green.
            const tdc::u8* p = &img.rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            const bool in_i = x >= i_start && x <= i_end;
            if (in_i && p[0] >= 128) {
                ++red_lit;
                EXPECT_LE(p[1], 1);
            }
            if (!in_i && std::abs(p[0] - p[1]) > 1) ++other_changed;
            if (!in_i && p[0] != plain.at(x, y) && std::abs(p[0] - plain.at(x, y)) > 1) ++other_changed;
        }
    EXPECT_GT(red_lit, 20);
    EXPECT_EQ(other_changed, 0);

    // The I moved 30 pixels down: the H's pixels stay where they were.
    ASSERT_TRUE(tdn_utils_bm_font_set_string_char_color(0, f, 0, 1, 1, 1, 1, 1));
    // Positive y is downwards: the baseline moves from 60 to 90, which still lies inside the 96
    // rows.
    ASSERT_TRUE(tdn_utils_bm_font_set_string_char_position_offset(0, f, 0, 1, 0, 30, 0, 0));
    const ft_reference::Image moved = frame(f);
    int moved_changed_outside = 0, moved_below = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool in_i = x >= i_start && x <= i_end;
            if (!in_i && std::abs(moved.at(x, y) - plain.at(x, y)) > 1) ++moved_changed_outside;
            // y1 is the lowest lit row of the plain frame, so lit pixels beneath it can only come
            // from the moved I.
            if (in_i && y > y1 && moved.at(x, y) >= 128) ++moved_below;
        }
    EXPECT_EQ(moved_changed_outside, 0);
    EXPECT_GT(moved_below, 20);

    // The scale doubles the string's lit width.
    ASSERT_TRUE(tdn_utils_bm_font_set_string_char_position_offset(0, f, 0, 1, 0, 0, 0, 0));
    // The offset was set back to zero first, so the width measured next reflects the scale alone.
    ASSERT_TRUE(tdn_utils_bm_font_set_scale(0, f, 2.0f));
    const ft_reference::Image doubled = frame(f);
    int d0, d1, e0, e1;
    extent(doubled, &d0, &d1, &e0, &e1);
    // The + 1 turns inclusive column numbers into a width: a plain string 50 pixels wide must come
    // out between 98 and 102.
    EXPECT_NEAR(d1 - d0 + 1, 2 * (x1 - x0 + 1), 2);
}

// The expected screen position is worked out by hand from the projection and compared with where
// the H's pixels land.
TEST_F(FontPixelsTest, TextAtA3dPointLandsAtItsProjection) {
    int f = 0;
    ASSERT_TRUE(tdn_utils_stbtt_font_load(0, &f, kDejaVu.c_str(), 32, 512, 512, 32, 95));
    // A camera at the origin looking down -z: a 90-degree frustum over the window's aspect.
    tdc::CameraView camera;
    const float aspect = static_cast<float>(kWidth) / kHeight, n = 0.1f, far_plane = 100.0f;
    float* p = camera.projection.data();
    for (int i = 0; i < 16; ++i) p[i] = 0;
    // The matrix is stored by columns. The window's aspect is 480 / 96 = 5, and dividing x by it
    // keeps the vertical field at 90 degrees.
    p[0] = 1.0f / aspect;
    p[5] = 1.0f;
    p[10] = -(far_plane + n) / (far_plane - n);
    // Makes the clip w equal to -z, so points in front of the camera, with negative z, get a
    // positive w.
    p[11] = -1.0f;
    p[14] = -2.0f * far_plane * n / (far_plane - n);
    w_->renderer->set_current_camera(camera);
    // (x, y) at a quarter of the half-width to the right and a quarter of the height up, 4 deep.
    const float z = -4.0f, px = 0.5f * aspect * 4.0f * 0.5f, py = 4.0f * 0.5f * 0.5f;
    // Here px is 5 and py is 1. So sx = (5 / 4 / 5 * 0.5 + 0.5) * 480 = 300, and sy = (0.5 - 1 / 4
    // * 0.5) * 96 = 36, with y turned round because rows count downwards.
    const float sx = (px / (-z) / aspect * 0.5f + 0.5f) * kWidth, sy = (0.5f - py / (-z) * 0.5f) * kHeight;
    ASSERT_TRUE(tdn_utils_bm_font_draw_text_3d(0, f, px, py, z, 1, 1, 1, 1, "H"));
    const ft_reference::Image drawn = frame(f);
    ft_reference::Face face(kDejaVu, 32);
    // FreeType's H with its pen at the projected point.
    const ft_reference::Image expected = face.render("H", sx, sy, kWidth, kHeight);
    int x0, x1, y0, y1, ex0, ex1, ey0, ey1;
    extent(drawn, &x0, &x1, &y0, &y1);
    extent(expected, &ex0, &ex1, &ey0, &ey1);
    ASSERT_GE(x1, x0) << "nothing drawn";
    // The left edge and the bottom row fix the pen's origin, since an H stands on the baseline.
    // Two pixels of slack cover rounding of the projected point.
    EXPECT_NEAR(x0, ex0, 2);
    EXPECT_NEAR(y1, ey1, 2);  // the baseline
    // Behind the camera: nothing.
    ASSERT_TRUE(tdn_utils_bm_font_draw_reset(0, f));
    // The first H was dropped by the reset, as it would otherwise be drawn again. At z = 4 the
    // clip w is -4, so nothing may appear.
    ASSERT_TRUE(tdn_utils_bm_font_draw_text_3d(0, f, 0, 0, 4, 1, 1, 1, 1, "H"));
    EXPECT_EQ(ft_reference::lit_count(frame(f)), 0);
}

}  // namespace
