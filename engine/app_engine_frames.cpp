// The facade's frame methods: scene-window compilation, whole frames and the wait screen.
#include "engine/engine_state.h"
#include "engine/frame_road.h"
#include "engine/scene_window_init.h"
#include "engine/window3d.h"
#include "tdn/app_engine.h"

namespace tdn {

namespace {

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

}  // namespace tdn
