// Empty textures, their CPU images by layer, the render-target share, unloading and flipping.

#include <algorithm>
#include <cstring>
#include <new>

#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace tdc {

// Builds a zeroed CPU image for the create functions. All checks and the allocation come before
// the first field is changed, so a failed call leaves the texture with its old image and shape.
bool Texture::make_empty(TEXTURE_KIND kind, u64 width, u64 height, u64 depth, PIXEL_FORMAT format, bool flag) {
    u32 channels = 0;
    bool floats = false;
    if (!texel_layout(format, &channels, &floats)) {
        LogMgr::get().tracef_error("tdc::Texture: texture %u: no texel layout for pixel format %d", getid(),
                                   static_cast<int>(format));
        return false;
    }
    // Only arrays have a layer limit to test. For other kinds the limit equals depth itself, and
    // the create functions here pass a fixed 1 or 6.
    const u64 max_depth = kind == TEXTURE_KIND_2D_ARRAY ? kTextureMaxLayers : depth;
    if (width == 0 || height == 0 || depth == 0 || width > kTextureMaxSide || height > kTextureMaxSide ||
        depth > max_depth) {
        LogMgr::get().tracef_error(
            "tdc::Texture: texture %u: size %llu x %llu x %llu is past the limits (1 to %llu a side, %llu layers)",
            getid(), static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
            static_cast<unsigned long long>(depth), static_cast<unsigned long long>(kTextureMaxSide),
            static_cast<unsigned long long>(kTextureMaxLayers));
        return false;
    }
    // Within the side and layer limits the product stays below 2^64 (2^14 * 2^14 * 2^11 * 2^4).
    const u64 bytes = width * height * depth * channels * (floats ? 4 : 1);
    if (bytes > kTextureMaxBytes) {
        LogMgr::get().tracef_error("tdc::Texture: texture %u: %llu bytes are more than a texture may take (%llu)",
                                   getid(), static_cast<unsigned long long>(bytes),
                                   static_cast<unsigned long long>(kTextureMaxBytes));
        return false;
    }
    try {
        // Allocated in a local first, so that running out of memory leaves pixels_ untouched.
        std::vector<u8> image(static_cast<size_t>(bytes), 0);
        pixels_ = std::move(image);
    } catch (const std::bad_alloc&) {
        LogMgr::get().tracef_error("tdc::Texture: texture %u: no memory for %llu bytes", getid(),
                                   static_cast<unsigned long long>(bytes));
        return false;
    }
    kind_ = kind;
    width_ = static_cast<u32>(width);
    height_ = static_cast<u32>(height);
    depth_ = static_cast<u32>(depth);
    channels_ = channels;
    float_channels_ = floats;
    pixel_format_ = format;
    creation_flag_ = flag;
    return true;
}

bool Texture::create_1d(u64 width, PIXEL_FORMAT format, bool flag) {
    return make_empty(TEXTURE_KIND_1D, width, 1, 1, format, flag);
}

bool Texture::create_2d(u64 width, u64 height, PIXEL_FORMAT format, bool flag) {
    return make_empty(TEXTURE_KIND_2D, width, height, 1, format, flag);
}

bool Texture::create_2d_array(u64 width, u64 height, u64 layers, PIXEL_FORMAT format, bool flag) {
    return make_empty(TEXTURE_KIND_2D_ARRAY, width, height, layers, format, flag);
}

// The six faces are stored as six layers, the depth that the renderer's default upload requires of
// a cube map.
bool Texture::create_cubemap(u64 size, PIXEL_FORMAT format, bool flag) {
    return make_empty(TEXTURE_KIND_CUBEMAP, size, size, 6, format, flag);
}

// Makes the texture a view of a render target's colour buffer instead of an owner of CPU pixels.
// The size is copied from the target at this moment.
bool Texture::init_color_texture_from_render_target_v2(Renderer* renderer, GpuRenderTarget* target, u64 index) {
    if (!renderer || !target) {
        LogMgr::get().tracef_error("tdc::Texture: texture %u: no %s to share a colour buffer with", getid(),
                                   renderer ? "render target" : "renderer");
        return false;
    }
    // Sharing comes first, so a refusal by the renderer leaves the CPU image and the shape fields
    // as they were.
    if (!renderer->texture_share_render_target(&data_, target, index)) return false;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // A later flip_vertical then finds no CPU image and returns false.
    std::vector<u8>().swap(pixels_);
    kind_ = TEXTURE_KIND_RT_COLOR;
    width_ = target->width;
    height_ = target->height;
    depth_ = 1;
    channels_ = 4;
    float_channels_ = false;
    pixel_format_ = PF_R8G8B8A8;
    render_target_id_ = target->id;
    render_target_index_ = index;
    return true;
}

bool Texture::unload(Renderer* renderer) {
    if (!renderer) return false;
    return renderer->texture_unload(&data_);
}

// Bytes in one layer. The first factor is widened to 64 bits so that the whole product is computed
// in 64 bits.
u64 Texture::get_layer_size() const {
    return static_cast<u64>(width_) * height_ * channels_ * (float_channels_ ? 4 : 1);
}

u8* Texture::get_layer_pixels(u32 layer) {
    const u64 size = get_layer_size();
    // The shape may describe more than the CPU holds, as after set_gpu_shape, so the stored byte
    // count is tested besides the layer number.
    if (layer >= depth_ || pixels_.size() < size * (layer + 1)) return nullptr;
    return pixels_.data() + size * layer;
}

// Replaces the pixels but keeps width, height and depth, which must be set beforehand. A 4 x 4
// texture of one layer with two float channels needs exactly 4 * 4 * 2 * 4 = 128 bytes; any other
// length is refused and nothing changes.
bool Texture::set_image(u32 channels, bool float_channels, std::vector<u8> bytes) {
    const u64 expected = static_cast<u64>(width_) * height_ * depth_ * channels * (float_channels ? 4 : 1);
    if (channels < 1 || channels > 4 || bytes.size() != expected) return false;
    pixels_ = std::move(bytes);
    channels_ = channels;
    float_channels_ = float_channels;
    return true;
}

// Describes an image that exists only on the GPU: the CPU pixels are dropped and only the shape is
// kept.
void Texture::set_gpu_shape(u32 width, u32 height, i32 format) {
    std::vector<u8>().swap(pixels_);
    kind_ = TEXTURE_KIND_2D;
    width_ = width;
    height_ = height;
    depth_ = 1;
    pixel_format_ = format;
    u32 channels = 4;
    bool floats = false;
    // A format without a known layout leaves the previous channel fields alone, while the size and
    // format above are already replaced.
    if (texel_layout(static_cast<PIXEL_FORMAT>(format), &channels, &floats)) {
        channels_ = channels;
        float_channels_ = floats;
    }
}

bool Texture::flip_vertical(bool gpu_too) {
    const u64 layer = get_layer_size();
    // A layer size of 0 is refused here, which also means height_ is not 0 in the division below.
    if (layer == 0 || pixels_.size() < layer * depth_) {
        LogMgr::get().tracef_warning("tdc::Texture: texture %u: flip_vertical without a CPU image", getid());
        return false;
    }
    const size_t row = static_cast<size_t>(layer / height_);
    std::vector<u8> tmp(row);
    for (u32 l = 0; l < depth_ && height_ > 1; ++l) {
        u8* base = pixels_.data() + layer * l;
        // The two rows move towards each other and stop at the middle: with 5 rows, 0 and 4 are
        // swapped, then 1 and 3, and row 2 stays.
        for (u32 top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
            std::memcpy(tmp.data(), base + row * top, row);
            std::memcpy(base + row * top, base + row * bottom, row);
            std::memcpy(base + row * bottom, tmp.data(), row);
        }
    }
    // The flip above changes only the CPU image; the caller's gpu_too choice is passed on, and the
    // result of that step becomes the result of the flip.
    return send_again(gpu_too);
}

// Checks a copy of a rectangle at x, y in the source. For the destination only the size of the
// rectangle matters, and a destination of width 0 passes whatever its kind. The reason goes to
// why, which may be null.
bool sub_texture_rect_fits(const Texture& source, const Texture& destination, i32 x, i32 y, i32 width,
                           i32 height, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    const auto flat = [](const Texture& t) {
        return t.get_kind() == TEXTURE_KIND_2D || t.get_kind() == TEXTURE_KIND_RT_COLOR;
    };
    if (!flat(source) || (destination.get_width() != 0 && !flat(destination)))
        return fail("only 2D textures take sub-texture copies");
    // Has to come before the sums below, since a negative value cast to u64 would become a huge
    // one.
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return fail("the rectangle is empty or starts before 0");
    // Added in 64 bits because two large i32 values could overflow. Touching the edge is allowed:
    // x = 8 with width 8 fits a source 16 wide.
    if (static_cast<u64>(x) + static_cast<u64>(width) > source.get_width() ||
        static_cast<u64>(y) + static_cast<u64>(height) > source.get_height())
        return fail("the rectangle leaves the source");
    if (destination.get_width() != 0 && (static_cast<u64>(width) > destination.get_width() ||
                                         static_cast<u64>(height) > destination.get_height()))
        return fail("the rectangle does not fit the destination");
    return true;
}

}  // namespace tdc
