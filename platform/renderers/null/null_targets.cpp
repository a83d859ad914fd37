// The recording renderer's render targets: an id table of targets with no pixels.

#include <cstdio>
#include <string>
#include <type_traits>

#include "null_explicit.h"
#include "null_journal.h"
#include "null_renderer.h"
#include "tdc/log.h"

namespace tdc {

using explicit_words::words;

// Used for every target in this file's journal_call lines, so a null target can be journalled
// before the null check that follows.
std::string NullRenderer::shown_target(const GpuRenderTarget* rt) const {
    return rt ? std::to_string(rt->id) : "none";
}

// Passes true for called because it makes no journal call of its own. The target is asked for with
// one colour buffer, no samples and one layer, and a refused size comes back as nullptr.
RenderTarget* NullRenderer::add_render_target(u32 width, u32 height, u32 color_texture) {
    GpuRenderTarget* t = add_target("add_render_target", true, width, height, 1, 0, 1);
    if (t) t->color_texture = color_texture;
    return t;
}

// The shared end of the creators: it checks the limits, then enters a target in the table. The
// creators pass their journal result as called, and false ends here without an error message.
// Sample, colour and layer counts are checked but not stored.
GpuRenderTarget* NullRenderer::add_target(const char* operation, bool called, u64 width, u64 height,
                                          u64 colors, i64 samples, u64 layers) {
    if (!called) return nullptr;
    // The parameters are 64 bits wide so that a large count is judged before any narrowing:
    // 4294967297 layers cut to 32 bits would pass as 1. Zero colour buffers and zero samples are
    // allowed, which the depth-only creators need; zero layers are not.
    if (width == 0 || height == 0 || width > kMaxTargetSize || height > kMaxTargetSize ||
        colors > kMaxColorBuffers || samples < 0 || samples > kMaxSamples || layers == 0 ||
        layers > kMaxLayers) {
        LogMgr::get().tracef_error(
            "null renderer: %s: no render target of %llux%llu, %llu colour buffers, %lld samples, %llu "
            "layers",
            operation, static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
            static_cast<unsigned long long>(colors), static_cast<long long>(samples),
            static_cast<unsigned long long>(layers));
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    auto t = std::make_unique<GpuRenderTarget>();
    // The id is drawn only after the checks and under the lock, so refused requests leave no gaps
    // and two threads cannot share an id.
    t->id = next_target_id_++;
    t->width = static_cast<u32>(width);
    t->height = static_cast<u32>(height);
    // There is no real framebuffer object, so the target's own id stands in for its number.
    t->framebuffer = t->id;
    targets_.push_back(std::move(t));
    // The table owns the target. Growing the vector moves the unique_ptrs and not the targets, so
    // this pointer holds until render_target_kill.
    return targets_.back().get();
}

// Returns a borrowed pointer that the table still owns. An unknown id gives nullptr with no error
// message.
GpuRenderTarget* NullRenderer::render_target_get_by_id(u32 id) {
    if (!call("render_target_get_by_id", id)) return nullptr;
    std::lock_guard lock(mutex_);
    for (auto& t : targets_)
        if (t->id == id) return t.get();
    return nullptr;
}
// The target only supplies an id for the call. Unlike render_target_submit, a null one does not
// make the result false.
bool NullRenderer::render_target_blit(GpuRenderTarget* target) {
    return call("render_target_blit", target ? std::optional<u32>(target->id) : std::nullopt);
}

// journal_call is an argument and so runs before add_target starts: a request is passed to the
// journal even when its size is then refused. Here color_count and d are held to the limits, d as
// the sample count; the format and flags are journalled only.
GpuRenderTarget* NullRenderer::render_target_create(RendererGpu*, u32 width, u32 height, PIXEL_FORMAT format,
                                                    u64 color_count, bool a, bool b, bool c, i32 d, bool e) {
    const char* op = "render_target_create";
    return add_target(op, journal_call(op, words(width, height, format, color_count, a, b, c, d, e)), width,
                      height, color_count, d, 1);
}
// Differs from render_target_create only in what it journals; the limits apply to the same values,
// with d again as the sample count.
GpuRenderTarget* NullRenderer::render_target_create_rb_depth_color(RendererGpu*, u32 width, u32 height,
                                                                   PIXEL_FORMAT format, u32 one,
                                                                   u64 color_count, u32 one_more, i32 d) {
    const char* op = "render_target_create_rb_depth_color";
    return add_target(op, journal_call(op, words(width, height, format, one, color_count, one_more, d)),
                      width, height, color_count, d, 1);
}
// Asks for a single colour buffer and one layer; d is the sample count.
GpuRenderTarget* NullRenderer::render_target_create_rect(RendererGpu*, u32 width, u32 height,
                                                         PIXEL_FORMAT format, u32 a, u32 one, bool b, u32 c,
                                                         i32 d) {
    const char* op = "render_target_create_rect";
    return add_target(op, journal_call(op, words(width, height, format, a, one, b, c, d)), width, height, 1,
                      d, 1);
}
// The one size serves as both width and height, and the six faces count as six layers against the
// layer limit. The sample count is b.
GpuRenderTarget* NullRenderer::render_target_create_cube(RendererGpu*, u32 size, PIXEL_FORMAT format, bool a,
                                                         i32 b, bool c, bool d) {
    const char* op = "render_target_create_cube";
    return add_target(op, journal_call(op, words(size, format, a, b, c, d)), size, size, 1, b, 6);
}
// Here b and c are the width and height, d the sample count and count the number of layers, so a
// count of 0 is refused.
GpuRenderTarget* NullRenderer::render_target_create_2d_array(RendererGpu*, u64 count, bool a, i32 b, i32 c,
                                                             PIXEL_FORMAT format, i32 d, bool e, bool f) {
    const char* op = "render_target_create_2d_array";
    const bool called = journal_call(op, words(count, a, b, c, format, d, e, f));
    // The sizes are signed, and -1 cast to u64 would be 18446744073709551615. Passing 0 x 0
    // instead gets the same refusal from add_target with a readable size in the error.
    if (called && (b < 0 || c < 0)) return add_target(op, true, 0, 0, 1, d, count);
    return add_target(op, called, static_cast<u64>(b), static_cast<u64>(c), 1, d, count);
}
// Zero colour buffers is what makes it depth only as far as the limits go; nothing in the stored
// target marks it as such.
GpuRenderTarget* NullRenderer::render_target_create_depth_only(RendererGpu*, u32 width, u32 height, bool flag,
                                                               u32 one) {
    const char* op = "render_target_create_depth_only";
    return add_target(op, journal_call(op, words(width, height, flag, one)), width, height, 0, 0, 1);
}
GpuRenderTarget* NullRenderer::render_target_create_depth_only_rect(RendererGpu*, u32 width, u32 height,
                                                                    bool flag, u32 one) {
    const char* op = "render_target_create_depth_only_rect";
    return add_target(op, journal_call(op, words(width, height, flag, one)), width, height, 0, 0, 1);
}
// Enters a target with an id but no size. It does not go through add_target, which refuses a zero
// size; render_target_init_2d supplies the size later.
GpuRenderTarget* NullRenderer::render_target_alloc() {
    if (!call("render_target_alloc")) return nullptr;
    std::lock_guard lock(mutex_);
    auto t = std::make_unique<GpuRenderTarget>();
    t->id = next_target_id_++;
    targets_.push_back(std::move(t));
    return targets_.back().get();
}
// Completes a target, usually one from render_target_alloc, by setting its width and height in
// place. Its id and its place in the table do not change, and the remaining arguments are only
// journalled.
bool NullRenderer::render_target_init_2d(RendererGpu*, GpuRenderTarget* rt, u32 width, u32 height, i32 format,
                                         u64 color_count, bool a, bool b, bool c, i32 d, bool e) {
    if (!journal_call("render_target_init_2d",
                      words(shown_target(rt), width, height, format, color_count, a, b, c, d, e)) ||
        !rt)
        return false;
    rt->width = width;
    rt->height = height;
    return true;
}
// Destroys the target, so each pointer to it is invalid afterwards. The two mutexes are taken one
// after the other and never together, which leaves no lock order to get wrong.
bool NullRenderer::render_target_kill(RendererGpu*, GpuRenderTarget* rt) {
    if (!journal_call("render_target_kill", shown_target(rt)) || !rt) return false;
    {
        std::lock_guard sets_lock(explicit_->mutex);
        // This must come before the erase below, because it works from the pointer while the
        // target still exists.
        explicit_->drop_from_sets(rt);
    }
    std::lock_guard lock(mutex_);
    // Clears the binding while rt->id can still be read; after the erase the target is gone.
    // Without it current_target_ would name a target that no longer exists.
    if (current_target_ == rt->id) current_target_ = 0;
    std::erase_if(targets_, [&](const auto& t) { return t.get() == rt; });
    return true;
}
// Only the id of the bound target is remembered, so the pointer is searched for on each call. With
// 0, the value for no binding, or an id no longer in the table, the result is nullptr.
GpuRenderTarget* NullRenderer::render_target_get_current() {
    if (!call("render_target_get_current")) return nullptr;
    std::lock_guard lock(mutex_);
    for (auto& t : targets_)
        if (t->id == current_target_) return t.get();
    return nullptr;
}
// A null target fails and leaves the earlier binding in place; clearing it is the job of
// render_target_unbind.
bool NullRenderer::render_target_bind(GpuRenderTarget* rt) {
    if (!journal_call("render_target_bind", shown_target(rt)) || !rt) return false;
    std::lock_guard lock(mutex_);
    current_target_ = rt->id;
    return true;
}
// The current target is cleared without being compared with rt, and a null rt is accepted.
bool NullRenderer::render_target_unbind(GpuRenderTarget* rt) {
    if (!journal_call("render_target_unbind", shown_target(rt))) return false;
    std::lock_guard lock(mutex_);
    current_target_ = 0;
    return true;
}
// Shares current_target_ with render_target_bind, so either form replaces the other's binding. The
// index is journalled only.
bool NullRenderer::render_target_bind_v2(GpuRenderTarget* rt, u32 index) {
    if (!journal_call("render_target_bind_v2", words(shown_target(rt), index)) || !rt) return false;
    std::lock_guard lock(mutex_);
    current_target_ = rt->id;
    return true;
}
// Clears the same single binding as render_target_unbind, whatever the index.
bool NullRenderer::render_target_unbind_v2(GpuRenderTarget* rt, u32 index) {
    if (!journal_call("render_target_unbind_v2", words(shown_target(rt), index))) return false;
    std::lock_guard lock(mutex_);
    current_target_ = 0;
    return true;
}
// A null target is journalled as "none" and then reported as a failure. The binding does not
// change.
bool NullRenderer::render_target_submit(GpuRenderTarget* rt) {
    return journal_call("render_target_submit", shown_target(rt)) && rt;
}
bool NullRenderer::render_target_submit_v2(GpuRenderTarget* rt, u32 index) {
    return journal_call("render_target_submit_v2", words(shown_target(rt), index)) && rt;
}
// The layer is not compared with the count given at creation, because the target does not store
// that count.
void NullRenderer::render_target_2d_array_set_draw_layer(GpuRenderTarget* rt, u64 layer) {
    journal_call("render_target_2d_array_set_draw_layer", words(shown_target(rt), layer));
}
void NullRenderer::render_target_cubemap_set_draw_face(GpuRenderTarget* rt, i32 face) {
    journal_call("render_target_cubemap_set_draw_face", words(shown_target(rt), face));
}
// The target has no pixels, so the colour lives on only in the journal.
void NullRenderer::render_target_clear_color_buffer(GpuRenderTarget* rt, i32 index, f32 r, f32 g, f32 b,
                                                    f32 a) {
    journal_call("render_target_clear_color_buffer", words(shown_target(rt), index, r, g, b, a));
}
void NullRenderer::render_target_clear_depth_buffer(GpuRenderTarget* rt, f32 depth) {
    journal_call("render_target_clear_depth_buffer", words(shown_target(rt), depth));
}
void NullRenderer::render_target_resize(GpuRenderTarget* rt, u32 width, u32 height) {
    if (!journal_call("render_target_resize", words(shown_target(rt), width, height)) || !rt) return;
    // Uses the same size limits as add_target. A refused resize leaves the old size whole: 800x600
    // asked to become 0x600 stays 800x600.
    if (width == 0 || height == 0 || width > kMaxTargetSize || height > kMaxTargetSize) {
        LogMgr::get().tracef_error("null renderer: render_target_resize: no %ux%u render target", width,
                                   height);
        return;
    }
    rt->width = width;
    rt->height = height;
}
// Source and destination are plain numbers here and not targets, so they are journalled as given
// and not looked up.
void NullRenderer::render_target_resolve_multisampling(u32 source, u32 source_width, u32 source_height,
                                                       u32 destination, u32 destination_width,
                                                       u32 destination_height) {
    journal_call(
        "render_target_resolve_multisampling",
        words(source, source_width, source_height, destination, destination_width, destination_height));
}
void NullRenderer::render_target_resolve_multisampling_v2(u32 source, u32 source_width, u32 source_height,
                                                          u32 destination, u32 destination_width,
                                                          u32 destination_height, bool flag_a, bool flag_b,
                                                          u64 value_a, u64 value_b) {
    journal_call("render_target_resolve_multisampling_v2",
                 words(source, source_width, source_height, destination, destination_width,
                       destination_height, flag_a, flag_b, value_a, value_b));
}
bool NullRenderer::render_target_apply_cmaa_intel() { return call("render_target_apply_cmaa_intel"); }
void NullRenderer::render_target_set_command_buffer_swapchain_buffer_index(GpuRenderTarget* rt,
                                                                           u64 command_buffer,
                                                                           u32 swapchain_buffer) {
    journal_call("render_target_set_command_buffer_swapchain_buffer_index",
                 words(shown_target(rt), command_buffer, swapchain_buffer));
}

}  // namespace tdc
