// Texture units, image units and sampler state of a texture, through the renderer.

#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// Used on the left of `&&` below, so a null renderer is logged and the call through it is skipped.
bool has_renderer(const Renderer* renderer, const char* operation) {
    if (renderer) return true;
    LogMgr::get().tracef_warning("texture: %s without a renderer", operation);
    return false;
}

// Units above 32 bits name no unit of any context; the renderer refuses them as past its count.
u32 unit_u32(u64 unit) { return unit > 0xffffffffull ? 0xffffffffu : static_cast<u32>(unit); }

}  // namespace

// Texture units receive the whole Texture, while image units and sampler state work on `data_`.
bool Texture::bind(Renderer* renderer, u64 unit) {
    return has_renderer(renderer, "bind") && renderer->texture_bind(unit_u32(unit), this);
}

// Clears the unit whatever is bound there; it does not check that it is this texture.
bool Texture::unbind(Renderer* renderer, u64 unit) {
    return has_renderer(renderer, "unbind") && renderer->texture_bind(unit_u32(unit), nullptr);
}

// The unit is passed on in 64 bits, so it needs no unit_u32.
bool Texture::image_bind(Renderer* renderer, u64 unit, i32 access) {
    return has_renderer(renderer, "image_bind") && renderer->texture_image_bind(&data_, unit, access);
}

// A null image empties the unit, and the access mode is there only to complete the call.
bool Texture::image_unbind(Renderer* renderer, u64 unit) {
    return has_renderer(renderer, "image_unbind") &&
           renderer->texture_image_bind(nullptr, unit, DATA_ACCESS_READ_WRITE);
}

// The range test relies on the filtering constants being consecutive from NONE to TRILINEAR. A
// mode added outside that span would be refused here.
bool Texture::set_filtering_mode(Renderer* renderer, i32 filtering) {
    if (filtering < SAMPLER_FILTERING_NONE || filtering > SAMPLER_FILTERING_TRILINEAR) {
        LogMgr::get().tracef_warning("texture: unknown filtering mode %d", filtering);
        return false;
    }
    return has_renderer(renderer, "set_filtering_mode") && renderer->texture_set_filtering(&data_, filtering);
}

// The same kind of range test, from REPEAT to MIRROR.
bool Texture::set_addressing_mode(Renderer* renderer, i32 addressing) {
    if (addressing < SAMPLER_ADDRESSING_REPEAT || addressing > SAMPLER_ADDRESSING_MIRROR) {
        LogMgr::get().tracef_warning("texture: unknown addressing mode %d", addressing);
        return false;
    }
    return has_renderer(renderer, "set_addressing_mode") && renderer->texture_set_addressing(&data_, addressing);
}

// No range is checked here; the value reaches the renderer as given.
bool Texture::set_anisotropy(Renderer* renderer, f32 anisotropy) {
    return has_renderer(renderer, "set_anisotropy") && renderer->texture_set_anisotropy(&data_, anisotropy);
}

}  // namespace tdc
