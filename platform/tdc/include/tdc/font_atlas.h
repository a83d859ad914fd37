#pragma once
// Font atlases baked from TrueType fonts with stb_truetype: the printable-ASCII atlas of texture
// loads (32 to 126, packed row by row), and the character ranges of tdc::Font, packed with
// stb_truetype's range packer. Every stb_truetype user of the library calls the two checks below
// before stb_truetype reads the bytes, since it trusts every offset it follows.

#include <string>
#include <unordered_map>
#include <vector>

#include "tdc/types.h"

namespace tdc {

// Whether the bytes are a single font (no collection) whose table directory and tables lie
// within them.
bool truetype_tables_within(const u8* font, size_t size);

// Whether every offset stb_truetype follows to map, measure and rasterise the characters
// [first, first + count) (and the missing glyph) stays within the bytes and its table: the head,
// maxp, hhea and hmtx counts, the cmap subtable that stb_truetype picks (formats 0, 4, 6, 12 and 13
// only), loca against glyf, each glyph's contours, flags and coordinates, and composite glyphs'
// components (no point matching, at most 8 levels, so a glyph that names itself fails). Fonts
// with CFF outlines fail too: the family rasterises glyf outlines only.
bool truetype_glyphs_within(const u8* font, size_t size, u32 first, u32 count);

bool bake_font_atlas(const u8* font, size_t size, float pixel_height, u32 width, u32 height,
                     std::vector<u8>* coverage, std::string* error);

// One glyph of a glyph source, in pixels relative to the pen on the baseline (y down), with its
// atlas rectangle in texture coordinates; a glyph without pixels (a space) has no quad.
struct FontGlyph {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    f32 advance = 0;
    u32 index = 0;  // the font's own glyph number, which kerning pairs name
    bool has_quad = false;
};

// Glyphs by code point, kerning in pixels by (left index << 32 | right index), and the coverage
// atlas they were cut from (one byte a texel, rows from the top).
struct GlyphSet {
    std::unordered_map<u32, FontGlyph> glyphs;
    std::unordered_map<u64, f32> kerning;
    u32 width = 0, height = 0;
    std::vector<u8> coverage;
    f32 ascent = 0, line_height = 0;
};

inline constexpr u32 kMaxFontRangeChars = 65536;
inline constexpr u32 kMaxCodePoint = 0x10FFFF;

// The characters [first, first + count) at `pixel_height` (ascent minus descent, in pixels) packed
// into a width x height atlas, with `oversample` horizontal oversampling (1 to 4), the glyphs'
// advances and the font's kern-table pairs among them. False with the reason for a size past the
// texture limits, a count of 0 or past kMaxFontRangeChars, a range past U+10FFFF, a height that is
// not finite, not above 0 or above the atlas's height, bytes that fail the two checks, or glyphs
// that do not all fit. The checks run before anything is allocated.
bool bake_font_range(const u8* font, size_t size, float pixel_height, u32 width, u32 height, u32 first,
                     u32 count, u32 oversample, GlyphSet* out, std::string* error);

}  // namespace tdc
