/*
 * Connects the kernel to its scene registry and to the registry copy that a window holds. Lookups
 * by window id first find the window, then search its copy; the typed ones also check the node's
 * type or the record's kind and pass the caller's site along for the failure trace. Nodes without
 * a record are entered in both registries and remembered by the nearest record above them. Killing
 * the scene goes through the window copies before the scene's own records, and ends with the core
 * scene.
 */
#include "engine/scene3d.h"

#include <iterator>

#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdc/node.h"
#include "tdc/scene_mgr.h"

namespace tdn {

SceneRegistry* kernel_scene_registry(Kernel* kernel) {
    return kernel && kernel->scene ? kernel->scene->registry.get() : nullptr;
}

bool scene_registry_register_core_node(Kernel* kernel, tdc::Node* node) {
    return node && scene_registry_enter_core_node(kernel_scene_registry(kernel), node);
}

// The walk starts at the node's owner, so a record of the node itself doesn't count. With node 30
// under 20 under 10, and a record for 10 alone, the answer is the record of 10.
RegistryRecord* scene3d_record_above(Kernel* kernel, const tdc::Node* node) {
    SceneRegistry* scene = kernel_scene_registry(kernel);
    if (!scene || !node) return nullptr;
    for (const tdc::Node* n = node->get_owner(); n; n = n->get_owner()) {
        RegistryRecord* r = scene_registry_find_by_id(scene, n->getid());
        // An id match isn't enough: the record must hold this very node, not another one or none.
        if (r && r->core_node() == n) return r;
    }
    return nullptr;
}

bool scene3d_enter_record_less_node(Kernel* kernel, Window3d* window, tdc::Node* node) {
    SceneRegistry* scene = kernel_scene_registry(kernel);
    if (!scene || !node || !window || !window->registry) return false;
    if (RegistryRecord* above = scene3d_record_above(kernel, node)) {
        const tdc::Node* parent = node->get_owner();
        // Remembered before either registry maps the id, so that a failure here leaves no entry
        // that the record's kill wouldn't know of. `parent` can't be null, since `above` was found
        // by going through it. It is the direct owner, which may lie below the record's node.
        if (!scene_registry_remember_record_less(scene, above, node, parent->getid())) return false;
    }
    return window3d_registry_register_core_node(window, node) &&
           scene_registry_register_core_node(kernel, node);
}

// What a miss calls the record it looked for ("window 1 has no model 42").
static const char* record_kind_name(u32 kind) {
    // Indexed by `RECORD_KIND`, so a new kind needs its name at its own position. Kind 0 and the
    // two kinds without a creator (15 and 18) read "record", as does a number past the table.
    static constexpr const char* kNames[] = {
        "record",   "window", "3D object",  "camera", "GPU program",     "texture",
        "material", "mesh",   "model",      "font",   "script",          "vertex pool",
        "polyline", "spline", "skybox",     "record", "particle system", "light",
        "record",   "grid",   "GPU buffer",
    };
    return kind < std::size(kNames) ? kNames[kind] : "record";
}

// The pointer is borrowed from the window and is good only as long as that window keeps its copy.
static SceneRegistry* window_copy(Kernel* kernel, u32 window_id) {
    Window3d* window = kernel_get_window3d(kernel, window_id);
    return window ? window->registry.get() : nullptr;
}

tdc::Node* window3d_get_core_node_by_id(Kernel* kernel, u32 window_id, u32 id) {
    return scene_registry_get_core_node(window_copy(kernel, window_id), id);
}

RegistryRecord* window3d_get_record_by_id(Kernel* kernel, u32 window_id, u32 id) {
    return scene_registry_find_by_id(window_copy(kernel, window_id), id);
}

// Only tdc::Object's constructor gives a node the family 5, only tdc::Mesh's the family 6.
tdc::Object* window3d_get_object_node_by_id(Kernel* kernel, u32 window_id, u32 id, const CallSite& site) {
    // A miss comes back as null, which the cast passes on unchanged.
    return static_cast<tdc::Object*>(
        kernel_window3d_node(kernel, window_id, id, tdc::NODE_TYPE_OBJECT, site));
}

tdc::Mesh* window3d_get_mesh_node_by_id(Kernel* kernel, u32 window_id, u32 id, const CallSite& site) {
    return static_cast<tdc::Mesh*>(kernel_window3d_node(kernel, window_id, id, tdc::NODE_TYPE_MESH, site));
}

tdc::Node* window3d_get_node_of_type_by_id(Kernel* kernel, u32 window_id, u32 id, u32 type,
                                           const CallSite& site) {
    // `site` is handed down rather than taken anew, so that the trace names the outer caller and
    // not this helper.
    Window3d* w = kernel_window3d_or_fail(kernel, window_id, site);
    return w ? w->node_of_type(id, type, site) : nullptr;
}

RegistryRecord* window3d_get_record_of_kind_by_id(Kernel* kernel, u32 window_id, u32 id, u32 kind,
                                                  const CallSite& site) {
    Window3d* w = kernel_window3d_or_fail(kernel, window_id, site);
    return w ? window3d_record_of_kind(*w, id, kind, site) : nullptr;
}

// Tells two misses apart: no record with the id, and a record of another kind. Asking for 42 as a
// model (8) when it is a texture (5) reports kind 5, not 8.
RegistryRecord* window3d_record_of_kind(Window3d& w, u32 id, u32 kind, const CallSite& site) {
    RegistryRecord* r = scene_registry_find_by_id(w.registry.get(), id);
    if (!r) {
        fail_at(site, "%s has no %s %u", window3d_label(w).c_str(), record_kind_name(kind), id);
        return nullptr;
    }
    if (r->kind != kind) {
        fail_at(site, "record %u of %s is of kind %u, not %u", id, window3d_label(w).c_str(), r->kind, kind);
        return nullptr;
    }
    return r;
}

bool scene3d_kill_scene(Kernel* kernel, Scene3d* scene, tdc::Renderer* renderer) {
    if (!scene || !scene->registry) return false;
    SceneRegistry* registry = scene->registry.get();
    {
        KernelAppData* app = kernel ? kernel->app_data.get() : nullptr;
        // The window list is locked before the registry, and both stay locked until the records
        // are gone. Without a kernel or its app data there are no windows to go through, and the
        // scene's records are destroyed all the same.
        tdc::OptionalLockGuard list_guard(app ? &app->window_list_lock : nullptr);
        tdc::ThreadLockGuard guard(registry->lock);
        // Each window's copy releases the nodes its window owns, with that window's renderer.
        if (app)
            for (Window3d* w : app->windows)
                if (w && w->registry) scene_registry_release_all(w->registry.get(), w->renderer, w->id);
        // Comes after the window copies, which need the records and their nodes still in place to
        // release what their windows own.
        scene_registry_destroy_records(registry, renderer);
    }
    // Runs once both locks are dropped. The pointer is then set to null, so that killing the same
    // holder again skips this step; the holder and its registry object remain.
    if (scene->core_scene) tdc::SceneMgr::get().kill_scene(renderer, scene->core_scene);
    scene->core_scene = nullptr;
    return true;
}

}  // namespace tdn
