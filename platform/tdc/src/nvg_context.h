#pragma once
// The vector-graphics layer's context: its state stack, its path, its cairo surface and fonts.
// Shared by the nvg_*.cpp units only.

#include <cairo.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tdc/journal.h"
#include "tdc/nvg.h"

namespace tdc {
class Texture;
}

namespace tdc::nvg {

// An affine transform: x' = m[0] x + m[2] y + m[4], y' = m[1] x + m[3] y + m[5].
struct Xform {
    double m[6] = {1, 0, 0, 1, 0, 0};
    static Xform translation(double x, double y) { return {{1, 0, 0, 1, x, y}}; }
    static Xform scaling(double x, double y) { return {{x, 0, 0, y, 0, 0}}; }
    static Xform rotation(double angle);
    // this applied after `first`.
    Xform after(const Xform& first) const;
    double det() const { return m[0] * m[3] - m[1] * m[2]; }
    // Finite, and neither singular nor so large that its inverse is not.
    bool usable() const;
    double mean_scale() const;
    void apply(double x, double y, double* ox, double* oy) const {
        *ox = m[0] * x + m[2] * y + m[4];
        *oy = m[1] * x + m[3] * y + m[5];
    }
    cairo_matrix_t cairo() const { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }
};

struct Point {
    double x = 0, y = 0;
};
// A cubic segment from the previous point; a line has its control points at its two ends.
struct Segment {
    Point c1, c2, p;
};
struct SubPath {
    Point start;
    std::vector<Segment> segments;
    bool closed = false;
    int winding = WINDING_SOLID;
};

struct Colour {
    float c[4] = {0, 0, 0, 1};
};
// A colour pointer's four floats held to 0..1 (NaN reads 0), or the default for null.
Colour colour_of(const float* rgba, const Colour& fallback);
Colour colour_of(float r, float g, float b, float a);

struct State {
    Xform xform;
    Colour fill{{1, 1, 1, 1}};
    float stroke_width = 1.0f;
    Colour stroke{{0, 0, 0, 1}};
    std::string face;
    float font_size = 16.0f;
    float letter_spacing = 0.0f;
    int align = ALIGN_LEFT | ALIGN_BASELINE;
    float line_height = 1.0f;
    float wrap_width = 0.0f;
};

struct Font;  // nvg_text.cpp

struct Context {
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Renderer* renderer = nullptr;
    bool antialias = true;
    std::atomic<bool> alive{true};  // false once terminated: threads still holding it draw nothing

    bool in_frame = false;
    int width = 0, height = 0;  // display pixels
    float ratio = 1.0f;
    int image_width = 0, image_height = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    std::vector<State> states{State{}};
    std::vector<SubPath> path;
    u32 path_points = 0;
    bool path_full = false;

    std::shared_ptr<Texture> texture;
    bool uploaded = false;

    std::map<std::string, std::shared_ptr<Font>> fonts;

    State& state() { return states.back(); }
    // The user-to-image transform: the state's, then the pixel ratio.
    Xform device() const { return Xform::scaling(ratio, ratio).after(states.back().xform); }
};

// The calling thread's current context, or null.
Context* current();
// The current context with a frame open, or null: what every drawing operation works on.
Context* drawing();

// Journal lines "nvg.<operation> <formatted arguments>"; call through NVG_JOURNAL, which formats
// nothing while the journal is off.
void journal_op(const char* operation, const char* format, ...) TDC_PRINTF(2, 3);
std::string colour_text(const float* rgba);
inline const char* text_or_null(const char* text) { return text ? text : "(null)"; }
#define NVG_JOURNAL(...)                                                          \
    do {                                                                          \
        if (::tdc::Journal::get().enabled()) ::tdc::nvg::journal_op(__VA_ARGS__); \
    } while (0)

// The drawing core on a context with an open frame (nvg_paths.cpp, nvg_paint.cpp).
void path_clear(Context& c);
void path_move_to(Context& c, double x, double y);
void path_line_to(Context& c, double x, double y);
void path_bezier_to(Context& c, double c1x, double c1y, double c2x, double c2y, double x, double y);
void path_close(Context& c);
void path_winding_of(Context& c, int winding);
void path_rect(Context& c, double x, double y, double w, double h);
void path_rounded_rect(Context& c, double x, double y, double w, double h, double radius);
void path_ellipse(Context& c, double cx, double cy, double rx, double ry);
// Fills the path with a source already set on the context's cairo (non-zero, oriented sub-paths).
void fill_with_source(Context& c);
void fill_with_colour(Context& c, const Colour& colour);
void stroke_path(Context& c, float width, const Colour& colour);
// The paints: each fills the current path.
void fill_linear(Context& c, double sx, double sy, double ex, double ey, const Colour& c1, const Colour& c2);
void fill_radial(Context& c, double cx, double cy, double inner, double outer, const Colour& c1,
                 const Colour& c2);
void fill_box(Context& c, double x, double y, double w, double h, double radius, double feather,
              const Colour& c1, const Colour& c2);

// Text (nvg_text.cpp): the state's face, size, spacing, alignment, line height and wrap width.
void text_at(Context& c, double x, double y, const char* text);
void text_bounds_of(Context& c, double x, double y, const char* text, float bounds[4]);
void drop_fonts(Context& c);

inline bool finite(double v) { return v - v == 0.0; }
template <class... T>
bool all_finite(T... v) {
    return (finite(static_cast<double>(v)) && ...);
}

}  // namespace tdc::nvg
