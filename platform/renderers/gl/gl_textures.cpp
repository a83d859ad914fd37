#include "gl_textures.h"

#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc {

bool GlTextures::upload(Texture* texture) {
    if (!texture || !texture->get_data_ptr()) {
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
        LogMgr::get().tracef_error("GL renderer: texture_upload: texture %u of %ux%u failed (GL error 0x%x)",
                                   texture->getid(), width, height, e);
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

u32 GlTextures::name(const Texture* texture) const {
    if (!texture) return 0;
    const GlRenderWindow* w = GlBinding::current();
    std::lock_guard lock(mutex_);
    auto it = textures_.find(texture->getid());
    if (it == textures_.end() || !w || it->second.share_group != w->share_group_) return 0;
    return it->second.name;
}

void GlTextures::release(const GlRenderWindow* w) {
    std::lock_guard lock(mutex_);
    for (auto& [id, texture] : textures_)
        if (w && w->share_group_ == texture.share_group && texture.name) {
            GLuint name = texture.name;
            w->gl_.glDeleteTextures(1, &name);
        }
    textures_.clear();
}

}  // namespace tdc
