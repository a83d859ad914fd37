#pragma once
// Textures with their decoded pixels (RGBA8, rows from top to bottom).

#include <string>
#include <vector>

#include "tdc/node.h"

namespace tdc {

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
    const u8* get_data_ptr() const { return pixels_.empty() ? nullptr : pixels_.data(); }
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
};

}  // namespace tdc
