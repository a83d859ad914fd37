// The vector-graphics layer's demo drawings: the eyes, the graph, and a whole screen of them with
// the widgets, gradients, text and a spinner.

#include <algorithm>
#include <cmath>

#include "nvg_widgets.h"

namespace tdc::nvg {

namespace {

constexpr double kPi = 3.14159265358979323846;

void eyes(Context& c, double x, double y, double w, double h, double mx, double my, double t) {
    // Whites and their shadows stay inside the rectangle.
    const double ex = w * 0.22, ey = h * 0.46;
    // The centres sit at a quarter and three quarters of the width. For x = 0 and w = 150 the left
    // eye is centred on 37.5 with a half width of 33, so it spans 4.5 to 70.5.
    const double lx = x + w * 0.25, ly = y + h * 0.5, rx = x + w * 0.75, ry = ly;
    const double br = std::min(ex, ey) * 0.5;
    // Closed for a tenth of each four seconds.
    const double phase = std::fmod(std::fabs(t), 4.0);
    // Falls from 1 at phase 0 to 0.15 at phase 0.2 and is back at 1 by 0.4. It stays above zero,
    // so the pupil's ellipse keeps some height.
    const double blink = phase < 0.4 ? 0.15 + 0.85 * std::fabs(phase - 0.2) / 0.2 : 1.0;
    // A soft shadow under each eye, then the whites.
    for (const double cx : {lx, rx}) {
        // Starting from an empty path keeps the fill to this one ellipse.
        path_clear(c);
        path_ellipse(c, cx, ly + ey * 0.04, ex * 1.04, ey * 1.04);
        fill_radial(c, cx, ly + ey * 0.04, std::min(ex, ey) * 0.8, std::max(ex, ey) * 1.04,
                    Colour{{0, 0, 0, 0.35f}}, Colour{{0, 0, 0, 0}});
    }
    path_clear(c);
    path_ellipse(c, lx, ly, ex, ey);
    path_ellipse(c, rx, ry, ex, ey);
    // Both whites share one path and one gradient, which runs over the height of the whole
    // rectangle.
    fill_linear(c, x, y, x, y + h, Colour{{0.95f, 0.95f, 0.92f, 1}}, Colour{{0.6f, 0.6f, 0.62f, 1}});
    // Each pupil looks toward the mouse, as far as its white lets it; it closes now and then.
    const double centres[2][2] = {{lx, ly}, {rx, ry}};
    for (const auto& e : centres) {
        // The offset is counted in units of ten eye radii. With ex = 33 a mouse 165 to the right
        // gives 0.5, which moves the pupil 0.5 * 33 * 0.4 = 6.6.
        double dx = (mx - e[0]) / (ex * 10), dy = (my - e[1]) / (ey * 10);
        const double d = std::sqrt(dx * dx + dy * dy);
        // Beyond that distance only the direction counts, so the pupil stops at its furthest
        // offset. A mouse on the centre gives d = 0 and skips the division.
        if (d > 1.0) dx /= d, dy /= d;
        dx *= ex * 0.4;
        dy *= ey * 0.5;
        path_clear(c);
        // As the pupil flattens it also sinks, by up to ey * 0.25 * 0.85.
        path_ellipse(c, e[0] + dx, e[1] + dy + ey * 0.25 * (1 - blink), br, br * blink);
        fill_with_colour(c, Colour{{0.13f, 0.13f, 0.13f, 1}});
        path_clear(c);
        path_ellipse(c, e[0] + dx, e[1] + dy + ey * 0.25 * (1 - blink), br, br * blink);
        // A highlight: the same ellipse filled with white that fades out from a point up and left
        // of the pupil's centre.
        fill_radial(c, e[0] + dx - br * 0.25, e[1] + dy - br * 0.4, br * 0.1, br * 0.75,
                    Colour{{1, 1, 1, 0.5f}}, Colour{{1, 1, 1, 0}});
    }
}

// The first outline joins whatever path exists, so the path has to be empty on entry; render_demo
// clears it just before calling.
void graph(Context& c, double x, double y, double w, double h, double t) {
    double sx[6], sy[6], samples[6];
    // Six points that wander at unrelated speeds.
    const double speeds[6] = {0.9, 1.7, 0.55, 1.3, 2.1, 0.35};
    // The two sines add at most 0.45 either way, so samples stay within 0.05 to 0.95 and the
    // points between 4% and 76% of the height.
    for (int i = 0; i < 6; ++i)
        samples[i] = 0.5 + 0.35 * std::sin(t * speeds[i] + i * 1.1) + 0.1 * std::sin(t * speeds[5 - i] * 2.3);
    const double dx = w / 5.0;
    for (int i = 0; i < 6; ++i) {
        sx[i] = x + i * dx;
        sy[i] = y + h * samples[i] * 0.8;
    }
    // The area under the line, the line, then the dots.
    path_move_to(c, sx[0], sy[0]);
    // Each control point lies half a step across at the height of its own end, so the curve is
    // level at every sample and the pieces join smoothly.
    for (int i = 1; i < 6; ++i)
        path_bezier_to(c, sx[i - 1] + dx * 0.5, sy[i - 1], sx[i] - dx * 0.5, sy[i], sx[i], sy[i]);
    path_line_to(c, x + w, y + h);
    path_line_to(c, x, y + h);
    path_close(c);
    fill_linear(c, x, y, x, y + h, Colour{{0, 0.63f, 0.75f, 0}}, Colour{{0, 0.63f, 0.75f, 0.5f}});
    path_clear(c);
    // The curve is built again without the two bottom corners, so that the stroke does not outline
    // the filled area.
    path_move_to(c, sx[0], sy[0]);
    for (int i = 1; i < 6; ++i)
        path_bezier_to(c, sx[i - 1] + dx * 0.5, sy[i - 1], sx[i] - dx * 0.5, sy[i], sx[i], sy[i]);
    stroke_path(c, 3, Colour{{0, 0.63f, 0.75f, 1}});
    // A fifth of the step, held between 1 and 4: a width of 50 has steps of 10 and dots of radius
    // 2.
    const double dot = std::min(4.0, std::max(dx * 0.2, 1.0));
    for (int i = 0; i < 6; ++i) {
        path_clear(c);
        // Keeps the end dots inside the rectangle: from 5 to 95 for x = 0, w = 100 and radius 4.
        // The inner max holds the upper bound at or above the lower one on a very narrow graph, as
        // std::clamp requires.
        path_ellipse(c, std::clamp(sx[i], x + dot + 1, std::max(x + w - dot - 1, x + dot + 1)),
                     std::min(sy[i], y + h - dot - 1), dot, dot);
        fill_with_colour(c, Colour{{0, 0.63f, 0.75f, 1}});
    }
}

// Draws three quarters of a circle as 24 short strokes of 11.25 degrees each. Opacity climbs from
// 0.025 at the tail to 0.6 at the head, and t turns the whole arc.
void spinner(Context& c, double cx, double cy, double r, double t) {
    const double a0 = t * 6, a1 = a0 + kPi * 1.5;
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps, b = a0 + (a1 - a0) * (i + 1) / steps;
        path_clear(c);
        path_move_to(c, cx + std::cos(a) * r, cy + std::sin(a) * r);
        path_line_to(c, cx + std::cos(b) * r, cy + std::sin(b) * r);
        stroke_path(c, static_cast<float>(r * 0.3),
                    Colour{{1, 1, 1, static_cast<float>(i + 1) / steps * 0.6f}});
    }
}

void colour_wheel(Context& c, double cx, double cy, double r, double t) {
    const int segments = 12;
    for (int i = 0; i < segments; ++i) {
        const double a0 = i * 2 * kPi / segments + t * 0.2, a1 = (i + 1) * 2 * kPi / segments + t * 0.2;
        const float hue = static_cast<float>(i) / segments;
        // Three clamped ramps turn the hue into a colour. Segment 0 gives red, segment 4 (hue * 6
        // = 2) green and segment 8 (hue * 6 = 4) blue.
        const float rr = std::clamp(std::fabs(hue * 6 - 3) - 1, 0.0f, 1.0f);
        const float gg = std::clamp(2 - std::fabs(hue * 6 - 2), 0.0f, 1.0f);
        const float bb = std::clamp(2 - std::fabs(hue * 6 - 4), 0.0f, 1.0f);
        path_clear(c);
        // Each segment is a triangle with a straight outer edge, clear out to 0.3 of the radius
        // and then growing opaque toward the rim.
        path_move_to(c, cx, cy);
        path_line_to(c, cx + std::cos(a0) * r, cy + std::sin(a0) * r);
        path_line_to(c, cx + std::cos(a1) * r, cy + std::sin(a1) * r);
        path_close(c);
        fill_radial(c, cx, cy, r * 0.3, r, Colour{{rr, gg, bb, 0}}, Colour{{rr, gg, bb, 1}});
    }
}

}  // namespace

void demo_eyes_draw(float x, float y, float w, float h, float mx, float my, float t) {
    NVG_JOURNAL("demo_eyes_draw", "%g %g %g %g %g %g %g", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(w), static_cast<double>(h), static_cast<double>(mx),
                static_cast<double>(my), static_cast<double>(t));
    Drawing d;
    if (d && all_finite(x, y, w, h, mx, my, t)) eyes(*d.c, x, y, w, h, mx, my, t);
}

void demo_graph_draw(float x, float y, float w, float h, float t) {
    NVG_JOURNAL("demo_graph_draw", "%g %g %g %g %g", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(w), static_cast<double>(h), static_cast<double>(t));
    Drawing d;
    if (d && all_finite(x, y, w, h, t)) graph(*d.c, x, y, w, h, t);
}

bool render_demo(int mx, int my, int width, int height, float t) {
    NVG_JOURNAL("render_demo", "%d %d %d %d %g", mx, my, width, height, static_cast<double>(t));
    Drawing d;
    if (!d) return false;
    // A time that is not finite becomes 0 and the screen is still drawn, where the two single
    // demos draw nothing.
    if (!finite(t)) t = 0;
    Context& c = *d.c;
    const double w = std::clamp(width, 1, kMaxImageSide), h = std::clamp(height, 1, kMaxImageSide);
    eyes(c, w - 250, 50, 150, 100, mx, my, t);
    path_clear(c);
    graph(c, 0, h / 2, w, h / 2, t);
    path_clear(c);
    // On a screen 300 high or less the wheel moves to mid-height. Its radius is a fifth of the
    // height up to 120, so a height of 400 gives 80.
    colour_wheel(c, w - 150, h - 300 > 0 ? h - 300 : h * 0.5, std::min(120.0, h * 0.2), t);
    path_clear(c);
    spinner(c, w - 60, 210, 24, t);
    // A panel of the widgets.
    d.c->state() = d.saved;
    path_clear(c);
    const float body[4] = {0.11f, 0.12f, 0.14f, 0.9f};
    window_draw("Widgets", 50, 50, 300, 400, body, nullptr);
    button_draw(1, "Sign in", 60, 100, 280, 28, nullptr);
    const float red[4] = {0.5f, 0.0f, 0.03f, 1};
    button_draw(2, "Delete", 60, 140, 160, 28, red);
    button_draw(0, "Cancel", 230, 140, 110, 28, nullptr);
    check_box_draw(60, 180, 140, 28, true, "Remember me", nullptr, nullptr);
    check_box_draw(200, 180, 140, 28, false, "Stay", nullptr, nullptr);
    // The sine keeps the position between 0.1 and 0.9.
    slider_draw(static_cast<float>(0.5 + 0.4 * std::sin(t)), 60, 220, 280, 28, nullptr);
    label_draw("Diameter", 60, 260, 280, 20, nullptr);
    // Gradients: a box-gradient shadow behind a rounded panel, a radial glow and a linear bar.
    path_clear(c);
    // The path reaches 10 beyond the panel on every side. That is half the feather of 20, just
    // where the shadow has faded to clear.
    path_rect(c, 40, 460, 320, 120);
    fill_box(c, 50, 470, 300, 100, 10, 20, Colour{{0, 0, 0, 0.5f}}, Colour{{0, 0, 0, 0}});
    path_clear(c);
    path_rounded_rect(c, 50, 470, 300, 100, 10);
    fill_linear(c, 50, 470, 350, 570, Colour{{0.8f, 0.3f, 0.1f, 1}}, Colour{{0.2f, 0.1f, 0.6f, 1}});
    path_clear(c);
    const double gx = 200 + 120 * std::cos(t * 0.7), gy = 520;
    path_ellipse(c, gx, gy, 40, 40);
    fill_radial(c, gx, gy, 5, 40, Colour{{1, 1, 0.6f, 0.9f}}, Colour{{1, 1, 0.6f, 0}});
    // Text of its own, when the widget face is loaded.
    d.label(50, 620, "Vector graphics over the 3D view", 24, ALIGN_LEFT | ALIGN_BASELINE,
            Colour{{1, 1, 1, 0.9f}});
    // A reference to the current state, so these settings have to be made before text_at, which
    // reads them from there.
    State& s = c.state();
    s.wrap_width = 300;
    s.line_height = 1.2f;
    s.face = kWidgetFace;
    s.font_size = 16;
    s.align = ALIGN_LEFT | ALIGN_TOP;
    s.fill = Colour{{0.85f, 0.85f, 0.85f, 0.8f}};
    text_at(c, 50, 640,
            "Paths, strokes, gradients and text are drawn by the layer into one image, composited once per "
            "frame.");
    return true;
}

}  // namespace tdc::nvg
