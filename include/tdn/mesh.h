#pragma once
// The exported mesh family: the current vertex-allocation record that every mesh creator copies,
// and the plain empty mesh with its storage. Every function answers false without an engine. The
// window argument of the record's setters is ignored: there is one record for all windows.

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API bool tdn_mesh_set_vertex_alloc_params(int window, int a, u64 b, int separate, int force_u32, int c,
                                              int d);
TDN_API bool tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(int window, int state);
TDN_API bool tdn_mesh_set_vertex_alloc_params_force_face_u32(int window, int state);
// An index of 16 or more changes nothing and still answers true.
TDN_API bool tdn_mesh_alloc_params_set_vertex_attrib_dim(int window, u64 index, int dim);

// An empty mesh in the scene registry and, when the window is found and has a registry copy, in
// that copy too (the window's id its owner key); true with the id either way. The id pointer may
// be null. The first form lays the mesh out from a fresh record with only `separate` and `value`
// set (the kernel's record is not used); the second from a copy of the kernel's record.
TDN_API bool TDN_C_Mesh_Create(int window, int* id, int separate, int value, int reserved);
TDN_API bool tdn_mesh_create_v2(int window, int* id);

// Gives a mesh of the current window a copy of the kernel's record and storage for that many
// vertices and faces; false for an id that names no mesh (without a trace) and for a failed
// allocation (traced). The vertex storage stays when the face allocation fails.
TDN_API bool tdn_mesh_alloc_mesh_data(int mesh, u64 vertices, u64 faces);
