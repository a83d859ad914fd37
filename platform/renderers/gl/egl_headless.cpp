// Headless OpenGL contexts on EGL's surfaceless platform: Mesa renders into the renderer's
// framebuffer objects without any display server, so windows render real pixels on machines and in
// CI runs that have no screen.

#define EGL_NO_X11 1
#define MESA_EGL_NO_X11_HEADERS 1
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "gl_context.h"
#include "os/dynlib.h"
#include "os/gl_context.h"
#include "tdc/log.h"

namespace tdc {

namespace {

const char* egl_error_name(EGLint code) {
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
        {EGL_BAD_DISPLAY, "EGL_BAD_DISPLAY"},
        {EGL_BAD_MATCH, "EGL_BAD_MATCH"},
        {EGL_BAD_PARAMETER, "EGL_BAD_PARAMETER"},
        {EGL_BAD_SURFACE, "EGL_BAD_SURFACE"},
        {EGL_CONTEXT_LOST, "EGL_CONTEXT_LOST"},
    };
    for (const auto& n : names)
        if (n.code == code) return n.name;
    return "unknown EGL error";
}

bool has_extension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[n] == '\0' || p[n] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// The entry points of one EGL library and its initialised surfaceless display, or why there is
// none. One per library per process and never terminated or unloaded: contexts of different
// renderers share objects only on one display, and driver libraries keep thread and exit handlers
// that make unloading them unsafe.
struct EglDisplay {
    std::unique_ptr<os::DynLib> lib;
    std::string error;  // empty when the display is usable
    PFNEGLGETPROCADDRESSPROC GetProcAddress = nullptr;
    PFNEGLGETERRORPROC GetError = nullptr;
    PFNEGLQUERYSTRINGPROC QueryString = nullptr;
    PFNEGLINITIALIZEPROC Initialize = nullptr;
    PFNEGLBINDAPIPROC BindAPI = nullptr;
    PFNEGLCREATECONTEXTPROC CreateContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC DestroyContext = nullptr;
    PFNEGLMAKECURRENTPROC MakeCurrent = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;

    void fail(const char* format, ...) TDC_PRINTF(2, 3) {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        error = text;
    }
};

template <typename F>
bool take_symbol(EglDisplay& egl, const std::string& file, const char* name, F* out) {
    *out = reinterpret_cast<F>(egl.lib->symbol(name));
    if (!*out) egl.fail("EGL library %s has no %s", file.c_str(), name);
    return *out != nullptr;
}

std::unique_ptr<EglDisplay> open_display(const std::string& file) {
    auto egl = std::make_unique<EglDisplay>();
    egl->lib = std::make_unique<os::DynLib>();
    if (!egl->lib->open(file)) {
        egl->fail("EGL library %s cannot be loaded: %s", file.c_str(), egl->lib->last_error().c_str());
        return egl;
    }
    const bool symbols = take_symbol(*egl, file, "eglGetProcAddress", &egl->GetProcAddress) &&
                         take_symbol(*egl, file, "eglGetError", &egl->GetError) &&
                         take_symbol(*egl, file, "eglQueryString", &egl->QueryString) &&
                         take_symbol(*egl, file, "eglInitialize", &egl->Initialize) &&
                         take_symbol(*egl, file, "eglBindAPI", &egl->BindAPI) &&
                         take_symbol(*egl, file, "eglCreateContext", &egl->CreateContext) &&
                         take_symbol(*egl, file, "eglDestroyContext", &egl->DestroyContext) &&
                         take_symbol(*egl, file, "eglMakeCurrent", &egl->MakeCurrent);
    if (!symbols) return egl;

    const char* client = egl->QueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client, "EGL_MESA_platform_surfaceless")) {
        egl->fail("EGL of %s offers no surfaceless platform (EGL_MESA_platform_surfaceless)", file.c_str());
        return egl;
    }
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(egl->lib->symbol("eglGetPlatformDisplay"));
    if (get_platform_display) {
        egl->display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    } else if (auto get_ext = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                   egl->GetProcAddress("eglGetPlatformDisplayEXT"))) {
        egl->display = get_ext(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (egl->display == EGL_NO_DISPLAY) {
        egl->fail("no surfaceless EGL display (%s)", egl_error_name(egl->GetError()));
        return egl;
    }
    EGLint major = 0, minor = 0;
    if (!egl->Initialize(egl->display, &major, &minor)) {
        egl->fail("eglInitialize failed (%s)", egl_error_name(egl->GetError()));
        return egl;
    }
    const char* exts = egl->QueryString(egl->display, EGL_EXTENSIONS);
    for (const char* ext :
         {"EGL_KHR_create_context", "EGL_KHR_surfaceless_context", "EGL_KHR_no_config_context"}) {
        if (!has_extension(exts, ext)) {
            egl->fail("the EGL display of %s lacks %s", file.c_str(), ext);
            return egl;
        }
    }
    LogMgr::get().tracef_debug("GL renderer: EGL %d.%d surfaceless display from %s", major, minor,
                               file.c_str());
    return egl;
}

// The display of a library, opened on first use; null with a trace when it cannot be had.
EglDisplay* shared_display(const std::string& file) {
    static auto* mutex = new std::mutex;
    static auto* displays = new std::map<std::string, std::unique_ptr<EglDisplay>>;
    std::lock_guard lock(*mutex);
    auto& egl = (*displays)[file];
    if (!egl) egl = open_display(file);
    if (!egl->error.empty()) {
        LogMgr::get().tracef_error("GL renderer: %s", egl->error.c_str());
        return nullptr;
    }
    return egl.get();
}

class EglContext : public GlContext {
public:
    EglContext(EglDisplay* egl, EGLContext context) : egl_(egl), context_(context) {}
    ~EglContext() override { egl_->DestroyContext(egl_->display, context_); }
    void* native_context() const override { return context_; }
    void* native_display() const override { return egl_->display; }
    EglDisplay* egl() const { return egl_; }
    EGLContext context() const { return context_; }

private:
    EglDisplay* egl_;
    EGLContext context_;
};

class EglHeadlessBackend : public GlContextBackend {
public:
    explicit EglHeadlessBackend(const EglHeadlessOptions& options) : options_(options) {}

    const char* name() const override { return "EGL surfaceless"; }

    bool open() override {
        if (!egl_) egl_ = shared_display(options_.library);
        return egl_ != nullptr;
    }

    std::unique_ptr<GlContext> create_context(const RenderWindowData& data, GlContext* shared) override {
        if (!open()) return nullptr;
        EGLContext share = EGL_NO_CONTEXT;
        if (shared) {
            auto* other = dynamic_cast<EglContext*>(shared);
            if (!other || other->egl() != egl_) {
                LogMgr::get().tracef_error("GL renderer: the shared context is not on this EGL display");
                return nullptr;
            }
            share = other->context();
        }
        // The bound API is per thread: bind it on every thread that creates a context.
        if (!egl_->BindAPI(EGL_OPENGL_API)) {
            LogMgr::get().tracef_error("GL renderer: eglBindAPI(EGL_OPENGL_API) failed (%s)",
                                       egl_error_name(egl_->GetError()));
            return nullptr;
        }
        EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                            options_.gl_major,
                            EGL_CONTEXT_MINOR_VERSION,
                            options_.gl_minor,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                            EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                            data.debug_context ? EGL_CONTEXT_OPENGL_DEBUG : EGL_NONE,
                            EGL_TRUE,
                            EGL_NONE};
        EGLContext context = egl_->CreateContext(egl_->display, EGL_NO_CONFIG_KHR, share, attribs);
        if (context == EGL_NO_CONTEXT) {
            LogMgr::get().tracef_error(
                "GL renderer: eglCreateContext for OpenGL %d.%d compatibility failed (%s)", options_.gl_major,
                options_.gl_minor, egl_error_name(egl_->GetError()));
            return nullptr;
        }
        return std::make_unique<EglContext>(egl_, context);
    }

    // Surfaceless contexts differ only by what the attributes above ask for.
    bool context_serves(const RenderWindowData& made_for, const RenderWindowData& data) const override {
        return made_for.debug_context == data.debug_context;
    }

    bool make_current(GlContext* context) override {
        if (!open()) return false;
        EGLContext c = EGL_NO_CONTEXT;
        if (context) {
            auto* ec = dynamic_cast<EglContext*>(context);
            if (!ec || ec->egl() != egl_) {
                LogMgr::get().tracef_error("GL renderer: the context is not on this EGL display");
                return false;
            }
            c = ec->context();
        }
        if (!egl_->MakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) {
            LogMgr::get().tracef_error("GL renderer: eglMakeCurrent failed (%s)",
                                       egl_error_name(egl_->GetError()));
            return false;
        }
        // A failed call changed nothing; a successful one is what the thread now has.
        os::set_thread_gl_context(c);
        return true;
    }

    void* get_proc_address(const char* name) override {
        return egl_ ? reinterpret_cast<void*>(egl_->GetProcAddress(name)) : nullptr;
    }

    bool swap_buffers(GlContext*) override { return true; }

private:
    EglHeadlessOptions options_;
    EglDisplay* egl_ = nullptr;
};

}  // namespace

std::unique_ptr<GlContextBackend> make_egl_headless_backend(const EglHeadlessOptions& options) {
    return std::make_unique<EglHeadlessBackend>(options);
}

}  // namespace tdc
