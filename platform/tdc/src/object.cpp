/*
 * Keeps an object's position, orientation and scale in step with its 4x4 matrix and carries the
 * result through the node tree. Most Tripod setters store a part and call compose, which rebuilds
 * the matrix in the chosen order; set_transform goes the other way and splits a matrix into parts.
 * Object puts the transforms of the objects above it on the left of its own, worked out afresh on
 * each query, so a moved parent needs no notification. Matrices are stored column by column, with
 * the translation in elements 12 to 14.
 */
#include <cmath>
#include <iterator>

#include "tdc/node.h"
#include "tdc/tripod.h"

namespace tdc {

namespace {

// The three parts of each order, in the order they apply to a point.
enum Part { kScale, kRotate, kTranslate };
// Indexed by order_, which set_transform_order checks against the number of rows. The Part values
// double as indices into the parts array in compose.
constexpr Part kOrders[6][3] = {
    {kScale, kRotate, kTranslate}, {kScale, kTranslate, kRotate}, {kRotate, kScale, kTranslate},
    {kRotate, kTranslate, kScale}, {kTranslate, kScale, kRotate}, {kTranslate, kRotate, kScale},
};

float column_length(const mat4& m, int c) { return vec3(m[4 * c], m[4 * c + 1], m[4 * c + 2]).length(); }

// The triple product of the three axis columns. It is negative when the matrix mirrors, which
// column lengths alone cannot show.
float determinant3(const mat4& m) {
    const vec3 x(m[0], m[1], m[2]), y(m[4], m[5], m[6]), z(m[8], m[9], m[10]);
    return x.dot(y.cross(z));
}

// The axes of a rotation: the columns of its matrix, as directions.
void write_axes(const quat& q, float* vx, float* vy, float* vz) {
    mat4 r;
    r.from_quat(q);
    float* out[3] = {vx, vy, vz};
    for (int c = 0; c < 3; ++c) {
        // A null output is skipped, so a caller can ask for one axis alone; each array that is
        // passed needs room for four floats.
        if (!out[c]) continue;
        for (int i = 0; i < 3; ++i) out[c][i] = r[4 * c + i];
        out[c][3] = 0.0f;
    }
}

}  // namespace

void Tripod::set_position(const vec4& position) {
    position_ = position;
    compose();
}

void Tripod::set_orientation(const quat& orientation) {
    orientation_ = orientation;
    // Normalised before composing, because the direct formula in compose yields a pure rotation
    // only for a unit quaternion.
    orientation_.normalize();
    compose();
}

void Tripod::set_position_orientation(const vec4& position, const quat& orientation) {
    position_ = position;
    orientation_ = orientation;
    orientation_.normalize();
    compose();
}

void Tripod::set_scale(const vec3& scale) {
    scale_ = scale;
    compose();
}

bool Tripod::set_transform_order(i32 order) {
    // An unknown order is refused before anything changes, as compose uses order_ as an index
    // without a check.
    if (order < 0 || order >= static_cast<i32>(std::size(kOrders))) return false;
    order_ = order;
    compose();
    return true;
}

// The matrix is kept exactly as given and compose is not called. The parts are read from it as
// scale, then rotation, then translation; they cannot hold shear, so shear lasts only until a
// setter composes again.
void Tripod::set_transform(const mat4& transform) {
    transform_ = transform;
    position_ = {transform[12], transform[13], transform[14], 1.0f};
    scale_ = {column_length(transform, 0), column_length(transform, 1), column_length(transform, 2)};
    // Lengths lose the sign, so a mirroring matrix gets it back on x: the diagonal (2, 3, -4) has
    // determinant -24 and gives the scale (-2, 3, 4).
    if (determinant3(transform) < 0.0f) scale_.x = -scale_.x;
    orientation_.identity();
    transform.to_quat(orientation_);
}

// Stores a ready-made set without composing, splitting or normalising. The caller must pass a
// matrix and parts that agree, and a unit quaternion, since later composing builds on it.
void Tripod::set_transform_v2(const mat4& transform, const vec4& position, const quat& orientation) {
    transform_ = transform;
    position_ = position;
    orientation_ = orientation;
}

void Tripod::compose() {
    if (order_ == TRANSFORM_ORDER_SCALE_ROTATE_TRANSLATE) {
        // T * R * S without the products: the rotation's columns scaled, the position beside them
        // (what the products give, every term they add being a zero). The orientation is kept
        // normalised, so its matrix is written as it stands.
        const quat& q = orientation_;
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        // Three columns of three, so r[3 * c + i] is row i of column c. A quarter turn about z has
        // z = w = 0.7071, so zz and wz are 0.5: column 0 becomes (0, 1, 0) and column 1 becomes
        // (-1, 0, 0).
        const float r[9] = {1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz),        2.0f * (xz - wy),
                            2.0f * (xy - wz),        1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx),
                            2.0f * (xz + wy),        2.0f * (yz - wx),        1.0f - 2.0f * (xx + yy)};
        const float s[3] = {scale_.x, scale_.y, scale_.z};
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 3; ++i) transform_[4 * c + i] = r[3 * c + i] * s[c];
            transform_[4 * c + 3] = 0.0f;
        }
        transform_[12] = position_.x;
        transform_[13] = position_.y;
        transform_[14] = position_.z;
        transform_[15] = 1.0f;
        return;
    }
    mat4 parts[3];
    parts[kScale].init_scale(scale_.x, scale_.y, scale_.z);
    parts[kRotate].from_quat(orientation_);
    parts[kTranslate].init_translate(position_.x, position_.y, position_.z);
    // The part that applies first stands rightmost.
    const Part* order = kOrders[order_];
    // For the row {kRotate, kScale, kTranslate} this is T * S * R.
    transform_ = parts[order[2]] * parts[order[1]] * parts[order[0]];
}

Object* Object::transform_parent() const {
    if (update_mode_ == ABSOLUTE_TRANSFORM_UPDATE_LOCAL_ONLY) return nullptr;
    // A node above that is no 3D object has no transform: the one above it counts.
    for (Node* n = get_parent(); n; n = n->get_parent())
        if (auto* object = dynamic_cast<Object*>(n)) return object;
    return nullptr;
}

// Nothing is cached between calls: absolute_ only gives the returned reference something to refer
// to, and the next call on this object overwrites it. A parent set to local-only ends the chain
// there, as the recursion asks each parent in turn.
const mat4& Object::get_absolute_transform() {
    if (Object* parent = transform_parent())
        absolute_ = parent->get_absolute_transform() * get_transform();
    else
        absolute_ = get_transform();
    return absolute_;
}

bool Object::absolute_transform_set_update_mode(i32 mode) {
    if (mode != ABSOLUTE_TRANSFORM_UPDATE_FROM_PARENTS && mode != ABSOLUTE_TRANSFORM_UPDATE_LOCAL_ONLY)
        return false;
    update_mode_ = mode;
    return true;
}

vec4 Object::get_absolute_position() {
    const mat4& m = get_absolute_transform();
    return {m[12], m[13], m[14], 1.0f};
}

// Multiplies the quaternions up the chain instead of reading the matrix, so scale in the object or
// its parents does not disturb the result. The parent stands on the left because its rotation
// applies last.
void Object::get_absolute_orientation(quat* q) {
    if (!q) return;
    quat result = get_orientation();
    if (Object* parent = transform_parent()) {
        quat above;
        parent->get_absolute_orientation(&above);
        result = above * result;
    }
    result.normalize();
    *q = result;
}

void Object::set_orientation_euler_xyz(float x, float y, float z) {
    quat q;
    q.from_euler(x, y, z);
    set_orientation(q);
}

void Object::get_orientation_euler_angles(float* x, float* y, float* z) const {
    get_orientation().to_euler(x, y, z);
}

void Object::get_absolute_orientation_euler_angles(float* x, float* y, float* z) {
    quat q;
    get_absolute_orientation(&q);
    q.to_euler(x, y, z);
}

void Object::get_orientation_vectors_v2(float* vx, float* vy, float* vz) const {
    write_axes(get_orientation(), vx, vy, vz);
}

void Object::get_absolute_orientation_vectors_v2(float* vx, float* vy, float* vz) {
    quat q;
    get_absolute_orientation(&q);
    write_axes(q, vx, vy, vz);
}

// The side of the product decides the axes: q on the right turns the object about its own axes, q
// on the left about its parent's. Both go through set_orientation, which normalises and
// recomposes; an unknown mode changes nothing.
bool Object::rotate(const quat& q, i32 mode) {
    switch (mode) {
        case ROTATE_MODE_LOCAL:
            set_orientation(get_orientation() * q);
            return true;
        case ROTATE_MODE_PARENT:
            set_orientation(q * get_orientation());
            return true;
        default:
            return false;
    }
}

void Object::set_transform(const float* m) {
    if (m) set_transform(mat4(m));
}

}  // namespace tdc
