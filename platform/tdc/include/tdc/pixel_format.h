#pragma once
// The stand-in core library's pixel formats and the integer codes that callers pass for them.
//
// Formats 1 and 2 have 8-bit channels, formats 3 and 4 32-bit float channels. The integer codes of
// the render-target creators map as ConvertInt2Pf shows: code 3, the script creators' default,
// gives 8-bit RGBA.
//
// The meaning the stand-in's renderers give the render-target creators' lettered values (the
// recording renderer checks only sizes, counts, samples and layers; the OpenGL renderer makes one
// colour buffer without samples so far and refuses other counts):
// - render_target_create: flag A a depth buffer, flag B rectangle textures, flag C linear
//   filtering, integer D the number of samples (0 or 1: none), flag E mipmaps;
// - render_target_create_rb_depth_color: renderbuffers, a depth buffer, integer D the samples;
// - render_target_create_cube: flag A a depth buffer, integer B the samples;
// - render_target_create_2d_array: count N layers of integer B by integer C pixels, flag A a
//   depth buffer, integer D the samples.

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

}  // namespace tdc
