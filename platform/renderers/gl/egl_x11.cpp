// Windowed OpenGL contexts on EGL's X11 platform: the renderer keeps drawing into its framebuffer
// objects, and presenting copies the window's framebuffer to a window surface on the host's X
// window and swaps. Contexts are made without a config, so that one context fits every surface.

#include <map>
#include <mutex>
#include <set>

#include "egl_common.h"
#include "gl_context.h"
#include "gl_functions.h"
#include "tdc/log.h"

namespace tdc {

namespace {

using XWindow = unsigned long;  // an XID

// The initialised EGL display of one X display, shared by every context on it: contexts share
// objects only on one EGL display. It is terminated when its last user goes, since the host may
// close its X display afterwards.
struct X11Display {
    const egl::Library* egl = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    // One for each opened backend and one for each of its contexts, changed only under
    // displays_mutex().
    int users = 0;
    // EGL refuses a second window surface on the same native window, so a window is entered here
    // before its surface is made.
    std::set<XWindow> windows;  // the X windows that have a surface
    // What a swap copies with; the library's entry points serve every context.
    decltype(&::glGetIntegerv) GetIntegerv = nullptr;
    decltype(&::glIsEnabled) IsEnabled = nullptr;
    decltype(&::glEnable) Enable = nullptr;
    decltype(&::glDisable) Disable = nullptr;
    decltype(&::glBindFramebuffer) BindFramebuffer = nullptr;
    decltype(&::glBlitFramebuffer) BlitFramebuffer = nullptr;
};

// Guards the map below as well as `users` and `windows` of its entries. Neither the mutex nor the
// map is freed, so a context destroyed during exit can still use them.
std::mutex& displays_mutex() {
    static auto* m = new std::mutex;
    return *m;
}
// Keyed by the host's X display pointer alone: while an entry exists, later users get it whatever
// library file they name.
std::map<void*, std::unique_ptr<X11Display>>& displays() {
    static auto* m = new std::map<void*, std::unique_ptr<X11Display>>;
    return *m;
}

template <typename F>
bool take_gl(const egl::Library& egl, const char* name, F* out) {
    *out = reinterpret_cast<F>(egl.GetProcAddress(name));
    return *out != nullptr;
}

// Initialises the EGL display of an X display; false with `error` saying why.
bool open_display(X11Display& d, void* x_display, const std::string& file, std::string* error) {
    // `d` is not in the map yet, so a failure needs no more cleaning up than the EGL display
    // itself: nothing before eglInitialize, a Terminate after it.
    d.egl = egl::library(file, error);
    if (!d.egl) return false;
    const egl::Library& egl = *d.egl;
    const char* client = egl.QueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!egl::has_extension(client, "EGL_KHR_platform_x11") &&
        !egl::has_extension(client, "EGL_EXT_platform_x11")) {
        *error = "EGL of " + file + " offers no X11 platform (EGL_KHR_platform_x11)";
        return false;
    }
    // Both extensions give the platform the same enum value, so the KHR name serves whichever of
    // them was found.
    d.display = egl.platform_display(EGL_PLATFORM_X11_KHR, x_display);
    if (d.display == EGL_NO_DISPLAY) {
        *error = std::string("no EGL display on the X display (") + egl::error_name(egl.GetError()) + ")";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!egl.Initialize(d.display, &major, &minor)) {
        *error =
            std::string("eglInitialize on the X display failed (") + egl::error_name(egl.GetError()) + ")";
        return false;
    }
    const char* exts = egl.QueryString(d.display, EGL_EXTENSIONS);
    // Contexts here are made without a config, and one without a window is bound with no surface,
    // so the display must allow both.
    for (const char* ext :
         {"EGL_KHR_create_context", "EGL_KHR_surfaceless_context", "EGL_KHR_no_config_context"}) {
        if (!egl::has_extension(exts, ext)) {
            // The display is initialised by now and release_display will not see it, so it has to
            // be terminated here.
            egl.Terminate(d.display);
            *error = std::string("the EGL display on the X display lacks ") + ext;
            return false;
        }
    }
    // Fetched before any context exists: EGL's function addresses do not depend on the current
    // context. One missing function fails the whole display, because a swap needs them all.
    if (!take_gl(egl, "glGetIntegerv", &d.GetIntegerv) || !take_gl(egl, "glIsEnabled", &d.IsEnabled) ||
        !take_gl(egl, "glEnable", &d.Enable) || !take_gl(egl, "glDisable", &d.Disable) ||
        !take_gl(egl, "glBindFramebuffer", &d.BindFramebuffer) ||
        !take_gl(egl, "glBlitFramebuffer", &d.BlitFramebuffer)) {
        egl.Terminate(d.display);
        *error = "the EGL library " + file + " gives no framebuffer blits";
        return false;
    }
    LogMgr::get().tracef_debug("GL renderer: EGL %d.%d X11 display from %s", major, minor, file.c_str());
    return true;
}

// The display of an X display, initialised by its first user; null with a trace on failure.
X11Display* acquire_display(void* x_display, const std::string& file) {
    // Held during the opening too, so two threads cannot initialise the same X display at once.
    std::lock_guard lock(displays_mutex());
    // Makes a null entry when there is none. If opening fails the entry is erased again, so the
    // next call starts afresh, and `d` must not be touched after that.
    auto& d = displays()[x_display];
    if (!d) {
        auto fresh = std::make_unique<X11Display>();
        std::string error;
        if (!open_display(*fresh, x_display, file, &error)) {
            displays().erase(x_display);
            LogMgr::get().tracef_error("GL renderer: %s", error.c_str());
            return nullptr;
        }
        d = std::move(fresh);
    }
    ++d->users;
    return d.get();
}

// With a backend and two contexts `users` is 3; the first two releases only count down, and the
// third terminates the display and deletes `d`. The caller must not use its pointer afterwards.
void release_display(X11Display* d) {
    std::lock_guard lock(displays_mutex());
    if (--d->users > 0) return;
    // Done under the lock and before the erase: `d` is still needed for the call, and no other
    // thread can acquire a display that is going away.
    d->egl->Terminate(d->display);
    // The entry is found by its value, since an X11Display does not hold its own key.
    for (auto it = displays().begin(); it != displays().end(); ++it) {
        if (it->second.get() == d) {
            displays().erase(it);
            return;
        }
    }
}

// Claims the X window for one surface; false when another context has it already.
bool claim_window(X11Display* d, XWindow window) {
    std::lock_guard lock(displays_mutex());
    return d->windows.insert(window).second;
}

// Call this after the surface is destroyed, or another context could claim the window while EGL
// still has a surface on it.
void unclaim_window(X11Display* d, XWindow window) {
    std::lock_guard lock(displays_mutex());
    d->windows.erase(window);
}

// A window surface for the X window with the first config that suits its visual.
EGLSurface create_surface(const X11Display& d, XWindow window) {
    const egl::Library& egl = *d.egl;
    // The colour sizes are minimums, so a config with 10 bits a channel fits too. No depth or
    // stencil is asked for, because a swap copies only colour into the surface.
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    // At most 64 matching configs are tried, in the order EGL returns them.
    EGLConfig configs[64];
    EGLint count = 0;
    if (!egl.ChooseConfig(d.display, wanted, configs, 64, &count) || count == 0) {
        LogMgr::get().tracef_error("GL renderer: no EGL config for an OpenGL window (%s)",
                                   egl::error_name(egl.GetError()));
        return EGL_NO_SURFACE;
    }
    // Kept for the trace after the loop, because reading an EGL error also resets it.
    EGLint last_error = EGL_SUCCESS;
    for (EGLint i = 0; i < count; ++i) {
        // The visual is not compared beforehand: the driver refuses a config that does not match
        // the window, and the loop goes on to the next. The platform call takes a pointer to the
        // XID, hence the address of the parameter.
        EGLSurface surface = egl.platform_window_surface(d.display, configs[i], &window);
        if (surface != EGL_NO_SURFACE) return surface;
        last_error = egl.GetError();
    }
    LogMgr::get().tracef_error("GL renderer: no EGL surface on X window 0x%lx (%s)", window,
                               egl::error_name(last_error));
    return EGL_NO_SURFACE;
}

// Owns its EGL context, its surface if it has one, and one use of the display.
class EglX11Context : public GlContext {
public:
    EglX11Context(X11Display* d, EGLContext context, EGLSurface surface, XWindow window)
        : d_(d), context_(context), surface_(surface), window_(window) {}
    ~EglX11Context() override {
        // The order matters. The surface goes before its window is unclaimed, and the display is
        // released last, since that may terminate it and delete the object d_ points at.
        if (surface_ != EGL_NO_SURFACE) {
            d_->egl->DestroySurface(d_->display, surface_);
            unclaim_window(d_, window_);
        }
        d_->egl->DestroyContext(d_->display, context_);
        release_display(d_);
    }
    void* native_context() const override { return context_; }
    void* native_display() const override { return d_->display; }
    X11Display* display() const { return d_; }
    EGLContext context() const { return context_; }
    EGLSurface surface() const { return surface_; }
    XWindow window() const { return window_; }
    bool swap_failed = false;  // traced once

private:
    X11Display* d_;
    EGLContext context_;
    EGLSurface surface_;
    XWindow window_;
};

class EglX11Backend : public GlContextBackend {
public:
    EglX11Backend(void* x_display, const EglHeadlessOptions& options)
        : x_display_(x_display), options_(options) {}
    // Gives back only the backend's own use; contexts still alive keep the display initialised
    // through theirs.
    ~EglX11Backend() override {
        if (d_) release_display(d_);
    }

    const char* name() const override { return "EGL X11"; }

    bool open() override {
        // Takes one use for the backend, the first time it succeeds. After a failure d_ stays null
        // and the next call tries to open the display again.
        if (!d_) d_ = acquire_display(x_display_, options_.library);
        return d_ != nullptr;
    }

    std::unique_ptr<GlContext> create_context(const RenderWindowData& data, GlContext* shared) override {
        if (!open()) return nullptr;
        EGLContext share = EGL_NO_CONTEXT;
        if (shared) {
            // Contexts from other X11 backends pass as well if they are on the same X display,
            // because acquire_display gives those backends the same X11Display.
            auto* other = dynamic_cast<EglX11Context*>(shared);
            if (!other || other->display() != d_) {
                LogMgr::get().tracef_error("GL renderer: the shared context is not on this EGL display");
                return nullptr;
            }
            share = other->context();
        }
        // A null pointer or a zero XID gives a context without a surface.
        const XWindow window = data.native_window ? *static_cast<const XWindow*>(data.native_window) : 0;
        EGLContext context = egl::create_context(*d_->egl, d_->display, EGL_NO_CONFIG_KHR, share,
                                                 options_.gl_major, options_.gl_minor, data.debug_context);
        if (context == EGL_NO_CONTEXT) return nullptr;
        EGLSurface surface = EGL_NO_SURFACE;
        // When another context has claimed the window, this one is still made but gets no surface,
        // and its swaps succeed without showing anything.
        if (window && claim_window(d_, window)) {
            surface = create_surface(*d_, window);
            if (surface == EGL_NO_SURFACE) {
                // Undoes the claim and the context. The display needs no release, as the context's
                // own use is taken only further down.
                unclaim_window(d_, window);
                d_->egl->DestroyContext(d_->display, context);
                return nullptr;
            }
        }
        // The context keeps the display of its own: it may outlive this backend.
        acquire_display(x_display_, options_.library);
        // The window is passed on even when the claim failed. The destructor goes by the surface,
        // so it does not unclaim a window that another context holds.
        return std::make_unique<EglX11Context>(d_, context, surface, window);
    }

    // The device probe's context is headless: no window context here is made in its place.
    bool context_serves(const RenderWindowData&, const RenderWindowData&) const override { return false; }

    bool make_current(GlContext* context) override {
        if (!open()) return false;
        EGLContext c = EGL_NO_CONTEXT;
        // Stays EGL_NO_SURFACE both for a release and for a context without a window.
        EGLSurface s = EGL_NO_SURFACE;
        if (context) {
            auto* xc = dynamic_cast<EglX11Context*>(context);
            if (!xc || xc->display() != d_) {
                LogMgr::get().tracef_error("GL renderer: the context is not on this EGL display");
                return false;
            }
            c = xc->context();
            s = xc->surface();
        }
        return egl::make_current(*d_->egl, d_->display, s, c);
    }

    void* get_proc_address(const char* name) override {
        return d_ ? reinterpret_cast<void*>(d_->egl->GetProcAddress(name)) : nullptr;
    }

    // The context must be current on the calling thread: the GL calls below act on the current
    // context, and framebuffer 0 is the window surface only while make_current has bound it.
    bool swap_buffers(GlContext* context, const GlFrame& frame) override {
        auto* c = dynamic_cast<EglX11Context*>(context);
        if (!c || c->display() != d_) {
            LogMgr::get().tracef_error("GL renderer: swap_buffers: the context is not on this EGL display");
            return false;
        }
        // Without a surface there is nothing to copy to, so this returns before any GL state is
        // touched.
        if (c->surface() == EGL_NO_SURFACE) return true;
        const X11Display& d = *d_;
        // Asked for at each swap, since the window may have been resized since the last one.
        EGLint width = 0, height = 0;
        d.egl->QuerySurface(d.display, c->surface(), EGL_WIDTH, &width);
        d.egl->QuerySurface(d.display, c->surface(), EGL_HEIGHT, &height);
        // The bindings and the scissor test are put back after the copy, so the renderer finds the
        // state it left.
        GLint draw_before = 0, read_before = 0;
        d.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_before);
        d.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_before);
        const bool scissor = d.IsEnabled(GL_SCISSOR_TEST);
        // The scissor test also clips blits, so leaving it on could copy only part of the frame.
        if (scissor) d.Disable(GL_SCISSOR_TEST);
        d.BindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
        d.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A frame of 800x600 on a window of 800x600 is copied pixel for pixel with GL_NEAREST; on
        // one of 1000x600 it is stretched and smoothed with GL_LINEAR.
        const auto fw = static_cast<GLint>(frame.width);
        const auto fh = static_cast<GLint>(frame.height);
        // Until the frames follow a resize, the last frame is stretched over the window.
        d.BlitFramebuffer(0, 0, fw, fh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          fw == width && fh == height ? GL_NEAREST : GL_LINEAR);
        // Restored before the swap, so that a failing swap leaves the bindings right as well.
        d.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_before));
        d.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_before));
        if (scissor) d.Enable(GL_SCISSOR_TEST);
        if (d.egl->SwapBuffers(d.display, c->surface())) return true;
        // A swap that keeps failing would fill the log at frame rate, so a context traces its
        // first failure only; each failed call still returns false.
        if (!c->swap_failed) {
            c->swap_failed = true;
            LogMgr::get().tracef_error("GL renderer: eglSwapBuffers on X window 0x%lx failed (%s)",
                                       c->window(), egl::error_name(d.egl->GetError()));
        }
        return false;
    }

private:
    void* x_display_;
    EglHeadlessOptions options_;
    X11Display* d_ = nullptr;
};

}  // namespace

std::unique_ptr<GlContextBackend> make_egl_x11_backend(void* x_display, const EglHeadlessOptions& options) {
    return std::make_unique<EglX11Backend>(x_display, options);
}

// A window needs both an X display and a non-zero XID; the pointer is tested before it is read.
// Each such call makes a new backend, yet backends on one X display share its EGL display, so
// their contexts can still share objects.
std::shared_ptr<GlContextBackend> backend_for_window(const RenderWindowData& data,
                                                     const std::shared_ptr<GlContextBackend>& headless) {
    const bool windowed =
        data.native_handle && data.native_window && *static_cast<const XWindow*>(data.native_window) != 0;
    if (!windowed) return headless;
    return make_egl_x11_backend(data.native_handle);
}

}  // namespace tdc
