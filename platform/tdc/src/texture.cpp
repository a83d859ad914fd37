#include "tdc/texture.h"

#include <climits>
#include <cstring>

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
    int w = 0, h = 0, n = 0;
    unsigned char* p = stbi_load(file_name, &w, &h, &n, 4);
    if (!take(p, w, h, width_, height_, pixels_, error_)) return false;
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

}  // namespace tdc
