#include "tdn/renderer.h"

#include <cstring>

#include "engine/window3d.h"
#include "tdc/renderer.h"

namespace {

// The renderer of the window that the id names, or null.
tdc::Renderer* renderer_of(int window) {
    return tdn::window3d_get_renderer_by_id(static_cast<tdn::u32>(window));
}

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

bool tdn_renderer_get_type(int window, int* type) {
    tdc::Renderer* r = renderer_of(window);
    if (!r || !type) return false;
    *type = type_code(r->get_api_type());
    return true;
}

bool tdn_renderer_get_api_name(int window, char* name) {
    tdc::Renderer* r = renderer_of(window);
    if (!r || !name) return false;
    const char* text = r->get_api_name();
    if (!text) return false;
    // strncpy's rule is the buffer's: the text, then zeros, up to byte 126.
    std::strncpy(name, text, kApiNameBytes);
    return true;
}

bool tdn_renderer_set_current_renderer_gpu(int window, unsigned long long gpu_index) {
    tdc::Renderer* r = renderer_of(window);
    if (!r || gpu_index > 0xFFFFFFFFull) return false;
    tdc::RendererGpu* gpu = r->get_gpu(static_cast<tdc::u32>(gpu_index));
    if (!gpu) return false;
    r->set_current_renderer_gpu(gpu);
    return true;
}

bool tdn_renderer_get_current_renderer_gpu(int window, unsigned long long* gpu_index) {
    tdc::Renderer* r = renderer_of(window);
    if (!r) return false;
    tdc::RendererGpu* gpu = r->get_current_renderer_gpu();
    if (!gpu || !gpu_index) return false;
    *gpu_index = gpu->index;
    return true;
}

bool tdn_renderer_enable_gpu_bugfixes(int window, const char* name, bool enabled) {
    tdc::Renderer* r = renderer_of(window);
    if (!r || !name) return false;
    r->enable_gpu_bugfixes(name, enabled);
    return true;
}

bool tdn_renderer_get_num_virtual_screens(int, int* count) {
    return no_virtual_screen(count);
}

bool tdn_renderer_get_virtual_screen(int, int* screen) {
    return no_virtual_screen(screen);
}

bool tdn_renderer_set_virtual_screen(int, int) {
    return false;
}

bool tdn_renderer_update_virtual_screen_ctx(int) {
    return false;
}
