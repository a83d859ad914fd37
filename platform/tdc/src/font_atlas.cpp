/*
 * Rasterises ranges of TrueType characters into one-byte-per-pixel coverage atlases with
 * stb_truetype. bake_font_range packs a chosen range and also returns quads, texture coordinates,
 * advances and kerning in pixels, while bake_font_atlas bakes the printable ASCII characters and
 * returns the coverage alone. Both check the sizes and the font's tables before stb_truetype
 * parses the bytes, because that library does not bound its own reads. Both build into locals and
 * move the result out last, so a failure leaves the caller's output as it was.
 */
#include "tdc/font_atlas.h"

#include <cmath>
#include <memory>

#include "tdc/texture.h"

// The library's one stb_truetype: the GUI's font atlases (ImGui) link against it too, so it is
// not static, and its packer is stb_rect_pack's (stb_rect_pack.cpp), as ImGui's is.
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#ifndef __clang__  // GCC only
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
#pragma GCC diagnostic ignored "-Wshadow"
// Internal to the engine library, like ImGui, which is their other user; the C library they
// include is not.
#include <assert.h>
#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#pragma GCC visibility push(hidden)
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC visibility pop
#pragma GCC diagnostic pop

namespace tdc {

namespace {
constexpr int kFirstGlyph = 32;

// TrueType stores its numbers big-endian: the bytes 01 02 read as 0x0102.
u32 be16(const u8* at) { return static_cast<u32>(at[0]) << 8 | at[1]; }
u32 be32(const u8* at) { return be16(at) << 16 | be16(at + 2); }
// Characters 32 to 126, which makes 95 glyphs.
constexpr int kGlyphs = 127 - kFirstGlyph;

// The pairs of the first kern subtable when it is format 0 and horizontal, as stb_truetype and
// FreeType read it, bounded by the table: (left << 32 | right) to design units.
void read_kern_pairs(const stbtt_fontinfo& info, size_t size, std::unordered_map<u64, i32>* pairs) {
    // The table count sits at byte 4 and the 16-byte table records start at byte 12, each with its
    // tag, checksum, offset and length. The directory itself is read without a bound, so the font
    // must have passed truetype_glyphs_within first.
    const u8* data = info.data;
    const u32 tables = be16(data + 4);
    for (u32 i = 0; i < tables; ++i) {
        const u8* entry = data + 12 + i * 16;
        if (entry[0] != 'k' || entry[1] != 'e' || entry[2] != 'r' || entry[3] != 'n') continue;
        const size_t offset = be32(entry + 8), length = be32(entry + 12);
        // Comparing with size - offset avoids a sum that could wrap. The 18 bytes are the table
        // header (4) and the subtable header (14) that stand before the pairs.
        if (offset > size || length > size - offset || length < 18) return;
        const u8* kern = data + offset;
        if (be16(kern + 2) < 1 || be16(kern + 8) != 1) return;  // format 0, horizontal
        const size_t count = be16(kern + 10);
        // A pair takes 6 bytes, so 10 pairs need a table of at least 18 + 60 = 78 bytes.
        if (18 + count * 6 > length) return;
        for (size_t p = 0; p < count; ++p) {
            // Two glyph indices, then a signed distance: the cast to i16 turns 0xFFCE into -50,
            // which moves the glyphs closer.
            const u8* pair = kern + 18 + p * 6;
            (*pairs)[u64{be16(pair)} << 32 | be16(pair + 2)] = static_cast<i16>(be16(pair + 4));
        }
        return;
    }
}

}  // namespace

// Quads are relative to the pen on the baseline with y pointing down, and kerning is keyed by
// glyph index, not by character. The call fails unless every glyph fits, so a caller can try again
// with a larger atlas.
bool bake_font_range(const u8* font, size_t size, float pixel_height, u32 width, u32 height, u32 first,
                     u32 count, u32 oversample, GlyphSet* out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (width == 0 || height == 0 || width > kTextureMaxSide || height > kTextureMaxSide)
        return fail("the atlas size is 0 or past the texture limits");
    if (!std::isfinite(pixel_height) || pixel_height <= 0.0f || pixel_height > static_cast<f32>(height))
        return fail("the size is not finite, not above 0 or above the atlas's height");
    if (count == 0 || count > kMaxFontRangeChars) return fail("the character count is 0 or past 65,536");
    // Subtracting from the limit keeps first + count from overflowing: with first at U+10FFFF,
    // only a count of 1 passes.
    if (first > kMaxCodePoint || count > kMaxCodePoint + 1 - first)
        return fail("the character range runs past U+10FFFF");
    if (oversample < 1 || oversample > 4) return fail("the oversampling is not 1 to 4");
    if (!truetype_glyphs_within(font, size, first, count))
        return fail(
            "the bytes are not a single TrueType font with glyf outlines, or its tables point outside it");
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font, 0)) return fail("the bytes are not a font");

    GlyphSet set;
    set.width = width;
    set.height = height;
    set.coverage.assign(static_cast<size_t>(width) * height, 0);
    std::vector<stbtt_packedchar> packed(count);
    // The stride of 0 below means tightly packed rows, and the padding of 1 leaves a texel between
    // glyphs so that filtering does not pick up a neighbour.
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, set.coverage.data(), static_cast<int>(width), static_cast<int>(height), 0, 1,
                         nullptr))
        return fail("the packer cannot start");
    // Only the width is oversampled: at 4 a glyph takes about four times its width in the atlas,
    // while its quad keeps its size on screen.
    stbtt_PackSetOversampling(&pack, oversample, 1);
    const int all_fit = stbtt_PackFontRange(&pack, font, 0, pixel_height, static_cast<int>(first),
                                            static_cast<int>(count), packed.data());
    stbtt_PackEnd(&pack);
    if (!all_fit) return fail("the glyphs do not all fit in the atlas");

    // Descent is negative below the baseline, so subtracting it adds. An ascent of 1500 and a
    // descent of -500 at 20 pixels give a scale of 0.01, an ascent of 15 and, with no gap, a line
    // height of 20.
    const f32 scale = stbtt_ScaleForPixelHeight(&info, pixel_height);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    set.ascent = static_cast<f32>(ascent) * scale;
    set.line_height = static_cast<f32>(ascent - descent + gap) * scale;
    const f32 iw = 1.0f / static_cast<f32>(width), ih = 1.0f / static_cast<f32>(height);
    std::unordered_map<u32, bool> used_glyphs;
    for (u32 i = 0; i < count; ++i) {
        const stbtt_packedchar& p = packed[i];
        FontGlyph g;
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        g.u0 = static_cast<f32>(p.x0) * iw;
        g.v0 = static_cast<f32>(p.y0) * ih;
        g.u1 = static_cast<f32>(p.x1) * iw;
        g.v1 = static_cast<f32>(p.y1) * ih;
        g.advance = p.xadvance;
        // A character that the font lacks gets index 0, the missing-glyph shape.
        g.index = static_cast<u32>(stbtt_FindGlyphIndex(&info, static_cast<int>(first + i)));
        // Blanks such as the space have an empty rectangle: they move the pen and draw nothing.
        g.has_quad = p.x1 > p.x0 && p.y1 > p.y0;
        used_glyphs[g.index] = true;
        set.glyphs.emplace(first + i, g);
    }
    std::unordered_map<u64, i32> pairs;
    read_kern_pairs(info, size, &pairs);
    // The left glyph is in the key's high half and the right one in its low 16 bits. Pairs with a
    // glyph outside the baked range are dropped, since text drawn from this set cannot meet them.
    for (const auto& [key, value] : pairs)
        if (used_glyphs.count(static_cast<u32>(key >> 32)) &&
            used_glyphs.count(static_cast<u32>(key & 0xFFFFu)))
            set.kerning.emplace(key, static_cast<f32>(value) * scale);
    if (out) *out = std::move(set);
    return true;
}

// The glyph positions are thrown away with the local array, so the caller gets an image and no way
// to look up a character in it.
bool bake_font_atlas(const u8* font, size_t size, float pixel_height, u32 width, u32 height,
                     std::vector<u8>* coverage, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (width == 0 || height == 0 || width > kTextureMaxSide || height > kTextureMaxSide)
        return fail("the atlas size is 0 or past the texture limits");
    if (!std::isfinite(pixel_height) || pixel_height <= 0.0f) return fail("the pixel height is not positive");
    if (!truetype_tables_within(font, size)) return fail("the bytes are not a font, or a cut one");
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font, stbtt_GetFontOffsetForIndex(font, 0)))
        return fail("the bytes are not a font");
    std::vector<u8> pixels(static_cast<size_t>(width) * height);
    stbtt_bakedchar glyphs[kGlyphs];
    // A positive result is the first unused row. A negative one means that only some glyphs
    // fitted, and 0 that none did.
    const int rows = stbtt_BakeFontBitmap(font, 0, pixel_height, pixels.data(), static_cast<int>(width),
                                          static_cast<int>(height), kFirstGlyph, kGlyphs, glyphs);
    if (rows <= 0) return fail("the glyphs do not fit in the atlas");
    if (coverage) *coverage = std::move(pixels);
    return true;
}

}  // namespace tdc
