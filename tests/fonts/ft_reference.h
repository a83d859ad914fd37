#pragma once
// Reference text rendering with FreeType, independent of the engine's stb_truetype path: a string
// drawn from the same font file at the same size (ascent minus descent in pixels) and baseline
// origin, hinting off, the pen advanced by FreeType's own advances and kerning. And the coverage
// check that compares two renderings.

#include <cstdint>
#include <string>
#include <vector>

namespace ft_reference {

// One-channel coverage, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
    std::uint8_t at(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

// A face of the file at the size; empty (false) when FreeType cannot open it.
class Face {
public:
    Face(const std::string& file, float size);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    bool ok() const { return face_ != nullptr; }

    // The text (code points of UTF-8, ASCII in practice) drawn with the pen starting at (x, y),
    // y the baseline, into an image of that size (coverage added, held at 255). With
    // `whole_advances` the pen moves by advances rounded to whole pixels, as a charset made from
    // this face stores them.
    Image render(const std::string& text, float x, float y, int width, int height,
                 bool whole_advances = false) const;
    // The pen's travel over the text in pixels: advances and kerning.
    double width(const std::string& text) const;

    // One glyph's bitmap at the pen's integer position: left and top from the pen on the baseline.
    struct Glyph {
        int width = 0, height = 0, left = 0, top = 0;
        double advance = 0;
        std::vector<std::uint8_t> bitmap;
    };
    bool glyph(std::uint32_t code_point, Glyph* out) const;
    double ascent() const;
    // The kerning of the pair in pixels (0 without one).
    double kerning(std::uint32_t left, std::uint32_t right) const;

private:
    void* library_ = nullptr;
    void* face_ = nullptr;
    double scale_ = 0;  // pixels per font unit
};

// Both images thresholded at half coverage: every lit pixel of each lies within one pixel of a lit
// pixel of the other, and the lit counts agree within 10 %. False with the reason otherwise.
bool coverage_matches(const Image& a, const Image& b, std::string* why);
int lit_count(const Image& image);

}  // namespace ft_reference
