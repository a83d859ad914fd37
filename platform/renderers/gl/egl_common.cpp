/*
 * Loads EGL entry points from a library named at run time and wraps the steps the context backends
 * share: getting a platform display, making a compatibility context and binding it to a thread.
 * library() comes first, because create_context and make_current work through the Library it
 * returns. It opens a file once under a mutex and gives later callers the same object or the same
 * stored error. Driver errors are read right after the failing call and traced by name. A
 * successful make_current also updates the os layer's record of the thread's context.
 */
#include "egl_common.h"

#include <cstring>
#include <map>
#include <mutex>

#include "os/gl_context.h"
#include "tdc/log.h"

namespace tdc::egl {

// Never returns null, so the result can go straight into a %s; a code outside the table gets the
// fixed text at the end.
const char* error_name(EGLint code) {
    static const struct {
        EGLint code;
        const char* name;
    } names[] = {
        {EGL_SUCCESS, "EGL_SUCCESS"},
        {EGL_NOT_INITIALIZED, "EGL_NOT_INITIALIZED"},
        {EGL_BAD_ACCESS, "EGL_BAD_ACCESS"},
        {EGL_BAD_ALLOC, "EGL_BAD_ALLOC"},
        {EGL_BAD_ATTRIBUTE, "EGL_BAD_ATTRIBUTE"},
        {EGL_BAD_CONFIG, "EGL_BAD_CONFIG"},
        {EGL_BAD_CONTEXT, "EGL_BAD_CONTEXT"},
        {EGL_BAD_CURRENT_SURFACE, "EGL_BAD_CURRENT_SURFACE"},
        {EGL_BAD_DISPLAY, "EGL_BAD_DISPLAY"},
        {EGL_BAD_MATCH, "EGL_BAD_MATCH"},
        {EGL_BAD_NATIVE_WINDOW, "EGL_BAD_NATIVE_WINDOW"},
        {EGL_BAD_PARAMETER, "EGL_BAD_PARAMETER"},
        {EGL_BAD_SURFACE, "EGL_BAD_SURFACE"},
        {EGL_CONTEXT_LOST, "EGL_CONTEXT_LOST"},
    };
    for (const auto& n : names)
        if (n.code == code) return n.name;
    return "unknown EGL error";
}

bool has_extension(const char* list, const char* name) {
    // A library without client extensions answers the query on EGL_NO_DISPLAY with null, which
    // counts here as an empty list.
    if (!list) return false;
    const size_t n = std::strlen(name);
    // A hit inside a longer name does not count. Looking for EGL_KHR_image in "EGL_KHR_image_base
    // EGL_KHR_image" hits at offset 0, where '_' follows, then steps on by 13 and finds the whole
    // word at offset 19. The name must not be empty, or the step would be zero.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[n] == '\0' || p[n] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

EGLDisplay Library::platform_display(EGLenum platform, void* native_display) const {
    // The core function is looked up as an exported symbol, the EXT one through GetProcAddress,
    // since extension functions need not be exported. If the core one exists its answer is final,
    // even EGL_NO_DISPLAY: the EXT form stands in for a missing function, not for a failed call.
    if (auto get = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(lib->symbol("eglGetPlatformDisplay")))
        return get(platform, native_display, nullptr);
    if (auto get_ext =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(GetProcAddress("eglGetPlatformDisplayEXT")))
        return get_ext(platform, native_display, nullptr);
    return EGL_NO_DISPLAY;
}

EGLSurface Library::platform_window_surface(EGLDisplay display, EGLConfig config, void* native_window) const {
    if (auto create = reinterpret_cast<PFNEGLCREATEPLATFORMWINDOWSURFACEPROC>(
            lib->symbol("eglCreatePlatformWindowSurface")))
        return create(display, config, native_window, nullptr);
    if (auto create_ext = reinterpret_cast<PFNEGLCREATEPLATFORMWINDOWSURFACEEXTPROC>(
            GetProcAddress("eglCreatePlatformWindowSurfaceEXT")))
        return create_ext(display, config, native_window, nullptr);
    return EGL_NO_SURFACE;
}

namespace {

// F is deduced from the field that `out` points at, so the field's declared type decides the cast.
template <typename F>
bool take_symbol(Library& egl, const std::string& file, const char* name, F* out, std::string* error) {
    *out = reinterpret_cast<F>(egl.lib->symbol(name));
    if (!*out) *error = "EGL library " + file + " has no " + name;
    return *out != nullptr;
}

// Returns a Library even after a failure, so only `error` tells whether it can be used.
std::unique_ptr<Library> open_library(const std::string& file, std::string* error) {
    auto egl = std::make_unique<Library>();
    egl->lib = std::make_unique<os::DynLib>();
    if (!egl->lib->open(file)) {
        *error = "EGL library " + file + " cannot be loaded: " + egl->lib->last_error();
        return egl;
    }
    // The chain stops at the first missing symbol: `error` names that one, and the fields after it
    // stay null.
    const bool symbols = take_symbol(*egl, file, "eglGetProcAddress", &egl->GetProcAddress, error) &&
                         take_symbol(*egl, file, "eglGetError", &egl->GetError, error) &&
                         take_symbol(*egl, file, "eglQueryString", &egl->QueryString, error) &&
                         take_symbol(*egl, file, "eglInitialize", &egl->Initialize, error) &&
                         take_symbol(*egl, file, "eglTerminate", &egl->Terminate, error) &&
                         take_symbol(*egl, file, "eglBindAPI", &egl->BindAPI, error) &&
                         take_symbol(*egl, file, "eglChooseConfig", &egl->ChooseConfig, error) &&
                         take_symbol(*egl, file, "eglCreateContext", &egl->CreateContext, error) &&
                         take_symbol(*egl, file, "eglDestroyContext", &egl->DestroyContext, error) &&
                         take_symbol(*egl, file, "eglMakeCurrent", &egl->MakeCurrent, error) &&
                         take_symbol(*egl, file, "eglDestroySurface", &egl->DestroySurface, error) &&
                         take_symbol(*egl, file, "eglSwapBuffers", &egl->SwapBuffers, error) &&
                         take_symbol(*egl, file, "eglQuerySurface", &egl->QuerySurface, error);
    if (symbols) error->clear();
    return egl;
}

}  // namespace

const Library* library(const std::string& file, std::string* error) {
    struct Entry {
        std::unique_ptr<Library> library;
        std::string error;  // empty when the library is usable
    };
    // Neither object is freed, so no static destructor unloads a library at exit, and the pointers
    // handed out stay valid.
    static auto* mutex = new std::mutex;
    static auto* libraries = new std::map<std::string, Entry>;
    std::lock_guard lock(*mutex);
    auto found = libraries->find(file);
    if (found == libraries->end()) {
        // A failure is stored too: the next call for the same file gets the first error back
        // without another attempt to load. The lock is held while loading, so two threads cannot
        // open one file twice.
        Entry entry;
        entry.library = open_library(file, &entry.error);
        found = libraries->emplace(file, std::move(entry)).first;
    }
    if (!found->second.error.empty()) {
        *error = found->second.error;
        return nullptr;
    }
    return found->second.library.get();
}

EGLContext create_context(const Library& egl, EGLDisplay display, EGLConfig config, EGLContext share,
                          int major, int minor, bool debug) {
    if (!egl.BindAPI(EGL_OPENGL_API)) {
        LogMgr::get().tracef_error("GL renderer: eglBindAPI(EGL_OPENGL_API) failed (%s)",
                                   error_name(egl.GetError()));
        return EGL_NO_CONTEXT;
    }
    // Without `debug` the first EGL_NONE ends the list and the EGL_TRUE behind it is not read.
    // With it, the debug attribute and EGL_TRUE form a pair and the last EGL_NONE ends the list.
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                              major,
                              EGL_CONTEXT_MINOR_VERSION,
                              minor,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                              debug ? EGL_CONTEXT_OPENGL_DEBUG : EGL_NONE,
                              EGL_TRUE,
                              EGL_NONE};
    EGLContext context = egl.CreateContext(display, config, share, attribs);
    if (context == EGL_NO_CONTEXT)
        LogMgr::get().tracef_error("GL renderer: eglCreateContext for OpenGL %d.%d compatibility failed (%s)",
                                   major, minor, error_name(egl.GetError()));
    return context;
}

bool make_current(const Library& egl, EGLDisplay display, EGLSurface surface, EGLContext context) {
    if (!egl.MakeCurrent(display, surface, surface, context)) {
        LogMgr::get().tracef_error("GL renderer: eglMakeCurrent failed (%s)", error_name(egl.GetError()));
        return false;
    }
    // Recorded only once the driver has accepted the context; after a failure the earlier one is
    // still current and its record still true.
    os::set_thread_gl_context(context);
    return true;
}

}  // namespace tdc::egl
