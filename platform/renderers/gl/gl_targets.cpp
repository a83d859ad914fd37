#include "gl_targets.h"

#include <algorithm>
#include <vector>

#include "gl_textures.h"
#include "tdc/log.h"
#include "tdc/thread.h"

namespace tdc {

// An RGBA8 texture of that size, the texture binding left as it was; 0 on failure, traced.
GLuint GlTargets::new_colour_texture(const GlRenderWindow& w, u32 width, u32 height, const char* operation) {
    const GlFunctions& gl = w.gl_;
    while (gl.glGetError() != GL_NO_ERROR) {}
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
        LogMgr::get().tracef_error("GL renderer: %s: %ux%u texture failed (GL error 0x%x)", operation, width,
                                   height, e);
        gl.glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

GlTargets::TargetFramebuffer::TargetFramebuffer(const GlRenderWindow& w, u32 binding, u32 texture)
    : gl_(w.gl_), binding_(binding) {
    gl_.glGetIntegerv(
        binding == GL_READ_FRAMEBUFFER ? GL_READ_FRAMEBUFFER_BINDING : GL_DRAW_FRAMEBUFFER_BINDING, &before_);
    gl_.glBindFramebuffer(binding, w.blit_framebuffer_);
    gl_.glFramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}
GlTargets::TargetFramebuffer::~TargetFramebuffer() {
    gl_.glBindFramebuffer(binding_, static_cast<GLuint>(before_));
}

RenderTarget* GlTargets::create(u32 width, u32 height) {
    const GlRenderWindow* w = GlBinding::current_for("render_target_create");
    if (!w) return nullptr;
    if (width == 0 || height == 0 || width > static_cast<u32>(w->max_size_) ||
        height > static_cast<u32>(w->max_size_)) {
        LogMgr::get().tracef_error("GL renderer: render_target_create: no %ux%u render target (limit %d)",
                                   width, height, w->max_size_);
        return nullptr;
    }
    const GLuint texture = new_colour_texture(*w, width, height, "render_target_create");
    if (!texture) return nullptr;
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

GlTargets::Target* GlTargets::find(RenderTarget* target, const char* operation) {
    std::lock_guard lock(mutex_);
    for (auto& [id, t] : targets_)
        if (t.get() == target) return t.get();
    LogMgr::get().tracef_error("GL renderer: %s: %s", operation,
                               target ? "not a render target of this renderer" : "no render target");
    return nullptr;
}

GlTargets::Target* GlTargets::find_in_group(RenderTarget* target, const GlRenderWindow& w,
                                            const char* operation) {
    Target* t = find(target, operation);
    if (t && t->share_group != w.share_group_) {
        LogMgr::get().tracef_error("GL renderer: %s: render target %u belongs to another context group",
                                   operation, t->id);
        return nullptr;
    }
    return t;
}

RenderTarget* GlTargets::get(u32 id) {
    std::lock_guard lock(mutex_);
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : it->second.get();
}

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
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color_texture, 0);
    gl.glViewport(0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height));
    return true;
}

bool GlTargets::blit(RenderTarget* target) {
    GlRenderWindow* w = GlBinding::current_for("render_target_blit");
    if (!w) return false;
    Target* t = find_in_group(target, *w, "render_target_blit");
    if (!t) return false;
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

bool GlTargets::destroy(RenderTarget* target) {
    const GlRenderWindow* w = GlBinding::current();
    Target* t = find(target, "render_target_destroy");
    if (!t) return false;
    if (w && w->share_group_ == t->share_group && gl_texture_holds::drop(t->share_group, t->color_texture)) {
        GLuint name = t->color_texture;
        w->gl_.glDeleteTextures(1, &name);
    }
    std::lock_guard lock(mutex_);
    targets_.erase(t->id);
    return true;
}

RenderTarget* GlTargets::current() {
    const GlRenderWindow* w = GlBinding::current_for("render_target_get_current");
    return w && w->bound_target_ ? get(w->bound_target_) : nullptr;
}

bool GlTargets::clear_color(RenderTarget* target, i32 index, const f32* rgba) {
    GlRenderWindow* w = GlBinding::current_for("render_target_clear_color_buffer");
    if (!w) return false;
    Target* t = find_in_group(target, *w, "render_target_clear_color_buffer");
    if (!t) return false;
    if (index != 0) {
        LogMgr::get().tracef_error(
            "GL renderer: render_target_clear_color_buffer: render target %u has no colour "
            "buffer %d",
            t->id, index);
        return false;
    }
    const GlFunctions& gl = w->gl_;
    GLint scissor_on = 0;
    gl.glGetIntegerv(GL_SCISSOR_TEST, &scissor_on);
    gl.glDisable(GL_SCISSOR_TEST);
    {
        TargetFramebuffer fb(*w, GL_DRAW_FRAMEBUFFER, t->color_texture);
        gl.glClearBufferfv(GL_COLOR, 0, rgba);
    }
    if (scissor_on) gl.glEnable(GL_SCISSOR_TEST);
    return true;
}

bool GlTargets::resize(RenderTarget* target, u32 width, u32 height) {
    GlRenderWindow* w = GlBinding::current_for("render_target_resize");
    if (!w) return false;
    Target* t = find_in_group(target, *w, "render_target_resize");
    if (!t) return false;
    if (width == 0 || height == 0 || width > static_cast<u32>(w->max_size_) ||
        height > static_cast<u32>(w->max_size_)) {
        LogMgr::get().tracef_error("GL renderer: render_target_resize: no %ux%u render target (limit %d)",
                                   width, height, w->max_size_);
        return false;
    }
    const GLuint texture = new_colour_texture(*w, width, height, "render_target_resize");
    if (!texture) return false;
    GLuint old = t->color_texture;
    if (gl_texture_holds::drop(t->share_group, old)) w->gl_.glDeleteTextures(1, &old);
    t->color_texture = texture;
    t->width = width;
    t->height = height;
    if (w->bound_target_ == t->id) bind(t);
    return true;
}

bool GlTargets::read(RenderTarget* target, PresentedImage* out) {
    GlRenderWindow* w = GlBinding::current_for("render_target_read");
    if (!w || !out) return false;
    Target* t = find_in_group(target, *w, "render_target_read");
    if (!t) return false;
    const GlFunctions& gl = w->gl_;
    const size_t row = static_cast<size_t>(t->width) * 4;
    std::vector<u8> bottom_up(row * t->height);
    {
        TargetFramebuffer fb(*w, GL_READ_FRAMEBUFFER, t->color_texture);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height), GL_RGBA,
                        GL_UNSIGNED_BYTE, bottom_up.data());
    }
    out->width = t->width;
    out->height = t->height;
    out->rgba.resize(bottom_up.size());
    for (u32 y = 0; y < t->height; ++y)
        std::copy_n(bottom_up.data() + (t->height - 1 - y) * row, row, out->rgba.data() + y * row);
    return true;
}

void GlTargets::release(const GlRenderWindow* w) {
    std::lock_guard lock(mutex_);
    for (auto& [id, target] : targets_) {
        if (w && w->share_group_ == target->share_group &&
            gl_texture_holds::drop(target->share_group, target->color_texture)) {
            GLuint name = target->color_texture;
            w->gl_.glDeleteTextures(1, &name);
        }
    }
    targets_.clear();
}

}  // namespace tdc
