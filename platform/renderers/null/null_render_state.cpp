// Render state and the fixed-function passes of the recording renderer: journalled, and answered
// with what the test set.

#include <algorithm>
#include <array>
#include <mutex>

#include "null_journal.h"
#include "null_renderer.h"
#include "tdc/gpu_program.h"
#include "tdc/render_codes.h"

namespace tdc {

namespace {

using namespace null_journal;

// Journals render-state changes and fixed-function passes instead of applying them. Setters return
// what call reports, which is true unless a test made that operation fail, and their values are
// not checked for range. The getters reply from state_answers_, which a test fills and set_vsync
// also updates, so get_vsync agrees with the last accepted change. Preparing a shadow light pass
// also keeps its matrices for tests. Both pieces of state are guarded by mutex_, taken once the
// call is journalled.
const char* on_off(bool on) { return on ? "on" : "off"; }

// Needs 16 readable floats. Indices 0, 5, 10 and 15 are the multiples of 5 and form the diagonal,
// whether rows or columns come first. The comparison is exact, so a diagonal value of 0.9999 makes
// it an ordinary matrix.
bool is_identity(const f32* m) {
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    return true;
}
// Null is handled first because is_identity reads through the pointer. The journal gets just this
// word; the numbers of a shadow pass are available from last_shadow_pass_matrices.
const char* matrix_word(const f32* m) { return !m ? "none" : is_identity(m) ? "identity" : "matrix"; }

// An empty optional is journalled as "none", which keeps a missing target distinct from one whose
// id is 0.
std::optional<u32> target_id(const RenderTarget* target) {
    return target ? std::optional<u32>(target->id) : std::nullopt;
}
std::optional<u32> program_id(const GpuProgramData* program) {
    return program ? std::optional<u32>(program->get_id()) : std::nullopt;
}

}  // namespace

// Overwrites every answer, including a vsync value left by an earlier set_vsync.
void NullRenderer::set_render_state_answers(RenderStateAnswers answers) {
    std::lock_guard lock(mutex_);
    state_answers_ = answers;
}

NullRenderer::FixedFunctionMatrices NullRenderer::matrices_of(const f32* projection, const f32* modelview,
                                                              i32 a, i32 b) {
    const auto keep = [](const f32* m) {
        std::optional<std::array<f32, 16>> out;
        // The 16 floats are copied, so the caller's array may change or go away afterwards.
        // emplace has to create the array first, as an empty optional has no storage to copy into;
        // a null matrix stays an empty optional.
        if (m) std::copy(m, m + 16, out.emplace().begin());
        return out;
    };
    return {keep(projection), keep(modelview), a, b};
}

NullRenderer::FixedFunctionMatrices NullRenderer::last_shadow_pass_matrices() const {
    std::lock_guard lock(mutex_);
    return shadow_matrices_;
}

bool NullRenderer::set_vsync(RenderWindow*, bool enabled) {
    // A call set to fail returns before the stored value changes, so get_vsync keeps reporting the
    // earlier state.
    if (!call("set_vsync", on_off(enabled))) return false;
    std::lock_guard lock(mutex_);
    state_answers_.vsync = enabled ? 1 : 0;
    return true;
}

bool NullRenderer::get_vsync(RenderWindow*, i32* state) {
    // The query is journalled even when there is nowhere to put the answer, and then returns
    // false.
    if (!call("get_vsync") || !state) return false;
    std::lock_guard lock(mutex_);
    *state = state_answers_.vsync;
    return true;
}

bool NullRenderer::delay_before_swap_nv(RenderWindow*, f32 delay) {
    return call("delay_before_swap_nv", delay);
}

bool NullRenderer::set_scissor(RendererGpu*, i32 x, i32 y, i32 w, i32 h) {
    // The gpu is left out of the entry, so calls for different gpus with the same rectangle look
    // alike.
    return call("set_scissor", x, y, w, h);
}
bool NullRenderer::set_viewport_scissor(RendererGpu*, i32 x, i32 y, i32 w, i32 h) {
    return call("set_viewport_scissor", x, y, w, h);
}
bool NullRenderer::set_scissor_state(bool enabled) { return call("set_scissor_state", on_off(enabled)); }

bool NullRenderer::clear_depth_buffer(f32 depth) { return call("clear_depth_buffer", depth); }
bool NullRenderer::clear_color_depth_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth) {
    // Opaque black with depth 1 is journalled as "renderer.clear_color_depth_buffers 0 0 0 1 1".
    return call("clear_color_depth_buffers", r, g, b, a, depth);
}
bool NullRenderer::clear_stencil_buffer(i32 value) { return call("clear_stencil_buffer", value); }
bool NullRenderer::clear_color_depth_stencil_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth, i32 stencil) {
    return call("clear_color_depth_stencil_buffers", r, g, b, a, depth, stencil);
}
bool NullRenderer::clear_depth_f(f32 depth) { return call("clear_depth_f", depth); }

bool NullRenderer::set_depth_test_state(bool enabled) {
    return call("set_depth_test_state", on_off(enabled));
}
bool NullRenderer::set_depth_buffer_writing_state(bool enabled) {
    return call("set_depth_buffer_writing_state", on_off(enabled));
}
bool NullRenderer::set_depth_test_func(i32 function) { return call("set_depth_test_func", function); }
bool NullRenderer::set_depth_range_f(f32 near_value, f32 far_value) {
    return call("set_depth_range_f", near_value, far_value);
}
bool NullRenderer::set_depth_bounds(f32 min_depth, f32 max_depth) {
    return call("set_depth_bounds", min_depth, max_depth);
}
bool NullRenderer::set_clip_control(i32 origin, i32 depth_mode) {
    return call("set_clip_control", origin, depth_mode);
}

bool NullRenderer::rasterizer_set_cull_state(bool enabled) {
    return call("rasterizer_set_cull_state", on_off(enabled));
}
bool NullRenderer::rasterizer_set_cull_face(i32 face) { return call("rasterizer_set_cull_face", face); }
// Here "on" stands for counter-clockwise and "off" for the opposite winding.
bool NullRenderer::rasterizer_set_ccw(bool ccw) { return call("rasterizer_set_ccw", on_off(ccw)); }
bool NullRenderer::rasterizer_set_msaa_state(bool enabled) {
    return call("rasterizer_set_msaa_state", on_off(enabled));
}
bool NullRenderer::rasterizer_set_polygon_mode(i32 face, i32 mode) {
    return call("rasterizer_set_polygon_mode", face, mode);
}
bool NullRenderer::rasterizer_apply_states() { return call("rasterizer_apply_states"); }

bool NullRenderer::set_blending_state(bool enabled) { return call("set_blending_state", on_off(enabled)); }
bool NullRenderer::set_blending_factors(i32 source, i32 destination) {
    return call("set_blending_factors", source, destination);
}
bool NullRenderer::set_blend_equation(i32 equation) { return call("set_blend_equation", equation); }
// The Colour wrapper tells the journal to read four floats through the pointer; a null pointer is
// shown as "(null)".
bool NullRenderer::set_blend_color(const f32* rgba) { return call("set_blend_color", Colour{rgba}); }

bool NullRenderer::enable_state(const char* name) { return call("enable_state", name); }
bool NullRenderer::disable_state(const char* name) { return call("disable_state", name); }

u32 NullRenderer::memory_barrier_code_from_name(const char* name) {
    // Uses note rather than call, so a test cannot make this lookup fail; the result comes from
    // the render_codes table.
    note("memory_barrier_code_from_name", name);
    return render_codes::memory_barrier(name);
}
bool NullRenderer::memory_barrier(u32 code) { return call("memory_barrier", code); }

i32 NullRenderer::get_msaa_samples() {
    note("get_msaa_samples");
    std::lock_guard lock(mutex_);
    // The stored count is returned whatever operations are set to fail, since note has no outcome
    // to check.
    return state_answers_.msaa_samples;
}
i32 NullRenderer::get_msaa_samples_2() {
    note("get_msaa_samples_2");
    std::lock_guard lock(mutex_);
    return state_answers_.msaa_samples_2;
}

bool NullRenderer::set_texture2d_state(bool enabled) { return call("set_texture2d_state", on_off(enabled)); }
bool NullRenderer::set_depth_bias_factors(f32 first_factor, f32 second_factor) {
    return call("set_depth_bias_factors", first_factor, second_factor);
}
bool NullRenderer::set_depth_bias_state(bool enabled) {
    return call("set_depth_bias_state", on_off(enabled));
}

bool NullRenderer::shadow_mapping_prepare_light_pass(RenderTarget* target, u32 value, const f32* projection,
                                                     const f32* view, GpuProgramData* program) {
    if (!call("shadow_mapping_prepare_light_pass", target_id(target), value, matrix_word(projection),
              matrix_word(view), program_id(program)))
        return false;
    std::lock_guard lock(mutex_);
    // This pass has no integer pair, so both are kept as 0. A refused call returns earlier and
    // leaves the matrices of the previous accepted pass in place.
    shadow_matrices_ = matrices_of(projection, view, 0, 0);
    return true;
}
bool NullRenderer::shadow_mapping_finish_light_pass(RenderTarget* target, u32 value) {
    // The kept matrices are not cleared here, so a test can still read them after the pass has
    // finished.
    return call("shadow_mapping_finish_light_pass", target_id(target), value);
}
bool NullRenderer::shadow_mapping_enable_zpass_states() { return call("shadow_mapping_enable_zpass_states"); }
bool NullRenderer::shadow_mapping_disable_zpass_states() {
    return call("shadow_mapping_disable_zpass_states");
}
bool NullRenderer::shadow_mapping_enable_zpass_states_v2(i32 value) {
    // The value is journalled and otherwise unused, and nothing checks that enable and disable
    // calls come in pairs.
    return call("shadow_mapping_enable_zpass_states_v2", value);
}
bool NullRenderer::shadow_mapping_disable_zpass_states_v2(i32 value) {
    return call("shadow_mapping_disable_zpass_states_v2", value);
}

}  // namespace tdc
