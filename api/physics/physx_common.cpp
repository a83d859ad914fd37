// What the PhysX kinds' shared bodies need that is no template: the kernel record, the renderer
// context hand-over and the scene descriptions.

#include "api/physics/physx_common.h"

#include <algorithm>
#include <cstring>

#include "engine/window3d.h"

namespace tdn::physx {

// Supplies the PhysX bodies with the plugin from the kernel's record, the renderer context of
// window 0 and filled scene descriptions. The first two depend on engine state and report a
// missing piece through the call site with null or false. The descriptions depend only on their
// arguments and constants: both builders start from fixed_desc and overwrite what the caller
// controls.
tdc::Plugin* record_plugin(PluginKind kind, const char* loader, const CallSite& site) {
    Kernel* k = engine_kernel();
    if (!k) {
        fail_at(site, "no kernel state");
        return nullptr;
    }
    tdc::Plugin* p = kernel_plugin_record(*k, kind).plugin;
    if (!p)
        fail_at(site, "the %s plugin is not loaded (call a loading function such as %s first)",
                plugin_kind_info(kind).name, loader);
    return p;
}

bool hand_renderer_context(tdc::PhysX3Plugin& plugin, const CallSite& site) {
    Kernel* k = engine_kernel();
    if (!k) return fail_at(site, "no kernel state");
    Window3d* w = kernel_get_window3d(k, 0);
    if (!w) return fail_at(site, "no window (window id 0 names none)");
    // Both pointers are needed below: the renderer is called and the render window is its
    // argument.
    if (!w->renderer || !w->render_window)
        return fail_at(site, "%s has no renderer", window3d_label(*w).c_str());
    void* context = w->renderer->get_native_context(w->render_window);
    // The plugin takes the context as an integer, so the pointer is converted without touching
    // what it points to.
    plugin.set_renderer_context(reinterpret_cast<std::uintptr_t>(context));
    return true;
}

namespace {

tdc::PhysXSceneDesc fixed_desc() {
    tdc::PhysXSceneDesc d;
    // Clears the whole struct, so any field that no later line sets is zero. This needs a struct
    // that may be filled bytewise.
    std::memset(&d, 0, sizeof d);
    d.options1 = 1;
    d.reserved = 0;
    d.bounds_min[3] = 1.0f;
    d.bounds_max[3] = 1.0f;
    return d;
}

// Any nonzero value becomes 1, so 2 and -5 both give 1. Only builder_desc uses this;
// desc_from_record copies its options as they are.
u8 flag(int v) { return v != 0 ? 1 : 0; }

}  // namespace

tdc::PhysXSceneDesc desc_from_record(const physx3_scene_config& r) {
    tdc::PhysXSceneDesc d = fixed_desc();
    std::copy(r.gravity, r.gravity + 3, d.gravity);
    d.gravity[3] = 1.0f;
    d.scene_value = r.scene_value;
    d.options0 = r.options0;
    d.options2 = r.options2;
    d.options3 = r.options3;
    d.gpu = r.gpu;
    d.broadphase = r.broadphase;
    // Only three components are copied, which leaves the w of 1 from fixed_desc in place.
    std::copy(r.bounds_min, r.bounds_min + 3, d.bounds_min);
    std::copy(r.bounds_max, r.bounds_max + 3, d.bounds_max);
    return d;
}

tdc::PhysXSceneDesc builder_desc(float value, int option0, int option2, int option3, int gpu, u32 broadphase,
                                 const float* bounds_min, const float* bounds_max) {
    tdc::PhysXSceneDesc d = fixed_desc();
    // With x and z still zero from fixed_desc, gravity becomes (0, -10, 0, 1).
    d.gravity[1] = -10.0f;
    d.gravity[3] = 1.0f;
    d.scene_value = value;
    d.options0 = flag(option0);
    d.options2 = flag(option2);
    d.options3 = flag(option3);
    d.gpu = flag(gpu);
    d.broadphase = broadphase;
    // Each bound falls back on its own, so a caller may give one and pass null for the other. A
    // non-null pointer must lead to three floats.
    const float* lo = bounds_min ? bounds_min : kDefaultBoundsMin;
    const float* hi = bounds_max ? bounds_max : kDefaultBoundsMax;
    std::copy(lo, lo + 3, d.bounds_min);
    std::copy(hi, hi + 3, d.bounds_max);
    return d;
}

}  // namespace tdn::physx
