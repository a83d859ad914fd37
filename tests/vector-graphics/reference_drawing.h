/*
 * Draws one scene twice, by the layer's calls and by cairo directly, and judges a presented frame
 * channel by channel against the second. layer_drawing neither begins nor ends a frame and loads
 * no font, so its caller needs a frame open and a font loaded as "sans". cairo_drawing paints on
 * its own transparent surface and blends the result over kClear. Both hold the same coordinates
 * and colours written out by hand, so a change to one drawing has to be made in the other too.
 */
#pragma once
// One drawing of shapes, a gradient and text, made through the layer and by plain cairo calls
// blended over the clear colour, and the comparison of a presented frame with the second.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tdc/nvg.h"
#include "tdc/renderer.h"

namespace nvg_test {

namespace nvg = tdc::nvg;

inline constexpr int kWidth = 320, kHeight = 200;
inline const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Distance of a Bezier control point from the end of a quarter circle, as a share of the radius:
// 4/3 * (sqrt(2) - 1). A radius of 40 gives about 22.09.
inline constexpr double kKappa = 0.5522847493;
// The comparison holds only for a frame presented over this same colour. Untouched background
// comes out as 0, 64, 128 after rounding.
inline constexpr double kClear[3] = {0.0, 0.25, 0.5};

// The drawing, once through the layer and once by plain cairo calls.
inline void layer_drawing() {
    nvg::rect(10, 10, 120, 60);
    nvg::fill_color(1, 0, 0, 0.5f);
    nvg::begin_path();
    nvg::circle(200, 60, 40);
    nvg::fill_color(0.2f, 0.9f, 0.3f, 0.8f);
    // Filling leaves the path in place, so this outlines the circle just filled. The cairo version
    // needs cairo_fill_preserve for the same effect.
    nvg::stroke(5, 1, 1, 0, 1);
    nvg::begin_path();
    nvg::rect(10, 90, 300, 30);
    const float from[4] = {1, 1, 1, 1}, to[4] = {0.5f, 0, 1, 0.25f};
    nvg::fill_paint_linear_gradient(10, 0, 310, 0, from, to);
    nvg::font_params(32, "sans", 0);
    // The text's colour: fill_color fills the path, which is empty after begin_path.
    nvg::begin_path();
    nvg::fill_color(1, 1, 1, 1);
    nvg::text(20, 170, "nvg 123 wave");
}

inline void cairo_circle(cairo_t* cr, double cx, double cy, double r) {
    const double k = r * kKappa;
    cairo_move_to(cr, cx - r, cy);
    cairo_curve_to(cr, cx - r, cy + k, cx - k, cy + r, cx, cy + r);
    cairo_curve_to(cr, cx + k, cy + r, cx + r, cy + k, cx + r, cy);
    cairo_curve_to(cr, cx + r, cy - k, cx + k, cy - r, cx, cy - r);
    cairo_curve_to(cr, cx - k, cy - r, cx - r, cy - k, cx - r, cy);
    cairo_close_path(cr);
}

// The same drawing by cairo alone, blended over the clear colour: RGBA8 rows from the top.
inline std::vector<int> cairo_drawing() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(s);
    cairo_rectangle(cr, 10, 10, 120, 60);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_fill(cr);
    cairo_circle(cr, 200, 60, 40);
    cairo_set_source_rgba(cr, 0.2, 0.9, 0.3, 0.8);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 0, 1);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 10, 90, 300, 30);
    cairo_pattern_t* p = cairo_pattern_create_linear(10, 0, 310, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.5, 0, 1, 0.25);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    FT_New_Face(lib, kDejaVu.c_str(), 0, &face);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    cairo_font_options_t* o = cairo_font_options_create();
    // With hinting off for outlines and metrics, glyphs keep their unrounded shapes and advances;
    // rounded advances would shift later letters by more and more.
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
    cairo_set_font_face(cr, cf);
    // 32 pixels from ascent to descent.
    cairo_set_font_size(cr, 32.0 * face->units_per_EM / (face->ascender - face->descender));
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_move_to(cr, 20, 170);
    cairo_show_text(cr, "nvg 123 wave");
    cairo_destroy(cr);
    cairo_font_face_destroy(cf);
    // Cairo may still hold pending drawing; the flush must come before the pixels are read
    // directly.
    cairo_surface_flush(s);
    std::vector<int> out(static_cast<size_t>(kWidth) * kHeight * 4);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // ARGB32 is a native-endian 32-bit word with alpha in the top byte. The stride counts
            // bytes, so it is added before the cast.
            const uint32_t px = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            const double a = (px >> 24) / 255.0;
            const double premul[3] = {((px >> 16) & 0xFF) / 255.0, ((px >> 8) & 0xFF) / 255.0,
                                      (px & 0xFF) / 255.0};
            int* o4 = &out[(static_cast<size_t>(y) * kWidth + x) * 4];
            // Cairo's colours are already multiplied by alpha, so only the background is scaled. A
            // pixel with alpha 128 and red 128 becomes red 128 and green 0.25 * 127 = 32.
            for (int c = 0; c < 3; ++c)
                o4[c] = static_cast<int>(std::lround((premul[c] + kClear[c] * (1 - a)) * 255));
            o4[3] = 255;
        }
    cairo_surface_destroy(s);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
}

// Every colour channel of the presented frame within two levels of cairo's drawing.
inline bool matches_cairo(const tdc::PresentedImage& img, std::string* why) {
    const std::vector<int> expected = cairo_drawing();
    // The loop and the probes below index both buffers by the expected size, so a frame of another
    // size must leave here.
    if (img.rgba.size() != expected.size()) {
        *why = "the frame is not " + std::to_string(kWidth) + " x " + std::to_string(kHeight);
        return false;
    }
    int off = 0, worst = 0, worst_at = -1;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Alpha is left out of the verdict; the expected value is 255 throughout.
        if (i % 4 == 3) continue;
        const int d = std::abs(expected[i] - static_cast<int>(img.rgba[i]));
        if (d > 2) ++off;
        // The strict comparison keeps the first of equally bad pixels. With no difference at all
        // worst_at stays -1 and the text reads (-1, 0).
        if (d > worst) worst = d, worst_at = static_cast<int>(i / 4);
    }
    *why = std::to_string(off) + " channels off by more than two levels; the worst by " +
           std::to_string(worst) + " at (" + std::to_string(worst_at % kWidth) + ", " +
           std::to_string(worst_at / kWidth) + ")";
    // A few known places, to see which shape is off.
    for (int probe : {100 * kWidth + 160, 40 * kWidth + 60, 60 * kWidth + 200, 60 * kWidth + 240}) {
        *why += "\n(" + std::to_string(probe % kWidth) + "," + std::to_string(probe / kWidth) + ") want";
        // The probes lie in the gradient bar, the red rectangle, the circle's centre and its right
        // rim at 200 + 40 = 240.
        for (int c = 0; c < 4; ++c) *why += " " + std::to_string(expected[probe * 4 + c]);
        *why += " got";
        for (int c = 0; c < 4; ++c) *why += " " + std::to_string(img.rgba[probe * 4 + c]);
    }
    return off == 0;
}

}  // namespace nvg_test
