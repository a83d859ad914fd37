// Single texels of a texture's CPU image, the mirror flip, GPU refreshes and size queries.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tdc/log.h"
#include "tdc/plugin.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 128. The early returns matter
// because casting a float outside the byte range is undefined.
u8 to_byte(f32 v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    return static_cast<u8>(v * 255.0f + 0.5f);
}

}  // namespace

// Turns a layer and position into a byte offset. The texel getters and setters all pass through
// here, so this is their one bounds check; `at` is written only on success.
bool Texture::texel_at(const char* operation, u64 layer, u64 x, u64 y, size_t* at) const {
    const u64 layer_size = get_layer_size();
    // The data must cover all layers, not just the one asked for. With this settled first, the
    // coordinate check below is enough to keep the offset inside `pixels_`.
    if (layer_size == 0 || pixels_.size() < layer_size * depth_) {
        LogMgr::get().tracef_warning("tdc::Texture: texture %u: %s without a CPU image", getid(), operation);
        return false;
    }
    if (x >= width_ || y >= height_ || layer >= depth_) {
        LogMgr::get().tracef_warning(
            "tdc::Texture: texture %u: %s: texel (%llu, %llu) of layer %llu is past the "
            "image of %u x %u x %u",
            getid(), operation, static_cast<unsigned long long>(x), static_cast<unsigned long long>(y),
            static_cast<unsigned long long>(layer), width_, height_, depth_);
        return false;
    }
    // Texels lie packed with no row padding: layer, then row, then column. In a four-channel byte
    // image 4 wide, texel (1, 2) of layer 0 starts at (2 * 4 + 1) * 4 = 36; with float channels it
    // starts at 144.
    const u64 texel = static_cast<u64>(channels_) * (float_channels_ ? 4 : 1);
    *at = static_cast<size_t>(layer * layer_size + (y * width_ + x) * texel);
    return true;
}

// Expects an offset already checked by texel_at. Byte channels are scaled to 0 to 1, float
// channels come back unchanged.
void Texture::read_texel(size_t at, f32* rgba) const {
    for (u32 c = 0; c < 4; ++c) {
        if (c >= channels_) {
            // Absent colours read as 0 and absent alpha as opaque, so a two-channel texel reads as
            // (r, g, 0, 1).
            rgba[c] = c == 3 ? 1.0f : 0.0f;
        } else if (float_channels_) {
            // Copied as bytes because the storage is a byte array, which must not be read through
            // a float pointer.
            std::memcpy(&rgba[c], pixels_.data() + at + c * 4, 4);
        } else {
            rgba[c] = static_cast<f32>(pixels_[at + c]) / 255.0f;
        }
    }
}

// The counterpart of read_texel: values for channels the image lacks are ignored. Float channels
// store the value as given, while byte channels clamp and round it, so a value may read back
// slightly changed.
void Texture::write_texel(size_t at, const f32* rgba) {
    for (u32 c = 0; c < channels_ && c < 4; ++c) {
        if (float_channels_)
            std::memcpy(pixels_.data() + at + c * 4, &rgba[c], 4);
        else
            pixels_[at + c] = to_byte(rgba[c]);
    }
}

namespace {

// An index of the 2D forms as (x, y); an index past the image gives a y past it.
void split_index(u64 index, u32 width, u64* x, u64* y) {
    *x = width ? index % width : index;
    *y = width ? index / width : ~u64{0};
}

// Returns true when the value pointer is null, so callers read it as a reason to stop.
bool no_value(const Texture& t, const void* rgba, const char* operation) {
    if (rgba) return false;
    LogMgr::get().tracef_warning("tdc::Texture: texture %u: %s without a value", t.getid(), operation);
    return true;
}

}  // namespace

// The 1D and 2D forms are the array forms with layer 0, and with row 0 for 1D. They therefore work
// on array textures too, where they reach the first layer only.
bool Texture::set_texel_1d_v2(u64 x, const f32* rgba) { return set_texel_2d_array_v2(0, x, 0, rgba); }
bool Texture::get_texel_1d(u64 x, f32* rgba) { return get_texel_2d_array_v2(0, x, 0, rgba); }
bool Texture::set_texel_2d_v2(u64 x, u64 y, const f32* rgba) { return set_texel_2d_array_v2(0, x, y, rgba); }
bool Texture::get_texel_2d_v2(u64 x, u64 y, f32* rgba) { return get_texel_2d_array_v2(0, x, y, rgba); }
bool Texture::set_texel_2d_v3(u64 index, const f32* rgba) { return set_texel_2d_array_v3(0, index, rgba); }
bool Texture::get_texel_2d_v1(u64 index, f32* rgba) { return get_texel_2d_array_v1(0, index, rgba); }

bool Texture::set_texel_2d_array_v2(u64 layer, u64 x, u64 y, const f32* rgba) {
    size_t at = 0;
    // The null check comes first, so a call without a value logs that and does not look at the
    // position.
    if (no_value(*this, rgba, "set_texel") || !texel_at("set_texel", layer, x, y, &at)) return false;
    write_texel(at, rgba);
    return true;
}

bool Texture::get_texel_2d_array_v2(u64 layer, u64 x, u64 y, f32* rgba) {
    size_t at = 0;
    if (no_value(*this, rgba, "get_texel") || !texel_at("get_texel", layer, x, y, &at)) return false;
    read_texel(at, rgba);
    return true;
}

bool Texture::set_texel_2d_array_v3(u64 layer, u64 index, const f32* rgba) {
    u64 x = 0, y = 0;
    // For a width of 4, index 10 becomes (2, 2). A width of 0 yields coordinates that texel_at
    // refuses instead of a division by zero.
    split_index(index, width_, &x, &y);
    return set_texel_2d_array_v2(layer, x, y, rgba);
}

bool Texture::get_texel_2d_array_v1(u64 layer, u64 index, f32* rgba) {
    u64 x = 0, y = 0;
    split_index(index, width_, &x, &y);
    return get_texel_2d_array_v2(layer, x, y, rgba);
}

// Brings the GPU copy in line after a CPU change. It counts as success when the caller did not ask
// for it or when nothing is on the GPU yet.
bool Texture::send_again(bool gpu_too) {
    if (!gpu_too || data_.get_gpu_memory_size() == 0) return true;
    // The renderer that did the upload is preferred, but its pointer is used only while the plugin
    // manager still lists it, as it may have been unloaded. Otherwise get_renderer supplies one.
    Renderer* renderer =
        uploaded_to_ && PluginMgr::get().contains(uploaded_to_) ? uploaded_to_ : get_renderer();
    if (renderer) return upload(renderer, 0, 0);
    LogMgr::get().tracef_warning("tdc::Texture: texture %u: no loaded renderer to send the changed image to",
                                 getid());
    return false;
}

// Mirrors every row of all layers in place. A false result can also come from the upload, in which
// case the CPU image is already flipped.
bool Texture::flip_horizontal(bool gpu_too) {
    const u64 layer = get_layer_size();
    if (layer == 0 || pixels_.size() < layer * depth_) {
        LogMgr::get().tracef_warning("tdc::Texture: texture %u: flip_horizontal without a CPU image",
                                     getid());
        return false;
    }
    const size_t texel = static_cast<size_t>(channels_) * (float_channels_ ? 4 : 1);
    // Holds the largest texel, four float channels of 4 bytes.
    u8 tmp[16];
    // Layers follow one another without gaps, so the rows can be counted straight through all of
    // them.
    for (u64 r = 0; r < static_cast<u64>(height_) * depth_; ++r) {
        u8* row = pixels_.data() + r * width_ * texel;
        // The two ends meet in the middle: a width of 5 swaps 0 with 4 and 1 with 3 and leaves 2
        // alone.
        for (u32 left = 0, right = width_ - 1; left < right; ++left, --right) {
            std::memcpy(tmp, row + left * texel, texel);
            std::memcpy(row + left * texel, row + right * texel, texel);
            std::memcpy(row + right * texel, tmp, texel);
        }
    }
    return send_again(gpu_too);
}

// Unlike send_again, this uploads even when the texture has no GPU memory yet.
bool Texture::gpu_memory_update(Renderer* renderer) { return upload(renderer, 0, 0); }

// Counts how often the longer side can be halved, rounding down, until it is 1, plus the full-size
// level: 256 x 64 gives 9, and a side of 5 gives 3 (5, 2, 1). An empty texture gives 0.
u32 Texture::get_max_number_of_mipmaps() const {
    u32 side = std::max(width_, height_);
    if (side == 0) return 0;
    u32 levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

u64 Texture::get_gpu_memory_size_compressed() const {
    // Any one of the three marks is enough; a texture with none reports 0, not its uncompressed
    // size.
    const bool compressed =
        data_.get_s3tc_compression_state() || !compression_format_.empty() || gpu_compression_;
    return compressed ? data_.get_gpu_memory_size() : 0;
}

// Accepts a rectangle that touches the far edges. `why` may be null and is written only on
// refusal.
bool texture_rect_inside(const Texture& texture, i32 x, i32 y, i32 width, i32 height, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return fail("the rectangle is empty or starts before 0");
    // The sums are 64-bit because two large i32 values would overflow. The signs were checked
    // above, so the casts cannot turn a negative number into a huge one.
    if (static_cast<u64>(x) + static_cast<u64>(width) > texture.get_width() ||
        static_cast<u64>(y) + static_cast<u64>(height) > texture.get_height())
        return fail("the rectangle leaves the texture");
    return true;
}

}  // namespace tdc
