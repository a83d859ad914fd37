#pragma once
// Splines, tripods, ray casting, the trackball and the projection of points to pixels.
//
// Ids are looked up in the window's registry copy (window by the window-id rule; the projections
// take the current window): a spline of the spline type, a camera of the camera type exactly, an
// object any 3D object. A miss answers false (0 for the ray functions) with a warning. Pixels are
// x right and y down from the top-left corner of the camera's viewport, as the host reports the
// mouse: the ray through the pixel of a projected point passes through the point.

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API bool tdn_utils_create_spline(int window, int* id);
// Keyframes are (t, x, y, z); the index output may be null.
TDN_API bool tdn_utils_spline_add_keyframe(int window, int id, float t, float x, float y, float z,
                                           unsigned long long* index);
// False for an index that names no keyframe.
TDN_API bool tdn_utils_spline_set_keyframe(int window, int id, unsigned long long index, float t, float x,
                                           float y, float z);
// The Catmull-Rom curve through the keyframes ordered by t: three floats into `out` (not null).
TDN_API bool tdn_utils_spline_get_value(int window, int id, float t, float* out);

// The tripods of the window: made at the first call of their kind, released with the window.
// The camera tripod draws in the rectangle x, y, width, height (window pixels from the top-left).
TDN_API bool tdn_utils_tripod_visualizer_camera_render(int window, int camera_id, int x, int y, int width,
                                                       int height);
TDN_API bool tdn_utils_tripod_visualizer_camera_scale(int window, float scale);
TDN_API bool tdn_utils_tripod_visualizer_object_render(int window, int object_id);
TDN_API bool tdn_utils_tripod_visualizer_object_scale(int window, float scale);

// The ray through the pixel: mode 1 orthographic, any other value perspective. Outputs (three
// floats each) may be null. 1 when a ray was made, else 0.
TDN_API int tdn_utils_raycast_get_ray(int window, int x, int y, int camera_id, float* origin,
                                      float* direction, int mode);
// The ray (three floats each, not null) against the object: with `triangles` its mesh's triangles,
// else (or without faces) its world bounding box. 1 on a hit, the outputs that are given written.
TDN_API int tdn_utils_raycast_object(int window, float* origin, float* direction, int object_id,
                                     unsigned long long* index, float* distance, float* point,
                                     bool triangles);

// The engine's one trackball: radius in units of the smaller half-side, window width and height.
TDN_API bool tdn_utils_trackball_init(float radius, int width, int height);
// The rotation of the drag from (x0, y0) to (x1, y1), four floats x, y, z, w into `out`.
TDN_API bool tdn_utils_trackball_get_orientation(int x0, int y0, int x1, int y1, float* out);

// A point (four floats) of the object's space, or of world space, to the pixel (two floats). False,
// output untouched, for a point on the camera's plane or a viewport without area.
TDN_API bool tdn_utils_project_3d_to_2d_v1(int camera_id, int object_id, float* point, float* out);
TDN_API bool tdn_utils_project_3d_to_2d_v2(int camera_id, float* point, float* out);
