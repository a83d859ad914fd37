/*
 * Lets a host check shader text, hand in new text for one shader stage of a GPU program, and run a
 * window's live updates as a separate step of the frame. Checking and updating need only the
 * Kernel and pass on the result they get, while the frame step needs an existing window.
 */
#include "api/gpu/gpu_program_live_coding.h"
#include "engine/engine_state.h"
#include "engine/frame_road.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdn/app_engine.h"

namespace tdn {

bool AppEngine::core3d_is_gpu_program_shader_valid(int window, GPU_SHADER_TYPE stage, const char* text,
                                                   char* error, u64 error_size) {
    Kernel* k = engine_kernel();
    return k &&
           gpu_program_validate_shader(k, static_cast<u32>(window), true, stage, text, error, error_size);
}

bool AppEngine::core3d_update_gpu_program_shader(int program_id, const char* name, GPU_SHADER_TYPE stage,
                                                 const char* text, u64 length) {
    Kernel* k = engine_kernel();
    return k && gpu_program_queue_update(k, static_cast<u32>(program_id), name, stage, text, length);
}

bool AppEngine::core3d_render_frame_live_coding_update(int window) {
    Kernel* k = engine_kernel();
    Window3d* w = kernel_get_window3d(k, static_cast<u32>(window));
    if (!w) return false;
    // True afterwards means that the window was found; it says nothing about how the updates went.
    window3d_frame_live_updates(k, w);
    return true;
}

}  // namespace tdn
