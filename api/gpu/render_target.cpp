#include "tdn/render_target.h"

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"

bool tdn_gpu_render_target_use_with_syphon(int, int render_target_id) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::Window3d* w = tdn::kernel_find_window3d_of_calling_thread(k);
    if (!w) return TDN_FAIL("the calling thread has no window (render target %d)", render_target_id);
    // The window keeps the id, not the object: a render target killed later is simply not found.
    const tdc::RenderTarget* target =
        w->renderer && render_target_id > 0
            ? w->renderer->get_render_target(static_cast<tdn::u32>(render_target_id))
            : nullptr;
    w->syphon_render_target_id.store(target ? target->id : 0, std::memory_order_relaxed);
    return true;
}
