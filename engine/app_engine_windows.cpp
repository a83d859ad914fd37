// The facade's 3D-window methods. Every creation form ends in create_window(); the flags of the
// older forms are placed as the newest form expects them.
#include <cstdio>
#include <initializer_list>

#include "engine/engine_state.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "tdn/app_engine.h"
#include "tdn/create_window3d_params.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Slots start as false, so a creation form with fewer than eight flags sets only the slots it has
// and leaves the rest off.
struct Flags {
    bool f[8] = {};
};

// The common path of the numbered creation forms: it checks the kernel and the size, gathers the
// arguments into a Window3dCreateArgs and hands them to engine_state_create_window3d. The result
// is the new window's id, or 0 when no window was made, so callers read 0 as failure.
u32 create_window(const char* renderer_file, void* native_handle, void* native_window, bool worker,
                  int shared_window_id, int width, int height, int color_bits, int depth_bits,
                  const char* msaa, u8 window_flag, int integer1, int integer2, const Flags& flags,
                  u32 gpu_index, const create_window3d_params* params) {
    EngineState* e = engine_state_get();
    if (!e->kernel) return 0;
    // Must come before the casts to u32 below, where a width of -1 would turn into 4294967295. A
    // width or height of 0 passes this check.
    if (width < 0 || height < 0) {
        Utils::tracef_warning("core3d_create_window3d: a window cannot be %d x %d pixels.", width, height);
        return 0;
    }
    Window3dCreateArgs a;
    a.renderer_file = renderer_file;
    a.native_handle = native_handle;
    a.native_window = native_window;
    a.width = static_cast<u32>(width);
    a.height = static_cast<u32>(height);
    a.msaa = msaa;
    a.window_flag = window_flag;
    // A negative id means that nothing is shared, and a.shared keeps its default. Id 0 is still
    // looked up.
    if (shared_window_id >= 0)
        a.shared = kernel_get_window3d(e->kernel.get(), static_cast<u32>(shared_window_id));
    a.integers[0] = integer1;
    a.integers[1] = integer2;
    for (int i = 0; i < 8; ++i) a.flags[i] = flags.f[i] ? 1 : 0;
    a.gpu_index = gpu_index;
    a.params = params;
    Window3d* w = engine_state_create_window3d(e, a, worker ? 1 : 0, color_bits, depth_bits);
    return w ? w->id : 0;
}

// Ids arrive as int but are looked up as u32, so -1 is searched for as 4294967295. The result can
// be null and has to be tested before it is dereferenced.
Window3d* window_of(int window_id) { return window3d_get_by_id(static_cast<u32>(window_id)); }

}  // namespace

// The third flag goes to slot 6, not slot 2: flags (true, false, true) set slots 0 and 6. The null
// renderer file, GPU index 0 and null params stand for the arguments this form doesn't take.
u32 AppEngine::core3d_create_window3d(void* native_handle, void* native_window, bool worker,
                                      int shared_window_id, int width, int height, int color_bits,
                                      int depth_bits, const char* msaa, int integer1, int integer2,
                                      bool flag1, bool flag2, bool flag3) {
    Flags f;
    f.f[0] = flag1;
    f.f[1] = flag2;
    f.f[6] = flag3;
    return create_window(nullptr, native_handle, native_window, worker, shared_window_id, width, height,
                         color_bits, depth_bits, msaa, 0, integer1, integer2, f, 0, nullptr);
}

// Places flag1, flag2 and flag3 in slots 0, 1 and 6 as the first form does, and adds the caller's
// renderer file and GPU index.
u32 AppEngine::core3d_create_window3d_v2(const char* renderer_plugin_file, void* native_handle,
                                         void* native_window, bool worker, int shared_window_id, int width,
                                         int height, int color_bits, int depth_bits, const char* msaa,
                                         int integer1, int integer2, bool flag1, bool flag2, bool flag3,
                                         bool flag4, u32 gpu_index, const create_window3d_params* params) {
    Flags f;
    f.f[0] = flag1;
    f.f[1] = flag2;
    f.f[6] = flag3;
    return create_window(renderer_plugin_file, native_handle, native_window, worker, shared_window_id, width,
                         height, color_bits, depth_bits, msaa, 0, integer1, integer2, f, gpu_index, nullptr);
}

// Here flag3 means slot 2, while slot 6 is reached through flag4 and slot 7 through flag5. A call
// moved here from the first form must therefore pass its third flag as flag4. Slots 3 to 5 stay
// false.
u32 AppEngine::core3d_create_window3d_v3(const char* renderer_plugin_file, void* native_handle,
                                         void* native_window, bool worker, int shared_window_id, int width,
                                         int height, int color_bits, int depth_bits, const char* msaa,
                                         int integer1, int integer2, bool flag1, bool flag2, bool flag3,
                                         bool flag4, bool flag5, u32 gpu_index,
                                         const create_window3d_params* params) {
    Flags f;
    f.f[0] = flag1;
    f.f[1] = flag2;
    f.f[2] = flag3;
    f.f[6] = flag4;
    f.f[7] = flag5;
    return create_window(renderer_plugin_file, native_handle, native_window, worker, shared_window_id, width,
                         height, color_bits, depth_bits, msaa, 0, integer1, integer2, f, gpu_index, params);
}

// From this form on the flags map one to one, flag1 to slot 0 up to flag8 to slot 7, so their
// order in the initializer matters.
u32 AppEngine::core3d_create_window3d_v4(const char* renderer_plugin_file, void* native_handle,
                                         void* native_window, bool worker, int shared_window_id, int width,
                                         int height, int color_bits, int depth_bits, const char* msaa,
                                         int integer1, int integer2, bool flag1, bool flag2, bool flag3,
                                         bool flag4, bool flag5, bool flag6, bool flag7, bool flag8,
                                         u32 gpu_index, const create_window3d_params* params) {
    const Flags f{{flag1, flag2, flag3, flag4, flag5, flag6, flag7, flag8}};
    return create_window(renderer_plugin_file, native_handle, native_window, worker, shared_window_id, width,
                         height, color_bits, depth_bits, msaa, 0, integer1, integer2, f, gpu_index, params);
}

// Same flag layout as v4. This is the one form that lets the caller choose window_flag; the others
// pass 0.
u32 AppEngine::core3d_create_window3d_v5(const char* renderer_plugin_file, void* native_handle,
                                         void* native_window, bool worker, int shared_window_id, int width,
                                         int height, int color_bits, int depth_bits, const char* msaa,
                                         bool window_flag, int integer1, int integer2, bool flag1, bool flag2,
                                         bool flag3, bool flag4, bool flag5, bool flag6, bool flag7,
                                         bool flag8, u32 gpu_index, const create_window3d_params* params) {
    const Flags f{{flag1, flag2, flag3, flag4, flag5, flag6, flag7, flag8}};
    return create_window(renderer_plugin_file, native_handle, native_window, worker, shared_window_id, width,
                         height, color_bits, depth_bits, msaa, window_flag ? 1 : 0, integer1, integer2, f,
                         gpu_index, params);
}

// Makes the window through kernel_create_worker_window3d rather than create_window(), so the size
// check and the argument struct play no part. Returns 0 without a kernel or when creation fails.
u32 AppEngine::core3d_create_worker_window3d(int source_window_id) {
    EngineState* e = engine_state_get();
    Kernel* k = e->kernel.get();
    if (!k) return 0;
    Window3d* source = kernel_get_window3d(k, static_cast<u32>(source_window_id));
    Window3d* w = kernel_create_worker_window3d(k, source, tdc::Thread());
    if (!w) return 0;
    // Needs the finished window, because the two forced buffer usage settings are applied to that
    // window's own renderer.
    w->renderer->set_forced_buffer_object_usage(e->naming->forced_buffer_usage[0],
                                                e->naming->forced_buffer_usage[1]);
    return w->id;
}

// Creates nothing and returns 0, the same value the other forms give for no window.
u32 AppEngine::core3d_create_window3d_osx(void* handle) { return 0; }

bool AppEngine::core3d_kill_window3d(int window_id) {
    Kernel* k = engine_kernel();
    return k && kernel_kill_window3d(k, static_cast<u32>(window_id));
}

u32 AppEngine::core3d_get_window3d_from_handle(void* native_handle, void* native_window) {
    Kernel* k = engine_kernel();
    if (!k) return 0;
    // Held for the whole walk, so that the list isn't read while another holder of this lock is
    // working on it. The id is copied out before the guard releases it.
    tdc::ThreadLockGuard guard(k->app_data->window_list_lock);
    for (Window3d* w : k->app_data->windows)
        if (w && w->native_window == native_window) return w->id;
    return 0;
}

bool AppEngine::core3d_apply_window3d_ctx(int window_id, bool make) {
    Window3d* w = window_of(window_id);
    return w && w->make_current(make);
}

// False for an unknown id or a window without a renderer; otherwise the result of presenting the
// window's own render window on its own GPU.
bool AppEngine::core3d_display_window3d_framebuffer(int window_id) {
    Window3d* w = window_of(window_id);
    return w && w->renderer && w->renderer->present(w->gpu, w->render_window);
}

bool AppEngine::core3d_drop_window3d_render_contex(int window_id, bool drop) {
    return window3d_request_context_drop(engine_kernel(), window_of(window_id), drop, 5000);
}

// Binds a window to the window record at the given position in the scene registry's list. The
// record receives the window pointer, the window takes over the record's name and layer, and the
// record is then re-keyed to the window's id.
bool AppEngine::core3d_connect_window3d_with_scene3d(int window_id, int window_record_index) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(window_id);
    // The negative index is refused here because the later cast to size_t would make it a huge
    // position.
    if (!k || !w || !k->scene || !k->scene->registry || window_record_index < 0) return false;
    SceneRegistry& registry = *k->scene->registry;
    // One critical section: the record stays listed while it is bound and re-keyed.
    tdc::ThreadLockGuard guard(registry.lock);
    const auto& windows = registry.list(RECORD_KIND_WINDOW);
    // The size is read under the registry lock, so it belongs to the same list that is indexed
    // next. With 3 records, indexes 0 to 2 pass and 3 is refused.
    if (static_cast<size_t>(window_record_index) >= windows.size()) return false;
    auto* record = record_cast<WindowRecord>(windows[static_cast<size_t>(window_record_index)]);
    if (!record) return false;
    record->window = w;
    // The precision caps the characters taken from the record's name, and snprintf also stays
    // within w->name and terminates it.
    std::snprintf(w->name, sizeof(w->name), "%.*s", static_cast<int>(kWindowNameMax), record->name.c_str());
    w->layer = record->layer;
    return scene_registry_rekey(&registry, record, w->id);
}

// Null when the id names no window, as with the two getters below.
tdc::Renderer* AppEngine::core3d_get_renderer(int window_id) {
    Window3d* w = window_of(window_id);
    return w ? w->renderer : nullptr;
}

tdc::RenderWindow* AppEngine::core3d_get_render_window(int window_id) {
    Window3d* w = window_of(window_id);
    return w ? w->render_window : nullptr;
}

tdc::RendererGpu* AppEngine::core3d_get_renderer_gpu(int window_id) {
    Window3d* w = window_of(window_id);
    return w ? w->gpu : nullptr;
}

// Only stores the values in the window's fields; no system call is made here. False means that the
// id names no window.
bool AppEngine::core3d_win32_set_window_style_and_menu(int window_id, u32 style, bool menu) {
    Window3d* w = window_of(window_id);
    if (!w) return false;
    w->win32_style = style;
    w->menu = menu ? 1 : 0;
    return true;
}

bool AppEngine::core3d_win32_set_window_size_no_dpi_scaling(int window_id, u32 width, u32 height) {
    Window3d* w = window_of(window_id);
    if (!w) return false;
    w->no_dpi_scale_width = width;
    w->no_dpi_scale_height = height;
    return true;
}

// Chooses the window whose renderer core3d_cleanup_server_scene_graph() later uses. Passing -1
// clears the choice, and an id that isn't found leaves the previous one in place.
bool AppEngine::core3d_set_server_window3d(int window_id) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    // Handled before any lookup, since -1 is the request to clear and not an id.
    if (window_id == -1) {
        tdc::ThreadLockGuard guard(k->app_data->window_list_lock);
        k->server_window = nullptr;
        return true;
    }
    // One critical section, so that the window cannot be killed between lookup and store.
    tdc::ThreadLockGuard guard(k->app_data->window_list_lock);
    Window3d* w = kernel_get_window3d(k, static_cast<u32>(window_id));
    if (!w) return false;
    k->server_window = w;
    return true;
}

bool AppEngine::core3d_cleanup_server_scene_graph() {
    Kernel* k = engine_kernel();
    if (!k || !k->scene) return false;
    tdc::Renderer* renderer = nullptr;
    {
        // The inner scope limits the lock to reading server_window and its renderer, so the scene
        // is killed after the lock is released. Without a server window the renderer passed on is
        // null.
        tdc::ThreadLockGuard guard(k->app_data->window_list_lock);
        if (k->server_window) renderer = k->server_window->renderer;
    }
    return scene3d_kill_scene(k, k->scene.get(), renderer);
}

}  // namespace tdn
