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
#include "tdc/log.h"
#include "tdc/resource.h"
#include "tdc/texture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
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
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tdc {

namespace {

enum class ImageType { none, png, jpg, bmp, tga, hdr };

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

ImageType type_named(const std::string& name) {
    const std::string n = lower(name);
    if (n == "png") return ImageType::png;
    if (n == "jpg" || n == "jpeg") return ImageType::jpg;
    if (n == "bmp") return ImageType::bmp;
    if (n == "tga") return ImageType::tga;
    if (n == "hdr") return ImageType::hdr;
    return ImageType::none;
}

ImageType type_of(const char* image_type, const std::string& path) {
    if (image_type && *image_type) return type_named(image_type);
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ImageType::none;
    return type_named(path.substr(dot + 1));
}

// "quality_<1..100>" among words separated by spaces or commas; 90 otherwise.
int jpeg_quality(const char* options) {
    int quality = 90;
    if (!options) return quality;
    std::string words(options);
    std::replace(words.begin(), words.end(), ',', ' ');
    size_t at = 0;
    while ((at = words.find("quality_", at)) != std::string::npos) {
        int q = 0;
        if (std::sscanf(words.c_str() + at + 8, "%d", &q) == 1 && q >= 1 && q <= 100) quality = q;
        at += 8;
    }
    return quality;
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

void TextureMgr::add_texture(Texture* texture) {
    if (texture && !get_resource_by_id(texture->getid())) add_resource(texture);
}

bool TextureMgr::write_texture_2d_to_file(Texture* texture, const char* path, const char* image_type,
                                          const char* options) {
    auto fail = [&](const char* why) {
        LogMgr::get().tracef_error("tdc::TextureMgr: cannot write texture %u to %s: %s",
                                   texture ? texture->getid() : 0u, path ? path : "(null)", why);
        return false;
    };
    if (!texture) return fail("no texture");
    if (!path || !*path) return fail("no file name");
    const ImageType type = type_of(image_type, path);
    if (type == ImageType::none) return fail("unknown image type (png, jpg, bmp, tga or hdr)");
    u8* pixels = texture->get_layer_pixels(0);
    if (!pixels) return fail("the texture has no CPU image");
    const u32 width = texture->get_width(), height = texture->get_height(), channels = texture->get_channels();
    if (width > static_cast<u32>(kTextureMaxSide) || height > static_cast<u32>(kTextureMaxSide))
        return fail("the image is too large");
    const size_t count = static_cast<size_t>(width) * height * channels;
    const int w = static_cast<int>(width), h = static_cast<int>(height), c = static_cast<int>(channels);
    std::string bytes;
    int written = 0;
    if (type == ImageType::hdr) {
        std::vector<float> floats(count);
        if (texture->has_float_channels())
            std::memcpy(floats.data(), pixels, count * sizeof(float));
        else
            for (size_t i = 0; i < count; ++i) floats[i] = static_cast<float>(pixels[i]) / 255.0f;
        written = stbi_write_hdr_to_func(append_bytes, &bytes, w, h, c, floats.data());
    } else {
        std::vector<u8> eight;
        const u8* data = pixels;
        if (texture->has_float_channels()) {
            eight.resize(count);
            const auto* f = reinterpret_cast<const float*>(pixels);
            for (size_t i = 0; i < count; ++i) {
                const float v = std::isfinite(f[i]) ? std::clamp(f[i], 0.0f, 1.0f) : 0.0f;
                eight[i] = static_cast<u8>(v * 255.0f + 0.5f);
            }
            data = eight.data();
        }
        switch (type) {
            case ImageType::png: written = stbi_write_png_to_func(append_bytes, &bytes, w, h, c, data, w * c); break;
            case ImageType::jpg:
                written = stbi_write_jpg_to_func(append_bytes, &bytes, w, h, c, data, jpeg_quality(options));
                break;
            case ImageType::bmp: written = stbi_write_bmp_to_func(append_bytes, &bytes, w, h, c, data); break;
            default: written = stbi_write_tga_to_func(append_bytes, &bytes, w, h, c, data); break;
        }
    }
    if (!written || bytes.empty()) return fail("the image did not encode");
    std::string error;
    if (!os::write_file_replacing(path, bytes.data(), bytes.size(), &error)) return fail(error.c_str());
    return true;
}

bool TextureMgr::load_texture_2d_array_layer_from_file(Texture* texture, u64 layer, const char* path, bool) {
    auto fail = [&](const char* why) {
        LogMgr::get().tracef_error("tdc::TextureMgr: cannot load layer %llu of texture %u from %s: %s",
                                   static_cast<unsigned long long>(layer), texture ? texture->getid() : 0u,
                                   path ? path : "(null)", why);
        return false;
    };
    if (!texture || texture->get_kind() != TEXTURE_KIND_2D_ARRAY) return fail("not a 2D-array texture");
    if (layer >= texture->get_depth()) return fail("no such layer");
    u8* target = texture->get_layer_pixels(static_cast<u32>(layer));
    if (!target) return fail("the texture has no CPU image");
    std::string bytes;
    os::FileReadFailure failure;
    if (!path || !os::read_file(path, &bytes, &failure))
        return fail(failure.found ? failure.reason.c_str() : "cannot open the file");
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return fail("no image data");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    const int channels = static_cast<int>(texture->get_channels());
    int w = 0, h = 0, n = 0;
    void* image = texture->has_float_channels()
                      ? static_cast<void*>(stbi_loadf_from_memory(data, size, &w, &h, &n, channels))
                      : static_cast<void*>(stbi_load_from_memory(data, size, &w, &h, &n, channels));
    if (!image) return fail(stbi_failure_reason() ? stbi_failure_reason() : "cannot decode the image");
    const bool fits = static_cast<u32>(w) == texture->get_width() && static_cast<u32>(h) == texture->get_height();
    if (fits) std::memcpy(target, image, static_cast<size_t>(texture->get_layer_size()));
    stbi_image_free(image);
    return fits || fail("the image is not of the array's size");
}

bool s3tc_compress(const u8* rgba, u32 width, u32 height, const std::string& format, std::vector<u8>* out) {
    const bool dxt1 = format == "DXT1", dxt3 = format == "DXT3", dxt5 = format == "DXT5";
    if (!rgba || !out || width == 0 || height == 0 || !(dxt1 || dxt3 || dxt5)) return false;
    const u32 bx = (width + 3) / 4, by = (height + 3) / 4;
    const size_t block_bytes = dxt1 ? 8 : 16;
    out->assign(static_cast<size_t>(bx) * by * block_bytes, 0);
    u8* dst = out->data();
    for (u32 y = 0; y < by; ++y) {
        for (u32 x = 0; x < bx; ++x) {
            u8 block[64];
            for (u32 j = 0; j < 4; ++j)
                for (u32 i = 0; i < 4; ++i) {
                    const u32 sx = std::min(x * 4 + i, width - 1), sy = std::min(y * 4 + j, height - 1);
                    std::memcpy(block + (j * 4 + i) * 4, rgba + (static_cast<size_t>(sy) * width + sx) * 4, 4);
                }
            if (dxt3) {
                // Four bits of alpha a texel, then a colour block as DXT1 has it.
                for (u32 t = 0; t < 16; t += 2)
                    dst[t / 2] = static_cast<u8>((block[t * 4 + 3] >> 4) | (block[(t + 1) * 4 + 3] & 0xF0));
                stb_compress_dxt_block(dst + 8, block, 0, STB_DXT_HIGHQUAL);
            } else {
                stb_compress_dxt_block(dst, block, dxt5 ? 1 : 0, STB_DXT_HIGHQUAL);
            }
            dst += block_bytes;
        }
    }
    return true;
}

}  // namespace tdc
