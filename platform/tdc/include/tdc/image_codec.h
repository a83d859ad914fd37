#pragma once
// Image codec plugins (plugin type 3): the texture manager decodes 2D images through the codec
// that set_current_image_codec_name names, and through its built-in codec on stb_image otherwise.

#include <vector>

#include "tdc/plugin.h"

namespace tdc {

// A decoded image: RGBA8 pixels, rows from top to bottom.
struct ImageRgba8 {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> pixels;
};

class ImageCodecPlugin : public Plugin {
public:
    explicit ImageCodecPlugin(const char* name) : Plugin(PLUGIN_TYPE_IMAGE_CODEC, name) {}
    // Encoded bytes in, an image out; false when the bytes are not an image the codec reads. An
    // image whose pixel count does not match its size is refused by the texture manager.
    virtual bool decode_image(const void* bytes, u64 size, ImageRgba8* out) = 0;
};

}  // namespace tdc
