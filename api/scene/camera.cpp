// The exported camera family: creation, projections, vectors, angles and matrices.
#include "tdn/camera.h"

#include <cmath>

#include "api/scene/camera_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/finite_values.h"
#include "engine/node_factories.h"
#include "engine/window3d.h"
#include "tdc/camera.h"

namespace {

using tdn::camera_at;
using tdn::current_camera;
using tdn::finite_or_fail;

// A camera set up by `setup` before any window's thread can reach it, then registered.
template <class Setup>
bool create(int* id, Setup&& setup) {
    // The early returns leave *id unwritten, so a caller must not read it after a false.
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::CameraRecord* record = tdn::create_camera_record(k);
    if (!record) return TDN_FAIL("there is no scene to make the camera in");
    // The cast is unchecked and relies on create_camera_record making a record whose core node is
    // a tdc::Camera. The setup runs before create returns, so lambdas may capture the exported
    // function's parameters and locals by reference.
    setup(*static_cast<tdc::Camera*>(record->core_node()));
    // A null id is allowed; the camera is still made and registered, but its id is not reported.
    if (id) *id = static_cast<int>(record->id);
    tdn::scene_plain_register(k, 0, record);
    return true;
}

// The size of the current window's render window; 0 x 0 without one.
void current_window_size(float* w, float* h) {
    tdn::Kernel* k = tdn::engine_kernel();
    // Each step is guarded by the one before: no kernel, no window or no render window all end in
    // 0 x 0, and both outputs are written in every case.
    tdn::Window3d* window = k ? tdn::kernel_get_window3d(k, 0) : nullptr;
    const tdc::RenderWindow* rw = window ? window->render_window : nullptr;
    *w = rw ? static_cast<float>(rw->get_width()) : 0.0f;
    *h = rw ? static_cast<float>(rw->get_height()) : 0.0f;
}

// The shared core of the setters: a null camera gives false, otherwise the callable runs and the
// answer is true whatever it returns. Inside, the parameter hides the function's own name, so
// change(*c) runs the callable and does not recurse.
template <class Change>
bool change(tdc::Camera* c, Change&& change) {
    if (!c) return false;
    change(*c);
    return true;
}

template <class Change>
bool change(int id, Change&& change_fn, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The Camera pointer selects the overload above, since a pointer does not convert to an int
    // id.
    return change(current_camera(id, site), change_fn);
}

// Copies 16 floats, so the destination must have room for all of them.
bool copy_matrix(const float* from, float* to) {
    for (int i = 0; i < 16; ++i) to[i] = from[i];
    return true;
}

// Drops w. The constant true lets a getter end in "c && write_xyz(...)", where a missing camera
// leaves the caller's x, y and z as they were.
bool write_xyz(const tdc::vec4& v, float& x, float& y, float& z) {
    x = v.x;
    y = v.y;
    z = v.z;
    return true;
}

}  // namespace

bool TDN_C_Camera_Create_Perspective(int* id, float fov, float aspect, float znear, float zfar) {
    // The values are tested before create, so a NaN or infinity leaves no half-made camera record
    // behind. The other creators follow the same order.
    if (!finite_or_fail("projection", {fov, aspect, znear, zfar})) return false;
    return create(id, [&](tdc::Camera& c) { c.build_projection_persp(fov, aspect, znear, zfar, true); });
}

bool TDN_C_Camera_Create_Perspective_v2(int* id, float fov, bool flag, float p1, float p2, float p3) {
    if (!finite_or_fail("projection", {fov, p1, p2, p3})) return false;
    return create(id, [&](tdc::Camera& c) { c.build_projection_persp_v2(fov, flag, p1, p2, p3, true); });
}

bool TDN_C_Camera_Create_Perspective_v3(int* id, float fov, float p1, float p2, float p3, float p4) {
    if (!finite_or_fail("projection", {fov, p1, p2, p3, p4})) return false;
    return create(id, [&](tdc::Camera& c) { c.build_projection_persp_v3(fov, p1, p2, p3, p4, true); });
}

bool tdn_camera_create_perspective_projection_vk(int* id, float fov, float aspect, float znear, float zfar) {
    if (!finite_or_fail("projection", {fov, aspect, znear, zfar})) return false;
    return create(id, [&](tdc::Camera& c) { c.build_projection_persp_vk(fov, aspect, znear, zfar); });
}

bool TDN_C_Camera_Create_Perspective_Default_Settings(int* id, float px, float py, float pz, float lx,
                                                      float ly, float lz) {
    // Two tests, so that the trace can name the bad group. If both are bad, only the position is
    // reported, because the || stops there.
    if (!finite_or_fail("position", {px, py, pz}) || !finite_or_fail("look-at point", {lx, ly, lz}))
        return false;
    float w = 0.0f, h = 0.0f;
    current_window_size(&w, &h);
    return create(id, [&](tdc::Camera& c) {
        // A 1920 x 1080 window gives an aspect of about 1.78. Without a window h is 0, and the
        // fixed aspect of 1 avoids dividing by it; the viewport is then 0 x 0.
        c.build_projection_persp(60.0f, h > 0.0f ? w / h : 1.0f, 1.0f, 1000.0f, true);
        c.set_viewport(0, 0, static_cast<int>(w), static_cast<int>(h));
        c.set_position(px, py, pz, 1.0f);
        c.set_lookat(lx, ly, lz, 1.0f);
        // The fourth component is 0 for the up vector, a direction, and 1 for the position and the
        // look-at point.
        c.set_up(0.0f, 1.0f, 0.0f, 0.0f);
    });
}

bool TDN_C_Camera_Create_Ortho(int* id, float left, float right, float bottom, float top, float znear,
                               float zfar) {
    if (!finite_or_fail("projection", {left, right, bottom, top, znear, zfar})) return false;
    return create(
        id, [&](tdc::Camera& c) { c.build_projection_ortho(left, right, bottom, top, znear, zfar, true); });
}

bool TDN_C_Camera_Create_Ortho_Default_Settings(int* id) {
    float w = 0.0f, h = 0.0f;
    current_window_size(&w, &h);
    return create(id, [&](tdc::Camera& c) {
        // An 800 x 600 window gives edges of -400, 400, -300 and 300, so one unit is one pixel and
        // the origin is the window's centre. The size is read once, so later window resizes need
        // an update call.
        c.build_projection_ortho(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, 1.0f, -1.0f, true);
        c.set_viewport(0, 0, static_cast<int>(w), static_cast<int>(h));
        c.set_position(0.0f, 0.0f, 1.0f, 1.0f);
    });
}

bool TDN_C_Camera_Update_Perspective(int id, float fov, float aspect, float znear, float zfar) {
    if (!finite_or_fail("projection", {fov, aspect, znear, zfar})) return false;
    // Only the projection is rebuilt; no viewport call is made, so after a resize the viewport has
    // to be set separately.
    return change(id, [&](tdc::Camera& c) { c.build_projection_persp(fov, aspect, znear, zfar, true); });
}

bool TDN_C_Camera_Update_Perspective_v2(int id, float fov, bool flag, float p1, float p2, float p3) {
    if (!finite_or_fail("projection", {fov, p1, p2, p3})) return false;
    return change(id, [&](tdc::Camera& c) { c.build_projection_persp_v2(fov, flag, p1, p2, p3, true); });
}

bool TDN_C_Camera_Update_Perspective_ptr(void* camera, float fov, float aspect, float znear, float zfar) {
    if (!finite_or_fail("projection", {fov, aspect, znear, zfar})) return false;
    // This differs from the version by id only in the lookup: camera_at turns the caller's pointer
    // into the camera, and a null from it gives false.
    return change(camera_at(camera),
                  [&](tdc::Camera& c) { c.build_projection_persp(fov, aspect, znear, zfar, true); });
}

bool tdn_camera_update_perspective_projection_vk(int id, float fov, float aspect, float znear, float zfar) {
    if (!finite_or_fail("projection", {fov, aspect, znear, zfar})) return false;
    return change(id, [&](tdc::Camera& c) { c.build_projection_persp_vk(fov, aspect, znear, zfar); });
}

bool TDN_C_Camera_Update_Ortho(int id, float left, float right, float bottom, float top, float znear,
                               float zfar) {
    if (!finite_or_fail("projection", {left, right, bottom, top, znear, zfar})) return false;
    return change(
        id, [&](tdc::Camera& c) { c.build_projection_ortho(left, right, bottom, top, znear, zfar, true); });
}

bool TDN_C_Camera_Update_Ortho_ptr(void* camera, float left, float right, float bottom, float top,
                                   float znear, float zfar) {
    if (!finite_or_fail("projection", {left, right, bottom, top, znear, zfar})) return false;
    return change(camera_at(camera), [&](tdc::Camera& c) {
        c.build_projection_ortho(left, right, bottom, top, znear, zfar, true);
    });
}

bool TDN_C_Camera_Set_FOV(int id, float fov) {
    if (!finite_or_fail("fov", {fov})) return false;
    return change(id, [&](tdc::Camera& c) { c.set_fov(fov); });
}

bool TDN_C_Camera_Get_FOV(int id, float* fov) {
    if (!fov) return TDN_FAIL("no place for the fov of camera %d", id);
    // *fov is written only when the camera is found.
    return change(id, [&](tdc::Camera& c) { *fov = c.get_fov(); });
}

bool tdn_camera_set_view_matrix(int id, const float* m) {
    if (!m) return TDN_FAIL("no matrix for camera %d", id);
    // This reads 16 floats, so the null test has to come first. One bad element refuses the whole
    // matrix and the camera keeps its old one.
    if (!finite_or_fail("matrix", m, 16)) return false;
    return change(id, [&](tdc::Camera& c) { c.set_view_matrix(tdc::mat4(m)); });
}

bool tdn_camera_set_projection_matrix(int id, const float* m) {
    if (!m) return TDN_FAIL("no matrix for camera %d", id);
    if (!finite_or_fail("matrix", m, 16)) return false;
    return change(id, [&](tdc::Camera& c) { c.set_projection_matrix(tdc::mat4(m)); });
}

bool tdn_camera_get_view_matrix(int id, float* m) {
    if (!m) return TDN_FAIL("no place for the matrix of camera %d", id);
    // The elements are copied out, so the caller holds no pointer into the camera.
    return change(id, [&](tdc::Camera& c) { copy_matrix(c.get_view_matrix_float_ptr(), m); });
}

bool tdn_camera_get_projection_matrix(int id, float* m) {
    if (!m) return TDN_FAIL("no place for the matrix of camera %d", id);
    return change(id, [&](tdc::Camera& c) { copy_matrix(c.get_projection_matrix_float_ptr(), m); });
}

bool tdn_camera_set_reflection_matrix_v1(int id, const float* point, const float* normal) {
    // Null is a request here, not an error, so the values are read and tested only when both
    // pointers are there. With only one given it is ignored, even if it holds a NaN.
    if (point && normal && (!finite_or_fail("point", point, 3) || !finite_or_fail("normal", normal, 3)))
        return false;
    return change(id, [&](tdc::Camera& c) {
        // Either pointer being null resets the reflection. Otherwise the point gets a fourth
        // component of 1 and the normal gets 0.
        if (point && normal)
            c.set_reflection_matrix(tdc::vec4(point[0], point[1], point[2], 1.0f),
                                    tdc::vec4(normal[0], normal[1], normal[2], 0.0f));
        else
            c.reset_reflection_matrix();
    });
}

bool tdn_camera_set_reflection_matrix_v2(int id, const float* plane) {
    if (plane && !finite_or_fail("plane", plane, 4)) return false;
    return change(id, [&](tdc::Camera& c) {
        // The four plane values are handed on as given, with no normalising here; a null plane
        // resets the reflection.
        if (plane)
            c.set_reflection_matrix(tdc::vec4(plane[0], plane[1], plane[2], plane[3]));
        else
            c.reset_reflection_matrix();
    });
}

bool tdn_camera_set_reflection_matrix_v3(int id, const float* m) {
    // Unlike the two versions above, a null matrix is a failure here and does not reset the
    // reflection.
    if (!m) return TDN_FAIL("no matrix for camera %d", id);
    if (!finite_or_fail("matrix", m, 16)) return false;
    return change(id, [&](tdc::Camera& c) { c.set_reflection_matrix(tdc::mat4(m)); });
}

bool TDN_C_Camera_Set_Viewport(int id, int x, int y, int width, int height) {
    // Integers need no finite test; zero or negative sizes are passed on unchanged.
    return change(id, [&](tdc::Camera& c) { c.set_viewport(x, y, width, height); });
}

bool tdn_camera_set_viewport_ptr(void* camera, int x, int y, int width, int height) {
    return change(camera_at(camera), [&](tdc::Camera& c) { c.set_viewport(x, y, width, height); });
}

bool tdn_camera_set_orientation_cubemap(int id, int face) {
    // This does not use change(), which would drop the camera's answer; that answer decides here
    // whether the face is reported as unknown.
    tdc::Camera* c = current_camera(id);
    if (!c) return false;
    return c->set_orientation_cubemap(face) || TDN_FAIL("there is no cube-map face %d", face);
}

bool tdn_camera_set_position(int id, float x, float y, float z) {
    if (!finite_or_fail("position", {x, y, z})) return false;
    return change(id, [&](tdc::Camera& c) { c.set_position(x, y, z, 1.0f); });
}

bool TDN_C_Camera_Set_Position_ptr(void* camera, float x, float y, float z) {
    if (!finite_or_fail("position", {x, y, z})) return false;
    return change(camera_at(camera), [&](tdc::Camera& c) { c.set_position(x, y, z, 1.0f); });
}

bool tdn_camera_set_lookat(int id, float x, float y, float z, float w) {
    if (!finite_or_fail("look-at point", {x, y, z, w})) return false;
    // The caller chooses w here, while the version by pointer fixes it to 1.
    return change(id, [&](tdc::Camera& c) { c.set_lookat(x, y, z, w); });
}

bool TDN_C_Camera_Set_Lookat_ptr(void* camera, float x, float y, float z) {
    if (!finite_or_fail("look-at point", {x, y, z})) return false;
    return change(camera_at(camera), [&](tdc::Camera& c) { c.set_lookat(x, y, z, 1.0f); });
}

bool tdn_camera_set_up(int id, float x, float y, float z, float w) {
    if (!finite_or_fail("up vector", {x, y, z, w})) return false;
    return change(id, [&](tdc::Camera& c) { c.set_up(x, y, z, w); });
}

bool tdn_camera_get_position(int id, float& x, float& y, float& z) {
    tdc::Camera* c = current_camera(id);
    // The outputs are references, so there is no null to test; a missing camera leaves them
    // unchanged.
    return c && write_xyz(c->get_position(), x, y, z);
}

bool tdn_camera_get_view(int id, float& x, float& y, float& z) {
    tdc::Camera* c = current_camera(id);
    return c && write_xyz(c->get_view_vector(), x, y, z);
}

bool tdn_camera_get_up(int id, float& x, float& y, float& z) {
    tdc::Camera* c = current_camera(id);
    return c && write_xyz(c->get_up_vector(), x, y, z);
}

bool tdn_camera_set_pitch(int id, float angle) {
    if (!finite_or_fail("pitch", {angle})) return false;
    return change(id, [&](tdc::Camera& c) { c.set_pitch(angle); });
}

bool tdn_camera_set_yaw(int id, float angle) {
    if (!finite_or_fail("yaw", {angle})) return false;
    return change(id, [&](tdc::Camera& c) { c.set_yaw(angle); });
}

bool tdn_camera_set_roll(int id, float angle) {
    if (!finite_or_fail("roll", {angle})) return false;
    return change(id, [&](tdc::Camera& c) { c.set_roll(angle); });
}

bool tdn_camera_get_euler_angles(int id, float* pitch, float* yaw, float* roll) {
    tdc::Camera* c = current_camera(id);
    if (!c) return false;
    // This is 180 divided by pi, which turns the radians of atan2 into degrees between -180 and
    // 180.
    constexpr float kDegrees = 57.29578f;
    // The angles are worked out from where the camera looks now, not read back from the setters,
    // so they need not equal the values given to those.
    const tdc::vec4 v = c->get_view_vector();
    // Each output is optional. For pitch, a view of (0, 0.7071, -0.7071) already lies in the
    // plane, so atan2(0.7071, 0.7071) gives 45 degrees; looking along -z gives 0.
    if (pitch) {
        const tdc::vec4 p = v.project_on_plane({1.0f, 0.0f, 0.0f, 0.0f});
        *pitch = std::atan2(p.y, -p.z) * kDegrees;
    }
    // Yaw works the same way in the plane across y: a view of (0.7071, 0, -0.7071) gives 45
    // degrees, so turning towards +x is positive.
    if (yaw) {
        const tdc::vec4 p = v.project_on_plane({0.0f, 1.0f, 0.0f, 0.0f});
        *yaw = std::atan2(p.x, -p.z) * kDegrees;
    }
    if (roll) {
        const tdc::vec4 p = v.project_on_plane({0.0f, 0.0f, 1.0f, 0.0f});
        *roll = std::atan2(p.x, -p.y) * kDegrees;
    }
    return true;
}

bool tdn_camera_get_view_quaternion(int id, float* q) {
    if (!q) return TDN_FAIL("no place for the quaternion of camera %d", id);
    return change(id, [&](tdc::Camera& c) {
        const tdc::mat4 view = c.get_view_matrix();
        tdc::quat r;
        // Gives r defined values before to_quat is handed it to fill.
        r.identity();
        view.to_quat(r);
        // The order is x, y, z, w with the scalar part last, and q needs room for four floats. The
        // rotation is that of the view matrix.
        q[0] = r.x;
        q[1] = r.y;
        q[2] = r.z;
        q[3] = r.w;
    });
}
