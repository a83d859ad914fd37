// The OpenGL renderer's render targets: their buffers, the table by id, binding and killing.

#include <algorithm>

#include "gl_targets.h"
#include "gl_textures.h"
#include "tdc/log.h"
#include "tdc/thread.h"

namespace tdc {

namespace {

// Makes the GPU buffers of render targets, keeps the targets in a table by id and draws through
// them. Creation and init check the shape with fits, make the buffers in make_buffers and test
// them on a spare framebuffer before the target takes them over. Binding attaches a target's
// buffers to a framebuffer of the current window and notes its id in bound_target_, which unbind,
// set_layer, init and destroy consult. The table is guarded by mutex_, which is not recursive, so
// methods call find or get before they lock it themselves. Colour textures shared with scene
// textures are released through gl_texture_holds.
struct PixelFormatGl {
    GLenum internal;
    GLenum format;
    GLenum type;
};

// Maps a pixel format to the three values GL storage calls take. Any format outside the four
// listed returns false and leaves `out` as it was; fits turns that into a refusal when the shape
// has colour buffers.
bool colour_format(PIXEL_FORMAT f, PixelFormatGl* out) {
    switch (f) {
        case PF_R8G8B8:
            *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
            return true;
        case PF_R8G8B8A8:
            *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
            return true;
        case PF_R32G32B32F:
            *out = {GL_RGB32F, GL_RGB, GL_FLOAT};
            return true;
        case PF_R32G32B32A32F:
            *out = {GL_RGBA32F, GL_RGBA, GL_FLOAT};
            return true;
        default:
            return false;
    }
}
// Depth buffers use this format whatever the colour format is. For a renderbuffer just the
// internal format matters, while textures need all three values.
constexpr PixelFormatGl kDepthFormat{GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};

// The texture target a buffer of the shape is made on (multisampled 2D textures have their own).
GLenum texture_target(const GlTargets::Shape& s) {
    // Other kinds pass through unchanged even with samples above 1; fits holds them to one sample,
    // or lets a renderbuffer take its count through its storage call.
    return s.kind == GL_TEXTURE_2D && s.samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : s.kind;
}

// A query that fails writes nothing, so the result is then 0 and fits refuses the shape instead of
// working with a random limit.
i32 limit(const GlFunctions& gl, GLenum name) {
    GLint value = 0;
    gl.glGetIntegerv(name, &value);
    return value;
}

// One buffer of the shape in `fmt`; the bindings it touches are put back.
GLuint new_buffer(const GlFunctions& gl, const GlTargets::Shape& s, const PixelFormatGl& fmt, bool depth) {
    const GLenum target = texture_target(s);
    const auto width = static_cast<GLsizei>(s.width);
    const auto height = static_cast<GLsizei>(s.height);
    // Zero asks for single-sampled storage, so sample counts 0 and 1 give the same buffer, while 4
    // stays 4.
    const GLsizei samples = s.samples > 1 ? static_cast<GLsizei>(s.samples) : 0;
    GLint before = 0;
    // The former binding has to be read before the new name is bound, or there would be nothing to
    // put back at the end.
    gl.glGetIntegerv(gl_binding_query(target), &before);
    GLuint name = 0;
    // Renderbuffers cannot be sampled and have no filters, wrapping or mipmaps, so they are
    // finished after their storage call.
    if (target == GL_RENDERBUFFER) {
        gl.glGenRenderbuffers(1, &name);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, fmt.internal, width, height);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(before));
        return name;
    }
    gl.glGenTextures(1, &name);
    gl.glBindTexture(target, name);
    const auto internal = static_cast<GLint>(fmt.internal);
    switch (target) {
        case GL_TEXTURE_2D_MULTISAMPLE:
            // GL_TRUE asks for fixed sample locations. Colour and depth buffers come through the
            // same call, so they agree on it, which a complete framebuffer requires of its
            // multisampled textures.
            gl.glTexImage2DMultisample(target, samples, fmt.internal, width, height, GL_TRUE);
            break;
        case GL_TEXTURE_CUBE_MAP:
            // All six faces get the same size and format; a cube map with a face left out is
            // incomplete and cannot be sampled.
            for (GLenum face = 0; face < 6; ++face)
                gl.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internal, width, height, 0,
                                fmt.format, fmt.type, nullptr);
            break;
        case GL_TEXTURE_2D_ARRAY:
            gl.glTexImage3D(target, 0, internal, width, height, static_cast<GLsizei>(s.layers), 0, fmt.format,
                            fmt.type, nullptr);
            break;
        default:
            gl.glTexImage2D(target, 0, internal, width, height, 0, fmt.format, fmt.type, nullptr);
            break;
    }
    // Multisampled textures have no filter or wrap state, and setting it on them is a GL error
    // that make_buffers would take for a failed buffer.
    if (target != GL_TEXTURE_2D_MULTISAMPLE) {
        // Depth buffers get neither mipmaps nor linear filtering. A shape with both `linear` and
        // `mipmaps` gives its colour textures GL_LINEAR_MIPMAP_LINEAR and GL_LINEAR, but its depth
        // texture GL_NEAREST for both.
        const bool mipmaps = s.mipmaps && !depth && target != GL_TEXTURE_RECTANGLE;
        const GLint mag = s.linear && !depth ? GL_LINEAR : GL_NEAREST;
        const GLint min = mipmaps ? (s.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (depth && s.compare) {
            // A shadow lookup then returns the outcome of "reference <= stored depth" instead of
            // the depth itself.
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        // This allocates the smaller levels, which the mipmap filter needs for a complete texture.
        // Their contents are filled again by unbind after drawing.
        if (mipmaps) gl.glGenerateMipmap(target);
    }
    gl.glBindTexture(target, static_cast<GLuint>(before));
    return name;
}

}  // namespace

// Runs before any GL object is made, so a refusal leaves nothing to undo. The trace prints the
// request beside the limits it was held against.
bool GlTargets::fits(const GlRenderWindow& w, const Shape& s, const char* operation) {
    const GlFunctions& gl = w.gl_;
    // GL has a separate size limit for each kind, and the one for rectangles, cubes or
    // renderbuffers may differ from that of plain 2D textures.
    const GLenum side_limit = s.kind == GL_RENDERBUFFER        ? GL_MAX_RENDERBUFFER_SIZE
                              : s.kind == GL_TEXTURE_RECTANGLE ? GL_MAX_RECTANGLE_TEXTURE_SIZE
                              : s.kind == GL_TEXTURE_CUBE_MAP  ? GL_MAX_CUBE_MAP_TEXTURE_SIZE
                                                               : GL_MAX_TEXTURE_SIZE;
    const auto max_side = static_cast<u64>(std::max(limit(gl, side_limit), 0));
    // A colour buffer needs both an attachment point and a draw buffer, so the smaller limit
    // counts. It is also cut to kMaxColours, the length of the array attach fills: limits of 16
    // and 12 still give 8.
    const auto max_colours = static_cast<u64>(
        std::clamp(std::min(limit(gl, GL_MAX_COLOR_ATTACHMENTS), limit(gl, GL_MAX_DRAW_BUFFERS)), 0,
                   static_cast<i32>(kMaxColours)));
    const i64 max_samples =
        s.kind == GL_TEXTURE_2D || s.kind == GL_RENDERBUFFER ? limit(gl, GL_MAX_SAMPLES) : 1;
    // Kinds other than arrays are compared with their own layer count, so for them just a count of
    // 0 is refused.
    const auto max_layers = s.kind == GL_TEXTURE_2D_ARRAY
                                ? static_cast<u64>(std::max(limit(gl, GL_MAX_ARRAY_TEXTURE_LAYERS), 0))
                                : s.layers;
    PixelFormatGl fmt{};
    // A depth-only shape needs no colour format, so an unknown one does not stop it.
    const bool format_known = s.colours == 0 || colour_format(s.format, &fmt);
    if (s.width == 0 || s.height == 0 || s.width > max_side || s.height > max_side ||
        s.colours > max_colours || (s.colours == 0 && !s.depth) || s.samples < 0 ||
        s.samples > std::max<i64>(max_samples, 1) || s.layers == 0 || s.layers > max_layers ||
        !format_known) {
        LogMgr::get().tracef_error(
            "GL renderer: %s: no render target of %llux%llu, %llu colour buffers%s, pixel format %d, %lld "
            "samples, %llu layers (limits: side %llu, %llu colour buffers, %lld samples, %llu layers)",
            operation, static_cast<unsigned long long>(s.width), static_cast<unsigned long long>(s.height),
            static_cast<unsigned long long>(s.colours), s.depth ? " and a depth buffer" : "",
            static_cast<int>(s.format), static_cast<long long>(s.samples),
            static_cast<unsigned long long>(s.layers), static_cast<unsigned long long>(max_side),
            static_cast<unsigned long long>(max_colours),
            static_cast<long long>(std::max<i64>(max_samples, 1)),
            static_cast<unsigned long long>(max_layers));
        return false;
    }
    return true;
}

// Builds into a separate Target, so that `t` keeps its old buffers and shape when any step fails.
// The old ones are deleted after the new ones have passed the framebuffer check.
bool GlTargets::make_buffers(const GlRenderWindow& w, Target& t, const Shape& s, const char* operation) {
    if (!fits(w, s, operation)) return false;
    const GlFunctions& gl = w.gl_;
    // Errors left by earlier calls are used up first; otherwise the check below would blame this
    // target for them.
    while (gl.glGetError() != GL_NO_ERROR) {}
    Target made;
    made.shape = s;
    made.width = static_cast<u32>(s.width);
    made.height = static_cast<u32>(s.height);
    PixelFormatGl fmt{};
    colour_format(s.format, &fmt);
    for (u64 i = 0; i < s.colours; ++i) made.colours.push_back(new_buffer(gl, s, fmt, false));
    if (s.depth) made.depth = new_buffer(gl, s, kDepthFormat, true);
    GLenum status = GL_FRAMEBUFFER_COMPLETE;
    {
        // The status must be read while the buffers are attached, hence the inner block: when it
        // ends, the former draw framebuffer is bound again.
        Attached check(w, GL_DRAW_FRAMEBUFFER, w.spare_framebuffer_, made);
        status = gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    }
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR || status != GL_FRAMEBUFFER_COMPLETE) {
        LogMgr::get().tracef_error(
            "GL renderer: %s: the %llux%llu render target cannot be made (GL error 0x%x, framebuffer status "
            "0x%x)",
            operation, static_cast<unsigned long long>(s.width), static_cast<unsigned long long>(s.height), e,
            status);
        delete_buffers(w, made);
        return false;
    }
    delete_buffers(w, t);
    // Copied member by member because `made` carries no id, framebuffer or share group; assigning
    // it whole would wipe those of `t`.
    t.shape = made.shape;
    t.width = made.width;
    t.height = made.height;
    t.colours = std::move(made.colours);
    t.depth = made.depth;
    // The old layer may not exist in the new shape, so drawing starts again at layer 0.
    t.layer = 0;
    t.color_texture = t.colours.empty() || s.kind == GL_RENDERBUFFER ? 0 : t.colours[0];
    return true;
}

// Empties the buffer lists but leaves the shape, which decides here between the renderbuffer and
// texture calls. On a target without buffers no GL call is made, so it may run twice.
void GlTargets::delete_buffers(const GlRenderWindow& w, Target& t) {
    const GlFunctions& gl = w.gl_;
    std::vector<GLuint> names;
    // A colour texture that a scene texture shares stays until that texture lets it go.
    for (GLuint name : t.colours)
        if (t.shape.kind == GL_RENDERBUFFER || gl_texture_holds::drop(t.share_group, name)) names.push_back(name);
    if (t.depth) names.push_back(t.depth);
    if (!names.empty()) {
        if (t.shape.kind == GL_RENDERBUFFER)
            gl.glDeleteRenderbuffers(static_cast<GLsizei>(names.size()), names.data());
        else
            gl.glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    }
    t.colours.clear();
    t.depth = 0;
    t.color_texture = 0;
}

// Works on whatever framebuffer is bound at `binding`, so the caller binds first. `layer` picks a
// cube face or array layer and has no effect on the other kinds.
void GlTargets::attach(const GlFunctions& gl, u32 binding, const Target& t, u32 layer) {
    const GLenum target = texture_target(t.shape);
    auto one = [&](GLenum attachment, GLuint name) {
        if (!name)
            gl.glFramebufferRenderbuffer(binding, attachment, GL_RENDERBUFFER, 0);
        else if (target == GL_RENDERBUFFER)
            gl.glFramebufferRenderbuffer(binding, attachment, GL_RENDERBUFFER, name);
        else if (target == GL_TEXTURE_CUBE_MAP)
            gl.glFramebufferTexture2D(binding, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer, name, 0);
        else if (target == GL_TEXTURE_2D_ARRAY)
            gl.glFramebufferTextureLayer(binding, attachment, name, 0, static_cast<GLint>(layer));
        else
            gl.glFramebufferTexture2D(binding, attachment, target, name, 0);
    };
    GLenum draw[kMaxColours] = {};
    // Walks all eight attachment points, not just those in use. A target with two colour buffers
    // fills points 0 and 1 and clears 2 to 7, where a larger target may have left its own.
    for (u32 i = 0; i < kMaxColours; ++i) {
        one(GL_COLOR_ATTACHMENT0 + i, i < t.colours.size() ? t.colours[i] : 0);
        draw[i] = GL_COLOR_ATTACHMENT0 + i;
    }
    one(GL_DEPTH_ATTACHMENT, t.depth);
    const GLenum none = GL_NONE;
    // Draw buffers belong to the draw binding and the read buffer to the read binding;
    // GL_FRAMEBUFFER stands for both and passes both tests. Without colour buffers they are set to
    // GL_NONE.
    if (binding != GL_READ_FRAMEBUFFER) {
        if (t.colours.empty())
            gl.glDrawBuffers(1, &none);
        else
            gl.glDrawBuffers(static_cast<GLsizei>(t.colours.size()), draw);
    }
    if (binding != GL_DRAW_FRAMEBUFFER) gl.glReadBuffer(t.colours.empty() ? GL_NONE : GL_COLOR_ATTACHMENT0);
}

GlTargets::Attached::Attached(const GlRenderWindow& w, u32 binding, u32 framebuffer, const Target& t,
                              i64 layer)
    : gl_(w.gl_), binding_(binding) {
    gl_.glGetIntegerv(
        binding == GL_READ_FRAMEBUFFER ? GL_READ_FRAMEBUFFER_BINDING : GL_DRAW_FRAMEBUFFER_BINDING, &before_);
    gl_.glBindFramebuffer(binding, framebuffer);
    attach(gl_, binding, t, layer < 0 ? t.layer : static_cast<u32>(layer));
}
// Puts back the binding alone. The attachments stay on the framebuffer object, which set_layer
// relies on.
GlTargets::Attached::~Attached() { gl_.glBindFramebuffer(binding_, static_cast<GLuint>(before_)); }

// A null shape skips the buffers and leaves kind at 0, which find_in_group reads as "no buffers
// yet". The table owns the target; callers get a plain pointer that ends with destroy or release.
RenderTarget* GlTargets::create(const Shape* shape, const char* operation) {
    const GlRenderWindow* w = GlBinding::current_for(operation);
    if (!w) return nullptr;
    auto target = std::make_unique<Target>();
    if (shape && !make_buffers(*w, *target, *shape, operation)) return nullptr;
    target->id = GenId::next();
    target->framebuffer = target->id;
    target->share_group = w->share_group_;
    std::lock_guard lock(mutex_);
    Target* out = target.get();
    targets_[out->id] = std::move(target);
    return out;
}

bool GlTargets::init(RenderTarget* target, const Shape& shape, const char* operation) {
    GlRenderWindow* w = GlBinding::current_for(operation);
    if (!w) return false;
    // `shaped` is false here, since a target from alloc has no buffers until this call gives it
    // some.
    Target* t = find_in_group(target, *w, operation, false);
    if (!t || !make_buffers(*w, *t, shape, operation)) return false;
    // The buffers attached to the window's framebuffer have just been replaced, so a bound target
    // is bound again, which also sets the viewport to the new size.
    if (w->bound_target_ == t->id) bind(t);
    return true;
}

// Compares addresses without reading through `target`, so a null or already destroyed pointer is
// reported instead of followed. The cost is a walk over the table.
GlTargets::Target* GlTargets::find(RenderTarget* target, const char* operation) {
    std::lock_guard lock(mutex_);
    for (auto& [id, t] : targets_)
        if (t.get() == target) return t.get();
    LogMgr::get().tracef_error("GL renderer: %s: %s", operation,
                               target ? "not a render target of this renderer" : "no render target");
    return nullptr;
}

GlTargets::Target* GlTargets::find_in_group(RenderTarget* target, const GlRenderWindow& w,
                                            const char* operation, bool shaped) {
    Target* t = find(target, operation);
    // GL names mean something just within one context group; in another, the same number could be
    // a different texture.
    if (t && t->share_group != w.share_group_) {
        LogMgr::get().tracef_error("GL renderer: %s: render target %u belongs to another context group",
                                   operation, t->id);
        return nullptr;
    }
    if (t && shaped && t->shape.kind == 0) {
        LogMgr::get().tracef_error("GL renderer: %s: render target %u has no buffers yet", operation, t->id);
        return nullptr;
    }
    return t;
}

RenderTarget* GlTargets::get(u32 id) {
    std::lock_guard lock(mutex_);
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : it->second.get();
}

// Null returns drawing to the window's own framebuffer and sets bound_target_ to 0, the mark for
// no target. Either way the viewport is set to the full size of what is now drawn into.
bool GlTargets::bind(RenderTarget* target) {
    GlRenderWindow* w = GlBinding::current_for("render_target_bind");
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    if (!target) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, w->framebuffer_);
        gl.glViewport(0, 0, static_cast<GLsizei>(w->fb_width_), static_cast<GLsizei>(w->fb_height_));
        w->bound_target_ = 0;
        return true;
    }
    Target* t = find_in_group(target, *w, "render_target_bind");
    if (!t) return false;
    w->bound_target_ = t->id;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, w->target_framebuffer_);
    attach(gl, GL_FRAMEBUFFER, *t, t->layer);
    gl.glViewport(0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height));
    return true;
}

bool GlTargets::unbind() {
    GlRenderWindow* w = GlBinding::current_for("render_target_unbind");
    if (!w) return false;
    // Looked up before bind(nullptr), which resets bound_target_ to 0 and would lose the id.
    auto* t = static_cast<Target*>(w->bound_target_ ? get(w->bound_target_) : nullptr);
    if (!bind(nullptr)) return false;
    // Drawing changes level 0 alone, so the smaller levels are built again from it. Renderbuffers,
    // rectangle and multisampled textures have no such levels.
    if (t && t->shape.mipmaps && t->shape.kind != GL_RENDERBUFFER && t->shape.kind != GL_TEXTURE_RECTANGLE &&
        !multisampled(*t)) {
        const GlFunctions& gl = w->gl_;
        const GLenum target = texture_target(t->shape);
        GLint before = 0;
        gl.glGetIntegerv(gl_binding_query(target), &before);
        for (GLuint name : t->colours) {
            gl.glBindTexture(target, name);
            gl.glGenerateMipmap(target);
        }
        gl.glBindTexture(target, static_cast<GLuint>(before));
    }
    return true;
}

bool GlTargets::set_layer(RenderTarget* target, u64 layer, const char* operation) {
    GlRenderWindow* w = GlBinding::current_for(operation);
    if (!w) return false;
    Target* t = find_in_group(target, *w, operation);
    if (!t) return false;
    // A cube has six faces whatever its shape's layer count says, so 5 is its last valid layer.
    // Kinds without layers accept just 0.
    const u64 layers = t->shape.kind == GL_TEXTURE_CUBE_MAP   ? 6
                       : t->shape.kind == GL_TEXTURE_2D_ARRAY ? t->shape.layers
                                                              : 1;
    if (layer >= layers) {
        LogMgr::get().tracef_error("GL renderer: %s: render target %u has no layer or face %llu", operation,
                                   t->id, static_cast<unsigned long long>(layer));
        return false;
    }
    t->layer = static_cast<u32>(layer);
    // The new layer takes effect at once for a bound target: its buffers are attached again and
    // stay so after `again` has put the draw binding back.
    if (w->bound_target_ == t->id) Attached again(*w, GL_DRAW_FRAMEBUFFER, w->target_framebuffer_, *t);
    return true;
}

// Works without a current window too. Buffers are deleted just when the window shares their group;
// otherwise the record alone goes.
bool GlTargets::destroy(RenderTarget* target) {
    GlRenderWindow* w = GlBinding::current();
    Target* t = find(target, "render_target_destroy");
    if (!t) return false;
    if (w && w->bound_target_ == t->id) bind(nullptr);
    // Must come before the erase, which frees the object `t` points to.
    if (w && w->share_group_ == t->share_group) delete_buffers(*w, *t);
    std::lock_guard lock(mutex_);
    targets_.erase(t->id);
    return true;
}

RenderTarget* GlTargets::current() {
    const GlRenderWindow* w = GlBinding::current_for("render_target_get_current");
    return w && w->bound_target_ ? get(w->bound_target_) : nullptr;
}

// The index test also covers targets without colour buffers, whose list is empty.
u32 GlTargets::colour_texture(u32 id, u32 index) {
    std::lock_guard lock(mutex_);
    auto it = targets_.find(id);
    if (it == targets_.end() || it->second->shape.kind == GL_RENDERBUFFER ||
        index >= it->second->colours.size())
        return 0;
    return it->second->colours[index];
}

// With a null `w` no GL call is made and the table is simply emptied.
void GlTargets::release(const GlRenderWindow* w) {
    std::lock_guard lock(mutex_);
    for (auto& [id, target] : targets_)
        if (w && w->share_group_ == target->share_group) delete_buffers(*w, *target);
    targets_.clear();
}

}  // namespace tdc
