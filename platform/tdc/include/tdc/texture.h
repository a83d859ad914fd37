#pragma once
// Textures with their decoded pixels (RGBA8, rows from top to bottom).

#include <string>
#include <vector>

#include "tdc/node.h"

namespace tdc {

// What a texture holds beside its pixels: the 64-bit bindless handle of GL_ARB_bindless_texture,
// 0 until a renderer makes the texture resident.
class TextureData {
public:
    u64 get_bindless_handle() const { return bindless_handle_; }
    void set_bindless_handle(u64 handle) { bindless_handle_ = handle; }

private:
    u64 bindless_handle_ = 0;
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

    u32 get_width() const { return width_; }
    u32 get_height() const { return height_; }
    const u8* get_pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    TextureData* get_data_ptr() { return &data_; }
    size_t get_data_size() const { return pixels_.size(); }
    const std::string& get_file_name() const { return file_name_; }
    const std::string& last_error() const { return error_; }
    // The pixel format asked for at the last load (the pixels are RGBA8 whatever it is).
    i32 get_pixel_format() const { return pixel_format_; }
    void set_pixel_format(i32 format) { pixel_format_ = format; }

private:
    u32 width_ = 0, height_ = 0;
    std::vector<u8> pixels_;
    std::string file_name_;
    std::string error_;
    i32 pixel_format_ = 0;
    TextureData data_;
};

}  // namespace tdc
