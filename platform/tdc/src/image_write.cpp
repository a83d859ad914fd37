// The one image writer: encoding with stb_image_write, writing through the file layer.

#include "tdc/image_write.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "os/files.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tdc {

namespace {

// Matching ignores case, so "PNG" and "png" agree. An empty or unlisted name gives none, which
// write_image_file refuses.
ImageFileType type_named(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "png") return ImageFileType::png;
    if (name == "jpg" || name == "jpeg") return ImageFileType::jpg;
    if (name == "bmp") return ImageFileType::bmp;
    if (name == "tga") return ImageFileType::tga;
    if (name == "hdr") return ImageFileType::hdr;
    return ImageFileType::none;
}

// "quality_<1..100>" among words separated by spaces or commas; 90 otherwise.
int jpeg_quality(const char* options) {
    int quality = 90;
    if (!options) return quality;
    std::string words(options);
    std::replace(words.begin(), words.end(), ',', ' ');
    size_t at = 0;
    // Matches are read in turn and the last usable one wins: "quality_50,quality_70" gives 70. A
    // number outside 1 to 100 leaves the earlier value, so "quality_50,quality_200" gives 50.
    while ((at = words.find("quality_", at)) != std::string::npos) {
        int q = 0;
        if (std::sscanf(words.c_str() + at + 8, "%d", &q) == 1 && q >= 1 && q <= 100) quality = q;
        // Stepping over the eight characters of "quality_" keeps find from returning the same
        // match for ever.
        at += 8;
    }
    return quality;
}

// stb_image_write may hand over its output in pieces, so each call appends to the std::string
// passed as context.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

// A given image_type decides alone, even when it is unknown: "gif" with "a.png" gives none, not
// png. The extension counts only when the type is null or empty.
ImageFileType image_file_type(const char* image_type, const std::string& path) {
    if (image_type && *image_type) return type_named(image_type);
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a directory name: in "out.d/frame" the dot is at
    // 3 and the slash at 5, so the file has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ImageFileType::none;
    return type_named(path.substr(dot + 1));
}

// Expects width * height * channels values without row padding, floats when float_channels is set
// and bytes otherwise. The encoded image is gathered in memory first, so a failed encoding never
// reaches the file.
bool write_image_file(const std::string& path, const void* pixels, u32 width, u32 height, u32 channels,
                      bool float_channels, ImageFileType type, const char* options, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (path.empty()) return fail("no file name");
    if (!pixels || !width || !height) return fail("no image");
    if (channels < 1 || channels > 4) return fail("not 1 to 4 channels");
    // JPEG and TGA store each side in 16 bits. The limit also keeps the casts to int and the row
    // size w * c in range.
    if (width > 65535 || height > 65535) return fail("the image is too large");
    if (type == ImageFileType::none) return fail("unknown image type (png, jpg, bmp, tga or hdr)");
    // Widened before multiplying, as 65535 * 65535 * 4 does not fit in 32 bits.
    const size_t count = static_cast<size_t>(width) * height * channels;
    const int w = static_cast<int>(width), h = static_cast<int>(height), c = static_cast<int>(channels);
    std::string bytes;
    int written = 0;
    if (type == ImageFileType::hdr) {
        std::vector<float> floats(count);
        if (float_channels) {
            std::memcpy(floats.data(), pixels, count * sizeof(float));
        } else {
            const auto* b = static_cast<const u8*>(pixels);
            for (size_t i = 0; i < count; ++i) floats[i] = static_cast<float>(b[i]) / 255.0f;
        }
        written = stbi_write_hdr_to_func(append_bytes, &bytes, w, h, c, floats.data());
    } else {
        // Declared outside the branch below because data may point into it until the encoder
        // returns.
        std::vector<u8> eight;
        const u8* data = static_cast<const u8*>(pixels);
        if (float_channels) {
            eight.resize(count);
            const auto* f = static_cast<const float*>(pixels);
            for (size_t i = 0; i < count; ++i) {
                // NaN and both infinities become 0. The test comes first because clamp would let
                // NaN through to the integer cast, which is undefined for it.
                const float v = std::isfinite(f[i]) ? std::clamp(f[i], 0.0f, 1.0f) : 0.0f;
                // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0
                // gives 255.
                eight[i] = static_cast<u8>(v * 255.0f + 0.5f);
            }
            data = eight.data();
        }
        switch (type) {
            case ImageFileType::png:
                written = stbi_write_png_to_func(append_bytes, &bytes, w, h, c, data, w * c);
                break;
            case ImageFileType::jpg:
                written = stbi_write_jpg_to_func(append_bytes, &bytes, w, h, c, data, jpeg_quality(options));
                break;
            case ImageFileType::bmp:
                written = stbi_write_bmp_to_func(append_bytes, &bytes, w, h, c, data);
                break;
            // Only tga arrives here: none was refused above and hdr took the other branch.
            default:
                written = stbi_write_tga_to_func(append_bytes, &bytes, w, h, c, data);
                break;
        }
    }
    if (!written || bytes.empty()) return fail("the image did not encode");
    return os::write_file_replacing(path, bytes.data(), bytes.size(), error);
}

}  // namespace tdc
