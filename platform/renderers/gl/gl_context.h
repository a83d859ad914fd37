#pragma once
// Where OpenGL contexts come from. The renderer draws into framebuffer objects and asks a backend
// only for contexts, binding and entry points, so a windowed backend (WGL, GLX) can sit beside the
// headless one and be chosen per render window.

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
    // Shows a presented frame on screen; a windowed backend copies the window's framebuffer
    // object to its surface here. The headless backend has no screen.
    virtual bool swap_buffers(GlContext* context) = 0;
};

// The headless backend: EGL's surfaceless platform (Mesa), no display server.
struct EglHeadlessOptions {
    std::string library = "libEGL.so.1";
    int gl_major = 4;
    int gl_minor = 5;
};
std::unique_ptr<GlContextBackend> make_egl_headless_backend(const EglHeadlessOptions& options = {});

}  // namespace tdc
