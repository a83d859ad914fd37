// The exported whole-mesh work: tweening, subsets, the wireframe-quad state, face order, meshlets.
#include "api/scene/mesh_lookup.h"
#include "tdc/mesh.h"
#include "tdn/mesh_processing.h"

namespace {

// A getter of the mesh: false, the out pointer untouched, without the mesh or the pointer.
template <class Get>
bool read(int mesh, u64* out, Get&& get, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The mesh is looked up before the pointer is tested, so a missing mesh is traced even when
    // `out` is null.
    tdc::Mesh* m = tdn::current_mesh(mesh, site);
    if (!m || !out) return false;
    *out = get(m);
    return true;
}

// The member function is a template argument, so the three exported renders share one lookup and
// differ only in what they call. Its own bool is not passed on: true here means that the mesh was
// found, not that the subset was drawn.
template <bool (tdc::Mesh::*Render)(tdc::Renderer*, u64)>
bool render(int mesh, u64 subset, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Window3d* w = nullptr;
    tdc::Mesh* m = tdn::window_mesh(0, mesh, &w, site);
    if (!m) return false;
    (m->*Render)(w->renderer, subset);
    return true;
}

}  // namespace

bool tdn_mesh_render_subset(int mesh, u64 subset) { return render<&tdc::Mesh::render_subset>(mesh, subset); }
bool tdn_mesh_render_subset_geometry(int mesh, u64 subset) {
    return render<&tdc::Mesh::render_subset_geometry>(mesh, subset);
}
bool tdn_mesh_render_subset_geometry_draw(int mesh, u64 subset) {
    return render<&tdc::Mesh::render_subset_geometry_draw>(mesh, subset);
}

bool tdn_mesh_do_linear_tweening(int a, int b, int target, float t) {
    // The first missing mesh is the one traced.
    tdc::Mesh* ma = tdn::current_mesh(a);
    // Each lookup runs only if the one before succeeded, so `mt` is not null only when all three
    // are there.
    tdc::Mesh* mb = ma ? tdn::current_mesh(b) : nullptr;
    tdc::Mesh* mt = mb ? tdn::current_mesh(target) : nullptr;
    // The result goes into the target; `a` and `b` are the two ends that `t` moves between.
    return mt && mt->do_linear_tweening(ma, mb, t);
}

bool tdn_mesh_init_subsets(int mesh, u64* count) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return false;
    m->init_subsets();
    // Read after the subsets are set up, so the caller gets the new number. The pointer is
    // optional here, while the plain getter below answers false without one.
    if (count) *count = m->get_num_subsets();
    return true;
}

bool tdn_mesh_get_num_subsets(int mesh, u64* count) {
    return read(mesh, count, [](tdc::Mesh* m) { return m->get_num_subsets(); });
}

int tdn_mesh_set_render_wireframe_quad_state(int mesh, int state) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return 0;
    // Any value but 0 switches the state on, so setting 2 reads back as 1.
    m->set_render_wireframe_quad_state(state != 0);
    return 1;
}

int tdn_mesh_get_render_wireframe_quad_state(int mesh, int* state) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return 0;
    // With a null `state` the call still answers whether the mesh exists.
    if (state) *state = m->get_render_wireframe_quad_state() ? 1 : 0;
    return 1;
}

bool tdn_mesh_optimize_faces(int mesh, int mode) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return false;
    // True means only that the mesh was found; the optimizer reports nothing here.
    m->optimize_faces(mode);
    return true;
}

bool tdn_mesh_assign_vertex_attrib_name_and_location(int mesh, u64 attribute, const char* name,
                                                     int location) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    // The names are kept in the mesh's data, so the mesh must be found before its data is asked
    // for.
    return m && m->get_mesh_data()->assign_vertex_attrib_name_and_location(attribute, name, location);
}

bool tdn_mesh_voxelize(int mesh, float size, float fill, float p2, float p3) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    return m && m->voxelize(size, fill, p2, p3);
}

bool tdn_mesh_meshlet_generate(int mesh, u32 max_vertices, u32 max_triangles) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    // The meshlet getters below read what this call makes, so it comes first.
    return m && m->generate_meshlets(max_vertices, max_triangles);
}

bool tdn_mesh_meshlet_get_count(int mesh, u64* count) {
    return read(mesh, count, [](tdc::Mesh* m) { return m->meshlet_get_count(); });
}
bool tdn_mesh_meshlet_get_vertex_count(int mesh, u64 meshlet, u64* count) {
    return read(mesh, count, [&](tdc::Mesh* m) { return m->meshlet_get_vertex_count(meshlet); });
}
bool tdn_mesh_meshlet_get_index_count(int mesh, u64 meshlet, u64* count) {
    return read(mesh, count, [&](tdc::Mesh* m) { return m->meshlet_get_index_count(meshlet); });
}
bool tdn_mesh_meshlet_get_vertex(int mesh, u64 meshlet, u64 i, u64* value) {
    // The braces allow only a widening conversion: if the core getter returned a type that u64
    // cannot hold, this would not compile.
    return read(mesh, value, [&](tdc::Mesh* m) { return u64{m->meshlet_get_vertex(meshlet, i)}; });
}
bool tdn_mesh_meshlet_get_index(int mesh, u64 meshlet, u64 i, u64* value) {
    return read(mesh, value, [&](tdc::Mesh* m) { return u64{m->meshlet_get_index(meshlet, i)}; });
}
