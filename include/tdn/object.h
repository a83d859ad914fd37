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

TDN_API bool TDN_C_Object_Set_Orientation_Euler(int id, float x, float y, float z);
TDN_API bool TDN_C_Object_Set_Orientation_Euler_ptr(void* object, float x, float y, float z);
TDN_API bool TDN_C_Object_Set_Scale(int id, float x, float y, float z);
TDN_API bool TDN_C_Object_Set_Scale_ptr(void* object, float x, float y, float z);
// Scales the stored matrix in place, row by row (S * M): elements 0, 4, 8, 12 by sx; 1, 5, 9, 13 by
// sy; 2, 6, 10, 14 by sz. Position, orientation and scale are not read back from it.
TDN_API bool tdn_object_transform_update_scale(int id, float sx, float sy, float sz);
// The distance between the two objects' absolute positions; d is required.
TDN_API bool tdn_c_object_get_distance(int a, int b, float* d);
