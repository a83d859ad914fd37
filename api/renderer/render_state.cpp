/*
 * Sets the drawing state of a window's renderer and runs its clears, with a progress bar built
 * from the same calls at the end. A typical function finds the renderer from a window id through
 * on_renderer, or from a raw pointer through on_renderer_ptr, and runs a short lambda on it. Those
 * lambdas return nothing, so the bool cannot tell whether the renderer accepted a value.
 * Rasterizer settings take two steps, set and then apply; the shortcuts such as
 * tdn_renderer_wireframe do both in one call.
 */
#include "tdn/render_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "api/renderer/renderer_access.h"

namespace {

using tdn::CallSite;
using tdn::f32;
using tdn::i32;
using tdn::on_renderer;
using tdn::on_renderer_ptr;

using tdn::window_with_render_window;

// A text of clip control, compared whole over at most 63 characters: 1 for the text of code 1;
// code 0's text and any other give 0.
i32 clip_code(const char* text, const char* code_1) {
    constexpr size_t kCompared = 63;
    // strncmp also compares the terminator, and the codes are far shorter than the limit, so a
    // longer text does not match: "ORIGIN_UPPER_LEFT_X" differs at its eighteenth character and
    // gives 0. Case counts as well.
    return std::strncmp(text, code_1, kCompared) == 0 ? 1 : 0;
}

// The two numbers are handed unchanged to set_blending_factors, so they are codes that the
// renderer understands.
struct BlendPreset {
    const char* name;  // compared over its own length
    i32 source;
    i32 destination;
};
// "additive" and the empty name are one preset; "alpha" alone matches none.
constexpr BlendPreset kBlendPresets[] = {
    {"additive", 1, 1},
    {"multiplicative", 6, 0},
    {"alpha1", 2, 1},
    {"alpha2", 2, 5},
};

// A preset matches when the given name starts with it, so "alpha10" finds "alpha1". No preset name
// is the beginning of another, so the table's order does not decide a match; a new entry "alpha"
// would have to stand after "alpha1" and "alpha2" or it would hide them.
const BlendPreset* blend_preset(const char* name) {
    // The loop cannot match an empty name, so it is handled here. This relies on "additive"
    // staying the first entry.
    if (name[0] == '\0') return &kBlendPresets[0];
    for (const BlendPreset& p : kBlendPresets)
        if (std::strncmp(name, p.name, std::strlen(p.name)) == 0) return &p;
    return nullptr;
}

// The band's width: NaN is 0, values past the integer range stop at its ends.
i32 band_width(tdc::u32 width, f32 percent) {
    // Width 1920 at 25 percent gives 48000 / 100 = 480. The percentage is not held to 0 to 100:
    // 150 gives 2880 and -10 gives -192.
    const double bar = static_cast<double>(static_cast<f32>(width) * percent) / 100.0;
    // The range tests below are false for NaN, and converting NaN to an integer is undefined, so
    // it has to be caught first.
    if (std::isnan(bar)) return 0;
    // The comparison is made in double, which holds both integer limits exactly; a float would
    // round the upper one up to 2147483648.
    if (bar >= static_cast<double>(std::numeric_limits<i32>::max())) return std::numeric_limits<i32>::max();
    if (bar <= static_cast<double>(std::numeric_limits<i32>::min())) return std::numeric_limits<i32>::min();
    // The conversion drops the fraction: width 1366 at 33 percent is 450.78 and becomes 450.
    return static_cast<i32>(bar);
}

}  // namespace

// ---- Vertical sync, swap delay ----

bool TDN_C_Renderer_SetVsync(int window, bool enabled) {
    // The renderer needs the render window here, so the lookup asks for one instead of going
    // through on_renderer, and the result is the renderer's own answer.
    tdn::Window3d* w = window_with_render_window(window);
    return w && w->renderer->set_vsync(w->render_window, enabled);
}

bool tdn_renderer_get_vsync(int window, int* state) {
    // Tested before the window lookup, so the renderer is never handed a null place to write to.
    if (!state) return TDN_FAIL("no place for the state (%s)", tdn::window3d_label(window).c_str());
    tdn::Window3d* w = window_with_render_window(window);
    return w && w->renderer->get_vsync(w->render_window, state);
}

bool tdn_c_renderer_delay_before_swap_nv(int window, float delay) {
    tdn::Window3d* w = window_with_render_window(window);
    // The delay is passed on without conversion or range check.
    return w && w->renderer->delay_before_swap_nv(w->render_window, delay);
}

// ---- Viewport and scissor ----

bool TDN_C_Renderer_SetViewport(int window, int x, int y, int width, int height) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_viewport(nullptr, x, y, width, height); });
}
// The pointer carries no type, so the compiler cannot check it: callers of the _ptr variants must
// pass a tdc::Renderer.
bool TDN_C_Renderer_SetViewport_ptr(void* renderer, int x, int y, int width, int height) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.set_viewport(nullptr, x, y, width, height); });
}
bool TDN_C_Renderer_SetScissor(int window, int x, int y, int width, int height) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_scissor(nullptr, x, y, width, height); });
}
bool TDN_C_Renderer_SetScissor_ptr(void* renderer, int x, int y, int width, int height) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.set_scissor(nullptr, x, y, width, height); });
}
bool TDN_C_Renderer_SetViewportScissor(int window, int x, int y, int width, int height) {
    return on_renderer(window,
                       [&](tdc::Renderer& r) { r.set_viewport_scissor(nullptr, x, y, width, height); });
}
bool TDN_C_Renderer_SetViewportScissor_ptr(void* renderer, int x, int y, int width, int height) {
    return on_renderer_ptr(renderer,
                           [&](tdc::Renderer& r) { r.set_viewport_scissor(nullptr, x, y, width, height); });
}
// Rectangle and switch are separate: SetScissor hands over a rectangle without enabling the test,
// so a caller that wants clipping uses both, as the progress bar below does.
bool TDN_C_Renderer_SetScissorState(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_scissor_state(enabled); });
}

// ---- Clears ----

bool TDN_C_Renderer_ClearColorBuffer(int window, float r, float g, float b, float a) {
    // The renderer takes the four channels as one array, in the order red, green, blue, alpha. In
    // this function r is the red channel, which is why the lambda's parameter is not called r as
    // it is elsewhere.
    const f32 rgba[4] = {r, g, b, a};
    return on_renderer(window, [&](tdc::Renderer& renderer) { renderer.clear_color_buffer(rgba); });
}
bool TDN_C_Renderer_ClearColorBuffer_ptr(void* renderer, float r, float g, float b, float a) {
    const f32 rgba[4] = {r, g, b, a};
    return on_renderer_ptr(renderer, [&](tdc::Renderer& target) { target.clear_color_buffer(rgba); });
}
bool TDN_C_Renderer_ClearDepthBuffer(int window, float depth) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.clear_depth_buffer(depth); });
}
bool TDN_C_Renderer_ClearDepthBuffer_ptr(void* renderer, float depth) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.clear_depth_buffer(depth); });
}
bool TDN_C_Renderer_ClearColorDepthBuffers(int window, float r, float g, float b, float a, float depth) {
    return on_renderer(
        window, [&](tdc::Renderer& renderer) { renderer.clear_color_depth_buffers(r, g, b, a, depth); });
}
bool TDN_C_Renderer_ClearColorDepthBuffers_ptr(void* renderer, float r, float g, float b, float a,
                                               float depth) {
    return on_renderer_ptr(
        renderer, [&](tdc::Renderer& target) { target.clear_color_depth_buffers(r, g, b, a, depth); });
}
bool tdn_renderer_clear_stencil_buffer(int window, int value) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.clear_stencil_buffer(value); });
}
bool tdn_renderer_clear_color_depth_stencil_buffers(int window, float r, float g, float b, float a,
                                                    float depth, int stencil) {
    return on_renderer(window, [&](tdc::Renderer& renderer) {
        renderer.clear_color_depth_stencil_buffers(r, g, b, a, depth, stencil);
    });
}
bool tdn_renderer_clear_depth_f(int window, float depth) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.clear_depth_f(depth); });
}

// ---- Depth ----

bool TDN_C_Renderer_SetDepthTestState(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_depth_test_state(enabled); });
}
bool TDN_C_Renderer_SetDepthTestState_ptr(void* renderer, bool enabled) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.set_depth_test_state(enabled); });
}
// In the usual graphics APIs depth writes need the depth test as well, so turning on writing alone
// does not change the depth buffer.
bool tdn_renderer_set_depth_buffer_writing_state(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_depth_buffer_writing_state(enabled); });
}
bool TDN_C_Renderer_SetDepthTestFunc(int window, int function) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_depth_test_func(function); });
}
bool tdn_renderer_set_depth_range_f(int window, float near_value, float far_value) {
    // The two values are neither sorted nor clamped, so a reversed range, near 1 and far 0, goes
    // to the renderer as given.
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_depth_range_f(near_value, far_value); });
}
bool tdn_renderer_set_depth_bounds(int window, float min_depth, float max_depth) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_depth_bounds(min_depth, max_depth); });
}
// Both texts must be present before anything is set; when both are null, the message names the
// origin.
bool tdn_renderer_set_clip_control(int window, const char* origin, const char* depth_mode) {
    if (!origin || !depth_mode)
        return TDN_FAIL("no %s text (%s)", origin ? "depth-mode" : "origin",
                        tdn::window3d_label(window).c_str());
    // An unrecognised text is not reported but counts as code 0. The origin "ORIGIN_UPPER_LEFT"
    // with an unknown depth mode therefore sends 1 and 0.
    const i32 origin_code = clip_code(origin, "ORIGIN_UPPER_LEFT");
    const i32 depth_code = clip_code(depth_mode, "DEPTH_MODE_ZERO_TO_ONE");
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_clip_control(origin_code, depth_code); });
}

// ---- Rasterizer ----

bool TDN_C_Renderer_Rasterizer_SetCullState(int window, bool enabled) {
    // Calls the setter without applying it. Several rasterizer settings can be made in a row and
    // followed by one call of tdn_renderer_rasterizer_apply_states.
    return on_renderer(window, [&](tdc::Renderer& r) { r.rasterizer_set_cull_state(enabled); });
}
// The face is passed as it is, in the codes that the culling shortcuts use: 1 for back, 2 for
// front.
bool TDN_C_Renderer_Rasterizer_SetCullFace(int window, int face) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.rasterizer_set_cull_face(face); });
}
bool tdn_renderer_rasterizer_set_ccw(int window, int ccw) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.rasterizer_set_ccw(ccw != 0); });
}
bool tdn_renderer_rasterizer_set_msaa_state(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.rasterizer_set_msaa_state(enabled); });
}
bool tdn_renderer_rasterizer_set_polygon_mode(int window, int face, int mode) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.rasterizer_set_polygon_mode(face, mode); });
}
bool tdn_renderer_rasterizer_set_polygon_mode_ptr(void* renderer, int face, int mode) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.rasterizer_set_polygon_mode(face, mode); });
}
bool tdn_renderer_rasterizer_apply_states(int window) {
    return on_renderer(window, [](tdc::Renderer& r) { r.rasterizer_apply_states(); });
}
bool tdn_renderer_rasterizer_apply_states_ptr(void* renderer) {
    return on_renderer_ptr(renderer, [](tdc::Renderer& r) { r.rasterizer_apply_states(); });
}

namespace {

// The engine's own cull faces.
constexpr i32 kCullBack = 1;
constexpr i32 kCullFront = 2;
// The polygon face of the shortcuts, and their modes.
constexpr i32 kBothFaces = 3;
// Codes for rasterizer_set_polygon_mode, not the values of OpenGL's own polygon mode constants.
constexpr i32 kPoints = 0;
constexpr i32 kLines = 1;
constexpr i32 kFilled = 2;

// Face and switch are single settings shared by both shortcuts, so back and front culling do not
// add up: the later call replaces the face. Back with 1 and then front with 0 ends with face 2 and
// culling off.
bool culling(int window, i32 face, int enabled, const CallSite& site = CallSite::current()) {
    return on_renderer(
        window,
        [&](tdc::Renderer& r) {
            r.rasterizer_set_cull_face(face);
            r.rasterizer_set_cull_state(enabled != 0);
            // Comes last, so that the face and the switch just set are part of what is applied.
            r.rasterizer_apply_states();
        },
        site);
}

bool polygon_mode(int window, i32 mode, const CallSite& site = CallSite::current()) {
    return on_renderer(
        window,
        [&](tdc::Renderer& r) {
            // Affects both faces at once; different modes for front and back need
            // tdn_renderer_rasterizer_set_polygon_mode and an apply.
            r.rasterizer_set_polygon_mode(kBothFaces, mode);
            r.rasterizer_apply_states();
        },
        site);
}

}  // namespace

bool tdn_renderer_back_face_culling(int window, int enabled) { return culling(window, kCullBack, enabled); }
bool tdn_renderer_front_face_culling(int window, int enabled) { return culling(window, kCullFront, enabled); }
// Differs from tdn_renderer_rasterizer_set_ccw only by the apply, so no further call is needed;
// any non-zero value counts as true.
bool tdn_renderer_set_ccw(int window, int ccw) {
    return on_renderer(window, [&](tdc::Renderer& r) {
        r.rasterizer_set_ccw(ccw != 0);
        r.rasterizer_apply_states();
    });
}
// Likewise the set and apply form of tdn_renderer_rasterizer_set_msaa_state.
bool tdn_renderer_enable_msaa(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) {
        r.rasterizer_set_msaa_state(enabled);
        r.rasterizer_apply_states();
    });
}
bool tdn_renderer_point(int window) { return polygon_mode(window, kPoints); }
bool tdn_renderer_wireframe(int window) { return polygon_mode(window, kLines); }
bool tdn_renderer_solid(int window) { return polygon_mode(window, kFilled); }

// ---- Blending ----

bool TDN_C_Renderer_SetBlendingState(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_blending_state(enabled); });
}
bool TDN_C_Renderer_SetBlendingState_ptr(void* renderer, bool enabled) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.set_blending_state(enabled); });
}
// Source comes first, destination second, in the codes of the preset table: 1 and 1 give the same
// factors as "additive".
bool TDN_C_Renderer_SetBlendingFactors(int window, int source, int destination) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_blending_factors(source, destination); });
}
bool TDN_C_Renderer_SetBlendingFactors_ptr(void* renderer, int source, int destination) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.set_blending_factors(source, destination); });
}
bool tdn_renderer_set_blend_equation(int window, int equation) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_blend_equation(equation); });
}
bool tdn_renderer_set_blend_color(int window, float* rgba) {
    if (!rgba) return TDN_FAIL("no colour (%s)", tdn::window3d_label(window).c_str());
    // Reads exactly four floats, which the caller must provide, and gives the renderer this copy
    // instead of the caller's memory.
    const f32 copy[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_blend_color(copy); });
}
bool tdn_renderer_do_blending(int window, const char* preset) {
    if (!preset) return TDN_FAIL("no preset name (%s)", tdn::window3d_label(window).c_str());
    // An unknown name gives null and is not reported: blending is still switched on below, with
    // whatever factors were set before. The name "alpha2" sets source 2 and destination 5.
    const BlendPreset* p = blend_preset(preset);
    return on_renderer(window, [&](tdc::Renderer& r) {
        r.set_blending_state(true);
        if (p) r.set_blending_factors(p->source, p->destination);
    });
}
bool tdn_renderer_blending_off(int window) {
    // Only the switch changes; the factors are not reset here.
    return on_renderer(window, [](tdc::Renderer& r) { r.set_blending_state(false); });
}

// ---- States, barriers, buffer usage, multisampling ----

bool tdn_renderer_enable_state(int window, const char* name) {
    // Only null is refused here; an empty name goes on to the renderer.
    if (!name) return TDN_FAIL("no state name (%s)", tdn::window3d_label(window).c_str());
    return on_renderer(window, [&](tdc::Renderer& r) { r.enable_state(name); });
}
bool tdn_renderer_disable_state(int window, const char* name) {
    if (!name) return TDN_FAIL("no state name (%s)", tdn::window3d_label(window).c_str());
    return on_renderer(window, [&](tdc::Renderer& r) { r.disable_state(name); });
}
bool tdn_renderer_memory_barrier(int window, const char* name) {
    if (!name) return TDN_FAIL("no barrier name (%s)", tdn::window3d_label(window).c_str());
    // The renderer that issues the barrier also translates the name, so the code is one of its
    // own.
    return on_renderer(window,
                       [&](tdc::Renderer& r) { r.memory_barrier(r.memory_barrier_code_from_name(name)); });
}
bool tdn_renderer_force_buffer_object_usage(int window, unsigned int usage_a, unsigned int usage_b) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_forced_buffer_object_usage(usage_a, usage_b); });
}
bool tdn_renderer_get_msaa_samples(int window, int* samples, int* samples_2) {
    return on_renderer(window, [&](tdc::Renderer& r) {
        // Each pointer may be null on its own, for a caller that wants just one count. Both are
        // written inside the lambda, so they keep their values when it does not run.
        if (samples) *samples = r.get_msaa_samples();
        if (samples_2) *samples_2 = r.get_msaa_samples_2();
    });
}

// ---- Progress bar ----

bool tdn_renderer_display_progress_bar(int window, float percent) {
    // Draws and presents a whole frame by itself, so it suits moments when no other drawing is
    // under way. It does not restore what it changes: on return the viewport is the bar's strip
    // and the scissor test is off, so the next frame has to set its own viewport.
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    // Through the window, so that its context flag and the thread's record stay right.
    if (!w->context_is_current() && w->render_window) w->make_current(true);
    tdc::Renderer& r = *w->renderer;
    // Without a render window both sizes are 0, and the steps below run with an empty area.
    const tdc::u32 width = w->render_window ? w->render_window->get_width() : 0;
    const tdc::u32 height = w->render_window ? w->render_window->get_height() : 0;
    // The sizes are unsigned; capping them first keeps a value above 2147483647 from turning
    // negative in the cast.
    const i32 full_width = static_cast<i32>(std::min<tdc::u32>(width, std::numeric_limits<i32>::max()));
    const i32 full_height = static_cast<i32>(std::min<tdc::u32>(height, std::numeric_limits<i32>::max()));
    r.set_viewport(nullptr, 0, 0, full_width, full_height);
    r.clear_color_buffer_4f(0.0f, 0.0f, 0.0f, 1.0f);
    // Uses the uncapped width, since band_width does its own limiting.
    const i32 bar = band_width(width, percent);
    // The band is 20 high around the middle: a height of 600 gives 300, so it runs from 290 to
    // 310.
    const i32 mid = full_height / 2;
    // A clear is limited by the scissor rectangle and not by the viewport, so this is what keeps
    // the red clear inside the band; without it the whole window would turn red.
    r.set_scissor_state(true);
    r.set_scissor(nullptr, 0, mid - 10, bar, 20);
    r.set_viewport(nullptr, 0, mid - 10, bar, 20);
    r.clear_color_buffer_4f(1.0f, 0.0f, 0.0f, 1.0f);
    // Switched off again so that later clears cover the whole target.
    r.set_scissor_state(false);
    r.present(w->gpu, w->render_window);
    return true;
}
