// The facade's texture-sharing methods: what the host reads of the render target a window offers.
#include "engine/engine_state.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdn/app_engine.h"

namespace tdn {

namespace {

// Finds the renderer and offered render target of a window and reads the target's texture name or
// size, or blits it. Each method resolves the window id afresh through shared_target_of, so
// separate calls may see different targets if the window changes its offer in between. A missing
// window, renderer or target gives 0 or false.
struct SharedTarget {
    tdc::Renderer* renderer = nullptr;
    tdc::GpuRenderTarget* target = nullptr;
};

SharedTarget shared_target_of(int window_id) {
    Window3d* w = window3d_get_by_id(static_cast<u32>(window_id));
    if (!w || !w->renderer) return {};
    // Loaded once into a local, so the zero test and the lookup use the same id even if another
    // thread changes it. Zero means that no target is offered.
    const u32 id = w->syphon_render_target_id.load(std::memory_order_relaxed);
    return {w->renderer, id ? w->renderer->render_target_get_by_id(id) : nullptr};
}

}  // namespace

u32 AppEngine::core3d_syphon_get_gl_texture_name(int window_id) {
    const SharedTarget s = shared_target_of(window_id);
    return s.target ? s.target->color_texture : 0;
}

i32 AppEngine::core3d_syphon_get_gl_texture_width(int window_id) {
    const SharedTarget s = shared_target_of(window_id);
    return s.target ? static_cast<i32>(s.target->width) : 0;
}

i32 AppEngine::core3d_syphon_get_gl_texture_height(int window_id) {
    const SharedTarget s = shared_target_of(window_id);
    return s.target ? static_cast<i32>(s.target->height) : 0;
}

bool AppEngine::core3d_syphon_blit_render_target_color_buffer(int window_id) {
    const SharedTarget s = shared_target_of(window_id);
    // A target is only ever set together with its renderer, so testing the target covers both.
    return s.target && s.renderer->render_target_blit(s.target);
}

}  // namespace tdn
