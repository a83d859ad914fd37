// Contexts and render windows: the device probe, creation, binding, resizing and disposal.

#include <algorithm>
#include <cstring>

#include "gl_binding.h"
#include "gl_renderer.h"
#include "tdc/text.h"
#include "tdc/thread.h"

namespace tdc {

namespace {

// Takes the entry point as an argument because probe_device needs it before any GlFunctions is
// loaded. A null entry point or a null answer from the driver becomes an empty string, since
// std::string must not be built from null.
std::string gl_text(decltype(&::glGetString) get_string, GLenum name) {
    const GLubyte* text = get_string ? get_string(name) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// The device's name and version come from a context of its own, since devices are asked for
// before any render window exists. That context becomes the first window's where it serves.
bool GlRenderer::probe_device() {
    {
        // The lock is dropped again before the context work below and retaken to store the
        // results.
        std::lock_guard lock(mutex_);
        if (probed_) return true;
    }
    if (!backend_->open()) return false;
    std::unique_ptr<GlContext> context = backend_->create_context(RenderWindowData{}, nullptr);
    if (!context) return false;
    // Remembers the window this thread had current, because the probe's context takes its place
    // until restore() below.
    GlRenderWindow* before = GlBinding::current();
    if (!backend_->make_current(context.get())) return false;
    // Fetched by hand since the full entry point table belongs to a window, and the probe has
    // none.
    auto get_string = reinterpret_cast<decltype(&::glGetString)>(backend_->get_proc_address("glGetString"));
    auto get_integer =
        reinterpret_cast<decltype(&::glGetIntegerv)>(backend_->get_proc_address("glGetIntegerv"));
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER)) : nullptr;
    // The version stays 0.0 if glGetIntegerv cannot be found.
    GLint major = 0, minor = 0;
    if (get_integer) {
        get_integer(GL_MAJOR_VERSION, &major);
        get_integer(GL_MINOR_VERSION, &minor);
    }
    {
        std::lock_guard lock(mutex_);
        utils::copy_text_to_caller(gpu_.name, sizeof(gpu_.name), name ? name : "OpenGL device");
        version_major_ = major;
        version_minor_ = minor;
        device_identity_ = {gl_text(get_string, GL_RENDERER), gl_text(get_string, GL_VERSION),
                            gl_text(get_string, GL_SHADING_LANGUAGE_VERSION), gl_text(get_string, GL_VENDOR)};
        probed_ = true;
    }
    // Let go before the context is stored: a context can be current on one thread at a time, and
    // the window that takes it over may be created on another.
    backend_->make_current(nullptr);
    GlBinding::restore(before);
    std::lock_guard lock(mutex_);
    probe_context_ = std::move(context);
    return true;
}

// Moves the context out under the lock, so two windows created at once cannot both get it. One
// that does not suit is destroyed on return, and as probed_ stays set, probe_device makes no
// replacement. A window that shares cannot use it, because sharing is settled when a context is
// created and this one was made without a partner.
std::unique_ptr<GlContext> GlRenderer::take_probe_context(const RenderWindowData& data, bool shares) {
    std::unique_ptr<GlContext> context;
    {
        std::lock_guard lock(mutex_);
        context = std::move(probe_context_);
    }
    if (context && !shares && backend_->context_serves(RenderWindowData{}, data)) return context;
    return nullptr;
}

// Checks the dynamic type, so null and the windows of other renderers are traced under the
// caller's operation name and come back as null. `created` false admits a window without a
// context, which render_window_create needs.
GlRenderWindow* GlRenderer::as_window(RenderWindow* window, const char* operation, bool created) {
    auto* w = dynamic_cast<GlRenderWindow*>(window);
    if (!w) {
        tracef_error("GL renderer: %s: %s", operation,
                     window ? "not an OpenGL render window" : "no render window");
        return nullptr;
    }
    if (created && !w->is_created()) {
        tracef_error("GL renderer: %s: the render window was not created", operation);
        return nullptr;
    }
    return w;
}

RenderWindow* GlRenderer::render_window_obtain() { return new GlRenderWindow; }

// Storage of the window's framebuffer; its context is current. Sizes of 0 keep one pixel, since a
// minimised window still needs a complete framebuffer.
bool GlRenderer::allocate_framebuffer(GlRenderWindow& w, u32 width, u32 height) {
    const GlFunctions& gl = w.gl_;
    width = std::max<u32>(width, 1);
    height = std::max<u32>(height, 1);
    // max_size_ is read from the driver during creation and has to be set before this runs; at 0
    // it would refuse even the one-pixel size.
    if (width > static_cast<u32>(w.max_size_) || height > static_cast<u32>(w.max_size_)) {
        tracef_error("GL renderer: a %ux%u framebuffer exceeds the driver's limit of %d", width, height,
                     w.max_size_);
        return false;
    }
    // Clears older errors, so that the check after the attachments speaks for these calls alone.
    while (gl.glGetError() != GL_NO_ERROR) {}
    const auto gw = static_cast<GLsizei>(width);
    const auto gh = static_cast<GLsizei>(height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, w.colour_);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, gw, gh);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, w.depth_);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, gw, gh);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Attached after the storage: a renderbuffer name becomes an object only once it is bound.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, w.framebuffer_);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, w.colour_);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, w.depth_);
    const GLenum error = gl.glGetError();
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (error != GL_NO_ERROR || status != GL_FRAMEBUFFER_COMPLETE) {
        tracef_error("GL renderer: no %ux%u framebuffer (GL error 0x%x, status 0x%x)", width, height, error,
                     status);
        return false;
    }
    // A context starts with a scissor box of its first surface (none here): the box follows the
    // framebuffer as the viewport does.
    gl.glViewport(0, 0, gw, gh);
    gl.glScissor(0, 0, gw, gh);
    // Recorded on success alone: after a failed resize the sizes still differ, so the next
    // resize_framebuffers with the same window size tries again. The window's framebuffer is left
    // bound for the caller to deal with.
    w.fb_width_ = width;
    w.fb_height_ = height;
    return true;
}

// Gives an obtained window its context, entry points and framebuffer. The context is stored in the
// window first, so a failure in any later step can be undone by render_window_dispose_final. The
// window object itself stays with the caller, who may try again.
bool GlRenderer::render_window_create(RenderWindow* window, const RenderWindowData& data,
                                      RenderWindow* shared) {
    GlRenderWindow* w = as_window(window, "render_window_create", false);
    if (!w) return false;
    if (w->is_created()) {
        tracef_error("GL renderer: render_window_create: the render window exists already");
        return false;
    }
    GlRenderWindow* other = nullptr;
    if (shared) {
        other = as_window(shared, "render_window_create (shared window)");
        if (!other) return false;
    }
    std::shared_ptr<GlContextBackend> backend = backend_for_window(data, backend_);
    if (!backend->open()) return false;
    // The start-up probe's context is a headless one: only a window on that backend can take it.
    std::unique_ptr<GlContext> context;
    if (backend == backend_) context = take_probe_context(data, other != nullptr);
    if (!context) context = backend->create_context(data, other ? other->context_.get() : nullptr);
    if (!context) return false;

    w->backend_ = std::move(backend);
    w->context_ = std::move(context);
    w->native_ = {w->context_->native_context(), w->context_->native_display()};
    // A sharing window inherits its partner's group, so a chain of shared windows carries one
    // number; a window on its own gets a fresh one.
    w->share_group_ = other ? other->share_group_ : GenId::next();
    GlBinding::add_live(w);

    bool ok = false;
    {
        ScopedContext scope(w);
        std::string missing;
        if (!scope.ok()) {
            // The order of this chain matters: entry points are loaded with the context current,
            // and nothing below may call GL until load() has succeeded.
            tracef_error("GL renderer: render_window_create: the new context cannot be made current");
        } else if (!w->gl_.load(*w->backend_, &missing)) {
            tracef_error("GL renderer: the driver lacks %s", missing.c_str());
        } else {
            const GlFunctions& gl = w->gl_;
            gl.glGetIntegerv(GL_MAJOR_VERSION, &w->version_major_);
            gl.glGetIntegerv(GL_MINOR_VERSION, &w->version_minor_);
            gl.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &w->max_size_);
            GLint count = 0;
            gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
            w->extension_count_ = static_cast<u64>(std::max(count, 0));
            w->identity_ = {gl_text(gl.glGetString, GL_RENDERER), gl_text(gl.glGetString, GL_VERSION),
                            gl_text(gl.glGetString, GL_SHADING_LANGUAGE_VERSION),
                            gl_text(gl.glGetString, GL_VENDOR)};
            // Extensions are read one by one because core profiles no longer offer them as a
            // single string. A negative count runs the loop zero times.
            for (GLint i = 0; i < count; ++i) {
                const auto* ext =
                    reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
                if (ext && std::strcmp(ext, "GL_NV_mesh_shader") == 0) w->mesh_shaders_ = true;
            }
            // These calls just reserve names. Of the four framebuffers, allocate_framebuffer gives
            // attachments to the first.
            GLuint names[2] = {0, 0};
            gl.glGenRenderbuffers(2, names);
            w->colour_ = names[0];
            w->depth_ = names[1];
            GLuint framebuffers[4] = {0, 0, 0, 0};
            gl.glGenFramebuffers(4, framebuffers);
            w->framebuffer_ = framebuffers[0];
            w->target_framebuffer_ = framebuffers[1];
            w->blit_framebuffer_ = framebuffers[2];
            w->spare_framebuffer_ = framebuffers[3];
            ok = allocate_framebuffer(*w, data.width, data.height);
        }
    }
    // Done after the scope above has closed, since the disposal opens one of its own. It clears
    // context_, so is_created() is false again.
    if (!ok) {
        render_window_dispose_final(w);
        return false;
    }
    w->data = data;
    // The renderer reports the version of the window created last, in place of what the probe
    // found.
    std::lock_guard lock(mutex_);
    version_major_ = w->version_major_;
    version_minor_ = w->version_minor_;
    return true;
}

// Undoes render_window_create but does not delete the window. A second call returns at once
// because context_ is gone by then, so render_window_dispose may follow an earlier disposal.
void GlRenderer::render_window_dispose_final(RenderWindow* window) {
    auto* w = dynamic_cast<GlRenderWindow*>(window);
    if (!w || !w->is_created()) return;
    // A context that is current on another thread cannot be made current here, so in that case no
    // GL object is deleted by name.
    const u32 holder = GlBinding::holder(w);
    if (holder != 0 && holder != current_thread_id()) {
        // Its objects go with the context once that thread lets it go.
        tracef_error("GL renderer: render window %p is disposed while thread %u has its context",
                     static_cast<void*>(w), holder);
    } else {
        ScopedContext scope(w);
        if (scope.ok()) {
            const GlFunctions& gl = w->gl_;
            if (gl.glGetIntegerv && gl.glEndList) end_open_display_list(*w, "render_window_dispose");
            overlay_release(*w);
            GLuint renderbuffers[2] = {w->colour_, w->depth_};
            GLuint framebuffers[4] = {w->framebuffer_, w->target_framebuffer_, w->blit_framebuffer_,
                                      w->spare_framebuffer_};
            // The entry points are tested because this also cleans up after a failed load(), which
            // can leave some of them null. Renderbuffers are shared within a share group, so
            // deleting them by name frees them even while other contexts keep the group alive.
            if (gl.glDeleteRenderbuffers) gl.glDeleteRenderbuffers(2, renderbuffers);
            if (gl.glDeleteFramebuffers) gl.glDeleteFramebuffers(4, framebuffers);
            if (w->draw_.own.vao && gl.glDeleteVertexArrays) gl.glDeleteVertexArrays(1, &w->draw_.own.vao);
        }
        GlBinding::unbind(w);
    }
    // Taken off the live list while the context still exists.
    GlBinding::remove_live(w);
    w->colour_ = w->depth_ = w->framebuffer_ = w->target_framebuffer_ = w->blit_framebuffer_ =
        w->spare_framebuffer_ = 0;
    w->draw_.own = {};
    w->context_.reset();
    w->native_ = {};
    w->native_handed_out_.store(false, std::memory_order_relaxed);
    // The entry points were loaded for the context just destroyed, so they are dropped with it.
    w->gl_ = {};
    w->bound_thread_.store(0);
}

// Deletes the object that render_window_obtain made, so the pointer is dead afterwards. Null is
// ignored, and a window of another type is traced and left to its owner.
void GlRenderer::render_window_dispose(RenderWindow* window) {
    if (!window) return;
    if (!dynamic_cast<GlRenderWindow*>(window)) {
        tracef_error("GL renderer: render_window_dispose: not an OpenGL render window");
        return;
    }
    render_window_dispose_final(window);
    delete window;
}

bool GlRenderer::make_current(RenderWindow* window, bool on) {
    GlRenderWindow* w = as_window(window, on ? "make_current" : "make_current (release)");
    if (!w) return false;
    return on ? GlBinding::bind(w) : GlBinding::unbind(w);
}

void GlRenderer::resize_framebuffers(RendererGpu*, RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "resize_framebuffers");
    if (!w) return;
    // Compares with the same minimum of 1 that allocate_framebuffer applies: a minimised 0x0
    // window matches its 1x1 framebuffer and is not reallocated at each call.
    if (std::max<u32>(w->data.width, 1) == w->fb_width_ && std::max<u32>(w->data.height, 1) == w->fb_height_)
        return;
    ScopedContext scope(w);
    if (!scope.ok()) return;
    GLint draw_before = 0;
    // allocate_framebuffer leaves the window's own framebuffer bound, so the draw binding is noted
    // here and put back afterwards.
    w->gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_before);
    allocate_framebuffer(*w, w->data.width, w->data.height);
    w->gl_.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(draw_before));
}

// The result points into the window, so it is valid as long as the window object lives; after
// render_window_dispose_final both of its fields are null.
void* GlRenderer::get_native_context(RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "get_native_context");
    if (!w) return nullptr;
    // Relaxed order is enough for the flag itself, as it publishes no other data.
    w->native_handed_out_.store(true, std::memory_order_relaxed);
    return &w->native_;
}
}  // namespace tdc
