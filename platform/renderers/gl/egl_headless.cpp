// Headless OpenGL contexts on EGL's surfaceless platform: Mesa renders into the renderer's
// framebuffer objects without any display server, so windows render real pixels on machines and in
// CI runs that have no screen.

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

#include "egl_common.h"
#include "gl_context.h"
#include "tdc/log.h"

namespace tdc {

namespace {

// The initialised surfaceless display of one EGL library, or why there is none. One per library
// per process and never terminated: contexts of different renderers share objects only on one
// display.
struct EglDisplay {
    // Null when the library itself could not be used.
    const egl::Library* egl = nullptr;
    std::string error;  // empty when the display is usable
    EGLDisplay display = EGL_NO_DISPLAY;

    // Text beyond 511 characters is cut off. The message must not be empty, because a non-empty
    // `error` is what marks the display as unusable.
    void fail(const char* format, ...) TDC_PRINTF(2, 3) {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        error = text;
    }
};

// Returns an object in either case and stops at the first failing step. The order matters: the
// platform may be asked for only if the client extensions name it, and the display's own
// extensions can be read only after eglInitialize.
std::unique_ptr<EglDisplay> open_display(const std::string& file) {
    auto d = std::make_unique<EglDisplay>();
    d->egl = egl::library(file, &d->error);
    if (!d->egl) return d;
    const egl::Library& egl = *d->egl;
    // Client extensions belong to the library and not to a display, so they are queried before
    // there is one.
    const char* client = egl.QueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!egl::has_extension(client, "EGL_MESA_platform_surfaceless")) {
        d->fail("EGL of %s offers no surfaceless platform (EGL_MESA_platform_surfaceless)", file.c_str());
        return d;
    }
    d->display = egl.platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
    if (d->display == EGL_NO_DISPLAY) {
        d->fail("no surfaceless EGL display (%s)", egl::error_name(egl.GetError()));
        return d;
    }
    EGLint major = 0, minor = 0;
    if (!egl.Initialize(d->display, &major, &minor)) {
        d->fail("eglInitialize failed (%s)", egl::error_name(egl.GetError()));
        return d;
    }
    // The first extension carries the version, profile and debug attributes, the second lets a
    // context be current without a surface, and the third allows EGL_NO_CONFIG_KHR at creation.
    const char* exts = egl.QueryString(d->display, EGL_EXTENSIONS);
    for (const char* ext :
         {"EGL_KHR_create_context", "EGL_KHR_surfaceless_context", "EGL_KHR_no_config_context"}) {
        if (!egl::has_extension(exts, ext)) {
            d->fail("the EGL display of %s lacks %s", file.c_str(), ext);
            return d;
        }
    }
    LogMgr::get().tracef_debug("GL renderer: EGL %d.%d surfaceless display from %s", major, minor,
                               file.c_str());
    return d;
}

// The display of a library, opened on first use; null with a trace when it cannot be had.
EglDisplay* shared_display(const std::string& file) {
    static auto* mutex = new std::mutex;
    static auto* displays = new std::map<std::string, std::unique_ptr<EglDisplay>>;
    std::lock_guard lock(*mutex);
    // A new file gets a null entry here, filled by the next line. A failed display stays in the
    // map as well, so later calls do not try again but trace the stored error once more.
    auto& d = (*displays)[file];
    if (!d) d = open_display(file);
    if (!d->error.empty()) {
        LogMgr::get().tracef_error("GL renderer: %s", d->error.c_str());
        return nullptr;
    }
    return d.get();
}

// Owns the EGL context but not the display, which stays in the process-wide map, so a context may
// outlive the backend that made it.
class EglContext : public GlContext {
public:
    EglContext(EglDisplay* d, EGLContext context) : d_(d), context_(context) {}
    ~EglContext() override { d_->egl->DestroyContext(d_->display, context_); }
    void* native_context() const override { return context_; }
    void* native_display() const override { return d_->display; }
    EglDisplay* display() const { return d_; }
    EGLContext context() const { return context_; }

private:
    EglDisplay* d_;
    EGLContext context_;
};

class EglHeadlessBackend : public GlContextBackend {
public:
    explicit EglHeadlessBackend(const EglHeadlessOptions& options) : options_(options) {}

    const char* name() const override { return "EGL surfaceless"; }

    bool open() override {
        // d_ stays null after a failure, so each later call asks again and gets the stored error
        // traced.
        if (!d_) d_ = shared_display(options_.library);
        return d_ != nullptr;
    }

    std::unique_ptr<GlContext> create_context(const RenderWindowData& data, GlContext* shared) override {
        if (!open()) return nullptr;
        EGLContext share = EGL_NO_CONTEXT;
        if (shared) {
            // The cast gives null for a context of another backend type, and the comparison turns
            // away one from another library's display.
            auto* other = dynamic_cast<EglContext*>(shared);
            if (!other || other->display() != d_) {
                LogMgr::get().tracef_error("GL renderer: the shared context is not on this EGL display");
                return nullptr;
            }
            share = other->context();
        }
        EGLContext context = egl::create_context(*d_->egl, d_->display, EGL_NO_CONFIG_KHR, share,
                                                 options_.gl_major, options_.gl_minor, data.debug_context);
        if (context == EGL_NO_CONTEXT) return nullptr;
        return std::make_unique<EglContext>(d_, context);
    }

    // Surfaceless contexts differ only by what the attributes above ask for.
    bool context_serves(const RenderWindowData& made_for, const RenderWindowData& data) const override {
        return made_for.debug_context == data.debug_context;
    }

    bool make_current(GlContext* context) override {
        if (!open()) return false;
        // A null context leaves this as it is, and binding EGL_NO_CONTEXT releases the thread's
        // context.
        EGLContext c = EGL_NO_CONTEXT;
        if (context) {
            auto* ec = dynamic_cast<EglContext*>(context);
            if (!ec || ec->display() != d_) {
                LogMgr::get().tracef_error("GL renderer: the context is not on this EGL display");
                return false;
            }
            c = ec->context();
        }
        return egl::make_current(*d_->egl, d_->display, EGL_NO_SURFACE, c);
    }

    // Does not open the display itself: the answer is null until open() has succeeded. A non-null
    // address does not prove that the context supports the function, as EGL may return one for any
    // name.
    void* get_proc_address(const char* name) override {
        return d_ ? reinterpret_cast<void*>(d_->egl->GetProcAddress(name)) : nullptr;
    }

    // There is no surface to present to: the pixels stay in the framebuffer object and the call
    // counts as a success.
    bool swap_buffers(GlContext*, const GlFrame&) override { return true; }

private:
    EglHeadlessOptions options_;
    EglDisplay* d_ = nullptr;
};

}  // namespace

// Loads nothing yet; the library is opened by open() or by the first context.
std::unique_ptr<GlContextBackend> make_egl_headless_backend(const EglHeadlessOptions& options) {
    return std::make_unique<EglHeadlessBackend>(options);
}

}  // namespace tdc
