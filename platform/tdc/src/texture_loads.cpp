// The texture manager's loads beside the plain 2D ones: HDR images, font atlases, cube maps, and
// 2D decoding through the current image codec.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "os/files.h"
#include "tdc/font_atlas.h"
#include "tdc/image_codec.h"
#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"

#include "stb_image_quiet.h"

namespace tdc {

namespace {

// Reads a file into bytes and reduces each failure to one text. The reader's own reason is used
// only if the file was found.
bool read_whole(const char* file_name, std::string* bytes, std::string* error) {
    if (!file_name || !*file_name) {
        *error = "no file name";
        return false;
    }
    os::FileReadFailure failure;
    if (os::read_file(file_name, bytes, &failure)) return true;
    *error = failure.found ? failure.reason : "cannot open the file";
    return false;
}

// Logs the failure and returns false, so a load can report and leave in a single return statement.
// A null source is shown as "memory".
bool fail(Texture* texture, const char* what, const char* source, const std::string& why) {
    LogMgr::get().tracef_error("tdc::TextureMgr: %s of texture %u (%s) failed: %s", what,
                               texture ? texture->getid() : 0u, source ? source : "memory", why.c_str());
    return false;
}

// Decodes to four floats per pixel. The size and pixels are written only on success; on failure
// just error is set.
bool decode_hdr(const void* data, size_t size, u32* width, u32* height, std::vector<float>* out,
                std::string* error) {
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        *error = "no image data";
        return false;
    }
    int w = 0, h = 0, n = 0;
    float* p =
        stbi_loadf_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n, 4);
    if (!p) {
        const char* why = stbi_failure_reason();
        *error = why ? why : "cannot decode image";
        return false;
    }
    *width = static_cast<u32>(w);
    *height = static_cast<u32>(h);
    // Copied before stb_image's buffer is freed; w * h * 4 counts floats here, not bytes.
    out->assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(p);
    return true;
}

}  // namespace

// Ignores null and a plugin that is already in the list, so registering twice keeps its first
// position. The order matters, because later entries take precedence in the lookups.
void TextureMgr::register_image_codec_plugin(Plugin* plugin) {
    std::lock_guard lock(mutex_);
    if (plugin && std::find(codecs_.begin(), codecs_.end(), plugin) == codecs_.end())
        codecs_.push_back(plugin);
}

void TextureMgr::unregister_image_codec_plugin(Plugin* plugin) {
    std::lock_guard lock(mutex_);
    // remove only moves the kept entries forward; erase cuts off the rest. A plugin that was not
    // registered leaves the list unchanged.
    codecs_.erase(std::remove(codecs_.begin(), codecs_.end(), plugin), codecs_.end());
}

// Gives the plugin registered last, whatever the current codec name is.
Plugin* TextureMgr::image_codec_plugin() const {
    std::lock_guard lock(mutex_);
    return codecs_.empty() ? nullptr : codecs_.back();
}

// Only stores the name. It is looked up at each decode, so it may be set before a codec of that
// name is registered.
void TextureMgr::set_current_image_codec_name(const char* name) {
    std::lock_guard lock(mutex_);
    codec_name_ = name ? name : "";
}

// Returns a copy made under the lock, so the caller's string is unaffected by a later change of
// name.
std::string TextureMgr::get_current_image_codec_name() const {
    std::lock_guard lock(mutex_);
    return codec_name_;
}

// Decodes to 8-bit RGBA with the codec that has the current name, or with stb_image if no name is
// set or no registered image codec bears it. Errors are returned as text and not logged, which is
// left to the callers.
bool TextureMgr::decode_rgba8(const void* data, size_t size, ImageRgba8* image, std::string* error) {
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        *error = "no image data";
        return false;
    }
    ImageCodecPlugin* codec = nullptr;
    {
        std::lock_guard lock(mutex_);
        // The search does not stop at the first match, so of several plugins with this name the
        // last registered counts. If that one is not an ImageCodecPlugin, the cast gives null and
        // stb_image is used.
        if (!codec_name_.empty())
            for (Plugin* p : codecs_)
                if (codec_name_ == p->get_name()) codec = dynamic_cast<ImageCodecPlugin*>(p);
    }
    if (codec) {
        // A failure of the chosen codec ends the decode; stb_image is not tried after it.
        if (!codec->decode_image(data, size, image)) {
            *error = std::string("the codec ") + codec->get_name() + " cannot decode the bytes";
            return false;
        }
        // Callers index the pixels by width and height, so a plugin's result must match them
        // exactly: 2 x 3 pixels have to come as 24 bytes.
        if (image->width == 0 || image->height == 0 || image->width > kTextureMaxSide ||
            image->height > kTextureMaxSide ||
            image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) {
            *error = std::string("the codec ") + codec->get_name() + " gave an image of a wrong size";
            return false;
        }
        return true;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* p =
        stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n, 4);
    if (!p) {
        const char* why = stbi_failure_reason();
        *error = why ? why : "cannot decode image";
        return false;
    }
    image->width = static_cast<u32>(w);
    image->height = static_cast<u32>(h);
    image->pixels.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(p);
    return true;
}

// Decodes into a local image first, so the texture keeps its old contents when decoding fails.
bool TextureMgr::decode_2d(Texture* texture, const void* data, size_t size, std::string* error) {
    ImageRgba8 image;
    if (!decode_rgba8(data, size, &image, error)) return false;
    texture->set_rgba8_image(image.width, image.height, std::move(image.pixels));
    return true;
}

bool TextureMgr::decode_2d_file(Texture* texture, const char* file_name, std::string* error) {
    std::string bytes;
    if (!read_whole(file_name, &bytes, error)) return false;
    if (!decode_2d(texture, bytes.data(), bytes.size(), error)) return false;
    texture->set_filename(file_name);
    return true;
}

// The unnamed bool has no effect. The pixels are stored as four floats each, and pixel_format is
// recorded beside them.
bool TextureMgr::load_hdr_texture_2d_from_memory(Texture* texture, const void* data, size_t size, bool,
                                                 i32 pixel_format) {
    if (!texture) return false;
    u32 w = 0, h = 0;
    std::vector<float> pixels;
    std::string error;
    if (!decode_hdr(data, size, &w, &h, &pixels, &error)) return fail(texture, "HDR load", nullptr, error);
    texture->set_hdr_image(w, h, std::move(pixels));
    // set_hdr_image does not touch the pixel format, so it is set separately.
    texture->set_pixel_format(pixel_format);
    return true;
}

bool TextureMgr::load_hdr_texture_2d_from_file(Texture* texture, const char* file_name, bool reserved,
                                               i32 pixel_format) {
    if (!texture) return false;
    std::string bytes, error;
    if (!read_whole(file_name, &bytes, &error)) return fail(texture, "HDR load", file_name, error);
    // The memory load logs its own failures, so its result is returned without another report;
    // these then name the source as "memory".
    return load_hdr_texture_2d_from_memory(texture, bytes.data(), bytes.size(), reserved, pixel_format);
}

// Bakes a font into an atlas of the given size and stores it as an RGBA image, so that it can be
// used like any other 2D texture.
bool TextureMgr::load_texture_2d_from_truetype_file(Texture* texture, const char* file_name,
                                                    float pixel_height, i32 width, i32 height) {
    if (!texture) return false;
    std::string bytes, error;
    if (!read_whole(file_name, &bytes, &error)) return fail(texture, "font load", file_name, error);
    // Tested before the casts to u32, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) return fail(texture, "font load", file_name, "the atlas size is 0");
    std::vector<u8> coverage;
    if (!bake_font_atlas(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), pixel_height,
                         static_cast<u32>(width), static_cast<u32>(height), &coverage, &error))
        return fail(texture, "font load", file_name, error);
    std::vector<u8> rgba(coverage.size() * 4, 255);
    // Each texel stays white and carries the glyph coverage in its alpha: a coverage of 128 gives
    // 255, 255, 255, 128.
    for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    texture->set_rgba8_image(static_cast<u32>(width), static_cast<u32>(height), std::move(rgba));
    texture->set_filename(file_name);
    return true;
}

// Decodes the faces one by one and joins them in the order given. The texture is changed only
// after all six have passed, so one bad face leaves it as it was.
bool TextureMgr::load_texture_cube_from_memory(Texture* texture, const void* const data[6],
                                               const size_t sizes[6], bool) {
    if (!texture || !data || !sizes) return false;
    std::vector<u8> faces;
    u32 size = 0;
    for (int i = 0; i < 6; ++i) {
        ImageRgba8 face;
        std::string error;
        if (!decode_rgba8(data[i], sizes[i], &face, &error))
            return fail(texture, "cube load", nullptr, "face " + std::to_string(i) + ": " + error);
        // Face 0 sets the size, so it is only tested for being square; the others must also equal
        // it, because a layer's offset is computed from one common size.
        if (face.width != face.height || (i > 0 && face.width != size))
            return fail(texture, "cube load", nullptr,
                        "face " + std::to_string(i) + " is not square or not of the size of face 0");
        size = face.width;
        faces.insert(faces.end(), face.pixels.begin(), face.pixels.end());
    }
    texture->set_cube_image(size, std::move(faces));
    return true;
}

bool TextureMgr::load_texture_cube_from_files(Texture* texture, const char* const files[6], bool reserved) {
    if (!texture || !files) return false;
    // The strings stay alive until the memory load returns, since data holds pointers into them.
    std::string bytes[6], error;
    const void* data[6];
    size_t sizes[6];
    for (int i = 0; i < 6; ++i) {
        if (!read_whole(files[i], &bytes[i], &error)) return fail(texture, "cube load", files[i], error);
        data[i] = bytes[i].data();
        sizes[i] = bytes[i].size();
    }
    return load_texture_cube_from_memory(texture, data, sizes, reserved);
}

// Replaces the texels of an existing GPU copy with an image file converted to pixel_format. The
// texture's own CPU pixels are not rewritten here.
bool TextureMgr::update_gpu_memory_from_file(Renderer* renderer, Texture* texture, const char* path, bool,
                                             i32 pixel_format) {
    if (!texture) return false;
    u32 channels = 0;
    bool floats = false;
    // Any of these three can fail alone, and the message names the first one missing. channels and
    // floats then describe the layout to send.
    if (!renderer || !path || !texel_layout(static_cast<PIXEL_FORMAT>(pixel_format), &channels, &floats))
        return fail(texture, "GPU update", path, !renderer ? "no renderer" : !path ? "no file" : "unknown pixel format");
    std::string bytes, error;
    ImageRgba8 image;
    if (!read_whole(path, &bytes, &error) || !decode_rgba8(bytes.data(), bytes.size(), &image, &error))
        return fail(texture, "GPU update", path, error);
    // The GPU copy keeps its size: an image of another one would need a new copy, not an update.
    if (image.width != texture->get_width() || image.height != texture->get_height())
        return fail(texture, "GPU update", path,
                    "the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                        ", the texture " + std::to_string(texture->get_width()) + " x " +
                        std::to_string(texture->get_height()));
    const size_t texels = static_cast<size_t>(image.width) * image.height;
    // Tightly packed, without padding between rows: 2 x 2 texels with two float channels take 4 *
    // 2 * 4 = 32 bytes.
    std::vector<u8> sent(texels * channels * (floats ? 4 : 1));
    for (size_t t = 0; t < texels; ++t)
        for (u32 c = 0; c < channels; ++c) {
            // The decoded image has four channels per texel; a format with fewer takes the leading
            // ones and drops the rest.
            const u8 v = image.pixels[t * 4 + c];
            if (floats) {
                // Maps 0 to 255 onto 0.0 to 1.0, so 51 becomes 0.2.
                const float f = static_cast<float>(v) / 255.0f;
                // The buffer is made of bytes, so the float is copied in bytewise at its channel's
                // offset.
                std::memcpy(sent.data() + (t * channels + c) * 4, &f, 4);
            } else {
                sent[t * channels + c] = v;
            }
        }
    // Starts at 0, 0 and covers the whole image, whose size was found equal to the texture's
    // above.
    return renderer->update_gpu_memory_from_buffer(texture->get_data_ptr(), 0, 0, static_cast<i32>(image.width),
                                                   static_cast<i32>(image.height), pixel_format, sent.data());
}

}  // namespace tdc
