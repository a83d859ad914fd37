// The drennix stress test of the demo library: its initialisation sequence, frames and cleanup.

#include "api/hardware/demolib_access.h"
#include "api/physics/plugin_access.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "tdc/node.h"
#include "tdn/demolib.h"
#include "tdn/window_services.h"

namespace tdn::demolib {

// Used by the initialisation calls, which may be the first to need the plugin; the frame and
// cleanup calls go through loaded() and so do not bring it in.
tdc::DemoLibPlugin* loading(const CallSite& site) {
    return tdn::loading<tdc::DemoLibPlugin>(PluginKind::DemoLib, site);
}

tdc::DemoLibPlugin* loaded(const CallSite& site) {
    return tdn::cached<tdc::DemoLibPlugin>(PluginKind::DemoLib, "tdn_demolib_drennix_init", site);
}

tdc::DemoLibPlugin* loaded_quietly() { return tdn::loaded_quietly<tdc::DemoLibPlugin>(PluginKind::DemoLib); }

tdc::Node* node_of_type(Window3d& window, int id, u32 type) {
    // Id 0 stands for no node, and a window without a registry has none to look up; both give null
    // like an id of the wrong type.
    if (id == 0 || !window.registry) return nullptr;
    tdc::Node* node = scene_registry_get_core_node(window.registry.get(), static_cast<u32>(id));
    return node && node->get_type() == type ? node : nullptr;
}

std::string demo_path(const char* name, bool absolute) {
    Kernel* k = engine_kernel();
    // Without a kernel or its application data there is no demo directory, so a relative name is
    // returned unchanged. The name must not be null, since a std::string is built from it.
    if (absolute || !k || !k->app_data) return name;
    return k->app_data->demo_dir + name;
}

}  // namespace tdn::demolib

namespace {

namespace demolib = tdn::demolib;

// weight x share in double precision, handed on as float.
float share_of(float weight, double share) { return static_cast<float>(static_cast<double>(weight) * share); }

}  // namespace

bool tdn_demolib_drennix_init(int window, u64 cfg1, u64 cfg2, int cfg3, int cfg4, float cfg5,
                              const char* path, bool path_is_absolute, float run1, float run2, int run3,
                              float weight) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    tdc::DemoLibPlugin* p = demolib::loading();
    if (!p) return false;
    // Set before the build steps so that the plugin can report progress while they run.
    p->set_progress_callbacks(tdn_utils_progress_bar_set_params, tdn_utils_progress_bar_inc, nullptr);
    p->drennix_configure(cfg1, cfg2, cfg3, cfg4, cfg5);
    tdn_utils_progress_bar_inc(share_of(weight, 0.1), "Drennix - initializing...");
    tdc::Renderer* r = w->renderer;
    // A null path skips this step, leaving the builds to run without a program file. The temporary
    // string lives until the call returns.
    if (path && !p->drennix_load_path(r, demolib::demo_path(path, path_is_absolute).c_str()))
        return TDN_FAIL("the demo library refused the program file %s", path);
    // The weight is split 0.1, 0.5, 0.3 and 0.1 over the start, the two builds and the step after
    // them. A weight of 50 gives 5, 25, 15 and 5.
    if (!p->drennix_build_a(r, share_of(weight, 0.5)))
        return TDN_FAIL("the demo library's first build failed");
    if (!p->drennix_build_b(r, share_of(weight, 0.3)))
        return TDN_FAIL("the demo library's second build failed");
    tdn_utils_progress_bar_inc(share_of(weight, 0.1), nullptr);
    if (!p->drennix_finalize(r)) return TDN_FAIL("the demo library's stress test did not build whole");
    // The run values are handed over only once finalizing has succeeded; a failure at any step
    // returns at once and does not call the cleanup.
    if (!p->drennix_set_params(run1, run2, run3)) return TDN_FAIL("the demo library refused the run values");
    tdn_utils_progress_bar_inc(10.0f, "Drennix - initialization done");
    return true;
}

bool tdn_demolib_drennix_render(int window, float value, int camera_id) {
    tdc::DemoLibPlugin* p = demolib::loaded();
    if (!p) return false;
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    // A camera id of 0 or of a node that is no camera reaches the plugin as null, and the frame is
    // still requested.
    p->drennix_render(w->renderer, value, demolib::node_of_type(*w, camera_id, tdc::NODE_TYPE_CAMERA));
    return true;
}

bool tdn_demolib_drennix_cleanup(int window) {
    tdc::DemoLibPlugin* p = demolib::loaded();
    if (!p) return false;
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    p->drennix_cleanup(w->renderer);
    return true;
}
