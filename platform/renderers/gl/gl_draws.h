#pragma once
// Draws of the OpenGL renderer and the fixed-function state they use. A draw enables the arrays
// of the context's vertex layout, draws and disables them again, and puts back the array and
// element bindings it changed, so that nothing of a draw is left for other code of the context
// (LuaGL's client arrays among it) to read by mistake.

#include "gl_binding.h"
#include "tdc/buffer_object.h"

namespace tdc {

class GlDraws {
public:
    explicit GlDraws(BufferObjectLedger& buffers) : buffers_(buffers) {}

    bool set_vertex_layout(const VertexLayout* layout);
    bool draw(const char* operation, bool indexed, u32 primitive, u32 first, u32 count, u32 instances);
    bool set_color(f32 r, f32 g, f32 b, f32 a);
    bool set_lighting(bool on);
    bool set_point_size(f32 size);
    bool set_line_width(f32 width);
    bool set_point_sprite(bool on);

private:
    // glPointSize and glLineWidth: a positive size, or a refusal.
    using SizeSetter = decltype(&::glPointSize) GlFunctions::*;
    bool set_size(const char* operation, f32 size, SizeSetter setter);

    BufferObjectLedger& buffers_;
};

}  // namespace tdc
