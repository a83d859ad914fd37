// The vector-graphics layer's pixels point by point: fills, holes by winding, the three gradients,
// strokes, the transform stack, anti-aliasing off, and input that must draw nothing rather than
// stop the context's drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "vector-graphics/layer_fixture.h"

namespace {

using nvg_test::image;
using nvg_test::Rgba;
using nvg_test::rgba_text;
namespace nvg = tdc::nvg;

// Checks the layer by drawing known shapes and reading single pixels whose values follow from the
// geometry. The fixture opens a frame of 100 by 100 before each NvgLayer test, and image() can be
// read while that frame is still open. A path survives being filled, so tests call begin_path
// between shapes, and begin_frame where they need a blank image. The tests on bad input end with
// an ordinary shape: a cairo context that has entered an error state ignores all later drawing, so
// that shape would be missing if one bad value had got through. The last test uses a renderer of
// its own because it starts before init.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 3.14159265f;

class NvgLayer : public nvg_test::LayerTest {};

TEST_F(NvgLayer, AFilledRectangleCoversItsInsideOnly) {
    // Covers columns 10 to 39 and rows 10 to 29; 10 + 30 = 40 is the first empty column. The edges
    // lie on pixel boundaries, so anti-aliasing leaves no partial values and exact comparison is
    // possible.
    nvg::rect(10, 10, 30, 20);
    nvg::fill_color(1, 0, 0, 1);
    const auto img = image();
    EXPECT_EQ(img.at(20, 20), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(img.at(10, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(img.at(39, 29), (Rgba{255, 0, 0, 255}));
    // One point just past each of the four sides, and one far away.
    for (auto [x, y] : {std::pair{9, 20}, {40, 20}, {20, 9}, {20, 30}, {80, 80}})
        EXPECT_TRUE(img.empty_at(x, y)) << x << ", " << y << ": " << rgba_text(img.at(x, y));
}

TEST_F(NvgLayer, AHoleIsAHoleWhicheverWayItWasDrawn) {
    struct Row {
        const char* what;
        void (*inner)();
        bool hole;
    };
    // The negative radius mirrors the ellipse and so reverses its direction. The last row draws
    // the same circle as the first without marking it, which shows that the hole comes from
    // path_winding and not from the overlap.
    const Row rows[] = {
        {"a second circle as a hole", [] { nvg::circle(50, 50, 15); }, true},
        {"a mirrored ellipse (the other direction) as a hole", [] { nvg::ellipse(50, 50, -15, 15); }, true},
        {"a second circle left solid", [] { nvg::circle(50, 50, 15); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new frame clears the previous row's ring, which would otherwise show through where a
        // hole is expected.
        ASSERT_TRUE(nvg::begin_frame(kSide, kSide, 1.0f));
        nvg::circle(50, 50, 30);
        r.inner();
        // The mark applies to the shape just added, so it has to come after the inner shape and
        // before the fill.
        if (r.hole) nvg::path_winding(nvg::WINDING_HOLE);
        nvg::fill_color(0, 1, 0, 1);
        const auto img = image();
        EXPECT_EQ(img.at(50, 50)[3], r.hole ? 0 : 255) << "the centre";
        // This point is 22 from the centre, between the radii 15 and 30; (85, 50) below is 35 away
        // and outside both.
        EXPECT_EQ(img.at(72, 50), (Rgba{0, 255, 0, 255})) << "the ring";
        EXPECT_EQ(img.at(50, 28), (Rgba{0, 255, 0, 255})) << "the ring";
        EXPECT_TRUE(img.empty_at(85, 50)) << "outside";
    }
}

TEST_F(NvgLayer, GradientsHaveTheirColoursWhereTheyShould) {
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1}, white[4] = {1, 1, 1, 1},
                black[4] = {0, 0, 0, 1};
    // Linear: from red at the left edge to blue at the right.
    nvg::rect(0, 0, 100, 10);
    // Colours are taken at pixel centres: column 50 sits at 50.5 of 100, which gives about 126 red
    // and 129 blue. That is why the checks allow a few levels around 128.
    nvg::fill_paint_linear_gradient(0, 0, 100, 0, red, blue);
    // Box: white inside the rectangle (20, 20, 60, 60), black past its feather of 10.
    nvg::begin_path();
    nvg::rect(0, 20, 100, 50);
    // The box spans 30 to 70 across and 30 to 60 down, with corner radius 4 and feather 10. The
    // sample at (50, 45) is its middle, (5, 45) lies 25 to the left of it, and (30, 45) is on its
    // left edge.
    nvg::fill_paint_box_gradient(30, 30, 40, 30, 4, 10, white, black);
    // Radial: white at the centre, black from the rim on.
    nvg::begin_path();
    nvg::circle(50, 85, 14);
    // The gradient runs from radius 0 to 14. The centre of pixel (50, 72) is about 12.5 from (50,
    // 85), so it still has roughly 27 of 255, hence a limit of 40 and not 0.
    nvg::fill_paint_radial_gradient(50, 85, 0, 14, white, black);
    const auto img = image();
    EXPECT_TRUE(nvg_test::near(img.at(0, 5), {255, 0, 0, 255}, 4)) << rgba_text(img.at(0, 5));
    EXPECT_TRUE(nvg_test::near(img.at(99, 5), {0, 0, 255, 255}, 4)) << rgba_text(img.at(99, 5));
    EXPECT_TRUE(nvg_test::near(img.at(50, 5), {128, 0, 128, 255}, 4)) << rgba_text(img.at(50, 5));
    EXPECT_TRUE(nvg_test::near(img.at(50, 45), {255, 255, 255, 255}, 2)) << rgba_text(img.at(50, 45));
    EXPECT_TRUE(nvg_test::near(img.at(5, 45), {0, 0, 0, 255}, 2)) << rgba_text(img.at(5, 45));
    EXPECT_TRUE(nvg_test::near(img.at(95, 22), {0, 0, 0, 255}, 2)) << rgba_text(img.at(95, 22));
    // On the box edge: the middle of the gradient.
    EXPECT_TRUE(nvg_test::near(img.at(30, 45), {128, 128, 128, 255}, 24)) << rgba_text(img.at(30, 45));
    EXPECT_TRUE(nvg_test::near(img.at(50, 85), {255, 255, 255, 255}, 24)) << rgba_text(img.at(50, 85));
    EXPECT_LT(img.at(50, 72)[0], 40) << "the rim: " << rgba_text(img.at(50, 72));
}

TEST_F(NvgLayer, AStrokeHasItsWidth) {
    nvg::move_to(10, 50);
    nvg::line_to(90, 50);
    // Half of the width falls on each side of y = 50, so the stroke covers 47 to 53: rows 47 to 52
    // are full, 46 and 53 empty.
    nvg::stroke(6, 1, 1, 1, 1);
    const auto img = image();
    for (int y = 47; y <= 52; ++y) EXPECT_EQ(img.at(50, y), (Rgba{255, 255, 255, 255})) << "row " << y;
    EXPECT_TRUE(img.empty_at(50, 46));
    EXPECT_TRUE(img.empty_at(50, 53));
    EXPECT_TRUE(img.empty_at(5, 50)) << "butt caps";
}

TEST_F(NvgLayer, TranslateInsideSaveAndRestoreAndBack) {
    nvg::save();
    // The rectangle lands on columns 50 to 59, so (55, 5) is lit and (5, 5) is not.
    nvg::translate(50, 0);
    nvg::rect(0, 0, 10, 10);
    nvg::fill_color(1, 1, 1, 1);
    // If the translation outlived this, the next rectangle would appear at (55, 25), which is
    // checked to be empty.
    nvg::restore();
    nvg::begin_path();
    nvg::rect(0, 20, 10, 10);
    nvg::fill_color(1, 1, 1, 1);
    // A restore without a save is ignored.
    nvg::restore();
    nvg::begin_path();
    nvg::rect(0, 40, 10, 10);
    nvg::fill_color(1, 1, 1, 1);
    const auto img = image();
    EXPECT_EQ(img.at(55, 5)[3], 255) << "translated";
    EXPECT_EQ(img.at(5, 5)[3], 0) << "not at the origin";
    EXPECT_EQ(img.at(5, 25)[3], 255) << "after restore";
    EXPECT_EQ(img.at(55, 25)[3], 0);
    EXPECT_EQ(img.at(5, 45)[3], 255) << "after a restore without a save";
}

TEST_F(NvgLayer, AQuarterTurnTurnsXIntoY) {
    nvg::translate(50, 50);
    // With y growing downwards, a positive quarter turn sends x down and y to the left: (x, y)
    // becomes (50 - y, 50 + x). The 20 by 5 rectangle therefore covers columns 45 to 49 and rows
    // 50 to 69. Without the turn it would cover (60, 52).
    nvg::rotate(kPi / 2);
    nvg::rect(0, 0, 20, 5);
    nvg::fill_color(1, 1, 1, 1);
    const auto img = image();
    EXPECT_EQ(img.at(47, 60)[3], 255) << "down the image";
    EXPECT_EQ(img.at(60, 52)[3], 0) << "not to the right";
    EXPECT_EQ(img.at(47, 40)[3], 0) << "not up";
}

TEST_F(NvgLayer, AntiAliasingOffLeavesOnlyCoveredOrEmptyPixels) {
    for (const bool antialias : {true, false}) {
        SCOPED_TRACE(antialias ? "on" : "off");
        // Calling init again on the same renderer changes the anti-aliasing setting; a new frame
        // must then be begun to draw with it.
        ASSERT_TRUE(nvg::init(&renderer_, antialias));
        ASSERT_TRUE(nvg::begin_frame(kSide, kSide, 1.0f));
        // The fractional radius and the slanted thin line cut through many pixels, so
        // anti-aliasing has to leave partial alpha. With whole-pixel edges the two settings would
        // look the same.
        nvg::circle(50, 50, 33.3f);
        nvg::fill_color(1, 1, 1, 1);
        nvg::begin_path();
        nvg::move_to(3, 3);
        nvg::line_to(97, 20);
        nvg::stroke(1.5f, 1, 1, 1, 1);
        const auto img = image();
        int partial = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) partial += img.at(x, y)[3] != 0 && img.at(x, y)[3] != 255;
        if (antialias)
            EXPECT_GT(partial, 20);
        else
            EXPECT_EQ(partial, 0);
    }
}

TEST_F(NvgLayer, ASingularScaleDrawsNothingAndTheNextShapeDraws) {
    struct Row {
        const char* what;
        void (*spoil)();
    };
    // The first transform flattens everything to a point, the next three bring in NaN or infinity,
    // and the last is finite but far too large for the image.
    const Row rows[] = {
        {"scale(0, 0)", [] { nvg::scale(0, 0); }},
        {"scale(NaN, 1)", [] { nvg::scale(kNaN, 1); }},
        {"translate(inf, 0)", [] { nvg::translate(std::numeric_limits<float>::infinity(), 0); }},
        {"rotate(NaN)", [] { nvg::rotate(kNaN); }},
        {"scale(1e30, 1e30)", [] { nvg::scale(1e30f, 1e30f); }},
    };
    // Text too reaches cairo under the transform.
    ASSERT_TRUE(nvg::load_font("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(nvg::begin_frame(kSide, kSide, 1.0f));
        nvg::font_params(16, "sans", 0);
        r.spoil();
        nvg::rect(10, 10, 20, 20);
        // The path stays after each of these calls, so the same rectangle goes through the plain
        // fill, the stroke and all three gradients under the spoilt transform.
        nvg::fill_color(1, 1, 1, 1);
        nvg::stroke(4, 1, 1, 1, 1);
        const float white[4] = {1, 1, 1, 1};
        nvg::fill_paint_radial_gradient(10, 10, 1, 5, white, white);
        nvg::fill_paint_box_gradient(10, 10, 5, 5, 1, 1, white, white);
        nvg::fill_paint_linear_gradient(10, 10, 20, 20, white, white);
        nvg::text(10, 10, "x");
        int inside = 0, outside = 0;
        // The rectangle is the whole image, so "inside" counts every lit pixel.
        image().count_lit(0, 0, kSide, kSide, &inside, &outside);
        EXPECT_EQ(inside, 0) << "drawn under the transform";
        nvg::reset_transform();
        // The old path was built under the spoilt transform and has to be emptied, even though the
        // transform itself is sound again.
        nvg::begin_path();
        nvg::rect(60, 60, 20, 20);
        nvg::fill_color(1, 1, 1, 1);
        EXPECT_EQ(image().at(70, 70)[3], 255) << "the next shape after reset_transform";
    }
}

TEST_F(NvgLayer, BadCoordinatesDropTheirCommandOnly) {
    test_fakes::CapturedTraces traces;
    const float huge = 1e30f;
    const float values[] = {kNaN, huge, -huge, std::numeric_limits<float>::infinity()};
    // Each bad value goes through the path commands alone and mixed with good coordinates, as in
    // line_to(10, v), so a check of one coordinate would not be enough.
    for (float v : values) {
        nvg::move_to(v, 0);
        nvg::line_to(10, v);
        nvg::bezier_to(v, v, v, v, v, v);
        nvg::circle(50, 50, v);
        nvg::ellipse(v, 50, 1, 1);
        nvg::rounded_rect(0, 0, v, v, v);
        nvg::rect(v, v, 5, 5);
        nvg::path_winding(static_cast<int>(7));
    }
    nvg::fill_color(kNaN, kNaN, kNaN, kNaN);
    nvg::stroke(kNaN, 1, 1, 1, 1);
    nvg::stroke(huge, 1, 1, 1, 1);
    // The bad commands may have left points behind; a new path keeps them out of the rectangle
    // that is checked.
    nvg::begin_path();
    nvg::rect(10, 10, 10, 10);
    nvg::fill_color(1, 1, 1, 1);
    EXPECT_EQ(image().at(15, 15), (Rgba{255, 255, 255, 255})) << "drawing goes on";
}

TEST_F(NvgLayer, AMillionPointsFillThePathAndTheRestIsDroppedWithOneTrace) {
    test_fakes::CapturedTraces traces;
    nvg::move_to(0, 0);
    // At least ten points go past the limit, yet one trace is expected for all of them. The points
    // stay between y = 0 and y = 50, so pixel (50, 90) can be lit only if the later rectangle got
    // into the full path.
    for (tdc::u32 i = 0; i < nvg::kMaxPathPoints + 10; ++i) nvg::line_to(static_cast<float>(i % 100), 50);
    EXPECT_EQ(traces.count("path commands are dropped"), 1);
    nvg::rect(0, 0, 100, 100);  // dropped: the path is full
    nvg::fill_color(1, 1, 1, 1);
    EXPECT_EQ(image().at(50, 90)[3], 0);
    // Emptying the path frees its room again, so the limit holds per path and not per frame.
    nvg::begin_path();
    nvg::rect(0, 0, 100, 100);
    nvg::fill_color(1, 1, 1, 1);
    EXPECT_EQ(image().at(50, 90)[3], 255) << "a new path draws";
}

TEST(NvgLayerFrames, RefusedFramesAllocateNothingAndCallsOutsideAFrameDoNothing) {
    test_fakes::CapturedTraces traces;
    tdc::NullRenderer renderer;
    // Before init: nothing, no crash.
    nvg::rect(0, 0, 10, 10);
    nvg::fill_color(1, 1, 1, 1);
    EXPECT_FALSE(nvg::begin_frame(10, 10, 1));
    EXPECT_FALSE(nvg::end_frame());
    ASSERT_TRUE(nvg::init(&renderer, true));
    // Starting from -1 shows that the 0 read back was written by image_size.
    int w = -1, h = -1;
    ASSERT_TRUE(nvg::image_size(&w, &h));
    EXPECT_EQ(w, 0);
    struct Row {
        int width, height;
        float ratio;
    };
    // The rows cover zero and negative sides, sizes too large by themselves or after the ratio
    // (10000 * 2 = 20000), and ratios that are zero, negative or not finite. 16385 x 1 holds few
    // pixels, so it is refused for the length of one side.
    const Row refused[] = {{0, 10, 1},     {10, -1, 1},
                           {-1, -1, 1},    {100000, 100000, 8},
                           {16385, 1, 1},  {10000, 10000, 2},
                           {10, 10, 0},    {10, 10, -1},
                           {10, 10, kNaN}, {10, 10, std::numeric_limits<float>::infinity()}};
    for (const Row& r : refused) {
        SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.height) + " at " +
                     std::to_string(r.ratio));
        tdn::failure_traces_reset();
        // The capture runs across all rows, so each row compares with the count just before its
        // own refusal.
        const int before = traces.count("is refused");
        EXPECT_FALSE(nvg::begin_frame(r.width, r.height, r.ratio));
        EXPECT_EQ(traces.count("is refused"), before + 1);
        ASSERT_TRUE(nvg::image_size(&w, &h));
        EXPECT_EQ(w, 0) << "no image was made";
        EXPECT_EQ(h, 0);
    }
    ASSERT_TRUE(nvg::begin_frame(40, 30, 2));
    ASSERT_TRUE(nvg::image_size(&w, &h));
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);
    // The pixel ratio maps display pixels to image pixels.
    nvg::rect(10, 10, 5, 5);
    nvg::fill_color(1, 1, 1, 1);
    // At ratio 2 the rectangle from 10 to 15 covers image pixels 20 to 29. Pixel 24 would be empty
    // if the ratio were ignored, and 31 is just past the edge.
    EXPECT_EQ(image().at(24, 24)[3], 255);
    EXPECT_EQ(image().at(31, 31)[3], 0);
    ASSERT_TRUE(nvg::end_frame());
    // After the frame: drawing does nothing, and the next frame starts empty.
    nvg::rect(0, 0, 40, 30);
    nvg::fill_color(1, 1, 1, 1);
    // A refused frame must not disturb the image kept from the last good one, so the size is still
    // 80 by 60.
    EXPECT_FALSE(nvg::begin_frame(100000, 100000, 8));
    ASSERT_TRUE(nvg::image_size(&w, &h));
    EXPECT_EQ(w, 80) << "the kept image stays";
    ASSERT_TRUE(nvg::begin_frame(40, 30, 2));
    int inside = 0, outside = 0;
    // Looks for the white rectangle drawn between the frames, and for the one of the frame before;
    // neither may show in the new frame.
    image().count_lit(0, 0, 80, 60, &inside, &outside);
    EXPECT_EQ(inside, 0);
    nvg::terminate(&renderer);
    EXPECT_EQ(nvg::texture(), nullptr);
    // After terminate the calls must be as harmless as they were before init.
    nvg::rect(0, 0, 10, 10);
    nvg::fill_color(1, 1, 1, 1);
    EXPECT_FALSE(nvg::end_frame());
}

}  // namespace
