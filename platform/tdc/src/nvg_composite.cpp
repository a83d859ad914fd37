// The vector-graphics layer's frame end: its image as straight RGBA8 in the context's texture,
// drawn over the window as one textured quad through the renderer's overlay draw.

#include <algorithm>
#include <cmath>

#include "nvg_context.h"
#include "tdc/failure_report.h"
#include "tdc/overlay.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace tdc::nvg {

namespace {

// The overlay command's name for the layer's texture in journals.
constexpr u32 kTextureKey = 1;

// Cairo's premultiplied native-endian ARGB32, rows `stride` bytes apart, as straight RGBA8 bytes.
void straight_rgba8(Context& c, std::vector<u8>* out) {
    // Cairo may still hold pending drawing; the flush brings it into the pixels before they are
    // read directly.
    cairo_surface_flush(c.surface);
    const u8* data = cairo_image_surface_get_data(c.surface);
    const int stride = cairo_image_surface_get_stride(c.surface);
    const int w = c.image_width, h = c.image_height;
    out->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    u8* o = out->data();
    for (int y = 0; y < h; ++y) {
        const u32* row = reinterpret_cast<const u32*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x, o += 4) {
            const u32 p = row[x];
            const u32 a = p >> 24;
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            const u32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a == 255) {
                o[0] = static_cast<u8>(r), o[1] = static_cast<u8>(g), o[2] = static_cast<u8>(b), o[3] = 255;
                continue;
            }
            // Undoes the premultiplication, with a / 2 added to round to nearest: red 64 at alpha
            // 128 gives (16320 + 64) / 128 = 128. The limit of 255 covers a colour value larger
            // than its alpha.
            o[0] = static_cast<u8>(std::min(255u, (r * 255 + a / 2) / a));
            o[1] = static_cast<u8>(std::min(255u, (g * 255 + a / 2) / a));
            o[2] = static_cast<u8>(std::min(255u, (b * 255 + a / 2) / a));
            o[3] = static_cast<u8>(a);
        }
    }
}

}  // namespace

// Closes the frame before anything that can fail, so a failed upload still leaves it closed.
// Without an open frame it returns false and draws nothing.
bool end_frame() {
    NVG_JOURNAL("end_frame", nullptr);
    Context* c = drawing();
    if (!c) return false;
    c->in_frame = false;
    path_clear(*c);
    std::vector<u8> rgba;
    straight_rgba8(*c, &rgba);
    Texture& t = *c->texture;
    t.set_rgba8_image(static_cast<u32>(c->image_width), static_cast<u32>(c->image_height), std::move(rgba));
    Renderer* r = c->renderer;
    // The upload replaces the last frame's copy.
    if (!r->upload_to_gpu_memory(nullptr, t.get_data_ptr(), 0))
        return TDC_FAIL("nvg end_frame: the frame's image does not upload");
    c->uploaded = true;
    // The quad is measured in display pixels while the texture has the image's own size; texture
    // coordinates 0 to 1 stretch one over the other, and the ratio is passed on as the framebuffer
    // scale.
    const f32 w = static_cast<f32>(c->width), h = static_cast<f32>(c->height);
    constexpr u32 kWhite = 0xFFFFFFFFu;
    const OverlayVertex vertices[4] = {
        {0, 0, 0, 0, kWhite}, {w, 0, 1, 0, kWhite}, {w, h, 1, 1, kWhite}, {0, h, 0, 1, kWhite}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    OverlayCommand command;
    command.clip[2] = w;
    command.clip[3] = h;
    command.texture = t.get_data_ptr();
    command.texture_key = kTextureKey;
    command.index_count = 6;
    OverlayList list;
    // The list, command and draw data point at these local arrays, which therefore have to stay in
    // scope until overlay_draw returns.
    list.vertices = vertices;
    list.vertex_count = 4;
    list.indices = indices;
    list.index_count = 6;
    list.commands = &command;
    list.command_count = 1;
    OverlayDrawData data;
    data.display_size[0] = w;
    data.display_size[1] = h;
    data.framebuffer_scale[0] = data.framebuffer_scale[1] = c->ratio;
    data.lists = &list;
    data.list_count = 1;
    return r->overlay_draw(nullptr, nullptr, data);
}

// Needs an open frame, so the pixels have to be read before end_frame.
bool image_rgba8(std::vector<u8>* rgba, int* width, int* height) {
    Context* c = drawing();
    if (!c || !rgba || !width || !height) return false;
    straight_rgba8(*c, rgba);
    *width = c->image_width;
    *height = c->image_height;
    return true;
}

// Asks only for a current context, so it also answers between frames. The size is in image pixels,
// not display pixels.
bool image_size(int* width, int* height) {
    Context* c = current();
    if (!c || !width || !height) return false;
    *width = c->image_width;
    *height = c->image_height;
    return true;
}

TextureData* texture() {
    Context* c = current();
    return c ? c->texture->get_data_ptr() : nullptr;
}

}  // namespace tdc::nvg
