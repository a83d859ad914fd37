#include "gl_textures.h"

#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

void delete_texture(const GlFunctions& gl, u32 name) {
    const GLuint names[] = {name};
    gl.glDeleteTextures(1, names);
}

}  // namespace

bool GlTextures::upload(Texture* texture) {
    if (!texture || !texture->get_pixels()) {
        LogMgr::get().tracef_error("GL renderer: texture_upload: %s",
                                   texture ? "the texture has no pixels" : "no texture");
        return false;
    }
    const GlRenderWindow* w = GlBinding::current_for("texture_upload");
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    GLint limit = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    const u32 width = texture->get_width();
    const u32 height = texture->get_height();
    if (width > static_cast<u32>(limit) || height > static_cast<u32>(limit)) {
        LogMgr::get().tracef_error(
            "GL renderer: texture_upload: texture %u of %ux%u exceeds the driver's limit of %d",
            texture->getid(), width, height, limit);
        return false;
    }
    while (gl.glGetError() != GL_NO_ERROR) {}
    GLint texture_before = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_before);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    // No mipmaps are made: a minifying filter that wants them would leave the texture incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                    GL_RGBA, GL_UNSIGNED_BYTE, texture->get_pixels());
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_before));
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        LogMgr::get().tracef_error("GL renderer: texture_upload: texture %u of %ux%u failed (GL error 0x%x)",
                                   texture->getid(), width, height, e);
        gl.glDeleteTextures(1, &name);
        return false;
    }
    std::lock_guard lock(mutex_);
    textures_.store(texture->getid(), *w, name, delete_texture);
    return true;
}

u32 GlTextures::name(const Texture* texture) const {
    if (!texture) return 0;
    const GlRenderWindow* w = GlBinding::current();
    std::lock_guard lock(mutex_);
    return textures_.name_for(texture->getid(), w);
}

void GlTextures::release(const GlRenderWindow* w) {
    std::lock_guard lock(mutex_);
    textures_.release(w, delete_texture);
}

}  // namespace tdc
