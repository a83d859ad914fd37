// The facade's window queries: the scene's window descriptions and a window's presented image.
#include <cstring>

#include "engine/engine_state.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdn/app_engine.h"

namespace tdn {

namespace {

// Reads one field of the window record at the index under the registry's lock; `fallback` when
// there is no such record.
template <class T, class Get>
T window_record_value(u32 index, T fallback, Get get) {
    Kernel* k = engine_kernel();
    if (!k || !k->scene || !k->scene->registry) return fallback;
    SceneRegistry& registry = *k->scene->registry;
    tdc::ThreadLockGuard guard(registry.lock);
    const auto& windows = registry.list(RECORD_KIND_WINDOW);
    if (index >= windows.size()) return fallback;
    const auto* record = record_cast<WindowRecord>(windows[index]);
    return record ? get(*record) : fallback;
}

}  // namespace

u32 AppEngine::core3d_get_num_window3d() {
    Kernel* k = engine_kernel();
    if (!k || !k->scene || !k->scene->registry) return 0;
    SceneRegistry& registry = *k->scene->registry;
    tdc::ThreadLockGuard guard(registry.lock);
    return static_cast<u32>(registry.list(RECORD_KIND_WINDOW).size());
}

int AppEngine::core3d_get_window3d_width_by_index(u32 index) {
    return window_record_value(index, 0, [](const WindowRecord& r) { return r.settings.width; });
}

int AppEngine::core3d_get_window3d_height_by_index(u32 index) {
    return window_record_value(index, 0, [](const WindowRecord& r) { return r.settings.height; });
}

const char* AppEngine::core3d_get_window3d_name_by_index(u32 index) {
    return window_record_value<const char*>(index, nullptr, [](const WindowRecord& r) { return r.name.c_str(); });
}

bool AppEngine::core3d_get_window3d_separate_render_thread(u32 index) {
    return window_record_value(index, false,
                               [](const WindowRecord& r) { return r.settings.separate_render_thread; });
}

bool AppEngine::core3d_get_window3d_presented_image(int window_id, u8* rgba, u64 size, u32* width, u32* height) {
    Kernel* k = engine_kernel();
    Window3d* w = k ? kernel_get_window3d(k, static_cast<u32>(window_id)) : nullptr;
    if (!w || !w->renderer || !w->render_window) return false;
    tdc::PresentedImage image;
    if (!w->renderer->read_presented_image(w->render_window, &image)) return false;
    if (width) *width = image.width;
    if (height) *height = image.height;
    if (!rgba) return true;
    if (size < image.rgba.size()) return false;
    if (!image.rgba.empty()) std::memcpy(rgba, image.rgba.data(), image.rgba.size());
    return true;
}

}  // namespace tdn
