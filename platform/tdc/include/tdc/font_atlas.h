#pragma once
// Font atlases baked from TrueType fonts with stb_truetype: the glyphs of printable ASCII (32 to
// 126) at one pixel height, packed row by row into a one-channel coverage image. Texture loads and
// the font libraries share this one helper.

#include <string>
#include <vector>

#include "tdc/types.h"

namespace tdc {

// The atlas's coverage bytes (width x height, rows from top to bottom). False, with the reason,
// for a size of 0 or past the texture limits, a pixel height that is not positive and finite,
// bytes that are not a single font or whose tables lie past their end, or glyphs that do not all
// fit. The glyph data inside the tables is taken as the font gives it: fonts are demo files.
// stb_truetype trusts the offsets it reads: whether the bytes are a single font (no collection)
// whose table directory and tables lie within them.
bool font_tables_within(const u8* font, size_t size);

bool bake_font_atlas(const u8* font, size_t size, float pixel_height, u32 width, u32 height,
                     std::vector<u8>* coverage, std::string* error);

}  // namespace tdc
