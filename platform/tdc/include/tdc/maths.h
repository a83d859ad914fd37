#pragma once
// The core library's small numeric services: rotations between directions, the projection of a
// point to pixels, packed colours, random numbers (tdc::Math), and the alignments and HSV colours
// of tdc::utils.
//
// Pixels: x to the right and y down from the top-left corner of the camera's viewport, the
// coordinates the host reports the mouse in (tdc/raycast.h uses the same).

#include <atomic>

#include "tdc/math.h"
#include "tdc/types.h"

namespace tdc {

// A viewport: x, y, width and height in pixels.
struct Viewport {
    i32 x = 0, y = 0, width = 0, height = 0;
};

class Math {
public:
    // The 3 x 3 rotation R turning direction `from` into direction `to` (R from = to for column
    // vectors), written row after row: mtx[r][k]. The identity for equal, zero or non-finite
    // directions, a half turn about an axis across `from` for opposite ones.
    static void from_to_rotation(float* const from, float* const to, float (*const mtx)[3]);

    // The point (x, y, z, w) through projection * view * model to pixels of the viewport: x, y
    // the pixel, z the depth in -1..1, w the clip w. False, `out` untouched, for a point on the
    // camera's plane (w = 0) or a non-finite result, and for a viewport without area.
    static bool project_3d_to_2d_v2(const mat4& projection, const mat4& view, const mat4& model,
                                    const Viewport& viewport, const vec4& point, vec4& out);

    // Red in the low byte: 1, 2, 3, 4 packs to 0x04030201.
    static u32 pack_rgba_u8(u8 r, u8 g, u8 b, u8 a);
    static void unpack_rgba_u32(u32 packed, u8* r, u8* g, u8* b, u8* a);

    // The state of the engine's own generators, one for the process. Each step is one
    // compare-and-swap, so steps from several threads never overlap or repeat.
    static std::atomic<u64> _next;
    // state = state * 1103515245 + 12345 (mod 2^64), answering the new state.
    static u64 next_state();
    // Sets that state to the seed.
    static void srnd(u32 seed);

    // The core's own generator (a 64-bit Mersenne twister under a lock), seeded by random_init.
    static void random_init(u32 seed);
    // Uniform in [lo, hi); bounds the wrong way round are taken in order.
    static f64 rnd(f64 lo, f64 hi);
    static f64 random_uniform_real(f64 lo, f64 hi);
    // Uniform in [lo, hi], bounds in either order.
    static i32 random_uniform_int(i32 lo, i32 hi);
    // 0 for a mean that is not finite or not above 0 (with a warning).
    static i32 random_poisson(f64 mean);
    // The mean for a deviation that is not above 0 or not finite (with a warning).
    static f64 random_normal(f64 mean, f64 deviation);
};

}  // namespace tdc

namespace tdc::utils {

// Any non-zero alignment (not only powers of two). An alignment of 0 leaves the value as it is
// (with a warning); an align_up past the type's range gives 0.
u32 align_up_u32(u32 value, u32 alignment);
u32 align_down_u32(u32 value, u32 alignment);
u64 align_up_u64(u64 value, u64 alignment);
u64 align_down_u64(u64 value, u64 alignment);

// h, s and v from 0 to 1 (h wraps), as r, g and b; null pointers do nothing.
void hsv2rgb(const float* hsv, float* rgb);
void rgb2hsv(const float* rgb, float* hsv);
// Moves each channel away from the colour's luminance (0.299, 0.587, 0.114) by the factor:
// 0 greys it, 1 keeps it.
void rgb_change_saturation(float* rgb, float saturation);

}  // namespace tdc::utils
