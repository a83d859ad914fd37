#pragma once
// The one image writer of the core library: texture files, screenshots and the host's frames are
// all encoded and written here.

#include <string>

#include "tdc/types.h"

namespace tdc {

enum class ImageFileType { none, png, jpg, bmp, tga, hdr };

// "png", "jpg" or "jpeg", "bmp", "tga", "hdr" (any case) when `image_type` is given and not empty,
// else the file's extension; none for anything else.
ImageFileType image_file_type(const char* image_type, const std::string& path);

// An image of `channels` (1 to 4) per pixel, rows from the top, each channel a byte or, when
// `float_channels`, a float. HDR files take floats (bytes are scaled to 0..1), the other types
// bytes (floats are clamped to 0..1). Options: "quality_<1..100>" for JPEG (90 without), among
// words separated by spaces or commas. Written through os::write_file_replacing, so a failed write
// leaves an existing file whole. False with the reason in `error`.
bool write_image_file(const std::string& path, const void* pixels, u32 width, u32 height, u32 channels,
                      bool float_channels, ImageFileType type, const char* options, std::string* error);

}  // namespace tdc
