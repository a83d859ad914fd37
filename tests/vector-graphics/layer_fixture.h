#pragma once
// The vector-graphics layer alone on a recording renderer: a frame of known size and the pixels of
// its image, read point by point.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "null_renderer.h"
#include "tdc/nvg.h"

namespace nvg_test {

using Rgba = std::array<int, 4>;

inline std::string rgba_text(const Rgba& c) {
    char text[48];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", c[0], c[1], c[2], c[3]);
    return text;
}

inline bool near(const Rgba& a, const Rgba& b, int levels) {
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > levels) return false;
    return true;
}

// The current context's frame image as straight RGBA8.
struct Image {
    std::vector<tdc::u8> rgba;
    int width = 0, height = 0;
    Rgba at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    bool empty_at(int x, int y) const { return at(x, y)[3] == 0; }
    // Lit pixels (alpha above 0) inside and outside the rectangle [x0, x1) x [y0, y1).
    void count_lit(int x0, int y0, int x1, int y1, int* inside, int* outside) const {
        *inside = *outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y)[3] > 0) ++(x >= x0 && x < x1 && y >= y0 && y < y1 ? *inside : *outside);
    }
};

inline Image image() {
    Image img;
    EXPECT_TRUE(tdc::nvg::image_rgba8(&img.rgba, &img.width, &img.height));
    return img;
}

class LayerTest : public ::testing::Test {
protected:
    static constexpr int kSide = 100;
    void SetUp() override {
        ASSERT_TRUE(tdc::nvg::init(&renderer_, true));
        ASSERT_TRUE(tdc::nvg::begin_frame(kSide, kSide, 1.0f));
    }
    void TearDown() override { tdc::nvg::terminate(&renderer_); }

    tdc::NullRenderer renderer_;
};

}  // namespace nvg_test
