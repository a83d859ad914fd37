// The Vulkan renderer's render-target operations: the creators' values turned into shapes (their
// meaning is documented in tdc/pixel_format.h; filtering, rectangle and mipmap flags change nothing
// here), and the clears, resize and resolves recorded into the frame command buffer of the window
// current on this thread.

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// Gathers the creators' differing argument lists into the one description that targets_ takes.
// Naming each field keeps the neighbouring numbers from being swapped unnoticed.
VkTargets::Shape shape_of(u32 width, u32 height, PIXEL_FORMAT format, u64 colours, bool depth, i32 samples) {
    return {.width = width,
            .height = height,
            .colours = colours,
            .format = format,
            .depth = depth,
            .samples = samples};
}

}  // namespace

// The short form: a single R8G8B8A8 colour buffer with depth, and 0 passed as the sample count.
RenderTarget* VkRenderer::render_target_create(u32 width, u32 height) {
    return targets_.create(device(), shape_of(width, height, PF_R8G8B8A8, 1, true, 0), depth_format(),
                           "render_target_create");
}
RenderTarget* VkRenderer::render_target_get_by_id(u32 id) { return targets_.get(id); }
bool VkRenderer::render_target_destroy(RenderTarget* target) {
    // Resolves the handle to the renderer's own target record; one that is not found ends the call
    // before any pass or descriptor set is touched.
    VkTargets::Target* t = targets_.find(target, "render_target_destroy", false);
    if (!t) return false;
    // The window's scene pass may still draw into it: that pass ends first.
    if (VkRenderWindow* w = VkBinding::current(); w && w->target_id_ == t->id) end_scene_pass(*w);
    // The descriptor sets must let go of the target while t still exists, so this comes before
    // destroy. The flag is true here and false when a resize keeps the target.
    sets_lose_target(t, true);
    return targets_.destroy(t);
}
bool VkRenderer::render_target_kill(RendererGpu*, RenderTarget* target) {
    return render_target_destroy(target);
}

// Of the unnamed-looking arguments, a asks for a depth buffer and d is the sample count.
RenderTarget* VkRenderer::render_target_create(RendererGpu*, u32 width, u32 height, PIXEL_FORMAT format,
                                               u64 color_count, bool a, bool, bool, i32 d, bool) {
    return targets_.create(device(), shape_of(width, height, format, color_count, a, d), depth_format(),
                           "render_target_create");
}
// Here depth is a number, not a flag: any nonzero value asks for a depth buffer, and its amount is
// not used further, as the format comes from depth_format().
RenderTarget* VkRenderer::render_target_create_rb_depth_color(RendererGpu*, u32 width, u32 height,
                                                              PIXEL_FORMAT format, u32 depth, u64 color_count,
                                                              u32, i32 d) {
    return targets_.create(device(), shape_of(width, height, format, color_count, depth != 0, d),
                           depth_format(), "render_target_create_rb_depth_color");
}
RenderTarget* VkRenderer::render_target_create_rect(RendererGpu*, u32 width, u32 height, PIXEL_FORMAT format,
                                                    u32 depth, u32, bool, u32, i32 d) {
    return targets_.create(device(), shape_of(width, height, format, 1, depth != 0, d), depth_format(),
                           "render_target_create_rect");
}
// With no colour buffers there is no colour format to give, hence PF_UNKNOWN and a count of 0.
RenderTarget* VkRenderer::render_target_create_depth_only(RendererGpu*, u32 width, u32 height, bool, u32) {
    return targets_.create(device(), shape_of(width, height, PF_UNKNOWN, 0, true, 0), depth_format(),
                           "render_target_create_depth_only");
}
RenderTarget* VkRenderer::render_target_create_depth_only_rect(RendererGpu*, u32 width, u32 height, bool,
                                                               u32) {
    return targets_.create(device(), shape_of(width, height, PF_UNKNOWN, 0, true, 0), depth_format(),
                           "render_target_create_depth_only_rect");
}
// First half of a two-step creation: the caller gets a handle now, and render_target_init_2d gives
// it its shape later.
RenderTarget* VkRenderer::render_target_alloc() { return targets_.alloc(); }
bool VkRenderer::render_target_init_2d(RendererGpu*, RenderTarget* target, u32 width, u32 height, i32 format,
                                       u64 color_count, bool a, bool, bool, i32 d, bool) {
    // The format arrives as a plain integer here, so it is converted before it goes into the same
    // shape the one-step creators use.
    return targets_.init(device(), target, shape_of(width, height, ConvertInt2Pf(format), color_count, a, d),
                         depth_format(), "render_target_init_2d");
}

// The window holds the target's id, not a pointer, so a target destroyed while bound shows up as a
// failed lookup instead of a dangling pointer. An id of 0 means that no target is bound.
RenderTarget* VkRenderer::render_target_get_current() {
    VkRenderWindow* w = current_window("render_target_get_current");
    if (!w || !w->target_id_) return nullptr;
    RenderTarget* t = targets_.get(w->target_id_);
    if (!t) w->target_id_ = 0;  // a destroyed target is no longer bound
    return t;
}
// The argument is ignored: whatever target is bound gets unbound, not just the one named.
bool VkRenderer::render_target_unbind(RenderTarget*) { return render_target_bind(nullptr); }
bool VkRenderer::render_target_bind_v2(RenderTarget* target, u32) { return render_target_bind(target); }
bool VkRenderer::render_target_unbind_v2(RenderTarget*, u32) { return render_target_bind(nullptr); }

void VkRenderer::render_target_clear_color_buffer(RenderTarget* target, i32 index, f32 r, f32 g, f32 b,
                                                  f32 a) {
    const char* op = "render_target_clear_color_buffer";
    VkTargets::Target* t = targets_.find(target, op);
    if (!t) return;
    // The sign is tested before the cast, since -1 as a size_t would be a huge number. A
    // depth-only target has no colour buffers, so each index is refused for it.
    if (index < 0 || static_cast<size_t>(index) >= t->colours.size()) {
        tracef_error("Vulkan renderer: %s: render target %u has no colour buffer %d", op, t->id, index);
        return;
    }
    const f32 rgba[4] = {r, g, b, a};
    // Commands are asked for only once target and index are known to be good; without a command
    // buffer the clear is dropped.
    if (const VkCommandBuffer cb = transfer_commands(op))
        targets_.record_clear_colour(cb, *t, static_cast<u32>(index), rgba);
}

void VkRenderer::render_target_clear_depth_buffer(RenderTarget* target, f32 depth) {
    const char* op = "render_target_clear_depth_buffer";
    VkTargets::Target* t = targets_.find(target, op);
    if (!t) return;
    // A target made without depth has nothing to clear, so this is reported and no command is
    // recorded.
    if (!t->depth) {
        tracef_error("Vulkan renderer: %s: render target %u has no depth buffer", op, t->id);
        return;
    }
    if (const VkCommandBuffer cb = transfer_commands(op)) targets_.record_clear_depth(cb, *t, depth);
}

void VkRenderer::render_target_resize(RenderTarget* target, u32 width, u32 height) {
    VkTargets::Target* t = targets_.find(target, "render_target_resize");
    if (!t) return;
    VkRenderWindow* w = VkBinding::current();
    // A pass still drawing into this target has to end before its images are replaced. It has
    // ended even if the resize then fails.
    if (w && w->target_id_ == t->id) end_scene_pass(*w);
    if (!targets_.resize(t, width, height, depth_format())) return;
    // Reached only after a successful resize: on failure the sets keep their references and the
    // viewport stays as it was.
    sets_lose_target(t, false);
    // Only the current window's viewport follows, and only if it draws into this target. The size
    // is read back from the target, not from the arguments.
    if (w && w->target_id_ == t->id) w->viewport_ = {{0, 0}, {t->width, t->height}};
}

bool VkRenderer::resolve_targets(u32 source, u32 destination, const u64* source_index,
                                 const u64* destination_index, bool depth, bool linear) {
    const char* op = "render_target_resolve_multisampling";
    VkTargets::Target* s = targets_.find_framebuffer(source, op);
    // The destination is looked up only if the source was found, so one bad call reports one
    // missing target, and a null d covers both cases.
    VkTargets::Target* d = s ? targets_.find_framebuffer(destination, op) : nullptr;
    if (!d) return false;
    const VkCommandBuffer cb = transfer_commands(op);
    return cb && targets_.record_resolve(cb, *s, *d, source_index, destination_index, depth, linear, op);
}

// Resolves colour with linear on and without buffer indices, which are passed as null. The result
// is dropped, as the caller has no return value to read.
void VkRenderer::render_target_resolve_multisampling(u32 source, u32, u32, u32 destination, u32, u32) {
    resolve_targets(source, destination, nullptr, nullptr, false, true);
}
// The two values choose the source and destination buffer; flag_a selects depth and flag_b linear.
// Their addresses are those of parameters, so they hold only for this call.
void VkRenderer::render_target_resolve_multisampling_v2(u32 source, u32, u32, u32 destination, u32, u32,
                                                        bool flag_a, bool flag_b, u64 value_a, u64 value_b) {
    resolve_targets(source, destination, &value_a, &value_b, flag_a, flag_b);
}

bool VkRenderer::render_target_read(RenderTarget* target, PresentedImage* out, u32 index) {
    return targets_.read(target, index, out);
}

}  // namespace tdc
