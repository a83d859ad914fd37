// Texture data: texels, read-back, GPU updates from the CPU image, a file or a buffer, flips and
// size queries, shared data, noise, opacity maps and alpha operations.

#include <string>

#include "api/gpu/texture_create.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/pixel_format.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"
#include "tdc/texture.h"
#include "tdn/texture.h"

namespace {

using tdn::u32;
using tdn::u64;
using tdn::window_texture;
using tdn::WindowTexture;

// The core's answer, traced as the caller's failure when it is a refusal.
bool answered(bool ok, int texture, const char* what, const tdn::CallSite& site) {
    // A true answer short-circuits and traces nothing, so callers can return this expression
    // directly.
    return ok || tdn::fail_at(site, "texture %d: %s", texture, what);
}

// A texel operation of the core on the window's texture; a null value calls nothing.
template <class Op>
bool texel(int window, int texture, const float* rgba, Op op,
           const tdn::CallSite& site = tdn::CallSite::current()) {
    // Tested ahead of the lookup, so a null value is reported as such even when the window or
    // texture id is wrong too.
    if (!rgba) return tdn::fail_at(site, "no texel value given");
    const WindowTexture wt = window_texture(window, texture, site);
    // The && keeps op from running on a missing texture. A failed lookup has already been traced,
    // so only the core's own refusal gets the message here.
    return wt &&
           answered(op(*wt.texture), texture, "the texel is past the image or there is no CPU image", site);
}

// The texture of window 0, for the functions that take no window.
tdc::Texture* texture_of_window_0(int texture, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The cast relies on the lookup asking for NODE_TYPE_TEXTURE, so a node of another type does
    // not come back as a texture. The result can be null and has to be tested.
    return static_cast<tdc::Texture*>(
        tdn::window3d_node(0, static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE, site));
}

// Each output is optional and a null one is skipped. The constant true lets callers write the
// lookup and the query as one && expression.
bool size_of(const tdc::Texture& t, int* width, int* height, int* depth) {
    if (width) *width = static_cast<int>(t.get_width());
    if (height) *height = static_cast<int>(t.get_height());
    if (depth) *depth = static_cast<int>(t.get_depth());
    return true;
}

// Shared by the id form and the raw-pointer form. The rectangle is not checked here: the renderer
// decides, and its refusal is traced with the four numbers and the texture's own id.
bool update2d(tdc::Renderer& r, tdc::Texture& t, int x, int y, int width, int height,
              const tdn::CallSite& site) {
    if (r.texture_update2d(t.get_data_ptr(), x, y, width, height, true)) return true;
    return tdn::fail_at(site, "the renderer refused rectangle (%d, %d, %d x %d) of texture %u", x, y, width,
                        height, t.getid());
}

// Two textures of one window: the second is the source or the map.
struct TexturePair {
    WindowTexture first;
    tdc::Texture* second = nullptr;
};
// The second lookup runs only when the first gave a window, a renderer and a texture. So a
// non-null second implies a usable first, and callers test second alone.
TexturePair texture_pair(int window, int texture, int other, const tdn::CallSite& site) {
    TexturePair p;
    p.first = window_texture(window, texture, site);
    if (p.first)
        p.second = static_cast<tdc::Texture*>(tdn::window3d_node(
            static_cast<u32>(window), static_cast<u32>(other), tdc::NODE_TYPE_TEXTURE, site));
    return p;
}

}  // namespace

bool tdn_texture_set_texel_1d(int window, int texture, unsigned long long x, float* rgba) {
    // The lambda may refer to x and rgba because texel calls it, at most once, before returning.
    // The other texel functions rely on the same thing.
    return texel(window, texture, rgba, [&](tdc::Texture& t) { return t.set_texel_1d_v2(x, rgba); });
}
bool tdn_texture_get_texel_1d(int window, int texture, unsigned long long x, float* rgba) {
    return texel(window, texture, rgba, [&](tdc::Texture& t) { return t.get_texel_1d(x, rgba); });
}
bool tdn_texture_set_texel_2d(int window, int texture, unsigned long long x, unsigned long long y,
                              float* rgba) {
    return texel(window, texture, rgba, [&](tdc::Texture& t) { return t.set_texel_2d_v2(x, y, rgba); });
}
bool tdn_texture_get_texel_2d(int window, int texture, unsigned long long x, unsigned long long y,
                              float* rgba) {
    return texel(window, texture, rgba, [&](tdc::Texture& t) { return t.get_texel_2d_v2(x, y, rgba); });
}
bool tdn_texture_set_texel_2d_v2(int window, int texture, unsigned long long index, float* rgba) {
    // The version numbers of these functions do not match the core's: this v2 calls
    // set_texel_2d_v3, while the v2 getter below calls get_texel_2d_v1. Pick the core function by
    // its arguments, not by its number.
    return texel(window, texture, rgba, [&](tdc::Texture& t) { return t.set_texel_2d_v3(index, rgba); });
}
bool tdn_texture_get_texel_2d_v2(int window, int texture, unsigned long long index, float* rgba) {
    return texel(window, texture, rgba, [&](tdc::Texture& t) { return t.get_texel_2d_v1(index, rgba); });
}
bool tdn_texture_set_texel_2d_array_v1(int window, int texture, unsigned long long x, unsigned long long y,
                                       unsigned long long layer, float* rgba) {
    return texel(window, texture, rgba,
                 [&](tdc::Texture& t) { return t.set_texel_2d_array_v2(layer, x, y, rgba); });
}
bool tdn_texture_get_texel_2d_array_v1(int window, int texture, unsigned long long x, unsigned long long y,
                                       unsigned long long layer, float* rgba) {
    return texel(window, texture, rgba,
                 [&](tdc::Texture& t) { return t.get_texel_2d_array_v2(layer, x, y, rgba); });
}
bool tdn_texture_set_texel_2d_array_v2(int window, int texture, unsigned long long index,
                                       unsigned long long layer, float* rgba) {
    return texel(window, texture, rgba,
                 [&](tdc::Texture& t) { return t.set_texel_2d_array_v3(layer, index, rgba); });
}
bool tdn_texture_get_texel_2d_array_v2(int window, int texture, unsigned long long index,
                                       unsigned long long layer, float* rgba) {
    return texel(window, texture, rgba,
                 [&](tdc::Texture& t) { return t.get_texel_2d_array_v1(layer, index, rgba); });
}

// The texture's pixel format picks one of two read-back routines of the renderer, one for the two
// 8-bit formats and one for the two 32-bit float formats. Each other format is refused with its
// number in the trace, before the renderer is asked for anything.
bool tdn_texture_gpu_mem_to_cpu_mem(int window, int texture) {
    const WindowTexture wt = window_texture(window, texture);
    if (!wt) return false;
    tdc::TextureData* data = wt.texture->get_data_ptr();
    const int format = wt.texture->get_pixel_format();
    if (format == tdc::PF_R8G8B8 || format == tdc::PF_R8G8B8A8)
        return answered(wt.window->renderer->gpu_mem_to_cpu_mem_pf12(data), texture, "the read-back failed",
                        tdn::CallSite::current());
    if (format == tdc::PF_R32G32B32F || format == tdc::PF_R32G32B32A32F)
        return answered(wt.window->renderer->gpu_mem_to_cpu_mem_pf34(data), texture, "the read-back failed",
                        tdn::CallSite::current());
    return TDN_FAIL("texture %d has pixel format %d, which cannot be read back", texture, format);
}

bool tdn_texture_renderer_update(int window, int texture) {
    const WindowTexture wt = window_texture(window, texture);
    // The window is there to supply the renderer; window_texture has already refused a window
    // without one, so the pointer can be used as it is.
    return wt && answered(wt.texture->gpu_memory_update(wt.window->renderer), texture,
                          "the GPU copy was not refreshed", tdn::CallSite::current());
}

bool tdn_texture_renderer_update2d(int window, int texture, int x, int y, int width, int height) {
    const WindowTexture wt = window_texture(window, texture);
    return wt && update2d(*wt.window->renderer, *wt.texture, x, y, width, height, tdn::CallSite::current());
}

// No lookup takes place, so the pointers must really be a tdc::Renderer and a tdc::Texture: the
// casts from void* cannot check that. Null is the only thing refused, and when both are null the
// message names the renderer.
bool tdn_texture_renderer_update2d_ptr(void* renderer, void* texture, int x, int y, int width, int height) {
    if (!renderer || !texture) return TDN_FAIL("no %s given", renderer ? "texture" : "renderer");
    return update2d(*static_cast<tdc::Renderer*>(renderer), *static_cast<tdc::Texture*>(texture), x, y, width,
                    height, tdn::CallSite::current());
}

bool tdn_texture_update_gpu_memory_from_file(int window, int texture, const char* file, int absolute) {
    // Must precede the path step, because texture_path turns the name into a std::string, which
    // cannot be built from null.
    if (!file) return TDN_FAIL("no file given");
    const WindowTexture wt = window_texture(window, texture);
    if (!wt) return false;
    // Kept in a local so that the pointer from c_str() stays valid during the update. A non-zero
    // absolute leaves the name unchanged.
    const std::string path = tdn::texture_path(tdn::engine_kernel(), file, absolute != 0);
    return answered(tdc::TextureMgr::get().update_gpu_memory_from_file(wt.window->renderer, wt.texture,
                                                                       path.c_str(), false, tdc::PF_R8G8B8),
                    texture, "its GPU copy was not updated from the file", tdn::CallSite::current());
}

// The caller must supply texels in the texture's own pixel format, tightly counted as width x
// height x bytes per texel. The buffer has to hold the whole image; a larger one is accepted.
bool tdn_texture_update_gpu_memory_from_buffer(int window, int texture, void* data, unsigned long long size) {
    if (!data || size == 0) return TDN_FAIL("no %s given", data ? "size" : "buffer");
    const WindowTexture wt = window_texture(window, texture);
    if (!wt) return false;
    const auto width = static_cast<int>(wt.texture->get_width());
    const auto height = static_cast<int>(wt.texture->get_height());
    const int format = wt.texture->get_pixel_format();
    // The renderer reads the whole texture: a smaller buffer would be read past its end.
    const u64 texel = tdc::texel_bytes(format);
    // With a texel size of 0 the needed size would be 0 too, and a buffer of any length would pass
    // the test below.
    if (texel == 0)
        return TDN_FAIL("texture %d has pixel format %d, which has no texel layout", texture, format);
    // The cast on the first factor makes the whole product 64-bit. A 1024 x 512 texture with
    // 4-byte texels needs 2097152 bytes, so a size of 2097151 is refused and 2097152 goes through.
    const u64 needed = static_cast<u64>(wt.texture->get_width()) * wt.texture->get_height() * texel;
    if (size < needed)
        return TDN_FAIL("a buffer of %llu bytes cannot hold texture %d (%d x %d, %llu bytes)", size, texture,
                        width, height, static_cast<unsigned long long>(needed));
    // The rectangle starts at (0, 0) and spans the full width and height, the same extent the size
    // test was made for.
    return answered(wt.window->renderer->update_gpu_memory_from_buffer(wt.texture->get_data_ptr(), 0, 0,
                                                                       width, height, format, data),
                    texture, "the renderer refused the buffer", tdn::CallSite::current());
}

bool tdn_texture_flip_vertical(int texture) {
    // The function has no window parameter, so the id is looked up in window 0; the same holds for
    // the horizontal flip, the size and the mipmap count below.
    tdc::Texture* t = texture_of_window_0(texture);
    return t && answered(t->flip_vertical(true), texture, "it was not flipped", tdn::CallSite::current());
}
bool tdn_texture_flip_horizontal(int texture) {
    // A failed lookup passes null on, which the pointer form refuses, so no test is needed here.
    return tdn_texture_flip_horizontal_ptr(texture_of_window_0(texture));
}
bool tdn_texture_flip_horizontal_ptr(void* texture) {
    if (!texture) return TDN_FAIL("no texture");
    auto* t = static_cast<tdc::Texture*>(texture);
    // There is no id parameter in this form, so the trace takes the id from the texture itself.
    return answered(t->flip_horizontal(true), static_cast<int>(t->getid()), "it was not flipped",
                    tdn::CallSite::current());
}

bool tdn_texture_get_size(int texture, int* width, int* height, int* depth) {
    tdc::Texture* t = texture_of_window_0(texture);
    return t && size_of(*t, width, height, depth);
}
// The pointer must be a tdc::Texture; only null can be told apart from a wrong one here.
bool tdn_texture_get_size_ptr(void* texture, int* width, int* height, int* depth) {
    if (!texture) return TDN_FAIL("no texture given");
    return size_of(*static_cast<tdc::Texture*>(texture), width, height, depth);
}

bool tdn_texture_get_num_mipmaps(int texture, int* count) {
    tdc::Texture* t = texture_of_window_0(texture);
    if (!t) return false;
    // The count is optional: with a null pointer the call still tells, by its result, whether the
    // texture exists.
    if (count) *count = static_cast<int>(t->get_max_number_of_mipmaps());
    return true;
}

bool tdn_texture_get_gpu_memory_size(int window, int texture, unsigned long long* size,
                                     unsigned long long* compressed_size) {
    const WindowTexture wt = window_texture(window, texture);
    if (!wt) return false;
    // Either output may be null, so a caller can ask for one of the two sizes alone. Neither is
    // written when the lookup fails.
    if (size) *size = wt.texture->get_gpu_memory_size();
    if (compressed_size) *compressed_size = wt.texture->get_gpu_memory_size_compressed();
    return true;
}

// Both ids are looked up in the same window, so a source from another window cannot be named. The
// first texture is the one that takes the data, and its window's renderer goes along to the core.
bool tdn_texture_share_texture_data(int window, int texture, int source) {
    const TexturePair p = texture_pair(window, texture, source, tdn::CallSite::current());
    return p.second && answered(p.first.texture->share_texture_data(p.first.window->renderer, p.second),
                                texture, "it did not take the source's data", tdn::CallSite::current());
}

bool tdn_texture_fill_with_noise(int window, int texture, unsigned long long param64, float* color_a,
                                 float* color_b, unsigned int param32) {
    // Stand in for colours the caller leaves null, each on its own: with color_a null and color_b
    // given, the noise runs from opaque white values for the first and the caller's four floats
    // for the second.
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr float kNone[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const WindowTexture wt = window_texture(window, texture);
    return wt && answered(wt.texture->fill_with_noise(param64, color_a ? color_a : kWhite,
                                                      color_b ? color_b : kNone, param32),
                          texture, "the noise was refused", tdn::CallSite::current());
}

// The texture given first is the one changed; opacity_map is the argument of the operation. A
// missing map is traced by the lookup, and the first texture is then left alone.
bool tdn_texture_inject_opacity_map(int window, int texture, int opacity_map) {
    const TexturePair p = texture_pair(window, texture, opacity_map, tdn::CallSite::current());
    return p.second && answered(p.first.texture->inject_opacity_map_to_alpha_channel(p.second), texture,
                                "the opacity map was refused", tdn::CallSite::current());
}

// The value is passed on without a range check, so the core's answer is the only test of it.
bool tdn_texture_update_alpha_channel_smooth(int window, int texture, float value) {
    const WindowTexture wt = window_texture(window, texture);
    return wt && answered(wt.texture->update_alpha_channel_smooth(value), texture,
                          "the alpha operation was refused", tdn::CallSite::current());
}

bool tdn_texture_update_alpha_channel_binary(int window, int texture, float* color, float value) {
    // Needed before the four elements are read below; the array must hold at least four floats, as
    // its length cannot be checked.
    if (!color) return TDN_FAIL("no colour given");
    const WindowTexture wt = window_texture(window, texture);
    return wt && answered(wt.texture->update_alpha_channel_binary(
                              tdc::vec4(color[0], color[1], color[2], color[3]), value),
                          texture, "the alpha operation was refused", tdn::CallSite::current());
}
