#include "engine/frame_road.h"

#include "api/gpu/gpu_program_live_coding.h"
#include "engine/input.h"
#include "engine/plugins.h"
#include "engine/scene3d.h"
#include "engine/script_passes.h"
#include "engine/window3d.h"
#include "scripting/script_compile.h"
#include "scripting/script_interrupt.h"
#include "tdc/imgui.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"
#include "tdc/vr.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// The VR plugin's frame call, when an "OpenVR" plugin is loaded. Made under the plugin lock, so
// that an unload cannot take the plugin away during the call.
void vr_frame(Kernel* kernel, bool begin) {
    if (!kernel) return;
    tdc::ThreadLockGuard guard(kernel->plugin_lock);
    auto* vr = dynamic_cast<tdc::OpenVRPlugin*>(kernel_plugin_record(*kernel, PluginKind::OpenVR).plugin);
    if (!vr) return;
    if (begin)
        vr->frame_begin(0);
    else
        vr->frame_end(0);
}

void count_frame(Window3d& w, f32 dt) {
    w.frame_time = dt;
    w.elapsed_time += dt;
    ++w.frame_count;
    ++w.frames_in_period;
    w.time_in_period += dt;
    if (w.time_in_period >= 1.0f) {
        w.frame_rate = w.frames_in_period;
        w.frames_in_period = 0;
        w.time_in_period = 0.0f;
        w.average_frame_rate = static_cast<u32>(static_cast<f32>(w.frame_count) / w.elapsed_time);
    }
}

// Frame begin; `begun` tells whether the renderer's frame was begun.
void begin_frame(Kernel* kernel, Window3d& w, f32 dt, bool make_current, bool frame_begin, bool vr,
                 bool* begun) {
    *begun = false;
    // A stop request was for the runs before this frame.
    script_interrupt_clear();
    tdc::Renderer* r = w.renderer;
    if (r && r->get_api_type() == tdc::RENDERER_API_OPENGL) {
        // The requester keeps asking until it withdraws, so every frame meanwhile answers again.
        if (window3d_answer_context_drop(&w)) return;
        w.make_current(make_current);
    }
    // The GUI calls of the frame's scripts reach this window's GUI.
    tdc::imgui::select(w.render_window, r);
    if (vr) vr_frame(kernel, true);
    if (frame_begin && r) {
        r->frame_begin(w.gpu, w.render_window);
        *begun = true;
    }
    // Screenshots asked for from here on wait for this frame's present.
    tdc::TextureMgr::get().screenshot_frame_begin(w.render_window);
    count_frame(w, dt);
}

i32 render_window_width(const Window3d& w) {
    return w.render_window ? static_cast<i32>(w.render_window->get_width()) : 0;
}

i32 render_window_height(const Window3d& w) {
    return w.render_window ? static_cast<i32>(w.render_window->get_height()) : 0;
}

// A pass run only when its flag is set; the flag is cleared whatever the result.
template <class Pass>
bool run_flagged(u8& flag, Pass pass) {
    if (!flag) return true;
    const bool ok = pass();
    flag = 0;
    return ok;
}

}  // namespace

void window3d_refresh_registry(Kernel* kernel, Window3d* window) {
    if (!window || !window->registry) return;
    scene_registry_refresh(kernel_scene_registry(kernel), window->registry.get());
}

void window3d_frame_live_updates(Kernel* kernel, Window3d* window) {
    if (!kernel || !window) return;
    gpu_program_live_coding_poll(kernel, window->elapsed_time);
    gpu_program_apply_queued_updates(kernel, window);
    script_apply_queued_updates(kernel, window);
}

bool window3d_frame_begin(Kernel* kernel, Window3d* window, f32 dt, bool make_current, bool frame_begin,
                          bool vr) {
    if (!window) return false;
    bool begun = false;
    begin_frame(kernel, *window, dt, make_current, frame_begin, vr, &begun);
    return true;
}

bool window3d_frame_end(Kernel* kernel, Window3d* window, bool frame_end, bool present, bool vr) {
    if (!window) return false;
    tdc::Renderer* r = window->renderer;
    if (!r) {
        Utils::tracef_warning("window3d_frame_end: %s has no renderer.", window3d_label(*window).c_str());
        tdc::TextureMgr::get().screenshot_frame_end(nullptr, window->render_window, false);
        return !frame_end && !present;
    }
    if (kernel && kernel->black_screen) {
        r->set_viewport(window->gpu, 0, 0, render_window_width(*window), render_window_height(*window));
        r->clear_color_buffer(window->background_color);
    }
    // The window's own GUI, drawn by its own renderer over everything its frame drew.
    tdc::imgui::select(window->render_window, r);
    if (window->imgui_render_pending) {
        tdc::imgui::frame_render(r);
        window->imgui_render_pending = 0;
    }
    if (frame_end && !r->frame_end(window->gpu, window->render_window)) {
        tdc::TextureMgr::get().screenshot_frame_end(r, window->render_window, false);
        if (vr) vr_frame(kernel, false);
        return false;
    }
    bool result = true;
    if (present) result = r->present(window->gpu, window->render_window);
    // The frame's screenshots take the image it presented.
    tdc::TextureMgr::get().screenshot_frame_end(r, window->render_window, present && result);
    if (vr) vr_frame(kernel, false);
    return result;
}

bool window3d_render_frame(Kernel* kernel, Window3d* window, f32 dt, bool present, bool frame_begin_end,
                           bool vr) {
    if (!kernel || !window) return false;
    Window3d& w = *window;
    kernel->uptime += dt;
    window3d_refresh_registry(kernel, window);
    window3d_take_wheel_delta(kernel, window);

    bool begun = false;
    begin_frame(kernel, w, dt, true, frame_begin_end, vr, &begun);
    const bool quit = kernel->quit_at_first_error;
    // Ends the frame early after a failed step; the renderer's frame is closed without drawing
    // anything more into it.
    const auto stop = [&] {
        if (begun) w.renderer->frame_end(w.gpu, w.render_window);
        tdc::TextureMgr::get().screenshot_frame_end(w.renderer, w.render_window, false);
        return false;
    };

    const bool init_ok = run_flagged(w.init_pending, [&] {
        if (w.renderer) w.renderer->before_init_scripts();
        return run_init_scripts(kernel, window);
    });
    if (!init_ok && quit) return stop();

    window3d_frame_live_updates(kernel, window);

    if (!run_flagged(w.size_pending, [&] { return run_size_scripts(kernel, window); }) && quit) return stop();
    if (!script_run_command_queue(kernel, window) && quit) return stop();
    // Taken before the pass runs: files dropped meanwhile wait for the next frame.
    if (kernel->app_data->dropped_files.take_pending() && !run_drag_n_drop_scripts(kernel, window) && quit)
        return stop();
    if (!run_flagged(w.timer_allowed, [&] { return run_timer_scripts(kernel, window); }) && quit)
        return stop();
    if (w.preframe_on && !run_preframe_scripts(kernel, window) && quit) return stop();
    if (w.frame_on && !run_frame_scripts(kernel, window) && quit) return stop();
    if (w.frame2_on && !run_frame2_scripts(kernel, window) && quit) return stop();

    const bool ended = window3d_frame_end(kernel, window, frame_begin_end, present, vr);
    if (!ended && quit) return false;
    kernel_reset_frame_wheel_delta(kernel);
    return ended;
}

bool window3d_render_wait_screen(Window3d* window) {
    if (!window) return true;
    if (!window3d_answer_context_drop(window) && !window->context_is_current() && window->render_window)
        window->make_current(true);
    tdc::Renderer* r = window->renderer;
    if (!r) return true;
    const i32 width = render_window_width(*window);
    const i32 height = render_window_height(*window);
    r->set_viewport(window->gpu, 0, 0, width, height);
    r->clear_color_buffer_4f(0.0f, 0.0f, 0.0f, 1.0f);
    r->set_viewport(window->gpu, 0, 0, width / 2, 20);
    r->clear_color_buffer_4f(1.0f, 1.0f, 1.0f, 1.0f);
    r->present(window->gpu, window->render_window);
    return true;
}

}  // namespace tdn
