// Texture samplers and the Direct3D 12 extras: the sampler texts become codes; everything else
// is handed to the window's renderer as given.

#include "tdn/samplers_d3d12.h"

#include <cstring>

#include "api/renderer/renderer_access.h"
#include "tdc/renderer.h"

namespace {

using tdc::i32;
using tdc::u32;

// A null text matches no word, so both code functions below treat it as their default. The
// comparison is exact and case-sensitive.
bool is(const char* text, const char* word) { return text && std::strcmp(text, word) == 0; }

// Any text other than the two words, null included, gives 2: "TRILINEAR" gives 3, but "trilinear"
// gives 2.
i32 filter_code(const char* filter) {
    if (is(filter, "NONE")) return 1;
    if (is(filter, "TRILINEAR")) return 3;
    return 2;
}

// The default is 1, for null and unknown texts alike, so a misspelt address mode raises no
// failure.
i32 address_code(const char* address) {
    if (is(address, "CLAMP")) return 2;
    if (is(address, "MIRROR")) return 3;
    return 1;
}

}  // namespace

bool tdn_renderer_texture_sampler_create(int window, int* sampler_id, const char* filter, const char* address,
                                         float extra_float, unsigned long long extra_u64) {
    // The window is fetched instead of just the renderer because creation also needs the window's
    // gpu.
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    tdc::TextureSampler* s = w->renderer->texture_sampler_create(
        w->gpu, filter_code(filter), address_code(address), extra_float, extra_u64);
    if (!s) return TDN_FAIL("the renderer of %s made no texture sampler", tdn::window3d_label(*w).c_str());
    // The id is optional: with a null pointer the sampler is still created and the result is true.
    if (sampler_id) *sampler_id = static_cast<int>(s->id);
    return true;
}

bool tdn_renderer_texture_sampler_kill(int window, int sampler_id) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    // The id is first turned into the renderer's sampler object, and the lookup's result is handed
    // on as it is. The renderer's answer to the kill is the result.
    return r && r->texture_sampler_kill(r->texture_sampler_get_by_id(static_cast<u32>(sampler_id)));
}

bool tdn_renderer_texture_sampler_bind(int window, int sampler_id) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->texture_sampler_bind(r->texture_sampler_get_by_id(static_cast<u32>(sampler_id)));
}

bool tdn_renderer_texture_sampler_d3d12_bind_root(int window) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->texture_sampler_d3d12_bind_root();
}

bool tdn_renderer_d3d12_set_graphics_root_constant_u32(int window, unsigned int index, unsigned int value) {
    // Capturing by reference is enough because on_renderer runs the lambda before it returns.
    return tdn::on_renderer(window,
                            [&](tdc::Renderer& r) { r.d3d12_set_graphics_root_constant_u32(index, value); });
}

bool tdn_renderer_d3d12_bind_framebuffer(int window, int command_list_id) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    // The command list is looked up by id in the same renderer that binds the framebuffer.
    return r && r->d3d12_bind_framebuffer(r->command_list_get_by_id(static_cast<u32>(command_list_id)));
}

bool tdn_renderer_d3d12_font_create(int window, int* font_id, const char* font_name, float size,
                                    const char* text_a, const char* text_b, unsigned long long number) {
    return tdn::on_renderer(window, [&](tdc::Renderer& r) {
        // The font is created even if no place for its id was given. True means that the renderer
        // was called, whatever id came back.
        const i32 id = r.d3d12_font_create(font_name, size, text_a, text_b, number);
        if (font_id) *font_id = id;
    });
}

bool tdn_renderer_d3d12_add_text(int window, int font_id, float f1, float f2, float f3, float f4, float f5,
                                 float f6, const char* text) {
    // Tested before the window lookup, so the message names the font and not the window.
    if (!text) return TDN_FAIL("no text for font %d", font_id);
    return tdn::on_renderer(
        window, [&](tdc::Renderer& r) { r.d3d12_font_add_text(font_id, f1, f2, f3, f4, f5, f6, text); });
}

bool tdn_renderer_d3d12_font_reset_all_text_counters(int window) {
    return tdn::on_renderer(window, [](tdc::Renderer& r) { r.d3d12_font_reset_all_text_counters(); });
}

bool tdn_renderer_d3d12_font_reset_text_counter(int window, int font_id) {
    return tdn::on_renderer(window, [&](tdc::Renderer& r) { r.d3d12_font_reset_text_counter(font_id); });
}
