#pragma once
// Drawing vertices the core library computed on the CPU: they go into a buffer that lives for
// one draw only, read as a position and a colour of four floats each.

#include <vector>

#include "tdc/types.h"

namespace tdc {

class Renderer;

struct StreamVertex {
    f32 position[4];
    f32 colour[4];
};

// Draws the vertices as the primitive through the current matrices (and the current program, if
// any); nothing to draw is true.
bool draw_stream(Renderer* renderer, u32 primitive, const std::vector<StreamVertex>& vertices);

}  // namespace tdc
