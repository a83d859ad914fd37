/*
 * Finds a kernel's mega geometries and vertex buffers by id and releases them, using the window's
 * renderer for the GPU side.
 */
#include "engine/geometry_lists.h"

#include "engine/kernel.h"
#include "engine/window3d.h"

namespace tdn {

namespace {

template <class T>
T* find_by_core_id(const OwnedList<T>& list, u32 id) {
    return list.find_if([id](const T& e) { return e.getid() == id; });
}

}  // namespace

tdc::MegaGeometry* kernel_get_mega_geometry(Kernel* kernel, u32 id) {
    return kernel ? find_by_core_id(kernel->mega_geometries, id) : nullptr;
}

tdc::VertexBuffer* kernel_get_vertex_buffer(Kernel* kernel, u32 id) {
    if (!kernel) return nullptr;
    // Covers the search only; the returned pointer is good for as long as the list keeps the
    // buffer.
    tdc::ThreadLockGuard guard(kernel->script_lists_lock);
    return find_by_core_id(kernel->vertex_buffers, id);
}

void mega_geometry_release(std::unique_ptr<tdc::MegaGeometry> geometry, const Window3d* window) {
    if (!geometry) return;
    geometry->killall_slabs();
    // Without a window the slabs are still killed, but the renderer cleanup is skipped.
    if (window) geometry->cleanup(window->renderer);
}

void kernel_release_geometry(Kernel* kernel, const Window3d* window) {
    if (!kernel) return;
    for (auto& m : kernel->mega_geometries.take_all()) mega_geometry_release(std::move(m), window);
    // Freeing a vertex buffer takes a renderer, so without a window they stay listed.
    if (!window) return;
    tdc::ThreadLockGuard guard(kernel->script_lists_lock);
    for (auto& vb : kernel->vertex_buffers.take_all()) {
        vb->free(window->renderer);
        vb.reset();
    }
}

}  // namespace tdn
