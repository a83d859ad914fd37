// The vector-graphics layer's text: TrueType faces read with FreeType, laid out by the layer with
// the faces' own advances and kerning, and drawn through cairo's FreeType backend.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

#include "nvg_context.h"
#include "tdc/failure_report.h"
#include "tdc/text.h"

namespace tdc::nvg {

namespace {

// Glyphs drawn larger than this (in image pixels) would make cairo rasterise images without bound.
constexpr double kMaxGlyphPixels = 2048.0;
// Glyph origins past this distance from the image (in its pixels) are not drawn; spacing and line
// heights are held to sizes far past any text.
constexpr double kMaxGlyphPosition = 1e6;
constexpr double kMaxSpacing = 1e4;
constexpr double kMaxLineHeight = 1e3;

// One FreeType library for every context: cairo may let go of a face on any thread, so opening
// and closing faces is serialised here, and the library lives as long as the process.
struct FtLibrary {
    std::mutex lock;
    FT_Library library = nullptr;
};
FtLibrary& ft() {
    static FtLibrary* f = [] {
        auto* made = new FtLibrary;
        if (FT_Init_FreeType(&made->library)) made->library = nullptr;
        return made;
    }();
    return *f;
}

void done_face(void* face) {
    std::lock_guard lock(ft().lock);
    FT_Done_Face(static_cast<FT_Face>(face));
}

const cairo_user_data_key_t kFaceKey{};

struct Placed {
    std::vector<cairo_glyph_t> glyphs;  // x from the line's start, y 0 on its baseline
    double width = 0;
};

}  // namespace

struct Font {
    FT_Face face = nullptr;  // owned by `cairo` once made
    cairo_font_face_t* cairo = nullptr;
    double units_per_em = 1, ascender = 0, descender = 0;
    ~Font() {
        if (cairo) cairo_font_face_destroy(cairo);
    }
    // Pixels per font unit at `size` (ascent minus descent).
    double scale(double size) const { return size / (ascender - descender); }
};

void drop_fonts(Context& c) { c.fonts.clear(); }

namespace {

const Font* font_of(Context& c) {
    const auto it = c.fonts.find(c.state().face);
    return it == c.fonts.end() ? nullptr : it->second.get();
}

bool usable_size(float size) { return size > 0.0f && finite(size); }

// The text's lines at the state's size, spacing and wrap width.
std::vector<Placed> lay_out(const Font& f, const State& s, const char* text) {
    std::vector<u32> chars;
    utils::utf8_code_points(std::string_view(text), &chars);
    const double scale = f.scale(s.font_size);
    const double spacing =
        finite(s.letter_spacing) ? std::clamp<double>(s.letter_spacing, -kMaxSpacing, kMaxSpacing) : 0.0;
    const double wrap = s.wrap_width > 0.0f && finite(s.wrap_width) ? s.wrap_width : 0.0;
    std::vector<Placed> lines(1);
    FT_UInt previous = 0;
    size_t break_at = 0;  // glyphs of the line before its last space, 0 for none
    double break_width = 0;
    for (u32 cp : chars) {
        Placed* line = &lines.back();
        if (cp == '\n') {
            lines.emplace_back();
            previous = 0, break_at = 0;
            continue;
        }
        const FT_UInt index = FT_Get_Char_Index(f.face, cp);
        double pen = line->width;
        if (previous && index) {
            FT_Vector k;
            if (!FT_Get_Kerning(f.face, previous, index, FT_KERNING_UNSCALED, &k)) pen += k.x * scale;
        }
        FT_Fixed advance = 0;
        FT_Get_Advance(f.face, index, FT_LOAD_NO_SCALE, &advance);
        const double end = pen + advance * scale;
        if (wrap > 0 && end > wrap && !line->glyphs.empty() && cp != ' ') {
            // Past the wrap width: the line ends at its last space, else before this character.
            Placed next;
            if (break_at > 0) {
                const size_t from = break_at + 1;
                const double shift = from < line->glyphs.size() ? line->glyphs[from].x : line->width;
                for (size_t i = from; i < line->glyphs.size(); ++i) {
                    cairo_glyph_t g = line->glyphs[i];
                    g.x -= shift;
                    next.glyphs.push_back(g);
                }
                next.width = line->width - shift;
                line->glyphs.resize(break_at);
                line->width = break_width;
            }
            if (next.glyphs.empty()) previous = 0;
            lines.push_back(std::move(next));
            line = &lines.back();
            break_at = 0;
            pen = line->width;
        }
        if (cp == ' ' && !line->glyphs.empty()) break_at = line->glyphs.size(), break_width = line->width;
        line->glyphs.push_back({index, pen, 0});
        line->width = pen + advance * scale + spacing;
        previous = index;
    }
    // The spacing after a line's last glyph is no part of it.
    for (Placed& l : lines)
        if (!l.glyphs.empty()) l.width -= spacing;
    return lines;
}

// The baseline's offset from the given y, and the line's offset from the given x.
double baseline_offset(const Font& f, const State& s) {
    const double scale = f.scale(s.font_size);
    const double ascent = f.ascender * scale, descent = f.descender * scale;
    if (s.align & ALIGN_TOP) return ascent;
    if (s.align & ALIGN_MIDDLE) return (ascent + descent) * 0.5;
    if (s.align & ALIGN_BOTTOM) return descent;
    return 0;
}
double line_offset(const State& s, double width) {
    if (s.align & ALIGN_CENTER) return -width * 0.5;
    if (s.align & ALIGN_RIGHT) return -width;
    return 0;
}
double line_step(const State& s) {
    const double h =
        finite(s.line_height) && s.line_height > 0.0f ? std::min<double>(s.line_height, kMaxLineHeight) : 1.0;
    return s.font_size * h;
}

}  // namespace

void text_at(Context& c, double x, double y, const char* text) {
    const Font* f = font_of(c);
    const State& s = c.state();
    const Xform d = c.device();
    if (!f || !text || !*text || !usable_size(s.font_size) || !d.usable() || !all_finite(x, y)) return;
    const double em = s.font_size * f->units_per_em / (f->ascender - f->descender);
    if (em * d.mean_scale() > kMaxGlyphPixels) {
        TDC_FAIL("nvg text: glyphs of %g pixels are past the %g the layer draws", em * d.mean_scale(),
                 kMaxGlyphPixels);
        return;
    }
    std::vector<Placed> lines = lay_out(*f, s, text);
    cairo_t* cr = c.cr;
    const cairo_matrix_t m = d.cairo();
    cairo_set_matrix(cr, &m);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, c.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_face(cr, f->cairo);
    cairo_set_font_size(cr, em);
    cairo_set_source_rgba(cr, s.fill.c[0], s.fill.c[1], s.fill.c[2], s.fill.c[3]);
    double baseline = y + baseline_offset(*f, s);
    for (Placed& line : lines) {
        const double left = x + line_offset(s, line.width);
        // Glyphs far off the image are left out, so that cairo never meets a position it cannot hold.
        size_t kept = 0;
        for (const cairo_glyph_t& g : line.glyphs) {
            double ix, iy;
            d.apply(g.x + left, baseline, &ix, &iy);
            if (std::fabs(ix) < kMaxGlyphPosition && std::fabs(iy) < kMaxGlyphPosition)
                line.glyphs[kept++] = {g.index, g.x + left, baseline};
        }
        if (kept > 0)
            cairo_show_glyphs(cr, line.glyphs.data(), static_cast<int>(std::min<size_t>(kept, 1u << 30)));
        baseline += line_step(s);
    }
    cairo_identity_matrix(cr);
}

void text_bounds_of(Context& c, double x, double y, const char* text, float bounds[4]) {
    const Font* f = font_of(c);
    const State& s = c.state();
    if (!f || !text || !usable_size(s.font_size) || !all_finite(x, y)) return;
    const std::vector<Placed> lines = lay_out(*f, s, text);
    const double scale = f->scale(s.font_size);
    const double first = y + baseline_offset(*f, s);
    double xmin = 0, xmax = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double left = x + line_offset(s, lines[i].width);
        xmin = i == 0 ? left : std::min(xmin, left);
        xmax = i == 0 ? left + lines[i].width : std::max(xmax, left + lines[i].width);
    }
    bounds[0] = static_cast<float>(xmin);
    bounds[1] = static_cast<float>(first - f->ascender * scale);
    bounds[2] = static_cast<float>(xmax);
    bounds[3] = static_cast<float>(first + line_step(s) * static_cast<double>(lines.size() - 1) -
                                   f->descender * scale);
}

namespace {

// The size, face and alignment of text_prepare and text_draw.
void prepare(State& s, float size, const char* face, int alignment) {
    s.font_size = size;
    s.face = face ? face : "";
    s.align = alignment;
}

}  // namespace

// ---- The operations ----

bool load_font(const char* name, const char* file) {
    NVG_JOURNAL("load_font", "%s %s", text_or_null(name), text_or_null(file));
    Context* c = current();
    if (!c) return false;
    if (!name || !file || !*file) return TDC_FAIL("nvg load_font: no font name or file");
    FtLibrary& lib = ft();
    FT_Face face = nullptr;
    {
        std::lock_guard lock(lib.lock);
        if (!lib.library || FT_New_Face(lib.library, file, 0, &face)) face = nullptr;
    }
    if (!face) return TDC_FAIL("nvg load_font: \"%s\" is no font FreeType opens", file);
    bool ok = FT_IS_SCALABLE(face) && face->units_per_EM > 0 && face->ascender > face->descender;
    // Every glyph must load: a file cut short or with broken outlines is refused here, not when
    // some later text reaches the broken glyph.
    for (FT_Long i = 0; ok && i < face->num_glyphs; ++i)
        ok = FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
    if (!ok) {
        done_face(face);
        return TDC_FAIL("nvg load_font: \"%s\" has glyphs that do not load", file);
    }
    auto font = std::make_unique<Font>();
    font->face = face;
    font->units_per_em = face->units_per_EM;
    font->ascender = face->ascender;
    font->descender = face->descender;
    font->cairo = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    if (cairo_font_face_status(font->cairo) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(font->cairo, &kFaceKey, face, done_face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(font->cairo);
        font->cairo = nullptr;
        done_face(face);
        return TDC_FAIL("nvg load_font: cairo takes no face of \"%s\"", file);
    }
    c->fonts[name] = std::move(font);
    return true;
}

void font_params(float size, const char* face, float letter_spacing) {
    NVG_JOURNAL("font_params", "%g %s %g", static_cast<double>(size), text_or_null(face),
                static_cast<double>(letter_spacing));
    Context* c = drawing();
    if (!c) return;
    State& s = c->state();
    s.font_size = size;
    s.face = face ? face : "";
    s.letter_spacing = letter_spacing;
}

void text_params(int alignment, float line_height, float wrap_width) {
    NVG_JOURNAL("text_params", "%d %g %g", alignment, static_cast<double>(line_height),
                static_cast<double>(wrap_width));
    Context* c = drawing();
    if (!c) return;
    State& s = c->state();
    s.align = alignment;
    s.line_height = line_height;
    s.wrap_width = wrap_width;
}

void text(float x, float y, const char* text) {
    NVG_JOURNAL("text", "%g %g %s", static_cast<double>(x), static_cast<double>(y), text_or_null(text));
    if (Context* c = drawing()) text_at(*c, x, y, text);
}

void text_bounds(float x, float y, float* bounds, const char* text) {
    NVG_JOURNAL("text_bounds", "%g %g %s", static_cast<double>(x), static_cast<double>(y),
                text_or_null(text));
    if (!bounds) return;
    std::fill(bounds, bounds + 4, 0.0f);
    if (Context* c = drawing()) text_bounds_of(*c, x, y, text, bounds);
}

void text_prepare(float size, const char* face, int alignment) {
    NVG_JOURNAL("text_prepare", "%g %s %d", static_cast<double>(size), text_or_null(face), alignment);
    if (Context* c = drawing()) prepare(c->state(), size, face, alignment);
}

void text_render(float x, float y, float r, float g, float b, float a, const char* text) {
    NVG_JOURNAL("text_render", "%g %g %g %g %g %g %s", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(r), static_cast<double>(g), static_cast<double>(b),
                static_cast<double>(a), text_or_null(text));
    Context* c = drawing();
    if (!c) return;
    c->state().fill = colour_of(r, g, b, a);
    text_at(*c, x, y, text);
}

void text_draw(float size, const char* face, int alignment, float x, float y, float r, float g, float b,
               float a, const char* text) {
    NVG_JOURNAL("text_draw", "%g %s %d %g %g %g %g %g %g %s", static_cast<double>(size), text_or_null(face),
                alignment, static_cast<double>(x), static_cast<double>(y), static_cast<double>(r),
                static_cast<double>(g), static_cast<double>(b), static_cast<double>(a), text_or_null(text));
    Context* c = drawing();
    if (!c) return;
    prepare(c->state(), size, face, alignment);
    c->state().fill = colour_of(r, g, b, a);
    text_at(*c, x, y, text);
}

}  // namespace tdc::nvg
