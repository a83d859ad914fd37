// The exported mega geometries, in the kernel's list.
#include "tdn/mesh_mega_geometry.h"

#include <memory>

#include "api/scene/mesh_lookup.h"
#include "engine/geometry_lists.h"
#include "tdc/geometry.h"
#include "tdc/mesh.h"

namespace {

// Each operation holds the script-list lock from its lookup to the end of its use, so that no
// thread frees a mega geometry another is using.
template <class Use>
bool with_geometry(int id, Use&& use) {
    // The kernel is tested before the guard because the lock is a member of it. The guard lives
    // until the function returns, so `use` runs entirely under the lock and must not keep the
    // pointer afterwards.
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdc::ThreadLockGuard guard(k->script_lists_lock);
    tdn::Window3d* w = tdn::kernel_get_window3d(k, 0);
    tdc::MegaGeometry* g = tdn::kernel_get_mega_geometry(k, static_cast<u32>(id));
    // A missing window, a window without a renderer or an unknown id gives false without calling
    // `use`. Otherwise the answer is whatever `use` returns.
    return w && w->renderer && g && use(g, w->renderer);
}

}  // namespace

bool tdn_mesh_mega_geometry_alloc(int, int* id, u64 vertex_bytes, u64 index_bytes) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::Window3d* w = tdn::kernel_get_window3d(k, 0);
    if (!w || !w->renderer) return false;
    auto made = std::make_unique<tdc::MegaGeometry>();
    // The index buffer is only tried once the vertex buffer exists. If either fails, the half-made
    // object goes through the same release as a freed one, so a vertex buffer already allocated is
    // handed back too.
    if (!made->alloc_vb(w->renderer, vertex_bytes, false) || !made->alloc_ib(w->renderer, index_bytes)) {
        tdn::mega_geometry_release(std::move(made), w);
        return false;
    }
    // The lock is taken only now: until the object is in the list, no other thread can reach it.
    tdc::ThreadLockGuard guard(k->script_lists_lock);
    // The id is read from what `add` returns, because `made` is empty after the move.
    const u32 made_id = k->mega_geometries.add(std::move(made))->getid();
    if (id) *id = static_cast<int>(made_id);
    return true;
}

bool tdn_mesh_mega_geometry_free(int, int id) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdc::ThreadLockGuard guard(k->script_lists_lock);
    tdc::MegaGeometry* g = tdn::kernel_get_mega_geometry(k, static_cast<u32>(id));
    if (!g) return false;
    // Taking it out of the list and releasing it happen under one lock, so no lookup by id can
    // find it in between.
    tdn::mega_geometry_release(k->mega_geometries.take(g), tdn::kernel_get_window3d(k, 0));
    return true;
}

bool tdn_mesh_mega_geometry_bind(int, int id) {
    return with_geometry(id, [](tdc::MegaGeometry* g, tdc::Renderer* r) {
        g->bind(r);
        return true;
    });
}

bool tdn_mesh_mega_geometry_unbind(int, int id) {
    return with_geometry(id, [](tdc::MegaGeometry* g, tdc::Renderer* r) {
        g->unbind(r);
        return true;
    });
}

bool tdn_mesh_mega_geometry_upload(int, int id) {
    return with_geometry(id, [](tdc::MegaGeometry* g, tdc::Renderer* r) {
        g->upload(r);
        return true;
    });
}

bool tdn_mesh_mega_geometry_upload_mesh(int, int id, int mesh) {
    // Taken outside the lambda, so that a failed mesh lookup is traced to this call.
    const tdn::CallSite site = tdn::CallSite::current();
    return with_geometry(id, [mesh, &site](tdc::MegaGeometry* g, tdc::Renderer*) {
        tdc::Mesh* m = tdn::current_mesh(mesh, site);
        tdc::GeometrySlab* slab = m ? g->alloc_slab(m->get_mesh_data()) : nullptr;
        if (!slab) return false;
        // The mesh remembers its slab by id, and the draw finds it that way, so a mesh must be
        // uploaded before it is drawn. It holds one id: a second upload replaces it.
        m->mega_geometry_slab_id = slab->id;
        g->upload_slab(slab);
        return true;
    });
}

bool tdn_mesh_mega_geometry_draw_mesh(int, int id, int mesh, bool bind_uniforms) {
    const tdn::CallSite site = tdn::CallSite::current();
    return with_geometry(id, [&](tdc::MegaGeometry* g, tdc::Renderer* r) {
        // A slab id of 0 counts as never uploaded. Any other id is looked up in the mega geometry
        // given here, so it must be the one that the mesh was uploaded to.
        tdc::Mesh* m = tdn::current_mesh(mesh, site);
        tdc::GeometrySlab* slab =
            m && m->mega_geometry_slab_id ? g->get_slab(m->mega_geometry_slab_id) : nullptr;
        if (!slab) return false;
        // The uniforms go to the renderer's current GPU program, and must be set before the draw
        // that reads them.
        if (bind_uniforms)
            m->bind_gpu_program_uniforms(r, r->get_current_gpu_program_data(),
                                         m->get_use_fixed_mvp_matrices_state());
        g->draw_slab(r, slab);
        return true;
    });
}
