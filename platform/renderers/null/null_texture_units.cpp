// The recording renderer's image units, bindless residency, unit resets, render-target binds and
// sampler state of textures.

#include <optional>

#include "null_journal.h"
#include "null_renderer.h"
#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// Two cases give nullopt: no TextureData at all, and one that holds no Texture yet. Callers can
// therefore pass a null pointer straight in.
std::optional<u32> id_of(const TextureData* data) {
    if (!data || !data->get_texture()) return std::nullopt;
    return data->get_texture()->getid();
}

std::optional<u32> id_of(const GpuRenderTarget* target) {
    // The type is spelled out because a u32 and std::nullopt have no common type for the
    // conditional operator.
    return target ? std::optional<u32>(target->id) : std::nullopt;
}

// Handles above 32 bits, so that a handle is never taken for a texture id.
constexpr u64 kHandleBase = u64{1} << 32;

}  // namespace

// A null texture is not refused here; the result depends on the call, the window and the unit.
bool NullRenderer::texture_image_bind(TextureData* texture, u64 unit, i32 access) {
    if (!call("texture_image_bind", id_of(texture), unit, access) || !has_window("texture_image_bind"))
        return false;
    // Units count from zero, so with a limit of 8 the units 0 to 7 succeed and 8 fails with a
    // debug message.
    if (unit < max_image_units_.load()) return true;
    LogMgr::get().tracef_debug("null renderer: texture_image_bind: no image unit %llu (the context has %u)",
                               static_cast<unsigned long long>(unit), max_image_units_.load());
    return false;
}

bool NullRenderer::bindless_make_resident(TextureData* texture) {
    if (!call("bindless_make_resident", id_of(texture)) || !texture) return false;
    // Texture id 7 gets the handle 4294967296 + 7 = 4294967303. The handle follows from the id
    // alone, so making the same texture resident again gives the same handle.
    texture->set_bindless_handle(kHandleBase + id_of(texture).value_or(0));
    return true;
}

bool NullRenderer::bindless_make_non_resident(TextureData* texture) {
    if (!call("bindless_make_non_resident", id_of(texture)) || !texture) return false;
    // Zero cannot be a handle from bindless_make_resident, whose handles start at kHandleBase, so
    // it can stand for not resident.
    texture->set_bindless_handle(0);
    return true;
}

bool NullRenderer::reset_texture_unit(u64 unit) { return call("reset_texture_unit", unit); }

// The call is made first, with an empty id for a null target, and only then does the null target
// make the result false. The other target binds here work the same way.
bool NullRenderer::bind_rt_color_cubemap(GpuRenderTarget* target, u32 unit) {
    return call("bind_rt_color_cubemap", id_of(target), unit) && target;
}

bool NullRenderer::bind_rt_depth_cubemap(GpuRenderTarget* target, u32 unit) {
    return call("bind_rt_depth_cubemap", id_of(target), unit) && target;
}

// The colour index is passed on without a range check, as is the unit.
bool NullRenderer::activate_rt_color(GpuRenderTarget* target, u32 color_index, u32 unit) {
    return call("activate_rt_color", id_of(target), color_index, unit) && target;
}

// Takes the colour texture's number directly, so there is no pointer to check and the result is
// that of the call alone.
bool NullRenderer::activate_rect_rt_color(u32 color_texture, u32 unit) {
    return call("activate_rect_rt_color", color_texture, unit);
}

bool NullRenderer::activate_rt_depth(GpuRenderTarget* target, u32 unit) {
    return call("activate_rt_depth", id_of(target), unit) && target;
}

// The code is neither checked nor stored on the texture; the same goes for addressing and
// anisotropy below.
bool NullRenderer::texture_set_filtering(TextureData* texture, i32 filtering) {
    return call("texture_set_filtering", id_of(texture), filtering) && texture;
}

bool NullRenderer::texture_set_addressing(TextureData* texture, i32 addressing) {
    return call("texture_set_addressing", id_of(texture), addressing) && texture;
}

bool NullRenderer::texture_set_anisotropy(TextureData* texture, f32 anisotropy) {
    return call("texture_set_anisotropy", id_of(texture), anisotropy) && texture;
}

bool NullRenderer::texture_d3d12_bind_root() { return call("texture_d3d12_bind_root"); }

}  // namespace tdc
