// The exported ImageMagick family's plugin loading and image-file operations: each hands its
// arguments unchanged to the plugin's slot.

#include "api/hardware/imagemagick_access.h"
#include "tdn/imagemagick.h"

// Gives callers image-file operations that work from path to path, without a window or texture.
// Each function fetches the plugin through the same getter, which loads it on first use, so
// calling the load function beforehand is optional and serves to find out early whether the plugin
// is there. A false answer means either that no plugin was available or that the plugin itself
// refused; only the first is traced from here.
bool tdn_imagemagick_load_plugin() { return tdn::imagemagick() != nullptr; }

// Neither the file name nor the three output pointers are tested here; when the plugin is missing
// the outputs stay as the caller left them.
bool tdn_imagemagick_file_ping(const char* file, unsigned long long* width, unsigned long long* height,
                               char* text) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_ping(file, width, height, text);
}

bool tdn_imagemagick_file_exif_info(const char* file, unsigned long long* count, unsigned long long index,
                                    char* name, char* value, char* extra_a, char* extra_b, bool log) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_exif_info(file, count, index, name, value, extra_a, extra_b, log);
}

bool tdn_imagemagick_file_convert(const char* in, const char* out, bool strip) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_convert(in, out, strip);
}

bool tdn_imagemagick_file_resize(const char* in, const char* out, unsigned long long width,
                                 unsigned long long height, const char* filter) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_resize(in, out, width, height, filter);
}

// The offsets are signed but the sizes are not: a width of -1 converts to 18446744073709551615
// before it reaches the plugin.
bool tdn_imagemagick_file_chop(const char* in, const char* out, long long x, long long y,
                               unsigned long long width, unsigned long long height) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_chop(in, out, x, y, width, height);
}

// The parameters match those of the chop function in type and order, so calling the wrong one of
// the two still compiles.
bool tdn_imagemagick_file_crop(const char* in, const char* out, long long x, long long y,
                               unsigned long long width, unsigned long long height) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_crop(in, out, x, y, width, height);
}

// colorspace and dither are both plain texts on either side of tree_depth; swapping them is not
// caught by the compiler.
bool tdn_imagemagick_file_quantize(const char* in, const char* out, unsigned long long colors,
                                   const char* colorspace, unsigned long long tree_depth,
                                   const char* dither) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_quantize(in, out, colors, colorspace, tree_depth, dither);
}

bool tdn_imagemagick_file_negate(const char* in, const char* out, bool grey_only) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_negate(in, out, grey_only);
}

bool tdn_imagemagick_file_posterize(const char* in, const char* out, unsigned long long levels,
                                    const char* dither) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_posterize(in, out, levels, dither);
}

bool tdn_imagemagick_file_blur(const char* in, const char* out, double radius, double sigma) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    return p && p->file_blur(in, out, radius, sigma);
}
