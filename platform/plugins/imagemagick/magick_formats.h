#pragma once
// The formats the image plugin reads and writes: chosen by the bytes' signature on input and by
// the file name's extension on output, from one allowlist (tdc/imagemagick_plugin.h). Pure byte
// and name checks, with no ImageMagick in them.

#include <cstddef>

namespace magick_plugin {

enum class Format { none, png, jpeg, gif, bmp, tiff, tga, webp };

// The coder name Magick++ is given explicitly ("PNG"); null for none.
const char* coder_name(Format format);
// The format of encoded bytes by their signature; TGA, which has none, only for a name ending in
// ".tga" whose bytes match no other signature. None for anything else.
Format format_of_bytes(const unsigned char* bytes, size_t size, const char* name);
// The format of an output file by its extension (case-insensitive); none for any other name.
Format format_of_name(const char* name);

}  // namespace magick_plugin
