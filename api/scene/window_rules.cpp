/*
 * Resolves window ids for the scene families and files new records under a window or takes them
 * out again. The finders hand the caller's site to the failing lookup, while registration uses the
 * lookup without a site, because a missing window is no failure there.
 */
#include "api/scene/window_rules.h"

#include "engine/scene3d.h"
#include "engine/window3d.h"

namespace tdn {

Window3d* scene_shape_window(Kernel* kernel, u32 window_id, const CallSite& site) {
    Window3d* w = kernel_window3d_or_fail(kernel, window_id, site);
    if (w && !w->renderer) {
        fail_at(site, "%s has no renderer", tdn::window3d_label(*w).c_str());
        return nullptr;
    }
    return w;
}

Window3d* scene_plain_register(Kernel* kernel, u32 window_id, RegistryRecord* record) {
    SceneRegistry* scene = kernel_scene_registry(kernel);
    Window3d* w = record && scene ? kernel_get_window3d(kernel, window_id) : nullptr;
    if (!w || !w->registry) return nullptr;
    {
        // Other threads reach the record through the scene registry from here on.
        tdc::ThreadLockGuard guard(scene->lock);
        // Set before the record enters the window's registry, so whoever finds it there already
        // sees its owner.
        record->owner_key = w->id;
    }
    return scene_registry_add(w->registry.get(), record) ? w : nullptr;
}

void scene_discard_record(Kernel* kernel, RegistryRecord* record) {
    scene_registry_kill_record(kernel_scene_registry(kernel), record, nullptr, true);
}

Window3d* scene_current_window(Kernel* kernel, const CallSite& site) {
    return kernel_window3d_or_fail(kernel, 0, site);
}

Window3d* scene_argument_window(Kernel* kernel, u32 window_id, const CallSite& site) {
    return kernel_window3d_or_fail(kernel, window_id, site);
}

}  // namespace tdn
