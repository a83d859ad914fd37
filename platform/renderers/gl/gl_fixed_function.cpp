// Fixed-function passes of the compatibility context: 2D texturing, depth bias, and the light
// passes and depth-only states of shadow maps.

#include "gl_binding.h"
#include "gl_renderer.h"

namespace tdc {

// OpenGL keeps this enable per texture unit, so it counts for the unit that is active at the call.
bool GlRenderer::set_texture2d_state(bool enabled) {
    return switch_capability(GL_TEXTURE_2D, enabled, "set_texture2d_state");
}

// Stores the slope factor and the constant units only; they move no depth until
// GL_POLYGON_OFFSET_FILL is enabled. zpass_states with units overwrites both.
bool GlRenderer::set_depth_bias_factors(f32 first_factor, f32 second_factor) {
    GlRenderWindow* w = GlBinding::current_for("set_depth_bias_factors");
    if (!w) return false;
    w->gl_.glPolygonOffset(first_factor, second_factor);
    return true;
}

bool GlRenderer::set_depth_bias_state(bool enabled) {
    return switch_capability(GL_POLYGON_OFFSET_FILL, enabled, "set_depth_bias_state");
}

// The target is bound first so that the depth clear reaches it and not the framebuffer bound
// before. A null `target` keeps the current binding, a null matrix keeps the one loaded, and a
// null `program` leaves the bound program alone.
bool GlRenderer::shadow_mapping_prepare_light_pass(RenderTarget* target, u32 value, const f32* projection,
                                                   const f32* view, GpuProgramData* program) {
    if (!GlBinding::current_for("shadow_mapping_prepare_light_pass")) return false;
    if (target && !targets_.bind(target)) return false;
    if (value != 0) clear_depth_buffer(1.0f);
    load_fixed_function_matrices(projection, view, 0, 0);
    if (program && !gpu_program_bind(program)) return false;
    return true;
}

// Both arguments are ignored: a null target goes to the bind whatever the pass drew into.
bool GlRenderer::shadow_mapping_finish_light_pass(RenderTarget*, u32) { return targets_.bind(nullptr); }

// Depth only (on), or colour writes back (off); with an offset, the polygon offset of filled
// polygons too, `units` its units.
bool GlRenderer::zpass_states(bool on, const i32* units) {
    GlRenderWindow* w = GlBinding::current_for(on ? "shadow_mapping_enable_zpass_states"
                                                  : "shadow_mapping_disable_zpass_states");
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    const GLboolean colour = on ? GL_FALSE : GL_TRUE;
    gl.glColorMask(colour, colour, colour, colour);
    if (on) {
        // OpenGL writes no depth while the depth test is off, so a depth-only pass needs the test
        // as well as the mask. Switching the states off leaves both enabled.
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthMask(GL_TRUE);
    }
    if (units) {
        if (on) {
            // With units of 4, a polygon's depth moves by its slope times 1 plus 4 of the smallest
            // resolvable depth steps.
            gl.glPolygonOffset(1.0f, static_cast<f32>(*units));
            gl.glEnable(GL_POLYGON_OFFSET_FILL);
        } else {
            // Only the enable goes; factor and units stay set for whoever enables the offset next.
            gl.glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }
    return true;
}

bool GlRenderer::shadow_mapping_enable_zpass_states() { return zpass_states(true, nullptr); }
bool GlRenderer::shadow_mapping_disable_zpass_states() { return zpass_states(false, nullptr); }
bool GlRenderer::shadow_mapping_enable_zpass_states_v2(i32 value) { return zpass_states(true, &value); }
// On the way off the value is never read; passing its address is what selects the offset branch.
bool GlRenderer::shadow_mapping_disable_zpass_states_v2(i32 value) { return zpass_states(false, &value); }

}  // namespace tdc
