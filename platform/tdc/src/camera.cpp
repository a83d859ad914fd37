/*
 * Holds a camera's view and projection matrices and the frustum planes derived from them.
 * Projection builders compute their matrix at once and record the parameters, while changes of
 * position, look-at, up or mirror just mark the view stale, and get_view_matrix rebuilds it when
 * next read. Pitch, yaw and roll are read back from the current view vector and applied through
 * set_direction as a new look-at point. Moving or turning the camera leaves the frustum planes as
 * they were, so call frustum_update before culling with them.
 */
#include "tdc/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "glm_bridge.h"
#include "tdc/renderer.h"

namespace tdc {

using detail::from_glm;
using detail::xyz_to_glm;

namespace {

constexpr float kTiny = 1e-6f;

float radians(float degrees) { return degrees * 0.017453292519943295f; }
float degrees(float radians) { return radians * 57.29577951308232f; }

// A NaN length fails the first comparison and an infinite one the second, so a vector that passes
// can be normalized.
bool usable(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > kTiny && std::isfinite(len);
}

// Row i of a column-major matrix as a plane.
vec4 row(const mat4& m, int i) { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }

// Dividing w along with the normal keeps the plane in place and makes distance() a true length,
// which the sphere test needs: (0, 0, 2, 4) becomes (0, 0, 1, 2). A plane without a usable normal
// is returned unchanged.
vec4 unit_plane(const vec4& p) {
    const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (!(len > 0.0f) || !std::isfinite(len)) return p;
    return {p.x / len, p.y / len, p.z / len, p.w / len};
}

float distance(const vec4& plane, float x, float y, float z) {
    return plane.x * x + plane.y * y + plane.z * z + plane.w;
}

}  // namespace

// A point is inside when its clip coordinates satisfy -w <= x <= w, and likewise for y. Each
// inequality is a sum or difference of matrix rows that must not be negative, so the plane normals
// point inwards.
void Frustum::build(const mat4& clip, bool depth_zero_to_one) {
    const vec4 r0 = row(clip, 0), r1 = row(clip, 1), r2 = row(clip, 2), r3 = row(clip, 3);
    planes[0] = unit_plane(r3 + r0);
    planes[1] = unit_plane(r3 - r0);
    planes[2] = unit_plane(r3 + r1);
    planes[3] = unit_plane(r3 - r1);
    // With depth from 0 to 1 the near limit is z >= 0, which is row 2 alone; with -1 to 1 it is z
    // >= -w. The far limit z <= w is the same for both.
    planes[4] = unit_plane(depth_zero_to_one ? r2 : r3 + r2);
    planes[5] = unit_plane(r3 - r2);
}

bool Frustum::check_point(const vec4& p) const { return check_sphere(p, 0.0f); }

// The negated comparison also rejects NaN distances. A sphere outside near a corner can still
// pass, since each plane is tested by itself.
bool Frustum::check_sphere(const vec4& center, float radius) const {
    for (const vec4& plane : planes)
        if (!(distance(plane, center.x, center.y, center.z) >= -radius)) return false;
    return true;
}

// Needs min <= max on each axis. For plane (1, 0, 0, -5), a box with x from 2 to 6 is tested at 6
// and passes with 1; one from 2 to 4 gives -1 and is rejected.
bool Frustum::check_aa_box(const vec4& min, const vec4& max) const {
    for (const vec4& plane : planes) {
        // The corner farthest along the plane's normal: when even that one is behind, all are.
        const float x = plane.x >= 0.0f ? max.x : min.x;
        const float y = plane.y >= 0.0f ? max.y : min.y;
        const float z = plane.z >= 0.0f ? max.z : min.z;
        if (!(distance(plane, x, y, z) >= 0.0f)) return false;
    }
    return true;
}

Camera::Camera() : Object(NODE_TYPE_CAMERA) {
    build_projection_persp(params_.fov, params_.aspect, params_.znear, params_.zfar, true);
}

void Camera::after_projection(bool update_frustum) {
    if (update_frustum) frustum_update(nullptr, nullptr);
}

void Camera::build_projection_persp(float fov, float aspect, float znear, float zfar, bool update_frustum) {
    params_.kind = PROJECTION_PERSPECTIVE;
    params_.fov = fov;
    params_.aspect = aspect;
    params_.znear = znear;
    params_.zfar = zfar;
    projection_ = from_glm(glm::perspectiveRH_NO(radians(fov), aspect, znear, zfar));
    after_projection(update_frustum);
}

void Camera::build_projection_persp_v2(float fov, bool horizontal, float aspect, float znear, float zfar,
                                       bool update_frustum) {
    float vertical = fov;
    if (horizontal && aspect > 0.0f)
        vertical = degrees(2.0f * std::atan(std::tan(radians(fov) * 0.5f) / aspect));
    build_projection_persp(vertical, aspect, znear, zfar, update_frustum);
}

// A zero height, as from a minimized window, falls back to aspect 1 instead of dividing by zero.
void Camera::build_projection_persp_v3(float fov, float width, float height, float znear, float zfar,
                                       bool update_frustum) {
    build_projection_persp(fov, height > 0.0f ? width / height : 1.0f, znear, zfar, update_frustum);
}

void Camera::build_projection_persp_vk(float fov, float aspect, float znear, float zfar) {
    // The kind must be set before after_projection, because frustum_update reads it to choose the
    // 0 to 1 depth range.
    params_.kind = PROJECTION_PERSPECTIVE_VK;
    params_.fov = fov;
    params_.aspect = aspect;
    params_.znear = znear;
    params_.zfar = zfar;
    glm::mat4 p = glm::perspectiveRH_ZO(radians(fov), aspect, znear, zfar);
    p[1][1] = -p[1][1];  // Vulkan's y points down
    projection_ = from_glm(p);
    after_projection(true);
}

void Camera::build_projection_ortho(float left, float right, float bottom, float top, float znear, float zfar,
                                    bool update_frustum) {
    params_.kind = PROJECTION_ORTHO;
    params_.left = left;
    params_.right = right;
    params_.bottom = bottom;
    params_.top = top;
    params_.znear = znear;
    params_.zfar = zfar;
    projection_ = from_glm(glm::orthoRH_NO(left, right, bottom, top, znear, zfar));
    after_projection(update_frustum);
}

// Under an orthographic or user projection the angle is just stored and the matrix stays as it is.
void Camera::set_fov(float fov) {
    params_.fov = fov;
    if (params_.kind == PROJECTION_PERSPECTIVE)
        build_projection_persp(fov, params_.aspect, params_.znear, params_.zfar, true);
    else if (params_.kind == PROJECTION_PERSPECTIVE_VK)
        build_projection_persp_vk(fov, params_.aspect, params_.znear, params_.zfar);
}

void Camera::set_viewport(i32 x, i32 y, i32 width, i32 height) {
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    viewport_[3] = height;
}

void Camera::set_position(float x, float y, float z, float w) {
    Object::set_position(x, y, z, w);
    view_dirty_ = true;
}

void Camera::set_lookat(float x, float y, float z, float w) {
    lookat_ = {x, y, z, w};
    view_dirty_ = true;
}

void Camera::set_up(float x, float y, float z, float w) {
    up_ = {x, y, z, w};
    view_dirty_ = true;
}

// Each fallback keeps lookAtRH from normalizing a zero vector, which would fill the view with NaN.
void Camera::rebuild_view() {
    const vec4& p = get_position();
    glm::vec3 eye = xyz_to_glm(p), f = xyz_to_glm(lookat_) - eye;
    // With the look-at point on the eye there is no direction to derive, so the last one is kept.
    if (!usable(f)) f = xyz_to_glm(forward_);
    f = glm::normalize(f);
    glm::vec3 up = xyz_to_glm(up_);
    // An up vector that is zero or parallel to the view has no usable cross product. Looking along
    // y with up on y switches to z; if the view runs along z as well, x is taken.
    if (!usable(glm::cross(f, up))) {
        up = glm::vec3(0, 0, 1);
        if (!usable(glm::cross(f, up))) up = glm::vec3(1, 0, 0);
    }
    forward_ = {f.x, f.y, f.z, 0.0f};
    look_ = from_glm(glm::lookAtRH(eye, eye + f, up));
    // The mirror acts on world points before the look-at transform. look_ is kept without it so
    // that the direction getters report the unmirrored camera.
    view_ = look_ * reflection_;
    built_position_ = p;
    view_dirty_ = false;
}

const mat4& Camera::get_view_matrix() {
    // Comparing positions also catches a move that did not go through this class's set_position
    // and so left view_dirty_ unset.
    const bool moved = !(get_position() == built_position_);
    if (view_dirty_ || moved) rebuild_view();
    return view_;
}

// The given matrix stays in force until the position, look-at, up or mirror changes. Recording the
// position here stops the next read from taking an earlier move as a reason to rebuild.
void Camera::set_view_matrix(const mat4& m) {
    look_ = view_ = m;
    built_position_ = get_position();
    view_dirty_ = false;
}

void Camera::set_projection_matrix(const mat4& m) {
    params_.kind = PROJECTION_USER;
    projection_ = m;
}

const mat4& Camera::get_inverse_view_matrix() {
    inverse_view_ = get_view_matrix().inverse();
    return inverse_view_;
}

const mat4& Camera::get_inverse_projection_matrix() {
    inverse_projection_ = projection_.inverse();
    return inverse_projection_;
}

// Row 2 of a right-handed view matrix points backwards, hence the negation. The call to
// get_view_matrix is there to refresh look_ first.
vec4 Camera::get_view_vector() {
    get_view_matrix();
    vec4 v(-look_[2], -look_[6], -look_[10], 0.0f);
    v.normalize();
    return v;
}

vec4 Camera::get_up_vector() {
    get_view_matrix();
    vec4 v(look_[1], look_[5], look_[9], 0.0f);
    v.normalize();
    return v;
}

// Keeps the present distance to the look-at point, or uses 1 if that is near zero or not finite.
// The direction should have unit length, because it is scaled by that distance.
void Camera::set_direction(const vec4& direction, const vec4& up) {
    const vec4& p = get_position();
    const float dist = (lookat_ - p).length();
    const float reach = dist > kTiny && std::isfinite(dist) ? dist : 1.0f;
    lookat_ = {p.x + direction.x * reach, p.y + direction.y * reach, p.z + direction.z * reach, 1.0f};
    up_ = up;
    view_dirty_ = true;
}

// Yaw 0 and pitch 0 look along -z, yaw 90 along +x and pitch 90 along +y. level_up is the
// derivative of the direction by pitch, so it stays perpendicular even when looking straight up.
// Positive roll tilts up towards the right vector.
void Camera::apply_angles(float yaw, float pitch) {
    const float cy = std::cos(radians(yaw)), sy = std::sin(radians(yaw));
    const float cp = std::cos(radians(pitch)), sp = std::sin(radians(pitch));
    const glm::vec3 d(sy * cp, sp, -cy * cp);
    const glm::vec3 level_up(-sy * sp, cp, cy * sp);
    const glm::vec3 right = glm::cross(d, level_up);
    const float cr = std::cos(radians(roll_)), sr = std::sin(radians(roll_));
    const glm::vec3 up = level_up * cr + right * sr;
    set_direction({d.x, d.y, d.z, 0.0f}, {up.x, up.y, up.z, 0.0f});
}

void Camera::set_pitch(float degrees_) {
    const vec4 d = get_view_vector();
    apply_angles(degrees(std::atan2(d.x, -d.z)), degrees_);
}

void Camera::set_yaw(float degrees_) {
    const vec4 d = get_view_vector();
    // Rounding can leave d.y slightly beyond 1, where asin would return NaN.
    apply_angles(degrees_, degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))));
}

void Camera::set_roll(float degrees_) {
    // Stored before apply_angles reads it, and kept so that later pitch and yaw changes preserve
    // the roll.
    roll_ = degrees_;
    const vec4 d = get_view_vector();
    apply_angles(degrees(std::atan2(d.x, -d.z)), degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))));
}

bool Camera::set_orientation_cubemap(i32 face) {
    struct Face {
        vec4 direction, up;
    };
    static constexpr Face kFaces[6] = {
        {{1, 0, 0, 0}, {0, -1, 0, 0}},  {{-1, 0, 0, 0}, {0, -1, 0, 0}}, {{0, 1, 0, 0}, {0, 0, 1, 0}},
        {{0, -1, 0, 0}, {0, 0, -1, 0}}, {{0, 0, 1, 0}, {0, -1, 0, 0}},  {{0, 0, -1, 0}, {0, -1, 0, 0}},
    };
    if (face < 0 || face > 5) return false;
    set_direction(kFaces[face].direction, kFaces[face].up);
    return true;
}

// Point (0, 2, 0) with normal (0, 3, 0) becomes plane (0, 1, 0, -2). An unusable normal removes
// the mirror.
void Camera::set_reflection_matrix(const vec4& point, const vec4& normal) {
    vec4 n(normal.x, normal.y, normal.z, 0.0f);
    const float len = n.length();
    if (!(len > 0.0f) || !std::isfinite(len)) {
        reset_reflection_matrix();
        return;
    }
    n.normalize();
    set_reflection_matrix(vec4(n.x, n.y, n.z, -n.dot(point)));
}

void Camera::set_reflection_matrix(const vec4& plane) {
    const float nn = plane.x * plane.x + plane.y * plane.y + plane.z * plane.z;
    if (!(nn > 0.0f) || !std::isfinite(nn)) {
        reset_reflection_matrix();
        return;
    }
    // The plane scaled to a unit normal; then p' = p - 2 (n.p + d) n.
    const float s = 1.0f / std::sqrt(nn);
    const float a = plane.x * s, b = plane.y * s, c = plane.z * s, d = plane.w * s;
    // Column-major, with the translation in the last four values. For plane (0, 1, 0, -2) a point
    // at y = 5 lands at 5 - 2 * 3 = -1.
    const float m[16] = {1 - 2 * a * a, -2 * a * b,    -2 * a * c,    0,  //
                         -2 * a * b,    1 - 2 * b * b, -2 * b * c,    0,  //
                         -2 * a * c,    -2 * b * c,    1 - 2 * c * c, 0,  //
                         -2 * a * d,    -2 * b * d,    -2 * c * d,    1};
    set_reflection_matrix(mat4(m));
}

void Camera::set_reflection_matrix(const mat4& m) {
    reflection_ = m;
    view_dirty_ = true;
}

void Camera::reset_reflection_matrix() { set_reflection_matrix(mat4()); }

void Camera::frustum_update(const mat4* projection, const mat4* view) {
    const mat4& v = view ? *view : get_view_matrix();
    const mat4& p = projection ? *projection : projection_;
    // A projection passed in by the caller is read as having -1 to 1 depth, even when the camera's
    // own kind is the Vulkan one.
    frustum_.build(p * v, !projection && params_.kind == PROJECTION_PERSPECTIVE_VK);
}

bool Camera::bind(Renderer* renderer, bool viewport, bool projection, bool view, bool current,
                  bool fixed_function) {
    if (!renderer) return false;
    if (viewport)
        renderer->set_viewport(renderer->get_current_renderer_gpu(), viewport_[0], viewport_[1], viewport_[2],
                               viewport_[3]);
    const mat4& v = get_view_matrix();
    // A null pointer marks the matrix that was not asked for.
    if (fixed_function && (projection || view))
        renderer->load_fixed_function_matrices(projection ? projection_.data() : nullptr,
                                               view ? v.data() : nullptr, 0, 0);
    if (current) renderer->set_current_camera({v, projection_, get_position()});
    return true;
}

}  // namespace tdc
