// Textures on texture units and image units, bindless residency, unit resets, render-target
// buffers as textures, and sampler state.

#include <cstring>

#include "api/renderer/renderer_access.h"
#include "engine/failure_trace.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdn/texture.h"

namespace {

using tdn::u32;

// The window's texture of that id, or null: a missing texture clears a unit, traced unless the id
// is 0.
tdc::Texture* texture_or_none(tdn::Window3d& w, int id, const tdn::CallSite& site) {
    // The static_cast makes no check of its own. It relies on the lookup being asked for
    // NODE_TYPE_TEXTURE, so the type argument and the cast must change together.
    return static_cast<tdc::Texture*>(w.node_or_none(static_cast<u32>(id), tdc::NODE_TYPE_TEXTURE, site));
}

// Units of the id forms are ints handed on widened; a negative one names no unit of any context.
tdn::u64 unit_of(int unit) { return static_cast<tdn::u64>(static_cast<long long>(unit)); }
// Saturates instead of truncating: a plain cast would turn 0x100000000 into unit 0 and touch a
// real unit. A unit of -1 widened by unit_of also ends as 0xffffffff, while 3 stays 3.
u32 unit_u32(tdn::u64 unit) { return unit > 0xffffffffull ? 0xffffffffu : static_cast<u32>(unit); }

// Null or unknown text means read-write and is not a failure, so a misspelled access still binds.
int access_code(const char* text) {
    if (!text) return tdc::DATA_ACCESS_READ_WRITE;
    // Ten characters are compared, so the text needs to match only as far as "GL_WRITE_O".
    if (std::strncmp(text, "GL_WRITE_ONLY", 10) == 0) return tdc::DATA_ACCESS_WRITE_ONLY;
    // Nine characters are the least that tell GL_READ_ONLY from GL_READ_WRITE, which part at the
    // ninth. A shorter count would make GL_READ_WRITE read-only.
    if (std::strncmp(text, "GL_READ_ONLY", 9) == 0) return tdc::DATA_ACCESS_READ_ONLY;
    return tdc::DATA_ACCESS_READ_WRITE;
}

// A texture takes the full 64-bit unit, while the renderer's own bind takes 32 bits, hence the
// narrowing on the null path only. A null texture is a valid request here and its answer is the
// renderer's.
bool activate(tdc::Renderer& r, tdc::Texture* t, tdn::u64 unit) {
    return t ? t->bind(&r, unit) : r.texture_bind(unit_u32(unit), nullptr);
}
// Without a texture this makes the very call activate makes without one, so the unit is cleared
// either way.
bool deactivate(tdc::Renderer& r, tdc::Texture* t, tdn::u64 unit) {
    return t ? t->unbind(&r, unit) : r.texture_bind(unit_u32(unit), nullptr);
}
// Both paths take the 64-bit unit as it is, so nothing is narrowed for image units.
bool image_bind(tdc::Renderer& r, tdc::Texture* t, tdn::u64 unit, int access) {
    return t ? t->image_bind(&r, unit, access) : r.texture_image_bind(nullptr, unit, access);
}
// The access counts only when there is no texture, because the renderer's call needs one to bind
// null. A texture's own image_unbind is not given it.
bool image_unbind(tdc::Renderer& r, tdc::Texture* t, tdn::u64 unit, int access) {
    return t ? t->image_unbind(&r, unit) : r.texture_image_bind(nullptr, unit, access);
}

using UnitOp = bool (*)(tdc::Renderer&, tdc::Texture*, tdn::u64, int);

// A missing window fails the call, but a missing texture does not: the operation still runs with
// null and clears the unit. The renderer is dereferenced without a check, relying on
// window_with_renderer_or_fail to return only windows that have one.
bool by_id(int window, int texture, tdn::u64 unit, int access, UnitOp op, const tdn::CallSite& site) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window, site);
    return w && op(*w->renderer, texture_or_none(*w, texture, site), unit, access);
}

// The pointers are cast without a type check, so the caller must pass a real tdc::Renderer and
// tdc::Texture. Only the renderer must be non-null; a null texture clears the unit as in by_id.
bool by_ptr(void* renderer, void* texture, tdn::u64 unit, int access, UnitOp op, const tdn::CallSite& site) {
    if (!renderer) return tdn::fail_at(site, "no renderer given");
    return op(*static_cast<tdc::Renderer*>(renderer), static_cast<tdc::Texture*>(texture), unit, access);
}

// Gives activate and deactivate the UnitOp signature by dropping the access argument. Since F is a
// template argument, each use is a plain function whose address fits the pointer type, with
// nothing captured.
template <bool (*F)(tdc::Renderer&, tdc::Texture*, tdn::u64)>
bool unit_only(tdc::Renderer& r, tdc::Texture* t, tdn::u64 unit, int) {
    return F(r, t, unit);
}

// The render target of that id on the window's renderer: `bind` answers for it; without it the
// unit is reset and the answer is false.
template <class Bind>
bool with_render_target(int window, int render_target, int unit, Bind bind,
                        const tdn::CallSite& site = tdn::CallSite::current()) {
    // No unit is touched when the window check fails, since there is no renderer to reset it on.
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window, site);
    if (!w) return false;
    tdc::Renderer& r = *w->renderer;
    // A negative id wraps to a large unsigned one, -1 to 4294967295, and is looked up like any
    // other.
    tdc::GpuRenderTarget* target = r.render_target_get_by_id(static_cast<u32>(render_target));
    if (!target) {
        // The reset's own answer is dropped, as the call reports failure whatever it was. It takes
        // the widened unit, whereas `bind` below gets the 32-bit one.
        r.reset_texture_unit(unit_of(unit));
        return tdn::fail_at(site, "no render target %d", render_target);
    }
    // A refusal by `bind` is only traced. Unlike a missing target, it does not reset the unit.
    if (bind(r, *target, unit_u32(unit_of(unit)))) return true;
    return tdn::fail_at(site, "the renderer refused render target %d on unit %d", render_target, unit);
}

}  // namespace

// The 0 fills the access slot that unit_only ignores. The call site is taken here and passed down,
// so failures in the shared helpers are traced under this export.
bool TDN_C_Texture_Activate(int window, int texture, int unit) {
    return by_id(window, texture, unit_of(unit), 0, unit_only<activate>, tdn::CallSite::current());
}
bool TDN_C_Texture_Activate_ptr(void* renderer, void* texture, int unit) {
    return by_ptr(renderer, texture, unit_of(unit), 0, unit_only<activate>, tdn::CallSite::current());
}
// An unknown texture id still clears the unit, whatever was bound there, because by_id then runs
// deactivate with null.
bool TDN_C_Texture_Deactivate(int window, int texture, int unit) {
    return by_id(window, texture, unit_of(unit), 0, unit_only<deactivate>, tdn::CallSite::current());
}
bool TDN_C_Texture_Deactivate_ptr(void* renderer, void* texture, int unit) {
    return by_ptr(renderer, texture, unit_of(unit), 0, unit_only<deactivate>, tdn::CallSite::current());
}
// The unit is already 64 bits wide here and skips unit_of. A null access text binds for reading
// and writing.
bool tdn_texture_image_bind(int window, int texture, unsigned long long unit, const char* access) {
    return by_id(window, texture, unit, access_code(access), image_bind, tdn::CallSite::current());
}
// The access is already a code here and goes on as given, without the text lookup of the id form.
bool tdn_texture_image_bind_ptr(void* renderer, void* texture, unsigned long long unit, int access) {
    return by_ptr(renderer, texture, unit, access, image_bind, tdn::CallSite::current());
}
// The access text matters only if the texture is not found, since a found texture unbinds without
// it.
bool tdn_texture_image_unbind(int window, int texture, unsigned long long unit, const char* access) {
    return by_id(window, texture, unit, access_code(access), image_unbind, tdn::CallSite::current());
}
bool tdn_texture_image_unbind_ptr(void* renderer, void* texture, unsigned long long unit, int access) {
    return by_ptr(renderer, texture, unit, access, image_unbind, tdn::CallSite::current());
}

// Unlike the binds, this needs a real texture: there is nothing to make resident for a missing
// one. The texture is looked up first, and the window's renderer only once it is found.
bool tdn_texture_bindless_make_resident(int window, int texture, int resident) {
    auto* t = static_cast<tdc::Texture*>(
        tdn::window3d_node(static_cast<u32>(window), static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE));
    tdn::Window3d* w = t ? tdn::window_with_renderer_or_fail(window) : nullptr;
    if (!w) return false;
    tdc::TextureData* data = t->get_data_ptr();
    // Any non-zero `resident`, -1 included, asks for residency, and only 0 takes it away. Both
    // calls work on the texture's data, not on its node.
    if (resident ? w->renderer->bindless_make_resident(data) : w->renderer->bindless_make_non_resident(data))
        return true;
    return TDN_FAIL("the renderer refused residency %s for texture %d", resident ? "on" : "off", texture);
}

// The unit goes to the renderer in its full width, and the answer is the renderer's own.
bool TDN_C_Texture_ResetTextureUnit(int window, unsigned long long unit) {
    tdc::Renderer* r = tdn::window3d_get_renderer_by_id(static_cast<u32>(window));
    if (!r) return TDN_FAIL("%s has no renderer", tdn::window3d_label(window).c_str());
    return r->reset_texture_unit(unit);
}
bool TDN_C_Texture_ResetTextureUnit_ptr(void* renderer, unsigned long long unit) {
    if (!renderer) return TDN_FAIL("no renderer given");
    return static_cast<tdc::Renderer*>(renderer)->reset_texture_unit(unit);
}

// The binder gets the whole render target and leaves the choice of its buffer to the renderer. A
// missing target resets the unit inside with_render_target.
bool tdn_texture_bind_rt_color_cubemap(int window, int render_target, int unit) {
    return with_render_target(
        window, render_target, unit,
        [](tdc::Renderer& r, tdc::GpuRenderTarget& t, u32 u) { return r.bind_rt_color_cubemap(&t, u); });
}
bool tdn_texture_bind_rt_depth_cubemap(int window, int render_target, int unit) {
    return with_render_target(
        window, render_target, unit,
        [](tdc::Renderer& r, tdc::GpuRenderTarget& t, u32 u) { return r.bind_rt_depth_cubemap(&t, u); });
}
bool TDN_C_Texture_Activate_RT_Color(int window, int render_target, unsigned long long color_index,
                                     int unit) {
    const auto index = static_cast<u32>(color_index);
    // The lambda carries its own copy of the index because with_render_target passes a binder only
    // the renderer, the target and the unit.
    return with_render_target(window, render_target, unit,
                              [index](tdc::Renderer& r, tdc::GpuRenderTarget& t, u32 u) {
                                  return r.activate_rt_color(&t, index, u);
                              });
}
bool TDN_C_Texture_Activate_Rect_RT_Color(int window, int render_target, int unit) {
    // This form hands over the target's color_texture instead of the target, so it takes no color
    // index.
    return with_render_target(window, render_target, unit,
                              [](tdc::Renderer& r, tdc::GpuRenderTarget& t, u32 u) {
                                  return r.activate_rect_rt_color(t.color_texture, u);
                              });
}
bool TDN_C_Texture_Activate_RT_Depth(int window, int render_target, int unit) {
    return with_render_target(
        window, render_target, unit,
        [](tdc::Renderer& r, tdc::GpuRenderTarget& t, u32 u) { return r.activate_rt_depth(&t, u); });
}

bool tdn_texture_set_sampler_params(int window, int texture, int filtering, int addressing,
                                    float anisotropy) {
    // As with residency, a missing texture ends the call before the window is looked at, and the
    // one null test on `w` covers both misses.
    auto* t = static_cast<tdc::Texture*>(
        tdn::window3d_node(static_cast<u32>(window), static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE));
    tdn::Window3d* w = t ? tdn::window_with_renderer_or_fail(window) : nullptr;
    if (!w) return false;
    // All three are tried, in this order, whatever the earlier ones answered.
    const bool filtered = t->set_filtering_mode(w->renderer, filtering);
    const bool addressed = t->set_addressing_mode(w->renderer, addressing);
    const bool anisotropic = t->set_anisotropy(w->renderer, anisotropy);
    // One refusal makes the whole call fail but undoes nothing. If filtering is accepted and
    // addressing refused, the answer is false and the new filtering stays.
    if (filtered && addressed && anisotropic) return true;
    return TDN_FAIL("texture %d refused its sampler state (filtering %d, addressing %d, anisotropy %g)",
                    texture, filtering, addressing, static_cast<double>(anisotropy));
}

bool tdn_texture_d3d12_bind_root(int window) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->texture_d3d12_bind_root();
}
