// The transform gizmo's decomposition of a matrix into translation, rotation and scale, and the
// recomposition that gives the matrix back.

#include <cmath>

#include "tdc/imgui.h"
#include "tdc/types.h"

namespace tdc::imgui {

namespace {

constexpr f64 kDegrees = 57.29577951308232;

struct V3 {
    f64 x = 0, y = 0, z = 0;
};
V3 cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
f64 length(const V3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
V3 scaled(const V3& v, f64 k) { return {v.x * k, v.y * k, v.z * k}; }

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

bool gizmo_decompose_matrix_to_components(const float* m, float* translation, float* rotation, float* scale) {
    if (!m) return fail("gizmo_decompose_matrix_to_components", "no matrix to decompose");
    V3 axis[3];
    f64 len[3];
    for (int c = 0; c < 3; ++c) {
        axis[c] = {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]};
        len[c] = std::isfinite(length(axis[c])) ? length(axis[c]) : 0.0;
        axis[c] = len[c] > 0.0 ? scaled(axis[c], 1.0 / len[c]) : V3{};
    }
    // One axis of length 0: its direction from the other two, so that their angles stay right.
    for (int c = 0; c < 3; ++c)
        if (len[c] == 0.0 && len[(c + 1) % 3] > 0.0 && len[(c + 2) % 3] > 0.0)
            axis[c] = cross(axis[(c + 1) % 3], axis[(c + 2) % 3]);
    // A mirrored matrix: x takes the sign.
    if (len[0] > 0.0 && len[1] > 0.0 && len[2] > 0.0) {
        const V3 c12 = cross(axis[1], axis[2]);
        if (c12.x * axis[0].x + c12.y * axis[0].y + c12.z * axis[0].z < 0.0) {
            len[0] = -len[0];
            axis[0] = scaled(axis[0], -1.0);
        }
    }
    // R = Rz(c) * Ry(b) * Rx(a): column 0 is (cc cb, sc cb, -sb), row 2 is (-sb, cb sa, cb ca).
    const f64 sb = std::fmax(-1.0, std::fmin(1.0, -axis[0].z));
    f64 a = 0, b = std::asin(sb), c = 0;
    if (std::fabs(sb) < 0.99999) {
        a = std::atan2(axis[1].z, axis[2].z);
        c = std::atan2(axis[0].y, axis[0].x);
    } else {
        // At b = +-90 degrees only a - c or a + c is known: c is taken as 0.
        a = std::atan2(-axis[2].y, axis[1].y);
    }
    if (translation) {
        translation[0] = m[12];
        translation[1] = m[13];
        translation[2] = m[14];
    }
    if (rotation) {
        rotation[0] = static_cast<float>(a * kDegrees);
        rotation[1] = static_cast<float>(b * kDegrees);
        rotation[2] = static_cast<float>(c * kDegrees);
    }
    if (scale)
        for (int i = 0; i < 3; ++i) scale[i] = static_cast<float>(len[i]);
    return true;
}

bool gizmo_recompose_matrix_from_components(const float* translation, const float* rotation,
                                            const float* scale, float* m) {
    static constexpr const char* kSite = "gizmo_recompose_matrix_from_components";
    if (!translation || !rotation || !scale || !m) return fail(kSite, "a component or the matrix is missing");
    if (!finite3(translation) || !finite3(rotation) || !finite3(scale))
        return fail(kSite, "a component that is not finite");
    const f64 a = rotation[0] / kDegrees, b = rotation[1] / kDegrees, c = rotation[2] / kDegrees;
    const f64 ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
              sc = std::sin(c);
    const f64 r[3][3] = {{cc * cb, cc * sb * sa - sc * ca, cc * sb * ca + sc * sa},
                         {sc * cb, sc * sb * sa + cc * ca, sc * sb * ca - cc * sa},
                         {-sb, cb * sa, cb * ca}};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) m[col * 4 + row] = static_cast<float>(r[row][col] * scale[col]);
        m[col * 4 + 3] = 0.0f;
    }
    m[12] = translation[0];
    m[13] = translation[1];
    m[14] = translation[2];
    m[15] = 1.0f;
    return true;
}

}  // namespace tdc::imgui
