#pragma once
// A presented image of white text on black as the coverage the reference rendering compares: its
// red channel.

#include "fonts/ft_reference.h"
#include "tdc/renderer.h"

namespace fonts_test {

inline ft_reference::Image presented_coverage(const tdc::PresentedImage& img) {
    ft_reference::Image out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    for (size_t i = 0; i < out.coverage.size(); ++i) out.coverage[i] = img.rgba[i * 4];
    return out;
}

}  // namespace fonts_test
