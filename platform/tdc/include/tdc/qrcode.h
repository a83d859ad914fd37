#pragma once
// QR codes drawn into a texture's CPU image (libqrencode) and read back from one (libzbar).

#include <vector>

#include "tdc/types.h"

namespace tdc {

class Texture;

namespace qrcode {

// The module size in pixels and the quiet zone in modules around a generated code.
inline constexpr u32 kModulePixels = 8;
inline constexpr u32 kQuietModules = 4;

// Encodes `text` in 8-bit mode, case kept, at the error-correction level `option` (0 L, 1 M, 2 Q,
// 3 H) and makes it the texture's RGBA8 CPU image: each module kModulePixels square, black on
// white, in a quiet zone of kQuietModules. False (traced, the texture unchanged) for a null or
// empty text, a text that does not fit a QR code at that level, or another option.
bool gen_v1(const char* text, Texture* texture, i32 option);

// The same code as RGBA8 rows into `rgba` (replaced), `side` pixels square.
bool encode_rgba8(const char* text, i32 option, u32* side, std::vector<u8>* rgba);

// Scans the texture's CPU image (8-bit, one to four channels, made grey): option 0 reads QR codes
// only, 1 every symbology the library reads. The first symbol's bytes go into `text` within the
// capacity `*length` holds (cut, and terminated), `*length` then the bytes copied; `points` gets
// the symbol's first four location points as x, y pairs (0 for those it lacks). False (traced) for
// no texture, a float image or none, a capacity below 1, another option, or no symbol found.
bool scan_v2(Texture* texture, i32 option, i32* length, char* text, i32* points);

}  // namespace qrcode
}  // namespace tdc
