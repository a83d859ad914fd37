#pragma once
// 3D windows: the engine's side of one native window of the host.

#include <atomic>
#include <memory>
#include <string>

#include "engine/kernel.h"
#include "tdc/renderer.h"
#include "tdc/thread.h"

namespace tdn {

class SceneRegistry;

struct Window3d {
    Window3d();
    ~Window3d();
    Window3d(const Window3d&) = delete;
    Window3d& operator=(const Window3d&) = delete;

    u32 get_id() const { return id; }
    bool destroy();
    // Makes the window's context current on the calling thread, or releases it.
    bool make_current(bool make);
    bool context_is_current() const { return context_thread_id.load(std::memory_order_acquire) != 0; }

    std::unique_ptr<SceneRegistry> registry;
    u32 layer = 0;
    u8 worker = 0;
    u32 id;
    std::string name;
    tdc::Renderer* renderer = nullptr;
    tdc::RendererGpu* gpu = nullptr;
    tdc::RenderWindow* render_window = nullptr;
    // The thread on which the window's context is current, 0 when it is current nowhere.
    std::atomic<u32> context_thread_id{0};
    tdc::Thread owner_thread;
    f32 elapsed_time = 0.0f;  // seconds, kept by frame begin
    std::array<KmodScript*, 10> script_plugins{};  // Lua, Wren, Python 2.7, Python 3.7 to 3.13
};

// Shuts a window down: device sync, TERMINATE scripts, script reset, then destroy.
bool window3d_shutdown(Window3d* window);
void window3d_free(Window3d* window);
// Runs the window's TERMINATE scripts.
bool window3d_run_terminate_scripts(Window3d* window);
bool window3d_reset_all_scripts(Window3d* window);

// The window that window id 0 names for the calling thread: the main window when exactly one window
// is listed, else the listed window created on the calling thread.
Window3d* kernel_find_window3d_of_calling_thread(Kernel* kernel);
// The window-id rule: 0 as above, any other id the first listed window with that id.
Window3d* kernel_get_window3d(Kernel* kernel, u32 id);
bool kernel_add_window3d(Kernel* kernel, Window3d* window);

}  // namespace tdn
