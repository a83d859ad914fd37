#pragma once
// Overlay batches with known pixels, for every renderer's overlay draw: on a 256 x 256 display,
// five regions of 64 x 64 pixels and the clear colour around them.
//   A (0, 0)      an opaque red quad;
//   B (96, 0)     green with alpha 128 over the clear colour;
//   C (0, 96)     a white quad textured with a 2 x 2 texture, one texel per quarter: red, green in
//                 the top row, blue, white in the bottom row;
//   D (96, 96)    a magenta quad whose command is clipped at x = 128: its right half is not drawn;
//   E (192, 0)    a yellow quad of a second list, drawn with a vertex offset past 65,535 vertices.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace gui_test {

using Rgba = std::array<tdc::u8, 4>;

inline constexpr int kBatchSide = 256;
inline constexpr Rgba kQuarterColours[4] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
inline constexpr tdc::u32 kFarVertex = 70000;

inline tdc::u32 packed(Rgba c) {
    return static_cast<tdc::u32>(c[0]) | static_cast<tdc::u32>(c[1]) << 8 |
           static_cast<tdc::u32>(c[2]) << 16 | static_cast<tdc::u32>(c[3]) << 24;
}

// A quad as one command of the list, its vertices from `base` on (the command's vertex offset).
inline void add_quad(tdc::OverlayBatch::List& list, float x0, float y0, float x1, float y1, Rgba colour,
                     tdc::TextureData* texture = nullptr, tdc::u32 key = 0,
                     std::array<float, 4> clip = {0, 0, 0, 0}) {
    const auto base = static_cast<tdc::u32>(list.vertices.size());
    const tdc::u32 c = packed(colour);
    list.vertices.push_back({x0, y0, 0.0f, 0.0f, c});
    list.vertices.push_back({x1, y0, 1.0f, 0.0f, c});
    list.vertices.push_back({x1, y1, 1.0f, 1.0f, c});
    list.vertices.push_back({x0, y1, 0.0f, 1.0f, c});
    tdc::OverlayCommand cmd;
    if (clip == std::array<float, 4>{0, 0, 0, 0}) clip = {x0, y0, x1, y1};
    for (int i = 0; i < 4; ++i) cmd.clip[i] = clip[static_cast<size_t>(i)];
    cmd.texture = texture;
    cmd.texture_key = key;
    cmd.index_offset = static_cast<tdc::u32>(list.indices.size());
    cmd.index_count = 6;
    cmd.vertex_offset = base;
    for (tdc::u16 i : {0, 1, 2, 0, 2, 3}) list.indices.push_back(i);
    list.commands.push_back(cmd);
}

// The 2 x 2 texture of region C.
inline std::unique_ptr<tdc::Texture> quarter_texture() {
    auto t = std::make_unique<tdc::Texture>();
    std::vector<tdc::u8> rgba;
    for (const Rgba& c : kQuarterColours) rgba.insert(rgba.end(), c.begin(), c.end());
    t->set_rgba8_image(2, 2, std::move(rgba));
    return t;
}

inline tdc::OverlayBatch known_batch(tdc::TextureData* quarters) {
    tdc::OverlayBatch b;
    b.display_size[0] = b.display_size[1] = static_cast<float>(kBatchSide);
    b.lists.resize(2);
    add_quad(b.lists[0], 0, 0, 64, 64, {255, 0, 0, 255});
    add_quad(b.lists[0], 96, 0, 160, 64, {0, 255, 0, 128});
    add_quad(b.lists[0], 0, 96, 64, 160, {255, 255, 255, 255}, quarters, 2);
    add_quad(b.lists[0], 96, 96, 160, 160, {255, 0, 255, 255}, nullptr, 0, {96, 96, 128, 160});
    // Vertices the second list's command steps over, then its quad.
    b.lists[1].vertices.resize(kFarVertex);
    add_quad(b.lists[1], 192, 0, 256, 64, {255, 255, 0, 255});
    return b;
}

// What straight alpha gives for a source colour over an opaque destination.
inline Rgba blended(Rgba source, Rgba destination) {
    Rgba out{};
    const float a = static_cast<float>(source[3]) / 255.0f;
    for (size_t i = 0; i < 3; ++i)
        out[i] = static_cast<tdc::u8>(static_cast<float>(source[i]) * a +
                                      static_cast<float>(destination[i]) * (1.0f - a) + 0.5f);
    out[3] = static_cast<tdc::u8>(std::min(
        255.0f, static_cast<float>(source[3]) + static_cast<float>(destination[3]) * (1.0f - a) + 0.5f));
    return out;
}

inline Rgba pixel_at(const tdc::PresentedImage& img, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * img.width + static_cast<size_t>(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}
inline bool within_a_level(Rgba a, Rgba b) {
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > 1) return false;
    return true;
}
inline std::string rgba_text(Rgba c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]);
}

// What a presented image of the known batch drawn over `clear` gets wrong, a line a fault: each
// region's probes within a level of straight alpha, the clip edge exact over the quad's height,
// and every pixel outside the regions the clear colour.
inline std::vector<std::string> known_batch_faults(const tdc::PresentedImage& img, Rgba clear) {
    std::vector<std::string> faults;
    if (img.width < static_cast<tdc::u32>(kBatchSide) || img.height < static_cast<tdc::u32>(kBatchSide))
        return {"the image is smaller than the display"};
    struct Probe {
        const char* what;
        int x, y;
        Rgba expected;
    };
    const Probe probes[] = {
        {"opaque red", 32, 32, {255, 0, 0, 255}},
        {"half green over the clear colour", 128, 32, blended({0, 255, 0, 128}, clear)},
        // Texture coordinates below a quarter and past three quarters read a texel alone.
        {"top left texel", 8, 104, kQuarterColours[0]},
        {"top right texel", 56, 104, kQuarterColours[1]},
        {"bottom left texel", 8, 152, kQuarterColours[2]},
        {"bottom right texel", 56, 152, kQuarterColours[3]},
        {"the clipped quad's left half", 112, 128, {255, 0, 255, 255}},
        {"the quad past 65,535 vertices", 224, 32, {255, 255, 0, 255}},
    };
    for (const Probe& p : probes)
        if (!within_a_level(pixel_at(img, p.x, p.y), p.expected))
            faults.push_back(std::string(p.what) + ": " + rgba_text(pixel_at(img, p.x, p.y)));
    for (int y = 96; y < 160; ++y)
        if (pixel_at(img, 127, y) != Rgba{255, 0, 255, 255} || pixel_at(img, 128, y) != clear)
            faults.push_back("the clip edge at row " + std::to_string(y));
    struct Rect {
        int x0, y0, x1, y1;
    };
    const Rect drawn[] = {
        {0, 0, 64, 64}, {96, 0, 160, 64}, {0, 96, 64, 160}, {96, 96, 128, 160}, {192, 0, 256, 64}};
    int outside_changed = 0;
    for (int y = 0; y < kBatchSide; ++y)
        for (int x = 0; x < kBatchSide; ++x) {
            bool inside = false;
            for (const Rect& r : drawn) inside |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            if (!inside && pixel_at(img, x, y) != clear) ++outside_changed;
        }
    if (outside_changed)
        faults.push_back(std::to_string(outside_changed) + " pixels outside the regions changed");
    return faults;
}

}  // namespace gui_test
