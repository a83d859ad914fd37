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

    // Decodes an image file (PNG, JPEG, BMP, TGA, ...); false with a reason on bad input.
    bool load_from_file(const char* file_name);
    bool load_from_memory(const void* data, size_t size);

    u32 get_width() const { return width_; }
    u32 get_height() const { return height_; }
    const u8* get_data_ptr() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    size_t get_data_size() const { return pixels_.size(); }
    const std::string& get_file_name() const { return file_name_; }
    const std::string& last_error() const { return error_; }

private:
    u32 width_ = 0, height_ = 0;
    std::vector<u8> pixels_;
    std::string file_name_;
    std::string error_;
};

}  // namespace tdc
