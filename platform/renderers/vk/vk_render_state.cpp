// Render state on Vulkan: the clears, the scissor box and its state act on the window current on
// this thread. Depth test, blending and culling are kept per window for the pipelines of scene
// draws; the rest of what OpenGL keeps as context state (polygon mode, depth range, ...) is
// pipeline state here or has no counterpart (fixed function): traced and ignored.

#include <algorithm>
#include <functional>

#include "tdc/log.h"
#include "tdc/render_codes.h"
#include "vk_renderer.h"

namespace tdc {

// Returns false so that an operation can end with this call and tell its caller that nothing
// changed.
bool VkRenderer::ignored(const char* operation) {
    tracef_debug("Vulkan renderer: %s is pipeline or fixed-function state on Vulkan: ignored", operation);
    return false;
}

bool VkRenderer::set_vsync(RenderWindow* window, bool enabled) {
    VkRenderWindow* w = as_window(window, "set_vsync");
    if (!w) return false;
    // Kept and reported: offscreen images have no presentation to wait for.
    w->data.vsync = enabled;
    return true;
}

bool VkRenderer::get_vsync(RenderWindow* window, i32* state) {
    VkRenderWindow* w = as_window(window, "get_vsync");
    // A null `state` is a failure like an unknown window, and nothing is written.
    if (!w || !state) return false;
    *state = w->data.vsync ? 1 : 0;
    return true;
}

bool VkRenderer::delay_before_swap_nv(RenderWindow*, f32) { return ignored("delay_before_swap_nv"); }

// Only stores the box on the current window. The sizes are clamped before the cast because a width
// of -5 would otherwise become 4294967291; x and y are kept as given, negative or not.
bool VkRenderer::set_scissor(RendererGpu*, i32 x, i32 y, i32 width, i32 height) {
    VkRenderWindow* w = current_window("set_scissor");
    if (!w) return false;
    // Negative sizes read as 0.
    w->scissor_ = {{x, y}, {static_cast<u32>(std::max(width, 0)), static_cast<u32>(std::max(height, 0))}};
    return true;
}

// The scissor goes first because it reports whether there is a current window; without one the
// viewport is left alone too. The result is that of the scissor call.
bool VkRenderer::set_viewport_scissor(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) {
    if (!set_scissor(gpu, x, y, width, height)) return false;
    set_viewport(gpu, x, y, width, height);
    return true;
}

// Switches the flag and leaves the box as it was, so turning the scissor on again brings back the
// last one set.
bool VkRenderer::set_scissor_state(bool enabled) {
    VkRenderWindow* w = current_window("set_scissor_state");
    if (!w) return false;
    w->scissor_on_ = enabled;
    return true;
}

// The clears all go through clear_current, which takes a pointer for each of colour, depth and
// stencil. Null means that one is not part of the clear, so a depth of 0 is still a real clear
// value. The pointers refer to parameters and locals that last only for the call.
bool VkRenderer::clear_depth_buffer(f32 depth) {
    return clear_current(nullptr, &depth, nullptr, "clear_depth_buffer");
}

bool VkRenderer::clear_color_depth_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth) {
    const f32 rgba[4] = {r, g, b, a};
    return clear_current(rgba, &depth, nullptr, "clear_color_depth_buffers");
}

bool VkRenderer::clear_stencil_buffer(i32 value) {
    return clear_current(nullptr, nullptr, &value, "clear_stencil_buffer");
}

bool VkRenderer::clear_color_depth_stencil_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth, i32 stencil) {
    const f32 rgba[4] = {r, g, b, a};
    return clear_current(rgba, &depth, &stencil, "clear_color_depth_stencil_buffers");
}

// The same clear as clear_depth_buffer, under its own name in traces.
bool VkRenderer::clear_depth_f(f32 depth) { return clear_current(nullptr, &depth, nullptr, "clear_depth_f"); }

// Common path of the setters below: finds the current window and applies `change` to it, or
// returns false without calling it. `change` runs before this returns, so the setters can capture
// their parameters by reference.
bool VkRenderer::scene_state(const char* operation, const std::function<void(VkRenderWindow&)>& change) {
    VkRenderWindow* w = current_window(operation);
    if (!w) return false;
    change(*w);
    return true;
}

bool VkRenderer::set_depth_test_state(bool enabled) {
    return scene_state("set_depth_test_state", [&](VkRenderWindow& w) { w.scene_state_.depth_test = enabled; });
}
// Kept apart from the depth test flag: changing one leaves the other as it was.
bool VkRenderer::set_depth_buffer_writing_state(bool enabled) {
    return scene_state("set_depth_buffer_writing_state",
                       [&](VkRenderWindow& w) { w.scene_state_.depth_write = enabled; });
}
// An unknown code is turned down before the window is looked up, so the previous function stays in
// force. What is stored is the caller's own code, not a Vulkan value.
bool VkRenderer::set_depth_test_func(i32 function) {
    if (!render_codes::depth_function(function)) {
        tracef_debug("Vulkan renderer: set_depth_test_func: %d is no depth function", function);
        return false;
    }
    return scene_state("set_depth_test_func", [&](VkRenderWindow& w) { w.scene_state_.depth_function = function; });
}
bool VkRenderer::set_depth_range_f(f32, f32) { return ignored("set_depth_range_f"); }
bool VkRenderer::set_depth_bounds(f32, f32) { return ignored("set_depth_bounds"); }
bool VkRenderer::set_clip_control(i32, i32) { return ignored("set_clip_control"); }
// Culling, its face and the winding are first collected in `pending_raster_`. Scene draws do not
// see them until rasterizer_apply_states copies them over.
bool VkRenderer::rasterizer_set_cull_state(bool enabled) {
    return scene_state("rasterizer_set_cull_state", [&](VkRenderWindow& w) { w.pending_raster_.cull = enabled; });
}
// A code that is no face leaves the pending one unchanged.
bool VkRenderer::rasterizer_set_cull_face(i32 face) {
    if (!render_codes::face(face)) {
        tracef_debug("Vulkan renderer: rasterizer_set_cull_face: %d is no face", face);
        return false;
    }
    return scene_state("rasterizer_set_cull_face", [&](VkRenderWindow& w) { w.pending_raster_.cull_face = face; });
}
bool VkRenderer::rasterizer_set_ccw(bool ccw) {
    return scene_state("rasterizer_set_ccw", [&](VkRenderWindow& w) { w.pending_raster_.ccw = ccw; });
}
bool VkRenderer::rasterizer_set_msaa_state(bool) { return ignored("rasterizer_set_msaa_state"); }
bool VkRenderer::rasterizer_set_polygon_mode(i32, i32) { return ignored("rasterizer_set_polygon_mode"); }
// Copies all three pending values together. They are not cleared afterwards, so a later change to
// one of them can be applied without setting the others again. For example, after culling and
// winding were applied, setting a new face and applying once more keeps both.
bool VkRenderer::rasterizer_apply_states() {
    return scene_state("rasterizer_apply_states", [&](VkRenderWindow& w) {
        w.scene_state_.cull = w.pending_raster_.cull;
        w.scene_state_.cull_face = w.pending_raster_.cull_face;
        w.scene_state_.ccw = w.pending_raster_.ccw;
    });
}
// Goes straight into the scene state, like the depth settings; it does not wait for
// rasterizer_apply_states.
bool VkRenderer::set_blending_state(bool enabled) {
    return scene_state("set_blending_state", [&](VkRenderWindow& w) { w.scene_state_.blending = enabled; });
}
bool VkRenderer::set_blending_factors(i32 source, i32 destination) {
    // Both factors are checked before either is stored, so one bad code leaves the old pair whole
    // instead of mixing a new source with an old destination.
    if (!render_codes::blend_factor(source) || !render_codes::blend_factor(destination)) {
        tracef_debug("Vulkan renderer: set_blending_factors: (%d, %d) are no blend factors", source, destination);
        return false;
    }
    return scene_state("set_blending_factors", [&](VkRenderWindow& w) {
        w.scene_state_.blend_source = source;
        w.scene_state_.blend_destination = destination;
    });
}
bool VkRenderer::set_blend_equation(i32) { return ignored("set_blend_equation"); }
bool VkRenderer::set_blend_color(const f32*) { return ignored("set_blend_color"); }
bool VkRenderer::enable_state(const char*) { return ignored("enable_state"); }
bool VkRenderer::disable_state(const char*) { return ignored("disable_state"); }
// A plain table lookup that needs neither a window nor a device. It gives a code even though
// memory_barrier itself ignores the one it is passed.
u32 VkRenderer::memory_barrier_code_from_name(const char* name) { return render_codes::memory_barrier(name); }
bool VkRenderer::memory_barrier(u32) { return ignored("memory_barrier"); }
// Fixed answers, the same whatever window is current: 1 here and 0 from the second form.
i32 VkRenderer::get_msaa_samples() { return 1; }
i32 VkRenderer::get_msaa_samples_2() { return 0; }
bool VkRenderer::set_texture2d_state(bool) { return ignored("set_texture2d_state"); }
bool VkRenderer::set_depth_bias_factors(f32, f32) { return ignored("set_depth_bias_factors"); }
bool VkRenderer::set_depth_bias_state(bool) { return ignored("set_depth_bias_state"); }
// The shadow-mapping calls below read none of their arguments and change no window. Each returns
// false, so a caller can tell that no light pass was prepared and no depth-pass state was set.
bool VkRenderer::shadow_mapping_prepare_light_pass(RenderTarget*, u32, const f32*, const f32*,
                                                   GpuProgramData*) {
    return ignored("shadow_mapping_prepare_light_pass");
}
bool VkRenderer::shadow_mapping_finish_light_pass(RenderTarget*, u32) {
    return ignored("shadow_mapping_finish_light_pass");
}
bool VkRenderer::shadow_mapping_enable_zpass_states() {
    return ignored("shadow_mapping_enable_zpass_states");
}
bool VkRenderer::shadow_mapping_disable_zpass_states() {
    return ignored("shadow_mapping_disable_zpass_states");
}
bool VkRenderer::shadow_mapping_enable_zpass_states_v2(i32) {
    return ignored("shadow_mapping_enable_zpass_states_v2");
}
bool VkRenderer::shadow_mapping_disable_zpass_states_v2(i32) {
    return ignored("shadow_mapping_disable_zpass_states_v2");
}

}  // namespace tdc
