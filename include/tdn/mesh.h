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

// Shape creators. The window is searched by id (0: the only window, else the calling thread's);
// without one nothing is created. The mesh goes into the scene registry and the window's copy,
// takes a copy of the kernel's record, gets its build parameters and is built; a failed build is
// traced and answers false (the record stays registered, the id is not returned). The id pointer
// may be null. Shapes and their parameters: tdc/mesh_shapes.h.
TDN_API bool TDN_C_Mesh_Create_Plane(int window, int* id, float width, float height, int a, int b, float c,
                                     float d, float e);
TDN_API bool TDN_C_Mesh_Create_Quad(int window, int* id, float width, float height);
TDN_API bool TDN_C_Mesh_Create_Triangle(int window, int* id);
TDN_API bool TDN_C_Mesh_Create_Torus(int window, int* id, float radius, float tube_radius, int segments);
TDN_API bool tdn_mesh_create_icosphere(int window, int* id, float radius, int subdivisions);
TDN_API bool TDN_C_Mesh_Create_Sphere(int window, int* id, float radius, int slices, int stacks);
TDN_API bool TDN_C_Mesh_Create_Cylinder(int window, int* id, int axis, float radius, float height, int slices,
                                        int stacks);
TDN_API bool TDN_C_Mesh_Create_Disc(int window, int* id, float inner_radius, float outer_radius, int slices);
TDN_API bool tdn_mesh_create_box_8v(int window, int* id, float width, float height, float depth);
TDN_API bool TDN_C_Mesh_Create_Box(int window, int* id, float width, float height, float depth, int seg_x,
                                   int seg_y, int seg_z);
TDN_API bool TDN_C_Mesh_Create_PQTorus(int window, int* id, int p, int q, float radius, float amplitude,
                                       float tube_radius, float segments, float sides, float height, float a,
                                       float b, float c);
// A parametric shape by name (tdc::MeshParShape), with its default parameters; an unknown or
// missing name fails the build.
TDN_API bool tdn_mesh_create_platonic_solid(int window, int* id, const char* name);
TDN_API bool tdn_mesh_create_trefoil_knot(int window, int* id, int segments, int sides);
TDN_API bool tdn_mesh_create_klein_bottle(int window, int* id, int slices, int stacks);
TDN_API bool tdn_mesh_create_parametric_sphere(int window, int* id, int slices, int stacks);
TDN_API bool tdn_mesh_create_subdivided_sphere(int window, int* id, int subdivisions);
TDN_API bool tdn_mesh_create_rock(int window, int* id, int seed, int subdivisions);
TDN_API bool tdn_mesh_create_lsystem(int window, int* id, int iterations, int angle, const char* text);
TDN_API bool TDN_C_Mesh_Create_Ellipse(int window, int* id, float radius_x, float radius_z, int slices,
                                       int rings, float hole);
// Solid 0 to 4: tetrahedron, cube, octahedron, dodecahedron, icosahedron.
TDN_API bool tdn_mesh_create_platonic_solid_v2(int window, int* id, int solid, float radius);
// Heights from the pixels of a texture of the window's copy; an id that names no texture creates
// nothing.
TDN_API bool tdn_mesh_create_terrain(int window, int* id, int texture, int segments, float width, float depth,
                                     float height);
TDN_API bool tdn_mesh_create_gear(int window, int* id, float inner_radius, float outer_radius, float width,
                                  int teeth, float tooth_depth);

// Updates of a mesh of the current window; false for an id that names no mesh of that shape.
TDN_API bool tdn_mesh_update_plane_size(int mesh, float width, float height);
TDN_API bool TDN_C_Mesh_Update_Quad_Size(int mesh, float width, float height);
// The core quad itself; false for anything that is not one.
TDN_API bool TDN_C_Mesh_Update_Quad_Size_ptr(void* mesh, float width, float height);
// Both box kinds.
TDN_API bool tdn_mesh_update_box_size(int mesh, float width, float height, float depth);
// Face 0 to 5 of a box (not an eight-vertex one) gets its texture coordinates tiled (u, v) times.
TDN_API bool tdn_mesh_update_box_face_uv_tiling(int mesh, u64 face, float u, float v);

// Geometry access on a mesh of the current window (the `_ptr` forms: on the core mesh itself, which
// the caller vouches for). Each answers what the core mesh reports: false for an id that names no
// mesh and for a vertex, face or channel out of range, with nothing written. Out-pointers are
// optional. Positions added or set from three values get w = 1, normals w = 0.
TDN_API bool tdn_mesh_user_geometry_add_vertex(int mesh, u64* index, float x, float y, float z);
TDN_API bool tdn_mesh_user_geometry_add_vertex_ptr(void* mesh, u64* index, float x, float y, float z);
TDN_API bool tdn_mesh_user_geometry_set_vertex_position(int mesh, u64 vertex, float x, float y, float z);
TDN_API bool tdn_mesh_user_geometry_set_vertex_position_ptr(void* mesh, u64 vertex, float x, float y,
                                                            float z);
TDN_API bool tdn_mesh_user_geometry_set_vertex_color(int mesh, u64 vertex, float r, float g, float b,
                                                     float a);
TDN_API bool tdn_mesh_user_geometry_set_vertex_color_ptr(void* mesh, u64 vertex, float r, float g, float b,
                                                         float a);
TDN_API bool tdn_mesh_user_geometry_set_vertex_normal(int mesh, u64 vertex, float x, float y, float z);
TDN_API bool tdn_mesh_user_geometry_set_vertex_normal_ptr(void* mesh, u64 vertex, float x, float y, float z);
TDN_API bool tdn_mesh_user_geometry_set_vertex_uv0(int mesh, u64 vertex, float u, float v, float s, float t);
TDN_API bool tdn_mesh_user_geometry_set_vertex_uv0_ptr(void* mesh, u64 vertex, float u, float v, float s,
                                                       float t);
TDN_API bool tdn_mesh_user_geometry_add_face32(int mesh, u32 i0, u32 i1, u32 i2);
TDN_API bool tdn_mesh_user_geometry_add_face32_ptr(void* mesh, u32 i0, u32 i1, u32 i2);
// Builds the mesh (a plain mesh from its user geometry); false when the build fails, as for a
// face that names a vertex past the last. The first form lets the mesh's GPU copies go first, and
// its vertex and face storage too unless it is a plain mesh without user geometry (which would
// lose what it holds); the pointer form keeps both.
TDN_API bool tdn_mesh_build(int mesh);
TDN_API bool tdn_mesh_build_ptr(void* mesh);

TDN_API bool tdn_mesh_get_vertex_position(int mesh, u64 vertex, float* x, float* y, float* z, float* w);
TDN_API bool tdn_mesh_get_vertex_position_ptr(void* mesh, u64 vertex, float* x, float* y, float* z, float* w);
TDN_API bool tdn_mesh_set_vertex_position(int mesh, u64 vertex, float x, float y, float z, float w);
TDN_API bool tdn_mesh_set_vertex_position_w(int mesh, u64 vertex, float w);
TDN_API bool tdn_mesh_set_vertex_color(int mesh, u64 vertex, float r, float g, float b, float a);
TDN_API bool tdn_mesh_get_vertex_color(int mesh, u64 vertex, float* r, float* g, float* b, float* a);
TDN_API bool tdn_mesh_set_vertices_color(int mesh, float r, float g, float b, float a);
TDN_API bool tdn_mesh_get_vertex_normal(int mesh, u64 vertex, float* x, float* y, float* z);
TDN_API bool tdn_mesh_set_vertex_normal(int mesh, u64 vertex, float x, float y, float z);
// The unit normal of the face's triangle.
TDN_API bool tdn_mesh_get_face_normal(int mesh, u64 face, float* x, float* y, float* z);
// Channel 0 is the only texture-coordinate channel.
TDN_API bool tdn_mesh_get_vertex_uv(int mesh, u64 vertex, u64 channel, float* u, float* v, float* s,
                                    float* t);
TDN_API bool tdn_mesh_set_vertex_uv(int mesh, u64 vertex, u64 channel, float u, float v, float s, float t);
TDN_API bool tdn_mesh_get_vertex_tangent(int mesh, u64 vertex, float* x, float* y, float* z, float* w);
TDN_API bool tdn_mesh_set_vertex_tangent(int mesh, u64 vertex, float x, float y, float z, float w);
// Attributes by number: 0 position, 1 normal, 2 colour, 3 first texture coordinate, 4 tangent.
TDN_API bool tdn_mesh_set_vertex_attrib_element(int mesh, u64 vertex, u64 attribute, float x, float y,
                                                float z, float w);
TDN_API bool tdn_mesh_get_vertex_attrib_element(int mesh, u64 vertex, u64 attribute, float* x, float* y,
                                                float* z, float* w);
// Through the mesh's absolute transform. The pointer form answers true whatever the core says,
// writing (0, 0, 0) for a vertex out of range.
TDN_API bool tdn_mesh_get_vertex_absolute_position(int mesh, u64 vertex, float* x, float* y, float* z);
TDN_API bool tdn_mesh_get_vertex_absolute_position_ptr(void* mesh, u64 vertex, float* x, float* y, float* z);
TDN_API bool tdn_mesh_get_vertex_absolute_normal(int mesh, u64 vertex, float* x, float* y, float* z);
// A face naming a vertex at or past the vertex count is refused.
TDN_API bool tdn_mesh_set_face_indexes(int mesh, u64 face, u32 i0, u32 i1, u32 i2);
TDN_API bool tdn_mesh_get_face_indexes(int mesh, u64 face, u32* i0, u32* i1, u32* i2);

// Vertex particles (tdc::MeshData): `value` is four floats; the border is a
// tdc::MESH_PLANE_BORDER_TYPE, pinned whole or, with `two_points`, at its two ends.
TDN_API bool tdn_mesh_set_vertex_particle(int mesh, u64 vertex, const float* value);
TDN_API bool tdn_mesh_set_vertex_particle_w(int mesh, u64 vertex, float w);
TDN_API bool tdn_mesh_set_vertices_particle_w(int mesh, float w);
TDN_API bool tdn_mesh_vertex_particle_attach_border(int mesh, int border, int two_points);
TDN_API bool tdn_mesh_update_vertex_particle_from_position(int mesh);

// Mesh b takes a copy of mesh a's vertices (or faces); with `flag` the storage layout comes along.
// False when either id names no mesh or the copy cannot be allocated. Faces copied onto a mesh
// with fewer vertices stay as they are, and such a mesh is not drawn.
TDN_API bool tdn_mesh_copy_vertex_data(int a, int b, bool flag);
TDN_API bool tdn_mesh_copy_face_data(int a, int b, bool flag);

// A ribbon: empty until points are added (tdc::MeshRibbon).
TDN_API bool tdn_mesh_create_ribbon(int window, int* id, float thickness);
// The new point's index goes to `index`, which is required; false for a mesh that is no ribbon.
TDN_API bool tdn_mesh_ribbon_add_point(int window, int mesh, float x, float y, float z, float w, float r,
                                       float g, float b, float a, u64* index);
TDN_API bool tdn_mesh_ribbon_set_cross_vector(int window, int mesh, float x, float y, float z);
