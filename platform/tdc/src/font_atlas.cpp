#include "tdc/font_atlas.h"

#include <cmath>

#include "tdc/texture.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace tdc {

namespace {
constexpr int kFirstGlyph = 32;
constexpr int kGlyphs = 127 - kFirstGlyph;
}  // namespace

bool bake_font_atlas(const u8* font, size_t size, float pixel_height, u32 width, u32 height,
                     std::vector<u8>* coverage, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (width == 0 || height == 0 || width > kTextureMaxSide || height > kTextureMaxSide)
        return fail("the atlas size is 0 or past the texture limits");
    if (!std::isfinite(pixel_height) || pixel_height <= 0.0f) return fail("the pixel height is not positive");
    if (!font || size == 0 || stbtt_GetFontOffsetForIndex(font, 0) < 0)
        return fail("the bytes are not a font");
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
