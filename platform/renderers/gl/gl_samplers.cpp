// OpenGL sampler objects: filter 1 nearest, 2 linear, 3 linear with linear mipmaps; address 1
// repeat, 2 clamp to edge, 3 mirrored repeat; an extra float above 1 is the anisotropy, clamped to
// the context's.

#include "gl_samplers.h"

#include <algorithm>

#include "gl_binding.h"
#include "gl_textures.h"
#include "gl_window.h"
#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc {

// Writes both outputs on true and neither on false, so a caller must not use them after an unknown
// code.
bool gl_sampler_filters(i32 filtering, i32* min, i32* mag) {
    switch (filtering) {
        case SAMPLER_FILTERING_NONE:
            *min = *mag = GL_NEAREST;
            return true;
        case SAMPLER_FILTERING_BILINEAR:
            *min = *mag = GL_LINEAR;
            return true;
        // Mipmaps apply to minification alone; OpenGL accepts no mipmap filter for magnification,
        // so that one stays plain linear.
        case SAMPLER_FILTERING_TRILINEAR:
            *min = GL_LINEAR_MIPMAP_LINEAR;
            *mag = GL_LINEAR;
            return true;
        default:
            return false;
    }
}

bool gl_sampler_wrap(i32 addressing, i32* wrap) {
    switch (addressing) {
        case SAMPLER_ADDRESSING_REPEAT:
            *wrap = GL_REPEAT;
            return true;
        case SAMPLER_ADDRESSING_CLAMP:
            *wrap = GL_CLAMP_TO_EDGE;
            return true;
        case SAMPLER_ADDRESSING_MIRROR:
            *wrap = GL_MIRRORED_REPEAT;
            return true;
        default:
            return false;
    }
}

TextureSampler* GlSamplers::create(i32 filter, i32 address, f32 anisotropy) {
    const GlRenderWindow* w = GlBinding::current_for("texture_sampler_create");
    if (!w) return nullptr;
    GLint min = 0, mag = 0, wrap = 0;
    // Both codes are checked before a name is generated, so a refusal leaves nothing to delete.
    if (!gl_sampler_filters(filter, &min, &mag) || !gl_sampler_wrap(address, &wrap)) {
        LogMgr::get().tracef_error("GL renderer: texture_sampler_create: no filter %d or address %d", filter,
                                   address);
        return nullptr;
    }
    const GlFunctions& gl = w->gl_;
    GLuint name = 0;
    gl.glGenSamplers(1, &name);
    if (!name) {
        LogMgr::get().tracef_error("GL renderer: texture_sampler_create: the driver made no sampler");
        return nullptr;
    }
    gl.glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, min);
    gl.glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, mag);
    // R matters for textures with a third coordinate; setting it as well lets the one sampler
    // serve those too.
    for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        gl.glSamplerParameteri(name, axis, wrap);
    if (anisotropy > 1.0f) {
        // Starts at 1 so that a failed query leaves a valid limit. Asking for 16 where the context
        // allows 8 gives 8; with no answer it gives 1.
        GLfloat most = 1.0f;
        gl.glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
        gl.glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, std::min(anisotropy, std::max(most, 1.0f)));
    }
    auto s = std::make_unique<Sampler>();
    s->name = name;
    s->share_group = w->share_group();
    // Guards the table and the id counter; the OpenGL calls above need no lock.
    std::lock_guard lock(mutex_);
    s->id = next_++;
    // Taken before the move empties `s`. The map owns the object, so the pointer lasts until kill
    // or release.
    TextureSampler* made = s.get();
    samplers_[s->id] = std::move(s);
    return made;
}

TextureSampler* GlSamplers::get(u32 id) {
    std::lock_guard lock(mutex_);
    auto it = samplers_.find(id);
    return it == samplers_.end() ? nullptr : it->second.get();
}

GlSamplers::Sampler* GlSamplers::find(TextureSampler* sampler, const char* operation) {
    std::lock_guard lock(mutex_);
    auto it = sampler ? samplers_.find(sampler->id) : samplers_.end();
    // The id finds the entry, and the address must match too, so another object carrying the same
    // id is refused.
    if (it == samplers_.end() || it->second.get() != sampler) {
        LogMgr::get().tracef_error("GL renderer: %s: no such sampler", operation);
        return nullptr;
    }
    return it->second.get();
}

bool GlSamplers::kill(TextureSampler* sampler) {
    Sampler* s = find(sampler, "texture_sampler_kill");
    if (!s) return false;
    const GlRenderWindow* w = GlBinding::current();
    // A name has meaning only within its share group; deleting it from another group could hit an
    // unrelated sampler. The table entry goes in either case.
    if (w && w->share_group() == s->share_group) {
        const GLuint name = s->name;
        w->gl_.glDeleteSamplers(1, &name);
    }
    // Locked only now because find takes the same mutex, which is not recursive; holding it across
    // that call would deadlock.
    std::lock_guard lock(mutex_);
    samplers_.erase(sampler->id);
    return true;
}

bool GlSamplers::bind(TextureSampler* sampler) {
    Sampler* s = find(sampler, "texture_sampler_bind");
    // Stays null for an unknown sampler as well, so the one test below covers both failures.
    const GlRenderWindow* w = s ? GlBinding::current_for("texture_sampler_bind") : nullptr;
    if (!w) return false;
    if (w->share_group() != s->share_group) {
        LogMgr::get().tracef_error(
            "GL renderer: texture_sampler_bind: sampler %u belongs to another context group", s->id);
        return false;
    }
    // A bound sampler object overrides the sampling parameters of whichever texture is on unit 0.
    w->gl_.glBindSampler(0, s->name);
    return true;
}

// With a null window the table is just emptied. Otherwise a context of the window's group should
// be current, since the deletions act on the current context. Pointers handed out earlier are
// invalid afterwards.
void GlSamplers::release(const GlRenderWindow* w) {
    std::lock_guard lock(mutex_);
    for (auto& [id, s] : samplers_) {
        if (w && w->share_group() == s->share_group) {
            const GLuint name = s->name;
            w->gl_.glDeleteSamplers(1, &name);
        }
    }
    samplers_.clear();
}

}  // namespace tdc
