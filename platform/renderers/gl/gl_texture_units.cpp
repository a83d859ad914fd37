// Textures on units and image units, render-target buffers sampled on units, and the sampler
// state that OpenGL keeps with each texture object.

#include <algorithm>

#include "gl_binding.h"
#include "gl_renderer.h"
#include "gl_targets.h"
#include "gl_textures.h"
#include "gl_window.h"
#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// Every kind this renderer puts on a unit (multisampled render targets included), so that a reset
// leaves none behind.
constexpr u32 kUnitKinds[] = {GL_TEXTURE_1D,        GL_TEXTURE_2D,      GL_TEXTURE_2D_ARRAY,
                              GL_TEXTURE_CUBE_MAP,  GL_TEXTURE_3D,      GL_TEXTURE_RECTANGLE,
                              GL_TEXTURE_2D_MULTISAMPLE};

// Higher than the last level of real textures: one 16384 texels wide ends at level 14.
// set_filtering uses it to lift the limit of 0 it puts on a texture without mip levels.
constexpr GLint kAllLevels = 1000;  // OpenGL's initial GL_TEXTURE_MAX_LEVEL

// Of the internal formats that uploads make, those an image unit takes: three channels and S3TC
// blocks are no image formats.
bool image_format(u32 internal) { return internal == GL_RGBA8 || internal == GL_RGBA32F; }

u32 gl_access(i32 access) {
    switch (access) {
        case DATA_ACCESS_WRITE_ONLY: return GL_WRITE_ONLY;
        case DATA_ACCESS_READ_ONLY: return GL_READ_ONLY;
        default: return GL_READ_WRITE;
    }
}

}  // namespace

// The last step for target buffers, rectangle buffers and unit resets. It does not check `kind`
// against the texture: OpenGL fixes a name's target at its first bind, so callers must settle the
// match beforehand.
bool GlTextures::bind_name(u64 unit, u32 kind, u32 name, const char* operation) {
    const GlRenderWindow* w = GlBinding::current_for(operation);
    if (!w) return false;
    const u32 units = max_units();
    // Compared at 64 bits, before the cast below: unit 4294967296 would otherwise shrink to 0 and
    // replace what unit 0 holds. With 32 units, 31 is the last one accepted.
    if (unit >= units) {
        LogMgr::get().tracef_debug("GL renderer: %s: no texture unit %llu (the context has %u)", operation,
                                   static_cast<unsigned long long>(unit), units);
        return false;
    }
    const GlFunctions& gl = w->gl_;
    gl.glActiveTexture(GL_TEXTURE0 + static_cast<u32>(unit));
    gl.glBindTexture(kind, name);
    // Unit 0 is active again on return, so code that binds without choosing a unit, such as
    // with_upload, does not work on the one chosen here.
    gl.glActiveTexture(GL_TEXTURE0);
    return true;
}

// with_upload saves and restores a binding through this table. A kind other than 2D that fell to
// the default would get the 2D binding's name put back on its own target, so a new kind needs its
// own case.
u32 gl_binding_query(u32 target) {
    switch (target) {
        case GL_TEXTURE_1D: return GL_TEXTURE_BINDING_1D;
        case GL_TEXTURE_2D_ARRAY: return GL_TEXTURE_BINDING_2D_ARRAY;
        case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
        case GL_TEXTURE_RECTANGLE: return GL_TEXTURE_BINDING_RECTANGLE;
        case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
        case GL_TEXTURE_2D_MULTISAMPLE: return GL_TEXTURE_BINDING_2D_MULTISAMPLE;
        case GL_RENDERBUFFER: return GL_RENDERBUFFER_BINDING;
        default: return GL_TEXTURE_BINDING_2D;
    }
}

bool GlTextures::reset_unit(u64 unit, const char* operation) {
    for (u32 kind : kUnitKinds)
        if (!bind_name(unit, kind, 0, operation)) return false;
    return true;
}

bool GlTextures::bind_image(TextureData* data, u64 unit, i32 access) {
    const GlRenderWindow* w = GlBinding::current_for("texture_image_bind");
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    // Stays 0 when the context does not know the query, and the check below then refuses every
    // unit. Image units are counted apart from texture units, so max_units does not serve here.
    GLint units = 0;
    gl.glGetIntegerv(GL_MAX_IMAGE_UNITS, &units);
    if (unit >= static_cast<u64>(std::max(units, 0))) {
        LogMgr::get().tracef_debug("GL renderer: texture_image_bind: no image unit %llu (the context has %d)",
                                   static_cast<unsigned long long>(unit), units);
        return false;
    }
    Texture* texture = data ? data->get_texture() : nullptr;
    if (!texture) {
        gl.glBindImageTexture(static_cast<GLuint>(unit), 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA8);
        return true;
    }
    // name locks mutex_ itself and std::mutex is not recursive, so both calls come before the lock
    // below. The second lookup is needed because upload_data returns success, not the new name.
    u32 name_ = name(texture);
    if (!name_ && upload_data(data)) name_ = name(texture);
    Shape shape;
    {
        std::lock_guard lock(mutex_);
        // Copied out so that the OpenGL calls run without the lock. Without an entry the copy
        // keeps internal 0, which the next check takes as no upload.
        if (const auto it = shapes_.find(texture->getid()); it != shapes_.end()) shape = it->second;
    }
    if (!name_ || shape.internal == 0) {
        LogMgr::get().tracef_error("GL renderer: texture_image_bind: texture %u has no upload in this context",
                                   texture->getid());
        return false;
    }
    if (!image_format(shape.internal)) {
        LogMgr::get().tracef_error(
            "GL renderer: texture_image_bind: texture %u has internal format 0x%x, which no image unit takes",
            texture->getid(), shape.internal);
        return false;
    }
    // Arrays and cube maps are bound with all their layers, so a shader can reach each of the six
    // faces. Other targets bind layer 0 alone; in both cases only mip level 0 is bound.
    const bool layered = shape.target == GL_TEXTURE_2D_ARRAY || shape.target == GL_TEXTURE_CUBE_MAP;
    gl.glBindImageTexture(static_cast<GLuint>(unit), name_, 0, layered ? GL_TRUE : GL_FALSE, 0, gl_access(access),
                          shape.internal);
    return true;
}

// The texture's upload bound on its own target for `set`, then let go again.
template <class Set>
bool GlTextures::with_upload(TextureData* data, const char* operation, Set set) {
    const GlRenderWindow* w = GlBinding::current_for(operation);
    Texture* texture = data ? data->get_texture() : nullptr;
    if (!w || !texture) return false;
    // Unlike bind and bind_image, this does not upload when the name is missing: state is set only
    // on a texture that already exists in this group. The lookup must precede the lock, since name
    // takes the same mutex.
    const u32 name_ = name(texture);
    u32 target = 0;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = shapes_.find(texture->getid()); it != shapes_.end()) target = it->second.target;
    }
    if (!name_ || !target) {
        LogMgr::get().tracef_error("GL renderer: %s: texture %u has no upload in this context", operation,
                                   texture->getid());
        return false;
    }
    // The active unit's binding is put back: setting one texture's state leaves what is bound alone.
    const GlFunctions& gl = w->gl_;
    GLint before = 0;
    // A unit holds one binding per target, so the query has to match the texture's own: a cube map
    // displaces the unit's cube map, not its 2D texture.
    gl.glGetIntegerv(gl_binding_query(target), &before);
    gl.glBindTexture(target, name_);
    set(gl, target);
    gl.glBindTexture(target, static_cast<GLuint>(before));
    return true;
}

bool GlTextures::set_parameter(TextureData* data, u32 pname, i32 value, const char* operation) {
    return with_upload(data, operation,
                       [&](const GlFunctions& gl, u32 target) { gl.glTexParameteri(target, pname, value); });
}

// The type of `value` picks the overload. An anisotropy of 2.5 keeps its fraction here, where the
// i32 overload used for wrap modes would cut it to 2.
bool GlTextures::set_parameter(TextureData* data, u32 pname, f32 value, const char* operation) {
    return with_upload(data, operation,
                       [&](const GlFunctions& gl, u32 target) { gl.glTexParameterf(target, pname, value); });
}

bool GlTextures::set_filtering(TextureData* data, i32 filtering) {
    return with_upload(data, "texture_set_filtering", [&](const GlFunctions& gl, u32 target) {
        // gl_sampler_filters writes nothing for an unknown code, so these values stand and both
        // filters become nearest.
        GLint min = GL_NEAREST, mag = GL_NEAREST;
        gl_sampler_filters(filtering, &min, &mag);
        if (filtering == SAMPLER_FILTERING_TRILINEAR) {
            // Level queries take a single face, not GL_TEXTURE_CUBE_MAP.
            const u32 level_target = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
            GLint second_level = 0;
            // A level that was never made reports width 0. A texture 256 texels wide gives 128
            // here if it has mip levels and may use them all; without them it gives 0 and is held
            // to level 0, which makes it complete for a mipmapping filter.
            gl.glGetTexLevelParameteriv(level_target, 1, GL_TEXTURE_WIDTH, &second_level);
            gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, second_level > 0 ? kAllLevels : 0);
        }
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    });
}

// `kind` and `name` are written only on success. The sample count is kept beside the kind, so a 2D
// target with 4 samples is reported as GL_TEXTURE_2D_MULTISAMPLE and one with 1 sample as
// GL_TEXTURE_2D.
bool GlTargets::sampled_buffer(const RenderTarget* target, bool depth, u32 index, u32* kind, u32* name) const {
    if (!target) return false;
    std::lock_guard lock(mutex_);
    const auto it = targets_.find(target->id);
    // The pointer is compared as well as the id, so another object carrying the same id does not
    // get this target's buffers.
    if (it == targets_.end() || it->second.get() != target) return false;
    const Target& t = *it->second;
    if (t.shape.kind == 0 || t.shape.kind == GL_RENDERBUFFER) return false;
    // Depth ignores `index`. With two colour buffers, index 2 gives 0 and fails below just like a
    // buffer that is missing.
    const u32 n = depth ? t.depth : (index < t.colours.size() ? t.colours[index] : 0);
    if (!n) return false;
    *kind = t.shape.samples > 1 && t.shape.kind == GL_TEXTURE_2D ? GL_TEXTURE_2D_MULTISAMPLE : t.shape.kind;
    *name = n;
    return true;
}

bool GlTargets::rectangle_colour(u32 name) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, t] : targets_)
        if (t->shape.kind == GL_TEXTURE_RECTANGLE &&
            std::find(t->colours.begin(), t->colours.end(), name) != t->colours.end())
            return true;
    return false;
}

bool GlRenderer::texture_image_bind(TextureData* texture, u64 unit, i32 access) {
    return textures_.bind_image(texture, unit, access);
}

bool GlRenderer::bindless_make_resident(TextureData*) {
    LogMgr::get().tracef_warning("GL renderer: bindless_make_resident: the driver has no GL_ARB_bindless_texture");
    return false;
}

bool GlRenderer::bindless_make_non_resident(TextureData*) {
    LogMgr::get().tracef_warning(
        "GL renderer: bindless_make_non_resident: the driver has no GL_ARB_bindless_texture");
    return false;
}

bool GlRenderer::reset_texture_unit(u64 unit) { return textures_.reset_unit(unit); }

namespace {

bool bind_buffer(const GlTargets& targets, GlTextures& textures, GpuRenderTarget* target, bool depth, u32 index,
                 u32 unit, bool cube, const char* operation) {
    u32 kind = 0, name = 0;
    if (!targets.sampled_buffer(target, depth, index, &kind, &name)) {
        LogMgr::get().tracef_error("GL renderer: %s: the render target has no such buffer to sample", operation);
        return false;
    }
    // `cube` is what the caller expects, `kind` what the target has. Both mismatches are refused:
    // a 2D target asked for as a cube map, and a cube map asked for as a plain buffer.
    if (cube != (kind == GL_TEXTURE_CUBE_MAP)) {
        LogMgr::get().tracef_error("GL renderer: %s: the render target is %s cube map", operation,
                                   cube ? "no" : "a");
        return false;
    }
    return textures.bind_name(unit, kind, name, operation);
}

}  // namespace

bool GlRenderer::bind_rt_color_cubemap(GpuRenderTarget* target, u32 unit) {
    return bind_buffer(targets_, textures_, target, false, 0, unit, true, "bind_rt_color_cubemap");
}

bool GlRenderer::bind_rt_depth_cubemap(GpuRenderTarget* target, u32 unit) {
    return bind_buffer(targets_, textures_, target, true, 0, unit, true, "bind_rt_depth_cubemap");
}

bool GlRenderer::activate_rt_color(GpuRenderTarget* target, u32 color_index, u32 unit) {
    return bind_buffer(targets_, textures_, target, false, color_index, unit, false, "activate_rt_color");
}

bool GlRenderer::activate_rt_depth(GpuRenderTarget* target, u32 unit) {
    return bind_buffer(targets_, textures_, target, true, 0, unit, false, "activate_rt_depth");
}

bool GlRenderer::activate_rect_rt_color(u32 color_texture, u32 unit) {
    const GlRenderWindow* w = GlBinding::current_for("activate_rect_rt_color");
    if (!w) return false;
    // glIsTexture is also false for a name that was generated but never bound, since a name
    // becomes a texture at its first bind.
    if (!color_texture || !w->gl_.glIsTexture(color_texture)) {
        LogMgr::get().tracef_error("GL renderer: activate_rect_rt_color: %u names no texture", color_texture);
        return false;
    }
    // A 2D texture cannot go on the rectangle target: OpenGL would refuse it with only an error.
    if (!targets_.rectangle_colour(color_texture)) {
        LogMgr::get().tracef_error(
            "GL renderer: activate_rect_rt_color: texture %u is no colour buffer of a rectangle render target",
            color_texture);
        return false;
    }
    return textures_.bind_name(unit, GL_TEXTURE_RECTANGLE, color_texture, "activate_rect_rt_color");
}

bool GlRenderer::texture_set_filtering(TextureData* texture, i32 filtering) {
    return textures_.set_filtering(texture, filtering);
}

bool GlRenderer::texture_set_addressing(TextureData* texture, i32 addressing) {
    i32 wrap = GL_REPEAT;
    gl_sampler_wrap(addressing, &wrap);
    // Each pass binds and restores the texture anew through with_upload. If the upload is missing,
    // the first pass already fails and no wrap mode has been changed.
    for (u32 pname : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        if (!textures_.set_parameter(texture, pname, wrap, "texture_set_addressing")) return false;
    return true;
}

bool GlRenderer::texture_set_anisotropy(TextureData* texture, f32 anisotropy) {
    // OpenGL rejects an anisotropy below 1, so 0 becomes 1, which means no anisotropic filtering;
    // 4 passes unchanged.
    return textures_.set_parameter(texture, GL_TEXTURE_MAX_ANISOTROPY, anisotropy < 1.0f ? 1.0f : anisotropy,
                                   "texture_set_anisotropy");
}

}  // namespace tdc
