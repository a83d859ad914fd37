// The vector-graphics layer's paths: sub-paths in image coordinates, their windings, and the fill
// and stroke that hand them to cairo.

#include <algorithm>
#include <cmath>

#include "nvg_context.h"
#include "tdc/failure_report.h"

namespace tdc::nvg {

namespace {

// The quarter-circle Bézier constant.
constexpr double kKappa = 0.5522847493;
// Image coordinates are held to this, far past any image yet well inside cairo's fixed point.
constexpr double kMaxCoordinate = 1e6;

double held(double v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }

// The points of a command in image coordinates; false (the command dropped) when the transform
// is singular or not finite, a coordinate is not finite, or the path is full.
bool to_image(Context& c, const double* in, Point* out, int n) {
    const Xform d = c.device();
    if (!d.usable()) return false;
    for (int i = 0; i < n; ++i) {
        if (!finite(in[2 * i]) || !finite(in[2 * i + 1])) return false;
        double x, y;
        d.apply(in[2 * i], in[2 * i + 1], &x, &y);
        out[i] = {held(x), held(y)};
    }
    // This check follows the transform, so a command with bad numbers is refused without touching
    // the count or the flag.
    if (c.path_full) return false;
    // A move or line costs one point and a curve three. The first command that does not fit marks
    // the path full, and smaller ones that would still fit are then dropped too, so the shape ends
    // at one place. The flag also keeps the failure to one report per path.
    if (c.path_points + static_cast<u32>(n) > kMaxPathPoints) {
        c.path_full = true;
        TDC_FAIL("nvg: the path holds %u points: path commands are dropped until the next begin_path",
                 kMaxPathPoints);
        return false;
    }
    c.path_points += static_cast<u32>(n);
    return true;
}

// The sub-path a segment continues: the last open one; after a close (or with none) a new one
// from the last point.
SubPath& open_sub_path(Context& c) {
    // The line and curve commands seed an empty path with their own start before calling this, so
    // for them it is the closed case that matters.
    if (c.path.empty()) {
        c.path.emplace_back();
    } else if (c.path.back().closed) {
        // A close brings the current point back to the sub-path's start, so the next segment
        // begins there. The point is copied before emplace_back, which may move the old sub-path.
        // The new one takes the default winding, not that of the closed one.
        const Point start = c.path.back().start;
        c.path.emplace_back();
        c.path.back().start = start;
    }
    return c.path.back();
}

Point last_point(const SubPath& s) { return s.segments.empty() ? s.start : s.segments.back().p; }

// Twice the signed area of the sub-path's control polygon: positive turns clockwise on the image.
double signed_area(const SubPath& s) {
    // Shoelace sum over start, control points and ends. For path_rect(0, 0, 10, 10) the corners
    // run (0,0), (0,10), (10,10), (10,0) and the sum is 0 - 100 - 100 + 0 = -200: an area of 100,
    // turning anticlockwise. Straight lines have their control points on their ends, so those
    // extra steps add zero.
    double area = 0;
    Point a = s.start;
    for (const Segment& seg : s.segments)
        for (const Point& b : {seg.c1, seg.c2, seg.p}) {
            area += a.x * b.y - b.x * a.y;
            a = b;
        }
    // The edge back to the start counts for open sub-paths too, because a fill closes them
    // implicitly.
    area += a.x * s.start.y - s.start.x * a.y;
    return area;
}

void emit(cairo_t* cr, const SubPath& s, bool reversed) {
    if (!reversed) {
        cairo_move_to(cr, s.start.x, s.start.y);
        for (const Segment& seg : s.segments)
            cairo_curve_to(cr, seg.c1.x, seg.c1.y, seg.c2.x, seg.c2.y, seg.p.x, seg.p.y);
    } else {
        // Walking backwards traces the same curve the other way: it starts at the last end, each
        // segment runs to the end of the one before it, and its two control points trade places.
        // Segments ending at B then C from start A come out as C to B, then B to A.
        cairo_move_to(cr, last_point(s).x, last_point(s).y);
        for (size_t i = s.segments.size(); i-- > 0;) {
            const Segment& seg = s.segments[i];
            const Point to = i == 0 ? s.start : s.segments[i - 1].p;
            cairo_curve_to(cr, seg.c2.x, seg.c2.y, seg.c1.x, seg.c1.y, to.x, to.y);
        }
    }
    // Closing makes no difference to a fill, but a stroke gets a join at the start instead of two
    // caps.
    if (s.closed) cairo_close_path(cr);
}

}  // namespace

// Besides emptying the path this lifts the full mark, so commands are accepted again. begin_frame
// calls it as well as begin_path.
void path_clear(Context& c) {
    c.path.clear();
    c.path_points = 0;
    c.path_full = false;
}

void path_move_to(Context& c, double x, double y) {
    const double in[2] = {x, y};
    Point p;
    // A refused move leaves the path as it was, so a following line continues the earlier
    // sub-path.
    if (!to_image(c, in, &p, 1)) return;
    c.path.emplace_back();
    // Points are stored already transformed, so a later change of transform does not move them. A
    // sub-path with a start and no segments is skipped by both fill and stroke.
    c.path.back().start = p;
}

void path_line_to(Context& c, double x, double y) {
    const double in[2] = {x, y};
    Point p;
    if (!to_image(c, in, &p, 1)) return;
    if (c.path.empty()) {  // a line from nowhere starts there
        c.path.emplace_back();
        c.path.back().start = p;
        return;
    }
    SubPath& s = open_sub_path(c);
    // A line is kept as a cubic with its control points on its two ends, so signed_area and emit
    // need to handle only one kind of segment.
    s.segments.push_back({last_point(s), p, p});
}

void path_bezier_to(Context& c, double c1x, double c1y, double c2x, double c2y, double x, double y) {
    const double in[6] = {c1x, c1y, c2x, c2y, x, y};
    Point p[3];
    if (!to_image(c, in, p, 3)) return;
    // A curve with no current point starts at its own first control point, and unlike a line from
    // nowhere it still adds its segment.
    if (c.path.empty()) {
        c.path.emplace_back();
        c.path.back().start = p[0];
    }
    SubPath& s = open_sub_path(c);
    s.segments.push_back({p[0], p[1], p[2]});
}

void path_close(Context& c) {
    // The flag is all that changes here; the next line or curve sees it in open_sub_path and
    // starts a new sub-path.
    if (!c.path.empty()) c.path.back().closed = true;
}

void path_winding_of(Context& c, int winding) {
    // This marks the latest sub-path only, so it has to follow the shape it is meant for. A value
    // other than WINDING_HOLE counts as solid.
    if (!c.path.empty()) c.path.back().winding = winding == WINDING_HOLE ? WINDING_HOLE : WINDING_SOLID;
}

void path_rect(Context& c, double x, double y, double w, double h) {
    // Checked as a whole first: with a NaN width the two left corners would still pass to_image
    // and leave half a rectangle in the path.
    if (!all_finite(x, y, w, h)) return;
    path_move_to(c, x, y);
    path_line_to(c, x, y + h);
    path_line_to(c, x + w, y + h);
    path_line_to(c, x + w, y);
    path_close(c);
}

void path_rounded_rect(Context& c, double x, double y, double w, double h, double radius) {
    if (!all_finite(x, y, w, h, radius)) return;
    // Negative radii come here too and give square corners.
    if (radius < 0.1) return path_rect(c, x, y, w, h);
    // Each radius is held to half its side and takes the side's sign, so the corners stay inside a
    // rectangle drawn with negative size. With w = -10, h = 40 and radius 8, rx is -5 and ry is 8.
    const double rx = std::min(radius, std::fabs(w) * 0.5) * (w < 0 ? -1 : 1);
    const double ry = std::min(radius, std::fabs(h) * 0.5) * (h < 0 ? -1 : 1);
    // Here the offsets run from the corner, not from the arc's end, hence 1 - kKappa: for a radius
    // of 10 the control points lie about 4.48 from the corner.
    const double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
    path_move_to(c, x, y + ry);
    path_line_to(c, x, y + h - ry);
    path_bezier_to(c, x, y + h - ky, x + kx, y + h, x + rx, y + h);
    path_line_to(c, x + w - rx, y + h);
    path_bezier_to(c, x + w - kx, y + h, x + w, y + h - ky, x + w, y + h - ry);
    path_line_to(c, x + w, y + ry);
    path_bezier_to(c, x + w, y + ky, x + w - kx, y, x + w - rx, y);
    path_line_to(c, x + rx, y);
    path_bezier_to(c, x + kx, y, x, y + ky, x, y + ry);
    path_close(c);
}

void path_ellipse(Context& c, double cx, double cy, double rx, double ry) {
    if (!all_finite(cx, cy, rx, ry)) return;
    // Control offsets measured from the centre lines. The four arcs run from the leftmost point
    // through larger y, the right and smaller y; negative radii only mirror that, and the fill
    // sorts out the direction.
    const double kx = rx * kKappa, ky = ry * kKappa;
    path_move_to(c, cx - rx, cy);
    path_bezier_to(c, cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry);
    path_bezier_to(c, cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy);
    path_bezier_to(c, cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry);
    path_bezier_to(c, cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy);
    path_close(c);
}

void fill_with_source(Context& c) {
    cairo_t* cr = c.cr;
    // The caller sets the source first. Cairo's own path is rebuilt from c.path on each call and
    // c.path is kept, so one path can be filled and then stroked. The points are in image
    // coordinates, so cairo's matrix must be the identity here.
    cairo_new_path(cr);
    for (const SubPath& s : c.path) {
        if (s.segments.empty()) continue;
        // The order in which a shape was drawn does not matter, only its winding mark: a rectangle
        // with area -200 is reversed when solid and left alone when a hole.
        const double area = signed_area(s);
        // Solid sub-paths turn clockwise on the image, holes the other way.
        emit(cr, s, s.winding == WINDING_HOLE ? area > 0 : area < 0);
    }
    // With the non-zero rule a solid around a point counts one way and a hole inside it the other,
    // so they cancel to 0 and the hole stays unpainted.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

void fill_with_colour(Context& c, const Colour& colour) {
    cairo_set_source_rgba(c.cr, colour.c[0], colour.c[1], colour.c[2], colour.c[3]);
    fill_with_source(c);
}

void stroke_path(Context& c, float width, const Colour& colour) {
    const Xform d = c.device();
    // The negated comparison also refuses a NaN width.
    if (!d.usable() || !(width > 0.0f) || !finite(width)) return;
    // The points are already transformed, so the width has to be scaled by hand. One mean factor
    // serves both axes: under a 4 by 1 scale a width of 3 becomes 6 everywhere, not wider one way.
    const double w = std::min(static_cast<double>(width) * d.mean_scale(), 2.0 * kMaxCoordinate);
    cairo_t* cr = c.cr;
    cairo_new_path(cr);
    for (const SubPath& s : c.path)
        if (!s.segments.empty()) emit(cr, s, false);
    cairo_set_source_rgba(cr, colour.c[0], colour.c[1], colour.c[2], colour.c[3]);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // At a limit of 10, corners sharper than about 11.5 degrees are bevelled instead of growing a
    // long spike.
    cairo_set_miter_limit(cr, 10.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
}

// ---- The operations ----

void begin_path() {
    // As in the operations below, the journal line comes before the drawing() check, so a call
    // outside a frame reaches the journal line but changes nothing.
    NVG_JOURNAL("begin_path", nullptr);
    if (Context* c = drawing()) path_clear(*c);
}

void close_path() {
    NVG_JOURNAL("close_path", nullptr);
    if (Context* c = drawing()) path_close(*c);
}

void path_winding(int winding) {
    NVG_JOURNAL("path_winding", "%d", winding);
    if (Context* c = drawing()) path_winding_of(*c, winding);
}

void move_to(float x, float y) {
    NVG_JOURNAL("move_to", "%g %g", static_cast<double>(x), static_cast<double>(y));
    if (Context* c = drawing()) path_move_to(*c, x, y);
}

void line_to(float x, float y) {
    NVG_JOURNAL("line_to", "%g %g", static_cast<double>(x), static_cast<double>(y));
    if (Context* c = drawing()) path_line_to(*c, x, y);
}

void bezier_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    NVG_JOURNAL("bezier_to", "%g %g %g %g %g %g", static_cast<double>(c1x), static_cast<double>(c1y),
                static_cast<double>(c2x), static_cast<double>(c2y), static_cast<double>(x),
                static_cast<double>(y));
    if (Context* c = drawing()) path_bezier_to(*c, c1x, c1y, c2x, c2y, x, y);
}

void rect(float x, float y, float w, float h) {
    NVG_JOURNAL("rect", "%g %g %g %g", static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                static_cast<double>(h));
    if (Context* c = drawing()) path_rect(*c, x, y, w, h);
}

void rounded_rect(float x, float y, float w, float h, float radius) {
    NVG_JOURNAL("rounded_rect", "%g %g %g %g %g", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(w), static_cast<double>(h), static_cast<double>(radius));
    if (Context* c = drawing()) path_rounded_rect(*c, x, y, w, h, radius);
}

void circle(float cx, float cy, float radius) {
    NVG_JOURNAL("circle", "%g %g %g", static_cast<double>(cx), static_cast<double>(cy),
                static_cast<double>(radius));
    if (Context* c = drawing()) path_ellipse(*c, cx, cy, radius, radius);
}

void ellipse(float cx, float cy, float rx, float ry) {
    NVG_JOURNAL("ellipse", "%g %g %g %g", static_cast<double>(cx), static_cast<double>(cy),
                static_cast<double>(rx), static_cast<double>(ry));
    if (Context* c = drawing()) path_ellipse(*c, cx, cy, rx, ry);
}

void fill_color(float r, float g, float b, float a) {
    NVG_JOURNAL("fill_color", "%g %g %g %g", static_cast<double>(r), static_cast<double>(g),
                static_cast<double>(b), static_cast<double>(a));
    Context* c = drawing();
    if (!c) return;
    // The colour is kept even when nothing can be filled, and text_at draws with it later.
    c->state().fill = colour_of(r, g, b, a);
    if (c->device().usable()) fill_with_colour(*c, c->state().fill);
}

void stroke(float width, float r, float g, float b, float a) {
    NVG_JOURNAL("stroke", "%g %g %g %g %g", static_cast<double>(width), static_cast<double>(r),
                static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
    Context* c = drawing();
    if (!c) return;
    State& s = c->state();
    // A width that is not finite leaves the state's width in use for this stroke. Zero or a
    // negative one is stored, and stroke_path then draws nothing.
    if (finite(width)) s.stroke_width = width;
    s.stroke = colour_of(r, g, b, a);
    stroke_path(*c, s.stroke_width, s.stroke);
}

}  // namespace tdc::nvg
