#pragma once
// The stand-in core library's pixel formats and the integer codes that callers pass for them.
//
// Formats 1 and 2 have 8-bit channels, formats 3 and 4 32-bit float channels. The integer codes of
// the render-target creators map as ConvertInt2Pf shows: code 3, the script creators' default,
// gives 8-bit RGBA.
//
// The meaning the stand-in's renderers give the render-target creators' lettered values (the
// recording renderer checks only sizes, counts, samples and layers):
// - render_target_create and init_2d: flag A a depth buffer, flag B rectangle textures, flag C
//   linear filtering, integer D the number of samples (0 or 1: none), flag E mipmaps (made again
//   each time the target is unbound); a colour-buffer count of 0 with flag A makes a depth-only
//   target;
// - render_target_create_rb_depth_color: renderbuffers, its first 1 a depth buffer, integer D the
//   samples;
// - render_target_create_rect: rectangle textures, its first 1 a depth buffer, flag B linear
//   filtering, integer D the samples (OpenGL has no multisampled rectangle textures);
// - render_target_create_cube: flag A a depth buffer, integer B the samples (none on OpenGL),
//   flag C linear filtering, flag D mipmaps;
// - render_target_create_2d_array: count N layers of integer B by integer C pixels, flag A a
//   depth buffer, integer D the samples (none on OpenGL), flag E linear filtering, flag F mipmaps;
// - render_target_create_depth_only (and _rect): a depth texture; the flag makes it sampled with
//   a depth comparison (shadow lookups);
// - render_target_resolve_multisampling copies every colour buffer that both targets have;
//   render_target_resolve_multisampling_v2 copies colour buffer value A into value B, with flag A
//   the depth buffers too and flag B linear filtering when the sizes differ;
// - clears, draws and reads of cube-map and 2D-array targets work on the face or layer chosen
//   last (0 at first); bind_v2, unbind_v2 and submit_v2 take the index of an explicit API's
//   command buffer, which OpenGL ignores.

#include "tdc/types.h"

namespace tdc {

enum PIXEL_FORMAT : i32 {
    PF_UNKNOWN = 0,
    PF_R8G8B8 = 1,
    PF_R8G8B8A8 = 2,
    PF_R32G32B32F = 3,
    PF_R32G32B32A32F = 4,
};

// Codes: 1 RGB8, 2 RGB32F, 3 RGBA8, 4 RGBA32F; anything else PF_UNKNOWN.
PIXEL_FORMAT ConvertInt2Pf(i32 code);

// Channels and channel type of a pixel format; false for a format without a texel layout.
bool texel_layout(PIXEL_FORMAT format, u32* channels, bool* floats);
// Bytes of one texel of the format (3, 4, 12 or 16); 0 for a format without a texel layout.
u32 texel_bytes(i32 format);

}  // namespace tdc
