#pragma once
// Mega geometries: one vertex and one index buffer (sizes in bytes) holding many meshes, each in a
// slab of its own, drawn one slab at a time. The window argument is ignored: the renderer is the
// current window's (the only window, else the calling thread's) and meshes are of its copy. Ids
// name mega geometries, not registry records. Failures answer false without a trace; the id
// pointer is written only on success.

#include "tdn/export.h"
#include "tdn/types.h"

// False, with nothing listed, when either buffer cannot be made.
TDN_API bool tdn_mesh_mega_geometry_alloc(int window, int* id, u64 vertex_bytes, u64 index_bytes);
TDN_API bool tdn_mesh_mega_geometry_free(int window, int id);
TDN_API bool tdn_mesh_mega_geometry_bind(int window, int id);
TDN_API bool tdn_mesh_mega_geometry_unbind(int window, int id);
TDN_API bool tdn_mesh_mega_geometry_upload(int window, int id);
// The mesh gets a slab (and keeps its id) and the slab is uploaded; false when it does not fit.
TDN_API bool tdn_mesh_mega_geometry_upload_mesh(int window, int id, int mesh);
// False when the mega geometry has no slab of the id the mesh keeps.
TDN_API bool tdn_mesh_mega_geometry_draw_mesh(int window, int id, int mesh, bool bind_uniforms);
