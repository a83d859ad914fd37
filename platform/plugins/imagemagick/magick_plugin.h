#pragma once
// The image plugin file's state and its shared steps: decoding bytes it loaded (allowlisted
// formats only), encoding to a file, and the images it keeps per texture data
// (tdc/imagemagick_plugin.h says what it accepts).

#include <Magick++.h>

#include <map>
#include <mutex>
#include <string>

#include "tdc/imagemagick_plugin.h"
#include "tdc/texture.h"

namespace magick_plugin {

class MagickPlugin final : public tdc::ImageMagickPlugin {
public:
    MagickPlugin() = default;
    ~MagickPlugin() override;

    bool init() override;
    void terminate() override;

    bool file_ping(const char* file, unsigned long long* width, unsigned long long* height,
                   char* text) override;
    bool file_exif_info(const char* file, unsigned long long* count, unsigned long long index, char* name,
                        char* value, char* extra_a, char* extra_b, bool log) override;
    bool file_convert(const char* in, const char* out, bool strip) override;
    bool file_resize(const char* in, const char* out, unsigned long long width, unsigned long long height,
                     const char* filter) override;
    bool file_chop(const char* in, const char* out, long long x, long long y, unsigned long long width,
                   unsigned long long height) override;
    bool file_crop(const char* in, const char* out, long long x, long long y, unsigned long long width,
                   unsigned long long height) override;
    bool file_quantize(const char* in, const char* out, unsigned long long colors, const char* colorspace,
                       unsigned long long tree_depth, const char* dither) override;
    bool file_negate(const char* in, const char* out, bool grey_only) override;
    bool file_posterize(const char* in, const char* out, unsigned long long levels,
                        const char* dither) override;
    bool file_blur(const char* in, const char* out, double radius, double sigma) override;

    bool texture_constitute(tdc::TextureData* data) override;
    bool texture_read(tdc::TextureData* data, const char* file, int option) override;
    bool texture_read_from_buffer(tdc::TextureData* data, const unsigned char* bytes, unsigned long long size,
                                  int option) override;
    bool texture_write(tdc::TextureData* data, const char* file) override;
    bool texture_update(tdc::TextureData* data) override;
    bool texture_cleanup(tdc::TextureData* data) override;
    bool texture_negate(tdc::TextureData* data, bool grey_only) override;
    bool texture_blur(tdc::TextureData* data, double radius, double sigma) override;
    bool texture_quantize(tdc::TextureData* data, unsigned long long colors, const char* colorspace,
                          unsigned long long tree_depth, const char* dither) override;
    bool texture_posterize(tdc::TextureData* data, unsigned long long levels, const char* dither) override;
    bool texture_chop(tdc::TextureData* data, long long x, long long y, unsigned long long width,
                      unsigned long long height) override;
    bool texture_crop(tdc::TextureData* data, long long x, long long y, unsigned long long width,
                      unsigned long long height) override;
    bool texture_resize(tdc::TextureData* data, unsigned long long width, unsigned long long height,
                        const char* filter) override;
    bool texture_sepia(tdc::TextureData* data, double threshold) override;
    bool texture_oil_paint(tdc::TextureData* data, double radius, double sigma) override;
    bool texture_encipher(tdc::TextureData* data, const char* passphrase) override;
    bool texture_decipher(tdc::TextureData* data, const char* passphrase) override;
    bool texture_wave(tdc::TextureData* data, double amplitude, double wavelength,
                      const char* interpolate) override;
    bool texture_transpose(tdc::TextureData* data) override;
    bool texture_swirl(tdc::TextureData* data, double degrees, const char* interpolate) override;
    bool texture_spread(tdc::TextureData* data, double amount, const char* interpolate) override;
    bool texture_solarize(tdc::TextureData* data, double factor) override;
    bool texture_sketch(tdc::TextureData* data, double radius, double sigma, double angle) override;
    bool texture_motion_blur(tdc::TextureData* data, double radius, double sigma, double angle) override;
    bool texture_label(tdc::TextureData* data, const char* text) override;
    bool texture_gaussian_blur(tdc::TextureData* data, double width, double sigma) override;
    bool texture_flip(tdc::TextureData* data) override;
    bool texture_flop(tdc::TextureData* data) override;
    bool texture_enhance(tdc::TextureData* data) override;
    bool texture_deskew(tdc::TextureData* data, double threshold) override;
    bool texture_emboss(tdc::TextureData* data, double radius, double sigma) override;
    bool texture_edge(tdc::TextureData* data, double radius) override;
    bool texture_despeckle(tdc::TextureData* data) override;
    bool texture_charcoal(tdc::TextureData* data, double radius, double sigma) override;
    bool texture_auto_level(tdc::TextureData* data) override;
    bool texture_add_noise(tdc::TextureData* data, const char* noise, double attenuate) override;
    bool texture_sharpen(tdc::TextureData* data, double radius, double sigma) override;

    // A refusal of an operation with its reason: false.
    bool fail(const char* op, const std::string& text) { return refuse(op, "%s", text.c_str()); }

private:
    using Lock = std::lock_guard<std::recursive_mutex>;
    // A change of an image: false (after refusing) leaves everything as it was.
    template <class Change>
    bool file_op(const char* op, const char* in, const char* out, Change&& change);
    template <class Change>
    bool texture_op(const char* op, tdc::TextureData* data, Change&& change);
    // Decodes the bytes into a new kept image of the data and writes it back.
    bool keep_decoded(const char* op, tdc::TextureData* data, const unsigned char* bytes, size_t size,
                      const char* name);

    mutable std::recursive_mutex mutex_;
    bool magick_started_ = false;
    std::map<const tdc::TextureData*, Magick::Image> kept_;
};

// Shared steps; each refuses through the plugin (false) with the reason.
// The whole file through the engine's file layer.
bool read_bytes(MagickPlugin& p, const char* op, const char* file, std::string* bytes);
// Bytes of an allowlisted format decoded into `image`; `name` chooses TGA by its extension.
bool decode(MagickPlugin& p, const char* op, const unsigned char* bytes, size_t size, const char* name,
            Magick::Image* image, bool header_only);
// The image encoded by the output name's extension and written by the file layer.
bool encode_to_file(MagickPlugin& p, const char* op, Magick::Image& image, const char* out);
// The image's pixels as the texture's RGBA8 CPU image.
void write_back(Magick::Image& image, tdc::TextureData* data);
// A Magick++ option name of the table (null: false in *given, true answered); false for a name
// that Magick++ does not know.
bool option_value(MagickPlugin& p, const char* op, MagickCore::CommandOption table, const char* what,
                  const char* name, bool* given, ssize_t* value);
// Whether the rectangle lies inside the image and holds a pixel at least.
bool rectangle_inside(MagickPlugin& p, const char* op, const Magick::Image& image, long long x, long long y,
                      unsigned long long width, unsigned long long height);
// The radius and sigma of the filters: finite, 0 to kMaxRadius (larger kernels take too long).
inline constexpr double kMaxRadius = 100.0;
bool radius_allowed(MagickPlugin& p, const char* op, double radius, double sigma = 0.0);
// The resize to exactly that size, with the filter named (null: Magick++'s default).
bool resize(MagickPlugin& p, const char* op, Magick::Image& image, unsigned long long width,
            unsigned long long height, const char* filter);
// The colour quantization and the posterization, with their numbers and names checked.
bool quantize(MagickPlugin& p, const char* op, Magick::Image& image, unsigned long long colors,
              const char* colorspace, unsigned long long tree_depth, const char* dither);
bool posterize(MagickPlugin& p, const char* op, Magick::Image& image, unsigned long long levels,
               const char* dither);
// A rectangle inside the image that leaves at least a pixel of it after a chop.
bool chop_allowed(MagickPlugin& p, const char* op, const Magick::Image& image, long long x, long long y,
                  unsigned long long width, unsigned long long height);
// Whether a resize size is 1 to kImageMaxSide a side.
bool size_allowed(MagickPlugin& p, const char* op, unsigned long long width, unsigned long long height);

}  // namespace magick_plugin
