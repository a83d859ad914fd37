#include "tdc/font_atlas.h"

#include <cmath>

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
constexpr int kGlyphs = 127 - kFirstGlyph;

u32 be(const u8* at, int bytes) {
    u32 v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | at[i];
    return v;
}

}  // namespace

bool font_tables_within(const u8* font, size_t size) {
    if (!font) return false;
    if (size < 12) return false;
    const u32 tag = be(font, 4);
    if (tag != 0x00010000u && tag != 0x74727565u /* "true" */ && tag != 0x4f54544fu /* "OTTO" */)
        return false;
    const size_t tables = be(font + 4, 2);
    if (tables == 0 || 12 + tables * 16 > size) return false;
    for (size_t i = 0; i < tables; ++i) {
        const u8* entry = font + 12 + i * 16;
        const size_t offset = be(entry + 8, 4), length = be(entry + 12, 4);
        if (offset > size || length > size - offset) return false;
    }
    return true;
}

bool bake_font_atlas(const u8* font, size_t size, float pixel_height, u32 width, u32 height,
                     std::vector<u8>* coverage, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (width == 0 || height == 0 || width > kTextureMaxSide || height > kTextureMaxSide)
        return fail("the atlas size is 0 or past the texture limits");
    if (!std::isfinite(pixel_height) || pixel_height <= 0.0f) return fail("the pixel height is not positive");
    if (!font_tables_within(font, size)) return fail("the bytes are not a font, or a cut one");
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font, stbtt_GetFontOffsetForIndex(font, 0)))
        return fail("the bytes are not a font");
    std::vector<u8> pixels(static_cast<size_t>(width) * height);
    stbtt_bakedchar glyphs[kGlyphs];
    const int rows = stbtt_BakeFontBitmap(font, 0, pixel_height, pixels.data(), static_cast<int>(width),
                                          static_cast<int>(height), kFirstGlyph, kGlyphs, glyphs);
    if (rows <= 0) return fail("the glyphs do not fit in the atlas");
    if (coverage) *coverage = std::move(pixels);
    return true;
}

}  // namespace tdc
