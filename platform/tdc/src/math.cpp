/*
 * Vector, quaternion and 4x4 matrix operations, largely computed by converting to glm types and
 * back. Lengths and determinants are checked before they divide, and unusable input gets a fixed
 * answer: a vector stays as it is, a quaternion becomes the identity and a singular matrix inverts
 * to a default mat4. Matrices are column-major, with the translation in elements 12 to 14. Euler
 * angles reach a matrix by way of a quaternion, so both forms share one convention.
 */
#include "tdc/math.h"

#include <cmath>
#include <cstring>

#include "glm_bridge.h"

namespace tdc {

using detail::from_glm;
using detail::to_glm;

namespace {

// Scales x, y, z of a vector to unit length; a zero or non-finite length leaves it as it is.
template <class V>
void normalize_xyz(V& v) {
    const float len = v.length();
    // Written as a negated comparison so that NaN, for which len > 0 is false, is caught too.
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    v.x /= len;
    v.y /= len;
    v.z /= len;
}

}  // namespace

float vec3::length() const { return glm::length(to_glm(*this)); }
void vec3::normalize() { normalize_xyz(*this); }

// Only x, y and z count, so normalising a vec4 leaves its w alone.
float vec4::length() const { return glm::length(detail::xyz_to_glm(*this)); }
void vec4::normalize() { normalize_xyz(*this); }

vec4 vec4::project_on_plane(const vec4& normal) const {
    const float nn = normal.dot(normal);
    if (!(nn > 0.0f) || !std::isfinite(nn)) return *this;
    // Dividing by the squared length means the normal need not be a unit vector. With w at 0,
    // projecting (3, 4, 0) along the normal (0, 2, 0) gives k = 8 / 4 = 2 and the result (3, 0,
    // 0).
    const float k = dot(normal) / nn;
    return {x - normal.x * k, y - normal.y * k, z - normal.z * k, w};
}

void quat::normalize() {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(len > 0.0f) || !std::isfinite(len)) {
        identity();
        return;
    }
    set(x / len, y / len, z / len, w / len);
}

void quat::from_vector_rotation(const vec4& from, const vec4& to) {
    glm::vec3 a = detail::xyz_to_glm(from), b = detail::xyz_to_glm(to);
    const float la = glm::length(a), lb = glm::length(b);
    // Set first, so that the early returns for unusable or already parallel vectors leave no
    // rotation.
    identity();
    if (!(la > 0.0f) || !(lb > 0.0f) || !std::isfinite(la) || !std::isfinite(lb)) return;
    a /= la;
    b /= lb;
    const float d = glm::dot(a, b);
    constexpr float kParallel = 1.0f - 1e-6f;
    if (d >= kParallel) return;
    if (d <= -kParallel) {
        // Opposite: any axis perpendicular to `from` turns it into `to` by half a turn.
        glm::vec3 axis = glm::cross(a, glm::vec3(1, 0, 0));
        // The x axis fails when `from` lies along it, as the cross product is then almost zero;
        // the y axis is perpendicular in that case.
        if (glm::length(axis) < 1e-3f) axis = glm::cross(a, glm::vec3(0, 1, 0));
        axis = glm::normalize(axis);
        set(axis.x, axis.y, axis.z, 0.0f);
        return;
    }
    // Half-angle form: the axis a x b scaled by 1 / (2 cos(angle / 2)).
    const float s = std::sqrt((1.0f + d) * 2.0f);
    // For x turned into y, d is 0 and s is 1.414: the axis part becomes (0, 0, 0.707) and w 0.707,
    // a quarter turn about z.
    const glm::vec3 axis = glm::cross(a, b) / s;
    set(axis.x, axis.y, axis.z, s * 0.5f);
    normalize();
}

void quat::from_euler(float ax, float ay, float az) { *this = from_glm(glm::quat(glm::vec3(ax, ay, az))); }

void quat::to_euler(float* ax, float* ay, float* az) const {
    // Angles are in radians. They describe the same rotation, but need not be the three numbers
    // once given to from_euler.
    const glm::vec3 e = glm::eulerAngles(to_glm(*this));
    if (ax) *ax = e.x;
    if (ay) *ay = e.y;
    if (az) *az = e.z;
}

quat quat::operator*(const quat& q) const { return from_glm(to_glm(*this) * to_glm(q)); }

mat4::mat4(const float* elements) {
    if (elements) std::memcpy(m, elements, sizeof(m));
}

void mat4::init_translate(float x, float y, float z) {
    identity();
    set_translate(x, y, z);
}

void mat4::set_translate(float x, float y, float z) {
    // Only these three elements change, so a rotation or scale already in the matrix stays;
    // init_translate clears it first.
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void mat4::init_scale(float x, float y, float z) {
    identity();
    m[0] = x;
    m[5] = y;
    m[10] = z;
}

void mat4::from_quat(const quat& q) {
    // A copy is normalised, leaving the caller's quaternion alone and keeping its length from
    // showing up as scale.
    quat unit = q;
    unit.normalize();
    *this = from_glm(glm::mat4_cast(to_glm(unit)));
}

void mat4::to_quat(quat& q) const {
    // Drops the translation, and the loop divides the scale out of each column. A column of zero
    // or non-finite length ends the call with q unchanged. A diagonal of (2, 3, -4) becomes (1, 1,
    // -1), which is mirrored, so x is flipped: (-1, 1, -1), half a turn about y.
    glm::mat3 r(glm::make_mat4(m));
    for (int c = 0; c < 3; ++c) {
        const float len = glm::length(r[c]);
        if (!(len > 0.0f) || !std::isfinite(len)) return;
        r[c] /= len;
    }
    // A mirrored frame holds no rotation of its own: take the x axis back so that one remains.
    if (glm::determinant(r) < 0.0f) r[0] = -r[0];
    q = from_glm(glm::quat_cast(r));
    q.normalize();
}

mat4 mat4::inverse() const {
    const glm::mat4 g = to_glm(*this);
    const float det = glm::determinant(g);
    // Only an exact zero counts as singular; a tiny determinant is still inverted and can give
    // very large elements.
    if (det == 0.0f || !std::isfinite(det)) return mat4();
    return from_glm(glm::inverse(g));
}

mat4 mat4::operator*(const mat4& b) const { return from_glm(to_glm(*this) * to_glm(b)); }

void mat4::init_euler_angles(float x, float y, float z) {
    quat q;
    q.from_euler(x, y, z);
    from_quat(q);
}

mat4 mat4::transpose() const { return from_glm(glm::transpose(to_glm(*this))); }

}  // namespace tdc
