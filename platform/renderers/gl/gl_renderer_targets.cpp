// The OpenGL renderer's render-target operations: the creators' values turned into shapes (their
// meaning is documented in tdc/pixel_format.h), the rest handed to the target table.

#include "gl_renderer.h"
#include "tdc/log.h"

namespace tdc {

namespace {

// Gathers the creators' positional values into named fields. It knows two kinds, rectangle and 2D;
// creators of other kinds overwrite `kind` afterwards. `layers` and `compare` keep the defaults of
// Shape. The neighbouring flags are all bool, so swapping depth, rectangle and linear would still
// compile.
GlTargets::Shape plain_shape(u32 width, u32 height, PIXEL_FORMAT format, u64 colours, bool depth,
                             bool rectangle, bool linear, i32 samples, bool mipmaps) {
    GlTargets::Shape s;
    s.kind = rectangle ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
    s.format = format;
    s.width = width;
    s.height = height;
    s.colours = colours;
    s.depth = depth;
    s.linear = linear;
    s.samples = samples;
    s.mipmaps = mipmaps;
    return s;
}

// Zero colours with depth on makes a target with a depth buffer alone, which is why the format is
// PF_UNKNOWN. Sampling is not linear, and `compare` is the one field plain_shape does not take.
GlTargets::Shape depth_shape(u32 width, u32 height, bool rectangle, bool compare) {
    GlTargets::Shape s = plain_shape(width, height, PF_UNKNOWN, 0, true, rectangle, false, 0, false);
    s.compare = compare;
    return s;
}

}  // namespace

// The short form fixes everything but the size: one R8G8B8A8 colour buffer, no depth, linear
// sampling, no multisampling and no mipmaps.
RenderTarget* GlRenderer::render_target_create(u32 width, u32 height) {
    return targets_.create(plain_shape(width, height, PF_R8G8B8A8, 1, false, false, true, 0, false),
                           "render_target_create");
}
bool GlRenderer::render_target_destroy(RenderTarget* target) { return targets_.destroy(target); }

// The unnamed-looking flags map in order: a is depth, b rectangle, c linear, d the sample count
// and e mipmaps.
RenderTarget* GlRenderer::render_target_create(RendererGpu*, u32 width, u32 height, PIXEL_FORMAT format,
                                               u64 color_count, bool a, bool b, bool c, i32 d, bool e) {
    return targets_.create(plain_shape(width, height, format, color_count, a, b, c, d, e),
                           "render_target_create");
}
RenderTarget* GlRenderer::render_target_create_rb_depth_color(RendererGpu*, u32 width, u32 height,
                                                              PIXEL_FORMAT format, u32 depth, u64 color_count,
                                                              u32, i32 d) {
    // `depth` counts just as zero or not, so 16 and 24 ask for the same depth buffer here.
    GlTargets::Shape s = plain_shape(width, height, format, color_count, depth != 0, false, true, d, false);
    // Replaces the texture kind that plain_shape chose, so it must come after that call.
    s.kind = GL_RENDERBUFFER;
    return targets_.create(s, "render_target_create_rb_depth_color");
}
RenderTarget* GlRenderer::render_target_create_rect(RendererGpu*, u32 width, u32 height, PIXEL_FORMAT format,
                                                    u32 depth, u32, bool b, u32, i32 d) {
    // Here b is linear and d the sample count; the rectangle kind, the single colour buffer and
    // the lack of mipmaps are fixed.
    return targets_.create(plain_shape(width, height, format, 1, depth != 0, true, b, d, false),
                           "render_target_create_rect");
}
RenderTarget* GlRenderer::render_target_create_cube(RendererGpu*, u32 size, PIXEL_FORMAT format, bool a,
                                                    i32 b, bool c, bool d) {
    // One size serves both sides, as cube faces are square. The values are not passed in parameter
    // order: a is depth, c linear, b the sample count and d mipmaps.
    GlTargets::Shape s = plain_shape(size, size, format, 1, a, false, c, b, d);
    s.kind = GL_TEXTURE_CUBE_MAP;
    return targets_.create(s, "render_target_create_cube");
}
RenderTarget* GlRenderer::render_target_create_2d_array(RendererGpu*, u64 count, bool a, i32 b, i32 c,
                                                        PIXEL_FORMAT format, i32 d, bool e, bool f) {
    // The sides start at 0 because b and c are signed and are converted below. a is depth, e
    // linear, d the sample count and f mipmaps.
    GlTargets::Shape s = plain_shape(0, 0, format, 1, a, false, e, d, f);
    s.kind = GL_TEXTURE_2D_ARRAY;
    // A negative side reads as past every limit.
    s.width = b < 0 ? ~0ull : static_cast<u64>(b);
    s.height = c < 0 ? ~0ull : static_cast<u64>(c);
    s.layers = count;
    return targets_.create(s, "render_target_create_2d_array");
}
// `flag` becomes the shape's `compare`; the last value is ignored.
RenderTarget* GlRenderer::render_target_create_depth_only(RendererGpu*, u32 width, u32 height, bool flag,
                                                          u32) {
    return targets_.create(depth_shape(width, height, false, flag), "render_target_create_depth_only");
}
RenderTarget* GlRenderer::render_target_create_depth_only_rect(RendererGpu*, u32 width, u32 height, bool flag,
                                                               u32) {
    return targets_.create(depth_shape(width, height, true, flag), "render_target_create_depth_only_rect");
}
// The first half of a two-step creation; render_target_init_2d later gives the same target its
// shape.
RenderTarget* GlRenderer::render_target_alloc() { return targets_.alloc(); }
bool GlRenderer::render_target_init_2d(RendererGpu*, RenderTarget* target, u32 width, u32 height, i32 format,
                                       u64 color_count, bool a, bool b, bool c, i32 d, bool e) {
    // The format arrives as a plain integer and is converted first; the flags then mean the same
    // as in the long render_target_create.
    return targets_.init(target,
                         plain_shape(width, height, ConvertInt2Pf(format), color_count, a, b, c, d, e),
                         "render_target_init_2d");
}
bool GlRenderer::render_target_kill(RendererGpu*, RenderTarget* target) { return targets_.destroy(target); }

RenderTarget* GlRenderer::render_target_get_current() { return targets_.current(); }
bool GlRenderer::render_target_bind(RenderTarget* target) { return targets_.bind(target); }
// The target is ignored: whatever is bound is unbound, even if the caller names another one.
bool GlRenderer::render_target_unbind(RenderTarget*) { return targets_.unbind(); }
bool GlRenderer::render_target_bind_v2(RenderTarget* target, u32) { return targets_.bind(target); }
bool GlRenderer::render_target_unbind_v2(RenderTarget*, u32) { return targets_.unbind(); }

void GlRenderer::render_target_2d_array_set_draw_layer(RenderTarget* target, u64 layer) {
    targets_.set_layer(target, layer, "render_target_2d_array_set_draw_layer");
}
void GlRenderer::render_target_cubemap_set_draw_face(RenderTarget* target, i32 face) {
    // Faces share the layer path with arrays. A negative face becomes 2^64 - 1, which is no face
    // of a cube, instead of passing for a small index.
    targets_.set_layer(target, face < 0 ? ~0ull : static_cast<u64>(face),
                       "render_target_cubemap_set_draw_face");
}
// The index is checked in clear_color. Its result is dropped here, so a refused clear shows in the
// log alone.
void GlRenderer::render_target_clear_color_buffer(RenderTarget* target, i32 index, f32 r, f32 g, f32 b,
                                                  f32 a) {
    const f32 rgba[4] = {r, g, b, a};
    targets_.clear_color(target, index, rgba);
}
void GlRenderer::render_target_clear_depth_buffer(RenderTarget* target, f32 depth) {
    targets_.clear_depth(target, depth);
}
void GlRenderer::render_target_resize(RenderTarget* target, u32 width, u32 height) {
    targets_.resize(target, width, height);
}
void GlRenderer::render_target_resolve_multisampling(u32 source, u32, u32, u32 destination, u32, u32) {
    // Null indices pair the colour buffers by position; depth is left out and linear filtering is
    // permitted. The four unnamed numbers have no effect.
    targets_.resolve(source, destination, nullptr, nullptr, false, true);
}
void GlRenderer::render_target_resolve_multisampling_v2(u32 source, u32, u32, u32 destination, u32, u32,
                                                        bool flag_a, bool flag_b, u64 value_a, u64 value_b) {
    // value_a picks the source's colour buffer and value_b the destination's; flag_a adds depth
    // and flag_b permits linear filtering. The addresses are those of parameters, so resolve must
    // not keep them.
    targets_.resolve(source, destination, &value_a, &value_b, flag_a, flag_b);
}

}  // namespace tdc
