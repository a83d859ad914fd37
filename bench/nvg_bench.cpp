// Vector graphics: a 1280 x 720 frame of 2,000 filled rounded rectangles, 500 strokes and 100
// texts through the layer (tdc::nvg), from begin_frame to the image ready for upload (end_frame's
// straight-alpha copy, on the recording renderer: no GL), beside the same shapes drawn by bare
// cairo calls into an image surface of that size. scripts/bench.sh turns the pair into a ratio.

#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "null_renderer.h"
#include "tdc/nvg.h"

namespace {

// Both benchmarks draw the same scene, taking positions, sizes and colours from shape() with the
// same index formulas, so a change to one drawing loop has to be made in the other. Contexts,
// surfaces and fonts are set up before the timed loop and released after it, which leaves the
// drawing and the finishing of the frame in the measurement. Within a frame the order is
// rectangles, strokes, then texts, and later shapes blend over earlier ones.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRects = 2000, kStrokes = 500, kTexts = 100;
// Control-point distance, as a fraction of the radius, with which one cubic Bezier curve
// approximates a quarter circle: 4/3 * (sqrt(2) - 1).
constexpr double kKappa = 0.5522847493;
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kText = "Sphinx of black quartz, judge my vow";

// Where shape i goes, the same on both sides.
struct Shape {
    // Position and size are in pixels; the colour parts stay below 1, at most 6/7, 4/5 and 2/3.
    float x, y, w, h, r, g, b;
};
Shape shape(int i) {
    // The multipliers scatter neighbouring indices without a random generator: i = 100 gives x =
    // 3700 % 1200 = 100 and y = 5300 % 680 = 540, with size 50 x 24.
    const float fx = static_cast<float>((i * 37) % 1200), fy = static_cast<float>((i * 53) % 680);
    return {fx,
            fy,
            40.0f + static_cast<float>(i % 30),
            24.0f + static_cast<float>(i % 20),
            static_cast<float>(i % 7) / 7.0f,
            static_cast<float>(i % 5) / 5.0f,
            static_cast<float>(i % 3) / 3.0f};
}

void vector_graphics_layer(benchmark::State& state) {
    tdc::NullRenderer renderer;
    if (!tdc::nvg::init(&renderer, true) || !tdc::nvg::load_font("sans", kFontFile)) {
        state.SkipWithError("no context or no font");
        return;
    }
    for (auto _ : state) {
        tdc::nvg::begin_frame(kWidth, kHeight, 1.0f);
        for (int i = 0; i < kRects; ++i) {
            const Shape s = shape(i);
            tdc::nvg::begin_path();
            tdc::nvg::rounded_rect(s.x, s.y, s.w, s.h, 6);
            tdc::nvg::fill_color(s.r, s.g, s.b, 0.8f);
        }
        for (int i = 0; i < kStrokes; ++i) {
            // The stride and offset pick other shapes than a plain count would: i = 0, 1, 2 use
            // shapes 1, 4, 7.
            const Shape s = shape(i * 3 + 1);
            tdc::nvg::begin_path();
            tdc::nvg::move_to(s.x, s.y);
            tdc::nvg::line_to(s.x + s.w * 2, s.y + s.h);
            tdc::nvg::stroke(2, s.g, s.b, s.r, 1);
        }
        tdc::nvg::begin_path();
        tdc::nvg::font_params(18, "sans", 0);
        for (int i = 0; i < kTexts; ++i) {
            const Shape s = shape(i * 7 + 2);
            tdc::nvg::text(s.x, s.y + 20, kText);
        }
        if (!tdc::nvg::end_frame()) {
            state.SkipWithError("the frame did not end");
            break;
        }
    }
    tdc::nvg::terminate(&renderer);
}
BENCHMARK(vector_graphics_layer)->Name("VectorGraphics/layer_frame")->Unit(benchmark::kMillisecond);

void vector_graphics_cairo(benchmark::State& state) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // FreeType returns 0 on success, so a nonzero result from either call means failure, and the
    // face is not opened without a library.
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, kFontFile, 0, &face)) {
        state.SkipWithError("no font");
        return;
    }
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    // Scales the em so that ascender to descender spans 18 pixels. The descender is normally
    // negative, so subtracting it adds its depth: 2048 units with 1900 and -500 give 18 * 2048 /
    // 2400 = 15.36.
    const double em = 18.0 * face->units_per_EM / (face->ascender - face->descender);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        // The surface is reused, so it is wiped to transparent first; otherwise the 0.8 alpha
        // fills would build up over the previous frame. OVER must return before drawing, since
        // CLEAR would make the shapes erase.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        for (int i = 0; i < kRects; ++i) {
            const Shape s = shape(i);
            // k is measured from the corner, not from the end of the straight edge: 6 * (1 -
            // 0.5523) is about 2.69.
            const double x = s.x, y = s.y, w = s.w, h = s.h, r = 6, k = r * (1 - kKappa);
            cairo_new_path(cr);
            cairo_move_to(cr, x, y + r);
            cairo_line_to(cr, x, y + h - r);
            cairo_curve_to(cr, x, y + h - k, x + k, y + h, x + r, y + h);
            cairo_line_to(cr, x + w - r, y + h);
            cairo_curve_to(cr, x + w - k, y + h, x + w, y + h - k, x + w, y + h - r);
            cairo_line_to(cr, x + w, y + r);
            cairo_curve_to(cr, x + w, y + k, x + w - k, y, x + w - r, y);
            cairo_line_to(cr, x + r, y);
            cairo_curve_to(cr, x + k, y, x, y + k, x, y + r);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, s.r, s.g, s.b, 0.8);
            cairo_fill(cr);
        }
        for (int i = 0; i < kStrokes; ++i) {
            const Shape s = shape(i * 3 + 1);
            cairo_new_path(cr);
            cairo_move_to(cr, s.x, s.y);
            cairo_line_to(cr, s.x + s.w * 2, s.y + s.h);
            cairo_set_source_rgba(cr, s.g, s.b, s.r, 1);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_set_font_face(cr, font);
        cairo_set_font_size(cr, em);
        for (int i = 0; i < kTexts; ++i) {
            const Shape s = shape(i * 7 + 2);
            // Showing text moves the current point to the end of the string, so each text needs
            // its own start.
            cairo_move_to(cr, s.x, s.y + 20);
            cairo_show_text(cr, kText);
        }
        // Cairo requires a flush before the pixels are accessed directly, so that pending drawing
        // has reached them.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    // The FreeType face must outlive the cairo objects that use it, so cairo is released first and
    // the library last.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}
BENCHMARK(vector_graphics_cairo)->Name("VectorGraphics/bare_cairo")->Unit(benchmark::kMillisecond);

}  // namespace
