#pragma once
// Vectors, quaternions and 4x4 matrices of the core library. Plain floats in the layouts that
// callers copy in and out: quaternions x, y, z, w; matrices column-major as OpenGL keeps them
// (element 4 * column + row, translation at 12, 13, 14). The arithmetic is glm's.

#include "tdc/types.h"

namespace tdc {

struct vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr vec3() = default;
    constexpr vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float length() const;
    // A zero vector stays zero.
    void normalize();
    float dot(const vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    vec3 cross(const vec3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }

    vec3 operator+(const vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    vec3 operator-(const vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const vec3&) const = default;
};

// Positions carry w = 1 and directions w = 0; length, normalize, dot and cross work on x, y, z
// and leave w to the caller.
struct vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr vec4() = default;
    constexpr vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float length() const;
    // Normalises x, y, z; w is kept, and a zero direction stays zero.
    void normalize();
    float dot(const vec4& v) const { return x * v.x + y * v.y + z * v.z; }
    // The result is a direction (w = 0).
    vec4 cross(const vec4& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x, 0.0f};
    }

    vec4 operator+(const vec4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    vec4 operator-(const vec4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    bool operator==(const vec4&) const = default;

    // What is left of x, y, z once the part along `normal` is taken away (its length does not
    // matter; a zero normal leaves the vector as it is); w is kept.
    vec4 project_on_plane(const vec4& normal) const;
};

// A rotation; starts at the identity (0, 0, 0, 1).
struct quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr quat() = default;
    constexpr quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    void set(float x_, float y_, float z_, float w_) { *this = quat(x_, y_, z_, w_); }
    void identity() { *this = quat(); }
    // Unit length; a zero quaternion becomes the identity.
    void normalize();
    // The shortest rotation that turns direction `from` into direction `to` (x, y, z of each; the
    // lengths do not matter). The identity when either is zero or not finite, or when both point
    // the same way; a half turn about an axis perpendicular to both when they are opposite.
    void from_vector_rotation(const vec4& from, const vec4& to);
    // Angles in radians: the rotation about x first, then about y, then about z (fixed axes).
    void from_euler(float ax, float ay, float az);
    // The angles of from_euler back; each out-pointer may be null.
    void to_euler(float* ax, float* ay, float* az) const;
    // The rotation that turns the object's -z axis toward `direction` with its +y axis as near to
    // `up` as the direction allows (x, y, z of each; `position` is not needed for a rotation and
    // is ignored). The identity for a zero or non-finite direction; an up vector along the
    // direction is replaced by one across it.
    void lookat_v1(const vec4& position, const vec4& direction, const vec4& up);
    // This rotation after `q` is applied first: (this * q) v = this (q v).
    quat operator*(const quat& q) const;
    bool operator==(const quat&) const = default;
};

// Starts at the identity.
struct mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr mat4() = default;
    // 16 floats in storage order; null gives the identity.
    explicit mat4(const float* elements);

    float* data() { return m; }
    const float* data() const { return m; }
    float& operator[](u32 i) { return m[i]; }
    float operator[](u32 i) const { return m[i]; }

    void identity() { *this = mat4(); }
    // The identity with a translation.
    void init_translate(float x, float y, float z);
    // Only the translation (12, 13, 14) changes.
    void set_translate(float x, float y, float z);
    void init_scale(float x, float y, float z);
    // The rotation of Euler angles as quat::from_euler takes them (radians; x, then y, then z).
    void init_euler_angles(float x, float y, float z);
    // The rotation of q alone (q need not be normalised).
    void from_quat(const quat& q);
    // The rotation of the upper 3x3 into q, each column normalised first so that a scaled matrix
    // gives its rotation. A matrix with a zero or non-finite column has none: q stays as it was
    // (callers set it to the identity first).
    void to_quat(quat& q) const;

    // The inverse; a matrix without one gives the identity.
    mat4 inverse() const;

    mat4 operator*(const mat4& b) const;
    mat4& operator*=(const mat4& b) { return *this = *this * b; }
    bool operator==(const mat4&) const = default;

    // Rows become columns.
    mat4 transpose() const;
};

}  // namespace tdc
