// The vector-graphics layer's contexts, frames, state stack and transforms.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "nvg_context.h"
#include "tdc/failure_report.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace tdc::nvg {

namespace {

// Contexts by renderer; a thread's current one is held by that thread too, so a context another
// thread terminates stays valid (and dead) until its holders let it go.
struct Registry {
    // Guards the map only, not the contexts in it; init and terminate work on the context itself
    // after letting go.
    std::mutex lock;
    std::map<Renderer*, std::shared_ptr<Context>> by_renderer;
};
Registry& registry() {
    // Allocated once and not deleted, so it remains usable while other statics are being torn down
    // at exit.
    static auto* r = new Registry;
    return *r;
}
// Set by init for the calling thread alone; another thread has no current context until it calls
// init itself.
thread_local std::shared_ptr<Context> t_current;

}  // namespace

// ---- Helpers shared by the layer's units ----

Xform Xform::rotation(double angle) {
    // The angle is in radians. With y running down the image, a positive angle turns clockwise: at
    // a quarter turn (1, 0) goes to (0, 1).
    const double c = std::cos(angle), s = std::sin(angle);
    return {{c, s, -s, c, 0, 0}};
}

Xform Xform::after(const Xform& f) const {
    // The result applies f first and this transform second. {1,0,0,1,10,0} after {2,0,0,2,0,0}
    // gives {2,0,0,2,10,0}, which takes x = 3 to 16; the other way round it would go to 26.
    const double* a = m;
    const double* b = f.m;
    return {{a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
             a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]}};
}

bool Xform::usable() const {
    // Bounding the entries keeps the products in the determinant far from overflow. The lower
    // bound then refuses transforms that flatten the plane or shrink it to almost nothing: a scale
    // of 1e-7 both ways has determinant 1e-14.
    for (double v : m)
        if (!finite(v) || std::fabs(v) > 1e15) return false;
    const double d = det();
    return finite(d) && std::fabs(d) > 1e-12;
}

// The absolute value lets mirrored transforms, whose determinant is negative, have a scale too.
double Xform::mean_scale() const { return std::sqrt(std::fabs(det())); }

Colour colour_of(float r, float g, float b, float a) {
    Colour out;
    const float in[4] = {r, g, b, a};
    // NaN fails both comparisons and reads 0.
    for (int i = 0; i < 4; ++i) out.c[i] = in[i] > 0.0f ? std::min(in[i], 1.0f) : 0.0f;
    return out;
}

Colour colour_of(const float* rgba, const Colour& fallback) {
    return rgba ? colour_of(rgba[0], rgba[1], rgba[2], rgba[3]) : fallback;
}

void journal_op(const char* operation, const char* format, ...) {
    va_list args;
    va_start(args, format);
    journal_formatted("nvg", operation, format, args);
    va_end(args);
}

std::string colour_text(const float* rgba) {
    if (!rgba) return "(null)";
    // A float printed with %g takes at most 12 characters, so four and their commas come to 51 and
    // fit.
    char text[96];
    std::snprintf(text, sizeof(text), "%g,%g,%g,%g", static_cast<double>(rgba[0]),
                  static_cast<double>(rgba[1]), static_cast<double>(rgba[2]), static_cast<double>(rgba[3]));
    return text;
}

Context* current() {
    Context* c = t_current.get();
    // A context terminated by another thread is still held here but reads as none from then on.
    return c && c->alive ? c : nullptr;
}

Context* drawing() {
    Context* c = current();
    return c && c->in_frame ? c : nullptr;
}

Context::Context() = default;

Context::~Context() {
    // Cairo may still hold a reference to the last face used for drawing, so a FreeType face
    // closes with cairo's last reference, which can come as late as the cairo_destroy below.
    drop_fonts(*this);
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
}

// ---- Contexts ----

bool init(Renderer* renderer, bool antialias) {
    NVG_JOURNAL("init", "%u %d", renderer ? renderer->get_api_type() : 0u, antialias ? 1 : 0);
    if (!renderer) return TDC_FAIL("nvg init: no renderer");
    Registry& r = registry();
    std::shared_ptr<Context> c;
    {
        std::lock_guard lock(r.lock);
        auto& slot = r.by_renderer[renderer];
        // A second init for the same renderer, from this or another thread, gets the same context
        // with its fonts and only updates the antialias setting.
        if (!slot) {
            slot = std::make_shared<Context>();
            slot->renderer = renderer;
            slot->texture = std::make_shared<Texture>();
            slot->texture->set_name("vector graphics");
        }
        c = slot;
    }
    c->antialias = antialias;
    // The thread's previous context loses this reference; if it was already terminated, this may
    // be what destroys it.
    t_current = std::move(c);
    return true;
}

void terminate(Renderer* renderer) {
    NVG_JOURNAL("terminate", "%u", renderer ? renderer->get_api_type() : 0u);
    Registry& r = registry();
    std::shared_ptr<Context> c;
    {
        std::lock_guard lock(r.lock);
        const auto it = r.by_renderer.find(renderer);
        if (it == r.by_renderer.end()) return;
        // Taken out of the map under the lock, so only one of two racing calls goes on to unload
        // the texture. The reference held in c keeps the context alive through the steps below.
        c = std::move(it->second);
        r.by_renderer.erase(it);
    }
    c->alive = false;
    // The renderer is called here, so it must outlive this call.
    if (c->uploaded && c->renderer) c->renderer->texture_unload(c->texture->get_data_ptr());
    c->uploaded = false;
    if (t_current == c) t_current.reset();
}

bool has_context(Renderer* renderer) {
    Registry& r = registry();
    std::lock_guard lock(r.lock);
    // This asks about the renderer, whichever thread set it up, and not about the calling thread's
    // current context.
    return r.by_renderer.count(renderer) > 0;
}

bool begin_frame(int width, int height, float pixel_ratio) {
    NVG_JOURNAL("begin_frame", "%d %d %g", width, height, static_cast<double>(pixel_ratio));
    Context* c = current();
    if (!c) return false;
    // Cleared first, so after a refused frame the drawing operations do nothing instead of adding
    // to the previous image.
    c->in_frame = false;
    const double iw = static_cast<double>(width) * pixel_ratio,
                 ih = static_cast<double>(height) * pixel_ratio;
    // The comparisons on the ratio and the sides are negated so that NaN is refused too.
    if (width <= 0 || height <= 0 || !(pixel_ratio > 0.0f) || !finite(pixel_ratio) ||
        !(iw < kMaxImageSide + 1.0) || !(ih < kMaxImageSide + 1.0))
        return TDC_FAIL(
            "nvg begin_frame: a frame of %d x %d at ratio %g is refused (at most %d pixels a side)", width,
            height, static_cast<double>(pixel_ratio), kMaxImageSide);
    // A tiny frame still gets one pixel: width 1 at ratio 0.25 rounds to 0 and is raised to 1. A
    // frame of 800 by 600 at 1.5 gives an image of 1200 by 900.
    const int image_w = std::max(1, static_cast<int>(std::lround(iw)));
    const int image_h = std::max(1, static_cast<int>(std::lround(ih)));
    if (!c->surface || image_w != c->image_width || image_h != c->image_height) {
        if (c->cr) cairo_destroy(c->cr);
        if (c->surface) cairo_surface_destroy(c->surface);
        // Cleared before the creation that may fail, so neither the destructor nor the next frame
        // destroys it twice.
        c->cr = nullptr;
        c->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image_w, image_h);
        // On failure cairo returns an error surface, not null, so the status has to be asked.
        // Leaving surface null makes the next begin_frame try again.
        if (cairo_surface_status(c->surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(c->surface);
            c->surface = nullptr;
            c->image_width = c->image_height = 0;
            return TDC_FAIL("nvg begin_frame: no image of %d x %d", image_w, image_h);
        }
        c->cr = cairo_create(c->surface);
        c->image_width = image_w;
        c->image_height = image_h;
    }
    cairo_t* cr = c->cr;
    cairo_identity_matrix(cr);
    // The image is reused between frames of equal size, so the old pixels are wiped with CLEAR;
    // OVER must be put back, or later drawing would erase too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, c->antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    c->width = width;
    c->height = height;
    c->ratio = pixel_ratio;
    // States left over from unmatched saves go, and one default state remains, which state()
    // relies on.
    c->states.assign(1, State{});
    path_clear(*c);
    c->in_frame = true;
    return true;
}

// ---- State and transforms ----

void reset() {
    NVG_JOURNAL("reset", nullptr);
    // Only the top state returns to its defaults; the saved ones and the path stay.
    if (Context* c = drawing()) c->state() = State{};
}

void save() {
    NVG_JOURNAL("save", nullptr);
    Context* c = drawing();
    if (!c) return;
    // A stack deeper than any drawing needs: further saves are refused.
    if (c->states.size() >= 64) {
        TDC_FAIL("nvg save: the state stack is full (64 states)");
        return;
    }
    c->states.push_back(c->state());
}

void restore() {
    NVG_JOURNAL("restore", nullptr);
    Context* c = drawing();
    // The bottom state is never popped, so a surplus restore does nothing.
    if (c && c->states.size() > 1) c->states.pop_back();
}

void reset_transform() {
    NVG_JOURNAL("reset_transform", nullptr);
    if (Context* c = drawing()) c->state().xform = Xform{};
}

namespace {

// The transform applied before the state's (NanoVG's premultiplication).
void transform_by(const Xform& t) {
    // The newest call acts on coordinates first: after translate(10, 0) and then scale(2, 2), x =
    // 3 lands at 16.
    if (Context* c = drawing()) c->state().xform = c->state().xform.after(t);
}

}  // namespace

void translate(float x, float y) {
    NVG_JOURNAL("translate", "%g %g", static_cast<double>(x), static_cast<double>(y));
    transform_by(Xform::translation(x, y));
}

void rotate(float angle) {
    NVG_JOURNAL("rotate", "%g", static_cast<double>(angle));
    transform_by(Xform::rotation(angle));
}

void scale(float x, float y) {
    NVG_JOURNAL("scale", "%g %g", static_cast<double>(x), static_cast<double>(y));
    // A zero factor makes the transform singular, so path commands are dropped until a restore or
    // reset brings a usable one back.
    transform_by(Xform::scaling(x, y));
}

}  // namespace tdc::nvg
