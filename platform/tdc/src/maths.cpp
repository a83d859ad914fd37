// tdc::Math, the look-at quaternion and the colour and alignment helpers of tdc::utils.
#include "tdc/maths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>

#include "glm_bridge.h"
#include "tdc/failure_report.h"

namespace tdc {

std::atomic<u64> Math::_next{0};

void quat::lookat_v1(const vec4& /*position*/, const vec4& direction, const vec4& up) {
    // Remains the answer when the direction has no usable length.
    identity();
    glm::vec3 d = detail::xyz_to_glm(direction);
    const float len = glm::length(d);
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    d /= len;
    glm::vec3 u = detail::xyz_to_glm(up);
    glm::vec3 x = glm::cross(d, u);
    // The cross product vanishes when up is zero or runs along the direction. The fallback takes
    // the y axis unless the direction is itself close to it, and the x axis then.
    if (!(glm::length(x) > 1e-6f) || !std::isfinite(glm::length(x))) {
        // No usable up vector: any axis across the direction.
        x = glm::cross(d, std::abs(d.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
    }
    x = glm::normalize(x);
    // Recomputed from the other two axes, so the up passed in need not be perpendicular to the
    // direction. Direction (0, 0, -1) with up (0, 1, 0) gives x (1, 0, 0) and leaves up as it was,
    // which is the identity.
    u = glm::cross(x, d);
    // Columns: the object's x, y and z axes in world space (z points away from the direction).
    const glm::mat3 r(x, u, -d);
    *this = detail::from_glm(glm::quat_cast(r));
    normalize();
}

void Math::from_to_rotation(float* const from, float* const to, float (*const mtx)[3]) {
    // mtx must have room for three rows. It is set to the identity first, which is what a null
    // from or to leaves behind.
    if (!mtx) return;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) mtx[r][k] = r == k ? 1.0f : 0.0f;
    if (!from || !to) return;
    quat q;
    q.from_vector_rotation({from[0], from[1], from[2], 0.0f}, {to[0], to[1], to[2], 0.0f});
    mat4 m;
    m.from_quat(q);
    // m is column-major: row r, column k at 4k + r.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) mtx[r][k] = m[static_cast<u32>(4 * k + r)];
}

bool Math::project_3d_to_2d_v2(const mat4& projection, const mat4& view, const mat4& model,
                               const Viewport& viewport, const vec4& point, vec4& out) {
    if (viewport.width <= 0 || viewport.height <= 0) return false;
    const glm::vec4 clip = detail::to_glm(projection) * detail::to_glm(view) * detail::to_glm(model) *
                           glm::vec4(point.x, point.y, point.z, point.w);
    // Only zero is refused, as it cannot divide. A negative w is still projected, and is handed
    // out in out.w for the caller to examine. Whenever the answer is false, out stays unwritten.
    if (clip.w == 0.0f) return false;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const float x = (ndc.x + 1.0f) * 0.5f * static_cast<float>(viewport.width);
    // Normalised y points up and the result's y points down, hence the flip. In an 800 by 600
    // viewport, (0.5, 0.5) lands at x 600, y 150. No viewport origin is added.
    const float y = (1.0f - ndc.y) * 0.5f * static_cast<float>(viewport.height);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out = {x, y, ndc.z, clip.w};
    return true;
}

u32 Math::pack_rgba_u8(u8 r, u8 g, u8 b, u8 a) {
    // Red takes the lowest byte: 1, 2, 3, 4 packs to 0x04030201. The casts come before the shifts
    // because a u8 would be promoted to signed int, where an alpha of 128 or more shifted by 24
    // reaches the sign bit.
    return static_cast<u32>(r) | static_cast<u32>(g) << 8 | static_cast<u32>(b) << 16 |
           static_cast<u32>(a) << 24;
}

void Math::unpack_rgba_u32(u32 packed, u8* r, u8* g, u8* b, u8* a) {
    if (r) *r = static_cast<u8>(packed);
    if (g) *g = static_cast<u8>(packed >> 8);
    if (b) *b = static_cast<u8>(packed >> 16);
    if (a) *a = static_cast<u8>(packed >> 24);
}

u64 Math::next_state() {
    u64 old = _next.load(std::memory_order_relaxed);
    u64 next = 0;
    // A failed exchange reloads old, so the step is worked out again from the current state and no
    // two threads use up the same one. Unsigned arithmetic wraps at 64 bits. From state 0 the
    // first answer is 12345.
    do {
        next = old * 1103515245ull + 12345ull;
    } while (!_next.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return next;
}

// Seeds only the sequence of next_state; the random_ functions draw from the generator below,
// which random_init seeds.
void Math::srnd(u32 seed) { _next.store(seed, std::memory_order_relaxed); }

namespace {

// Must be held around each use of generator(), since drawing a number changes its state.
std::mutex generator_lock;
std::mt19937_64& generator() {
    // The fixed seed makes each run draw the same sequence until random_init is called.
    static std::mt19937_64 g(5489u);
    return g;
}

template <class T>
void in_order(T& lo, T& hi) {
    if (hi < lo) std::swap(lo, hi);
}

}  // namespace

void Math::random_init(u32 seed) {
    std::lock_guard<std::mutex> hold(generator_lock);
    generator().seed(seed);
}

f64 Math::rnd(f64 lo, f64 hi) { return random_uniform_real(lo, hi); }

f64 Math::random_uniform_real(f64 lo, f64 hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        TDC_FAIL("random bounds %g and %g are not finite: the lower one is answered", lo, hi);
        // An infinite or NaN lower bound cannot be handed back, so 0 takes its place.
        return std::isfinite(lo) ? lo : 0.0;
    }
    if (hi < lo) {
        TDC_FAIL("random bounds %g and %g the wrong way round: taken in order", lo, hi);
        in_order(lo, hi);
    }
    // Equal bounds leave a single answer, given without advancing the generator.
    if (lo == hi) return lo;
    // Two finite bounds can still lie too far apart: from -1e308 to 1e308 the span overflows a
    // double. Such a range is drawn at half size, -5e307 to 5e307, and the result doubled.
    std::lock_guard<std::mutex> hold(generator_lock);
    // The distribution needs hi - lo finite.
    if (!std::isfinite(hi - lo)) return std::uniform_real_distribution<f64>(lo / 2, hi / 2)(generator()) * 2;
    return std::uniform_real_distribution<f64>(lo, hi)(generator());
}

i32 Math::random_uniform_int(i32 lo, i32 hi) {
    if (hi < lo) {
        TDC_FAIL("random bounds %d and %d the wrong way round: taken in order", lo, hi);
        in_order(lo, hi);
    }
    std::lock_guard<std::mutex> hold(generator_lock);
    // Both ends can be drawn, so equal bounds are valid here and need no case of their own.
    return std::uniform_int_distribution<i32>(lo, hi)(generator());
}

i32 Math::random_poisson(f64 mean) {
    // Means past the 32-bit range would not fit the answer either.
    if (!std::isfinite(mean) || !(mean > 0.0) || mean > 1e9) {
        TDC_FAIL("poisson mean %g is not a finite value above 0 (at most 1e9): 0 answered", mean);
        return 0;
    }
    std::lock_guard<std::mutex> hold(generator_lock);
    return std::poisson_distribution<i32>(mean)(generator());
}

f64 Math::random_normal(f64 mean, f64 deviation) {
    if (!std::isfinite(mean) || !std::isfinite(deviation) || !(deviation > 0.0)) {
        TDC_FAIL("normal deviation %g (mean %g) is not a finite value above 0: the mean answered", deviation,
                 mean);
        // A mean that is itself not finite comes back unchanged.
        return mean;
    }
    std::lock_guard<std::mutex> hold(generator_lock);
    // The distribution is built anew for each call, so no value it may hold in reserve outlives a
    // random_init.
    return std::normal_distribution<f64>(mean, deviation)(generator());
}

}  // namespace tdc

namespace tdc::utils {

namespace {

template <class T>
T align_up(T value, T alignment) {
    if (alignment == 0) {
        TDC_FAIL("alignment 0: the value %llu is left as it is", static_cast<unsigned long long>(value));
        return value;
    }
    // The remainder works for any alignment, not just powers of two: 10 aligned to 4 leaves 2,
    // adds 2 and gives 12.
    const T rest = value % alignment;
    if (rest == 0) return value;
    const T add = alignment - rest;
    // Compared this way round because value + add could itself wrap. For a u32, 4294967295 aligned
    // to 16 needs 1 more, which does not fit.
    if (value > std::numeric_limits<T>::max() - add) {
        TDC_FAIL("%llu aligned up to %llu is past the type's range: 0 answered",
                 static_cast<unsigned long long>(value), static_cast<unsigned long long>(alignment));
        return 0;
    }
    return value + add;
}

template <class T>
T align_down(T value, T alignment) {
    if (alignment == 0) {
        TDC_FAIL("alignment 0: the value %llu is left as it is", static_cast<unsigned long long>(value));
        return value;
    }
    // Rounding down cannot leave the type's range: 13 aligned to 5 gives 10.
    return value - value % alignment;
}

}  // namespace

u32 align_up_u32(u32 value, u32 alignment) { return align_up(value, alignment); }
u32 align_down_u32(u32 value, u32 alignment) { return align_down(value, alignment); }
u64 align_up_u64(u64 value, u64 alignment) { return align_up(value, alignment); }
u64 align_down_u64(u64 value, u64 alignment) { return align_down(value, alignment); }

void hsv2rgb(const float* hsv, float* rgb) {
    if (!hsv || !rgb) return;
    // The inputs are read before the first write to rgb, so both pointers may name the same array.
    const float s = hsv[1], v = hsv[2];
    if (s == 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = v;
        return;
    }
    // The sextant and the position inside it, h wrapped into 0..1 (colorsys' rule).
    // A hue that is not finite reads 0 (no sextant to convert).
    const float h = std::isfinite(hsv[0]) ? hsv[0] : 0.0f;
    // For a tiny negative hue, h - floor(h) can round to exactly 1, giving 6. The cap keeps it in
    // the last sextant instead of letting it wrap to the first.
    const float h6 = std::min((h - std::floor(h)) * 6.0f, 5.999999f);
    const int i = static_cast<int>(h6) % 6;
    const float f = h6 - static_cast<float>(static_cast<int>(h6));
    // p is the lowest channel, q falls and t rises across the sextant. Hue 0.5 with s and v at 1
    // gives sextant 3, f 0, p 0 and q 1, so the row {p, q, v} is (0, 1, 1), cyan.
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    const float table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const int at = i < 0 ? 0 : i;
    for (int c = 0; c < 3; ++c) rgb[c] = table[at][c];
}

void rgb2hsv(const float* rgb, float* hsv) {
    if (!rgb || !hsv) return;
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    hsv[2] = hi;
    // Greys have no hue, and leaving here keeps span from being 0 in the divisions below.
    if (hi == lo) {
        hsv[0] = hsv[1] = 0.0f;
        return;
    }
    const float span = hi - lo;
    hsv[1] = span / hi;
    const float rc = (hi - r) / span, gc = (hi - g) / span, bc = (hi - b) / span;
    // The largest channel picks the base 0, 2 or 4, and the other two shift it by up to one
    // sextant. For (0, 0.5, 1), blue leads: 4 + 0.5 - 1 = 3.5, or 0.583 of a turn.
    float h = r == hi ? bc - gc : g == hi ? 2.0f + rc - bc : 4.0f + gc - rc;
    h /= 6.0f;
    // Brings negative hues back into range: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which becomes
    // 0.917.
    hsv[0] = h - std::floor(h);
}

void rgb_change_saturation(float* rgb, float saturation) {
    if (!rgb) return;
    // The weights add up to 1, so a grey colour stays as it is. Saturation 0 gives plain grey, 1
    // keeps the colour and more than 1 strengthens it, without clamping. Pure red at 0.5 has a
    // grey of 0.299 and becomes (0.6495, 0.1495, 0.1495).
    const float grey = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
    for (int c = 0; c < 3; ++c) rgb[c] = grey + (rgb[c] - grey) * saturation;
}

}  // namespace tdc::utils
