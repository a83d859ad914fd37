#pragma once
// Where OpenGL contexts come from. The renderer draws into framebuffer objects and asks a backend
// only for contexts, binding and entry points, so a windowed backend sits beside the headless one
// and is chosen per render window (`backend_for_window`).

#include <memory>
#include <string>

#include "tdc/renderer.h"

namespace tdc {

// One OpenGL context made by a backend.
class GlContext {
public:
    virtual ~GlContext() = default;
    virtual void* native_context() const = 0;  // EGLContext, HGLRC, GLXContext
    virtual void* native_display() const = 0;  // EGLDisplay, HDC, Display*
};

// The framebuffer object a presented frame is in, and its size.
struct GlFrame {
    u32 framebuffer = 0;
    u32 width = 0;
    u32 height = 0;
};

class GlContextBackend {
public:
    virtual ~GlContextBackend() = default;
    virtual const char* name() const = 0;
    // Loads the platform's library and opens its display; false with a trace saying what failed.
    virtual bool open() = 0;
    // A context for the window described by `data`, sharing objects with `shared` when given; null
    // with a trace on failure.
    virtual std::unique_ptr<GlContext> create_context(const RenderWindowData& data, GlContext* shared) = 0;
    // Whether a context made (sharing with nothing) for `made_for` also serves a window described
    // by `data`, so that the renderer's device probe context can become its first window's.
    virtual bool context_serves(const RenderWindowData& made_for, const RenderWindowData& data) const = 0;
    // Binds the context on the calling thread; null releases the thread's context.
    virtual bool make_current(GlContext* context) = 0;
    virtual void* get_proc_address(const char* name) = 0;
    // Shows a presented frame on screen; the context is current on the calling thread. A windowed
    // backend copies the frame to its surface, scaled to the surface's size, and swaps. The
    // headless backend has no screen.
    virtual bool swap_buffers(GlContext* context, const GlFrame& frame) = 0;
};

// The EGL library and the OpenGL version of the contexts, for the headless and windowed backends.
struct EglHeadlessOptions {
    std::string library = "libEGL.so.1";
    int gl_major = 4;
    int gl_minor = 5;
};
// The headless backend: EGL's surfaceless platform (Mesa), no display server.
std::unique_ptr<GlContextBackend> make_egl_headless_backend(const EglHeadlessOptions& options = {});

// The windowed backend: EGL's X11 platform (Mesa) on the host's X display (a `Display*`). Its
// contexts draw on the X window that a render window's native window data names (its first word
// is the window's XID); a context whose window already has a surface draws off screen.
std::unique_ptr<GlContextBackend> make_egl_x11_backend(void* x_display,
                                                       const EglHeadlessOptions& options = {});

// The backend for a render window: the windowed one on the host's display when the description
// carries a native display and window, else `headless`.
std::shared_ptr<GlContextBackend> backend_for_window(const RenderWindowData& data,
                                                     const std::shared_ptr<GlContextBackend>& headless);

}  // namespace tdc
