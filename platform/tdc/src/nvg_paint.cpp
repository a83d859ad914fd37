// The vector-graphics layer's gradient paints: cairo's linear and radial patterns, and the box
// gradient (a feathered rounded rectangle) as a small image pattern of our own.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nvg_context.h"

namespace tdc::nvg {

namespace {

// The box gradient's image: at most this many pixels a side, bilinearly stretched.
constexpr int kBoxImageMaxSide = 256;

// Stand in for null colour pointers in the three operations at the end: without colours, a
// gradient runs from white to transparent.
const Colour kWhite{{1, 1, 1, 1}};
const Colour kClear{{0, 0, 0, 0}};

void add_stops(cairo_pattern_t* p, const Colour& c1, const Colour& c2) {
    cairo_pattern_add_color_stop_rgba(p, 0, c1.c[0], c1.c[1], c1.c[2], c1.c[3]);
    cairo_pattern_add_color_stop_rgba(p, 1, c2.c[0], c2.c[1], c2.c[2], c2.c[3]);
}

// Fills the path with a pattern given in user coordinates (the state's transform at this call).
void fill_pattern(Context& c, cairo_pattern_t* p, const cairo_matrix_t& user_to_pattern) {
    // A pattern that cairo could not create carries an error status and is not drawn. It is still
    // destroyed below, because this function takes over the caller's reference.
    if (cairo_pattern_status(p) == CAIRO_STATUS_SUCCESS) {
        const Xform d = c.device();
        cairo_matrix_t image_to_user = d.cairo();
        cairo_matrix_invert(&image_to_user);  // usable: invertible
        cairo_matrix_t m;
        // Cairo applies the first matrix first, so a point goes from image pixels to user units
        // and then to the pattern. With an identity state and a ratio of 2, image x 100 is looked
        // up at user x 50.
        cairo_matrix_multiply(&m, &image_to_user, &user_to_pattern);
        cairo_pattern_set_matrix(p, &m);
        if (cairo_pattern_status(p) == CAIRO_STATUS_SUCCESS) {
            cairo_set_source(c.cr, p);
            fill_with_source(c);
        }
    }
    cairo_pattern_destroy(p);
}

void identity(cairo_matrix_t* m) { cairo_matrix_init_identity(m); }

// The signed distance from a rounded rectangle centred on the origin with half sizes (ex, ey).
double rounded_box_distance(double px, double py, double ex, double ey, double radius) {
    // Measured against the rectangle shrunk by the radius, which is subtracted again at the end.
    // With half sizes 50 and 20 and radius 5, the point (60, 0) has dx = 15 and dy = -15 and gives
    // 10, outside; the centre gives -15 - 5 = -20, inside.
    const double dx = std::fabs(px) - (ex - radius), dy = std::fabs(py) - (ey - radius);
    const double ox = std::max(dx, 0.0), oy = std::max(dy, 0.0);
    return std::min(std::max(dx, dy), 0.0) + std::sqrt(ox * ox + oy * oy) - radius;
}

// Returns a at t = 0 and b at t = 1, packed as cairo's ARGB32 expects. Opaque white to clear at t
// = 0.5 has 0.5 in each channel, which rounds to 128.
u32 premultiplied_argb(const Colour& a, const Colour& b, double t) {
    double v[4];
    for (int i = 0; i < 4; ++i) {
        // Mixed premultiplied, as cairo's own gradients mix.
        const double pa = a.c[i] * (i == 3 ? 1.0 : a.c[3]), pb = b.c[i] * (i == 3 ? 1.0 : b.c[3]);
        v[i] = pa + (pb - pa) * t;
    }
    auto byte = [](double x) { return static_cast<u32>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); };
    return byte(v[3]) << 24 | byte(v[0]) << 16 | byte(v[1]) << 8 | byte(v[2]);
}

}  // namespace

// The usable check is what allows fill_pattern to invert the transform without testing the result.
void fill_linear(Context& c, double sx, double sy, double ex, double ey, const Colour& c1, const Colour& c2) {
    if (!all_finite(sx, sy, ex, ey) || !c.device().usable()) return;
    // Ends that coincide: the second colour, as a gradient that has no length shows.
    if (std::fabs(ex - sx) + std::fabs(ey - sy) < 1e-9) return fill_with_colour(c, c2);
    cairo_pattern_t* p = cairo_pattern_create_linear(sx, sy, ex, ey);
    add_stops(p, c1, c2);
    // Past either end the nearest end colour carries on, so the whole path is painted.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    identity(&m);
    fill_pattern(c, p, m);
}

void fill_radial(Context& c, double cx, double cy, double inner, double outer, const Colour& c1,
                 const Colour& c2) {
    if (!all_finite(cx, cy, inner, outer) || !c.device().usable()) return;
    inner = std::clamp(inner, 0.0, 1e7);
    // Keeps the outer circle at least 0.001 beyond the inner one, so equal radii give a hard edge.
    // The extra 1.0 in the upper limit leaves room for that when inner is at its own limit.
    outer = std::clamp(outer, inner + 1e-3, 1e7 + 1.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, inner, cx, cy, outer);
    add_stops(p, c1, c2);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    identity(&m);
    fill_pattern(c, p, m);
}

void fill_box(Context& c, double x, double y, double w, double h, double radius, double feather,
              const Colour& c1, const Colour& c2) {
    if (!all_finite(x, y, w, h, radius, feather) || !c.device().usable()) return;
    // A negative size is turned round: x = 100 with w = -30 becomes x = 70 with w = 30.
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    w = std::min(w, 1e7);
    h = std::min(h, 1e7);
    // The lower limit keeps the division by feather further down away from zero.
    feather = std::clamp(feather, 1e-3, 1e7);
    const double ex = w * 0.5, ey = h * 0.5;
    // Corners can round no further than half the shorter side: 50 for a box of 300 by 100.
    radius = std::clamp(radius, 0.0, std::min(ex, ey));
    // The image spans the box and its feather in user units, at the image's own resolution at most.
    const double x0 = x - feather, y0 = y - feather, span_x = w + 2 * feather, span_y = h + 2 * feather;
    const double s = c.device().mean_scale();
    // A box 300 wide with a feather of 20 spans 340 units, which at scale 1 is cut to 256 pixels,
    // while a height of 100 spans 140 and keeps 140.
    const int nx = std::clamp(static_cast<int>(std::ceil(span_x * s)), 2, kBoxImageMaxSide);
    const int ny = std::clamp(static_cast<int>(std::ceil(span_y * s)), 2, kBoxImageMaxSide);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nx, ny);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return;
    }
    // Cairo requires a flush before its pixels are written directly, and mark_dirty afterwards so
    // that it takes note of them.
    cairo_surface_flush(img);
    u8* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    const double cx = x + ex, cy = y + ey;
    for (int j = 0; j < ny; ++j) {
        u32* row = reinterpret_cast<u32*>(data + static_cast<size_t>(j) * stride);
        // Samples at the pixel's centre, hence the 0.5, and relative to the middle of the box as
        // the distance function expects.
        const double py = y0 + (j + 0.5) * span_y / ny - cy;
        for (int i = 0; i < nx; ++i) {
            const double px = x0 + (i + 0.5) * span_x / nx - cx;
            const double d = rounded_box_distance(px, py, ex, ey, radius);
            // The blend is centred on the box's edge. With a feather of 20, a point 10 inside gets
            // c1, one on the edge an even mix and one 10 outside c2.
            row[i] = premultiplied_argb(c1, c2, std::clamp((d + feather * 0.5) / feather, 0.0, 1.0));
        }
    }
    cairo_surface_mark_dirty(img);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(img);
    // The pattern holds its own reference to the surface, so ours can go now.
    cairo_surface_destroy(img);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    cairo_matrix_t m;
    // The translation added next acts on a point before this scale, so x0 lands on pixel 0 and x0
    // + span_x on nx.
    cairo_matrix_init_scale(&m, nx / span_x, ny / span_y);
    cairo_matrix_translate(&m, -x0, -y0);
    fill_pattern(c, p, m);
}

// ---- The operations ----

void fill_paint_linear_gradient(float sx, float sy, float ex, float ey, const float* c1, const float* c2) {
    NVG_JOURNAL("fill_paint_linear_gradient", "%g %g %g %g %s %s", static_cast<double>(sx),
                static_cast<double>(sy), static_cast<double>(ex), static_cast<double>(ey),
                colour_text(c1).c_str(), colour_text(c2).c_str());
    Context* c = drawing();
    if (!c) return;
    // The first colour also becomes the state's fill colour and remains so after the call. With no
    // open frame the state is left as it was.
    c->state().fill = colour_of(c1, kWhite);
    fill_linear(*c, sx, sy, ex, ey, colour_of(c1, kWhite), colour_of(c2, kClear));
}

void fill_paint_box_gradient(float x, float y, float w, float h, float radius, float feather, const float* c1,
                             const float* c2) {
    NVG_JOURNAL("fill_paint_box_gradient", "%g %g %g %g %g %g %s %s", static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
                static_cast<double>(radius), static_cast<double>(feather), colour_text(c1).c_str(),
                colour_text(c2).c_str());
    Context* c = drawing();
    if (!c) return;
    c->state().fill = colour_of(c1, kWhite);
    fill_box(*c, x, y, w, h, radius, feather, colour_of(c1, kWhite), colour_of(c2, kClear));
}

void fill_paint_radial_gradient(float cx, float cy, float inner, float outer, const float* c1,
                                const float* c2) {
    NVG_JOURNAL("fill_paint_radial_gradient", "%g %g %g %g %s %s", static_cast<double>(cx),
                static_cast<double>(cy), static_cast<double>(inner), static_cast<double>(outer),
                colour_text(c1).c_str(), colour_text(c2).c_str());
    Context* c = drawing();
    if (!c) return;
    c->state().fill = colour_of(c1, kWhite);
    fill_radial(*c, cx, cy, inner, outer, colour_of(c1, kWhite), colour_of(c2, kClear));
}

}  // namespace tdc::nvg
