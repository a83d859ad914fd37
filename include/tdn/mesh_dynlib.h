#pragma once
// Meshes from user mesh libraries: native libraries that compute a mesh from a parameter string.
// A library exports "mesh_get_num_vertices" and "mesh_get_num_faces" (u64 (const char*), 0 for
// failure), "mesh_get_vertices" (records of eight floats: position x, y, z, normal x, y, z, u, v)
// and "mesh_get_faces" (records of four u32: three vertex indices and a word that is ignored),
// both arrays returned for the parameter string (null for failure). The library is loaded,
// asked once for each, copied from and unloaded within the call, on every path.
//
// The mesh is a plain mesh laid out from a copy of the kernel's vertex-allocation record with the
// library's vertex count, holding the copied data in its storage, white in every vertex, not
// built. It goes into the scene registry and, when the window is found and has a registry copy,
// into that copy (the window's id its owner key). A null file or parameter string, a library that
// does not load, a missing export, a zero count, a null array, a face naming a vertex at or past
// the vertex count, and storage that cannot be allocated all answer false with a trace, and no
// mesh is left (the id is not written). The id pointer may be null.

#include "tdn/export.h"
#include "tdn/types.h"

// The file is opened as it names it and never searched for: a bare name is the file in the
// current directory.
TDN_API bool tdn_mesh_create_from_dynlib_v2(int window, const char* file, const char* params, int* id);
// With absolute false the file is the demo directory joined with the name (a separator between
// them unless the directory ends in one); with absolute true the name alone.
TDN_API bool tdn_mesh_create_from_dynlib(int window, const char* file, bool absolute, const char* params,
                                         int* id);
