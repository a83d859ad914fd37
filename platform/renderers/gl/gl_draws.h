#pragma once
// Draws of the OpenGL renderer and the fixed-function state they use. Nothing of a draw is left
// for other code of the context (LuaGL's client arrays among it) to read by mistake: a draw with a
// vertex layout reads its arrays from the window's own vertex array object, bound for the draw
// and unbound after it, which keeps what the draw before put there so that only what differs is
// set again (the built-in arrays only when the bound program reads them); where the context cannot
// do that (before OpenGL 4.3), and for a draw without arrays, which reads the client arrays, the
// draw enables the layout's arrays, draws and disables them again, and puts back the array and
// element bindings it changed.

#include "gl_binding.h"
#include "gl_programs.h"
#include "tdc/buffer_object.h"

namespace tdc {

class GlDraws {
public:
    GlDraws(BufferObjectLedger& buffers, const GlPrograms& programs)
        : buffers_(buffers), programs_(programs) {}

    // With `kept` (a layout its caller keeps unchanged), the check is made only when the buffers
    // changed since the one kept there.
    bool set_vertex_layout(const VertexLayout* layout, BufferObjectLedger::CheckedLayout* kept = nullptr);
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
    const GlPrograms& programs_;
};

}  // namespace tdc
