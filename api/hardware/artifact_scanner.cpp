// The artifact scanner through its plugin, addressed by the plugin's id.

#include "tdn/artifact_scanner.h"

#include "api/hardware/artifact_scanner_access.h"
#include "api/physics/plugin_access.h"
#include "tdc/renderer.h"

namespace tdn::artifact_scanner {

// The order is plugin, id, window. `*w` is written only after the first two pass, so callers start
// it at null and must look at the returned plugin before using it.
tdc::ArtifactScannerPlugin* checked(int plugin_id, int window, Window3d** w, const CallSite& site) {
    tdc::ArtifactScannerPlugin* p = cached<tdc::ArtifactScannerPlugin>(PluginKind::ArtifactScanner, site);
    if (!p) return nullptr;
    // The id is compared unsigned because create hands it out as an int. An id of 3000000000
    // leaves as -1294967296 and matches again after the cast.
    if (static_cast<u32>(plugin_id) != p->get_id()) {
        fail_at(site, "%d is not the artifact scanner's id (%u)", plugin_id, p->get_id());
        return nullptr;
    }
    *w = kernel_window3d_or_fail(engine_kernel(), static_cast<u32>(window), site);
    return *w ? p : nullptr;
}

}  // namespace tdn::artifact_scanner

namespace {

namespace as = tdn::artifact_scanner;

// The scanning method is a template argument, so the plain and the threaded scan share the same
// checks and result handling.
template <void (tdc::ArtifactScannerPlugin::*Scan)(tdc::Renderer*, bool)>
bool scan(int window, int plugin_id, int flag, int* result,
          const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Window3d* w = nullptr;
    tdc::ArtifactScannerPlugin* p = as::checked(plugin_id, window, &w, site);
    if (!p) return false;
    (p->*Scan)(w->renderer, flag != 0);
    // The result is read as soon as the method returns, in the threaded case too, so it is
    // whatever the plugin holds at that moment.
    if (result) *result = p->get_scan_result();
    return true;
}

}  // namespace

// The window argument is ignored. This is the one export here that loads the plugin; the others
// need it loaded already.
bool tdn_as_create(int, int* plugin_id) {
    auto* p = tdn::loading<tdc::ArtifactScannerPlugin>(tdn::PluginKind::ArtifactScanner);
    if (!p) return false;
    if (plugin_id) *plugin_id = static_cast<int>(p->get_id());
    return true;
}

bool tdn_as_set_render_target(int window, int plugin_id, int render_target_id) {
    tdn::Window3d* w = nullptr;
    tdc::ArtifactScannerPlugin* p = as::checked(plugin_id, window, &w, tdn::CallSite::current());
    if (!p) return false;
    // A window without a renderer gives a null target, which is handed to the plugin and not
    // refused.
    tdc::GpuRenderTarget* target =
        w->renderer ? w->renderer->render_target_get_by_id(static_cast<tdc::u32>(render_target_id)) : nullptr;
    p->set_render_target(target);
    return true;
}

bool tdn_as_scan(int window, int plugin_id, int flag, int* result) {
    return scan<&tdc::ArtifactScannerPlugin::scan>(window, plugin_id, flag, result);
}

bool tdn_as_scan_threaded(int window, int plugin_id, int flag, int* result) {
    return scan<&tdc::ArtifactScannerPlugin::scan_threaded>(window, plugin_id, flag, result);
}

bool tdn_as_reset(int window, int plugin_id) {
    tdn::Window3d* w = nullptr;
    tdc::ArtifactScannerPlugin* p = as::checked(plugin_id, window, &w, tdn::CallSite::current());
    if (!p) return false;
    // The window serves only for the check here, while cleanup also needs its renderer.
    p->reset();
    return true;
}

bool tdn_as_cleanup(int window, int plugin_id) {
    tdn::Window3d* w = nullptr;
    tdc::ArtifactScannerPlugin* p = as::checked(plugin_id, window, &w, tdn::CallSite::current());
    if (!p) return false;
    p->cleanup(w->renderer);
    return true;
}
