// Rasterization extras of the OpenGL renderer, on the window current on the calling thread.

#include <algorithm>

#include "gl_functions.h"
#include "gl_renderer.h"
#include "tdc/log.h"

namespace tdc {

namespace {

// The current window's table, or null with a warning naming the operation.
const GlFunctions* gl_for(const char* operation) {
    const GlFunctions* gl = gl_current_functions();
    if (!gl)
        LogMgr::get().tracef_warning("GL renderer: %s without a current render window on this thread",
                                     operation);
    return gl;
}

// Null outputs are skipped, so a caller may ask for one value and pass null for the rest.
void zeros(i32* a, i32* b, i32* c) {
    for (i32* p : {a, b, c})
        if (p) *p = 0;
}

}  // namespace

bool GlRenderer::tessellation_set_num_patch_vertices(i32 count) {
    const GlFunctions* gl = gl_for("tessellation_set_num_patch_vertices");
    if (!gl) return false;
    GLint most = 0;
    // The limit comes from the driver on each call. If it reports 32, counts 1 to 32 pass, while 0
    // and 33 are refused and the earlier patch size stays in force.
    gl->glGetIntegerv(GL_MAX_PATCH_VERTICES, &most);
    if (count < 1 || count > most) {
        tracef_warning("GL renderer: tessellation_set_num_patch_vertices: %d is out of 1..%d", count, most);
        return false;
    }
    gl->glPatchParameteri(GL_PATCH_VERTICES, count);
    return true;
}

bool GlRenderer::set_line_stipple(i32 factor, u16 pattern) {
    const GlFunctions* gl = gl_for("set_line_stipple");
    if (!gl) return false;
    // A pattern with all 16 bits set draws an unbroken line, so stippling is switched off and the
    // factor is not looked at.
    if (pattern == 0xFFFF) {
        gl->glDisable(GL_LINE_STIPPLE);
        return true;
    }
    // OpenGL repeats each pattern bit 1 to 256 times. A factor of 0 becomes 1 and 300 becomes 256.
    gl->glLineStipple(std::clamp<GLint>(factor, 1, 256), pattern);
    gl->glEnable(GL_LINE_STIPPLE);
    return true;
}

bool GlRenderer::set_color_mask(u8 red, u8 green, u8 blue, u8 alpha) {
    const GlFunctions* gl = gl_for("set_color_mask");
    if (!gl) return false;
    // Any nonzero byte counts as on: 2 or 255 turns into GL_TRUE before the driver sees it.
    gl->glColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
                    alpha ? GL_TRUE : GL_FALSE);
    return true;
}

bool GlRenderer::draw_mesh_tasks(CommandList*, u32, u32) {
    tracef_debug("GL renderer: mesh tasks are not offered by the driver");
    return false;
}

void GlRenderer::conservative_rasterization_get_properties_nv(i32* a, i32* b, i32* c) { zeros(a, b, c); }

void GlRenderer::shader_thread_group_get_properties_nv(i32* a, i32* b, i32* c) { zeros(a, b, c); }

bool GlRenderer::gl1_draw_rgb_triangle_v1() {
    const GlFunctions* gl = gl_for("gl1_draw_rgb_triangle_v1");
    if (!gl) return false;
    // Immediate mode needs the compatibility profile. The corners pass through whatever matrices
    // and program are bound, as nothing is set up here, and the last colour stays current
    // afterwards.
    gl->glBegin(GL_TRIANGLES);
    gl->glColor3f(1.0f, 0.0f, 0.0f);
    gl->glVertex2f(-0.9f, -0.9f);
    gl->glColor3f(0.0f, 1.0f, 0.0f);
    gl->glVertex2f(0.9f, -0.9f);
    gl->glColor3f(0.0f, 0.0f, 1.0f);
    gl->glVertex2f(0.0f, 0.9f);
    gl->glEnd();
    return true;
}

bool GlRenderer::wait_for_gpu_completion(RendererGpu*) {
    const GlFunctions* gl = gl_for("wait_for_gpu_completion");
    if (!gl) return false;
    // glFinish blocks the calling thread until the commands issued earlier on this context are
    // complete. The device argument plays no part.
    gl->glFinish();
    return true;
}

}  // namespace tdc
