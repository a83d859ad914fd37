#pragma once
// Textures with their decoded pixels (RGBA8, rows from top to bottom).

#include <string>
#include <vector>

#include "tdc/node.h"

namespace tdc {

// What a texture holds beside its pixels: the 64-bit bindless handle of GL_ARB_bindless_texture,
// 0 until a renderer makes the texture resident, and whether an upload compresses it with S3TC.
class TextureData {
public:
    u64 get_bindless_handle() const { return bindless_handle_; }
    void set_bindless_handle(u64 handle) { bindless_handle_ = handle; }
    bool get_s3tc_compression_state() const { return s3tc_; }
    void set_s3tc_compression_state(bool state) { s3tc_ = state; }

private:
    u64 bindless_handle_ = 0;
    bool s3tc_ = false;
};

// What a texture is; a render target's colour buffer is shared with that target.
enum TEXTURE_KIND : u32 {
    TEXTURE_KIND_1D = 1,
    TEXTURE_KIND_2D = 2,
    TEXTURE_KIND_2D_ARRAY = 3,
    TEXTURE_KIND_CUBEMAP = 4,
    TEXTURE_KIND_RT_COLOR = 5,
};

class Texture : public Node {
public:
    Texture() : Node(NODE_TYPE_TEXTURE) {}
    bool init(Renderer* renderer, Node* parent) override;

    // Decodes an image file (PNG, JPEG, BMP, TGA, ...); false with a reason on bad input, which
    // leaves the texture as it was.
    bool load_from_file(const char* file_name);
    bool load_from_memory(const void* data, size_t size);
    // Hands the pixels to the renderer, which keeps its copy until its resources are released; the
    // two values are the renderer's options (0 for none). False without a renderer or pixels.
    bool upload(Renderer* renderer, u32 options, u32 level);

    // Drops the CPU image (the size stays): later uploads have nothing to send.
    void free_image() { std::vector<u8>().swap(pixels_); }

    u32 get_width() const { return width_; }
    u32 get_height() const { return height_; }
    const u8* get_pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    TextureData* get_data_ptr() { return &data_; }
    size_t get_data_size() const { return pixels_.size(); }
    const std::string& get_file_name() const { return file_name_; }
    void set_filename(const char* file_name) { file_name_ = file_name ? file_name : ""; }
    TEXTURE_KIND get_kind() const { return kind_; }

    // States that the next upload reads: mipmaps, compression by the GPU driver, and the
    // compression format. The formats are "" (none), "DXT1", "DXT3" and "DXT5"; null is "". An
    // unknown name answers false and leaves the format as it was.
    void gen_mipmaps(bool state) { mipmaps_ = state; }
    bool get_mipmaps() const { return mipmaps_; }
    void set_gpu_compression_state(bool state) { gpu_compression_ = state; }
    bool get_gpu_compression_state() const { return gpu_compression_; }
    bool set_compression_format(const char* format);
    const std::string& get_compression_format() const { return compression_format_; }
    const std::string& last_error() const { return error_; }
    // The pixel format asked for at the last load (the pixels are RGBA8 whatever it is).
    i32 get_pixel_format() const { return pixel_format_; }
    void set_pixel_format(i32 format) { pixel_format_ = format; }
    // The format the GPU copy takes at the next upload; the codes pass unchanged.
    void update_pixel_format(i32 format) { pixel_format_ = format; }

private:
    u32 width_ = 0, height_ = 0;
    std::vector<u8> pixels_;
    std::string file_name_;
    std::string error_;
    i32 pixel_format_ = 0;
    TEXTURE_KIND kind_ = TEXTURE_KIND_2D;
    bool mipmaps_ = false;
    bool gpu_compression_ = false;
    std::string compression_format_;
    TextureData data_;
};

}  // namespace tdc
