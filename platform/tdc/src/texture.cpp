/*
 * Fills a texture's CPU image from encoded files, memory or ready pixels, and hands it to a
 * renderer. Loading from a file reads the bytes and passes them to the memory loader, which
 * decodes through stb_image to four 8-bit channels. The setters store the pixels together with the
 * size, depth, kind and channel fields, which must agree because layer sizes are computed from
 * them. Upload gives the texture's data record to the renderer, whose default implementation finds
 * the texture again through that record and picks the 2D or cube map operation. The stb_image
 * implementation is also compiled here, which may happen in only one source file of a program.
 */
#include "tdc/texture.h"

#include <climits>
#include <cstring>

#include "os/files.h"
#include "tdc/log.h"
#include "tdc/renderer.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#define STBI_FAILURE_USERMSG
#include "stb_image_quiet.h"

namespace tdc {

namespace {
// Copies the decoded pixels and frees stb_image's buffer. When decoding failed only error is
// written, so a caller passing its own fields keeps its earlier image.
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
    // Stored only after a successful decode, so a failed load leaves the earlier name in place.
    file_name_ = file_name;
    return true;
}

bool Texture::load_from_memory(const void* data, size_t size) {
    error_.clear();
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        error_ = "no image data";
        return false;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image expand each image to RGBA; n receives the channel count of the
    // source and is not used.
    unsigned char* p =
        stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n, 4);
    if (!take(p, w, h, width_, height_, pixels_, error_)) return false;
    kind_ = TEXTURE_KIND_2D;
    depth_ = 1;
    channels_ = 4;
    float_channels_ = false;
    return true;
}

// The match is exact, so "dxt1" returns false and leaves the current format as it was. The table's
// own literal is stored, not the caller's pointer.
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

void Texture::set_rgba8_image(u32 width, u32 height, std::vector<u8> rgba8) {
    width_ = width;
    height_ = height;
    depth_ = 1;
    channels_ = 4;
    float_channels_ = false;
    pixels_ = std::move(rgba8);
    kind_ = TEXTURE_KIND_2D;
}

// Keeps the floats as raw bytes in the same pixel store: a 2 x 2 image has 16 floats and takes 64
// bytes.
void Texture::set_hdr_image(u32 width, u32 height, std::vector<float> rgba32f) {
    std::vector<u8> bytes(rgba32f.size() * sizeof(float));
    std::memcpy(bytes.data(), rgba32f.data(), bytes.size());
    set_rgba8_image(width, height, std::move(bytes));
    // Has to follow set_rgba8_image, which resets the flag; without it get_layer_size would count
    // one byte per channel instead of four.
    float_channels_ = true;
}

// Expects six square faces one after another, so that face i starts at i * size * size * 4. Depth
// and kind are set last because set_rgba8_image makes them 1 and 2D.
void Texture::set_cube_image(u32 size, std::vector<u8> faces_rgba8) {
    set_rgba8_image(size, size, std::move(faces_rgba8));
    depth_ = 6;
    kind_ = TEXTURE_KIND_CUBEMAP;
}

bool Texture::upload(Renderer* renderer, u32 options, u32) {
    if (!renderer) {
        error_ = "no renderer to upload to";
        return false;
    }
    if (pixels_.empty()) {
        error_ = "no pixels to upload";
        return false;
    }
    if (!renderer->upload_to_gpu_memory(renderer->get_current_renderer_gpu(), &data_, options)) return false;
    // Recorded only once the renderer has accepted the upload.
    uploaded_to_ = renderer;
    return true;
}

// Renderers that upload only through the older operations: 2D images and cube maps of 8-bit RGBA.
bool Renderer::upload_to_gpu_memory(RendererGpu*, TextureData* data, u64) {
    Texture* t = data ? data->get_texture() : nullptr;
    const bool rgba8 = t && t->get_channels() == 4 && !t->has_float_channels();
    if (rgba8 && t->get_kind() == TEXTURE_KIND_CUBEMAP && t->get_depth() == 6 && t->get_pixels()) {
        const u8* faces[6];
        for (u32 i = 0; i < 6; ++i) faces[i] = t->get_layer_pixels(i);
        return texture_cubemap_upload(t->getid(), t->get_width(), faces);
    }
    // A null texture makes rgba8 false, so the short circuit keeps t from being dereferenced here.
    if (!rgba8 || t->get_kind() != TEXTURE_KIND_2D) {
        LogMgr::get().tracef_error("%s: upload_to_gpu_memory takes only 2D textures and cube maps of 8-bit RGBA",
                                   get_api_name());
        return false;
    }
    return texture_upload(t);
}

}  // namespace tdc
