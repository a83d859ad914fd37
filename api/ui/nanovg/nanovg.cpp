// The exported vector-graphics family over the core library's layer: init and terminate find the
// current window's renderer; every other export forwards its arguments as they are.

#include "tdn/nanovg.h"

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/nvg.h"
#include "tdc/renderer.h"

namespace {

// The current window with a renderer; null, traced as the caller's failure, without an engine
// kernel or such a window.
tdn::Window3d* current_window(const tdn::CallSite& site = tdn::CallSite::current()) {
    // The comma operator records the failure first and then yields the null pointer, which keeps
    // the trace and the return in one statement. The default site is evaluated where
    // current_window is called, not in here. The kernel is tested before the window lookup runs.
    if (!tdn::engine_kernel()) return tdn::fail_at(site, "no engine kernel"), nullptr;
    // A null from the lookup skips the renderer test below and is returned without a further trace
    // from this function.
    tdn::Window3d* w = tdn::window3d_or_fail(0, site);
    // Callers use w->renderer straight after a non-null answer, and terminate calls a method on
    // it, so a window without a renderer has to count as a failure here.
    if (w && !w->renderer) return tdn::fail_at(site, "the current window has no renderer"), nullptr;
    return w;
}

// The forwards that answer true.
template <class... A>
bool forward(void (*op)(A...), A... args) {
    // A is deduced both from the function pointer and from the arguments, so the types must agree
    // exactly: a float* passed to an op that takes const float* would not compile through this
    // helper and needs a direct call. With an empty pack it also serves ops without arguments,
    // such as begin_path.
    op(args...);
    // The op returns void, so true means that the call was made and says nothing about what it
    // drew.
    return true;
}

}  // namespace

bool tdn_nanovg_init(bool antialias) {
    tdn::Window3d* w = current_window();
    // Without a window the && stops early: the core init is not called and the answer is false.
    // Otherwise the core's own result is returned.
    return w && tdc::nvg::init(w->renderer, antialias);
}

// Call this while the window and its renderer still exist. Once the lookup fails, the answer is
// false and the core layer is not terminated.
bool tdn_nanovg_terminate() {
    tdn::Window3d* w = current_window();
    if (!w) return false;
    // The frame's texture may still be read by frames in flight.
    if (w->renderer->get_api_type() == tdc::RENDERER_API_VULKAN) w->renderer->wait_for_gpu_completion(w->gpu);
    // This must come after the wait above. The renderer is looked up afresh, not remembered from
    // init, so it belongs to whichever window is current now.
    tdc::nvg::terminate(w->renderer);
    return true;
}

// No window is looked up here, so true does not show that init has succeeded; the caller keeps the
// order of init, begin_frame and end_frame.
bool tdn_nanovg_begin_frame(int width, int height, float pixel_ratio) {
    tdc::nvg::begin_frame(width, height, pixel_ratio);
    return true;
}

bool tdn_nanovg_end_frame() {
    tdc::nvg::end_frame();
    return true;
}

// The mouse position comes before the size here, while demo_eyes_draw takes it after the
// rectangle. The result is the core's own, so it can be false.
bool tdn_nanovg_render_demo(int mouse_x, int mouse_y, int width, int height, float time) {
    return tdc::nvg::render_demo(mouse_x, mouse_y, width, height, time);
}

// The core's result is passed on, so a caller can tell a failed load from a successful one.
bool tdn_nanovg_load_font(const char* name, const char* file) { return tdc::nvg::load_font(name, file); }

bool tdn_nanovg_text_draw(float size, const char* face, int alignment, float x, float y, float r, float g,
                          float b, float a, const char* text) {
    return forward(tdc::nvg::text_draw, size, face, alignment, x, y, r, g, b, a, text);
}

// text_prepare and text_render split the ten arguments of text_draw: size, face and alignment
// here, then position, colour and text there. Nothing is kept in this layer between the two calls.
bool tdn_nanovg_text_prepare(float size, const char* face, int alignment) {
    return forward(tdc::nvg::text_prepare, size, face, alignment);
}

bool tdn_nanovg_text_render(float x, float y, float r, float g, float b, float a, const char* text) {
    return forward(tdc::nvg::text_render, x, y, r, g, b, a, text);
}

bool tdn_nanovg_rounded_rect_draw_fill_color(float x, float y, float w, float h, float radius, float r,
                                             float g, float b, float a) {
    return forward(tdc::nvg::rounded_rect_draw_fill_color, x, y, w, h, radius, r, g, b, a);
}

// Both colour pointers go to the core without a null test or a copy, so the arrays have to last
// for the duration of the call.
bool tdn_nanovg_rounded_rect_draw_fill_gradient(float x, float y, float w, float h, float radius, float* top,
                                                float* bottom) {
    tdc::nvg::rounded_rect_draw_fill_gradient(x, y, w, h, radius, top, bottom);
    return true;
}

// All ten parameters are floats, so swapping radius and width, or shifting the colour by one,
// still compiles. Keep the order equal to that of the core function.
bool tdn_nanovg_rounded_rect_draw_stroke(float x, float y, float w, float h, float radius, float width,
                                         float r, float g, float b, float a) {
    return forward(tdc::nvg::rounded_rect_draw_stroke, x, y, w, h, radius, width, r, g, b, a);
}

bool tdn_nanovg_circle_draw_stroke(float cx, float cy, float radius, float width, float r, float g, float b,
                                   float a) {
    return forward(tdc::nvg::circle_draw_stroke, cx, cy, radius, width, r, g, b, a);
}

bool tdn_nanovg_circle_draw_fill_color(float cx, float cy, float radius, float r, float g, float b, float a) {
    return forward(tdc::nvg::circle_draw_fill_color, cx, cy, radius, r, g, b, a);
}

bool tdn_nanovg_circle_draw_fill_gradient(float cx, float cy, float radius, float* centre, float* rim) {
    tdc::nvg::circle_draw_fill_gradient(cx, cy, radius, centre, rim);
    return true;
}

bool tdn_nanovg_check_box_draw(float x, float y, float w, float h, bool checked, const char* label,
                               float* box, float* check) {
    tdc::nvg::check_box_draw(x, y, w, h, checked, label, box, check);
    return true;
}

bool tdn_nanovg_slider_draw(float value, float x, float y, float w, float h, float* colour) {
    tdc::nvg::slider_draw(value, x, y, w, h, colour);
    return true;
}

bool tdn_nanovg_label_draw(const char* text, float x, float y, float w, float h, float* colour) {
    tdc::nvg::label_draw(text, x, y, w, h, colour);
    return true;
}

bool tdn_nanovg_button_draw(int icon, const char* label, float x, float y, float w, float h, float* colour) {
    tdc::nvg::button_draw(icon, label, x, y, w, h, colour);
    return true;
}

// Two script rows end here, window_draw and window_draw_v2, and they differ only in what they
// supply for body and title_colour. A change to this signature affects both.
bool tdn_nanovg_window_draw(const char* title, float x, float y, float w, float h, float* body,
                            float* title_colour) {
    tdc::nvg::window_draw(title, x, y, w, h, body, title_colour);
    return true;
}

bool tdn_nanovg_demo_graph_draw(float x, float y, float w, float h, float time) {
    return forward(tdc::nvg::demo_graph_draw, x, y, w, h, time);
}

bool tdn_nanovg_demo_eyes_draw(float x, float y, float w, float h, float mouse_x, float mouse_y, float time) {
    return forward(tdc::nvg::demo_eyes_draw, x, y, w, h, mouse_x, mouse_y, time);
}

// The path calls carry only geometry, and stroke and fill_color carry only width and colour. They
// meet in state held by the core layer, so the order in which a caller issues them matters.
bool tdn_nanovg_begin_path() { return forward(tdc::nvg::begin_path); }
bool tdn_nanovg_close_path() { return forward(tdc::nvg::close_path); }
bool tdn_nanovg_path_winding(int winding) { return forward(tdc::nvg::path_winding, winding); }
bool tdn_nanovg_move_to(float x, float y) { return forward(tdc::nvg::move_to, x, y); }
bool tdn_nanovg_line_to(float x, float y) { return forward(tdc::nvg::line_to, x, y); }

bool tdn_nanovg_bezier_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    return forward(tdc::nvg::bezier_to, c1x, c1y, c2x, c2y, x, y);
}

bool tdn_nanovg_stroke(float width, float r, float g, float b, float a) {
    return forward(tdc::nvg::stroke, width, r, g, b, a);
}

bool tdn_nanovg_fill_color(float r, float g, float b, float a) {
    return forward(tdc::nvg::fill_color, r, g, b, a);
}

bool tdn_nanovg_fill_paint_linear_gradient(float sx, float sy, float ex, float ey, float* c1, float* c2) {
    tdc::nvg::fill_paint_linear_gradient(sx, sy, ex, ey, c1, c2);
    return true;
}

bool tdn_nanovg_fill_paint_box_gradient(float x, float y, float w, float h, float radius, float feather,
                                        float* c1, float* c2) {
    tdc::nvg::fill_paint_box_gradient(x, y, w, h, radius, feather, c1, c2);
    return true;
}

bool tdn_nanovg_fill_paint_radial_gradient(float cx, float cy, float inner, float outer, float* c1,
                                           float* c2) {
    tdc::nvg::fill_paint_radial_gradient(cx, cy, inner, outer, c1, c2);
    return true;
}

bool tdn_nanovg_circle(float cx, float cy, float radius) { return forward(tdc::nvg::circle, cx, cy, radius); }

bool tdn_nanovg_ellipse(float cx, float cy, float rx, float ry) {
    return forward(tdc::nvg::ellipse, cx, cy, rx, ry);
}

bool tdn_nanovg_rounded_rect(float x, float y, float w, float h, float radius) {
    return forward(tdc::nvg::rounded_rect, x, y, w, h, radius);
}

bool tdn_nanovg_rect(float x, float y, float w, float h) { return forward(tdc::nvg::rect, x, y, w, h); }

bool tdn_nanovg_font_params(float size, const char* face, float letter_spacing) {
    return forward(tdc::nvg::font_params, size, face, letter_spacing);
}

bool tdn_nanovg_text_params(int alignment, float line_height, float wrap_width) {
    return forward(tdc::nvg::text_params, alignment, line_height, wrap_width);
}

// Size, face, alignment and colour are not arguments here, unlike in text_draw, so they have to
// come from what the core layer already holds, for example after font_params and text_params.
bool tdn_nanovg_text(float x, float y, const char* text) { return forward(tdc::nvg::text, x, y, text); }

bool tdn_nanovg_text_bounds(float x, float y, float* bounds, const char* text) {
    // This is the one pointer argument tested in this layer, because the core writes its results
    // through it. The script row supplies room for four floats, and other callers need to do the
    // same. The text is passed on untested.
    if (!bounds) return TDN_FAIL("no bounds pointer");
    tdc::nvg::text_bounds(x, y, bounds, text);
    return true;
}

bool tdn_nanovg_reset() { return forward(tdc::nvg::reset); }
// save and restore answer true unconditionally, so an unbalanced pair does not show in the return
// value.
bool tdn_nanovg_save() { return forward(tdc::nvg::save); }
bool tdn_nanovg_restore() { return forward(tdc::nvg::restore); }
bool tdn_nanovg_reset_transform() { return forward(tdc::nvg::reset_transform); }
bool tdn_nanovg_translate(float x, float y) { return forward(tdc::nvg::translate, x, y); }
bool tdn_nanovg_rotate(float angle) { return forward(tdc::nvg::rotate, angle); }
bool tdn_nanovg_scale(float x, float y) { return forward(tdc::nvg::scale, x, y); }
