// The GUI context and frame of a window: its exports, over the core library's GUI layer.

#include "tdn/imgui.h"

#include "api/ui/imgui/imgui_select.h"
#include "engine/caller_text.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "tdc/imgui.h"
#include "tdc/renderer.h"

namespace {

using tdn::Window3d;

// Seconds per frame, about 62 frames a second. It stands in for an unusable time step in
// tdn_imgui_frame_begin; the v2 call does not use it.
constexpr float kDefaultFrameTime = 0.016f;
// The version field a caller's buffer gives: 127 bytes, its last one the terminator.
constexpr size_t kVersionBytes = 127;

// A null renderer counts as not Vulkan, so tdn_imgui_frame_end takes the deferred path for it.
bool is_vulkan(const tdc::Renderer* r) { return r && r->get_api_type() == tdc::RENDERER_API_VULKAN; }

// The kernel is tested on its own because the selection returns null for both a missing kernel and
// a missing window, and the trace should tell them apart. Id 0 means the current window.
Window3d* window_for_init(int id, const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!tdn::engine_kernel()) return tdn::fail_at(site, "no engine kernel"), nullptr;
    Window3d* w = tdn::imgui_select_window(static_cast<u32>(id));
    if (!w) tdn::fail_at(site, "no window %d", id);
    return w;
}

}  // namespace

// The window's GUI is selected before the layer is initialised with its renderer; without a window
// the initialisation is skipped and the result is false.
bool tdn_imgui_init(int window) {
    Window3d* w = window_for_init(window);
    return w && tdc::imgui::init(w->renderer, w->render_window);
}

bool tdn_imgui_init_v2(int window, const char* ini_file) {
    Window3d* w = window_for_init(window);
    return w && tdc::imgui::init_v2(w->renderer, w->render_window, ini_file);
}

// Returns true on both paths, with or without a window.
bool tdn_imgui_terminate(int window) {
    Window3d* w = tdn::imgui_select_window(static_cast<u32>(window));
    // No such window: the GUI selected on this thread, which the toolkit's single context stands for.
    if (!w) {
        tdc::imgui::terminate(nullptr);
        return true;
    }
    tdc::Renderer* r = w->renderer;
    // With Vulkan and Direct3D 12 the application itself must make sure the GPU has finished with
    // resources before they are freed, hence the wait ahead of the teardown.
    if (r && (r->get_api_type() == tdc::RENDERER_API_VULKAN || r->get_api_type() == tdc::RENDERER_API_D3D12))
        r->wait_for_gpu_completion(w->gpu);
    tdc::imgui::terminate(r);
    return true;
}

// Takes no wheel movement and passes 0 for it. A time step of 0, -1 or NaN becomes 0.016, because
// the comparison is written so that NaN fails it as well.
void tdn_imgui_frame_begin(int width, int height, int mouse_x, int mouse_y, bool left, bool right, float dt) {
    tdn::imgui_select_window(0);
    // Not greater than 0, a NaN among them.
    if (!(dt > 0.0f)) dt = kDefaultFrameTime;
    tdc::imgui::frame_begin(width, height, mouse_x, mouse_y, left, right, 0.0f, dt);
}

// Unlike the first version, the time step is passed on unchanged.
void tdn_imgui_frame_begin_v2(int width, int height, int mouse_x, int mouse_y, bool left, bool right,
                              float wheel, float dt) {
    tdn::imgui_select_window(0);
    tdc::imgui::frame_begin(width, height, mouse_x, mouse_y, left, right, wheel, dt);
}

void tdn_imgui_frame_end() {
    Window3d* w = tdn::imgui_select_window(0);
    // The frame is ended before the window is tested, so a frame that was begun gets closed even
    // when no window is current.
    tdc::imgui::frame_end();
    if (!w) {
        // Several windows and none of this thread's: the selected GUI's frame ended, and no
        // window's flag says so.
        TDN_FAIL("no current window: the GUI frame ended, and no window will draw it");
        return;
    }
    if (is_vulkan(w->renderer)) {
        // Vulkan draws the GUI here at once. The pending flag is cleared on success alone; a
        // failed draw leaves it as it was.
        if (tdc::imgui::frame_render(w->renderer)) w->imgui_render_pending = 0;
        return;
    }
    // For other renderers ending the frame just marks it as waiting; tdn_imgui_frame_render clears
    // the mark once it has drawn.
    w->imgui_render_pending = 1;
}

void tdn_imgui_frame_render() {
    Window3d* w = tdn::imgui_select_window(0);
    if (!w) {
        TDN_FAIL("no current window: no renderer to draw the GUI with");
        return;
    }
    // After a failed draw the flag stays set, so the frame still counts as waiting.
    if (tdc::imgui::frame_render(w->renderer)) w->imgui_render_pending = 0;
}

void tdn_imgui_frame_demo(float alpha) {
    tdn::imgui_select_window(0);
    tdc::imgui::frame_demo(alpha);
}

void tdn_imgui_frame_show_test_window() {
    tdn::imgui_select_window(0);
    tdc::imgui::frame_show_test_window();
}

void tdn_imgui_show_metrics_window() {
    tdn::imgui_select_window(0);
    tdc::imgui::show_metrics_window();
}

void tdn_imgui_show_stack_tool_window() {
    tdn::imgui_select_window(0);
    tdc::imgui::show_stack_tool_window();
}

void tdn_imgui_show_debug_log_window() {
    tdn::imgui_select_window(0);
    tdc::imgui::show_debug_log_window();
}

void tdn_imgui_add_input_char(unsigned int character) {
    tdn::imgui_select_window(0);
    tdc::imgui::add_input_char(character);
}

void tdn_imgui_set_key(unsigned int key, int down) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_key(static_cast<tdc::KeyCode>(key), down);
}

// No size is passed in, so the caller's buffer must have room for kVersionBytes bytes.
bool tdn_imgui_get_version(char* buffer) {
    if (!buffer) return TDN_FAIL("no buffer for the version");
    tdn::copy_text_to_caller(buffer, kVersionBytes, tdc::imgui::get_version(), true);
    return true;
}
