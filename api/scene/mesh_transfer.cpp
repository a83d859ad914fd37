// The exported vertex transfers of meshes.
#include "tdn/mesh_transfer.h"

#include "api/scene/mesh_lookup.h"
#include "tdc/mesh.h"

namespace {

// The mesh and the GPU buffer of the window's copy, and the window's renderer.
template <class Use>
bool with_buffer(int window, int mesh, int buffer, Use&& use,
                 const tdn::CallSite& site = tdn::CallSite::current()) {
    // `w` is filled in only when the mesh is found, so it may be used wherever `m` is not null,
    // and nowhere else.
    tdn::Window3d* w = nullptr;
    tdc::Mesh* m = tdn::window_mesh(window, mesh, &w, site);
    // The buffer is looked up in the same window as the mesh, so both belong to one copy and fit
    // the renderer passed on below. Without a mesh this lookup is skipped, and only the missing
    // mesh is traced.
    tdc::Node* node =
        m ? w->node_of_type(static_cast<u32>(buffer), tdc::NODE_TYPE_GPU_BUFFER, site) : nullptr;
    // This one test covers a missing mesh, a missing buffer and an id of another node type.
    if (!node) return false;
    return use(m, w->renderer, static_cast<tdc::GpuBuffer*>(node));
}

// For transfers that involve no GPU buffer object: the mesh and its window's renderer are enough.
// The answer is the transfer's own result, or false without the mesh.
template <class Use>
bool with_mesh(int window, int mesh, Use&& use, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Window3d* w = nullptr;
    tdc::Mesh* m = tdn::window_mesh(window, mesh, &w, site);
    return m && use(m, w->renderer);
}

}  // namespace

bool tdn_mesh_vertices_to_gpu_buffer(int window, int mesh, int buffer, int a, u64 b) {
    // The site defaults at this call, so a failed lookup is traced to this function. The same
    // holds for the other transfers here.
    return with_buffer(window, mesh, buffer, [&](tdc::Mesh* m, tdc::Renderer* r, tdc::GpuBuffer* g) {
        return m->vertices_to_gpu_buffer(r, g, a, b);
    });
}
bool tdn_mesh_vertices_from_gpu_buffer(int window, int mesh, int buffer, int a, u64 b, bool f1, bool f2) {
    return with_buffer(window, mesh, buffer, [&](tdc::Mesh* m, tdc::Renderer* r, tdc::GpuBuffer* g) {
        return m->vertices_from_gpu_buffer(r, g, a, b, f1, f2);
    });
}
bool tdn_mesh_vertices_position_to_gpu_buffer(int window, int mesh, int buffer, int a, int b) {
    return with_buffer(window, mesh, buffer, [&](tdc::Mesh* m, tdc::Renderer* r, tdc::GpuBuffer* g) {
        return m->vertices_position_to_gpu_buffer(r, g, a, b);
    });
}
bool tdn_mesh_vertices_position_from_gpu_buffer(int window, int mesh, int buffer, int a, int b, u64 c,
                                                bool f1, bool f2) {
    // Arguments pass to the mesh in their given order and are not checked here; false may
    // therefore come from a lookup or from the transfer itself.
    return with_buffer(window, mesh, buffer, [&](tdc::Mesh* m, tdc::Renderer* r, tdc::GpuBuffer* g) {
        return m->vertices_position_from_gpu_buffer(r, g, a, b, c, f1, f2);
    });
}
bool tdn_mesh_vertices_position_from_vec4_buffer(int window, int mesh, float* data, int count, bool f1,
                                                 bool f2) {
    // The source is the caller's own memory, which must stay readable for the length of the call.
    return with_mesh(window, mesh, [&](tdc::Mesh* m, tdc::Renderer* r) {
        return m->vertices_position_from_vec4_buffer(r, data, count, f1, f2);
    });
}
bool tdn_mesh_vertices_position_from_vec4d_buffer(int window, int mesh, double* data, int count, bool f1,
                                                  bool f2) {
    // Doubles have a core function of their own, so the values are not narrowed to float on this
    // side.
    return with_mesh(window, mesh, [&](tdc::Mesh* m, tdc::Renderer* r) {
        return m->vertices_position_from_vec4d_buffer(r, data, count, f1, f2);
    });
}
bool tdn_mesh_vertices_color_from_vec4_buffer(int window, int mesh, float* data, int count, bool f1,
                                              bool f2) {
    return with_mesh(window, mesh, [&](tdc::Mesh* m, tdc::Renderer* r) {
        return m->vertices_color_from_vec4_buffer(r, data, count, f1, f2);
    });
}

bool tdn_mesh_set_vertex_source(int window, int mesh, int buffer) {
    // The helper passes the renderer to every use, but this one needs only the buffer, as it names
    // a vertex source and copies nothing here.
    return with_buffer(window, mesh, buffer, [](tdc::Mesh* m, tdc::Renderer*, tdc::GpuBuffer* g) {
        return m->set_vertex_source(g);
    });
}
