// The kernel's window list and the window-id rule.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// The id-0 window; the caller holds the list lock.
// The listed window the calling thread created; the caller holds the list lock.
Window3d* window_created_here(Kernel& kernel) {
    const u32 me = tdc::current_thread_id();
    // When a thread created several windows, the one in the lowest slot wins; compact() keeps the
    // slot order, so the answer does not change as other windows go.
    for (Window3d* w : kernel.app_data->windows)
        if (w && w->owner_thread.get_id() == me) return w;
    return nullptr;
}

// With exactly one window listed, id 0 means main_window whichever thread asks. With two or more,
// it means the window the asking thread created, or null if it created none.
Window3d* calling_threads_window(Kernel& kernel) {
    if (kernel.app_data->window_count == 1) return kernel.main_window;
    return window_created_here(kernel);
}

// The window an id names under the window-id rule; the caller holds the list lock.
Window3d* listed_window(Kernel& kernel, u32 id) {
    // Zero is resolved by this rule before the loop, so it is never compared with a window's own
    // id.
    if (id == 0) return calling_threads_window(kernel);
    for (Window3d* w : kernel.app_data->windows)
        if (w && w->id == id) return w;
    return nullptr;
}

// Lists a created window, which the list then owns. A full list destroys and frees it: a window no
// id can reach would never be freed.
Window3d* list_created_window(Kernel* kernel, std::unique_ptr<Window3d> window, bool may_become_main) {
    // Kept as a plain pointer because release() below empties the owner, while the window is still
    // needed afterwards.
    Window3d* listed = window.get();
    if (!kernel_add_window3d(kernel, listed)) {
        Utils::tracef_error("3D window: the window list holds at most %u windows; %s destroyed.", kMaxWindows,
                            window3d_label(*listed).c_str());
        // The window has already been created, so it is destroyed here; the local owner, never
        // released on this path, then frees it on return.
        listed->destroy();
        return nullptr;
    }
    // A slot already owns the window by now. Without this release, both the slot and the local
    // pointer would delete it.
    static_cast<void>(window.release());
    if (may_become_main) {
        // kernel_add_window3d has dropped the lock, so it is taken again. Test and assignment
        // share one hold, so two threads creating windows at once cannot both find main_window
        // null.
        tdc::ThreadLockGuard guard(kernel->app_data->window_list_lock);
        if (!kernel->main_window) kernel->main_window = listed;
    }
    return listed;
}

}  // namespace

// Defined here and not in the header, which only forward-declares Window3d: the slots' unique_ptr
// needs the complete type to delete a window.
WindowSlots::WindowSlots() = default;
WindowSlots::~WindowSlots() = default;

bool WindowSlots::adopt(Window3d* window) {
    auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    // A null window is refused because storing it would report success and leave the slot free.
    if (!window || free == slots_.end()) return false;
    free->reset(window);
    return true;
}

// Moving the pointer out leaves a null slot in place. The gap stays until compact() runs, and the
// counts in KernelAppData are left to the caller.
std::unique_ptr<Window3d> WindowSlots::take(const Window3d* window) {
    for (Slot& s : slots_)
        if (window && s.get() == window) return std::move(s);
    return nullptr;
}

std::unique_ptr<Window3d> WindowSlots::take_at(size_t i) {
    return i < slots_.size() ? std::move(slots_[i]) : nullptr;
}

// For example, slots A, null, B become A, B, null. The next adopted window then takes the slot
// after B, so the list stays in the order of adding.
void WindowSlots::compact() {
    std::stable_partition(slots_.begin(), slots_.end(), [](const Slot& s) { return s != nullptr; });
}

Window3d* kernel_find_window3d_of_calling_thread(Kernel* kernel) {
    if (!kernel || !kernel->app_data) return nullptr;
    tdc::ThreadLockGuard guard(kernel->app_data->window_list_lock);
    return calling_threads_window(*kernel);
}

// Differs from kernel_find_window3d_of_calling_thread when one window is listed: a thread that
// created none gets null here, but main_window there.
Window3d* kernel_find_window3d_created_by_calling_thread(Kernel* kernel) {
    if (!kernel || !kernel->app_data) return nullptr;
    tdc::ThreadLockGuard guard(kernel->app_data->window_list_lock);
    return window_created_here(*kernel);
}

Window3d* kernel_get_window3d(Kernel* kernel, u32 id) {
    if (!kernel || !kernel->app_data) return nullptr;
    tdc::ThreadLockGuard guard(kernel->app_data->window_list_lock);
    return listed_window(*kernel, id);
}

Window3d* window3d_get_by_id(u32 id) { return kernel_get_window3d(engine_kernel(), id); }

std::string window3d_label(const Window3d& window) {
    // The fixed text around the name takes at most 23 characters: 7 for "window ", 10 for the
    // digits of a u32, 5 for the brackets, quotes and space, and the terminator. The 32 spare ones
    // cover that.
    char label[kWindowNameMax + 32];
    if (window.name[0])
        std::snprintf(label, sizeof(label), "window %u (\"%s\")", window.id, window.name);
    else
        std::snprintf(label, sizeof(label), "window %u", window.id);
    return label;
}

// Id 0 goes through the window-id rule, so the label shows the number of the window found; "window
// 0" appears only when none is.
std::string window3d_label(u32 id) {
    const Window3d* w = window3d_get_by_id(id);
    return w ? window3d_label(*w) : "window " + std::to_string(id);
}

Window3d* kernel_window3d_or_fail(Kernel* kernel, u32 id, const CallSite& site) {
    Window3d* w = kernel_get_window3d(kernel, id);
    if (!w) fail_at(site, "no window %u", id);
    return w;
}

Window3d* window3d_or_fail(u32 id, const CallSite& site) {
    return kernel_window3d_or_fail(engine_kernel(), id, site);
}

tdc::Node* kernel_window3d_node(Kernel* kernel, u32 window_id, u32 node_id, u32 type, const CallSite& site) {
    Window3d* w = kernel_window3d_or_fail(kernel, window_id, site);
    return w ? w->node(node_id, type, site) : nullptr;
}

tdc::Node* window3d_node(u32 window_id, u32 node_id, u32 type, const CallSite& site) {
    return kernel_window3d_node(engine_kernel(), window_id, node_id, type, site);
}

namespace {
// The member of a listed window that is at that address.
template <class T>
T* kernel_listed(Kernel* kernel, const void* address, T* Window3d::*member) {
    // The address is only compared, never read through, so a stale one may be passed; the caller
    // gets back the window's own typed pointer.
    if (!kernel || !kernel->app_data || !address) return nullptr;
    tdc::ThreadLockGuard guard(kernel->app_data->window_list_lock);
    for (Window3d* w : kernel->app_data->windows)
        if (w && w->*member == address) return w->*member;
    return nullptr;
}
}  // namespace

tdc::Renderer* kernel_listed_renderer(Kernel* kernel, const void* address) {
    return kernel_listed(kernel, address, &Window3d::renderer);
}

tdc::RenderWindow* kernel_listed_render_window(Kernel* kernel, const void* address) {
    return kernel_listed(kernel, address, &Window3d::render_window);
}

tdc::Renderer* window3d_get_renderer_by_id(u32 id) {
    Window3d* w = window3d_get_by_id(id);
    return w ? w->renderer : nullptr;
}

tdc::RenderWindow* window3d_get_render_window_by_id(u32 id) {
    Window3d* w = window3d_get_by_id(id);
    return w ? w->render_window : nullptr;
}

bool kernel_add_window3d(Kernel* kernel, Window3d* window) {
    if (!kernel || !window || !kernel->app_data) return false;
    KernelAppData& app = *kernel->app_data;
    tdc::ThreadLockGuard guard(app.window_list_lock);
    // On false the caller still owns the window and must dispose of it, as list_created_window
    // does.
    if (!app.windows.adopt(window)) return false;
    kernel_compact_window3d_list(kernel);
    return true;
}

// Takes no lock and checks no pointer: the caller holds window_list_lock. The counts are
// recomputed from the slots, so run it after each adopt or take.
void kernel_compact_window3d_list(Kernel* kernel) {
    KernelAppData& app = *kernel->app_data;
    app.windows.compact();
    u32 count = 0;
    u32 workers = 0;
    for (Window3d* w : app.windows) {
        if (!w) continue;
        ++count;
        if (w->worker) ++workers;
    }
    app.window_count = count;
    app.worker_window_count = workers;
    // Grows on every call, even when no slot moved.
    ++app.window_compactions;
}

Window3d* kernel_create_window3d(Kernel* kernel, const Window3dCreateArgs& args, u8 worker, i32 color_bits,
                                 i32 depth_bits) {
    if (!kernel) return nullptr;
    auto window = std::make_unique<Window3d>();
    // Set before listing, because the compaction that follows adoption counts workers by this
    // field.
    window->worker = worker;
    window->color_bits = color_bits;
    window->depth_bits = depth_bits;
    // A window that fails to create never reaches the list; its unique_ptr frees it.
    if (!window->create(args)) return nullptr;
    return list_created_window(kernel, std::move(window), true);
}

Window3d* engine_state_create_window3d(EngineState* engine, const Window3dCreateArgs& args, u8 worker,
                                       i32 color_bits, i32 depth_bits) {
    if (!engine || !engine->kernel) return nullptr;
    Window3d* w = kernel_create_window3d(engine->kernel.get(), args, worker, color_bits, depth_bits);
    if (w)
        w->renderer->set_forced_buffer_object_usage(engine->naming->forced_buffer_usage[0],
                                                    engine->naming->forced_buffer_usage[1]);
    return w;
}

Window3d* kernel_create_worker_window3d(Kernel* kernel, Window3d* source,
                                        const tdc::Thread& creating_thread) {
    if (!kernel || !source || !source->renderer) return nullptr;
    auto window = std::make_unique<Window3d>();
    window->worker = 1;
    Window3dCreateArgs a;
    a.creating_thread = creating_thread;
    a.native_handle = source->native_handle;
    a.native_window = source->native_window;
    a.width = 4;
    a.height = 4;
    a.msaa = "Off";
    a.shared = source;
    // Reads the version from the source's renderer, which is why a source without one is refused
    // above.
    source->renderer->get_context_version(&a.integers[0], &a.integers[1]);
    if (!window->create(a)) return nullptr;
    // A worker window never becomes main_window, even when there is none. Plugins are attached
    // only once it is listed.
    Window3d* listed = list_created_window(kernel, std::move(window), false);
    if (listed) window3d_attach_script_plugins(kernel, listed);
    return listed;
}

namespace {

// Finds the window and claims it for one kill, so that two kills of one window never both shut it
// down; the claim and the lookup are one step under the list lock.
Window3d* claim_window_for_kill(Kernel* kernel, u32 id) {
    if (!kernel || !kernel->app_data) return nullptr;
    tdc::ThreadLockGuard guard(kernel->app_data->window_list_lock);
    Window3d* w = listed_window(*kernel, id);
    // A second kill of the same id finds the claim and gets null, so kernel_kill_window3d answers
    // false.
    if (!w || w->kill_claimed) return nullptr;
    w->kill_claimed = true;
    return w;
}

}  // namespace

bool kernel_kill_window3d(Kernel* kernel, u32 id) {
    Window3d* w = claim_window_for_kill(kernel, id);
    if (!w) return false;
    // Runs without the list lock and with the window still listed, so lookups by id still find it
    // meanwhile.
    window3d_shutdown(kernel, w);
    // Declared outside the locked block, so the window leaves the list under the lock but is freed
    // after its release.
    std::unique_ptr<Window3d> unlisted;
    {
        KernelAppData& app = *kernel->app_data;
        tdc::ThreadLockGuard guard(app.window_list_lock);
        unlisted = app.windows.take(w);
        if (unlisted) kernel_compact_window3d_list(kernel);
        // No remaining window is promoted; the next one from kernel_create_window3d fills the
        // empty place.
        if (kernel->main_window == w) kernel->main_window = nullptr;
        // The server scene's clean-up would otherwise reach a freed window.
        if (kernel->server_window == w) kernel->server_window = nullptr;
    }
    window3d_free(std::move(unlisted));
    return true;
}

void kernel_free_all_windows(Kernel* kernel) {
    if (!kernel || !kernel->app_data) return;
    KernelAppData& app = *kernel->app_data;
    for (size_t i = 0; i < kMaxWindows; ++i) {
        std::unique_ptr<Window3d> w;
        {
            tdc::ThreadLockGuard guard(app.window_list_lock);
            // Unlike a kill, this unlists the window before shutting it down, so lookups no longer
            // find it during its shutdown.
            w = app.windows.take_at(i);
            if (!w) continue;
            // Nothing is compacted in this loop, so the count is lowered by hand.
            --app.window_count;
        }
        window3d_shutdown(kernel, w.get());
        window3d_free(std::move(w));
    }
    tdc::ThreadLockGuard guard(app.window_list_lock);
    app.worker_window_count = 0;
    kernel->main_window = nullptr;
    kernel->server_window = nullptr;
}

// Nothing here unlists or frees the window; the result is false for an unknown id, otherwise what
// window3d_shutdown answers.
bool kernel_shutdown_window3d(Kernel* kernel, u32 id) {
    Window3d* w = kernel_get_window3d(kernel, id);
    return w && window3d_shutdown(kernel, w);
}

}  // namespace tdn
