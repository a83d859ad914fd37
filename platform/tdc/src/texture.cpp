#include "tdc/texture.h"

#include <climits>
#include <cstring>

#include "os/files.h"
#include "tdc/renderer.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace tdc {

namespace {
bool take(unsigned char* pixels, int w, int h, u32& width, u32& height, std::vector<u8>& out,
          std::string& error) {
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = why ? why : "cannot decode image";
        return false;
    }
    width = static_cast<u32>(w);
    height = static_cast<u32>(h);
    out.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}
}  // namespace

bool Texture::load_from_file(const char* file_name) {
    error_.clear();
    if (!file_name || !*file_name) {
        error_ = "no file name";
        return false;
    }
    std::string bytes;
    os::FileReadFailure failure;
    if (!os::read_file(file_name, &bytes, &failure)) {
        error_ = failure.found ? failure.reason : "cannot open the file";
        return false;
    }
    if (!load_from_memory(bytes.data(), bytes.size())) return false;
    file_name_ = file_name;
    return true;
}

bool Texture::load_from_memory(const void* data, size_t size) {
    error_.clear();
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        error_ = "no image data";
        return false;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* p =
        stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n, 4);
    return take(p, w, h, width_, height_, pixels_, error_);
}

bool Texture::set_compression_format(const char* format) {
    static constexpr const char* kFormats[] = {"", "DXT1", "DXT3", "DXT5"};
    const char* name = format ? format : "";
    for (const char* known : kFormats) {
        if (std::strcmp(known, name) == 0) {
            compression_format_ = known;
            return true;
        }
    }
    return false;
}

bool Texture::upload(Renderer* renderer, u32, u32) {
    if (!renderer) {
        error_ = "no renderer to upload to";
        return false;
    }
    if (pixels_.empty()) {
        error_ = "no pixels to upload";
        return false;
    }
    return renderer->texture_upload(this);
}

}  // namespace tdc
