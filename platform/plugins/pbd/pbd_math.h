#pragma once
// Small vector helpers of the solver (single floats, written out so that every build computes the
// same bits).

#include <array>
#include <cmath>
#include <initializer_list>

namespace pbd {

struct V3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(V3 a) { return std::sqrt(dot(a, a)); }

inline V3 load(const float* f) { return {f[0], f[1], f[2]}; }
inline void store(float* f, V3 v) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}

inline bool all_finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// v turned by the unit quaternion q (x, y, z, w), and back.
inline V3 rotate(const std::array<float, 4>& q, V3 v) {
    const V3 u{q[0], q[1], q[2]};
    const V3 t = cross(u, v) * 2.0f;
    return v + t * q[3] + cross(u, t);
}
inline V3 unrotate(const std::array<float, 4>& q, V3 v) { return rotate({-q[0], -q[1], -q[2], q[3]}, v); }

}  // namespace pbd
