#pragma once
// The exported camera family. A camera is a 3D object (every function of tdn/object.h takes a
// camera id) whose projection, view, viewport and frustum live in the core camera (tdc/camera.h,
// which says what the projection numbers, the bind flags and the cube-map faces mean).
//
// Ids are looked up in the registry copy of the current window (the only window, or else the
// calling thread's) and must name a camera exactly: a plain object, a mesh or a light id answers
// false. Every function answers false without an engine, such a window or such a camera, and then
// changes nothing. Creators take an optional id pointer; the camera goes into the scene registry
// and, when there is a current window with a copy, into that copy. Angles are degrees; matrices
// 16 floats column-major; quaternions x, y, z, w.
//
// The `_ptr` forms take the core camera (and renderer) themselves and make no lookup and no test:
// the caller vouches for the pointers. A null one answers false.

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API bool TDN_C_Camera_Create_Perspective(int* id, float fov, float aspect, float znear, float zfar);
TDN_API bool TDN_C_Camera_Create_Perspective_v2(int* id, float fov, bool flag, float p1, float p2, float p3);
TDN_API bool TDN_C_Camera_Create_Perspective_v3(int* id, float fov, float p1, float p2, float p3, float p4);
TDN_API bool tdn_camera_create_perspective_projection_vk(int* id, float fov, float aspect, float znear,
                                                         float zfar);
// fov 60, the current window's render window's aspect (1 without a window or for a height of 0),
// near 1, far 1000, the window's size as viewport, standing at p looking at l with up +y.
TDN_API bool TDN_C_Camera_Create_Perspective_Default_Settings(int* id, float px, float py, float pz, float lx,
                                                              float ly, float lz);
TDN_API bool TDN_C_Camera_Create_Ortho(int* id, float left, float right, float bottom, float top, float znear,
                                       float zfar);
// The window's pixels around the origin (-w / 2 .. w / 2, -h / 2 .. h / 2), near 1, far -1, the
// window's size as viewport, standing at (0, 0, 1).
TDN_API bool TDN_C_Camera_Create_Ortho_Default_Settings(int* id);

TDN_API bool TDN_C_Camera_Update_Perspective(int id, float fov, float aspect, float znear, float zfar);
TDN_API bool TDN_C_Camera_Update_Perspective_v2(int id, float fov, bool flag, float p1, float p2, float p3);
TDN_API bool TDN_C_Camera_Update_Perspective_ptr(void* camera, float fov, float aspect, float znear,
                                                 float zfar);
TDN_API bool tdn_camera_update_perspective_projection_vk(int id, float fov, float aspect, float znear,
                                                         float zfar);
TDN_API bool TDN_C_Camera_Update_Ortho(int id, float left, float right, float bottom, float top, float znear,
                                       float zfar);
TDN_API bool TDN_C_Camera_Update_Ortho_ptr(void* camera, float left, float right, float bottom, float top,
                                           float znear, float zfar);
TDN_API bool TDN_C_Camera_Set_FOV(int id, float fov);
// fov is required.
TDN_API bool TDN_C_Camera_Get_FOV(int id, float* fov);

// m (16 floats) is required.
TDN_API bool tdn_camera_set_view_matrix(int id, const float* m);
TDN_API bool tdn_camera_set_projection_matrix(int id, const float* m);
TDN_API bool tdn_camera_get_view_matrix(int id, float* m);
TDN_API bool tdn_camera_get_projection_matrix(int id, float* m);
// The reflection in the plane through point (x, y, z) with normal (x, y, z); with either null the
// reflection is reset to the identity.
TDN_API bool tdn_camera_set_reflection_matrix_v1(int id, const float* point, const float* normal);
// The reflection in the plane a x + b y + c z + d = 0 (four floats); null resets it.
TDN_API bool tdn_camera_set_reflection_matrix_v2(int id, const float* plane);
// The reflection matrix given whole; m is required.
TDN_API bool tdn_camera_set_reflection_matrix_v3(int id, const float* m);

TDN_API bool TDN_C_Camera_Set_Viewport(int id, int x, int y, int width, int height);
TDN_API bool tdn_camera_set_viewport_ptr(void* camera, int x, int y, int width, int height);
// False for a face number outside 0..5 (tdc::CUBEMAP_FACE).
TDN_API bool tdn_camera_set_orientation_cubemap(int id, int face);
TDN_API bool tdn_camera_set_position(int id, float x, float y, float z);
TDN_API bool TDN_C_Camera_Set_Position_ptr(void* camera, float x, float y, float z);
TDN_API bool tdn_camera_set_lookat(int id, float x, float y, float z, float w);
// w is 1.
TDN_API bool TDN_C_Camera_Set_Lookat_ptr(void* camera, float x, float y, float z);
TDN_API bool tdn_camera_set_up(int id, float x, float y, float z, float w);
TDN_API bool tdn_camera_get_position(int id, float& x, float& y, float& z);
// The unit view direction and up vector of the camera's view.
TDN_API bool tdn_camera_get_view(int id, float& x, float& y, float& z);
TDN_API bool tdn_camera_get_up(int id, float& x, float& y, float& z);
TDN_API bool tdn_camera_set_pitch(int id, float angle);
TDN_API bool tdn_camera_set_yaw(int id, float angle);
TDN_API bool tdn_camera_set_roll(int id, float angle);
// From the view vector V: pitch atan2(y, -z) of V without x, yaw atan2(x, -z) of V without y, roll
// atan2(x, -y) of V without z; each out-pointer optional (only the asked ones are computed).
TDN_API bool tdn_camera_get_euler_angles(int id, float* pitch, float* yaw, float* roll);
// The rotation of the view matrix; q (four floats) is required.
TDN_API bool tdn_camera_get_view_quaternion(int id, float* q);

// Binds the camera (tdc::Camera::bind) with the renderer of the window (0: the current window):
// viewport, projection, view and current camera, and the compatibility context's matrices unless
// the window's first context flag is set.
TDN_API bool tdn_camera_bind(int window, int id);
TDN_API bool tdn_camera_bind_v2(int window, int id, bool viewport, bool projection, bool view, bool current,
                                bool fixed_function);
// The compatibility context's matrices only as the camera's fixed-MVP state says.
TDN_API bool tdn_camera_bind_ptr(void* renderer, void* camera);
// Loads the projection and the view into the compatibility context's matrices, each with its flag.
// When `object` names a 3D object of the window, view times the object's absolute transform is
// loaded as the model-view matrix instead of the view, whatever the view flag says.
TDN_API bool TDN_C_Camera_Load_GL2_Matrix(int window, int id, bool projection, bool view, int object);
// The same on pointers; a null object loads no model matrix.
TDN_API bool TDN_C_Camera_Load_GL2_Matrix_ptr(void* renderer, void* camera, bool projection, bool view,
                                              void* object);

// The frustum from the camera's own matrices.
TDN_API bool tdn_camera_frustum_update(int id);
// `inside` (required) receives 1 or 0.
TDN_API bool tdn_camera_frustum_check_point(int id, float x, float y, float z, int* inside);
TDN_API bool tdn_camera_frustum_check_sphere(int id, float radius, float x, float y, float z, int* inside);
// The world-space bounding sphere or box of a 3D object of the current window.
TDN_API bool tdn_camera_frustum_check_object_sphere(int id, int object, int* inside);
TDN_API bool tdn_camera_frustum_check_object_aa_box(int id, int object, int* inside);

// Places the camera on the built-in flight path through five keys at time t: t is clamped to
// 0..1 (NaN reads 0); t = 0 is key 0, t = 1 key 4.
TDN_API bool tdn_camera_spline(int id, float t);
