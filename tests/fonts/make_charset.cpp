// Makes a bitmap charset font with FreeType: the text BMFont description NAME.fnt and its page
// image NAME.png (white, coverage in alpha) of characters 32 to 126 of a TrueType file.
//   make_charset FONT.ttf SIZE OUT_DIR NAME

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fonts/ft_reference.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Packs the glyphs in rows from the top left and collects the description as text while doing so.
// Returns 2 for wrong arguments, 1 for a failure and 0 on success.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_charset FONT.ttf SIZE OUT_DIR NAME\n");
        return 2;
    }
    const std::string font = argv[1], dir = argv[3], name = argv[4];
    const float size = std::stof(argv[2]);
    ft_reference::Face face(font, size);
    if (!face.ok()) {
        std::fprintf(stderr, "make_charset: cannot open %s\n", font.c_str());
        return 1;
    }
    constexpr int kSide = 512;
    std::vector<unsigned char> rgba(static_cast<size_t>(kSide) * kSide * 4, 0);
    // The whole page is white with zero alpha, so blending between texels at a glyph's edge
    // changes its coverage and not its colour.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    const int base = static_cast<int>(std::lround(face.ascent()));
    std::string chars;
    int x = 1, y = 1, row = 0, count = 0;
    for (unsigned cp = 32; cp < 127; ++cp) {
        ft_reference::Face::Glyph g;
        if (!face.glyph(cp, &g)) continue;
        // One empty pixel is kept around the glyphs. At x = 500 a glyph 12 wide needs 500 + 12 + 1
        // = 513, more than 512, and starts a new row below the tallest glyph of this one.
        if (x + g.width + 1 > kSide) {
            x = 1;
            y += row + 1;
            row = 0;
        }
        // Checked before the glyph is copied, and before either file is opened, so this failure
        // writes no output.
        if (y + g.height + 1 > kSide) {
            std::fprintf(stderr, "make_charset: the glyphs do not fit\n");
            return 1;
        }
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                rgba[(static_cast<size_t>(y + gy) * kSide + x + gx) * 4 + 3] =
                    g.bitmap[static_cast<size_t>(gy) * g.width + gx];
        // yoffset runs from the top of the line to the bitmap: with base 26 and a glyph top of 20
        // it is 6. A space has an empty bitmap but still gets its line, for the advance.
        chars += "char id=" + std::to_string(cp) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
                 " width=" + std::to_string(g.width) + " height=" + std::to_string(g.height) +
                 " xoffset=" + std::to_string(g.left) + " yoffset=" + std::to_string(base - g.top) +
                 " xadvance=" + std::to_string(static_cast<int>(std::lround(g.advance))) +
                 " page=0 chnl=15\n";
        x += g.width + 1;
        row = std::max(row, g.height);
        ++count;
    }
    std::string kernings;
    int pairs = 0;
    for (unsigned a = 32; a < 127; ++a)
        for (unsigned b = 32; b < 127; ++b) {
            // Of the 95 * 95 = 9025 pairs, those whose kerning rounds to zero pixels are left out.
            const long amount = std::lround(face.kerning(a, b));
            if (amount == 0) continue;
            kernings += "kerning first=" + std::to_string(a) + " second=" + std::to_string(b) +
                        " amount=" + std::to_string(amount) + "\n";
            ++pairs;
        }
    // The counts stand ahead of their lists in the file, which is why both lists were gathered in
    // strings first.
    std::ofstream fnt(dir + "/" + name + ".fnt", std::ios::binary);
    fnt << "info face=\"" << name << "\" size=" << static_cast<int>(size) << " bold=0 italic=0 unicode=1\n"
        << "common lineHeight=" << static_cast<int>(std::lround(size)) << " base=" << base
        << " scaleW=" << kSide << " scaleH=" << kSide << " pages=1 packed=0\n"
        << "page id=0 file=\"" << name << ".png\"\n"
        << "chars count=" << count << "\n"
        << chars << "kernings count=" << pairs << "\n"
        << kernings;
    if (!fnt) return 1;
    const std::string png = dir + "/" + name + ".png";
    // stbi_write_png returns 0 on failure, the reverse of an exit code. Its last argument is the
    // length of a row in bytes.
    return stbi_write_png(png.c_str(), kSide, kSide, 4, rgba.data(), kSide * 4) ? 0 : 1;
}
