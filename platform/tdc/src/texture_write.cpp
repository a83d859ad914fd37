// The texture manager's image files: writing a texture out, loading single layers of 2D arrays,
// and the S3TC blocks that renderers upload.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "os/files.h"
#include "tdc/image_write.h"
#include "tdc/log.h"
#include "tdc/resource.h"
#include "tdc/texture.h"

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb_dxt.h>
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace tdc {

// Adding a texture twice is harmless: an id the manager already knows is skipped, as is null.
void TextureMgr::add_texture(Texture* texture) {
    if (texture && !get_resource_by_id(texture->getid())) add_resource(texture);
}

bool TextureMgr::write_texture_2d_to_file(Texture* texture, const char* path, const char* image_type,
                                          const char* options) {
    // Serves every refusal below, including those for a null texture or path, so it must cope with
    // both being null.
    auto fail = [&](const char* why) {
        LogMgr::get().tracef_error("tdc::TextureMgr: cannot write texture %u to %s: %s",
                                   texture ? texture->getid() : 0u, path ? path : "(null)", why);
        return false;
    };
    if (!texture) return fail("no texture");
    if (!path || !*path) return fail("no file name");
    const ImageFileType type = image_file_type(image_type, path);
    if (type == ImageFileType::none) return fail("unknown image type (png, jpg, bmp, tga or hdr)");
    // Only layer 0 is written; further layers of an array texture are not part of the file.
    u8* pixels = texture->get_layer_pixels(0);
    if (!pixels) return fail("the texture has no CPU image");
    const u32 width = texture->get_width(), height = texture->get_height(),
              channels = texture->get_channels();
    // Checked before the writer is called, so an oversized image does not reach it.
    if (width > static_cast<u32>(kTextureMaxSide) || height > static_cast<u32>(kTextureMaxSide))
        return fail("the image is too large");
    std::string error;
    if (!write_image_file(path, pixels, width, height, channels, texture->has_float_channels(), type, options,
                          &error))
        return fail(error.c_str());
    return true;
}

// The texture must already have its CPU image, because the file is decoded into the existing
// layer. Nothing is sent to the GPU here, and the last argument is ignored.
bool TextureMgr::load_texture_2d_array_layer_from_file(Texture* texture, u64 layer, const char* path, bool) {
    auto fail = [&](const char* why) {
        LogMgr::get().tracef_error("tdc::TextureMgr: cannot load layer %llu of texture %u from %s: %s",
                                   static_cast<unsigned long long>(layer), texture ? texture->getid() : 0u,
                                   path ? path : "(null)", why);
        return false;
    };
    if (!texture || texture->get_kind() != TEXTURE_KIND_2D_ARRAY) return fail("not a 2D-array texture");
    // Comes before the cast to u32 below, which could otherwise cut a huge layer number down to a
    // valid one.
    if (layer >= texture->get_depth()) return fail("no such layer");
    u8* target = texture->get_layer_pixels(static_cast<u32>(layer));
    if (!target) return fail("the texture has no CPU image");
    std::string bytes;
    os::FileReadFailure failure;
    // The reader's own reason is reported if the file was found but could not be read.
    if (!path || !os::read_file(path, &bytes, &failure))
        return fail(failure.found ? failure.reason.c_str() : "cannot open the file");
    // stb_image takes the length as an int, so larger files are refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return fail("no image data");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    const int channels = static_cast<int>(texture->get_channels());
    int w = 0, h = 0, n = 0;
    // Passing `channels` makes stb_image convert to the texture's channel count, so the result has
    // the layer's layout; `n` receives the file's own count and is not used. For 8-bit files the
    // float loader also converts to linear values by its gamma setting.
    void* image = texture->has_float_channels()
                      ? static_cast<void*>(stbi_loadf_from_memory(data, size, &w, &h, &n, channels))
                      : static_cast<void*>(stbi_load_from_memory(data, size, &w, &h, &n, channels));
    if (!image) return fail(stbi_failure_reason() ? stbi_failure_reason() : "cannot decode the image");
    // The copy takes a whole layer's bytes, so a smaller image would be read past its end and a
    // larger one would land with its rows shifted.
    const bool fits =
        static_cast<u32>(w) == texture->get_width() && static_cast<u32>(h) == texture->get_height();
    if (fits) std::memcpy(target, image, static_cast<size_t>(texture->get_layer_size()));
    // Freed before the result is decided, so a refused image is released as well.
    stbi_image_free(image);
    return fits || fail("the image is not of the array's size");
}

// Expects tightly packed rows of four bytes a texel. The format name must match exactly, including
// case. On refusal `out` is left as it was; otherwise its contents are replaced.
bool s3tc_compress(const u8* rgba, u32 width, u32 height, const std::string& format, std::vector<u8>* out) {
    const bool dxt1 = format == "DXT1", dxt3 = format == "DXT3", dxt5 = format == "DXT5";
    if (!rgba || !out || width == 0 || height == 0 || !(dxt1 || dxt3 || dxt5)) return false;
    // Partial blocks count as whole ones: 10 x 6 texels make 3 x 2 blocks, which is 48 bytes as
    // DXT1 and 96 as DXT3 or DXT5.
    const u32 bx = (width + 3) / 4, by = (height + 3) / 4;
    const size_t block_bytes = dxt1 ? 8 : 16;
    out->assign(static_cast<size_t>(bx) * by * block_bytes, 0);
    u8* dst = out->data();
    for (u32 y = 0; y < by; ++y) {
        for (u32 x = 0; x < bx; ++x) {
            u8 block[64];
            for (u32 j = 0; j < 4; ++j)
                for (u32 i = 0; i < 4; ++i) {
                    // Past the right or bottom edge the last column or row is repeated, so padding
                    // adds no foreign colours. At a width of 10 the third block takes columns 8,
                    // 9, 9, 9.
                    const u32 sx = std::min(x * 4 + i, width - 1), sy = std::min(y * 4 + j, height - 1);
                    std::memcpy(block + (j * 4 + i) * 4, rgba + (static_cast<size_t>(sy) * width + sx) * 4,
                                4);
                }
            // Two texels share a byte, the first in the low half: alphas 0xFF and 0x80 give 0x8F.
            // The 16 texels fill 8 bytes, which is why the colour block starts at `dst + 8`.
            if (dxt3) {
                // Four bits of alpha a texel, then a colour block as DXT1 has it.
                for (u32 t = 0; t < 16; t += 2)
                    dst[t / 2] = static_cast<u8>((block[t * 4 + 3] >> 4) | (block[(t + 1) * 4 + 3] & 0xF0));
                stb_compress_dxt_block(dst + 8, block, 0, STB_DXT_HIGHQUAL);
            } else {
                // With the alpha flag stb_dxt writes 16 bytes, without it 8, matching
                // `block_bytes`.
                stb_compress_dxt_block(dst, block, dxt5 ? 1 : 0, STB_DXT_HIGHQUAL);
            }
            dst += block_bytes;
        }
    }
    return true;
}

}  // namespace tdc
