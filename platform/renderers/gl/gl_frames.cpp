// Frames, present and the drawing state the engine sets through the renderer.

#include <algorithm>
#include <cstring>

#include "gl_binding.h"
#include "gl_renderer.h"

namespace tdc {

void GlRenderer::frame_begin(RendererGpu*, RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "frame_begin");
    if (!w || !GlBinding::bind(w)) return;
    // A frame draws into the window, whatever target the last one left bound.
    w->gl_.glBindFramebuffer(GL_FRAMEBUFFER, w->framebuffer_);
    buffers_.collect(*w);
}

bool GlRenderer::frame_end(RendererGpu*, RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "frame_end");
    if (!w) return false;
    // A context handed over to another thread is that thread's to end and present.
    ScopedContext scope(w, true);
    if (scope.held_elsewhere()) return true;
    if (!scope.ok()) return false;
    end_open_display_list(*w, "frame_end");
    // Only another context needs the frame flushed to see it. This context's own read-back (the
    // presented image) and a swap flush it anyway, and so does letting the context go.
    if (GlBinding::objects_seen_elsewhere(w)) w->gl_.glFlush();
    return true;
}

// A frame never ends inside a display list: what was drawn after it opened would be compiled
// instead of drawn, and a context that goes with a list open leaks it in the driver.
void GlRenderer::end_open_display_list(GlRenderWindow& w, const char* operation) {
    const GlFunctions& gl = w.gl_;
    GLint open = 0;
    gl.glGetIntegerv(GL_LIST_INDEX, &open);
    if (open == 0) return;
    gl.glEndList();
    if (w.open_list_traced_) return;
    w.open_list_traced_ = true;
    tracef_warning("GL renderer: %s: display list %d was left open (glNewList without glEndList); ended here",
                   operation, open);
}

bool GlRenderer::present(RendererGpu*, RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "present");
    if (!w) return false;
    // A context handed over to another thread is that thread's to end and present.
    ScopedContext scope(w, true);
    if (scope.held_elsewhere()) return true;
    if (!scope.ok()) return false;
    const GlFunctions& gl = w->gl_;
    const u32 width = w->fb_width_;
    const u32 height = w->fb_height_;
    const size_t row = static_cast<size_t>(width) * 4;
    w->readback_.resize(row * height);
    GLint read_before = 0;
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_before);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, w->framebuffer_);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                    GL_UNSIGNED_BYTE, w->readback_.data());
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_before));
    {
        // Kept as read; the buffer of the frame before takes the next read-back.
        std::lock_guard lock(w->presented_mutex_);
        w->presented_.width = width;
        w->presented_.height = height;
        w->presented_.rgba.swap(w->readback_);
        w->has_presented_ = true;
    }
    return w->backend_->swap_buffers(w->context_.get(), GlFrame{w->framebuffer_, width, height});
}

bool GlRenderer::read_presented_image(RenderWindow* window, PresentedImage* out) {
    auto* w = dynamic_cast<GlRenderWindow*>(window);
    if (!w || !out) {
        tracef_error("GL renderer: read_presented_image: %s",
                     out ? "not an OpenGL render window" : "no output");
        return false;
    }
    std::lock_guard lock(w->presented_mutex_);
    if (!w->has_presented_) return false;
    // OpenGL's rows run from the bottom up; the presented image's from the top down.
    const PresentedImage& p = w->presented_;
    const size_t row = static_cast<size_t>(p.width) * 4;
    out->width = p.width;
    out->height = p.height;
    out->rgba.resize(row * p.height);
    for (u32 y = 0; y < p.height; ++y)
        std::memcpy(out->rgba.data() + row * y, p.rgba.data() + row * (p.height - 1 - y), row);
    return true;
}

void GlRenderer::gpu_sync(RendererGpu*) {
    if (const GlFunctions* gl = gl_current_functions()) gl->glFinish();
}

// ---- Drawing state ----

// Clears only the viewport, and within it the scissor box while the scissor test is on, as a
// window's clear is expected to: OpenGL clears the whole framebuffer unless the scissor box says
// otherwise. Null values are buffers not cleared.
bool GlRenderer::clear_current(const f32* rgba, const f32* depth, const i32* stencil, const char* operation) {
    const GlRenderWindow* w = GlBinding::current_for(operation);
    if (!w) return false;
    const GlFunctions* gl = &w->gl_;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissor[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    gl->glGetIntegerv(GL_SCISSOR_BOX, scissor);
    const bool scissor_on = gl->glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    i64 x0 = viewport[0], y0 = viewport[1];
    i64 x1 = x0 + viewport[2], y1 = y0 + viewport[3];
    if (scissor_on) {
        x0 = std::max<i64>(x0, scissor[0]);
        y0 = std::max<i64>(y0, scissor[1]);
        x1 = std::min<i64>(x1, i64{scissor[0]} + scissor[2]);
        y1 = std::min<i64>(y1, i64{scissor[1]} + scissor[3]);
    }
    if (x1 <= x0 || y1 <= y0) return true;
    GLbitfield mask = 0;
    GLfloat colour_before[4] = {0, 0, 0, 0};
    GLdouble depth_before = 1.0;
    GLint stencil_before = 0;
    if (rgba) {
        gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, colour_before);
        gl->glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        GLfloat value = 1.0f;
        gl->glGetFloatv(GL_DEPTH_CLEAR_VALUE, &value);
        depth_before = value;
        gl->glClearDepth(*depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        gl->glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil_before);
        gl->glClearStencil(*stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(x1 - x0),
                  static_cast<GLsizei>(y1 - y0));
    gl->glClear(mask);
    if (rgba) gl->glClearColor(colour_before[0], colour_before[1], colour_before[2], colour_before[3]);
    if (depth) gl->glClearDepth(depth_before);
    if (stencil) gl->glClearStencil(stencil_before);
    gl->glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissor_on) gl->glDisable(GL_SCISSOR_TEST);
    return true;
}

void GlRenderer::clear_color_buffer(const f32* rgba) {
    if (!rgba) {
        tracef_warning("GL renderer: clear_color_buffer without a colour");
        return;
    }
    clear_current(rgba, nullptr, nullptr, "clear_color_buffer");
}

void GlRenderer::clear_color_buffer_4f(f32 r, f32 g, f32 b, f32 a) {
    const f32 rgba[4] = {r, g, b, a};
    clear_current(rgba, nullptr, nullptr, "clear_color_buffer_4f");
}

// Negative sizes read as 0.
void GlRenderer::set_viewport(RendererGpu*, i32 x, i32 y, i32 width, i32 height) {
    const GlRenderWindow* w = GlBinding::current_for("set_viewport");
    if (!w) return;
    w->gl_.glViewport(x, y, std::max(width, 0), std::max(height, 0));
}

void GlRenderer::load_fixed_function_matrices(const f32* projection, const f32* modelview, i32, i32) {
    const GlRenderWindow* w = GlBinding::current_for("load_fixed_function_matrices");
    if (!w) return;
    const GlFunctions* gl = &w->gl_;
    if (projection) {
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadMatrixf(projection);
    }
    if (modelview) {
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadMatrixf(modelview);
    }
    gl->glMatrixMode(GL_MODELVIEW);
}

void GlRenderer::set_two_sided_light_model(bool on) {
    const GlRenderWindow* w = GlBinding::current_for("set_two_sided_light_model");
    if (!w) return;
    const GlFunctions* gl = &w->gl_;
    gl->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? GL_TRUE : GL_FALSE);
}

}  // namespace tdc
