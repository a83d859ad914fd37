// The layer's text against FreeType's advances and rendering, fonts it must refuse, and the
// widgets and demo drawings, which draw inside their rectangles only.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fakes/captured_traces.h"
#include "fonts/ft_reference.h"
#include "vector-graphics/layer_fixture.h"

namespace {

using nvg_test::image;
namespace nvg = tdc::nvg;

// Checks text by measuring and rendering the same strings with FreeType, and the widgets by
// counting lit pixels inside and outside their rectangles. Both fixtures build on the layer's own
// and load DejaVu Sans as "sans" once init has run, so the tests need that font at the path below.
// Font, spacing and alignment are state that later text calls use, which is why tests set them
// again before measuring. Helpers make damaged font files in the test directory for the loads that
// must fail.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string kText = "Hello World, quick 123";
const std::string kOther = "Jaxxo Pilmq, vbtyz 987";  // as long, other letters

// A file that cannot be opened gives an empty vector, not an error, so the caller checks the size
// before using the bytes.
std::vector<char> file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

std::string written(const std::string& name, const std::vector<char>& bytes) {
    const std::string path = std::string(TDN_TEST_BINARY_DIR) + "/" + name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // anyone opens the returned path.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The font file with the bytes of its glyf table scrambled.
std::vector<char> scrambled_glyf(std::vector<char> font) {
    auto u16_at = [&](size_t at) {
        // TrueType numbers are big-endian. The casts matter where char is signed: a byte of 0x80
        // or more would otherwise turn negative and spoil the sum.
        return (static_cast<unsigned char>(font[at]) << 8) | static_cast<unsigned char>(font[at + 1]);
    };
    auto u32_at = [&](size_t at) {
        return static_cast<size_t>(u16_at(at)) << 16 | static_cast<size_t>(u16_at(at + 2));
    };
    const int tables = u16_at(4);
    for (int i = 0; i < tables; ++i) {
        // The table directory starts at byte 12 with 16 bytes per table; the third entry is at 12
        // + 32 = 44. Within an entry the offset is at 8 and the length at 12.
        const size_t entry = 12 + 16 * static_cast<size_t>(i);
        if (std::memcmp(&font[entry], "glyf", 4) != 0) continue;
        const size_t offset = u32_at(entry + 8), length = u32_at(entry + 12);
        unsigned state = 12345;
        // The second bound keeps the loop inside the buffer if the entry claims more bytes than
        // the file has.
        for (size_t b = offset; b < offset + length && b < font.size(); ++b) {
            // The seed is fixed and unsigned arithmetic wraps, so the scrambled file is the same
            // on each run. The directory and the other tables stay intact, so the damage lies in
            // the glyph outlines alone.
            state = state * 1103515245u + 12345u;
            font[b] = static_cast<char>(font[b] ^ static_cast<char>(state >> 16));
        }
    }
    return font;
}

class NvgText : public nvg_test::LayerTest {
protected:
    static constexpr int kWidth = 480, kHeight = 96;
    void SetUp() override {
        // The base class runs init, which has to come before the font is loaded. Its 100 by 100
        // frame is then replaced by one wide enough for a line of text.
        nvg_test::LayerTest::SetUp();
        ASSERT_TRUE(nvg::load_font("sans", kDejaVu.c_str()));
        ASSERT_TRUE(nvg::begin_frame(kWidth, kHeight, 1.0f));
    }
    // The width of the text's bounds at 32 pixels with the spacing.
    static float bounds_width(const std::string& text, float spacing = 0) {
        // Leaves the font at 32 pixels with this spacing, so a test that goes on to draw or
        // measure sets font_params again.
        nvg::font_params(32, "sans", spacing);
        float b[4] = {};
        nvg::text_bounds(0, 0, b, text.c_str());
        return b[2] - b[0];
    }
};

TEST_F(NvgText, BoundsFollowFreeTypesAdvancesAndGrowWithSpacingAndWrapping) {
    ft_reference::Face face(kDejaVu, 32);
    ASSERT_TRUE(face.ok());
    for (const std::string& t : {std::string("Hello World"), kText, std::string("AVAWAY To.")}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(bounds_width(t), face.width(t), 1.0);
    }
    // Spacing goes between letters, so there is one gap fewer than letters: 22 characters at 3
    // pixels add 63. The text is plain ASCII, so its size in bytes is its number of letters.
    EXPECT_NEAR(bounds_width(kText, 3) - bounds_width(kText), 3.0 * static_cast<double>(kText.size() - 1),
                1.0);

    float one[4] = {}, wrapped[4] = {}, unwrapped_nan[4] = {};
    nvg::font_params(32, "sans", 0);
    nvg::text_bounds(10, 50, one, kText.c_str());
    EXPECT_NEAR(one[3] - one[1], 32, 1) << "one line is ascent minus descent high";
    nvg::text_params(nvg::ALIGN_LEFT | nvg::ALIGN_BASELINE, 1.0f, 150);
    nvg::text_bounds(10, 50, wrapped, kText.c_str());
    // The same text is now limited to 150 pixels. Three lines make the bounds about three times as
    // high as one, and 2.5 leaves room for rounding.
    EXPECT_GT(wrapped[3] - wrapped[1], 2.5f * (one[3] - one[1])) << "three lines or more";
    EXPECT_LE(wrapped[2] - wrapped[0], 150.5f);
    nvg::text_params(nvg::ALIGN_LEFT | nvg::ALIGN_BASELINE, 1.0f, std::numeric_limits<float>::quiet_NaN());
    nvg::text_bounds(10, 50, unwrapped_nan, kText.c_str());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(unwrapped_nan[i], one[i]) << "a NaN wrap width wraps nothing";

    // Centred and right-aligned bounds move by half and all of the width.
    nvg::text_params(nvg::ALIGN_CENTER | nvg::ALIGN_BASELINE, 1.0f, 0);
    float centred[4] = {};
    nvg::text_bounds(10, 50, centred, kText.c_str());
    EXPECT_NEAR(centred[0], 10 - (one[2] - one[0]) / 2, 0.01);
}

TEST_F(NvgText, BoundsWithoutAFontAreZeros) {
    nvg::font_params(32, "no such face", 0);
    // The array starts with other values, so zeros prove that the call wrote all four.
    float b[4] = {1, 2, 3, 4};
    nvg::text_bounds(10, 10, b, kText.c_str());
    for (float v : b) EXPECT_EQ(v, 0.0f);
}

TEST_F(NvgText, TextPassesTheCoverageCheckAgainstFreeType) {
    nvg::font_params(32, "sans", 0);
    // The path is empty here, so this draws nothing and only sets the text's colour. Opaque white
    // on an empty frame makes the alpha of each pixel the glyph's coverage, which is what is
    // compared below.
    nvg::fill_color(1, 1, 1, 1);
    nvg::text(12, 60, kText.c_str());
    const auto img = image();
    ft_reference::Image drawn;
    drawn.width = img.width;
    drawn.height = img.height;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            drawn.coverage.push_back(static_cast<std::uint8_t>(img.at(x, y)[3]));
    ft_reference::Face face(kDejaVu, 32);
    std::string why;
    EXPECT_TRUE(ft_reference::coverage_matches(drawn, face.render(kText, 12, 60, kWidth, kHeight), &why))
        << why;
    // The check must also be able to fail: a comparison too lenient to tell two texts of the same
    // length apart would make the result above worthless.
    EXPECT_FALSE(ft_reference::coverage_matches(drawn, face.render(kOther, 12, 60, kWidth, kHeight), &why));
}

TEST_F(NvgText, FontsThatAreNoFontsAreRefusedAndALoadReplacesItsName) {
    test_fakes::CapturedTraces traces;
    const std::vector<char> font = file_bytes(kDejaVu);
    ASSERT_GT(font.size(), 1000u);
    struct Row {
        const char* what;
        std::string file;
    };
    // The files fail at different depths: the first is no font at all, the second has a valid
    // beginning but lacks most of its data, the third is complete with ruined outlines, and the
    // last cannot be opened.
    const Row rows[] = {
        {"a PNG", std::string(TDN_TEST_FIXTURES) + "/rgba_2x2.png"},
        {"a TrueType file cut short",
         written("cut.ttf",
                 std::vector<char>(font.begin(), font.begin() + static_cast<long>(font.size() / 3)))},
        {"scrambled glyf bytes", written("scrambled.ttf", scrambled_glyf(font))},
        {"a missing file", "/nonexistent/font.ttf"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(nvg::load_font("broken", r.file.c_str()));
    }
    EXPECT_FALSE(nvg::load_font(nullptr, kDejaVu.c_str()));
    EXPECT_FALSE(nvg::load_font("x", nullptr));
    // Measured after the refused loads, so it also shows that "sans" still works. In the
    // monospaced font an i is as wide as any other letter, so the same four letters must come out
    // clearly wider.
    const float proportional = bounds_width("iiii");
    ASSERT_TRUE(nvg::load_font("sans", kDejaVuMono.c_str()));
    EXPECT_GT(bounds_width("iiii"), proportional + 4) << "the second load replaced the first";
}

TEST_F(NvgText, LongAndOddTextsDraw) {
    std::string text;
    while (text.size() < 100000) text += "Sphinx of black quartz, judge my vow. ";
    // The loop overshoots: 2632 sentences of 38 bytes make 100016, and the last 16 are cut off.
    text.resize(100000);
    nvg::font_params(16, "sans", 0);
    nvg::text(0, 20, text.c_str());
    nvg::text_params(nvg::ALIGN_LEFT | nvg::ALIGN_TOP, 1.0f, 470);
    nvg::text(0, 20, text.c_str());
    // 0xff and 0xfe never occur in UTF-8, 0xc3 lacks the byte that should follow it, and the text
    // ends one byte short of a three-byte character, so decoding must stop at the terminator.
    nvg::text(0, 20, "\xff\xfe broken \xc3 UTF-8 \xe2\x82");
    nvg::text(0, 20, nullptr);
    for (const float size : {0.0f, -5.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()}) {
        // The spacing is NaN for all four sizes, so the last round has both values unusable.
        nvg::font_params(size, "sans", std::numeric_limits<float>::quiet_NaN());
        nvg::text(0, 20, "x");
    }
    // Places, spacings and line heights far off the image.
    nvg::font_params(16, "sans", 1e30f);
    nvg::text(0, 20, "spaced");
    nvg::font_params(16, "sans", 0);
    nvg::text(1e30f, -1e30f, "far");
    nvg::text_params(nvg::ALIGN_LEFT | nvg::ALIGN_TOP, 1e30f, 10);
    nvg::text(0, 20, "tall lines of text");
    nvg::begin_path();
    nvg::rect(0, 0, 10, 10);
    nvg::fill_color(1, 1, 1, 1);
    // The texts may have lit pixels of their own; this asks only that a plain rectangle still
    // comes out after all of them.
    EXPECT_EQ(image().at(5, 5)[3], 255) << "drawing goes on";
}

// ---- Widgets and demos ----

class NvgWidgets : public nvg_test::LayerTest {
protected:
    static constexpr int kW = 400, kH = 300;
    void SetUp() override {
        nvg_test::LayerTest::SetUp();
        ASSERT_TRUE(nvg::load_font("sans", kDejaVu.c_str()));
    }
};

TEST_F(NvgWidgets, EachDrawsInsideItsRectangleOnly) {
    struct Row {
        const char* what;
        float w, h;  // at (100, 80)
        void (*draw)(float x, float y, float w, float h);
    };
    // Colours are passed as null wherever a widget takes them by pointer, so these rows also show
    // that the widgets draw without any. The lambdas capture nothing and so convert to plain
    // function pointers.
    const Row rows[] = {
        {"check box, checked", 140, 28,
         [](float x, float y, float w, float h) {
             nvg::check_box_draw(x, y, w, h, true, "Yes", nullptr, nullptr);
         }},
        {"check box, no label", 140, 28,
         [](float x, float y, float w, float h) {
             nvg::check_box_draw(x, y, w, h, false, nullptr, nullptr, nullptr);
         }},
        {"button with an icon", 150, 30,
         [](float x, float y, float w, float h) { nvg::button_draw(1, "OK", x, y, w, h, nullptr); }},
        {"button, other icons", 150, 30,
         [](float x, float y, float w, float h) {
             // The icons are drawn over one another in a single frame, so one that leaves the
             // rectangle fails the row, 99 included.
             for (int icon : {0, 2, 3, 4, 5, 99}) nvg::button_draw(icon, "Go", x, y, w, h, nullptr);
         }},
        {"slider", 150, 28,
         [](float x, float y, float w, float h) { nvg::slider_draw(0.3f, x, y, w, h, nullptr); }},
        {"slider past its end", 150, 28,
         [](float x, float y, float w, float h) {
             // Values far beyond both ends must not carry the handle out of the slider's
             // rectangle.
             nvg::slider_draw(7, x, y, w, h, nullptr);
             nvg::slider_draw(-7, x, y, w, h, nullptr);
         }},
        {"label", 150, 20,
         [](float x, float y, float w, float h) { nvg::label_draw("Label", x, y, w, h, nullptr); }},
        {"window", 150, 100,
         [](float x, float y, float w, float h) { nvg::window_draw("Title", x, y, w, h, nullptr, nullptr); }},
        {"eyes", 150, 100,
         [](float x, float y, float w, float h) { nvg::demo_eyes_draw(x, y, w, h, 0, 0, 1); }},
        {"graph", 150, 100,
         [](float x, float y, float w, float h) { nvg::demo_graph_draw(x, y, w, h, 2.5f); }},
        {"rounded rectangle, colour", 150, 100,
         [](float x, float y, float w, float h) {
             nvg::rounded_rect_draw_fill_color(x, y, w, h, 8, 1, 0, 0, 1);
         }},
        {"rounded rectangle, gradient", 150, 100,
         [](float x, float y, float w, float h) {
             nvg::rounded_rect_draw_fill_gradient(x, y, w, h, 8, nullptr, nullptr);
         }},
        {"rounded rectangle, stroke", 150, 100,
         [](float x, float y, float w, float h) {
             // Half of the stroke's width of 4 lies outside its path, so the shape is moved in by
             // 2 to put its outer edge on the rectangle.
             nvg::rounded_rect_draw_stroke(x + 2, y + 2, w - 4, h - 4, 8, 4, 1, 1, 1, 1);
         }},
        {"circle, colour", 150, 100,
         [](float x, float y, float w, float h) {
             // The centre is (175, 130) and the radius 50, so the circle touches the top and
             // bottom edges exactly.
             nvg::circle_draw_fill_color(x + w / 2, y + h / 2, h / 2, 1, 1, 0, 1);
         }},
        {"circle, gradient", 150, 100,
         [](float x, float y, float w, float h) {
             nvg::circle_draw_fill_gradient(x + w / 2, y + h / 2, h / 2, nullptr, nullptr);
         }},
        {"circle, stroke", 150, 100,
         [](float x, float y, float w, float h) {
             // The radius of 48 plus half the width, 1.5, reaches 49.5 and stays within the 50
             // available.
             nvg::circle_draw_stroke(x + w / 2, y + h / 2, h / 2 - 2, 3, 1, 1, 1, 1);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(nvg::begin_frame(kW, kH, 1.0f));
        r.draw(100, 80, r.w, r.h);
        int inside = 0, outside = 0;
        image().count_lit(100, 80, 100 + static_cast<int>(r.w), 80 + static_cast<int>(r.h), &inside,
                          &outside);
        // A widget that drew nothing would pass the check on outside pixels, so a minimum inside
        // is required as well.
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(NvgWidgets, WidgetsLeaveTheCallersStateAsTheyFoundIt) {
    ASSERT_TRUE(nvg::begin_frame(kW, kH, 1.0f));
    // The window lands on columns 300 to 379, and the rectangle drawn after it on 300 to 309. If
    // the widget had reset or shifted the transform, pixel (305, 105) would be empty.
    nvg::translate(300, 0);
    nvg::window_draw("Moved", 0, 0, 80, 80, nullptr, nullptr);
    nvg::rect(0, 100, 10, 10);
    nvg::fill_color(1, 1, 1, 1);
    const auto img = image();
    EXPECT_GT(img.at(340, 40)[3], 0) << "the window is drawn under the caller's transform";
    EXPECT_EQ(img.at(305, 105)[3], 255) << "and the transform stays";
}

TEST_F(NvgWidgets, TheDemosMoveWithTime) {
    // Draws the demo at two times in fresh frames and tells whether the images differ. The lambda
    // returns a value, so it uses EXPECT: the ASSERT macros work only in functions that return
    // void.
    auto frame = [](void (*draw)(float)) {
        EXPECT_TRUE(nvg::begin_frame(kW, kH, 1.0f));
        draw(0);
        const auto a = image();
        EXPECT_TRUE(nvg::begin_frame(kW, kH, 1.0f));
        draw(1.7f);
        const auto b = image();
        int lit = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) lit += a.at(x, y)[3] > 0;
        // Asks that the first image holds a real drawing, so that a difference is not merely
        // between nothing and something.
        EXPECT_GT(lit, 1000);
        return a.rgba != b.rgba;
    };
    EXPECT_TRUE(frame([](float t) { nvg::demo_eyes_draw(0, 0, 300, 200, 250, 250, t + 0.2f); }))
        << "the eyes";
    EXPECT_TRUE(frame([](float t) { nvg::demo_graph_draw(0, 0, 400, 300, t); })) << "the graph";
    EXPECT_TRUE(frame([](float t) { EXPECT_TRUE(nvg::render_demo(100, 100, kW, kH, t)); }))
        << "the whole demo";
    // The eyes follow the mouse.
    ASSERT_TRUE(nvg::begin_frame(kW, kH, 1.0f));
    nvg::demo_eyes_draw(0, 0, 300, 200, 0, 0, 1);
    const auto left = image();
    ASSERT_TRUE(nvg::begin_frame(kW, kH, 1.0f));
    // The time is 1 in both frames, so a difference can come only from the mouse position.
    nvg::demo_eyes_draw(0, 0, 300, 200, 400, 300, 1);
    EXPECT_NE(left.rgba, image().rgba);
}

}  // namespace
