/*
 * Turns a window id into its renderer and answers the basic questions about it: API type and name,
 * GPU choice, named workarounds and virtual screens. The lookups build on one another: first the
 * window, then its renderer, then, where asked for, its render window. A missing renderer or
 * render window is reported at the call site passed down and comes back as null. Functions that
 * take a pointer test it before the lookup, and the renderer is called last. The virtual-screen
 * functions look up no window at all.
 */
#include "tdn/renderer.h"

#include "api/renderer/renderer_access.h"

#include "engine/caller_text.h"
#include "tdc/renderer.h"

namespace {

using tdn::CallSite;

tdc::Renderer* renderer_of(int window, const CallSite& site = CallSite::current()) {
    return tdn::renderer_or_fail(window, site);
}

// An API outside the three cases gives 0, and tdn_renderer_get_type still returns true with it, so
// 0 is an answer and not a failure.
int type_code(tdc::u32 api) {
    switch (api) {
        case tdc::RENDERER_API_OPENGL:
            return 1;
        case tdc::RENDERER_API_D3D12:
            return 2;
        case tdc::RENDERER_API_VULKAN:
            return 3;
        default:
            return 0;
    }
}

constexpr size_t kApiNameBytes = 127;

// A virtual-screen getter: 0 where it can write, and false.
bool no_virtual_screen(int* out) {
    if (out) *out = 0;
    return false;
}

}  // namespace

namespace tdn {

// The id is cast to unsigned, so -1 is looked up as 4294967295. A null window is passed on without
// a second message from here.
Window3d* window_with_renderer_or_fail(int window, const CallSite& site) {
    Window3d* w = window3d_or_fail(static_cast<u32>(window), site);
    if (w && !w->renderer) {
        fail_at(site, "%s has no renderer", tdn::window3d_label(*w).c_str());
        return nullptr;
    }
    return w;
}

// A non-null result has both pointers set, so callers use renderer and render_window without
// testing them again.
Window3d* window_with_render_window(int window, const CallSite& site) {
    Window3d* w = window_with_renderer_or_fail(window, site);
    if (w && !w->render_window) {
        fail_at(site, "%s has no render window", tdn::window3d_label(*w).c_str());
        return nullptr;
    }
    return w;
}

tdc::Renderer* renderer_or_fail(int window, const CallSite& site) {
    Window3d* w = window_with_renderer_or_fail(window, site);
    return w ? w->renderer : nullptr;
}

}  // namespace tdn

bool tdn_renderer_get_type(int window, int* type) {
    if (!type) return TDN_FAIL("no place for the type (%s)", tdn::window3d_label(window).c_str());
    tdc::Renderer* r = renderer_of(window);
    if (!r) return false;
    *type = type_code(r->get_api_type());
    return true;
}

bool tdn_renderer_get_api_name(int window, char* name) {
    if (!name) return TDN_FAIL("no place for the name (%s)", tdn::window3d_label(window).c_str());
    tdc::Renderer* r = renderer_of(window);
    if (!r) return false;
    const char* text = r->get_api_name();
    if (!text) return TDN_FAIL("the renderer of %s has no API name", tdn::window3d_label(window).c_str());
    // The text, then zeros, up to byte 126; byte 127 is the caller's.
    tdn::copy_text_to_caller(name, kApiNameBytes, text, true);
    return true;
}

bool tdn_renderer_set_current_renderer_gpu(int window, unsigned long long gpu_index) {
    tdc::Renderer* r = renderer_of(window);
    if (!r) return false;
    // Tested before the cast to 32 bits, which would otherwise turn 4294967296 into 0 and select
    // GPU 0.
    const bool fits = gpu_index <= 0xFFFFFFFFull;
    tdc::RendererGpu* gpu = fits ? r->get_gpu(static_cast<tdc::u32>(gpu_index)) : nullptr;
    // An index too large and an index the renderer does not know end in the same message, printed
    // with the full 64-bit value.
    if (!gpu)
        return TDN_FAIL("the renderer of %s has no GPU %llu", tdn::window3d_label(window).c_str(), gpu_index);
    r->set_current_renderer_gpu(gpu);
    return true;
}

bool tdn_renderer_get_current_renderer_gpu(int window, unsigned long long* gpu_index) {
    if (!gpu_index) return TDN_FAIL("no place for the index (%s)", tdn::window3d_label(window).c_str());
    tdc::Renderer* r = renderer_of(window);
    if (!r) return false;
    tdc::RendererGpu* gpu = r->get_current_renderer_gpu();
    if (!gpu) return TDN_FAIL("the renderer of %s has no current GPU", tdn::window3d_label(window).c_str());
    *gpu_index = gpu->index;
    return true;
}

bool tdn_renderer_enable_gpu_bugfixes(int window, const char* name, bool enabled) {
    if (!name) return TDN_FAIL("no workaround name (%s)", tdn::window3d_label(window).c_str());
    tdc::Renderer* r = renderer_of(window);
    if (!r) return false;
    // True means only that the call was made, not that the renderer knew the name.
    r->enable_gpu_bugfixes(name, enabled);
    return true;
}

bool tdn_renderer_get_num_virtual_screens(int, int* count) { return no_virtual_screen(count); }

bool tdn_renderer_get_virtual_screen(int, int* screen) { return no_virtual_screen(screen); }

bool tdn_renderer_set_virtual_screen(int, int) { return false; }

bool tdn_renderer_update_virtual_screen_ctx(int) { return false; }
