// The core library's window-less Vulkan renderer, defined beside the renderer.

#include <memory>
#include <mutex>
#include <sstream>

#include "tdc/aux_vk.h"
#include "vk_renderer.h"

namespace tdc::aux {

namespace {

struct Aux {
    std::mutex mutex;
    std::unique_ptr<Renderer> renderer;
    std::function<Renderer*()> factory;
};

// Never destroyed: a renderer still alive at exit is the engine's to release through vk_cleanup,
// and the loader and drivers it uses may be gone by the time static destructors run.
Aux& aux() {
    static auto* a = new Aux;
    return *a;
}

}  // namespace

bool vk_init(const char* text) {
    Aux& a = aux();
    std::lock_guard lock(a.mutex);
    if (a.renderer) return true;
    std::unique_ptr<Renderer> r(a.factory ? a.factory() : new VkRenderer);
    if (!r) return false;
    std::istringstream layers(text ? text : "");
    for (std::string layer; layers >> layer;) r->vk_add_instance_layer(layer.c_str());
    if (!r->init()) return false;
    a.renderer = std::move(r);
    return true;
}

bool vk_cleanup() {
    std::unique_ptr<Renderer> gone;
    Aux& a = aux();
    std::lock_guard lock(a.mutex);
    if (!a.renderer) return false;
    gone = std::move(a.renderer);
    return true;
}

Renderer* vk_get_renderer() {
    Aux& a = aux();
    std::lock_guard lock(a.mutex);
    return a.renderer.get();
}

void vk_set_renderer_factory(std::function<Renderer*()> factory) {
    Aux& a = aux();
    std::lock_guard lock(a.mutex);
    a.factory = std::move(factory);
}

}  // namespace tdc::aux
