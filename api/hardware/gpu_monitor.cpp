// The GPU data overlay: the window, its renderer and scene nodes handed to the GPU-monitor
// plugin's overlay operations.

#include "tdn/gpu_monitor.h"

#include "api/hardware/gml_access.h"
#include "engine/window3d.h"
#include "tdc/freetypegl_plugin.h"
#include "tdn/rt.h"

namespace {

using tdn::CallSite;
using tdn::Window3d;

// The plugin while it is loaded, and the window the call names.
struct Overlay {
    // A non-null window implies a non-null plugin, because overlay() looks up the window only once
    // it has the plugin. That is why the bool conversion tests the window alone and callers then
    // use both.
    tdc::GpuMonitor* plugin = nullptr;
    Window3d* window = nullptr;
    explicit operator bool() const { return window != nullptr; }
};

// Within this family only init loads the plugin.
tdc::GpuMonitor* plugin_only(const CallSite& site = CallSite::current()) {
    // The plugin is taken from the cache and not loaded, so the calls that rely on this fail until
    // the plugin has been loaded.
    return tdn::cached<tdc::GpuMonitor>(tdn::PluginKind::GpuMonitor, "tdn_gpu_monitor_init", site);
}

// Passing the site on makes a failure trace name the export that was called instead of this
// helper.
Overlay overlay(u32 window, const CallSite& site = CallSite::current()) {
    Overlay o;
    o.plugin = plugin_only(site);
    if (o.plugin) o.window = tdn::window3d_or_fail(window, site);
    return o;
}

// A node of the window's scene of that type, or none (0 names none without a trace).
tdc::Node* node_or_none(const Overlay& o, u32 id, u32 type, const CallSite& site) {
    // Zero and a failed lookup both end as null, and the drawings that use this go on and pass the
    // null to the plugin.
    return id ? o.window->node_of_type(id, type, site) : nullptr;
}

// The nodes of the drawings v3 and v4.
struct Nodes {
    tdc::Node* font;
    tdc::Node* program;
    tdc::Node* camera;
};
Nodes nodes(const Overlay& o, u32 font, u32 program, u32 camera, const CallSite& site) {
    return {node_or_none(o, font, tdc::NODE_TYPE_FONT, site),
            node_or_none(o, program, tdc::NODE_TYPE_GPU_PROGRAM, site),
            node_or_none(o, camera, tdc::NODE_TYPE_CAMERA, site)};
}

// Maps 1 and 2 to their signatures and anything else to 0.
u32 source_signature(int source) { return source == 1 ? kRtSignatureMa : source == 2 ? kRtSignatureZk : 0; }

}  // namespace

// Loads the plugin, finds the window, selects the data source and only then initialises with the
// window's renderer. A bad window is found after the load, so the plugin can be loaded even though
// the call returns false.
bool tdn_gpu_monitor_init(u32 window, int data_source) {
    tdc::GpuMonitor* p = tdn::gml::loading();
    if (!p) return false;
    Window3d* w = tdn::window3d_or_fail(window);
    if (!w) return false;
    // A source below 1 leaves the plugin's setting alone. Values of 3 and more still make the
    // call, with signature 0.
    if (data_source >= 1) p->set_external_data_source(source_signature(data_source));
    return p->gpu_monitor_init(w->renderer);
}

bool tdn_gpu_monitor_cleanup(u32 window) {
    const Overlay o = overlay(window);
    if (!o) return false;
    // The prepare step goes first and takes no renderer; the result returned is that of the
    // cleanup proper.
    o.plugin->gpu_monitor_cleanup_prepare();
    return o.plugin->gpu_monitor_cleanup(o.window->renderer);
}

bool tdn_gpu_monitor_get_num_gpus(u64* count) {
    // The pointer is checked before the plugin is asked, as the count is written without a further
    // test.
    if (!tdn::gml::has_out(count, "count")) return false;
    tdc::GpuMonitor* p = plugin_only();
    if (!p) return false;
    *count = p->get_num_gpus();
    return true;
}

bool tdn_gpu_monitor_update_dynamic_data() {
    tdc::GpuMonitor* p = plugin_only();
    if (!p) return false;
    p->update();
    return true;
}

// The window number is ignored: the viewport goes to the plugin without a window, so a wrong
// number is not noticed here.
bool tdn_gpu_monitor_set_viewport(u32, int x, int y, int width, int height) {
    tdc::GpuMonitor* p = plugin_only();
    if (!p) return false;
    p->set_viewport(x, y, width, height);
    return true;
}

bool tdn_gpu_monitor_draw_gpu_info_simplified(u32 window, u32 font, int x, int y, int width) {
    const Overlay o = overlay(window);
    if (!o) return false;
    // The font is required here: an id of 0 or of another node type ends the call, whereas the v2
    // drawing accepts a missing font.
    tdc::Node* f = o.window->node_of_type(font, tdc::NODE_TYPE_FONT);
    if (!f) return false;
    return o.plugin->draw_gpu_info_simplified(o.window->renderer, o.window->render_window, f, x, y, width);
}

bool tdn_gpu_monitor_draw_gpu_data_v1(u32 window, int x, int y, int width, int height) {
    const Overlay o = overlay(window);
    // The && keeps the window from being dereferenced when the overlay is empty.
    return o && o.plugin->draw_gpu_data_v1(o.window->renderer, x, y, width, height, true);
}

bool tdn_gpu_monitor_draw_gpu_data_v2(u32 window, int x, int y, int width, int height, u32 font) {
    const Overlay o = overlay(window);
    if (!o) return false;
    // With font 0 the plugin is given a null font and the drawing is still attempted.
    tdc::Node* f = node_or_none(o, font, tdc::NODE_TYPE_FONT, CallSite::current());
    return o.plugin->draw_gpu_data_v2(o.window->renderer, x, y, width, height, o.window->render_window, f);
}

bool tdn_gpu_monitor_draw_gpu_data_v3(u32 window, int x, int y, int width, int height, u32 font,
                                      u32 gpu_program, u32 camera, float scale, int a, int b, int c) {
    const Overlay o = overlay(window);
    if (!o) return false;
    // Font, program and camera are each optional; those not found reach the plugin as null.
    const Nodes n = nodes(o, font, gpu_program, camera, CallSite::current());
    return o.plugin->draw_gpu_data_v3(o.window->renderer, x, y, width, height, n.font, n.program, n.camera,
                                      scale, a, b, c);
}

bool tdn_gpu_monitor_draw_gpu_data_v4(u32 window, int x, int y, int width, int height, u32 font,
                                      u32 gpu_program, u32 camera, float scale, int a, int b, int c) {
    const Overlay o = overlay(window);
    if (!o) return false;
    // The labels' text plugin, loaded on first use as every FreeType-GL function loads it.
    tdc::Plugin* text = tdn::loading<tdc::FreeTypeGlPlugin>(tdn::PluginKind::FreeTypeGL);
    // This drawing needs the text plugin and stops without it. The overlay is checked first, so a
    // bad window does not cause a load.
    if (!text) return false;
    const Nodes n = nodes(o, font, gpu_program, camera, CallSite::current());
    return o.plugin->draw_gpu_data_v4(o.window->renderer, x, y, width, height, text, n.font, n.program,
                                      n.camera, scale, a, b, c);
}

bool tdn_gpu_monitor_set_gpu_data_color(u32 window, u64 index, float r, float g, float b, float a) {
    // The window only has to exist; the colour call itself carries no window. The plugin decides
    // on the index, and its answer is returned.
    const Overlay o = overlay(window);
    return o && o.plugin->set_gpu_data_color(index, r, g, b, a);
}

// True means that the plugin was called, since the call's result is not looked at. The same holds
// for the vertex colours below, where the vertex number is passed on unchecked.
bool tdn_gpu_monitor_set_bkg_quad_color(u32 window, float r, float g, float b, float a) {
    const Overlay o = overlay(window);
    if (!o) return false;
    o.plugin->set_bkg_quad_color(r, g, b, a);
    return true;
}

bool tdn_gpu_monitor_set_bkg_quad_vertex_color(u32 window, u64 vertex, float r, float g, float b, float a) {
    const Overlay o = overlay(window);
    if (!o) return false;
    o.plugin->set_bkg_quad_vertex_color(vertex, r, g, b, a);
    return true;
}

// The window number is unused, and no window has to exist for the driver settings.
bool tdn_gpu_monitor_driver_settings_get_vsync_status(u32, int* status) {
    tdc::GpuMonitor* p = plugin_only();
    return p && p->driver_settings_get_vsync_status(status);
}

bool tdn_gpu_monitor_driver_settings_set_vsync_status(u32, int status) {
    tdc::GpuMonitor* p = plugin_only();
    return p && p->driver_settings_set_vsync_status(status);
}
