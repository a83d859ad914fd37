#pragma once
// What the codes and names of the render-state operations mean, for every renderer: each maps to
// the OpenGL value it stands for (the OpenGL renderer passes it on, the others read the meaning
// from it). A code or name outside a table has no value: renderers refuse it.
//
// Blend factors: 0 zero, 1 one, 2 source alpha, 3 source colour, 4 one minus source colour, 5 one
// minus source alpha, 6 destination colour, 7 one minus destination colour, 8 destination alpha,
// 9 one minus destination alpha, 10 source alpha saturated, 11 constant colour, 12 one minus
// constant colour, 13 constant alpha, 14 one minus constant alpha.
// Blend equations: 0 add, 1 subtract, 2 reverse subtract, 3 minimum, 4 maximum.
// Depth functions: 0 never, 1 less, 2 equal, 3 less or equal, 4 greater, 5 not equal, 6 greater or
// equal, 7 always.
// Faces (culling, polygon modes, materials): 1 back, 2 front, 3 both.
// Polygon modes: 0 points, 1 lines, 2 filled.
// Clip control: origin 0 lower left, 1 upper left; depth mode 0 from -1 to 1, 1 from 0 to 1.
// State names are the OpenGL capability names ("GL_BLEND", "GL_LIGHTING", "GL_LIGHT0" to
// "GL_LIGHT7", ...), barrier names the OpenGL barrier bit names ("GL_SHADER_STORAGE_BARRIER_BIT",
// ..., "GL_ALL_BARRIER_BITS"), compared whole.

#include <optional>

#include "tdc/types.h"

namespace tdc::render_codes {

std::optional<u32> blend_factor(i32 code);
std::optional<u32> blend_equation(i32 code);
std::optional<u32> depth_function(i32 code);
std::optional<u32> face(i32 code);
std::optional<u32> polygon_mode(i32 code);
std::optional<u32> clip_origin(i32 code);
std::optional<u32> clip_depth_mode(i32 code);
// A capability; null is none.
std::optional<u32> state(const char* name);
// The barrier's bits; 0 for a name outside the table (no barrier has no bits).
u32 memory_barrier(const char* name);
// Whether the bits are barrier bits of the table (all of them together included).
bool is_memory_barrier(u32 bits);

}  // namespace tdc::render_codes
