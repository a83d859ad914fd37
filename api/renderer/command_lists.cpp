// Command lists, render passes, the swapchain and frames in flight: the engine finds the window,
// turns ids into the renderer's objects (or none) and forwards.

#include "tdn/command_lists.h"

#include <string_view>

#include "api/renderer/renderer_access.h"
#include "tdc/renderer.h"

namespace {

using tdc::CommandList;
using tdn::CallSite;

// The window's renderer and a list looked up in it (null for an id that names nothing).
struct Target {
    // Null when the lookup found no window with a renderer; `list` then stays null too, since
    // there is nothing to search.
    tdn::Window3d* window = nullptr;
    // May be null while `window` is set. The exports pass it on in that state, so the renderer's
    // method decides what an unknown id means.
    CommandList* list = nullptr;
    // Dereferences `window`, so call it only after the target has tested true; the exports do this
    // with `t && ...` or an early return.
    tdc::Renderer* renderer() const { return window->renderer; }
    // Tests the window alone: a target whose id named nothing is still true. A check of `list`
    // here would stop the null list from reaching the renderer and change the answers of the
    // exports below.
    explicit operator bool() const { return window != nullptr; }
};

// The defaulted `site` is evaluated where `target` is called, so a failed window lookup is
// reported against the export and not against this helper.
Target target(int window, int id, const CallSite& site = CallSite::current()) {
    Target t;
    t.window = tdn::window_with_renderer_or_fail(window, site);
    // The cast makes no range check: an id of -1 is looked up as 4294967295. The lookup runs only
    // with a window, because it goes through that window's renderer.
    if (t.window) t.list = t.window->renderer->command_list_get_by_id(static_cast<tdc::u32>(id));
    return t;
}

// Expects a non-null `w`, which both creators ensure with `w && ...`. They differ only in the GPU
// they hand over; `type` goes to the renderer as given.
bool create_on(tdn::Window3d* w, tdc::RendererGpu* gpu, int* out_id, int type) {
    CommandList* list = w->renderer->command_list_create(gpu, type);
    if (!list)
        return TDN_FAIL("the renderer of %s made no command list of type %d", tdn::window3d_label(*w).c_str(),
                        type);
    // The id is optional: with a null `out_id` the list is still made and the answer is still
    // true. When no list was made, `*out_id` keeps its old value.
    if (out_id) *out_id = static_cast<int>(list->id);
    return true;
}

// A getter's out-pointer must be given; the window must be found.
template <class T>
tdn::Window3d* getter_window(int window, T* out, const CallSite& site = CallSite::current()) {
    // Tested before the window lookup, so a call with a null out-pointer never reaches the
    // renderer.
    if (!out) {
        tdn::fail_at(site, "no place for the value (%s)", tdn::window3d_label(window).c_str());
        return nullptr;
    }
    // A non-null answer means that both tests passed, so a getter may write through its
    // out-pointer without testing it again.
    return tdn::window_with_renderer_or_fail(window, site);
}

}  // namespace

bool tdn_renderer_command_list_create(int window, int* out_id, int type) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && create_on(w, w->gpu, out_id, type);
}

// The GPU is the renderer's answer for `gpu_index`, where the plain creator uses the window's own.
// The `&&` keeps that query from running without a window.
bool tdn_renderer_vk_command_buffer_create(int window, int gpu_index, int* out_id, int type) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && create_on(w, w->renderer->gpu_get_for_command_buffer(gpu_index), out_id, type);
}

// False stands for two cases, no window or a refusal by the renderer; the return value alone does
// not tell them apart.
bool tdn_renderer_command_list_kill(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_kill(t.list);
}

// The renderer's call gives no answer here, so true says only that the window was found and the
// call was made, even for an id that names nothing.
bool tdn_renderer_command_list_set_current(int window, int id) {
    Target t = target(window, id);
    if (!t) return false;
    t.renderer()->command_list_set_current(t.window->gpu, t.list);
    return true;
}

bool tdn_renderer_command_list_open(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_open(t.list);
}

bool tdn_renderer_command_list_close(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_close(t.list);
}

bool tdn_renderer_command_list_reset(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_reset(t.list);
}

bool tdn_renderer_command_list_execute(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_execute(t.list);
}

// Both ids are looked up in the same window's renderer, so lists of two windows cannot be
// combined. Either pointer may be null when passed on.
bool tdn_renderer_command_list_execute_secondary_cmd(int window, int primary_id, int secondary_id) {
    Target t = target(window, primary_id);
    if (!t) return false;
    CommandList* secondary = t.renderer()->command_list_get_by_id(static_cast<tdc::u32>(secondary_id));
    return t.renderer()->command_list_execute_secondary_cmd(t.list, secondary);
}

bool tdn_renderer_command_list_execute_all_secondary_cmds(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_execute_all_secondary_cmds(t.list);
}

// Any non-zero flag counts as true: 2 and -1 both arrive as true.
bool tdn_renderer_command_list_render_pass_begin(int window, int id, int flag) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_render_pass_begin(t.list, flag != 0);
}

bool tdn_renderer_command_list_render_pass_begin_v2(int window, int id, unsigned int value, int flag) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_render_pass_begin_v2(t.list, value, flag != 0);
}

// `values` is forwarded as given, null included, and no length goes with it.
bool tdn_renderer_command_list_render_pass_begin_v3(int window, int id, float* values, unsigned int value,
                                                    int flag) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_render_pass_begin_v3(t.list, values, value, flag != 0);
}

bool tdn_renderer_command_list_render_pass_end(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_render_pass_end(t.list);
}

bool tdn_renderer_command_list_pipeline_barrier(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_pipeline_barrier(t.list);
}

bool tdn_renderer_command_list_frame_begin(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_frame_begin(t.list);
}

bool tdn_renderer_command_list_frame_end(int window, int id) {
    Target t = target(window, id);
    return t && t.renderer()->command_list_frame_end(t.list);
}

bool tdn_renderer_command_list_bundle_begin(int window, int id) {
    Target t = target(window, id);
    if (!t) return false;
    t.renderer()->command_list_bundle_begin(t.list);
    return true;
}

bool tdn_renderer_command_list_bundle_end(int window, int id) {
    Target t = target(window, id);
    if (!t) return false;
    t.renderer()->command_list_bundle_end(t.list);
    return true;
}

// `index` is not compared with the swapchain's buffer count here.
bool tdn_renderer_command_list_set_swapchain_buffer_index(int window, int id, unsigned int index) {
    Target t = target(window, id);
    if (!t) return false;
    t.renderer()->command_list_set_swapchain_buffer_index(t.list, index);
    return true;
}

bool tdn_renderer_set_next_frame_command_buffer(int window, int id) {
    Target t = target(window, id);
    if (!t) return false;
    t.renderer()->set_next_frame_command_buffer(t.list);
    return true;
}

// The name is tested for null first, since a string_view cannot be built from a null pointer. The
// window comes next, so an unknown name on a missing window fails for the window.
bool tdn_renderer_vk_command_buffer_op(int window, int id, const char* op) {
    if (!op) return TDN_FAIL("no operation name (command list %d)", id);
    Target t = target(window, id);
    if (!t) return false;
    // With a string_view, `==` compares characters; on the bare pointers it would compare
    // addresses. The match is exact, so "Begin" ends in the failure below.
    const std::string_view name = op;
    if (name == "begin") return t.renderer()->vk_command_buffer_begin(t.list);
    if (name == "end") return t.renderer()->vk_command_buffer_end(t.list);
    if (name == "submit") return t.renderer()->vk_command_buffer_submit(t.list);
    return TDN_FAIL("no command-buffer operation \"%s\"", op);
}

// On failure `*count` is left untouched, so a caller must test the answer before reading it; the
// other getters here behave alike.
bool tdn_renderer_swapchain_get_buffer_count(int window, unsigned int* count) {
    tdn::Window3d* w = getter_window(window, count);
    if (!w) return false;
    *count = w->renderer->swapchain_get_buffer_count(w->gpu);
    return true;
}

bool tdn_renderer_swapchain_get_current_buffer_index(int window, unsigned int* index) {
    tdn::Window3d* w = getter_window(window, index);
    if (!w) return false;
    *index = w->renderer->swapchain_get_current_buffer_index(w->gpu);
    return true;
}

bool tdn_renderer_swapchain_get_reset_counter(int window, int* counter) {
    tdn::Window3d* w = getter_window(window, counter);
    if (!w) return false;
    *counter = w->renderer->swapchain_get_reset_counter(w->gpu);
    return true;
}

// False means either no change or no window with a renderer.
bool tdn_renderer_swapchain_has_changed(int window) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && w->renderer->swapchain_has_changed(w->gpu);
}

// Passes no GPU, unlike the swapchain getters: the figure is asked of the renderer as a whole.
bool tdn_renderer_vk_frame_get_max_concurrent_frames(int window, unsigned int* count) {
    tdn::Window3d* w = getter_window(window, count);
    if (!w) return false;
    *count = w->renderer->vk_frame_get_max_concurrent_frames();
    return true;
}

// `count` is passed on unclamped, 0 included, and true does not confirm that the renderer adopted
// it.
bool tdn_renderer_vk_frame_set_max_concurrent_frames(int window, unsigned int count) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    w->renderer->set_max_frames_in_flight(count);
    return true;
}

bool tdn_renderer_vk_frame_get_active_command_buffer_index(int window, int* index) {
    tdn::Window3d* w = getter_window(window, index);
    if (!w) return false;
    *index = w->renderer->vk_frame_get_active_command_buffer_index(w->gpu);
    return true;
}

// `index` is signed and goes on unchecked, negative values included.
bool tdn_renderer_vk_frame_set_active_command_buffer_index(int window, int index) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    w->renderer->vk_frame_set_active_command_buffer_index(w->gpu, index);
    return true;
}

bool tdn_renderer_vk_frame_command_buffer_begin(int window, bool flag_1, bool flag_2) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && w->renderer->vk_frame_command_buffer_begin(w->gpu, flag_1, flag_2);
}

bool tdn_renderer_vk_frame_command_buffer_end(int window, bool flag_1, bool flag_2) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && w->renderer->vk_frame_command_buffer_end(w->gpu, flag_1, flag_2);
}

bool tdn_renderer_wait_for_gpu_completion(int window) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && w->renderer->wait_for_gpu_completion(w->gpu);
}

// Calls the window itself, not its renderer, yet still fails for a window without one because the
// lookup requires it.
bool tdn_renderer_bind_render_window(int window, bool bind) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    return w && w->make_current(bind);
}
