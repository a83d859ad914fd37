// The exported geometry access of meshes: user geometry, vertices and faces.
#include "api/scene/mesh_lookup.h"
#include "engine/window3d.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"

namespace {

using tdc::MESH_ATTRIB_COLOR;
using tdc::MESH_ATTRIB_NORMAL;
using tdc::MESH_ATTRIB_POSITION;
using tdc::MESH_ATTRIB_TANGENT;
using tdc::MESH_ATTRIB_UV0;

// Expects a void pointer made from a Node pointer, so it goes back through Node before the step
// down to Mesh; casting straight to Mesh would miss any offset between the two. Null stays null,
// which the helpers below rely on.
tdc::Mesh* at(void* mesh) { return static_cast<tdc::Mesh*>(static_cast<tdc::Node*>(mesh)); }

// The id and pointer exports share these helpers, so a null m stands both for an id that found no
// mesh and for a null handle. The index handed back is the one to use in later user geometry calls
// for this vertex; it may be ignored by passing null.
bool user_add(tdc::Mesh* m, u64* index, float x, float y, float z) {
    if (!m) return false;
    const u64 i = m->get_mesh_data()->user_add_vertex({x, y, z, 1.0f});
    if (index) *index = i;
    return true;
}

// Changes a vertex of the user geometry, the source that a build works from. set below writes to
// the mesh's vertex storage instead, so the two are not interchangeable.
bool user_set(tdc::Mesh* m, u64 vertex, u32 attrib, const tdc::vec4& v) {
    return m && m->get_mesh_data()->user_set_vertex(vertex, attrib, v);
}

// The three indexes are passed on as given, and the result only tells whether there was a mesh.
bool user_face(tdc::Mesh* m, u32 i0, u32 i1, u32 i2) {
    if (!m) return false;
    m->get_mesh_data()->user_add_face(i0, i1, i2);
    return true;
}

// Writes one attribute of one vertex straight into the storage, with all four components. It is
// false without a mesh or when set_vertex refuses the vertex or attribute.
bool set(tdc::Mesh* m, u64 vertex, u32 attrib, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    return m && m->get_mesh_data()->set_vertex(vertex, attrib, v);
}

// Reads into a local array first, so a failed read leaves the caller's values alone. Each output
// pointer may be null, which is how the normal getter drops w.
bool get(tdc::Mesh* m, u64 vertex, u32 attrib, float* x, float* y, float* z, float* w) {
    float v[4];
    if (!m || !m->get_mesh_data()->get_vertex(vertex, attrib, v)) return false;
    float* outs[4] = {x, y, z, w};
    for (int i = 0; i < 4; ++i)
        if (outs[i]) *outs[i] = v[i];
    return true;
}

// Writes x, y, z to the pointers given; true.
bool write3(const tdc::vec4& v, float* x, float* y, float* z) {
    if (x) *x = v.x;
    if (y) *y = v.y;
    if (z) *z = v.z;
    return true;
}

}  // namespace

bool tdn_mesh_user_geometry_add_vertex(int mesh, u64* index, float x, float y, float z) {
    return user_add(tdn::current_mesh(mesh), index, x, y, z);
}
bool tdn_mesh_user_geometry_add_vertex_ptr(void* mesh, u64* index, float x, float y, float z) {
    return user_add(at(mesh), index, x, y, z);
}
// w is fixed at 1, as it is in user_add, so a position set later has the same form as one given
// when the vertex was added.
bool tdn_mesh_user_geometry_set_vertex_position(int mesh, u64 vertex, float x, float y, float z) {
    return user_set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_POSITION, {x, y, z, 1.0f});
}
bool tdn_mesh_user_geometry_set_vertex_position_ptr(void* mesh, u64 vertex, float x, float y, float z) {
    return user_set(at(mesh), vertex, MESH_ATTRIB_POSITION, {x, y, z, 1.0f});
}
bool tdn_mesh_user_geometry_set_vertex_color(int mesh, u64 vertex, float r, float g, float b, float a) {
    return user_set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_COLOR, {r, g, b, a});
}
bool tdn_mesh_user_geometry_set_vertex_color_ptr(void* mesh, u64 vertex, float r, float g, float b, float a) {
    return user_set(at(mesh), vertex, MESH_ATTRIB_COLOR, {r, g, b, a});
}
// Normals take w = 0 because they are directions: the translation part of a 4x4 matrix then has no
// effect on them, while a position with w = 1 is moved by it.
bool tdn_mesh_user_geometry_set_vertex_normal(int mesh, u64 vertex, float x, float y, float z) {
    return user_set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_NORMAL, {x, y, z, 0.0f});
}
bool tdn_mesh_user_geometry_set_vertex_normal_ptr(void* mesh, u64 vertex, float x, float y, float z) {
    return user_set(at(mesh), vertex, MESH_ATTRIB_NORMAL, {x, y, z, 0.0f});
}
bool tdn_mesh_user_geometry_set_vertex_uv0(int mesh, u64 vertex, float u, float v, float s, float t) {
    return user_set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_UV0, {u, v, s, t});
}
bool tdn_mesh_user_geometry_set_vertex_uv0_ptr(void* mesh, u64 vertex, float u, float v, float s, float t) {
    return user_set(at(mesh), vertex, MESH_ATTRIB_UV0, {u, v, s, t});
}
// The indexes refer to user vertices, so they are normally those that the add_vertex calls
// returned.
bool tdn_mesh_user_geometry_add_face32(int mesh, u32 i0, u32 i1, u32 i2) {
    return user_face(tdn::current_mesh(mesh), i0, i1, i2);
}
bool tdn_mesh_user_geometry_add_face32_ptr(void* mesh, u32 i0, u32 i1, u32 i2) {
    return user_face(at(mesh), i0, i1, i2);
}

bool tdn_mesh_build(int mesh) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return false;
    // A plain mesh without user geometry has nothing to build its storage from again: it keeps it.
    const bool cpu = m->get_type() != tdc::NODE_TYPE_MESH || m->get_mesh_data()->has_user_geometry();
    // The GPU side is dropped in either case, the CPU side only when build can make it again. A
    // plain mesh filled through tdn_mesh_set_vertex_position alone gets cpu = false and keeps its
    // vertices; one with user geometry gets true. The renderer is the one of id 0, as the caller
    // names no window.
    m->clear_cpu_gpu_data(tdn::window3d_get_renderer_by_id(0), cpu, true);
    return m->build(nullptr);
}
// Clears nothing beforehand, unlike tdn_mesh_build: build runs on the mesh with whatever data it
// already has.
bool tdn_mesh_build_ptr(void* mesh) {
    tdc::Mesh* m = at(mesh);
    return m && m->build(nullptr);
}

bool tdn_mesh_get_vertex_position(int mesh, u64 vertex, float* x, float* y, float* z, float* w) {
    return get(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_POSITION, x, y, z, w);
}
bool tdn_mesh_get_vertex_position_ptr(void* mesh, u64 vertex, float* x, float* y, float* z, float* w) {
    return get(at(mesh), vertex, MESH_ATTRIB_POSITION, x, y, z, w);
}
// w is the caller's here, while the user geometry setters fix it at 1. An ordinary point therefore
// needs w = 1 passed in.
bool tdn_mesh_set_vertex_position(int mesh, u64 vertex, float x, float y, float z, float w) {
    return set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_POSITION, x, y, z, w);
}
// Storage is written four components at a time, so x, y and z are read back first and written
// again with the new w. The order of the && chain matters: v has no values until get_vertex
// succeeds.
bool tdn_mesh_set_vertex_position_w(int mesh, u64 vertex, float w) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    float v[4];
    return m && m->get_mesh_data()->get_vertex(vertex, MESH_ATTRIB_POSITION, v) &&
           set(m, vertex, MESH_ATTRIB_POSITION, v[0], v[1], v[2], w);
}
bool tdn_mesh_set_vertex_color(int mesh, u64 vertex, float r, float g, float b, float a) {
    return set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_COLOR, r, g, b, a);
}
bool tdn_mesh_get_vertex_color(int mesh, u64 vertex, float* r, float* g, float* b, float* a) {
    return get(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_COLOR, r, g, b, a);
}
// Goes through the storage vertex by vertex. The result only tells whether there was a mesh, so
// one with no vertices also gives true.
bool tdn_mesh_set_vertices_color(int mesh, float r, float g, float b, float a) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return false;
    for (u64 i = 0; i < m->get_num_vertices(); ++i) set(m, i, MESH_ATTRIB_COLOR, r, g, b, a);
    return true;
}
bool tdn_mesh_get_vertex_normal(int mesh, u64 vertex, float* x, float* y, float* z) {
    return get(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_NORMAL, x, y, z, nullptr);
}
// The stored w is 0, and tdn_mesh_get_vertex_normal leaves it out, so a caller sees only three
// components either way.
bool tdn_mesh_set_vertex_normal(int mesh, u64 vertex, float x, float y, float z) {
    return set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_NORMAL, x, y, z, 0.0f);
}

// Worked out from the positions of the face's three corners and not from the stored vertex
// normals, so it is the flat normal and follows later position edits. It is in the space of the
// stored positions, with no node transform applied.
bool tdn_mesh_get_face_normal(int mesh, u64 face, float* x, float* y, float* z) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    u32 f[3];
    if (!m || !m->get_mesh_data()->get_face(face, f)) return false;
    tdc::vec3 p[3];
    for (int i = 0; i < 3; ++i) {
        float v[4];
        // A corner whose position cannot be read ends the call before an output has been written.
        if (!m->get_mesh_data()->get_vertex(f[i], MESH_ATTRIB_POSITION, v)) return false;
        p[i] = {v[0], v[1], v[2]};
    }
    // The order of the corners decides the side: (0,0,0), (1,0,0), (0,1,0) gives edges (1,0,0) and
    // (0,1,0) and the normal (0,0,1), and swapping the last two corners gives (0,0,-1). Corners on
    // one line give a zero cross product, which has no direction to normalize.
    tdc::vec3 n = (p[1] - p[0]).cross(p[2] - p[0]);
    n.normalize();
    return write3({n.x, n.y, n.z, 0}, x, y, z);
}

// Channel 0 is the only one accepted, and it maps to MESH_ATTRIB_UV0. Another channel is refused
// before the mesh is looked up.
bool tdn_mesh_get_vertex_uv(int mesh, u64 vertex, u64 channel, float* u, float* v, float* s, float* t) {
    if (channel != 0)
        return TDN_FAIL("there is no UV channel %llu", static_cast<unsigned long long>(channel));
    return get(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_UV0, u, v, s, t);
}
bool tdn_mesh_set_vertex_uv(int mesh, u64 vertex, u64 channel, float u, float v, float s, float t) {
    if (channel != 0)
        return TDN_FAIL("there is no UV channel %llu", static_cast<unsigned long long>(channel));
    return set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_UV0, u, v, s, t);
}

bool tdn_mesh_get_vertex_tangent(int mesh, u64 vertex, float* x, float* y, float* z, float* w) {
    return get(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_TANGENT, x, y, z, w);
}
bool tdn_mesh_set_vertex_tangent(int mesh, u64 vertex, float x, float y, float z, float w) {
    return set(tdn::current_mesh(mesh), vertex, MESH_ATTRIB_TANGENT, x, y, z, w);
}
// The range is checked while attribute still has 64 bits. After the cast to u32 a value of
// 4294967296 would have become 0 and passed for a valid attribute.
bool tdn_mesh_set_vertex_attrib_element(int mesh, u64 vertex, u64 attribute, float x, float y, float z,
                                        float w) {
    return attribute < tdc::MESH_ATTRIB_COUNT &&
           set(tdn::current_mesh(mesh), vertex, static_cast<u32>(attribute), x, y, z, w);
}
// Keeps the same order as the setter, range check before narrowing. An attribute out of range
// returns false with the outputs untouched.
bool tdn_mesh_get_vertex_attrib_element(int mesh, u64 vertex, u64 attribute, float* x, float* y, float* z,
                                        float* w) {
    return attribute < tdc::MESH_ATTRIB_COUNT &&
           get(tdn::current_mesh(mesh), vertex, static_cast<u32>(attribute), x, y, z, w);
}

// The outputs are written only when the mesh gives a position for the vertex. Its w is not handed
// back, as write3 passes on three components.
bool tdn_mesh_get_vertex_absolute_position(int mesh, u64 vertex, float* x, float* y, float* z) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    tdc::vec4 v{0, 0, 0, 1};
    return m && m->get_vertex_absolute_position(vertex, &v) && write3(v, x, y, z);
}
bool tdn_mesh_get_vertex_absolute_position_ptr(void* mesh, u64 vertex, float* x, float* y, float* z) {
    tdc::Mesh* m = at(mesh);
    if (!m) return false;
    tdc::vec4 v{0, 0, 0, 1};
    m->get_vertex_absolute_position(vertex, &v);
    return write3(v, x, y, z);
}
bool tdn_mesh_get_vertex_absolute_normal(int mesh, u64 vertex, float* x, float* y, float* z) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    tdc::vec4 v{0, 0, 0, 1};
    return m && m->get_vertex_absolute_normal(vertex, &v) && write3(v, x, y, z);
}

bool tdn_mesh_set_face_indexes(int mesh, u64 face, u32 i0, u32 i1, u32 i2) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    const u32 f[3] = {i0, i1, i2};
    return m && m->get_mesh_data()->set_face(face, f);
}
// The face is read whole before an output is written, so a refused face changes none of them. Each
// pointer may be null.
bool tdn_mesh_get_face_indexes(int mesh, u64 face, u32* i0, u32* i1, u32* i2) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    u32 f[3];
    if (!m || !m->get_mesh_data()->get_face(face, f)) return false;
    if (i0) *i0 = f[0];
    if (i1) *i1 = f[1];
    if (i2) *i2 = f[2];
    return true;
}

// a is the source and b the destination. b is looked up only after a has been found, so a bad
// source ends the call at once. flag goes to copy_vertices_from unchanged.
bool tdn_mesh_copy_vertex_data(int a, int b, bool flag) {
    tdc::Mesh* from = tdn::current_mesh(a);
    tdc::Mesh* to = from ? tdn::current_mesh(b) : nullptr;
    return to && to->get_mesh_data()->copy_vertices_from(*from->get_mesh_data(), flag);
}

// Faces are copied apart from vertices, so the indexes taken from a must also suit the vertices
// that b holds.
bool tdn_mesh_copy_face_data(int a, int b, bool flag) {
    tdc::Mesh* from = tdn::current_mesh(a);
    tdc::Mesh* to = from ? tdn::current_mesh(b) : nullptr;
    return to && to->get_mesh_data()->copy_faces_from(*from->get_mesh_data(), flag);
}

// value must point to four floats. A null one skips the lookup and leaves m null, so both failures
// end in the same test.
bool tdn_mesh_set_vertex_particle(int mesh, u64 vertex, const float* value) {
    tdc::Mesh* m = value ? tdn::current_mesh(mesh) : nullptr;
    return m && m->get_mesh_data()->set_vertex_particle(vertex, {value[0], value[1], value[2], value[3]});
}
bool tdn_mesh_set_vertex_particle_w(int mesh, u64 vertex, float w) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    return m && m->get_mesh_data()->set_vertex_particle_w(vertex, w);
}
bool tdn_mesh_set_vertices_particle_w(int mesh, float w) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    return m && m->get_mesh_data()->set_vertices_particle_w(w);
}
// two_points only picks the method: 0 takes the plain attachment, another value the two-point one.
// border reaches either of them as given.
bool tdn_mesh_vertex_particle_attach_border(int mesh, int border, int two_points) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return false;
    tdc::MeshData* d = m->get_mesh_data();
    return two_points == 0 ? d->vertex_particle_attach_border(border)
                           : d->vertex_particle_attach_border_two_points(border);
}
bool tdn_mesh_update_vertex_particle_from_position(int mesh) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    return m && m->get_mesh_data()->update_vertex_particle_from_position();
}
