// The Vulkan renderer's texture copies of every kind: upload (1D, 2D, arrays and cube maps, in
// bytes or floats), read-back into the CPU image, and sub-texture copies. Images hold four
// channels, RGBA8 or RGBA32F: three-channel images gain an opaque alpha on the way in and lose it on
// the way out. Compressed formats and mipmap chains are not made: one level, uncompressed.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tdc/log.h"
#include "tdc/texture.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// One set of usages serves every texture image here, since the same image may be sampled, filled
// by an upload or copy, and later read back or copied from.
constexpr VkImageUsageFlags kTextureUsage =
    VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;

// One channel of a texel as a float in the image's terms (bytes 0..1), and back.
float channel_in(const u8* texels, bool floats, size_t index) {
    // The index counts channels, not bytes, hence the factor of 4 for floats below. The memcpy
    // avoids reading a float through a byte pointer that may not be aligned for it.
    if (!floats) return static_cast<float>(texels[index]) / 255.0f;
    float v = 0;
    std::memcpy(&v, texels + index * 4, 4);
    return v;
}

// Floats are stored as they are; bytes are clamped and rounded to nearest, so 0.5 gives 127.5 and
// then 128, and 1.7 gives 255. Rounding also lets a byte survive the trip through float unchanged.
void channel_out(u8* texels, bool floats, size_t index, float v) {
    if (floats)
        std::memcpy(texels + index * 4, &v, 4);
    else
        texels[index] = static_cast<u8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Texels of `from` channels into `to` channels; missing colour channels read 0, a missing alpha 1.
std::vector<u8> convert(const u8* in, bool floats_in, u32 from, size_t count, bool floats_out, u32 to) {
    std::vector<u8> out(count * to * (floats_out ? 4 : 1));
    for (size_t i = 0; i < count; ++i)
        for (u32 c = 0; c < to; ++c) {
            // From three channels to four, bytes (10, 20, 30) become (10, 20, 30, 255); from one
            // channel, 200 becomes (200, 0, 0, 255). Going from four to three the loop stops
            // before alpha, which drops it.
            const float v = c < from ? channel_in(in, floats_in, i * from + c) : c == 3 ? 1.0f : 0.0f;
            channel_out(out.data(), floats_out, i * to + c, v);
        }
    return out;
}

// Read-back takes any other format as four bytes per texel.
bool is_float(VkFormat format) { return format == VK_FORMAT_R32G32B32A32_SFLOAT; }

}  // namespace

// Checks the texture, widens its layers to four channels, copies them through a staging buffer
// into a new image and only then swaps that image in. Any failure before the swap leaves the
// previous GPU copy in place.
bool VkRenderer::upload_to_gpu_memory(RendererGpu*, TextureData* data, u64) {
    const char* op = "upload_to_gpu_memory";
    Texture* t = data ? data->get_texture() : nullptr;
    const std::shared_ptr<VkSharedDevice> d = device();
    // The first test that holds gives the reason. The null test has to stay first, because later
    // ones read through the texture.
    const char* refusal = !t                                 ? "no texture"
                          : !t->get_layer_pixels(0)          ? "the texture has no CPU image"
                          : !d                               ? "no device before the first render window"
                          : t->get_kind() == TEXTURE_KIND_RT_COLOR ? "the texture shares a render target's colour"
                          : t->get_gpu_compression_state() || data->get_s3tc_compression_state() ||
                                  !t->get_compression_format().empty()
                              ? "compressed formats are not offered"
                          : t->get_channels() < 1 || t->get_channels() > 4 ? "its channels are not 1 to 4"
                                                                            : nullptr;
    // These run even after a refusal, so they cope with a null texture themselves.
    const bool cube = t && t->get_kind() == TEXTURE_KIND_CUBEMAP;
    const u32 width = t ? t->get_width() : 0, height = t ? t->get_height() : 0, layers = t ? t->get_depth() : 0;
    if (!refusal) {
        // One limit bounds both sides, and cube maps have their own. A cube map must also be
        // square with exactly six layers.
        const VkLimitEntry* side = d->gpu().limit(cube ? "maxImageDimensionCube" : "maxImageDimension2D");
        const VkLimitEntry* count = d->gpu().limit("maxImageArrayLayers");
        if (!side || !count || width == 0 || height == 0 || width > side->u[0] || height > side->u[0] ||
            layers == 0 || layers > count->u[0] || (cube && (layers != 6 || width != height)))
            refusal = "its size is past the device's limits";
    }
    if (refusal) {
        tracef_error("Vulkan renderer: %s: texture %u: %s", op, t ? t->getid() : 0, refusal);
        return false;
    }
    const bool floats = t->has_float_channels();
    // Widening the first factor keeps the product out of 32-bit arithmetic, where 16384 x 16384 x
    // 16 would wrap to 0.
    const size_t texels = static_cast<size_t>(width) * height * layers;
    std::vector<u8> rgba;
    // Layers are appended without gaps, in the order the single copy region below expects them.
    for (u32 layer = 0; layer < layers; ++layer) {
        const std::vector<u8> part =
            convert(t->get_layer_pixels(layer), floats, t->get_channels(), texels / layers, floats, 4);
        rgba.insert(rgba.end(), part.begin(), part.end());
    }
    auto image = std::make_shared<VkImageResource>();
    // Freed when the function returns, so this relies on run_once coming back only after the GPU
    // has finished the copy.
    VkHostBuffer staging;
    if (!image->create(d, width, height, floats ? VK_FORMAT_R32G32B32A32_SFLOAT : VK_FORMAT_R8G8B8A8_UNORM,
                       kTextureUsage, VK_IMAGE_ASPECT_COLOR_BIT, op, cube, VK_SAMPLE_COUNT_1_BIT,
                       t->get_kind() == TEXTURE_KIND_2D_ARRAY ? layers : 1) ||
        !staging.create(d, rgba.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT, op))
        return false;
    std::memcpy(staging.mapped(), rgba.data(), rgba.size());
    const bool copied = d->run_once(op, [&](VkCommandBuffer commands) {
        image->transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        // The zeroed row length and image height tell Vulkan that the buffer is tightly packed to
        // the image extent, so one region fills every layer.
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, image->layers()};
        region.imageExtent = {width, height, 1};
        d->fn().vkCmdCopyBufferToImage(commands, staging.buffer(), image->image(),
                                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        // The resting layout of texture images: read-back and sub-texture copies name it as the
        // old layout when they start.
        image->transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    if (!copied) return false;
    // The image that was replaced may still be named by recorded work, so it goes to retire_image
    // and is not dropped here.
    retire_image(textures_.replace(t->getid(), std::move(image)));
    // Counts the four-channel size: a 256x256 RGB byte texture reports 262144 bytes, not 196608.
    data->set_gpu_memory_size(rgba.size());
    return true;
}

// The caller chooses bytes or floats for the CPU image independently of the GPU format, and
// convert bridges the two. A float image read as bytes therefore loses whatever lies outside 0..1.
bool VkRenderer::texture_read_back_data(TextureData* data, bool floats, const char* op) {
    Texture* t = data ? data->get_texture() : nullptr;
    const std::shared_ptr<VkImageResource> image = t ? textures_.image(t) : nullptr;
    if (!image) {
        tracef_error("Vulkan renderer: %s: texture %u has no GPU copy", op, t ? t->getid() : 0);
        return false;
    }
    // The device comes from the image itself, so the copy runs on the one that made it.
    const std::shared_ptr<VkSharedDevice>& d = image->device();
    const bool image_floats = is_float(image->format());
    const size_t texels = static_cast<size_t>(image->width()) * image->height() * image->layers();
    VkHostBuffer staging;
    // Four channels of four bytes make 16 bytes a texel for float images; RGBA8 takes 4.
    if (!staging.create(d, texels * (image_floats ? 16 : 4), VK_BUFFER_USAGE_TRANSFER_DST_BIT, op)) return false;
    const bool copied = d->run_once(op, [&](VkCommandBuffer commands) {
        image->transition(commands, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, image->layers()};
        region.imageExtent = {image->width(), image->height(), 1};
        d->fn().vkCmdCopyImageToBuffer(commands, image->image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                       staging.buffer(), 1, &region);
        image->transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        // Has to follow the copy: it makes the transfer's writes visible to the CPU, which reads
        // the mapped buffer after run_once.
        vk_host_read_barrier(d->fn(), commands);
    });
    if (!copied) return false;
    const i32 pf = t->get_pixel_format();
    // Only the two RGB formats drop the alpha; every other pixel format gets four channels back.
    const u32 channels = pf == PF_R8G8B8 || pf == PF_R32G32B32F ? 3 : 4;
    std::vector<u8> out = convert(static_cast<const u8*>(staging.mapped()), image_floats, 4, texels, floats, channels);
    if (!t->set_image(channels, floats, std::move(out))) {
        tracef_error("Vulkan renderer: %s: texture %u: its GPU copy of %ux%ux%u does not fit its shape", op,
                     t->getid(), image->width(), image->height(), image->layers());
        return false;
    }
    return true;
}

bool VkRenderer::gpu_mem_to_cpu_mem_pf12(TextureData* data) {
    return texture_read_back_data(data, false, "gpu_mem_to_cpu_mem_pf12");
}

// An RGBA8 image works here as well: its 255 arrives as 1.0.
bool VkRenderer::gpu_mem_to_cpu_mem_pf34(TextureData* data) {
    return texture_read_back_data(data, true, "gpu_mem_to_cpu_mem_pf34");
}

// Copies a rectangle of the source's first layer to the top left corner of the destination. A
// destination without a shape gets a new image of just the rectangle's size; one with a shape is
// written in place.
bool VkRenderer::copy_sub_texture(TextureData* source, TextureData* destination, i32 x, i32 y, i32 width,
                                  i32 height) {
    const char* op = "copy_sub_texture";
    Texture* s = source ? source->get_texture() : nullptr;
    Texture* d = destination ? destination->get_texture() : nullptr;
    std::string why;
    // The null tests come first because the fit check takes references. The reason text is filled
    // by that check alone, so the trace uses it only when both textures exist.
    if (!s || !d || !sub_texture_rect_fits(*s, *d, x, y, width, height, &why)) {
        tracef_error("Vulkan renderer: %s: %s", op, !s || !d ? "no texture" : why.c_str());
        return false;
    }
    const std::shared_ptr<VkImageResource> from = textures_.image(s);
    std::shared_ptr<VkImageResource> to = textures_.image(d);
    // A destination with a shape of its own must have its GPU copy, of the source's format.
    const bool fresh = d->get_width() == 0;
    // An image copy moves raw texels and converts nothing, hence the demand for equal formats.
    if (!from || (!fresh && (!to || to->format() != from->format() || to->layers() != 1))) {
        tracef_error("Vulkan renderer: %s: texture %u has no GPU copy, or none of texture %u's format", op,
                     from ? d->getid() : s->getid(), s->getid());
        return false;
    }
    const std::shared_ptr<VkSharedDevice>& dev = from->device();
    if (fresh) {
        // Only the local pointer changes here; the texture table learns of the new image after the
        // copy has succeeded.
        to = std::make_shared<VkImageResource>();
        if (!to->create(dev, static_cast<u32>(width), static_cast<u32>(height), from->format(), kTextureUsage,
                        VK_IMAGE_ASPECT_COLOR_BIT, op))
            return false;
    }
    const bool copied = dev->run_once(op, [&](VkCommandBuffer commands) {
        from->transition(commands, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        // A new image has nothing to keep, but an existing one must name its real layout, or the
        // texels outside the rectangle could be lost.
        to->transition(commands, fresh ? VK_IMAGE_LAYOUT_UNDEFINED : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        VkImageCopy region{};
        // The destination offset stays zero: a 32x32 rectangle at (16, 8) lands on texels 0 to 31
        // both ways.
        region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.srcOffset = {x, y, 0};
        region.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.extent = {static_cast<u32>(width), static_cast<u32>(height), 1};
        dev->fn().vkCmdCopyImage(commands, from->image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, to->image(),
                                 VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        to->transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        from->transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    if (!copied) return false;
    // An existing destination needs no update, since its image, size and format are the same as
    // before.
    if (fresh) {
        retire_image(textures_.replace(d->getid(), std::move(to)));
        d->set_gpu_shape(static_cast<u32>(width), static_cast<u32>(height), s->get_pixel_format());
    }
    return true;
}

}  // namespace tdc
