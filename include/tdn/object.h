#pragma once
// The exported object family: the operations every 3D node shares (plain objects, meshes, models,
// cameras, lights ...). Ids are looked up in the registry copy of the current window (the only
// window, or else the calling thread's) and must name a 3D object: a texture or a GPU program
// answers false. Every function answers false without an engine, such a window or such an object,
// and then changes nothing; out-pointers are optional unless a function says otherwise.
//
// Vectors are x, y, z; quaternions x, y, z, w; matrices 16 floats column-major as OpenGL keeps
// them (translation at 12, 13, 14). Modes, orders and Euler angles go to the core library as they
// are (tdc/node.h, tdc/tripod.h).
//
// The `_ptr` forms take the core object itself (as tdn_node_getptr gives it) and make no lookup
// and no test: the caller vouches for the pointer. A null object answers false.

#include "tdn/export.h"
#include "tdn/types.h"

// An empty object in the scene registry and, when there is a current window, in its copy (which
// then owns it). True with the id also without a window: the object is then found by id once a
// window copies the scene registry. False for a null id.
TDN_API bool tdn_object_create(int* id);
// The source's transform becomes the destination's.
TDN_API bool tdn_object_copy_transform(int dst, int src);

TDN_API bool TDN_C_Object_Set_Position(int id, float x, float y, float z);
TDN_API bool TDN_C_Object_Set_Position_ptr(void* object, float x, float y, float z);
TDN_API bool tdn_object_get_position(int id, float* x, float* y, float* z);
// All three out-pointers are required.
TDN_API bool tdn_object_get_position_ptr(void* object, float* x, float* y, float* z);
// The position through the object's parents.
TDN_API bool tdn_object_get_absolute_position(int id, float* x, float* y, float* z);
TDN_API bool tdn_object_get_absolute_position_ptr(void* object, float* x, float* y, float* z);
// False for a mode the core library does not know (tdc::ABSOLUTE_TRANSFORM_UPDATE_MODE).
TDN_API bool tdn_object_set_absolute_transform_update_mode(int id, int mode);

// The local transform, 16 floats in and out; m is required.
TDN_API bool tdn_object_set_transform(int id, const float* m);
TDN_API bool tdn_object_get_transform(int id, float* m);

TDN_API bool tdn_object_set_orientation(int id, float x, float y, float z, float w);
// Turns the object by the quaternion; false for a mode the core library does not know
// (tdc::ROTATE_MODE).
TDN_API bool tdn_object_rotate(int id, float x, float y, float z, float w, int mode);
TDN_API bool tdn_object_get_orientation(int id, float* x, float* y, float* z, float* w);
TDN_API bool tdn_object_get_orientation_euler_angles(int id, float* x, float* y, float* z);
TDN_API bool tdn_object_get_absolute_orientation_euler_angles(int id, float* x, float* y, float* z);
// Four floats x, y, z, w; q is required.
TDN_API bool tdn_object_get_absolute_orientation(int id, float* q);
// The object's x, y and z axes, four floats each (w = 0).
TDN_API bool tdn_object_get_orientation_vectors(int id, float* vx, float* vy, float* vz);
TDN_API bool tdn_object_get_absolute_orientation_vectors(int id, float* vx, float* vy, float* vz);
// The orientation that turns direction 1 into direction 2 (the shortest rotation; a half turn for
// opposite directions, none when either is zero).
TDN_API bool tdn_object_set_orientation_v2(int id, float x1, float y1, float z1, float x2, float y2,
                                           float z2);
// False for an order the core library does not know (tdc::TRANSFORM_ORDER).
TDN_API bool tdn_object_set_transform_order(int id, int order);

// Euler angles in radians (as the getters above answer them), not degrees: a quarter turn is
// 1.5708. Cameras take degrees (tdn/camera.h).
TDN_API bool TDN_C_Object_Set_Orientation_Euler(int id, float x, float y, float z);
TDN_API bool TDN_C_Object_Set_Orientation_Euler_ptr(void* object, float x, float y, float z);
TDN_API bool TDN_C_Object_Set_Scale(int id, float x, float y, float z);
TDN_API bool TDN_C_Object_Set_Scale_ptr(void* object, float x, float y, float z);
// Scales the stored matrix in place, row by row (S * M): elements 0, 4, 8, 12 by sx; 1, 5, 9, 13 by
// sy; 2, 6, 10, 14 by sz. Position, orientation and scale are not read back from it.
TDN_API bool tdn_object_transform_update_scale(int id, float sx, float sy, float sz);
// The distance between the two objects' absolute positions; d is required.
TDN_API bool tdn_c_object_get_distance(int a, int b, float* d);

// Drawing. The object is looked up in the named window's copy (0: the current window) and drawn
// with that window's renderer; false without such a window, renderer or object, and when the core
// object's step fails. The `_ptr` forms take the renderer and the object; false when either is null.
// Drawing sends no uniforms: a program that reads the built-in matrices (tdn_ModelViewMatrix and
// the others of tdc/gpu_program.h) gets them from tdn_object_update_automatic_uniforms, called by
// the caller for each object after binding the program and the camera and before drawing it
// (demos/lit_cube.xml). Without that call they keep their last values, zero in a new program.
TDN_API bool tdn_object_render(int window, int id);
TDN_API bool tdn_object_render_geometry(int window, int id);
TDN_API bool tdn_object_render_geometry_prepare(int window, int id);
TDN_API bool tdn_object_render_geometry_draw(int window, int id);
TDN_API bool tdn_object_render_geometry_finish(int window, int id);
TDN_API bool tdn_object_render_ptr(void* renderer, void* object);
TDN_API bool tdn_object_render_geometry_ptr(void* renderer, void* object);
TDN_API bool tdn_object_render_geometry_prepare_ptr(void* renderer, void* object);
// Feeds the object's built-in uniforms (tdc/gpu_program.h) to the renderer's current program,
// none when there is no current program: the object's matrices with the renderer's current camera
// (none while the object uses the fixed matrices), the camera's own while they are switched on
// (tdn_object_set_automatic_uniform_state).
TDN_API bool tdn_object_update_automatic_uniforms(int window, int id);
// Sets the tripod's size, then draws the tripod: x red, y green, z blue from the object's position.
TDN_API bool tdn_object_display_tripod(int window, int id, float x, float y, float z);
TDN_API bool tdn_object_display_tripod_ptr(void* renderer, void* object, float x, float y, float z);
TDN_API bool tdn_object_display_grid(int window, int id);
TDN_API bool tdn_object_display_grid_ptr(void* renderer, void* object);

// Render states and visual aids of the object.
TDN_API bool tdn_object_set_use_fixed_mvp_matrices_state(int id, bool state);
TDN_API bool tdn_object_set_use_fixed_mvp_matrices_state_ptr(void* object, bool state);
TDN_API bool tdn_object_use_gl2_vertex_array(int id, bool state);
TDN_API bool tdn_object_use_gl2_vertex_array_ptr(void* object, bool state);
TDN_API bool tdn_object_use_old_opengl(int id, bool state);
TDN_API bool tdn_object_use_generic_vertex_attribs(int id, bool state);
TDN_API bool tdn_object_set_tessellation_state(int id, bool state);
TDN_API bool tdn_object_set_tessellation_state_ptr(void* object, bool state);
// A name holding "camera" (case-sensitive) switches sending the camera matrices; any other name
// changes nothing and answers true. False for a null name.
TDN_API bool tdn_object_set_automatic_uniform_state(int id, int state, const char* name);
TDN_API bool tdn_object_set_display_tripod_state(int id, bool state);
TDN_API bool tdn_object_set_display_tripod_state_ptr(void* object, bool state);
TDN_API bool tdn_object_set_tripod_size(int id, float x, float y, float z);
TDN_API bool tdn_object_set_tripod_size_ptr(void* object, float x, float y, float z);
TDN_API bool tdn_object_set_display_grid_state(int id, bool state);
TDN_API bool tdn_object_set_display_grid_state_ptr(void* object, bool state);
// Width and depth of the grid (positive), its cells along x and z (1 .. 1024), and whether lines
// along x and along z are drawn. False for parameters the core object refuses, which change nothing.
TDN_API bool tdn_object_set_grid_params(int id, float fa, float fb, int ia, int ib, bool ba, bool bb);
TDN_API bool tdn_object_set_grid_params_ptr(void* object, float fa, float fb, int ia, int ib, bool ba,
                                            bool bb);

// Bounding volume: a box (corners with w = 1) and a sphere around its centre, in object space;
// the world-space values through the object's absolute transform. An update takes the centre from
// the box, and with a flag other than 0 also the sphere through the box's corners.
TDN_API bool tdn_object_bounding_volume_update(int id, int flag);
TDN_API bool tdn_c_object_update_bounding_volume(int id);
TDN_API bool tdn_object_bounding_volume_set_radius(int id, float r);
TDN_API bool tdn_object_bounding_volume_set_aabb_min(int id, float x, float y, float z);
TDN_API bool tdn_object_bounding_volume_set_aabb_max(int id, float x, float y, float z);
// World-space centre x, y, z and sphere radius; out (four floats) is required.
TDN_API bool tdn_object_bounding_volume_get_center_radius(int id, float* out);
// World-space box size x, y, z; out (three floats) is required.
TDN_API bool tdn_object_bounding_volume_get_size(int id, float* out);
// Box size (three floats), centre (three floats) and sphere radius, each pointer optional: in
// object space, and in world space.
TDN_API bool tdn_c_object_get_bounding_volume(int id, float* size, float* center, float* radius);
TDN_API bool tdn_c_object_get_global_bounding_volume(int id, float* size, float* center, float* radius);
// The world-space plane of the object's xz-plane: a x + b y + c z + d = 0 with (a, b, c) its unit
// y axis; null pointers are skipped.
TDN_API bool tdn_object_get_plane_equation(int id, float* a, float* b, float* c, float* d);

// Geometry: a mesh's vertices and faces (other objects have none: counts 0, nothing changes). The
// first counts are the object's own, the `_v2` ones those of the object and of every object below
// it; n is required. Normals follow rotations and scales; the bounding volume becomes the box
// around the moved vertices.
TDN_API bool tdn_object_get_num_vertices(int id, u64* n);
TDN_API bool tdn_object_get_num_vertices_v2(int id, u64* n);
TDN_API bool tdn_object_get_num_faces(int id, u64* n);
TDN_API bool tdn_object_get_num_faces_v2(int id, u64* n);
TDN_API bool tdn_object_get_num_vertices_ptr(void* object, u64* n);
TDN_API bool tdn_object_get_num_faces_ptr(void* object, u64* n);
TDN_API bool tdn_object_compute_faces_normal(int id);
TDN_API bool tdn_object_compute_vertices_normal(int id);
// Vertices at one position share the mean of those of their normals within `angle` degrees.
TDN_API bool tdn_object_average_vertices_normal(int id, float angle);
TDN_API bool tdn_object_set_vertices_color(int id, float r, float g, float b, float a);
TDN_API bool tdn_object_translate_vertices_position(int id, float x, float y, float z);
TDN_API bool tdn_object_scale_vertices_position(int id, float x, float y, float z);
TDN_API bool tdn_object_rotate_vertices_quaternion(int id, float x, float y, float z, float w);
// Angles in radians, as the object's Euler angles.
TDN_API bool tdn_object_rotate_vertices_euler_xyz(int id, float x, float y, float z);
TDN_API bool tdn_object_flip_faces(int id);
TDN_API bool tdn_object_flip_vertex_normals(int id);
// To the log: the vertices when `vertices` is set, then the faces when `faces` is set.
TDN_API bool tdn_object_dump_all_vertices_and_faces(int id, bool vertices, bool faces);

// Materials, listed once each in the order of their adding; the list keeps each material alive
// until it is removed. Material ids are looked up in the core material manager; an id or index
// that names nothing is no failure (nothing changes, nothing is written).
TDN_API bool tdn_object_set_all_materials_texture_unit_offset(int id, u64 offset);
TDN_API bool tdn_object_get_num_materials(int id, u64* n);
// material is required.
TDN_API bool tdn_object_get_material(int id, u64 index, int* material);
TDN_API bool tdn_object_add_material(int id, int material);
TDN_API bool tdn_object_remove_material(int id, int material);
TDN_API bool tdn_object_remove_all_materials(int id);
