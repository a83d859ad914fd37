#pragma once
// Scene textures as GUI images: the texture of an id in the current window, and the resolver that
// finds it again when the GUI frame is drawn.

#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/imgui.h"

namespace tdn {

// The texture of the id (exactly a texture) in the window; null, traced under the caller's name,
// without one.
tdc::Texture* imgui_texture(Window3d& window, int texture, const CallSite& site);
// Looks the texture up again by window and id; null once either is gone.
tdc::imgui::TextureResolver imgui_texture_resolver(u32 window, u32 texture);

}  // namespace tdn
