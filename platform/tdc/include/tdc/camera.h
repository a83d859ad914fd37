#pragma once
// Cameras: a 3D object with a projection, a view built from its position, a look-at point and an
// up vector (or given whole), a viewport and a view frustum. Angles of the projections and of
// pitch, yaw and roll are degrees. Matrices are column-major (tdc/math.h).
//
// A new camera stands at the origin looking along -z with up +y, with the projection of
// build_projection_persp (60, 1, 1, 1000) and a viewport of 0 x 0.
//
// Projection forms and what their numbers mean:
//   persp    (fov, aspect, znear, zfar): fov vertical; OpenGL clip space (y up, depth -1 to 1).
//   persp_v2 (fov, horizontal, aspect, znear, zfar): with `horizontal` the fov spans the width,
//            else the height; OpenGL clip space.
//   persp_v3 (fov, width, height, znear, zfar): fov vertical, aspect width / height (1 for a
//            height of 0 or less); OpenGL clip space.
//   persp_vk (fov, aspect, znear, zfar): fov vertical; Vulkan clip space (y down, depth 0 to 1).
//   ortho    (left, right, bottom, top, znear, zfar): OpenGL clip space, the bounds as given (a
//            znear past zfar flips depth).
// The trailing flag of the forms that take one rebuilds the frustum from the new projection and
// the current view at once; otherwise the frustum changes only at frustum_update.
//
// The view: the look-at view of position, look-at point and up vector, times the reflection
// matrix (identity unless set), so that a reflected world is seen. A view matrix given whole is
// used as it is until the position, the look-at point, the up vector or an angle changes. A
// look-at point on the position keeps the last direction; an up vector along the direction is
// replaced by one across it.

#include "tdc/node.h"

namespace tdc {

// The faces of a cube map as a camera at its centre looks at them (the OpenGL face order and
// orientations): the direction and up vector of each.
enum CUBEMAP_FACE : i32 {
    CUBEMAP_FACE_POSITIVE_X = 0,  // +x, up -y
    CUBEMAP_FACE_NEGATIVE_X = 1,  // -x, up -y
    CUBEMAP_FACE_POSITIVE_Y = 2,  // +y, up +z
    CUBEMAP_FACE_NEGATIVE_Y = 3,  // -y, up -z
    CUBEMAP_FACE_POSITIVE_Z = 4,  // +z, up -y
    CUBEMAP_FACE_NEGATIVE_Z = 5,  // -z, up -y
};

enum PROJECTION_KIND : u32 {
    PROJECTION_PERSPECTIVE = 0,     // OpenGL clip space
    PROJECTION_PERSPECTIVE_VK = 1,  // Vulkan clip space
    PROJECTION_ORTHO = 2,
    PROJECTION_USER = 3,  // a matrix given whole (read as OpenGL clip space)
};

// What the last projection was built from. The perspective numbers stay when an orthographic
// projection is built, and the reverse, so that set_fov can rebuild the last perspective.
struct ProjectionParams {
    u32 kind = PROJECTION_PERSPECTIVE;
    float fov = 60.0f;  // vertical, in degrees
    float aspect = 1.0f;
    float znear = 1.0f;
    float zfar = 1000.0f;
    float left = -1.0f, right = 1.0f, bottom = -1.0f, top = 1.0f;
};

// Six planes a x + b y + c z + d = 0 (unit normals pointing inwards): left, right, bottom, top,
// near, far. A point on a plane is inside; spheres and boxes that cross a plane are inside.
struct Frustum {
    vec4 planes[6];
    // The planes of the clip-space volume of `clip` (projection times view), for depth -1 to 1 or,
    // with `depth_zero_to_one`, 0 to 1.
    void build(const mat4& clip, bool depth_zero_to_one);
    bool check_point(const vec4& p) const;
    bool check_sphere(const vec4& center, float radius) const;
    bool check_aa_box(const vec4& min, const vec4& max) const;
};

class Camera : public Object {
public:
    Camera();

    void build_projection_persp(float fov, float aspect, float znear, float zfar, bool update_frustum);
    void build_projection_persp_v2(float fov, bool horizontal, float aspect, float znear, float zfar,
                                   bool update_frustum);
    void build_projection_persp_v3(float fov, float width, float height, float znear, float zfar,
                                   bool update_frustum);
    void build_projection_persp_vk(float fov, float aspect, float znear, float zfar);
    void build_projection_ortho(float left, float right, float bottom, float top, float znear, float zfar,
                                bool update_frustum);
    const ProjectionParams& get_projection_params() const { return params_; }
    // Rebuilds the last perspective form with this fov; an orthographic or given projection only
    // keeps the number for the next perspective.
    void set_fov(float fov);
    float get_fov() const { return params_.fov; }

    void set_viewport(i32 x, i32 y, i32 width, i32 height);
    // x, y, width, height.
    const i32* get_viewport() const { return viewport_; }

    // Hide Object::set_position so that the view follows (it also follows a position set through
    // the object's own setter).
    void set_position(float x, float y, float z, float w = 1.0f);
    void set_lookat(float x, float y, float z, float w = 1.0f);
    void set_up(float x, float y, float z, float w = 0.0f);
    const vec4& get_lookat() const { return lookat_; }
    // The unit direction the view looks along and its unit up vector (w = 0), from the view matrix
    // without the reflection.
    vec4 get_view_vector();
    vec4 get_up_vector();

    // The direction from yaw (about y, 0 along -z, positive towards +x) and pitch (about x,
    // positive upwards), each keeping the other as the direction has it; roll turns the up vector
    // about the direction (positive clockwise as seen). The look-at point moves, at its distance.
    void set_pitch(float degrees);
    void set_yaw(float degrees);
    void set_roll(float degrees);

    // Looks at a cube-map face from the position (CUBEMAP_FACE); false for another number, which
    // changes nothing.
    bool set_orientation_cubemap(i32 face);

    // The reflection in the plane through `point` (x, y, z) with `normal` (x, y, z), in the plane
    // a x + b y + c z + d = 0 of `plane`, or given whole. A zero normal resets it.
    void set_reflection_matrix(const vec4& point, const vec4& normal);
    void set_reflection_matrix(const vec4& plane);
    void set_reflection_matrix(const mat4& m);
    void reset_reflection_matrix();
    const mat4& get_reflection_matrix() const { return reflection_; }

    void set_view_matrix(const mat4& m);
    void set_projection_matrix(const mat4& m);
    // Brought up to date on each call; the storage holds the result until the next change.
    const mat4& get_view_matrix();
    const mat4& get_projection_matrix() const { return projection_; }
    const float* get_view_matrix_float_ptr() { return get_view_matrix().data(); }
    const float* get_projection_matrix_float_ptr() const { return projection_.data(); }
    // The inverses (the identity for a matrix without one), computed on each call.
    const mat4& get_inverse_view_matrix();
    const mat4& get_inverse_projection_matrix();
    const float* get_inverse_view_matrix_float_ptr() { return get_inverse_view_matrix().data(); }
    const float* get_inverse_projection_matrix_float_ptr() { return get_inverse_projection_matrix().data(); }

    // Rebuilds the frustum from the given matrices, each null one taken from the camera.
    void frustum_update(const mat4* projection, const mat4* view);
    const Frustum& get_frustum() const { return frustum_; }
    bool frustum_check_point(const vec4& p) const { return frustum_.check_point(p); }
    bool frustum_check_sphere(const vec4& center, float radius) const {
        return frustum_.check_sphere(center, radius);
    }
    // A world-space box by its corners.
    bool frustum_check_aa_box(const vec4& min, const vec4& max) const {
        return frustum_.check_aa_box(min, max);
    }

    // Makes the camera the renderer's for drawing, by steps: the viewport; the projection and the
    // view, loaded into the compatibility context's matrices when `fixed_function` is set (each only
    // with its own flag); and, with `current`, the renderer's current camera (a copy of both
    // matrices and the position), which drawables' automatic camera uniforms read. False without a
    // renderer.
    bool bind(Renderer* renderer, bool viewport, bool projection, bool view, bool current,
              bool fixed_function);

private:
    void rebuild_view();
    void after_projection(bool update_frustum);
    void set_direction(const vec4& direction, const vec4& up);
    // The direction and up vector that yaw, pitch and roll give, as set_pitch and its kin set them.
    void apply_angles(float yaw, float pitch);

    ProjectionParams params_;
    mat4 projection_;
    mat4 look_;  // the view without the reflection
    mat4 view_;
    mat4 reflection_;
    mat4 inverse_view_;  // the storage of the last inverses asked for
    mat4 inverse_projection_;
    vec4 lookat_{0.0f, 0.0f, -1.0f, 1.0f};
    vec4 up_{0.0f, 1.0f, 0.0f, 0.0f};
    vec4 forward_{0.0f, 0.0f, -1.0f, 0.0f};  // the last usable direction
    vec4 built_position_;                    // the position the view was built at
    float roll_ = 0.0f;
    bool view_dirty_ = true;
    i32 viewport_[4] = {0, 0, 0, 0};
    Frustum frustum_;
};

}  // namespace tdc
