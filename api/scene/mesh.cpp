// The exported mesh family: the allocation record, plain meshes and their storage.
#include "tdn/mesh.h"

#include "api/scene/mesh_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdn/utils.h"

namespace {

using Params = tdc::MeshDataVertexAttribsAllocParams;

// Applies an edit to the kernel's shared allocation record, so the setters below alter one
// engine-wide record and not the mesh of any id. tdn_mesh_create_v2 and tdn_mesh_alloc_mesh_data
// later take a copy of whatever it then holds. False means there was no kernel to hold a record.
template <class Edit>
bool change_record(Edit&& edit) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    k->current_vertex_alloc_params.change(edit);
    return true;
}

// Both creation exports end here and differ only in the params they bring. id may be null when the
// caller does not want it, and it is written only on success.
bool create_plain(int window, int* id, const Params& params) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::RegistryRecord* record = tdn::create_mesh_record(k);
    if (!record) return false;
    // Laid out before a window's thread can reach it through the window's copy.
    static_cast<tdc::Mesh*>(record->core_node())->set_vertex_alloc_params(params);
    // Read before registration, so the record need not be touched again once the window can reach
    // it.
    const u32 mesh_id = record->id;
    tdn::scene_plain_register(k, static_cast<u32>(window), record);
    if (id) *id = static_cast<int>(mesh_id);
    return true;
}

}  // namespace

// a, separate, force_u32 and d are reduced to flags, while b and c keep their value: c = 2 is
// stored as 2, d = 2 as true. vertex_attrib_dim is left as it was.
bool tdn_mesh_set_vertex_alloc_params(int, int a, u64 b, int separate, int force_u32, int c, int d) {
    return change_record([&](Params& p) {
        p.param_flag_a = a != 0;
        p.param_value_b = b;
        p.separate_vertex_arrays = separate != 0;
        p.force_face_u32 = force_u32 != 0;
        p.param_value_a = static_cast<u32>(c);
        p.param_flag_b = d != 0;
    });
}

bool tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(int, int state) {
    return change_record([&](Params& p) { p.separate_vertex_arrays = state != 0; });
}

bool tdn_mesh_set_vertex_alloc_params_force_face_u32(int, int state) {
    return change_record([&](Params& p) { p.force_face_u32 = state != 0; });
}

bool tdn_mesh_alloc_params_set_vertex_attrib_dim(int, u64 index, int dim) {
    return change_record([&](Params& p) {
        // The accepted indexes are 0 to 15. A larger one leaves the record unchanged, and the
        // result still only tells whether there was a kernel.
        if (index < 16) p.vertex_attrib_dim[index] = static_cast<u32>(dim);
    });
}

bool TDN_C_Mesh_Create(int window, int* id, int separate, int value, int) {
    Params params;
    // Starts from reset values and not from the shared record, so earlier setter calls do not
    // affect a mesh made here.
    tdc::GeometryCoreAllocParams::reset(&params);
    params.separate_vertex_arrays = separate != 0;
    params.param_value_a = static_cast<u32>(value);
    return create_plain(window, id, params);
}

bool tdn_mesh_create_v2(int window, int* id) {
    tdn::Kernel* k = tdn::engine_kernel();
    return k && create_plain(window, id, k->current_vertex_alloc_params.copy());
}

bool tdn_mesh_alloc_mesh_data(int mesh, u64 vertices, u64 faces) {
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    // The layout is taken from the shared record as it stands now, not as it was when the mesh was
    // made. The vertex count is set after it because the copied params carry a count of their own.
    m->set_vertex_alloc_params(k->current_vertex_alloc_params.copy());
    m->set_vertex_alloc_params_num_vertices(vertices);
    if (!m->alloc_vertex_data()) {
        tdn::Utils::tracef_error("*** mesh (id=%d): vertex memory allocation failed - # vertices=%zu", mesh,
                                 static_cast<size_t>(vertices));
        return false;
    }
    if (!m->alloc_face_data(faces, false)) {
        tdn::Utils::tracef_error("*** mesh (id=%d): face memory allocation failed - # faces=%zu", mesh,
                                 static_cast<size_t>(faces));
        return false;
    }
    return true;
}
