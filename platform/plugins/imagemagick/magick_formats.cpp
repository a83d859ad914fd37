/*
 * Maps encoded bytes or a file name to one small set of formats, and a format to its ImageMagick
 * coder name. Input goes by the leading bytes, with TGA tried last because it has no signature;
 * output goes by the extension alone. Whatever is not recognised ends as none, whose coder name is
 * null, so a caller must refuse none before using the name. Nothing here keeps state.
 */
#include "magick_formats.h"

#include <cctype>
#include <cstring>
#include <string>

namespace magick_plugin {

namespace {

// The length is passed rather than measured because a signature may hold a zero byte, as TIFF's
// does. Testing the size first keeps memcmp within the bytes.
bool starts_with(const unsigned char* bytes, size_t size, const char* signature, size_t length) {
    return size >= length && std::memcmp(bytes, signature, length) == 0;
}

// The name's extension after its last '.', lower-cased; empty without one.
std::string extension_of(const char* name) {
    if (!name) return {};
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    // A dot before the last slash belongs to a directory: "a.tga/file" has no extension, "a/b.tga"
    // gives "tga".
    if (!dot || (slash && slash > dot)) return {};
    std::string ext(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

const char* coder_name(Format format) {
    switch (format) {
        case Format::png:
            return "PNG";
        case Format::jpeg:
            return "JPEG";
        case Format::gif:
            return "GIF";
        case Format::bmp:
            return "BMP";
        case Format::tiff:
            return "TIFF";
        case Format::tga:
            return "TGA";
        case Format::webp:
            return "WEBP";
        case Format::none:
            break;
    }
    return nullptr;
}

Format format_of_bytes(const unsigned char* bytes, size_t size, const char* name) {
    if (!bytes || size == 0) return Format::none;
    if (starts_with(bytes, size, "\x89PNG\r\n\x1a\n", 8)) return Format::png;
    if (starts_with(bytes, size, "\xff\xd8\xff", 3)) return Format::jpeg;
    if (starts_with(bytes, size, "GIF87a", 6) || starts_with(bytes, size, "GIF89a", 6)) return Format::gif;
    if (starts_with(bytes, size, "BM", 2)) return Format::bmp;
    if (starts_with(bytes, size, "II*\0", 4) || starts_with(bytes, size, "MM\0*", 4)) return Format::tiff;
    // RIFF also wraps other kinds of data, so bytes 8 to 11 must name WEBP; bytes 4 to 7 hold a
    // length and are skipped.
    if (size >= 12 && starts_with(bytes, size, "RIFF", 4) && std::memcmp(bytes + 8, "WEBP", 4) == 0)
        return Format::webp;
    // A TGA header is 18 bytes; its image type (byte 2) is one of the types TGA defines.
    if (extension_of(name) == "tga" && size >= 18) {
        const unsigned type = bytes[2];
        if (type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11) return Format::tga;
    }
    return Format::none;
}

Format format_of_name(const char* name) {
    const std::string ext = extension_of(name);
    if (ext == "png") return Format::png;
    if (ext == "jpg" || ext == "jpeg") return Format::jpeg;
    if (ext == "gif") return Format::gif;
    if (ext == "bmp") return Format::bmp;
    if (ext == "tif" || ext == "tiff") return Format::tiff;
    if (ext == "tga") return Format::tga;
    if (ext == "webp") return Format::webp;
    return Format::none;
}

}  // namespace magick_plugin
