#pragma once
// The image plugin "ImageMagick": operations on image files (one file read, the result written to
// another) and on the image data of textures (tdc::TextureData), each answering true on success.
//
// The plugin file built here (platform/plugins/imagemagick, tordane_ImageMagick.so) works on
// Magick++ 6 and fixes:
// - It decodes only bytes that it loaded itself (a file read whole by the engine's file layer) or
//   that the caller hands over, and always names the format to Magick++ explicitly. The format is
//   chosen from an allowlist by the bytes' signature: PNG, JPEG, GIF, BMP, TIFF, WebP, and TGA (by
//   the file name's extension ".tga" only, as TGA has no signature). Anything else (SVG, MVG, MSL,
//   text, PostScript, PDF, a name with a coder prefix such as "msl:x" or "@list") is refused.
//   Output files are encoded in the allowlisted format of the output name's extension (.png, .jpg,
//   .jpeg, .gif, .bmp, .tif, .tiff, .tga, .webp) and written by the file layer: a failed write
//   leaves an existing file as it was. Paths are used as given.
// - Resource limits, set once when the plugin starts: width and height kImageMaxSide pixels, area
//   kImageMaxArea pixels, memory kImageMaxMemory bytes, map kImageMaxMap bytes, no disk, one thread.
//   An image past them (a header claiming more) is refused before its pixels are allocated.
// - file_ping reads the header only; its text is "<format> <width>x<height>" (at most 63
//   characters). file_exif_info works over the image's "exif:*" properties in name order: with
//   index 0xFFFFFFFF it writes their count (when the count pointer is given) and, with the log
//   flag, traces each as "name=value"; with another index it copies that property's name (at most
//   127 characters) and value (at most 255) into the buffers given, an index past the last one
//   writing nothing and answering false. The two further buffers are not written.
// - convert's flag strips the image's metadata (profiles, comments); negate's flag negates the
//   grey pixels only. quantize takes (colours, colour space, tree depth, dither method): the
//   colour count, a Magick++ colour-space name ("RGB", "Gray", ...), the colour tree's depth (0 for
//   Magick++'s choice) and a dither method name ("None", "Riemersma", "FloydSteinberg"). posterize
//   takes levels and a dither method name ("None" or null for none, any other method dithers).
//   resize takes a Magick++ filter name ("Lanczos", "Point", ...; null for the default) and sizes
//   of 1 to kImageMaxSide. A null text is the default; a name that Magick++ does not know is
//   refused. Chop and crop rectangles must lie inside the image and be at least 1 x 1.
// - Texture operations: texture_read, texture_read_from_buffer and texture_constitute (from the
//   texture's RGBA8 CPU image) make the image that the plugin keeps for that texture data; each
//   operation after them changes the kept image and writes it back into the texture's CPU image
//   at once (RGBA8, rows from the top, its new size after chop, crop, resize or transpose). The
//   integer option of the reads is kept by no one and changes nothing. texture_update writes the
//   kept image back again; texture_write encodes it to a file as the file operations do;
//   texture_cleanup frees it (texture data the plugin never kept are ignored, true). An operation
//   on texture data without a kept image answers false.
// - Texts of the texture operations: wave, swirl and spread take a pixel interpolation method
//   ("Bilinear", "Nearest", ...; null for the default), add_noise a noise type ("Gaussian",
//   "Uniform", ... ; the number is the noise's attenuation). oil_paint uses its first number (the
//   radius) only. texture_encipher and texture_decipher take a pass phrase that must not be empty;
//   it is wiped as the call ends. The label draws its text at the image's top in DejaVu Sans,
//   from the font file that fonts-dejavu-core installs.
// One lock guards the plugin's state; Magick++ runs its operations on the calling thread.

#include "tdc/plugin_slots.h"

namespace tdc {

class TextureData;

inline constexpr u64 kImageMaxSide = 16384;
inline constexpr u64 kImageMaxArea = 256ull * 1024 * 1024;
inline constexpr u64 kImageMaxMemory = 512ull * 1024 * 1024;
inline constexpr u64 kImageMaxMap = 1024ull * 1024 * 1024;
// The index of file_exif_info that asks for the count (and the log).
inline constexpr unsigned long long kExifAllProperties = 0xFFFFFFFFull;

// clang-format off
#define TDC_PLUGIN_SLOTS_ImageMagick(OP, RESERVED)                                                          \
    OP(9, bool, file_ping, (const char*, file, 0), (unsigned long long*, width, 1),                         \
       (unsigned long long*, height, 1), (char*, text, 0))                                                  \
    OP(10, bool, file_exif_info, (const char*, file, 0), (unsigned long long*, count, 1),                   \
       (unsigned long long, index, 0), (char*, name, 0), (char*, value, 0), (char*, extra_a, 0),            \
       (char*, extra_b, 0), (bool, log, 0))                                                                 \
    OP(11, bool, file_convert, (const char*, in, 0), (const char*, out, 0), (bool, strip, 0))               \
    OP(12, bool, file_resize, (const char*, in, 0), (const char*, out, 0), (unsigned long long, width, 0),  \
       (unsigned long long, height, 0), (const char*, filter, 0))                                           \
    OP(13, bool, file_chop, (const char*, in, 0), (const char*, out, 0), (long long, x, 0),                 \
       (long long, y, 0), (unsigned long long, width, 0), (unsigned long long, height, 0))                  \
    OP(14, bool, file_crop, (const char*, in, 0), (const char*, out, 0), (long long, x, 0),                 \
       (long long, y, 0), (unsigned long long, width, 0), (unsigned long long, height, 0))                  \
    OP(15, bool, file_quantize, (const char*, in, 0), (const char*, out, 0), (unsigned long long, colors, 0), \
       (const char*, colorspace, 0), (unsigned long long, tree_depth, 0), (const char*, dither, 0))         \
    OP(16, bool, file_negate, (const char*, in, 0), (const char*, out, 0), (bool, grey_only, 0))            \
    OP(17, bool, file_posterize, (const char*, in, 0), (const char*, out, 0), (unsigned long long, levels, 0), \
       (const char*, dither, 0))                                                                            \
    OP(18, bool, file_blur, (const char*, in, 0), (const char*, out, 0), (double, radius, 0),               \
       (double, sigma, 0))                                                                                  \
    OP(19, bool, texture_constitute, (::tdc::TextureData*, data, 0))                                        \
    OP(20, bool, texture_read, (::tdc::TextureData*, data, 0), (const char*, file, 0), (int, option, 0))    \
    OP(21, bool, texture_read_from_buffer, (::tdc::TextureData*, data, 0), (const unsigned char*, bytes, 0), \
       (unsigned long long, size, 0), (int, option, 0))                                                     \
    OP(22, bool, texture_write, (::tdc::TextureData*, data, 0), (const char*, file, 0))                     \
    OP(23, bool, texture_update, (::tdc::TextureData*, data, 0))                                            \
    OP(24, bool, texture_cleanup, (::tdc::TextureData*, data, 0))                                           \
    OP(25, bool, texture_negate, (::tdc::TextureData*, data, 0), (bool, grey_only, 0))                      \
    OP(26, bool, texture_blur, (::tdc::TextureData*, data, 0), (double, radius, 0), (double, sigma, 0))     \
    OP(27, bool, texture_quantize, (::tdc::TextureData*, data, 0), (unsigned long long, colors, 0),         \
       (const char*, colorspace, 0), (unsigned long long, tree_depth, 0), (const char*, dither, 0))         \
    OP(28, bool, texture_posterize, (::tdc::TextureData*, data, 0), (unsigned long long, levels, 0),        \
       (const char*, dither, 0))                                                                            \
    OP(29, bool, texture_chop, (::tdc::TextureData*, data, 0), (long long, x, 0), (long long, y, 0),        \
       (unsigned long long, width, 0), (unsigned long long, height, 0))                                     \
    OP(30, bool, texture_crop, (::tdc::TextureData*, data, 0), (long long, x, 0), (long long, y, 0),        \
       (unsigned long long, width, 0), (unsigned long long, height, 0))                                     \
    OP(31, bool, texture_resize, (::tdc::TextureData*, data, 0), (unsigned long long, width, 0),            \
       (unsigned long long, height, 0), (const char*, filter, 0))                                           \
    OP(32, bool, texture_sepia, (::tdc::TextureData*, data, 0), (double, threshold, 0))                     \
    OP(33, bool, texture_oil_paint, (::tdc::TextureData*, data, 0), (double, radius, 0), (double, sigma, 0)) \
    OP(34, bool, texture_encipher, (::tdc::TextureData*, data, 0), (const char*, passphrase, 0))            \
    OP(35, bool, texture_decipher, (::tdc::TextureData*, data, 0), (const char*, passphrase, 0))            \
    OP(36, bool, texture_wave, (::tdc::TextureData*, data, 0), (double, amplitude, 0),                      \
       (double, wavelength, 0), (const char*, interpolate, 0))                                              \
    OP(37, bool, texture_transpose, (::tdc::TextureData*, data, 0))                                         \
    OP(38, bool, texture_swirl, (::tdc::TextureData*, data, 0), (double, degrees, 0),                       \
       (const char*, interpolate, 0))                                                                       \
    OP(39, bool, texture_spread, (::tdc::TextureData*, data, 0), (double, amount, 0),                       \
       (const char*, interpolate, 0))                                                                       \
    OP(40, bool, texture_solarize, (::tdc::TextureData*, data, 0), (double, factor, 0))                     \
    OP(41, bool, texture_sketch, (::tdc::TextureData*, data, 0), (double, radius, 0), (double, sigma, 0),   \
       (double, angle, 0))                                                                                  \
    OP(42, bool, texture_motion_blur, (::tdc::TextureData*, data, 0), (double, radius, 0),                  \
       (double, sigma, 0), (double, angle, 0))                                                              \
    OP(43, bool, texture_label, (::tdc::TextureData*, data, 0), (const char*, text, 0))                     \
    OP(44, bool, texture_gaussian_blur, (::tdc::TextureData*, data, 0), (double, width, 0),                 \
       (double, sigma, 0))                                                                                  \
    OP(45, bool, texture_flip, (::tdc::TextureData*, data, 0))                                              \
    OP(46, bool, texture_flop, (::tdc::TextureData*, data, 0))                                              \
    OP(47, bool, texture_enhance, (::tdc::TextureData*, data, 0))                                           \
    OP(48, bool, texture_deskew, (::tdc::TextureData*, data, 0), (double, threshold, 0))                    \
    OP(49, bool, texture_emboss, (::tdc::TextureData*, data, 0), (double, radius, 0), (double, sigma, 0))   \
    OP(50, bool, texture_edge, (::tdc::TextureData*, data, 0), (double, radius, 0))                         \
    OP(51, bool, texture_despeckle, (::tdc::TextureData*, data, 0))                                         \
    OP(52, bool, texture_charcoal, (::tdc::TextureData*, data, 0), (double, radius, 0), (double, sigma, 0)) \
    OP(53, bool, texture_auto_level, (::tdc::TextureData*, data, 0))                                        \
    OP(54, bool, texture_add_noise, (::tdc::TextureData*, data, 0), (const char*, noise, 0),                \
       (double, attenuate, 0))                                                                              \
    OP(55, bool, texture_sharpen, (::tdc::TextureData*, data, 0), (double, radius, 0), (double, sigma, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(ImageMagickPlugin, ImageMagick, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_ImageMagick)

}  // namespace tdc
