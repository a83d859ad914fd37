/*
 * Finds, uploads and binds the textures kept by id for the current window's context group. A bind
 * looks up the name first, uploads when the group has none, then takes the target from the
 * recorded shape, or 2D without one. Cube maps by id live in a map of their own and are not
 * uploaded on demand. One non-recursive mutex guards all these maps, so it must not be held when
 * calling name, which locks it too.
 */
#include "gl_textures.h"

#include <algorithm>

#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// The deleter handed to the group maps. It goes through the holds, so a colour buffer that a
// render target still owns outlives its release here.
void delete_texture(const GlFunctions& gl, u32 name) { gl_texture_holds::delete_name(gl, name); }

}  // namespace

bool GlTextures::upload(Texture* texture) {
    if (!texture) {
        LogMgr::get().tracef_error("GL renderer: texture_upload: no texture");
        return false;
    }
    return upload_data(texture->get_data_ptr());
}

u32 GlTextures::name(const Texture* texture) const {
    if (!texture) return 0;
    const GlRenderWindow* w = GlBinding::current();
    std::lock_guard lock(mutex_);
    return textures_.name_for(texture->getid(), w);
}

bool GlTextures::upload_cubemap(u32 id, u32 size, const u8* const faces[6]) {
    // One missing face turns the whole array to null, which ends the loop and leaves a single
    // check for both cases.
    for (int i = 0; faces && i < 6; ++i)
        if (!faces[i]) faces = nullptr;
    if (!faces || size == 0) {
        LogMgr::get().tracef_error("GL renderer: texture_cubemap_upload: cube map %u has no faces", id);
        return false;
    }
    const GlRenderWindow* w = GlBinding::current_for("texture_cubemap_upload");
    if (!w) return false;
    // The same road as a cube-map texture's upload.
    GlImage image;
    image.operation = "texture_cubemap_upload";
    image.id = id;
    image.target = GL_TEXTURE_CUBE_MAP;
    image.width = image.height = size;
    // Pointers are stored, not texels, so the faces must stay valid until make returns. The fields
    // left at their defaults describe four 8-bit channels without mipmaps or compression.
    image.layers.assign(faces, faces + 6);
    u64 bytes = 0;
    u32 internal = 0;
    const GLuint name = make(*w, image, &bytes, &internal);
    if (!name) return false;
    std::lock_guard lock(mutex_);
    cubemaps_.store(id, *w, name, delete_texture);
    return true;
}

bool GlTextures::bind_cubemap(u32 id) {
    const GlRenderWindow* w = GlBinding::current_for("texture_cubemap_bind");
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    if (id == 0) {
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        gl.glDisable(GL_TEXTURE_CUBE_MAP);
        return true;
    }
    u32 name = 0;
    {
        std::lock_guard lock(mutex_);
        name = cubemaps_.name_for(id, w);
    }
    // Returns before any OpenGL call, so the cube map bound earlier stays in place and enabled.
    if (!name) return false;
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    gl.glEnable(GL_TEXTURE_CUBE_MAP);
    return true;
}

u32 GlTextures::max_units() const {
    const GlRenderWindow* w = GlBinding::current();
    if (!w) return 0;
    GLint units = 0;
    w->gl_.glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // A count of 0 makes the unit checks in bind and bind_name refuse every unit.
    return units > 0 ? static_cast<u32>(units) : 0;
}

bool GlTextures::bind(u32 unit, Texture* texture) {
    const GlRenderWindow* w = GlBinding::current_for("texture_bind");
    if (!w) return false;
    const u32 units = max_units();
    if (unit >= units) {
        LogMgr::get().tracef_debug("GL renderer: texture_bind: no texture unit %u (the context has %u)", unit,
                                   units);
        return false;
    }
    if (!texture) {
        // No texture clears the unit of every kind, so that a cube map or an array goes as well.
        if (!reset_unit(unit, "texture_bind")) return false;
        // Fixed-function units can be fewer than the combined ones, and enabling a target past
        // them is an OpenGL error. With 4 of them, unit 5 is still cleared or bound for shaders
        // but skips the enable or disable. A context without the query leaves 0, so the step is
        // skipped throughout.
        GLint fixed_units = 0;
        w->gl_.glGetIntegerv(GL_MAX_TEXTURE_UNITS, &fixed_units);
        if (unit < static_cast<u32>(std::max(fixed_units, 0))) {
            // reset_unit left unit 0 active, so the unit is chosen again.
            w->gl_.glActiveTexture(GL_TEXTURE0 + unit);
            w->gl_.glDisable(GL_TEXTURE_2D);
            w->gl_.glActiveTexture(GL_TEXTURE0);
        }
        return true;
    }
    u32 texture_name = 0;
    {
        texture_name = name(texture);
        // Another group's name means nothing here: the texture gets an upload of this group first.
        if (!texture_name && upload(texture)) texture_name = name(texture);
        if (!texture_name) {
            LogMgr::get().tracef_error("GL renderer: texture_bind: texture %u has no upload in this context",
                                       texture->getid());
            return false;
        }
    }
    u32 target = GL_TEXTURE_2D;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = shapes_.find(texture->getid()); it != shapes_.end()) target = it->second.target;
    }
    const GlFunctions& gl = w->gl_;
    GLint fixed_units = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_UNITS, &fixed_units);
    gl.glActiveTexture(GL_TEXTURE0 + unit);
    gl.glBindTexture(target, texture_name);
    if (unit < static_cast<u32>(std::max(fixed_units, 0)) && target == GL_TEXTURE_2D) gl.glEnable(GL_TEXTURE_2D);
    gl.glActiveTexture(GL_TEXTURE0);
    return true;
}

// `w` must be current, because the deletions run in its context. The lock is held throughout, so
// no lookup sees the maps half emptied.
void GlTextures::release(const GlRenderWindow* w) {
    std::lock_guard lock(mutex_);
    textures_.release(w, delete_texture);
    cubemaps_.release(w, delete_texture);
    shapes_.clear();
}

}  // namespace tdc
