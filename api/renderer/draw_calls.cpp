// Draw calls and rasterization extras: the window's renderer gets the arguments unchanged; the
// draws are the seam's array draws with whatever is bound.

#include "tdn/draw_calls.h"

#include "api/renderer/renderer_access.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace {

// Common end of the array draws. The default argument for site is evaluated where draw is called
// and handed on to renderer_or_fail, so that a failure can be tied to the calling function and not
// to this helper.
bool draw(int window, tdc::u32 primitive, tdc::u32 first, tdc::u32 count, tdc::u32 instances,
          const tdn::CallSite& site = tdn::CallSite::current()) {
    tdc::Renderer* r = tdn::renderer_or_fail(window, site);
    if (!r) return false;
    // True means only that the draw was issued; draw_arrays reports nothing back here.
    r->draw_arrays(primitive, first, count, instances);
    return true;
}

}  // namespace

// The count is passed on as a signed int, with no limit applied on this side.
bool tdn_renderer_tessellation_set_num_patch_vertices(int window, int count) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->tessellation_set_num_patch_vertices(count);
    return true;
}

// In the draw functions that go through draw(), a is the first vertex and b the count, with one
// instance unless stated. For example a = 10 and b = 3 draws vertices 10, 11 and 12.
bool tdn_renderer_draw_points(int window, unsigned int a, unsigned int b) {
    return draw(window, tdc::PRIMITIVE_POINTS, a, b, 1);
}
bool tdn_renderer_draw_lines(int window, unsigned int a, unsigned int b) {
    return draw(window, tdc::PRIMITIVE_LINES, a, b, 1);
}
bool tdn_renderer_draw_lines_strip(int window, unsigned int a, unsigned int b) {
    return draw(window, tdc::PRIMITIVE_LINE_STRIP, a, b, 1);
}
// Differs from the strip form in the primitive alone: a loop also joins the last vertex to the
// first.
bool tdn_renderer_draw_lines_loop(int window, unsigned int a, unsigned int b) {
    return draw(window, tdc::PRIMITIVE_LINE_LOOP, a, b, 1);
}
bool tdn_renderer_draw_triangles(int window, unsigned int a, unsigned int b) {
    return draw(window, tdc::PRIMITIVE_TRIANGLES, a, b, 1);
}
// type must already be one of the tdc primitive values, because it is cast and not translated.
// Negative arguments wrap: a count of -1 becomes 4294967295.
bool tdn_renderer_draw_primitives(int window, int type, int a, int b) {
    return draw(window, static_cast<tdc::u32>(type), static_cast<tdc::u32>(a), static_cast<tdc::u32>(b), 1);
}
// The one array draw where the caller sets the instance count; passing 1 gives the same draw as
// the function above.
bool tdn_renderer_draw_primitives_instancing(int window, int type, int a, int b, int instances) {
    return draw(window, static_cast<tdc::u32>(type), static_cast<tdc::u32>(a), static_cast<tdc::u32>(b),
                static_cast<tdc::u32>(instances));
}

// Bypasses draw() because mesh tasks use another renderer call, which takes neither a primitive
// type nor an instance count.
bool tdn_renderer_draw_mesh_tasks(int window, unsigned int a, unsigned int b) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->draw_mesh_tasks(nullptr, a, b);
    return true;
}

bool tdn_renderer_set_line_width(int window, float width) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->set_line_width(width);
    return true;
}

bool tdn_renderer_set_line_stipple(int window, int factor, unsigned short pattern) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->set_line_stipple(factor, pattern);
    return true;
}

bool tdn_renderer_set_color_mask(int window, unsigned char red, unsigned char green, unsigned char blue,
                                 unsigned char alpha) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->set_color_mask(red, green, blue, alpha);
    return true;
}

// The three pointers go to the renderer as they are. Without a renderer they are not written, so
// check the result before reading them.
bool tdn_renderer_conservative_rasterization_get_properties_nv(int window, int* a, int* b, int* c) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->conservative_rasterization_get_properties_nv(a, b, c);
    return true;
}

bool tdn_renderer_conservative_rasterization_set_sub_pixel_precision_bias_nv(int window, int x_bits,
                                                                             int y_bits) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->conservative_rasterization_set_sub_pixel_precision_bias_nv(x_bits, y_bits);
    return true;
}

// The outputs follow the same rule as above: they mean something only when the result is true.
bool tdn_renderer_shader_thread_group_get_properties_nv(int window, int* a, int* b, int* c) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->shader_thread_group_get_properties_nv(a, b, c);
    return true;
}

bool tdn_renderer_gl1_draw_rgb_triangle_v1(int window) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return false;
    r->gl1_draw_rgb_triangle_v1();
    return true;
}
