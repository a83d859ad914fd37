/*
 * Turns texture ids into textures for the GUI, either at once with failures traced under the
 * caller's site, or later through a resolver that repeats the lookup on each call.
 */
#include "api/ui/imgui/gui_textures.h"

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "tdc/texture.h"

namespace tdn {

tdc::Texture* imgui_texture(Window3d& window, int texture, const CallSite& site) {
    tdc::Node* node = window.node(static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE, site);
    if (!node) return nullptr;
    if (node->get_type() != tdc::NODE_TYPE_TEXTURE) {
        fail_at(site, "node %d is no texture", texture);
        return nullptr;
    }
    return static_cast<tdc::Texture*>(node);
}

tdc::imgui::TextureResolver imgui_texture_resolver(u32 window, u32 texture) {
    // The ids are captured, not pointers, so a window or texture destroyed before the GUI frame is
    // drawn yields null and not a dangling pointer.
    return [window, texture]() -> tdc::TextureData* {
        Window3d* w = kernel_get_window3d(engine_kernel(), window);
        if (!w) return nullptr;
        tdc::Node* node = w->node(texture, tdc::NODE_TYPE_TEXTURE);
        if (!node || node->get_type() != tdc::NODE_TYPE_TEXTURE) return nullptr;
        return static_cast<tdc::Texture*>(node)->get_data_ptr();
    };
}

}  // namespace tdn
