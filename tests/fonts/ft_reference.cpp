/*
 * Renders and measures text with FreeType directly, giving the tests a result to hold the engine's
 * text against. A Face opens a font file once and keeps one factor from font units to pixels,
 * which its ascent, kerning and width use, while its bitmaps come from FreeType at the size set in
 * the constructor. Callers check ok() first, because the methods that load glyphs use the face
 * without testing it. The rendered images then go to coverage_matches, which tolerates small
 * differences in rasterising but not in shape or amount of ink.
 */
#include "fonts/ft_reference.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ft_reference {

namespace {

// The header declares the handles as void pointers and so needs no FreeType include; the cast back
// is made here.
FT_Face as_face(void* f) { return static_cast<FT_Face>(f); }

}  // namespace

// Either failure returns early with face_ null, which ok() reports. library_ is stored before the
// face is opened, so the destructor still releases it when the file cannot be read.
Face::Face(const std::string& file, float size) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) return;
    library_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &face)) return;
    face_ = face;
    // The engine's size is ascent minus descent: the em is scaled so that the two span it.
    const double em = size * face->units_per_EM / static_cast<double>(face->ascender - face->descender);
    // The size is in 1/64 units, and at 72 dpi a point is a pixel. With 2048 units per em,
    // ascender 1900 and descender -500, size 32 gives an em of 32 * 2048 / 2400 = 27.31 pixels,
    // passed as 1748. scale_ comes from the unrounded em and is 32 / 2400 = 0.0133.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
    scale_ = em / face->units_per_EM;
}

// The face goes before the library: FT_Done_FreeType also destroys the faces it owns, and
// releasing the face afterwards would touch freed memory.
Face::~Face() {
    if (face_) FT_Done_Face(as_face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

double Face::ascent() const { return face_ ? as_face(face_)->ascender * scale_ : 0; }

// A transform stays on the face between calls, so it is cleared before loading. A code point the
// font lacks loads the missing-glyph shape and still returns true; false means that loading or
// rendering failed.
bool Face::glyph(std::uint32_t code_point, Glyph* out) const {
    FT_Face face = as_face(face_);
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Char(face, code_point, FT_LOAD_NO_HINTING | FT_LOAD_RENDER)) return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    out->width = static_cast<int>(b.width);
    out->height = static_cast<int>(b.rows);
    out->left = face->glyph->bitmap_left;
    out->top = face->glyph->bitmap_top;
    // linearHoriAdvance is the unhinted advance in 16.16 fixed point, so 65536 is one pixel and
    // the fraction survives.
    out->advance = face->glyph->linearHoriAdvance / 65536.0;
    out->bitmap.assign(static_cast<size_t>(out->width) * out->height, 0);
    // The source rows are b.pitch bytes apart, which may exceed the width; the copy is packed to
    // exactly width bytes a row.
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->bitmap[static_cast<size_t>(y) * out->width + x] = b.buffer[y * b.pitch + x];
    return true;
}

// Unscaled kerning is in font units and keeps the fraction that FreeType's default mode would
// round to whole pixels.
double Face::kerning(std::uint32_t left, std::uint32_t right) const {
    FT_Face face = as_face(face_);
    FT_Vector k;
    const FT_UInt a = FT_Get_Char_Index(face, left), b = FT_Get_Char_Index(face, right);
    if (!a || !b || FT_Get_Kerning(face, a, b, FT_KERNING_UNSCALED, &k)) return 0;
    return k.x * scale_;
}

// Adds up the same kerning and advances as render does without whole_advances, but draws nothing.
double Face::width(const std::string& text) const {
    FT_Face face = as_face(face_);
    double pen = 0;
    FT_UInt previous = 0;
    for (unsigned char c : text) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous && index) {
            FT_Vector k;
            if (!FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &k)) pen += k.x * scale_;
        }
        // Font units scaled exactly: FreeType's own size rounds the em to 1/64 pixel.
        if (!FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE)) pen += face->glyph->advance.x * scale_;
        // Stored even when it is 0, so no kerning is applied across a character the font lacks.
        previous = index;
    }
    return pen;
}

Image Face::render(const std::string& text, float x, float y, int width, int height,
                   bool whole_advances) const {
    Image img;
    img.width = width;
    img.height = height;
    img.coverage.assign(static_cast<size_t>(width) * height, 0);
    FT_Face face = as_face(face_);
    double pen = x;
    FT_UInt previous = 0;
    for (unsigned char c : text) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous && index) {
            FT_Vector k;
            if (!FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &k)) {
                const double px = k.x * scale_;
                // Kerning and advance are rounded separately, as make_charset rounds them. An
                // advance of 18.6 with kerning of -0.4 moves the pen 19 + 0 pixels, where rounding
                // the sum of 18.2 would give 18.
                pen += whole_advances ? std::round(px) : px;
            }
        }
        // The pen's fraction goes into the outline, so that the bitmap lands at the pen's pixel.
        const double whole = std::floor(pen);
        // A pen at 30.25 becomes whole pixel 30 and a shift of 16/64 in the outline.
        FT_Vector delta{static_cast<FT_Pos>(std::lround((pen - whole) * 64.0)), 0};
        FT_Set_Transform(face, nullptr, &delta);
        if (!FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER)) {
            const FT_Bitmap& b = face->glyph->bitmap;
            const int left = static_cast<int>(whole) + face->glyph->bitmap_left;
            // bitmap_top counts upwards from the baseline while image rows count downwards:
            // baseline 60 and a top of 20 put the first row at 40.
            const int top = static_cast<int>(std::lround(y)) - face->glyph->bitmap_top;
            for (int gy = 0; gy < static_cast<int>(b.rows); ++gy)
                for (int gx = 0; gx < static_cast<int>(b.width); ++gx) {
                    const int px = left + gx, py = top + gy;
                    // Parts of a glyph outside the image are dropped, so text may run past the
                    // edges.
                    if (px < 0 || py < 0 || px >= width || py >= height) continue;
                    std::uint8_t& d = img.coverage[static_cast<size_t>(py) * width + px];
                    // Neighbouring glyphs can overlap; the sum is held at 255 instead of wrapping
                    // round in the byte.
                    d = static_cast<std::uint8_t>(std::min(255, d + b.buffer[gy * b.pitch + gx]));
                }
            const double advance = face->glyph->linearHoriAdvance / 65536.0;
            pen += whole_advances ? std::round(advance) : advance;
        }
        previous = index;
    }
    // The shift would otherwise remain on the face and move what later calls load.
    FT_Set_Transform(face, nullptr, nullptr);
    return img;
}

int lit_count(const Image& image) {
    return static_cast<int>(
        std::count_if(image.coverage.begin(), image.coverage.end(), [](std::uint8_t v) { return v >= 128; }));
}

// Writes the reason to why on a mismatch only; on a match the string keeps its former content.
bool coverage_matches(const Image& a, const Image& b, std::string* why) {
    if (a.width != b.width || a.height != b.height) {
        *why = "the images differ in size";
        return false;
    }
    // Positions outside the image count as unlit, so the neighbour search needs no special case at
    // the borders.
    auto lit = [](const Image& img, int x, int y) {
        return x >= 0 && y >= 0 && x < img.width && y < img.height && img.at(x, y) >= 128;
    };
    auto near_lit = [&](const Image& img, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (lit(img, x + dx, y + dy)) return true;
        return false;
    };
    // Counted in both directions: one alone would accept an image whose ink is merely a part of
    // the other's.
    int stray = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (lit(a, x, y) && !near_lit(b, x, y)) ++stray;
            if (lit(b, x, y) && !near_lit(a, x, y)) ++stray;
        }
    const int na = lit_count(a), nb = lit_count(b);
    if (stray > 0) {
        *why = std::to_string(stray) + " lit pixels have no lit neighbour in the other image (lit " +
               std::to_string(na) + " and " + std::to_string(nb) + ")";
        return false;
    }
    // Two blank images have no stray pixels and equal counts, so they are refused explicitly.
    // Counts of 200 and 220 pass, since 20 * 10 is not above 220; 200 and 230 fail, since 300 is
    // above 230.
    if (na == 0 || nb == 0 || std::abs(na - nb) * 10 > std::max(na, nb)) {
        *why =
            "lit counts " + std::to_string(na) + " and " + std::to_string(nb) + " differ by more than 10 %";
        return false;
    }
    return true;
}

}  // namespace ft_reference
