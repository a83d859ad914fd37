#include "engine/scene3d.h"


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

tdc::Node* window3d_get_object_node_by_id(Kernel* kernel, u32 window_id, u32 id) {
    return kernel_window3d_node(kernel, window_id, id, tdc::NODE_TYPE_OBJECT);
}

bool scene3d_kill_scene(Kernel* kernel, Scene3d* scene, tdc::Renderer* renderer) {
    if (!scene || !scene->registry) return false;
    SceneRegistry* registry = scene->registry.get();
    {
        KernelAppData* app = kernel ? kernel->app_data.get() : nullptr;
        tdc::OptionalLockGuard list_guard(app ? &app->window_list_lock : nullptr);
        tdc::ThreadLockGuard guard(registry->lock);
        // Each window's copy releases the nodes its window owns, with that window's renderer.
        if (app)
            for (Window3d* w : app->windows)
                if (w && w->registry) scene_registry_release_all(w->registry.get(), w->renderer, w->id);
        scene_registry_destroy_records(registry, renderer);
    }
    if (scene->core_scene) tdc::SceneMgr::get().kill_scene(renderer, scene->core_scene);
    scene->core_scene = nullptr;
    return true;
}

}  // namespace tdn
