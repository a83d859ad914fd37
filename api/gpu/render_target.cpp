/*
 * Carries out the C calls that create, bind, clear, resolve and adjust render targets by passing
 * them to the renderer of a window. Creation and the setup calls find the window by the caller's
 * id, while binding, submitting, clearing, resizing, resolving and killing ignore that id and use
 * the window of the calling thread. The two window helpers return only windows that have a
 * renderer, so the code after them uses it without asking again. Targets are known to callers by
 * positive ids and are looked up afresh in each call that takes one. A call that finds no window
 * returns false.
 */
#include "tdn/render_target.h"

#include "api/gpu/render_target_internal.h"

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"

namespace {

using tdc::GpuRenderTarget;
using tdn::u32;
using tdn::u64;

// The window of a call by the id rule, with its renderer.
tdn::Window3d* window_by_id(int window, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The default `site` is evaluated where the helper is called, so a failure is traced to the
    // API function and not to this helper. The helpers below take their site the same way and pass
    // it on.
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window), site);
    // A null window goes straight back to the caller; only a window that exists but lacks a
    // renderer is reported here.
    if (w && !w->renderer) {
        tdn::fail_at(site, "%s has no renderer", tdn::window3d_label(window).c_str());
        return nullptr;
    }
    return w;
}

// The window created on the calling thread, whatever id the caller gave.
tdn::Window3d* window_of_thread(const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Kernel* k = tdn::engine_kernel();
    // A missing kernel is folded into a missing window, so both end in the same message below.
    tdn::Window3d* w = k ? tdn::kernel_find_window3d_of_calling_thread(k) : nullptr;
    if (!w || !w->renderer) {
        tdn::fail_at(site, "the calling thread has no window with a renderer");
        return nullptr;
    }
    return w;
}

// Id 0 and negative ids name nothing.
GpuRenderTarget* target(tdn::Window3d* w, int id) {
    // The sign is tested before the cast because -1 would turn into 4294967295 and be searched for
    // as a real id. `w` must come from one of the window helpers, since its renderer is used
    // unchecked. A miss gives null without a trace, which suits the calls that leave a null target
    // to the renderer.
    return id > 0 ? w->renderer->render_target_get_by_id(static_cast<u32>(id)) : nullptr;
}

// A target the call needs; a miss is traced as the caller's failure.
GpuRenderTarget* target_or_fail(tdn::Window3d* w, int id,
                                const tdn::CallSite& site = tdn::CallSite::current()) {
    GpuRenderTarget* rt = target(w, id);
    if (!rt) tdn::fail_at(site, "no render target %d", id);
    return rt;
}

// The creators' common answer: the id only when the renderer made an object.
bool created(GpuRenderTarget* rt, int* out_id, const tdn::CallSite& site = tdn::CallSite::current()) {
    // On failure *out_id is left as the caller had it, so callers should go by the returned bool
    // or set the id to 0 beforehand.
    if (!rt) return tdn::fail_at(site, "the renderer made no render target");
    // A null out_id is accepted: the target still exists in the renderer, but its id is not
    // reported.
    if (out_id) *out_id = static_cast<int>(rt->id);
    return true;
}
// The same, the sides asked for quoted when the renderer refused them (past its limits).
bool created(GpuRenderTarget* rt, int* out_id, int width, int height,
             const tdn::CallSite& site = tdn::CallSite::current()) {
    // `site` is handed on explicitly to the shorter overload; leaving it out would trace the
    // failure to this helper.
    if (!rt) return tdn::fail_at(site, "the renderer made no render target of %dx%d", width, height);
    return created(rt, out_id, site);
}

// Sides as the caller gave them: one below 1 is refused as asked, before the renderer takes them
// unsigned.
bool sides_ok(int width, int height, const tdn::CallSite& site = tdn::CallSite::current()) {
    // Without this test a width of -1 would reach the renderer as 4294967295. Only the lower bound
    // is checked here; a side that is too large is the renderer's to refuse, and created() then
    // quotes it.
    if (width > 0 && height > 0) return true;
    return tdn::fail_at(site, "no render target of %dx%d: each side must be 1 or more", width, height);
}

// Only meant for values that sides_ok has let through, where the cast cannot change the number.
u32 side(int value) { return static_cast<u32>(value); }

}  // namespace

// flag_a_off has the opposite sense of the renderer's parameter and is inverted on the way, so a
// caller passing false switches that option on. The other flags are passed unchanged.
bool tdn_gpu_render_target_create(int window, int* out_id, int width, int height, int pixel_format,
                                  unsigned long long color_count, bool flag_b, bool flag_c, int int_d,
                                  bool flag_a_off, bool flag_e) {
    tdn::Window3d* w = window_by_id(window);
    // The window is tested first, so a bad window id and a bad size in one call leave only the
    // window's failure in the trace.
    if (!w || !sides_ok(width, height)) return false;
    return created(
        w->renderer->render_target_create(w->gpu, side(width), side(height), tdc::ConvertInt2Pf(pixel_format),
                                          color_count, !flag_a_off, flag_b, flag_c, int_d, flag_e),
        out_id, width, height);
}

// The renderer takes color_count before int_d, the reverse of this signature, and has a fixed 1 on
// either side of the count. Keep that in mind when adding a parameter, as neighbouring integers
// convert silently.
bool tdn_gpu_render_target_create_rb_depth_color(int window, int* out_id, int width, int height,
                                                 int pixel_format, int int_d,
                                                 unsigned long long color_count) {
    tdn::Window3d* w = window_by_id(window);
    if (!w || !sides_ok(width, height)) return false;
    return created(
        w->renderer->render_target_create_rb_depth_color(
            w->gpu, side(width), side(height), tdc::ConvertInt2Pf(pixel_format), 1, color_count, 1, int_d),
        out_id, width, height);
}

// Callers cannot choose a colour count here: the two values after the pixel format and the one
// after flag_b are fixed to 1.
bool tdn_gpu_render_target_create_rect(int window, int* out_id, int width, int height, int pixel_format,
                                       bool flag_b, int int_d) {
    tdn::Window3d* w = window_by_id(window);
    if (!w || !sides_ok(width, height)) return false;
    return created(
        w->renderer->render_target_create_rect(w->gpu, side(width), side(height),
                                               tdc::ConvertInt2Pf(pixel_format), 1, 1, flag_b, 1, int_d),
        out_id, width, height);
}

// One size serves as both sides, in the check as well as in the failure message. int_a becomes a
// bool, so any non-zero value, 2 or -1 included, means true.
bool tdn_gpu_render_target_create_cube(int window, int* out_id, int size, int pixel_format, int int_a,
                                       int int_b, bool flag_c, bool flag_d) {
    tdn::Window3d* w = window_by_id(window);
    if (!w || !sides_ok(size, size)) return false;
    return created(
        w->renderer->render_target_create_cube(w->gpu, side(size), tdc::ConvertInt2Pf(pixel_format),
                                               int_a != 0, int_b, flag_c, flag_d),
        out_id, size, size);
}

// The sides are int_b and int_c, as their use in the check and in the message shows. They are
// passed on signed, without side(), and count_n goes to the renderer unchecked.
bool tdn_gpu_render_target_create_2d_array(int window, int* out_id, unsigned long long count_n, bool flag_a,
                                           int int_b, int int_c, int pixel_format, int int_d, bool flag_e,
                                           bool flag_f) {
    tdn::Window3d* w = window_by_id(window);
    if (!w || !sides_ok(int_b, int_c)) return false;
    return created(
        w->renderer->render_target_create_2d_array(w->gpu, count_n, flag_a, int_b, int_c,
                                                   tdc::ConvertInt2Pf(pixel_format), int_d, flag_e, flag_f),
        out_id, int_b, int_c);
}

bool tdn_gpu_render_target_create_depth_only(int window, int* out_id, int width, int height, bool flag) {
    tdn::Window3d* w = window_by_id(window);
    if (!w || !sides_ok(width, height)) return false;
    return created(w->renderer->render_target_create_depth_only(w->gpu, side(width), side(height), flag, 1),
                   out_id, width, height);
}

bool tdn_gpu_render_target_create_depth_only_rect(int window, int* out_id, int width, int height, bool flag) {
    tdn::Window3d* w = window_by_id(window);
    if (!w || !sides_ok(width, height)) return false;
    return created(
        w->renderer->render_target_create_depth_only_rect(w->gpu, side(width), side(height), flag, 1), out_id,
        width, height);
}

// Makes a target without a size or format, which is why it uses the created() overload that quotes
// no sides. The id can then be given to tdn_gpu_render_target_init_2d.
bool tdn_gpu_render_target_alloc(int window, int* out_id) {
    tdn::Window3d* w = window_by_id(window);
    if (!w) return false;
    return created(w->renderer->render_target_alloc(), out_id);
}

// Works on an existing target and hands out no id, so the renderer's own answer is returned
// instead of created(). Unlike the create calls it passes pixel_format as the plain integer and
// flag_a without inverting it. An unknown id reaches the renderer as null.
bool tdn_gpu_render_target_init_2d(int window, int render_target_id, int width, int height, int pixel_format,
                                   unsigned long long color_count, bool flag_a, bool flag_b, bool flag_c,
                                   int int_d, bool flag_e) {
    tdn::Window3d* w = window_by_id(window);
    if (!w || !sides_ok(width, height)) return false;
    return w->renderer->render_target_init_2d(w->gpu, target(w, render_target_id), side(width), side(height),
                                              pixel_format, color_count, flag_a, flag_b, flag_c, int_d,
                                              flag_e);
}

bool tdn_gpu_render_target_2d_array_set_draw_layer(int window, int render_target_id,
                                                   unsigned long long layer) {
    // The pattern of the setters that need an existing target: the lookup runs only when there is
    // a window, and the single null test then covers both failures, each already traced by its
    // helper. The layer itself is not compared with the layer count here.
    tdn::Window3d* w = window_by_id(window);
    GpuRenderTarget* rt = w ? target_or_fail(w, render_target_id) : nullptr;
    if (!rt) return false;
    w->renderer->render_target_2d_array_set_draw_layer(rt, layer);
    return true;
}

bool tdn_gpu_render_target_cubemap_set_draw_face(int window, int render_target_id, int face) {
    tdn::Window3d* w = window_by_id(window);
    GpuRenderTarget* rt = w ? target_or_fail(w, render_target_id) : nullptr;
    if (!rt) return false;
    w->renderer->render_target_cubemap_set_draw_face(rt, face);
    return true;
}

// The first parameter is unnamed because it is not used; the thread decides the window. An unknown
// id is passed as null, and the renderer's answer is the result.
bool tdn_gpu_render_target_kill(int, int render_target_id) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    return w->renderer->render_target_kill(w->gpu, target(w, render_target_id));
}

bool tdn_gpu_render_target_get_current(int, int* out_id) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    const GpuRenderTarget* rt = w->renderer->render_target_get_current();
    // Having no current target is a valid answer and not a failure: the id is then 0 and the call
    // still returns true.
    if (out_id) *out_id = rt ? static_cast<int>(rt->id) : 0;
    return true;
}

bool tdn_gpu_render_target_bind(int, int render_target_id, bool bind) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    // Id 0 means unbind whatever `bind` says, so (0, true) and (0, false) do the same. The
    // renderer gets null because there is no object to name.
    if (render_target_id == 0) {
        w->renderer->render_target_unbind(nullptr);
        return true;
    }
    GpuRenderTarget* rt = target(w, render_target_id);
    return bind ? w->renderer->render_target_bind(rt) : w->renderer->render_target_unbind(rt);
}

bool tdn_gpu_render_target_bind_v2(int, int render_target_id, bool bind, unsigned int index) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    // As in the first version, id 0 takes the plain unbind, and `index` has no effect on that
    // path. It counts only when a target id is given.
    if (render_target_id == 0) {
        w->renderer->render_target_unbind(nullptr);
        return true;
    }
    GpuRenderTarget* rt = target(w, render_target_id);
    return bind ? w->renderer->render_target_bind_v2(rt, index)
                : w->renderer->render_target_unbind_v2(rt, index);
}

bool tdn_gpu_render_target_submit(int, int render_target_id) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    return w->renderer->render_target_submit(target(w, render_target_id));
}

bool tdn_gpu_render_target_submit_v2(int, int render_target_id, unsigned int index) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    return w->renderer->render_target_submit_v2(target(w, render_target_id), index);
}

bool tdn_gpu_render_target_use_with_syphon(int, int render_target_id) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    // Looks the window up directly, because window_of_thread would refuse a window without a
    // renderer, and here such a window is accepted and has its id set to 0.
    tdn::Window3d* w = tdn::kernel_find_window3d_of_calling_thread(k);
    if (!w) return TDN_FAIL("the calling thread has no window (render target %d)", render_target_id);
    // The window keeps the id, not the object: a render target killed later is simply not found.
    const GpuRenderTarget* rt = w->renderer ? target(w, render_target_id) : nullptr;
    // An unknown id, or 0, stores 0 and so clears an earlier choice. Relaxed order is enough for
    // the number alone, but a reader must not take it as a sign that other data written before it
    // is visible.
    w->syphon_render_target_id.store(rt ? rt->id : 0, std::memory_order_relaxed);
    return true;
}

bool tdn_gpu_render_target_resize(int, int render_target_id, int width, int height) {
    tdn::Window3d* w = window_of_thread();
    // The sides are checked before side() casts them. The target is not: an unknown id goes to the
    // renderer as null, and true then only says that the request was passed on.
    if (!w || !sides_ok(width, height)) return false;
    w->renderer->render_target_resize(target(w, render_target_id), side(width), side(height));
    return true;
}

bool tdn_gpu_render_target_clear_color_buffer(int, int render_target_id, int buffer_index, float red,
                                              float green, float blue, float alpha) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    // buffer_index is passed on as given, with no range check at this level. The return value does
    // not tell whether the target was found.
    w->renderer->render_target_clear_color_buffer(target(w, render_target_id), buffer_index, red, green, blue,
                                                  alpha);
    return true;
}

bool tdn_gpu_render_target_clear_depth_buffer(int, int render_target_id, float depth) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    w->renderer->render_target_clear_depth_buffer(target(w, render_target_id), depth);
    return true;
}

bool tdn_gpu_render_target_resolve_multisampling(int, int source_id, int destination_id) {
    tdn::Window3d* w = window_of_thread();
    const GpuRenderTarget* s = w ? target_or_fail(w, source_id) : nullptr;
    // The destination is looked up only after the source was found, so a call with two bad ids
    // traces the first one only. `d` is null if any of the three steps failed, which makes one
    // test enough.
    const GpuRenderTarget* d = s ? target_or_fail(w, destination_id) : nullptr;
    if (!d) return false;
    // The renderer gets framebuffers and sizes and not the target objects, so both targets must
    // have been found before their fields are read here.
    w->renderer->render_target_resolve_multisampling(s->framebuffer, s->width, s->height, d->framebuffer,
                                                     d->width, d->height);
    return true;
}

bool tdn_gpu_render_target_resolve_multisampling_v2(int, int source_id, int destination_id,
                                                    unsigned long long value_a, unsigned long long value_b,
                                                    bool flag_a, bool flag_b) {
    tdn::Window3d* w = window_of_thread();
    const GpuRenderTarget* s = w ? target_or_fail(w, source_id) : nullptr;
    const GpuRenderTarget* d = s ? target_or_fail(w, destination_id) : nullptr;
    if (!d) return false;
    // The renderer takes the two flags before the two values, the other way round from this
    // signature.
    w->renderer->render_target_resolve_multisampling_v2(s->framebuffer, s->width, s->height, d->framebuffer,
                                                        d->width, d->height, flag_a, flag_b, value_a,
                                                        value_b);
    return true;
}

bool tdn_gpu_render_target_apply_cmaa_intel(int) {
    tdn::Window3d* w = window_of_thread();
    if (!w) return false;
    return w->renderer->render_target_apply_cmaa_intel();
}

bool tdn_gpu_render_target_d3d12_set_optimized_clear_color(int window, int render_target_id, float red,
                                                           float green, float blue, float alpha) {
    tdn::Window3d* w = window_by_id(window);
    GpuRenderTarget* rt = w ? target_or_fail(w, render_target_id) : nullptr;
    if (!rt) return false;
    // Goes through the target's own method and returns its answer, whereas
    // tdn::render_target_assign_optimized_clear_color writes the stored colour directly.
    return rt->d3d12_set_optimized_clear_color(tdc::vec4{red, green, blue, alpha});
}

bool tdn_gpu_render_target_d3d12_set_texture_update_options(int window, int render_target_id,
                                                            unsigned int option_1, unsigned int option_2) {
    tdn::Window3d* w = window_by_id(window);
    GpuRenderTarget* rt = w ? target_or_fail(w, render_target_id) : nullptr;
    if (!rt) return false;
    // Both options are replaced together; a caller who wants to change one has to pass the current
    // value of the other again.
    rt->d3d12_texture_update_options[0] = option_1;
    rt->d3d12_texture_update_options[1] = option_2;
    return true;
}

bool tdn_gpu_render_target_d3d12_set_color_handle_index(int window, int render_target_id,
                                                        unsigned long long slot,
                                                        unsigned long long handle_index) {
    tdn::Window3d* w = window_by_id(window);
    GpuRenderTarget* rt = w ? target_or_fail(w, render_target_id) : nullptr;
    if (!rt) return false;
    // The slot count is taken from the array's declared type at compile time, so it follows when
    // the array in GpuRenderTarget is resized.
    constexpr unsigned long long slots = std::size(decltype(GpuRenderTarget::d3d12_color_handle_index){});
    // A slot equal to the count is refused as well, as the last usable one is the count minus 1.
    // The check has to come before the write below, which indexes the array directly.
    if (slot >= slots) return TDN_FAIL("colour handle slot %llu is not below %llu", slot, slots);
    rt->d3d12_color_handle_index[slot] = handle_index;
    return true;
}

bool tdn_gpu_render_target_d3d12_set_depth_handle_index(int window, int render_target_id,
                                                        unsigned long long handle_index) {
    tdn::Window3d* w = window_by_id(window);
    GpuRenderTarget* rt = w ? target_or_fail(w, render_target_id) : nullptr;
    if (!rt) return false;
    rt->d3d12_depth_handle_index = handle_index;
    return true;
}

bool tdn_gpu_render_target_set_command_buffer_swapchain_buffer_index(int window, int render_target_id,
                                                                     unsigned long long command_buffer_index,
                                                                     unsigned int swapchain_buffer_index) {
    tdn::Window3d* w = window_by_id(window);
    if (!w) return false;
    // An unknown target id is passed as null and not reported here, unlike in the D3D12 setters
    // above, and the call returns true once the renderer has been asked.
    w->renderer->render_target_set_command_buffer_swapchain_buffer_index(
        target(w, render_target_id), command_buffer_index, swapchain_buffer_index);
    return true;
}

bool tdn::render_target_assign_optimized_clear_color(int render_target_id, float red, float green, float blue,
                                                     float alpha) {
    // There is no window parameter: the target is looked up in window 0 whatever thread calls, so
    // an id that belongs to another window's renderer is not searched for there.
    tdn::Window3d* w = window_by_id(0);
    GpuRenderTarget* rt = w ? target_or_fail(w, render_target_id) : nullptr;
    if (!rt) return false;
    rt->d3d12_optimized_clear_color = tdc::vec4{red, green, blue, alpha};
    return true;
}
