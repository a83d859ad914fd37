#pragma once
// What the EGL context backends share: the entry points of one EGL library, its error names and
// extension lists, and the OpenGL contexts they make. No X11 header is needed: native windows are
// handed over as the XIDs they are.

#define EGL_NO_X11 1
#define MESA_EGL_NO_X11_HEADERS 1
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <memory>
#include <string>

#include "os/dynlib.h"

namespace tdc::egl {

const char* error_name(EGLint code);
// Whether a space-separated extension list names the extension.
bool has_extension(const char* list, const char* name);

// The entry points of one EGL library (EGL 1.4 core, and 1.5's platform displays and surfaces when
// the library has them).
struct Library {
    std::unique_ptr<os::DynLib> lib;
    PFNEGLGETPROCADDRESSPROC GetProcAddress = nullptr;
    PFNEGLGETERRORPROC GetError = nullptr;
    PFNEGLQUERYSTRINGPROC QueryString = nullptr;
    PFNEGLINITIALIZEPROC Initialize = nullptr;
    PFNEGLTERMINATEPROC Terminate = nullptr;
    PFNEGLBINDAPIPROC BindAPI = nullptr;
    PFNEGLCHOOSECONFIGPROC ChooseConfig = nullptr;
    PFNEGLCREATECONTEXTPROC CreateContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC DestroyContext = nullptr;
    PFNEGLMAKECURRENTPROC MakeCurrent = nullptr;
    PFNEGLDESTROYSURFACEPROC DestroySurface = nullptr;
    PFNEGLSWAPBUFFERSPROC SwapBuffers = nullptr;
    PFNEGLQUERYSURFACEPROC QuerySurface = nullptr;

    // A display of the platform (eglGetPlatformDisplay or its EXT form); EGL_NO_DISPLAY when the
    // library offers neither.
    EGLDisplay platform_display(EGLenum platform, void* native_display) const;
    // A window surface on a platform display (eglCreatePlatformWindowSurface or its EXT form);
    // `native_window` points at the platform's window handle.
    EGLSurface platform_window_surface(EGLDisplay display, EGLConfig config, void* native_window) const;
};

// The library of `file`, opened on first use and kept for the whole process: driver libraries keep
// thread and exit handlers that make unloading them unsafe. Null with `error` saying why when it
// cannot be loaded or lacks an entry point.
const Library* library(const std::string& file, std::string* error);

// An OpenGL compatibility-profile context of the version on the display, sharing objects with
// `share`; EGL_NO_CONTEXT with a trace on failure. The OpenGL API is bound on the calling thread
// first, since the bound API is per thread.
EGLContext create_context(const Library& egl, EGLDisplay display, EGLConfig config, EGLContext share,
                          int major, int minor, bool debug);

// Binds the context (EGL_NO_CONTEXT releases the thread's) with the surface on the calling thread
// and records what the thread now has, so that LuaGL sees it; false with a trace on failure, which
// changes nothing.
bool make_current(const Library& egl, EGLDisplay display, EGLSurface surface, EGLContext context);

}  // namespace tdc::egl
