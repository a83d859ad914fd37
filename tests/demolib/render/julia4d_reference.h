/*
 * Squares a quaternion and adds mu for each pixel until it escapes or the iterations run out, then
 * scales the light colour by the share of iterations survived. The result is tightly packed RGBA,
 * four bytes a pixel and row by row from y = 0, so a caller can compare it index by index with a
 * texture's bytes.
 */
#pragma once
// The shipped Julia 4D kernel's formula in C++, operation for operation, for the comparison with
// what OpenCL computed.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tdc/types.h"

namespace julia4d_test {

struct Params {
    float mu[4];
    float camera[4];
    float light[3];
    float epsilon;
    int iterations;
};

inline std::vector<tdc::u8> reference(int width, int height, const Params& p) {
    std::vector<tdc::u8> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float q[4] = {p.camera[0], p.camera[1], p.camera[2], p.camera[3]};
            // Offsets run from pixel centres about the middle of the image: at width 32, x = 0
            // gives -15.5 epsilon and x = 31 gives +15.5.
            q[0] += (static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(width)) * p.epsilon;
            q[1] += (static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(height)) * p.epsilon;
            int n = 0;
            while (n < p.iterations) {
                const float a = q[0] * q[0] - q[1] * q[1] - q[2] * q[2] - q[3] * q[3];
                const float b = 2.0f * q[0] * q[1];
                const float c = 2.0f * q[0] * q[2];
                const float d = 2.0f * q[0] * q[3];
                q[0] = a + p.mu[0];
                q[1] = b + p.mu[1];
                q[2] = c + p.mu[2];
                q[3] = d + p.mu[3];
                // Leaves before the count, so the escaping step is not included: a point that
                // escapes at once has n = 0 and is black, one that never escapes has t = 1.
                if (q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3] > 4.0f) break;
                ++n;
            }
            const float t =
                p.iterations > 0 ? static_cast<float>(n) / static_cast<float>(p.iterations) : 0.0f;
            tdc::u8* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] =
                    static_cast<tdc::u8>(std::nearbyint(std::clamp(p.light[c] * t, 0.0f, 1.0f) * 255.0f));
            out[3] = 255;
        }
    return rgba;
}

}  // namespace julia4d_test
