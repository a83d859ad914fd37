// The facade's frame methods: scene-window compilation, whole frames and the wait screen.
#include "engine/engine_state.h"
#include "engine/frame_road.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/scene_window_init.h"
#include "engine/script_passes.h"
#include "engine/window3d.h"
#include "scripting/script_compile.h"
#include "tdc/renderer.h"
#include "tdc/scene_mgr.h"
#include "tdn/app_engine.h"

namespace tdn {

namespace {

// Without a kernel there is no window, so a non-null result also proves that the kernel is there;
// the methods below rely on this and test only the window before using k. The id is cast to
// unsigned: -1 becomes 4294967295 and is looked up like other ids.
Window3d* window_of(Kernel* kernel, int id) {
    return kernel ? kernel_get_window3d(kernel, static_cast<u32>(id)) : nullptr;
}

}  // namespace

bool AppEngine::core3d_compile_scene_window(int window) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    return w && scene_window_init_records(k, k->scene.get(), w);
}

bool AppEngine::core3d_render_frame(int window, float dt) {
    // The three flags turn on presenting, the frame begin and end steps, and VR.
    return core3d_render_frame_v3(window, dt, true, true, true);
}

bool AppEngine::core3d_render_frame_v3(int window, float dt, bool present, bool frame_begin_end, bool vr) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    return w && window3d_render_frame(k, w, dt, present, frame_begin_end, vr);
}

bool AppEngine::core3d_render_wait_screen(int window) {
    Window3d* w = window_of(engine_kernel(), window);
    return w && window3d_render_wait_screen(w);
}

bool AppEngine::core3d_update_window3d_scene_data(int window) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    // Both registries are needed for a refresh, so a window that has none yet reports false.
    if (!w || !w->registry) return false;
    return scene_registry_refresh(kernel_scene_registry(k), w->registry.get());
}

bool AppEngine::core3d_init_scene3d(int window) {
    Kernel* k = engine_kernel();
    // The window only has to exist. The scene belongs to the kernel, so a call for a second window
    // finds the core scene already created and leaves it alone.
    if (!window_of(k, window) || !k->scene) return false;
    if (!k->scene->core_scene) k->scene->core_scene = tdc::SceneMgr::get().create_scene();
    return true;
}

bool AppEngine::core3d_cleanup_scene3d(int window) {
    Kernel* k = engine_kernel();
    if (!k || !k->scene) return false;
    Window3d* w = window_of(k, window);
    // With a scene but no such window there is no renderer to kill the scene with, and the call
    // counts as done. A missing kernel or scene is a failure instead.
    if (!w) return true;
    return scene3d_kill_scene(k, k->scene.get(), w->renderer);
}

bool AppEngine::core3d_render_frame_v2(int window, float dt, bool present) {
    return core3d_render_frame_v3(window, dt, present, true, true);
}

bool AppEngine::core3d_render_frame_begin(int window, float dt, bool make_current) {
    return core3d_render_frame_begin_v2(window, dt, make_current, true, true);
}

bool AppEngine::core3d_render_frame_begin_v2(int window, float dt, bool make_current, bool frame_begin,
                                             bool vr) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    return w && window3d_frame_begin(k, w, dt, make_current, frame_begin, vr);
}

bool AppEngine::core3d_render_frame_run_scripts_init(int window, float) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    if (!w) return false;
    // The renderer gets its notice before the first init script runs, and a window without a
    // renderer still runs its scripts.
    if (w->renderer) w->renderer->before_init_scripts();
    const bool ok = run_init_scripts(k, w);
    // Cleared whatever the outcome, so core3d_run_scripts_init does not repeat init scripts that
    // failed.
    w->init_pending = 0;
    return ok;
}

bool AppEngine::core3d_run_scripts_init(int window) {
    Window3d* w = window_of(engine_kernel(), window);
    if (!w) return false;
    // The context is made current before the pending test, so this call can switch contexts even
    // when no init scripts are waiting.
    if (!w->context_is_current() && w->render_window) w->make_current(true);
    // Here nothing to run means false, unlike the size and timer steps, where it means true.
    if (!w->init_pending) return false;
    return core3d_render_frame_run_scripts_init(window, 0.0f);
}

bool AppEngine::core3d_render_frame_run_scripts_size(int window, float) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    if (!w) return false;
    // The flag is set by core3d_update_window_size; without a resize since the last run there is
    // nothing to do, and that is success.
    if (!w->size_pending) return true;
    const bool ok = run_size_scripts(k, w);
    w->size_pending = 0;
    return ok;
}

bool AppEngine::core3d_render_frame_run_im_scripts(int window) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    return w && script_run_command_queue(k, w);
}

bool AppEngine::core3d_render_frame_can_run_scripts_timer(int window) {
    Window3d* w = window_of(engine_kernel(), window);
    if (!w) return false;
    // Permits one run of the timer scripts; core3d_render_frame_run_scripts_timer uses the
    // permission up.
    w->timer_allowed = 1;
    return true;
}

bool AppEngine::core3d_render_frame_run_scripts_timer(int window) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    if (!w) return false;
    // After one permission and two calls, the first call runs the scripts and clears the flag, and
    // the second returns true without running them. A failed run uses up the permission too.
    if (!w->timer_allowed) return true;
    const bool ok = run_timer_scripts(k, w);
    w->timer_allowed = 0;
    return ok;
}

bool AppEngine::core3d_render_preframe(int window, float dt) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    if (!w) return false;
    // Time is added before the scripts run, so they already see the new uptime, and a failing
    // script does not hold the clock back.
    k->uptime += dt;
    // A script failure is reported only when the engine is set to quit at the first error: with
    // that flag off, failed scripts still give true.
    return run_preframe_scripts(k, w) || !k->quit_at_first_error;
}

void AppEngine::core3d_enable_preframe_scripts(int window, bool on) {
    if (Window3d* w = window_of(engine_kernel(), window)) w->preframe_on = on ? 1 : 0;
}

bool AppEngine::core3d_render_frame_run_scripts_frame(int window, float) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    if (!w) return false;
    // Switched-off frame scripts count as success, so a host can stop on false without checking
    // the switch itself.
    return !w->frame_on || run_frame_scripts(k, w);
}

bool AppEngine::core3d_render_frame_run_scripts_frame2(int window, float) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    if (!w) return false;
    // Same rule as for the first frame scripts, but with a switch of its own, so each group can be
    // turned off alone.
    return !w->frame2_on || run_frame2_scripts(k, w);
}

bool AppEngine::core3d_render_frame_end(int window, float dt) {
    return core3d_render_frame_end_v3(window, dt, true, true, true);
}

// The time step is accepted but not used here; the flags alone decide what the end of the frame
// does.
bool AppEngine::core3d_render_frame_end_v3(int window, float, bool frame_end, bool present, bool vr) {
    Kernel* k = engine_kernel();
    Window3d* w = window_of(k, window);
    return w && window3d_frame_end(k, w, frame_end, present, vr);
}

}  // namespace tdn
