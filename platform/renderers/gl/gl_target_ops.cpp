// The OpenGL renderer's render targets: clears, resize, resolves, read-back and the window blit.
// Each works on the window's spare framebuffers and leaves the bound one alone.

#include <algorithm>
#include <vector>

#include "gl_targets.h"
#include "tdc/log.h"

namespace tdc {

namespace {

// Switches the scissor test off while it lives: clears and blits cover whole buffers.
class NoScissor {
public:
    // Remembers the current state before switching it off, so the destructor turns the test back
    // on only where it was on. The function table is held by reference and must outlive the
    // object.
    explicit NoScissor(const GlFunctions& gl) : gl_(gl) {
        gl_.glGetIntegerv(GL_SCISSOR_TEST, &on_);
        gl_.glDisable(GL_SCISSOR_TEST);
    }
    ~NoScissor() {
        if (on_) gl_.glEnable(GL_SCISSOR_TEST);
    }
    // A copy would restore the scissor test a second time, possibly in the middle of another
    // operation.
    NoScissor(const NoScissor&) = delete;
    NoScissor& operator=(const NoScissor&) = delete;

private:
    const GlFunctions& gl_;
    GLint on_ = 0;
};

}  // namespace

bool GlTargets::clear_color(RenderTarget* target, i32 index, const f32* rgba) {
    GlRenderWindow* w = GlBinding::current_for("render_target_clear_color_buffer");
    if (!w) return false;
    Target* t = find_in_group(target, *w, "render_target_clear_color_buffer");
    if (!t) return false;
    // Negative indices are refused before the cast, which would otherwise turn -1 into a huge
    // size.
    if (index < 0 || static_cast<size_t>(index) >= t->colours.size()) {
        LogMgr::get().tracef_error(
            "GL renderer: render_target_clear_color_buffer: render target %u has no colour buffer %d", t->id,
            index);
        return false;
    }
    const GlFunctions& gl = w->gl_;
    NoScissor no_scissor(gl);
    Attached fb(*w, GL_DRAW_FRAMEBUFFER, w->spare_framebuffer_, *t);
    gl.glClearBufferfv(GL_COLOR, index, rgba);
    return true;
}

// Clears depth through the spare framebuffer; a target without a depth buffer is refused and
// logged.
bool GlTargets::clear_depth(RenderTarget* target, f32 depth) {
    GlRenderWindow* w = GlBinding::current_for("render_target_clear_depth_buffer");
    if (!w) return false;
    Target* t = find_in_group(target, *w, "render_target_clear_depth_buffer");
    if (!t) return false;
    if (!t->depth) {
        LogMgr::get().tracef_error(
            "GL renderer: render_target_clear_depth_buffer: render target %u has no depth buffer", t->id);
        return false;
    }
    const GlFunctions& gl = w->gl_;
    NoScissor no_scissor(gl);
    GLint writes = 0;
    gl.glGetIntegerv(GL_DEPTH_WRITEMASK, &writes);
    // The depth mask applies to clears too: with writes off, glClearBufferfv would leave the
    // buffer unchanged. The caller's mask is read first and put back afterwards.
    gl.glDepthMask(GL_TRUE);
    {
        Attached fb(*w, GL_DRAW_FRAMEBUFFER, w->spare_framebuffer_, *t);
        gl.glClearBufferfv(GL_DEPTH, 0, &depth);
    }
    gl.glDepthMask(writes ? GL_TRUE : GL_FALSE);
    return true;
}

bool GlTargets::resize(RenderTarget* target, u32 width, u32 height) {
    GlRenderWindow* w = GlBinding::current_for("render_target_resize");
    if (!w) return false;
    Target* t = find_in_group(target, *w, "render_target_resize");
    if (!t) return false;
    // Works on a copy so that the colours, format, samples and other settings carry over and only
    // the size differs.
    Shape s = t->shape;
    s.width = width;
    s.height = height;
    if (!make_buffers(*w, *t, s, "render_target_resize")) return false;
    // A target that is bound at this moment is bound again, so that the binding follows the remade
    // buffers.
    if (w->bound_target_ == t->id) bind(t);
    return true;
}

// Turns a framebuffer number into a target of the window's group, logging when no target has it;
// resolve uses it for both ends.
GlTargets::Target* GlTargets::find_framebuffer(u32 framebuffer, const GlRenderWindow& w,
                                               const char* operation) {
    RenderTarget* t = get(framebuffer);
    if (!t) {
        LogMgr::get().tracef_error("GL renderer: %s: no render target has framebuffer %u", operation,
                                   framebuffer);
        return nullptr;
    }
    return find_in_group(t, w, operation);
}

// Copies colour buffers, and depth on request, from one target to another by blitting, which also
// resolves multisampling. With both indices given a single pair is copied, otherwise the buffers
// are paired by position.
bool GlTargets::resolve(u32 source, u32 destination, const u64* source_index, const u64* destination_index,
                        bool depth, bool linear) {
    const char* op = "render_target_resolve_multisampling";
    GlRenderWindow* w = GlBinding::current_for(op);
    if (!w) return false;
    Target* s = find_framebuffer(source, *w, op);
    // The destination is looked up only after the source was found, so a null `d` stands for
    // either failure.
    Target* d = s ? find_framebuffer(destination, *w, op) : nullptr;
    if (!d) return false;
    if (s == d) {
        // A blit whose source and destination overlap has undefined results.
        LogMgr::get().tracef_error("GL renderer: %s: render target %u cannot be resolved into itself", op,
                                   s->id);
        return false;
    }
    std::vector<std::pair<u32, u32>> pairs;
    if (source_index && destination_index) {
        if (*source_index >= s->colours.size() || *destination_index >= d->colours.size()) {
            LogMgr::get().tracef_error(
                "GL renderer: %s: no colour buffer %llu of render target %u or %llu of %u", op,
                static_cast<unsigned long long>(*source_index), s->id,
                static_cast<unsigned long long>(*destination_index), d->id);
            return false;
        }
        pairs.emplace_back(static_cast<u32>(*source_index), static_cast<u32>(*destination_index));
    } else {
        // Stops at the smaller count: four source buffers and two destination buffers give the
        // pairs 0-0 and 1-1.
        for (u32 i = 0; i < std::min(s->colours.size(), d->colours.size()); ++i) pairs.emplace_back(i, i);
    }
    if (depth && (!s->depth || !d->depth)) {
        LogMgr::get().tracef_error(
            "GL renderer: %s: render targets %u and %u do not both have a depth buffer", op, s->id, d->id);
        return false;
    }
    const GlFunctions& gl = w->gl_;
    // Empties the error state so that the check after the blits reports their errors alone. Errors
    // a caller has not yet read are lost here.
    while (gl.glGetError() != GL_NO_ERROR) {}
    const auto sw = static_cast<GLint>(s->width), sh = static_cast<GLint>(s->height);
    const auto dw = static_cast<GLint>(d->width), dh = static_cast<GLint>(d->height);
    // Equal sizes copy pixel for pixel, so linear filtering matters only when scaling, as from
    // 1920x1080 to 960x540.
    const GLenum filter = linear && (sw != dw || sh != dh) ? GL_LINEAR : GL_NEAREST;
    {
        NoScissor no_scissor(gl);
        // A blit needs its source and destination bound at once, hence two separate helper
        // framebuffers.
        Attached read(*w, GL_READ_FRAMEBUFFER, w->blit_framebuffer_, *s);
        Attached draw(*w, GL_DRAW_FRAMEBUFFER, w->spare_framebuffer_, *d);
        for (auto [from, to] : pairs) {
            const GLenum into = GL_COLOR_ATTACHMENT0 + to;
            gl.glReadBuffer(GL_COLOR_ATTACHMENT0 + from);
            // A colour blit writes to each enabled draw buffer, so exactly one is enabled per
            // pair; the pair 2-0 reads attachment 2 and writes attachment 0.
            gl.glDrawBuffers(1, &into);
            gl.glBlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, filter);
        }
        // OpenGL rejects linear filtering for depth, so this is nearest whatever `linear` says.
        if (depth) gl.glBlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        LogMgr::get().tracef_error(
            "GL renderer: %s: render target %u (%dx%d) cannot be resolved into %u (%dx%d), GL "
            "error 0x%x",
            op, s->id, sw, sh, d->id, dw, dh, e);
        return false;
    }
    return true;
}

// Reads one colour buffer as 8-bit RGBA with the top row first. A negative layer skips the range
// check and is passed on to the attachment as it is.
bool GlTargets::read(RenderTarget* target, u32 index, i64 layer, PresentedImage* out) {
    GlRenderWindow* w = GlBinding::current_for("render_target_read");
    if (!w || !out) return false;
    Target* t = find_in_group(target, *w, "render_target_read");
    if (!t) return false;
    // A cube map has six faces whatever its shape says of layers, so 0 to 5 are accepted for it.
    const u64 layers = t->shape.kind == GL_TEXTURE_CUBE_MAP ? 6 : t->shape.layers;
    if (index >= t->colours.size() || (layer >= 0 && static_cast<u64>(layer) >= layers)) {
        LogMgr::get().tracef_error(
            "GL renderer: render_target_read: render target %u has no colour buffer %u in "
            "layer %lld",
            t->id, index, static_cast<long long>(layer));
        return false;
    }
    const GlFunctions& gl = w->gl_;
    const size_t row = static_cast<size_t>(t->width) * 4;
    std::vector<u8> bottom_up(row * t->height);
    const auto width = static_cast<GLsizei>(t->width), height = static_cast<GLsizei>(t->height);
    {
        Attached fb(*w, GL_READ_FRAMEBUFFER, w->blit_framebuffer_, *t, layer);
        gl.glReadBuffer(GL_COLOR_ATTACHMENT0 + index);
        // Rows must be packed tightly to fit the buffer: with an alignment of 8, a row of 3 pixels
        // would take 16 bytes instead of 12.
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (!multisampled(*t)) {
            gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
        } else {
            // A multisampled buffer is read through a plain one it is resolved into.
            NoScissor no_scissor(gl);
            GLint draw_before = 0, renderbuffer_before = 0;
            // Both bindings are changed below and put back by hand, since this branch sets them
            // directly.
            gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_before);
            gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_before);
            GLuint plain = 0;
            gl.glGenRenderbuffers(1, &plain);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, plain);
            // Has the same size as the target, because a multisampled blit may not scale.
            gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer_before));
            gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, w->spare_framebuffer_);
            Target resolved;
            resolved.shape.kind = GL_RENDERBUFFER;
            resolved.colours.push_back(plain);
            attach(gl, GL_DRAW_FRAMEBUFFER, resolved, 0);
            gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            // The spare framebuffer received the resolved pixels as the draw target; now it
            // becomes the source for glReadPixels.
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, w->spare_framebuffer_);
            gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
            gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
            gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_before));
            // The spare framebuffer is still bound for reading, so deleting the renderbuffer also
            // detaches it there.
            gl.glDeleteRenderbuffers(1, &plain);
        }
    }
    out->width = t->width;
    out->height = t->height;
    out->rgba.resize(bottom_up.size());
    // OpenGL returns the bottom row first, so the rows are reversed: at height 4, output row 0
    // comes from row 3.
    for (u32 y = 0; y < t->height; ++y)
        std::copy_n(bottom_up.data() + (t->height - 1 - y) * row, row, out->rgba.data() + y * row);
    return true;
}

// Stretches the target over the window's whole framebuffer, without keeping the aspect ratio when
// the two differ.
bool GlTargets::blit(RenderTarget* target) {
    GlRenderWindow* w = GlBinding::current_for("render_target_blit");
    if (!w) return false;
    Target* t = find_in_group(target, *w, "render_target_blit");
    if (!t) return false;
    if (t->colours.empty()) {
        LogMgr::get().tracef_error("GL renderer: render_target_blit: render target %u has no colour buffer",
                                   t->id);
        return false;
    }
    const GlFunctions& gl = w->gl_;
    GLint draw_before = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_before);
    {
        NoScissor no_scissor(gl);
        Attached read(*w, GL_READ_FRAMEBUFFER, w->blit_framebuffer_, *t);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, w->framebuffer_);
        gl.glBlitFramebuffer(0, 0, static_cast<GLint>(t->width), static_cast<GLint>(t->height), 0, 0,
                             static_cast<GLint>(w->fb_width_), static_cast<GLint>(w->fb_height_),
                             GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // Puts back the draw framebuffer that was bound on entry, since the window's framebuffer was
    // bound directly above.
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_before));
    return true;
}

}  // namespace tdc
