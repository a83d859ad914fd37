// GUI images: their exports, resolving the texture id in the current window before the core
// library's GUI layer shows it.

#include "api/ui/imgui/gui_textures.h"
#include "api/ui/imgui/imgui_select.h"
#include "engine/failure_trace.h"
#include "tdn/imgui.h"

namespace {

// The current window with its GUI selected, and the texture of the id in it; null, traced, when
// either is missing.
tdc::Texture* image_texture(int texture, tdn::Window3d** window,
                            const tdn::CallSite& site = tdn::CallSite::current()) {
    *window = tdn::imgui_select_window(0);
    if (!*window) {
        tdn::fail_at(site, "no engine or no current window");
        return nullptr;
    }
    return tdn::imgui_texture(**window, texture, site);
}

}  // namespace

bool tdn_imgui_image(int texture, float width, float height) {
    tdn::Window3d* w = nullptr;
    if (!image_texture(texture, &w)) return false;
    tdc::imgui::image(tdn::imgui_texture_resolver(w->id, static_cast<tdc::u32>(texture)), width, height);
    return true;
}

bool tdn_imgui_image_with_bg(int texture, float width, float height, float* background, float* tint) {
    tdn::Window3d* w = nullptr;
    if (!image_texture(texture, &w)) return false;
    tdc::imgui::image_with_bg(tdn::imgui_texture_resolver(w->id, static_cast<tdc::u32>(texture)), width,
                              height, background, tint);
    return true;
}

bool tdn_imgui_image_button(int texture, float width, float height, int padding) {
    tdn::Window3d* w = nullptr;
    if (!image_texture(texture, &w)) return false;
    return tdc::imgui::image_button(tdn::imgui_texture_resolver(w->id, static_cast<tdc::u32>(texture)),
                                    static_cast<tdc::u32>(texture), width, height, padding);
}
