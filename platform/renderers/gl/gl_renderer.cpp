#include "gl_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/texture.h"
#include "tdc/thread.h"

namespace tdc {

namespace {

// Windows whose context exists, by address, with the serial that tells them from a later window
// at the same address: a thread's current window may be disposed by another thread.
std::mutex& live_mutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_map<const GlRenderWindow*, u64>& live_windows() {
    static auto* m = new std::unordered_map<const GlRenderWindow*, u64>;
    return *m;
}
std::atomic<u64> next_serial{1};

struct CurrentWindow {
    GlRenderWindow* window = nullptr;
    u64 serial = 0;
};
thread_local CurrentWindow t_current;

}  // namespace

// Binding a window's context on the calling thread, kept in one place.
class GlBinding {
public:
    static GlRenderWindow* current() {
        if (!t_current.window) return nullptr;
        std::lock_guard lock(live_mutex());
        auto it = live_windows().find(t_current.window);
        if (it == live_windows().end() || it->second != t_current.serial) t_current = {};
        return t_current.window;
    }

    static void add_live(GlRenderWindow* w) {
        std::lock_guard lock(live_mutex());
        live_windows()[w] = w->serial_;
    }

    static void remove_live(GlRenderWindow* w) {
        std::lock_guard lock(live_mutex());
        live_windows().erase(w);
    }

    // Makes the window's context current on this thread and keeps it so.
    static bool bind(GlRenderWindow* w) {
        GlRenderWindow* before = current();
        if (before == w) return true;
        const u32 me = current_thread_id();
        const u32 holder = w->bound_thread_.load();
        if (holder != 0 && holder != me) {
            LogMgr::get().tracef_error("GL renderer: the context of render window %p is current on thread %u",
                                       static_cast<void*>(w), holder);
            return false;
        }
        if (!w->backend_->make_current(w->context_.get())) return false;
        if (before) before->bound_thread_.store(0);
        w->bound_thread_.store(me);
        t_current = {w, w->serial_};
        return true;
    }

    // Releases the window's context when it is current on this thread; false when another thread has it.
    static bool unbind(GlRenderWindow* w) {
        if (current() == w) {
            const bool ok = w->backend_->make_current(nullptr);
            w->bound_thread_.store(0);
            t_current = {};
            return ok;
        }
        const u32 holder = w->bound_thread_.load();
        if (holder != 0 && holder != current_thread_id()) {
            LogMgr::get().tracef_error(
                "GL renderer: render window %p cannot be released here: thread %u has it",
                static_cast<void*>(w), holder);
            return false;
        }
        return true;
    }
};

namespace {

// Makes a window's context current for one operation and puts back what was current before.
class ScopedContext {
public:
    explicit ScopedContext(GlRenderWindow* w) : window_(w), before_(GlBinding::current()) {
        ok_ = before_ == w || GlBinding::bind(w);
        switched_ = ok_ && before_ != w;
    }
    ~ScopedContext() {
        if (!switched_) return;
        if (!before_ || !GlBinding::bind(before_)) GlBinding::unbind(window_);
    }
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;
    bool ok() const { return ok_; }

private:
    GlRenderWindow* window_;
    GlRenderWindow* before_;
    bool ok_ = false;
    bool switched_ = false;
};

// Stage codes in the engine's order: vertex, pixel, geometry, tessellation control and evaluation,
// compute, mesh, task.
GLenum stage_of(u32 type) {
    static const GLenum stages[] = {GL_VERTEX_SHADER,       GL_FRAGMENT_SHADER,        GL_GEOMETRY_SHADER,
                                    GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER,
                                    GL_MESH_SHADER_NV,      GL_TASK_SHADER_NV};
    return type < sizeof(stages) / sizeof(stages[0]) ? stages[type] : 0;
}

void copy_text(char* out, u32 size, const char* text) {
    if (out && size) std::snprintf(out, size, "%s", text);
}

const char* text_or_none(const char* s) {
    return s ? s : "(none)";
}

std::string gl_text(decltype(&::glGetString) get_string, GLenum name) {
    const GLubyte* text = get_string ? get_string(name) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

const char* text_or_null(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

}  // namespace

const GlFunctions* gl_current_functions() {
    GlRenderWindow* w = GlBinding::current();
    return w ? &w->gl_ : nullptr;
}

// ---- Render windows ----

GlRenderWindow::GlRenderWindow() : serial_(next_serial.fetch_add(1)) {}

// A window deleted without its renderer's disposal still lets go of its context.
GlRenderWindow::~GlRenderWindow() {
    if (t_current.window == this) {
        if (backend_) backend_->make_current(nullptr);
        t_current = {};
    }
    GlBinding::remove_live(this);
}

struct GlRenderer::Target : RenderTarget {
    u32 share_group = 0;
};

GlRenderer::GlRenderer() : GlRenderer(make_egl_headless_backend()) {}

GlRenderer::GlRenderer(std::shared_ptr<GlContextBackend> backend)
    : Renderer("CoreOpenGLRenderer"), backend_(std::move(backend)) {
    gpu_.index = 0;
}

// Textures of render targets go with the last context of their group; only the records are freed.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init() {
    return backend_->open() && probe_device();
}

// The device's name and version come from a context of its own, since devices are asked for
// before any render window exists.
bool GlRenderer::probe_device() {
    {
        std::lock_guard lock(mutex_);
        if (probed_) return true;
    }
    if (!backend_->open()) return false;
    std::unique_ptr<GlContext> context = backend_->create_context(RenderWindowData{}, nullptr);
    if (!context) return false;
    GlRenderWindow* before = GlBinding::current();
    if (!backend_->make_current(context.get())) return false;
    auto get_string = reinterpret_cast<decltype(&::glGetString)>(backend_->get_proc_address("glGetString"));
    auto get_integer =
        reinterpret_cast<decltype(&::glGetIntegerv)>(backend_->get_proc_address("glGetIntegerv"));
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER)) : nullptr;
    GLint major = 0, minor = 0;
    if (get_integer) {
        get_integer(GL_MAJOR_VERSION, &major);
        get_integer(GL_MINOR_VERSION, &minor);
    }
    {
        std::lock_guard lock(mutex_);
        std::snprintf(gpu_.name, sizeof(gpu_.name), "%s", name ? name : "OpenGL device");
        version_major_ = major;
        version_minor_ = minor;
        device_identity_ = {gl_text(get_string, GL_RENDERER), gl_text(get_string, GL_VERSION),
                            gl_text(get_string, GL_SHADING_LANGUAGE_VERSION)};
        probed_ = true;
    }
    backend_->make_current(nullptr);
    if (before) {
        before->bound_thread_.store(0);
        t_current = {};
        GlBinding::bind(before);
    }
    return true;
}

// A context handed over to another thread belongs to that thread until it gives it back: ending
// and presenting a frame there is the borrower's work, so the window keeps what it last showed.
bool GlRenderer::lent_to_another_thread(const GlRenderWindow& w) {
    const u32 holder = w.bound_thread_.load();
    return holder != 0 && holder != current_thread_id();
}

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

void GlRenderer::set_options(const char* options) {
    std::lock_guard lock(mutex_);
    options_ = options ? options : "";
}

std::string GlRenderer::options() const {
    std::lock_guard lock(mutex_);
    return options_;
}

RenderWindow* GlRenderer::render_window_obtain() {
    return new GlRenderWindow;
}

// Storage of the window's framebuffer; its context is current. Sizes of 0 keep one pixel, since a
// minimised window still needs a complete framebuffer.
bool GlRenderer::allocate_framebuffer(GlRenderWindow& w, u32 width, u32 height) {
    const GlFunctions& gl = w.gl_;
    width = std::max<u32>(width, 1);
    height = std::max<u32>(height, 1);
    if (width > static_cast<u32>(w.max_size_) || height > static_cast<u32>(w.max_size_)) {
        tracef_error("GL renderer: a %ux%u framebuffer exceeds the driver's limit of %d", width, height,
                     w.max_size_);
        return false;
    }
    while (gl.glGetError() != GL_NO_ERROR) {
    }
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
    gl.glViewport(0, 0, gw, gh);
    w.fb_width_ = width;
    w.fb_height_ = height;
    return true;
}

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
    if (!backend_->open()) return false;
    std::unique_ptr<GlContext> context =
        backend_->create_context(data, other ? other->context_.get() : nullptr);
    if (!context) return false;

    w->backend_ = backend_;
    w->context_ = std::move(context);
    w->native_ = {w->context_->native_context(), w->context_->native_display()};
    w->share_group_ = other ? other->share_group_ : GenId::next();
    GlBinding::add_live(w);

    bool ok = false;
    {
        ScopedContext scope(w);
        std::string missing;
        if (!scope.ok()) {
            tracef_error("GL renderer: render_window_create: the new context cannot be made current");
        } else if (!w->gl_.load(*backend_, &missing)) {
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
                            gl_text(gl.glGetString, GL_SHADING_LANGUAGE_VERSION)};
            for (GLint i = 0; i < count; ++i) {
                const auto* ext =
                    reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
                if (ext && std::strcmp(ext, "GL_NV_mesh_shader") == 0) w->mesh_shaders_ = true;
            }
            GLuint names[2] = {0, 0};
            gl.glGenRenderbuffers(2, names);
            w->colour_ = names[0];
            w->depth_ = names[1];
            GLuint framebuffers[3] = {0, 0, 0};
            gl.glGenFramebuffers(3, framebuffers);
            w->framebuffer_ = framebuffers[0];
            w->target_framebuffer_ = framebuffers[1];
            w->blit_framebuffer_ = framebuffers[2];
            ok = allocate_framebuffer(*w, data.width, data.height);
        }
    }
    if (!ok) {
        render_window_dispose_final(w);
        return false;
    }
    w->data = data;
    std::lock_guard lock(mutex_);
    version_major_ = w->version_major_;
    version_minor_ = w->version_minor_;
    return true;
}

void GlRenderer::render_window_dispose_final(RenderWindow* window) {
    auto* w = dynamic_cast<GlRenderWindow*>(window);
    if (!w || !w->is_created()) return;
    const u32 holder = w->bound_thread_.load();
    if (holder != 0 && holder != current_thread_id()) {
        // Its objects go with the context once that thread lets it go.
        tracef_error("GL renderer: render window %p is disposed while thread %u has its context",
                     static_cast<void*>(w), holder);
    } else {
        ScopedContext scope(w);
        if (scope.ok()) {
            const GlFunctions& gl = w->gl_;
            GLuint renderbuffers[2] = {w->colour_, w->depth_};
            GLuint framebuffers[3] = {w->framebuffer_, w->target_framebuffer_, w->blit_framebuffer_};
            if (gl.glDeleteRenderbuffers) gl.glDeleteRenderbuffers(2, renderbuffers);
            if (gl.glDeleteFramebuffers) gl.glDeleteFramebuffers(3, framebuffers);
        }
        GlBinding::unbind(w);
    }
    GlBinding::remove_live(w);
    w->colour_ = w->depth_ = w->framebuffer_ = w->target_framebuffer_ = w->blit_framebuffer_ = 0;
    w->context_.reset();
    w->native_ = {};
    w->gl_ = {};
    w->bound_thread_.store(0);
}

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

bool GlRenderer::present(RendererGpu*, RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "present");
    if (!w) return false;
    if (lent_to_another_thread(*w)) return true;
    ScopedContext scope(w);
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
        // OpenGL's rows run from the bottom up; the presented image's from the top down.
        std::lock_guard lock(w->presented_mutex_);
        w->presented_.width = width;
        w->presented_.height = height;
        w->presented_.rgba.resize(row * height);
        for (u32 y = 0; y < height; ++y)
            std::memcpy(w->presented_.rgba.data() + row * y, w->readback_.data() + row * (height - 1 - y),
                        row);
        w->has_presented_ = true;
    }
    return w->backend_->swap_buffers(w->context_.get());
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
    *out = w->presented_;
    return true;
}

void GlRenderer::resize_framebuffers(RendererGpu*, RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "resize_framebuffers");
    if (!w) return;
    if (std::max<u32>(w->data.width, 1) == w->fb_width_ && std::max<u32>(w->data.height, 1) == w->fb_height_)
        return;
    ScopedContext scope(w);
    if (!scope.ok()) return;
    GLint draw_before = 0;
    w->gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_before);
    allocate_framebuffer(*w, w->data.width, w->data.height);
    w->gl_.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(draw_before));
}

void* GlRenderer::get_native_context(RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "get_native_context");
    return w ? &w->native_ : nullptr;
}

// ---- Devices ----

RendererGpu* GlRenderer::get_default_gpu() {
    return probe_device() ? &gpu_ : nullptr;
}

RendererGpu* GlRenderer::get_gpu(u32 index) {
    return index == 0 && probe_device() ? &gpu_ : nullptr;
}

bool GlRenderer::gpu_create_context(RendererGpu* gpu, RenderWindow* window) {
    if (gpu != &gpu_) {
        tracef_error("GL renderer: gpu_create_context: %s",
                     gpu ? "a device of another renderer" : "no device");
        return false;
    }
    // The context came with the render window.
    return as_window(window, "gpu_create_context") != nullptr;
}

void GlRenderer::gpu_post_context_init(RendererGpu* gpu) {
    i32 major = 0, minor = 0;
    get_context_version(&major, &minor);
    tracef("GL renderer: %s, OpenGL %d.%d compatibility profile (%s)", gpu_.name, major, minor,
           backend_->name());
}

void GlRenderer::gpu_sync(RendererGpu*) {
    if (const GlFunctions* gl = gl_current_functions()) gl->glFinish();
}

// ---- Vulkan requests: nothing to do for OpenGL ----

void GlRenderer::vk_add_instance_layer(const char* name) {
    tracef_debug("GL renderer: Vulkan instance layer %s ignored", text_or_none(name));
}
void GlRenderer::vk_add_device_layer(const char* name, u32 gpu_mask) {
    tracef_debug("GL renderer: Vulkan device layer %s (0x%x) ignored", text_or_none(name), gpu_mask);
}
void GlRenderer::vk_add_instance_extension(const char* name) {
    tracef_debug("GL renderer: Vulkan instance extension %s ignored", text_or_none(name));
}
void GlRenderer::vk_add_device_extension(const char* name, u32 gpu_mask) {
    tracef_debug("GL renderer: Vulkan device extension %s (0x%x) ignored", text_or_none(name), gpu_mask);
}

void GlRenderer::set_max_frames_in_flight(u32 frames) {
    std::lock_guard lock(mutex_);
    max_frames_in_flight_ = frames;
}

u32 GlRenderer::max_frames_in_flight() const {
    std::lock_guard lock(mutex_);
    return max_frames_in_flight_;
}

void GlRenderer::set_forced_buffer_object_usage(u32 a, u32 b) {
    std::lock_guard lock(mutex_);
    forced_usage_[0] = a;
    forced_usage_[1] = b;
}

void GlRenderer::forced_buffer_object_usage(u32* a, u32* b) const {
    std::lock_guard lock(mutex_);
    if (a) *a = forced_usage_[0];
    if (b) *b = forced_usage_[1];
}

// ---- Frames ----

void GlRenderer::frame_begin(RendererGpu*, RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "frame_begin");
    if (!w || !GlBinding::bind(w)) return;
    // A frame draws into the window, whatever target the last one left bound.
    w->gl_.glBindFramebuffer(GL_FRAMEBUFFER, w->framebuffer_);
}

bool GlRenderer::frame_end(RendererGpu*, RenderWindow* window) {
    GlRenderWindow* w = as_window(window, "frame_end");
    if (!w) return false;
    if (lent_to_another_thread(*w)) return true;
    ScopedContext scope(w);
    if (!scope.ok()) return false;
    w->gl_.glFlush();
    return true;
}

void GlRenderer::release_resources(u32) {
    std::lock_guard lock(mutex_);
    const GlRenderWindow* w = GlBinding::current();
    for (auto& [id, target] : targets_) {
        if (w && w->share_group_ == target->share_group) {
            GLuint name = target->color_texture;
            w->gl_.glDeleteTextures(1, &name);
        }
    }
    targets_.clear();
    for (auto& [id, program] : programs_)
        if (w && w->share_group_ == program.share_group && program.name) w->gl_.glDeleteProgram(program.name);
    programs_.clear();
    for (auto& [id, texture] : textures_)
        if (w && w->share_group_ == texture.share_group && texture.name) {
            GLuint name = texture.name;
            w->gl_.glDeleteTextures(1, &name);
        }
    textures_.clear();
    current_program_ = nullptr;
    current_program_id_ = 0;
}

void GlRenderer::get_context_version(i32* major, i32* minor) {
    const GlRenderWindow* w = GlBinding::current();
    std::lock_guard lock(mutex_);
    if (major) *major = w ? w->version_major_ : version_major_;
    if (minor) *minor = w ? w->version_minor_ : version_minor_;
}

// ---- Identity ----

// The texts of a window never change once it exists; the device's never once it was probed.
const char* GlRenderer::get_renderer_model() {
    if (const GlRenderWindow* w = GlBinding::current()) return text_or_null(w->identity_.model);
    std::lock_guard lock(mutex_);
    return probed_ ? text_or_null(device_identity_.model) : nullptr;
}

const char* GlRenderer::get_api_version() {
    if (const GlRenderWindow* w = GlBinding::current()) return text_or_null(w->identity_.version);
    std::lock_guard lock(mutex_);
    return probed_ ? text_or_null(device_identity_.version) : nullptr;
}

const char* GlRenderer::get_shading_language_version() {
    if (const GlRenderWindow* w = GlBinding::current()) return text_or_null(w->identity_.shading_language);
    std::lock_guard lock(mutex_);
    return probed_ ? text_or_null(device_identity_.shading_language) : nullptr;
}

u64 GlRenderer::get_num_opengl_extensions(RenderWindow* window) {
    const GlRenderWindow* w = as_window(window, "get_num_opengl_extensions");
    return w ? w->extension_count_ : 0;
}

// ---- Drawing state ----

// Clears only the viewport, as a window's clear is expected to: OpenGL clears the whole
// framebuffer unless the scissor box says otherwise.
void GlRenderer::clear_current(const f32* rgba, const char* operation) {
    const GlFunctions* gl = gl_current_functions();
    if (!gl) {
        tracef_warning("GL renderer: %s without a current render window on this thread", operation);
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissor[4] = {0, 0, 0, 0};
    GLfloat colour_before[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    gl->glGetIntegerv(GL_SCISSOR_BOX, scissor);
    gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, colour_before);
    GLint scissor_on = 0;
    gl->glGetIntegerv(GL_SCISSOR_TEST, &scissor_on);
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    gl->glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glClearColor(colour_before[0], colour_before[1], colour_before[2], colour_before[3]);
    gl->glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissor_on) gl->glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::clear_color_buffer(const f32* rgba) {
    if (!rgba) {
        tracef_warning("GL renderer: clear_color_buffer without a colour");
        return;
    }
    clear_current(rgba, "clear_color_buffer");
}

void GlRenderer::clear_color_buffer_4f(f32 r, f32 g, f32 b, f32 a) {
    const f32 rgba[4] = {r, g, b, a};
    clear_current(rgba, "clear_color_buffer_4f");
}

void GlRenderer::set_viewport(RendererGpu*, i32 x, i32 y, i32 width, i32 height) {
    const GlFunctions* gl = gl_current_functions();
    if (!gl) {
        tracef_warning("GL renderer: set_viewport without a current render window on this thread");
        return;
    }
    if (width < 0 || height < 0) {
        tracef_warning("GL renderer: set_viewport: negative size %dx%d ignored", width, height);
        return;
    }
    gl->glViewport(x, y, width, height);
}

void GlRenderer::load_fixed_function_matrices(const f32* projection, const f32* modelview, i32, i32) {
    const GlFunctions* gl = gl_current_functions();
    if (!gl) {
        tracef_warning(
            "GL renderer: load_fixed_function_matrices without a current render window on this thread");
        return;
    }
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
    const GlFunctions* gl = gl_current_functions();
    if (!gl) {
        tracef_warning(
            "GL renderer: set_two_sided_light_model without a current render window on this thread");
        return;
    }
    gl->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? GL_TRUE : GL_FALSE);
}

namespace {

// The stage's shader object, or 0 with the driver's message in `log` (or why the stage was not
// even tried, with `refused` set).
GLuint compile_stage(const GlFunctions& gl, bool mesh_shaders, u32 type, const char* source, std::string* log,
                     bool* refused) {
    *refused = true;
    const GLenum stage = stage_of(type);
    const char* refusal = nullptr;
    if (!source)
        refusal = "no shader source";
    else if (!stage)
        refusal = "unknown shader stage";
    else if ((type == 6 || type == 7) && !mesh_shaders)
        refusal = "mesh and task shaders are not supported by this driver";
    if (refusal) {
        *log = refusal;
        return 0;
    }
    const GLuint shader = gl.glCreateShader(stage);
    if (!shader) {
        *log = "no shader object";
        return 0;
    }
    *refused = false;
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    gl.glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    *log = text[0] ? text.c_str() : "the stage did not compile";
    gl.glDeleteShader(shader);
    return 0;
}

}  // namespace

bool GlRenderer::compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) {
    const GlRenderWindow* w = GlBinding::current();
    if (!w) {
        tracef_warning("GL renderer: compile_shader_stage (stage %u): no current OpenGL context", type);
        copy_text(error, error_size, "no current OpenGL context");
        return false;
    }
    std::string log;
    bool refused = false;
    const GLuint shader = compile_stage(w->gl_, w->mesh_shaders_, type, source, &log, &refused);
    if (!shader) {
        if (refused) tracef_warning("GL renderer: compile_shader_stage (stage %u): %s", type, log.c_str());
        copy_text(error, error_size, log.c_str());
        return false;
    }
    copy_text(error, error_size, "");
    w->gl_.glDeleteShader(shader);
    return true;
}

// ---- GPU programs ----

bool GlRenderer::link_program(const GlRenderWindow& w, const StageTexts& texts, GpuProgramData* data,
                              u32* program, const char* operation) {
    const GlFunctions& gl = w.gl_;
    std::array<GLuint, kGpuShaderStageCount> shaders{};
    bool ok = true;
    bool any = false;
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) {
        if (!texts[s] || !*texts[s]) continue;
        any = true;
        std::string log;
        bool refused = false;
        shaders[s] = compile_stage(gl, w.mesh_shaders_, s, texts[s], &log, &refused);
        if (!shaders[s]) {
            data->set_shader_info_log(s, log.c_str(), log.size());
            ok = false;
        }
    }
    if (!any) {
        data->set_info_log("no stage to build");
        ok = false;
    }
    GLuint linked = 0;
    if (ok) {
        linked = gl.glCreateProgram();
        for (GLuint shader : shaders)
            if (shader) gl.glAttachShader(linked, shader);
        gl.glLinkProgram(linked);
        GLint status = GL_FALSE;
        gl.glGetProgramiv(linked, GL_LINK_STATUS, &status);
        if (status == GL_TRUE) {
            data->set_info_log("");
        } else {
            GLint length = 0;
            gl.glGetProgramiv(linked, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
            gl.glGetProgramInfoLog(linked, static_cast<GLsizei>(log.size()), nullptr, log.data());
            data->set_info_log(log[0] ? log.c_str() : "the program did not link");
            tracef_error("GL renderer: %s: program %u did not link: %s", operation, data->get_id(),
                         log.c_str());
            gl.glDeleteProgram(linked);
            linked = 0;
            ok = false;
        }
    }
    // Attached shaders go with the program.
    for (GLuint shader : shaders)
        if (shader) gl.glDeleteShader(shader);
    *program = linked;
    return ok;
}

bool GlRenderer::store_program(const GlRenderWindow& w, GpuProgramData* data, u32 program) {
    std::lock_guard lock(mutex_);
    GroupObject& slot = programs_[data->get_id()];
    // A build of another context group cannot be deleted from here; it goes with its contexts.
    if (slot.name && slot.share_group == w.share_group_) w.gl_.glDeleteProgram(slot.name);
    slot.name = program;
    slot.share_group = w.share_group_;
    return true;
}

bool GlRenderer::gpu_program_create(GpuProgramData* data) {
    if (!data) {
        tracef_error("GL renderer: gpu_program_create: no program data");
        return false;
    }
    const GlRenderWindow* w = GlBinding::current();
    if (!w) {
        tracef_warning("GL renderer: gpu_program_create without a current render window on this thread");
        data->set_info_log("no current OpenGL context");
        return false;
    }
    StageTexts texts{};
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) texts[s] = data->get_shader_source(s);
    u32 program = 0;
    return link_program(*w, texts, data, &program, "gpu_program_create") && store_program(*w, data, program);
}

bool GlRenderer::update_gpu_program_shader(GpuProgramData* data, u32 stage, const char* text, u64 length) {
    if (!data || !text || stage >= kGpuShaderStageCount) {
        tracef_error("GL renderer: update_gpu_program_shader: %s",
                     !data ? "no program data" : (!text ? "no text" : "no such stage"));
        return false;
    }
    const GlRenderWindow* w = GlBinding::current();
    if (!w) {
        tracef_warning(
            "GL renderer: update_gpu_program_shader without a current render window on this thread");
        return false;
    }
    const std::string replacement(text, ::strnlen(text, length));
    StageTexts texts{};
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) texts[s] = data->get_shader_source(s);
    texts[stage] = replacement.c_str();
    u32 program = 0;
    if (!link_program(*w, texts, data, &program, "update_gpu_program_shader")) return false;
    data->set_shader_source(stage, replacement.c_str(), replacement.size());
    return store_program(*w, data, program);
}

bool GlRenderer::gpu_program_bind(GpuProgramData* data) {
    const GlRenderWindow* w = GlBinding::current();
    if (!w) {
        tracef_warning("GL renderer: gpu_program_bind without a current render window on this thread");
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!data) {
        w->gl_.glUseProgram(0);
        current_program_ = nullptr;
        current_program_id_ = 0;
        return true;
    }
    auto it = programs_.find(data->get_id());
    if (it == programs_.end() || !it->second.name) {
        tracef_error("GL renderer: gpu_program_bind: program %u has no build of this renderer",
                     data->get_id());
        return false;
    }
    if (it->second.share_group != w->share_group_) {
        tracef_error("GL renderer: gpu_program_bind: program %u belongs to another context group",
                     data->get_id());
        return false;
    }
    w->gl_.glUseProgram(it->second.name);
    current_program_ = data;
    current_program_id_ = data->get_id();
    return true;
}

GpuProgramData* GlRenderer::get_current_gpu_program_data() {
    std::lock_guard lock(mutex_);
    return gpu_program_data_is_live(current_program_, current_program_id_) ? current_program_ : nullptr;
}

// ---- Textures ----

bool GlRenderer::texture_upload(Texture* texture) {
    if (!texture || !texture->get_data_ptr()) {
        tracef_error("GL renderer: texture_upload: %s", texture ? "the texture has no pixels" : "no texture");
        return false;
    }
    const GlRenderWindow* w = GlBinding::current();
    if (!w) {
        tracef_warning("GL renderer: texture_upload without a current render window on this thread");
        return false;
    }
    const GlFunctions& gl = w->gl_;
    GLint limit = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    const u32 width = texture->get_width();
    const u32 height = texture->get_height();
    if (width > static_cast<u32>(limit) || height > static_cast<u32>(limit)) {
        tracef_error("GL renderer: texture_upload: texture %u of %ux%u exceeds the driver's limit of %d",
                     texture->getid(), width, height, limit);
        return false;
    }
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    GLint texture_before = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_before);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    // No mipmaps are made: a minifying filter that wants them would leave the texture incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                    GL_RGBA, GL_UNSIGNED_BYTE, texture->get_data_ptr());
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_before));
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        tracef_error("GL renderer: texture_upload: texture %u of %ux%u failed (GL error 0x%x)", texture->getid(),
                     width, height, e);
        gl.glDeleteTextures(1, &name);
        return false;
    }
    std::lock_guard lock(mutex_);
    GroupObject& slot = textures_[texture->getid()];
    // An upload of another context group cannot be deleted from here; it goes with its contexts.
    if (slot.name && slot.share_group == w->share_group_) {
        GLuint old = slot.name;
        gl.glDeleteTextures(1, &old);
    }
    slot.name = name;
    slot.share_group = w->share_group_;
    return true;
}

u32 GlRenderer::texture_name(const Texture* texture) const {
    if (!texture) return 0;
    const GlRenderWindow* w = GlBinding::current();
    std::lock_guard lock(mutex_);
    auto it = textures_.find(texture->getid());
    if (it == textures_.end() || !w || it->second.share_group != w->share_group_) return 0;
    return it->second.name;
}

// ---- Identity ----

// One device only: it is always the current one.
RendererGpu* GlRenderer::get_current_renderer_gpu() {
    return get_default_gpu();
}

void GlRenderer::enable_gpu_bugfixes(const char* name, bool enabled) {
    if (!name) return;
    std::lock_guard lock(mutex_);
    auto it = std::find(bugfixes_.begin(), bugfixes_.end(), name);
    if (enabled && it == bugfixes_.end()) bugfixes_.emplace_back(name);
    if (!enabled && it != bugfixes_.end()) bugfixes_.erase(it);
    tracef_debug("GL renderer: GPU workaround %s %s", name, enabled ? "on" : "off");
}

std::vector<std::string> GlRenderer::gpu_bugfixes() const {
    std::lock_guard lock(mutex_);
    return bugfixes_;
}

// ---- Render targets ----

RenderTarget* GlRenderer::render_target_create(u32 width, u32 height) {
    const GlRenderWindow* w = GlBinding::current();
    if (!w) {
        tracef_warning("GL renderer: render_target_create without a current render window on this thread");
        return nullptr;
    }
    if (width == 0 || height == 0 || width > static_cast<u32>(w->max_size_) ||
        height > static_cast<u32>(w->max_size_)) {
        tracef_error("GL renderer: render_target_create: no %ux%u render target (limit %d)", width, height,
                     w->max_size_);
        return nullptr;
    }
    const GlFunctions& gl = w->gl_;
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    GLuint texture = 0;
    GLint texture_before = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_before);
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                    GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_before));
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        tracef_error("GL renderer: render_target_create: %ux%u texture failed (GL error 0x%x)", width, height,
                     e);
        gl.glDeleteTextures(1, &texture);
        return nullptr;
    }
    auto target = std::make_unique<Target>();
    target->id = GenId::next();
    target->width = width;
    target->height = height;
    target->color_texture = texture;
    target->share_group = w->share_group_;
    std::lock_guard lock(mutex_);
    Target* out = target.get();
    targets_[out->id] = std::move(target);
    return out;
}

GlRenderer::Target* GlRenderer::find_target(RenderTarget* target, const char* operation) {
    std::lock_guard lock(mutex_);
    for (auto& [id, t] : targets_)
        if (t.get() == target) return t.get();
    tracef_error("GL renderer: %s: %s", operation,
                 target ? "not a render target of this renderer" : "no render target");
    return nullptr;
}

RenderTarget* GlRenderer::get_render_target(u32 id) {
    std::lock_guard lock(mutex_);
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : it->second.get();
}

bool GlRenderer::render_target_bind(RenderTarget* target) {
    GlRenderWindow* w = GlBinding::current();
    if (!w) {
        tracef_warning("GL renderer: render_target_bind without a current render window on this thread");
        return false;
    }
    const GlFunctions& gl = w->gl_;
    if (!target) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, w->framebuffer_);
        gl.glViewport(0, 0, static_cast<GLsizei>(w->fb_width_), static_cast<GLsizei>(w->fb_height_));
        return true;
    }
    Target* t = find_target(target, "render_target_bind");
    if (!t) return false;
    if (t->share_group != w->share_group_) {
        tracef_error("GL renderer: render_target_bind: render target %u belongs to another context group",
                     t->id);
        return false;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, w->target_framebuffer_);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color_texture, 0);
    gl.glViewport(0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height));
    return true;
}

// Copies the target's colour over the whole window framebuffer, scaled.
bool GlRenderer::render_target_blit(RenderTarget* target) {
    GlRenderWindow* w = GlBinding::current();
    if (!w) {
        tracef_warning("GL renderer: render_target_blit without a current render window on this thread");
        return false;
    }
    Target* t = find_target(target, "render_target_blit");
    if (!t) return false;
    if (t->share_group != w->share_group_) {
        tracef_error("GL renderer: render_target_blit: render target %u belongs to another context group",
                     t->id);
        return false;
    }
    const GlFunctions& gl = w->gl_;
    GLint read_before = 0, draw_before = 0;
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_before);
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_before);
    GLint scissor_on = 0;
    gl.glGetIntegerv(GL_SCISSOR_TEST, &scissor_on);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, w->blit_framebuffer_);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color_texture, 0);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, w->framebuffer_);
    gl.glBlitFramebuffer(0, 0, static_cast<GLint>(t->width), static_cast<GLint>(t->height), 0, 0,
                         static_cast<GLint>(w->fb_width_), static_cast<GLint>(w->fb_height_),
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_before));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_before));
    if (scissor_on) gl.glEnable(GL_SCISSOR_TEST);
    return true;
}

bool GlRenderer::render_target_destroy(RenderTarget* target) {
    const GlRenderWindow* w = GlBinding::current();
    Target* t = find_target(target, "render_target_destroy");
    if (!t) return false;
    if (w && w->share_group_ == t->share_group) {
        GLuint name = t->color_texture;
        w->gl_.glDeleteTextures(1, &name);
    }
    std::lock_guard lock(mutex_);
    targets_.erase(t->id);
    return true;
}

}  // namespace tdc
