// Texture sharing through the Spout plugin: senders of a window's textures and render targets.

#include "api/physics/plugin_access.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/plugins.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdc/spout_plugin.h"
#include "tdc/texture.h"
#include "tdn/media_utils.h"

namespace {

// Null without a kernel, and callers must also expect null from the plugin lookup. The default
// `site` is evaluated where the helper is called, so a traced failure can point at the exported
// function instead of this line.
tdc::SpoutPlugin* spout(const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!tdn::engine_kernel()) return nullptr;
    return tdn::loading<tdc::SpoutPlugin>(tdn::PluginKind::Spout, site);
}

// Asking for NODE_TYPE_TEXTURE is what makes the downcast valid: change the type and the cast must
// change with it.
tdc::Texture* window_texture(int window, int texture, const tdn::CallSite& site = tdn::CallSite::current()) {
    return static_cast<tdc::Texture*>(tdn::window3d_node(
        static_cast<tdc::u32>(window), static_cast<tdc::u32>(texture), tdc::NODE_TYPE_TEXTURE, site));
}

}  // namespace

// The sender takes its size from the texture as it is now. The texture is looked up first, so a
// wrong id ends the call before the plugin is touched.
bool tdn_utils_spout_create_sender(int window, const char* name, int texture, int* sender) {
    if (!name) return TDN_FAIL("no sender name");
    tdc::Texture* t = window_texture(window, texture);
    if (!t) return false;
    tdc::SpoutPlugin* p = spout();
    if (!p) return false;
    const int id =
        p->create_sender(name, static_cast<int>(t->get_width()), static_cast<int>(t->get_height()));
    // Stored before the test, so on a refused creation the caller also sees the zero or negative
    // id.
    if (sender) *sender = id;
    return id > 0;
}

bool tdn_utils_spout_kill_sender(int, int sender) {
    tdc::SpoutPlugin* p = spout();
    return p && p->kill_sender(sender);
}

bool tdn_utils_spout_send_texture(int window, int sender, int texture) {
    tdc::Texture* t = window_texture(window, texture);
    if (!t) return false;
    tdc::SpoutPlugin* p = spout();
    return p && p->send_texture(sender, t);
}

// The render target is confirmed by id before its color texture 0 is asked for. The unnamed
// argument is ignored, and width and height go to the plugin as given.
bool tdn_utils_spout_send_texture_rt(int window, int sender, int render_target, unsigned long long, int width,
                                     int height) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    if (!w->renderer) return TDN_FAIL("window %d has no renderer", window);
    const auto id = static_cast<tdc::u32>(render_target);
    if (!w->renderer->render_target_get_by_id(id)) return TDN_FAIL("no render target %d", render_target);
    tdc::SpoutPlugin* p = spout();
    return p && p->send_render_target(sender, w->renderer->render_target_color_texture(id, 0), width, height);
}

bool tdn_utils_spout_register_directshow_filter(bool flag) {
    tdc::SpoutPlugin* p = spout();
    return p && p->register_directshow_filter(flag);
}
