// The exported vector and rotation maths.
#include <cmath>

#include "engine/failure_trace.h"
#include "tdc/math.h"
#include "tdc/maths.h"
#include "tdn/utils_math.h"

namespace {

// Sets the layout of the quaternions this file returns: x, y, z, then w last. The output needs
// room for four floats.
void copy_quat(const tdc::quat& q, float* out) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

// With w at 0 the fourth component adds nothing to a length, and the difference of two widened
// vectors also has w 0.
tdc::vec4 widened(const float* v) { return {v[0], v[1], v[2], 0.0f}; }

}  // namespace

int tdn_utils_math_normalize_vec3(float* in, float* out) {
    if (!in || !out) return TDN_FAIL("null vector");
    // Single precision, one reciprocal square root and three multiplications.
    const float s = in[0] * in[0] + in[1] * in[1] + in[2] * in[2];
    // The test is exact, but tiny vectors meet it too: components near 1e-30 have squares that
    // underflow to 0 in single precision.
    if (s == 0.0f) return TDN_FAIL("the zero vector has no direction");
    // The factor is fixed before the first write, so in and out may be the same array. For (3, 0,
    // 4), s is 25 and k is 0.2, giving (0.6, 0, 0.8).
    const float k = 1.0f / std::sqrt(s);
    out[0] = in[0] * k;
    out[1] = in[1] * k;
    out[2] = in[2] * k;
    return 1;
}

int tdn_utils_math_length_vec3(float* a, float* b, float* out) {
    if (!out || (!a && !b)) return TDN_FAIL("null output, or neither vector given");
    float d[3];
    // With both vectors this is the distance between them, with one its own length: (1, 2, 3) and
    // (1, 5, 7) differ by (0, 3, 4), which gives 5.
    for (int i = 0; i < 3; ++i) d[i] = a && b ? b[i] - a[i] : a ? a[i] : b[i];
    *out = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return 1;
}

void tdn_utils_quat_from_euler_angles(float* out, float x, float y, float z) {
    if (!out) {
        TDN_FAIL("null output");
        return;
    }
    tdc::quat q;
    q.from_euler(x, y, z);
    copy_quat(q, out);
}

bool tdn_utils_quat_from_vectors_rotation(float* out, float* from, float* to) {
    if (!out || !from || !to) return TDN_FAIL("null output or vector");
    tdc::vec4 a = widened(from), b = widened(to);
    // Normalized copies, so only the directions count and the caller's arrays stay unchanged.
    a.normalize();
    b.normalize();
    tdc::quat q;
    q.from_vector_rotation(a, b);
    copy_quat(q, out);
    return true;
}

bool tdn_utils_quat_from_lookat(float* out, float* position, float* target, float* up) {
    if (!out || !position || !target || !up) return TDN_FAIL("null output or vector");
    const tdc::vec4 p = widened(position);
    // The quaternion code takes a direction and not a target point, hence the subtraction; its
    // length is left as it is.
    const tdc::vec4 direction = widened(target) - p;
    tdc::quat q;
    q.lookat_v1(p, direction, widened(up));
    copy_quat(q, out);
    return true;
}

void tdn_utils_math_from_to_rotation(float* const from, float* const to, float (*const mtx)[3]) {
    if (!from || !to || !mtx) {
        TDN_FAIL("null direction or matrix");
        return;
    }
    tdc::Math::from_to_rotation(from, to, mtx);
}

void tdn_utils_math_quat_from_rotation_matrix3x3(float* const mtx, float* const out) {
    if (!mtx || !out) {
        TDN_FAIL("null matrix or output");
        return;
    }
    // Row r of the 3 x 3 into row r of a 4 x 4 identity (column-major: row r, column k at 4k + r).
    tdc::mat4 m;
    // For example mtx[5] (r = 1, k = 2) lands in m[9]. The fourth row and column keep their
    // identity values, so the matrix holds a rotation and no translation.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) m[static_cast<u32>(4 * k + r)] = mtx[3 * r + k];
    tdc::quat q;
    m.to_quat(q);
    copy_quat(q, out);
}
