// The vector-graphics layer's one-call shapes and ready-made widgets, drawn with the layer's own
// paths and paints. Each leaves the caller's state as it found it and the path empty.

#include <algorithm>
#include <cmath>

#include "nvg_widgets.h"

namespace tdc::nvg {

namespace {

const Colour kBox{{0.3f, 0.3f, 0.3f, 1}};
const Colour kAccent{{0.2f, 0.5f, 0.9f, 1}};
const Colour kLabel{{1, 1, 1, 1}};
const Colour kBody{{0.16f, 0.17f, 0.19f, 0.94f}};
const Colour kTitle{{0.16f, 0.29f, 0.48f, 1}};
const Colour kGradientTop{{1, 1, 1, 1}};
const Colour kGradientBottom{{0.5f, 0.5f, 0.5f, 1}};

// Scales red, green and blue and clamps each to 0..1, so brightening saturates channel by channel:
// kAccent at 1.3 gives 0.26, 0.65 and a blue of 1.17 cut to 1. Alpha is multiplied by its own
// factor and is not clamped.
Colour shaded(const Colour& c, float by, float alpha) {
    Colour out = c;
    for (int i = 0; i < 3; ++i) out.c[i] = std::clamp(c.c[i] * by, 0.0f, 1.0f);
    out.c[3] = c.c[3] * alpha;
    return out;
}

}  // namespace

// Without a current context c is null and nothing else is touched; callers test the object before
// they draw. The path is cleared here so that points the caller had already added do not join the
// shape.
Drawing::Drawing() : c(drawing()) {
    if (c) {
        saved = c->state();
        path_clear(*c);
    }
}

// The whole state is put back at once, which is why label and the drawing functions may change any
// field of it without undoing their own changes. The caller's earlier path is not kept: it was
// dropped in the constructor.
Drawing::~Drawing() {
    if (!c) return;
    path_clear(*c);
    c->state() = saved;
}

// Sets each text field it relies on, so the caller's spacing or wrap width cannot leak into a
// widget. The changes stay in the state until this Drawing ends. It uses c unchecked, so the
// Drawing must have tested true first; a null text draws nothing.
void Drawing::label(double x, double y, const char* text, float size, int align, const Colour& colour) {
    if (!text) return;
    State& s = c->state();
    s.face = kWidgetFace;
    s.font_size = size;
    s.letter_spacing = 0;
    s.align = align;
    s.wrap_width = 0;
    s.fill = colour;
    text_at(*c, x, y, text);
}

// ---- One-call shapes ----

void rounded_rect_draw_fill_color(float x, float y, float w, float h, float radius, float r, float g, float b,
                                  float a) {
    // The journal line stands before the context test, here and in the functions below, so a call
    // made without a current context reaches it too.
    NVG_JOURNAL("rounded_rect_draw_fill_color", "%g %g %g %g %g %g %g %g %g", static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
                static_cast<double>(radius), static_cast<double>(r), static_cast<double>(g),
                static_cast<double>(b), static_cast<double>(a));
    Drawing d;
    if (!d) return;
    path_rounded_rect(*d.c, x, y, w, h, radius);
    fill_with_colour(*d.c, colour_of(r, g, b, a));
}

void rounded_rect_draw_fill_gradient(float x, float y, float w, float h, float radius, const float* c1,
                                     const float* c2) {
    NVG_JOURNAL("rounded_rect_draw_fill_gradient", "%g %g %g %g %g %s %s", static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
                static_cast<double>(radius), colour_text(c1).c_str(), colour_text(c2).c_str());
    Drawing d;
    if (!d) return;
    path_rounded_rect(*d.c, x, y, w, h, radius);
    // Both ends of the gradient share the same x, so the colour changes only along y, from c1 at
    // the edge y to c2 at y + h.
    fill_linear(*d.c, x, y, x, static_cast<double>(y) + h, colour_of(c1, kGradientTop),
                colour_of(c2, kGradientBottom));
}

void rounded_rect_draw_stroke(float x, float y, float w, float h, float radius, float width, float r, float g,
                              float b, float a) {
    NVG_JOURNAL("rounded_rect_draw_stroke", "%g %g %g %g %g %g %g %g %g %g", static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
                static_cast<double>(radius), static_cast<double>(width), static_cast<double>(r),
                static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
    Drawing d;
    if (!d) return;
    path_rounded_rect(*d.c, x, y, w, h, radius);
    stroke_path(*d.c, width, colour_of(r, g, b, a));
}

void circle_draw_stroke(float cx, float cy, float radius, float width, float r, float g, float b, float a) {
    NVG_JOURNAL("circle_draw_stroke", "%g %g %g %g %g %g %g %g", static_cast<double>(cx),
                static_cast<double>(cy), static_cast<double>(radius), static_cast<double>(width),
                static_cast<double>(r), static_cast<double>(g), static_cast<double>(b),
                static_cast<double>(a));
    Drawing d;
    if (!d) return;
    // A circle is the ellipse whose two radii are equal; the filled circles below use the same
    // path.
    path_ellipse(*d.c, cx, cy, radius, radius);
    stroke_path(*d.c, width, colour_of(r, g, b, a));
}

void circle_draw_fill_color(float cx, float cy, float radius, float r, float g, float b, float a) {
    NVG_JOURNAL("circle_draw_fill_color", "%g %g %g %g %g %g %g", static_cast<double>(cx),
                static_cast<double>(cy), static_cast<double>(radius), static_cast<double>(r),
                static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
    Drawing d;
    if (!d) return;
    path_ellipse(*d.c, cx, cy, radius, radius);
    fill_with_colour(*d.c, colour_of(r, g, b, a));
}

void circle_draw_fill_gradient(float cx, float cy, float radius, const float* c1, const float* c2) {
    NVG_JOURNAL("circle_draw_fill_gradient", "%g %g %g %s %s", static_cast<double>(cx),
                static_cast<double>(cy), static_cast<double>(radius), colour_text(c1).c_str(),
                colour_text(c2).c_str());
    Drawing d;
    if (!d) return;
    path_ellipse(*d.c, cx, cy, radius, radius);
    // The inner radius is 0, so the first colour sits at the centre and the second is reached at
    // the rim.
    fill_radial(*d.c, cx, cy, 0, radius, colour_of(c1, kGradientTop), colour_of(c2, kGradientBottom));
}

// ---- Widgets ----

void check_box_draw(float x, float y, float w, float h, bool checked, const char* label, const float* box,
                    const float* check) {
    NVG_JOURNAL("check_box_draw", "%g %g %g %g %d %s %s %s", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(w), static_cast<double>(h), checked ? 1 : 0, text_or_null(label),
                colour_text(box).c_str(), colour_text(check).c_str());
    Drawing d;
    // The sizes below are all derived from these four numbers, so a NaN or an infinity ends the
    // call before anything is drawn.
    if (!d || !all_finite(x, y, w, h)) return;
    Context& c = *d.c;
    const Colour bc = colour_of(box, kBox), cc = colour_of(check, kAccent);
    // The box is a square on the smaller of the two magnitudes, so negative sizes work too. With w
    // = 200 and h = 24, side is 24 and bs is 20, two units in from x and y. With h = -24, (h -
    // side) * 0.5 is -24, which puts the box in the span above y. A side under 4 gives a box of
    // size 0 instead of a negative one.
    const double side = std::min(std::fabs(w), std::fabs(h));
    const double bx = x + 2, by = y + (h - side) * 0.5 + 2, bs = std::max(side - 4, 0.0);
    path_rounded_rect(c, bx, by, bs, bs, bs * 0.15);
    fill_box(c, bx + 1, by + 1, bs, bs, bs * 0.15, 3, shaded(bc, 0.6f, 1), bc);
    if (checked) {
        path_clear(c);
        path_move_to(c, bx + bs * 0.2, by + bs * 0.5);
        path_line_to(c, bx + bs * 0.42, by + bs * 0.75);
        path_line_to(c, bx + bs * 0.8, by + bs * 0.25);
        stroke_path(c, static_cast<float>(std::max(bs * 0.12, 1.0)), cc);
    }
    // The text starts 4 units after the square and is centred on the row. Its size is 60% of h, so
    // 14.4 for h = 24; the clamp keeps a zero or negative h at size 1.
    d.label(x + side + 4, y + h * 0.5, label, static_cast<float>(std::clamp(h * 0.6, 1.0, 256.0)),
            ALIGN_LEFT | ALIGN_MIDDLE, kLabel);
}

void button_draw(int icon, const char* label, float x, float y, float w, float h, const float* colour) {
    NVG_JOURNAL("button_draw", "%d %s %g %g %g %g %s", icon, text_or_null(label), static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
                colour_text(colour).c_str());
    Drawing d;
    if (!d || !all_finite(x, y, w, h)) return;
    Context& c = *d.c;
    const Colour base = colour_of(colour, kAccent);
    // A quarter of the height, capped at 6: h = 20 gives 5, h = 40 gives 6.
    const double radius = std::min(std::fabs(h) * 0.25, 6.0);
    // Inset by one unit on each side, so that the 1-wide outline, which reaches half a unit past
    // the path, stays within the button's rectangle.
    path_rounded_rect(c, x + 1, y + 1, w - 2, h - 2, radius);
    fill_linear(c, x, y, x, static_cast<double>(y) + h, shaded(base, 1.3f, 1), shaded(base, 0.8f, 1));
    // Strokes the path that was just filled, so it has to come before the path_clear that makes
    // room for the icon.
    stroke_path(c, 1, shaded(base, 0.5f, 1));
    path_clear(c);
    // The icon lives in a square as wide as the button is high, at the left end. For h = 40, s is
    // 12 and the centre is (x + 20, y + 20), so the strokes span x + 8 to x + 32 and the label
    // starts at x + 40.
    const double s = std::fabs(h) * 0.3, ix = x + std::fabs(h) * 0.5, iy = y + h * 0.5;
    // The test for icons 1 to 5 appears here, at the stroke and in the label's alignment; a new
    // case in the switch needs all three widened. Any other number gives a button with only a
    // centred label.
    const double text_x = icon >= 1 && icon <= 5 ? x + std::fabs(h) : x + w * 0.5;
    // The cases build a tick, a cross, a plus, a chevron pointing right and a ring. They only add
    // to the path; the single stroke after the switch draws it. A second path_move_to starts a
    // separate line, so the two bars are not joined.
    switch (icon) {
        case 1:
            path_move_to(c, ix - s, iy);
            path_line_to(c, ix - s * 0.3, iy + s * 0.7);
            path_line_to(c, ix + s, iy - s * 0.7);
            break;
        case 2:
            path_move_to(c, ix - s, iy - s), path_line_to(c, ix + s, iy + s);
            path_move_to(c, ix + s, iy - s), path_line_to(c, ix - s, iy + s);
            break;
        case 3:
            path_move_to(c, ix - s, iy), path_line_to(c, ix + s, iy);
            path_move_to(c, ix, iy - s), path_line_to(c, ix, iy + s);
            break;
        case 4:
            path_move_to(c, ix - s * 0.5, iy - s);
            path_line_to(c, ix + s * 0.5, iy);
            path_line_to(c, ix - s * 0.5, iy + s);
            break;
        case 5:
            path_ellipse(c, ix, iy, s, s);
            break;
        default:
            break;
    }
    if (icon >= 1 && icon <= 5) stroke_path(c, static_cast<float>(std::max(s * 0.25, 1.0)), kLabel);
    d.label(text_x, y + h * 0.5, label, static_cast<float>(std::clamp(h * 0.5, 1.0, 256.0)),
            (icon >= 1 && icon <= 5 ? ALIGN_LEFT : ALIGN_CENTER) | ALIGN_MIDDLE, kLabel);
}

void slider_draw(float value, float x, float y, float w, float h, const float* colour) {
    NVG_JOURNAL("slider_draw", "%g %g %g %g %g %s", static_cast<double>(value), static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
                colour_text(colour).c_str());
    Drawing d;
    if (!d || !all_finite(x, y, w, h)) return;
    Context& c = *d.c;
    const Colour accent = colour_of(colour, kAccent);
    // A NaN or infinite value counts as 0, and the rest is held to 0..1, so the bar and the knob
    // cannot leave the track.
    const double v = std::clamp(finite(value) ? static_cast<double>(value) : 0.0, 0.0, 1.0);
    const double cy = y + h * 0.5, knob = std::fabs(h) * 0.25;
    path_rounded_rect(c, x, cy - 2, w, 4, 2);
    fill_box(c, x, cy - 2 + 1, w, 4, 2, 2, Colour{{0, 0, 0, 0.3f}}, Colour{{0, 0, 0, 0.6f}});
    path_clear(c);
    // The filled part uses the track's own height and corner radius and starts at the same x, so
    // it lies exactly over the track's left portion.
    path_rounded_rect(c, x, cy - 2, w * v, 4, 2);
    fill_with_colour(c, accent);
    path_clear(c);
    // The knob's centre travels a shorter way than the track. For w = 100 and h = 20 the knob
    // radius is 5, and kx goes from x + 6 at v = 0 through x + 50 at 0.5 to x + 94 at 1.
    const double kx = x + knob + 1 + (w - 2 * knob - 2) * v;  // its outline stays inside too
    path_ellipse(c, kx, cy, knob, knob);
    fill_linear(c, kx, cy - knob, kx, cy + knob, Colour{{1, 1, 1, 1}}, Colour{{0.7f, 0.7f, 0.7f, 1}});
    stroke_path(c, 1, shaded(accent, 0.6f, 1));
}

void label_draw(const char* text, float x, float y, float w, float h, const float* colour) {
    NVG_JOURNAL("label_draw", "%s %g %g %g %g %s", text_or_null(text), static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
                colour_text(colour).c_str());
    Drawing d;
    if (!d || !all_finite(x, y, w, h)) return;
    // Only x, y and h place the text: it starts at x, is centred on the height and is 70% of h in
    // size, so 14 for h = 20. The width is checked for being finite but does not limit the text.
    d.label(x, y + h * 0.5, text, static_cast<float>(std::clamp(h * 0.7, 1.0, 256.0)),
            ALIGN_LEFT | ALIGN_MIDDLE, colour_of(colour, kLabel));
}

void window_draw(const char* title, float x, float y, float w, float h, const float* body,
                 const float* title_colour) {
    NVG_JOURNAL("window_draw", "%s %g %g %g %g %s %s", text_or_null(title), static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
                colour_text(body).c_str(), colour_text(title_colour).c_str());
    Drawing d;
    if (!d || !all_finite(x, y, w, h)) return;
    Context& c = *d.c;
    // The title bar is 30 high, or as high as the window when that is less. The cast gives
    // std::min two arguments of the same type.
    const double radius = 6, bar = std::min(30.0, std::fabs(static_cast<double>(h)));
    path_rounded_rect(c, x, y, w, h, radius);
    fill_with_colour(c, colour_of(body, kBody));
    path_clear(c);
    // One unit in from the window's edge, with a radius one smaller so that its corners stay
    // concentric with the window's.
    path_rounded_rect(c, x + 1, y + 1, w - 2, bar - 2, radius - 1);
    const Colour tc = colour_of(title_colour, kTitle);
    fill_linear(c, x, y, x, y + bar, shaded(tc, 1.3f, 1), tc);
    path_clear(c);
    // The half-unit offsets centre the 1-wide line on a row of its own: with a bar of 30 it covers
    // y + 29 to y + 30, directly under the title fill, which ends at y + 29.
    path_move_to(c, x + 0.5, y + bar - 0.5);
    path_line_to(c, x + w - 0.5, y + bar - 0.5);
    stroke_path(c, 1, Colour{{0, 0, 0, 0.3f}});
    d.label(x + w * 0.5, y + bar * 0.5, title, static_cast<float>(std::clamp(bar * 0.6, 1.0, 256.0)),
            ALIGN_CENTER | ALIGN_MIDDLE, Colour{{0.9f, 0.9f, 0.9f, 0.8f}});
}

}  // namespace tdc::nvg
