// Render state of the current window's compatibility context: vsync, viewport and scissor,
// clears, depth, clip control, the rasterizer state, blending, capabilities and barriers by name,
// multisampling. Codes and names are those of tdc/render_codes.h; one outside its table is
// refused with a debug trace before the driver sees it.

#include <algorithm>
#include <optional>

#include "gl_binding.h"
#include "gl_renderer.h"
#include "tdc/render_codes.h"

namespace tdc {

namespace {

// The current window for an operation, with its entry points.
GlRenderWindow* current(const char* operation) { return GlBinding::current_for(operation); }

}  // namespace

// ---- Vertical sync, swap delay ----

bool GlRenderer::set_vsync(RenderWindow* window, bool enabled) {
    // The window is passed in rather than taken from the thread, so the setting can be changed for
    // a window that as_window accepts without going through the current one.
    GlRenderWindow* w = as_window(window, "set_vsync");
    if (!w) return false;
    // Kept and reported: offscreen framebuffers have no swap to wait for.
    w->data.vsync = enabled;
    return true;
}

bool GlRenderer::get_vsync(RenderWindow* window, i32* state) {
    GlRenderWindow* w = as_window(window, "get_vsync");
    // The window is checked before the output pointer; when either fails, nothing is written.
    if (!w || !state) return false;
    *state = w->data.vsync ? 1 : 0;
    return true;
}

bool GlRenderer::delay_before_swap_nv(RenderWindow*, f32 delay) {
    tracef_debug("GL renderer: delay_before_swap_nv(%g): the driver offers no swap delay", delay);
    return false;
}

// ---- Viewport and scissor ----

bool GlRenderer::set_scissor(RendererGpu*, i32 x, i32 y, i32 width, i32 height) {
    // The device argument is ignored: the scissor belongs to the context of the window current on
    // this thread.
    GlRenderWindow* w = current("set_scissor");
    if (!w) return false;
    // OpenGL rejects a negative width or height as an invalid value and would keep the old box.
    // Here -5 becomes 0, giving an empty box that lets no fragment through once the scissor test
    // is on. The origin may be negative and passes unchanged.
    w->gl_.glScissor(x, y, std::max(width, 0), std::max(height, 0));
    return true;
}

bool GlRenderer::set_viewport_scissor(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) {
    // Setting the scissor first also serves as the check for a current window: without one the
    // viewport is left untouched. The box takes effect while the test switched by
    // set_scissor_state is on.
    if (!set_scissor(gpu, x, y, width, height)) return false;
    set_viewport(gpu, x, y, width, height);
    return true;
}

// Shared by the scissor, depth test and blending switches and by the states set by name. The
// capability goes to the driver unchecked, so callers pass a GL constant or a value that
// render_codes::state returned. The operation text names the public method in traces.
bool GlRenderer::switch_capability(u32 capability, bool on, const char* operation) {
    GlRenderWindow* w = current(operation);
    if (!w) return false;
    if (on)
        w->gl_.glEnable(capability);
    else
        w->gl_.glDisable(capability);
    return true;
}

bool GlRenderer::set_scissor_state(bool enabled) {
    return switch_capability(GL_SCISSOR_TEST, enabled, "set_scissor_state");
}

// ---- Clears ----

bool GlRenderer::clear_depth_buffer(f32 depth) {
    // The arguments stand for colour, depth and stencil in that order; a null pointer marks a
    // buffer that is not to be cleared.
    return clear_current(nullptr, &depth, nullptr, "clear_depth_buffer");
}

bool GlRenderer::clear_color_depth_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth) {
    const f32 rgba[4] = {r, g, b, a};
    return clear_current(rgba, &depth, nullptr, "clear_color_depth_buffers");
}

bool GlRenderer::clear_stencil_buffer(i32 value) {
    return clear_current(nullptr, nullptr, &value, "clear_stencil_buffer");
}

bool GlRenderer::clear_color_depth_stencil_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth, i32 stencil) {
    const f32 rgba[4] = {r, g, b, a};
    return clear_current(rgba, &depth, &stencil, "clear_color_depth_stencil_buffers");
}

// Does the same clear as clear_depth_buffer; the two differ in the operation name they pass on.
bool GlRenderer::clear_depth_f(f32 depth) { return clear_current(nullptr, &depth, nullptr, "clear_depth_f"); }

// ---- Depth ----

bool GlRenderer::set_depth_test_state(bool enabled) {
    return switch_capability(GL_DEPTH_TEST, enabled, "set_depth_test_state");
}

bool GlRenderer::set_depth_buffer_writing_state(bool enabled) {
    GlRenderWindow* w = current("set_depth_buffer_writing_state");
    if (!w) return false;
    // In OpenGL this mask governs clears as well as draws: while it is off, glClear leaves the
    // depth buffer as it is.
    w->gl_.glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    return true;
}

bool GlRenderer::set_depth_test_func(i32 function) {
    // The code is translated before the window is looked up, so a bad code is refused the same way
    // with or without a current window, and the previous function stays set.
    const std::optional<u32> gl_function = render_codes::depth_function(function);
    if (!gl_function) {
        tracef_debug("GL renderer: set_depth_test_func: %d is no depth function", function);
        return false;
    }
    GlRenderWindow* w = current("set_depth_test_func");
    if (!w) return false;
    w->gl_.glDepthFunc(*gl_function);
    return true;
}

bool GlRenderer::set_depth_range_f(f32 near_value, f32 far_value) {
    GlRenderWindow* w = current("set_depth_range_f");
    if (!w) return false;
    // OpenGL clamps both values to 0..1. Near may be larger than far, as in (1, 0), which reverses
    // the depth mapping.
    w->gl_.glDepthRange(near_value, far_value);
    return true;
}

bool GlRenderer::set_depth_bounds(f32 min_depth, f32 max_depth) {
    tracef_debug("GL renderer: set_depth_bounds(%g, %g): the driver offers no depth bounds test", min_depth,
                 max_depth);
    return false;
}

bool GlRenderer::set_clip_control(i32 origin, i32 depth_mode) {
    // Both codes are translated before anything is sent, so one bad half refuses the pair and
    // leaves the current origin and depth mode together as they were.
    const std::optional<u32> gl_origin = render_codes::clip_origin(origin);
    const std::optional<u32> gl_depth = render_codes::clip_depth_mode(depth_mode);
    if (!gl_origin || !gl_depth) {
        tracef_debug("GL renderer: set_clip_control: (%d, %d) is no origin and depth mode", origin,
                     depth_mode);
        return false;
    }
    GlRenderWindow* w = current("set_clip_control");
    if (!w) return false;
    // The entry point is null when the driver does not provide it, so it has to be tested before
    // the call through the pointer. This is a property of the window's context, hence the test
    // after the window lookup.
    if (!w->gl_.glClipControl) {
        tracef_debug("GL renderer: set_clip_control: the driver offers no clip control");
        return false;
    }
    w->gl_.glClipControl(*gl_origin, *gl_depth);
    return true;
}

// ---- Rasterizer ----

namespace {

// The pending state of the current window, changed by `change` once the code checks passed.
template <class Change>
bool change_pending(const char* operation, Change&& change) {
    GlRenderWindow* w = GlBinding::current_for(operation);
    if (!w) return false;
    // The change runs on the record kept in the window and makes no driver call. The setters below
    // therefore have no visible effect until rasterizer_apply_states sends the record, and each
    // window keeps its own pending values.
    change(*w);
    return true;
}

}  // namespace

bool GlRenderer::rasterizer_set_cull_state(bool enabled) {
    return change_pending("rasterizer_set_cull_state",
                          [&](GlRenderWindow& w) { w.pending_rasterizer_.cull = enabled; });
}

bool GlRenderer::rasterizer_set_cull_face(i32 face) {
    // The renderer's own code is stored, not the GL value. Refusing unknown codes here matters
    // because rasterizer_apply_states translates the stored code again and dereferences the result
    // without a test.
    if (!render_codes::face(face)) {
        tracef_debug("GL renderer: rasterizer_set_cull_face: %d is no face", face);
        return false;
    }
    return change_pending("rasterizer_set_cull_face",
                          [&](GlRenderWindow& w) { w.pending_rasterizer_.cull_face = face; });
}

bool GlRenderer::rasterizer_set_ccw(bool ccw) {
    return change_pending("rasterizer_set_ccw", [&](GlRenderWindow& w) { w.pending_rasterizer_.ccw = ccw; });
}

bool GlRenderer::rasterizer_set_msaa_state(bool enabled) {
    return change_pending("rasterizer_set_msaa_state",
                          [&](GlRenderWindow& w) { w.pending_rasterizer_.msaa = enabled; });
}

bool GlRenderer::rasterizer_set_polygon_mode(i32 face, i32 mode) {
    // Both codes must pass before either is stored, so a refused call leaves the earlier pair
    // whole.
    if (!render_codes::face(face) || !render_codes::polygon_mode(mode)) {
        tracef_debug("GL renderer: rasterizer_set_polygon_mode: (%d, %d) is no face and mode", face, mode);
        return false;
    }
    return change_pending("rasterizer_set_polygon_mode", [&](GlRenderWindow& w) {
        // One pair is held, not one per face. Setting the front face and then the back face before
        // an apply sends the back face's mode alone; to set them apart, apply after each call.
        w.pending_rasterizer_.polygon_face = face;
        w.pending_rasterizer_.polygon_mode = mode;
    });
}

bool GlRenderer::rasterizer_apply_states() {
    GlRenderWindow* w = current("rasterizer_apply_states");
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    // The record is read by reference and not reset, so applying twice sends the same values again
    // and a later setter changes just its own part.
    const GlRenderWindow::RasterizerState& s = w->pending_rasterizer_;
    if (s.cull)
        gl.glEnable(GL_CULL_FACE);
    else
        gl.glDisable(GL_CULL_FACE);
    // The dereference relies on the setters storing codes that render_codes accepts, and on the
    // record's initial codes being valid too. The face and the winding are sent even with culling
    // off, so they already hold if GL_CULL_FACE is enabled by name later.
    gl.glCullFace(*render_codes::face(s.cull_face));
    gl.glFrontFace(s.ccw ? GL_CCW : GL_CW);
    if (s.msaa)
        gl.glEnable(GL_MULTISAMPLE);
    else
        gl.glDisable(GL_MULTISAMPLE);
    // The same rule holds for these two codes: a new way of writing them must check them first, or
    // the dereference reads an empty optional.
    gl.glPolygonMode(*render_codes::face(s.polygon_face), *render_codes::polygon_mode(s.polygon_mode));
    return true;
}

// ---- Blending ----

bool GlRenderer::set_blending_state(bool enabled) {
    return switch_capability(GL_BLEND, enabled, "set_blending_state");
}

bool GlRenderer::set_blending_factors(i32 source, i32 destination) {
    const std::optional<u32> s = render_codes::blend_factor(source);
    const std::optional<u32> d = render_codes::blend_factor(destination);
    if (!s || !d) {
        tracef_debug("GL renderer: set_blending_factors: (%d, %d) are no blend factors", source, destination);
        return false;
    }
    GlRenderWindow* w = current("set_blending_factors");
    if (!w) return false;
    // glBlendFunc uses the one pair for colour and alpha alike. The factors are kept by the
    // context while blending is off and count once set_blending_state turns it on.
    w->gl_.glBlendFunc(*s, *d);
    return true;
}

bool GlRenderer::set_blend_equation(i32 equation) {
    // An unknown equation is refused before the window lookup, so the one in force stays.
    const std::optional<u32> e = render_codes::blend_equation(equation);
    if (!e) {
        tracef_debug("GL renderer: set_blend_equation: %d is no blend equation", equation);
        return false;
    }
    GlRenderWindow* w = current("set_blend_equation");
    if (!w) return false;
    w->gl_.glBlendEquation(*e);
    return true;
}

bool GlRenderer::set_blend_color(const f32* rgba) {
    // Four floats are read from the pointer, in the order red, green, blue, alpha; the null check
    // cannot tell a shorter array.
    if (!rgba) {
        tracef_debug("GL renderer: set_blend_color without a colour");
        return false;
    }
    GlRenderWindow* w = current("set_blend_color");
    if (!w) return false;
    // This constant matters to blend factors that refer to the constant colour or alpha; others
    // ignore it.
    w->gl_.glBlendColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
}

// ---- States and barriers by name ----

bool GlRenderer::enable_state(const char* name) {
    const std::optional<u32> capability = render_codes::state(name);
    if (!capability) {
        // A printf-style %s needs real text, so a null name is shown as "(null)".
        tracef_debug("GL renderer: enable_state: \"%s\" is no state name", name ? name : "(null)");
        return false;
    }
    // Goes through the same switch as the dedicated setters, so a state set by name and one set by
    // its own method overwrite each other; the last call wins.
    return switch_capability(*capability, true, "enable_state");
}

bool GlRenderer::disable_state(const char* name) {
    const std::optional<u32> capability = render_codes::state(name);
    if (!capability) {
        tracef_debug("GL renderer: disable_state: \"%s\" is no state name", name ? name : "(null)");
        return false;
    }
    return switch_capability(*capability, false, "disable_state");
}

// The result is meant to be passed to memory_barrier, which checks the bits again before they
// reach the driver.
u32 GlRenderer::memory_barrier_code_from_name(const char* name) { return render_codes::memory_barrier(name); }

bool GlRenderer::memory_barrier(u32 code) {
    // OpenGL raises an error for unknown barrier bits and then places no barrier, so the code is
    // checked as a whole first.
    if (!render_codes::is_memory_barrier(code)) {
        tracef_debug("GL renderer: memory_barrier: 0x%x are no barrier bits", code);
        return false;
    }
    GlRenderWindow* w = current("memory_barrier");
    if (!w) return false;
    w->gl_.glMemoryBarrier(code);
    return true;
}

// ---- Multisampling ----

i32 GlRenderer::get_msaa_samples() {
    // Reads the count recorded for the window without asking the driver, whereas
    // get_msaa_samples_2 asks for the framebuffer bound at that moment. The two can differ while
    // another framebuffer is bound.
    const GlRenderWindow* w = current("get_msaa_samples");
    return w ? static_cast<i32>(w->data.msaa_samples) : 0;
}

i32 GlRenderer::get_msaa_samples_2() {
    const GlRenderWindow* w = current("get_msaa_samples_2");
    if (!w) return 0;
    // Starts at 0 so that a query that writes nothing reports no multisampling.
    GLint samples = 0;
    w->gl_.glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

}  // namespace tdc
