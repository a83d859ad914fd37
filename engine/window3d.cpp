#include "engine/window3d.h"

#include "engine/engine_state.h"
#include "engine/scene3d.h"
#include "tdc/kernel.h"
#include "tdc/plugin.h"

namespace tdn {

Window3d::Window3d() : registry(std::make_unique<SceneRegistry>(true)), id(tdc::GenId::next()) {
    name = "window3d_" + std::to_string(id);
    // Attached from the start, so that records killed elsewhere wait for this copy to refresh.
    scene_registry_attach_copy(kernel_scene_registry(engine_kernel()), registry.get());
}

Window3d::~Window3d() = default;

bool Window3d::destroy() {
    if (registry) {
        if (renderer && render_window) renderer->make_current(render_window, true);
        scene_registry_release_all(registry.get(), renderer, id);
        registry.reset();
    }
    if (renderer) {
        if (gpu) {
            renderer->gpu_release_window_resources(gpu, render_window);
            renderer->gpu_release_resources(gpu);
        }
        if (render_window) {
            renderer->render_window_dispose_final(render_window);
            renderer->render_window_dispose(render_window);
        }
        renderer->stop();
        renderer->terminate();
        tdc::Kernel::get().unload_plugin(renderer);
    }
    renderer = nullptr;
    gpu = nullptr;
    render_window = nullptr;
    script_plugins.fill(nullptr);
    return true;
}

bool Window3d::make_current(bool make) {
    if (!renderer || !render_window) return false;
    if (!renderer->make_current(render_window, make)) return false;
    context_thread_id.store(make ? tdc::current_thread_id() : 0, std::memory_order_release);
    return true;
}

bool window3d_run_terminate_scripts(Window3d* window) { return window != nullptr; }

bool window3d_reset_all_scripts(Window3d* window) { return window && window->registry; }

bool window3d_shutdown(Window3d* window) {
    if (!window) return false;
    if (window->renderer) window->renderer->gpu_sync(window->gpu);
    window3d_run_terminate_scripts(window);
    window3d_reset_all_scripts(window);
    window->script_plugins.fill(nullptr);
    return window->destroy();
}

void window3d_free(Window3d* window) {
    if (!window) return;
    window->script_plugins.fill(nullptr);
    delete window;
}

Window3d* kernel_find_window3d_of_calling_thread(Kernel* kernel) {
    if (!kernel || !kernel->app_data) return nullptr;
    KernelAppData& app = *kernel->app_data;
    tdc::ThreadLockGuard guard(app.window_list_lock);
    if (app.window_count == 1) return kernel->main_window;
    const u32 me = tdc::current_thread_id();
    for (Window3d* w : app.windows)
        if (w && w->owner_thread.get_id() == me) return w;
    return nullptr;
}

Window3d* kernel_get_window3d(Kernel* kernel, u32 id) {
    if (!kernel || !kernel->app_data) return nullptr;
    if (id == 0) return kernel_find_window3d_of_calling_thread(kernel);
    KernelAppData& app = *kernel->app_data;
    tdc::ThreadLockGuard guard(app.window_list_lock);
    for (Window3d* w : app.windows)
        if (w && w->id == id) return w;
    return nullptr;
}

bool kernel_add_window3d(Kernel* kernel, Window3d* window) {
    if (!kernel || !window || !kernel->app_data) return false;
    KernelAppData& app = *kernel->app_data;
    tdc::ThreadLockGuard guard(app.window_list_lock);
    for (Window3d*& slot : app.windows) {
        if (!slot) {
            slot = window;
            ++app.window_count;
            return true;
        }
    }
    return false;
}

}  // namespace tdn
