// The image plugin's texture operations: the image kept per texture data, changed in place and
// written back into the texture's CPU image after every change.

#include <cmath>
#include <cstring>
#include <string>

#include "magick_plugin.h"

namespace magick_plugin {

namespace {

// Runs ImageMagick operations on images held in kept_, which is keyed by the address of the
// texture data. An image enters the map through texture_constitute, from the CPU pixels, or
// through the two read methods, from encoded bytes; until then the edits are refused. Each edit
// hands texture_op a callback that checks its arguments and changes a copy, and texture_op then
// writes that copy into the texture and keeps it. The public methods hold mutex_ for the whole
// call, so callbacks and keep_decoded run with it already held. Failures are reported under the
// operation's name and answered with false.
constexpr const char* kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The pass phrase lives in this string for the call only, and is wiped before its memory goes.
struct PassPhrase {
    // Built from a C string, so the pointer must not be null; both users test for that first.
    std::string text;
    explicit PassPhrase(const char* phrase) : text(phrase) {}
    // Runs on every way out of the scope, including an exception from the cipher call.
    ~PassPhrase() {
        // Through a volatile pointer the zeros count as visible writes; plain writes to memory
        // about to be freed could be dropped by the optimiser.
        volatile char* p = text.data();
        for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
    }
};

// Sets the pixel interpolation that the following wave, swirl or spread works with, so it must be
// called before them. False means the name was refused and the operation must stop.
bool interpolate(MagickPlugin& p, const char* op, Magick::Image& image, const char* name) {
    bool given = false;
    ssize_t method = 0;
    if (!option_value(p, op, MagickCore::MagickInterpolateOptions, "interpolation method", name, &given,
                      &method))
        return false;
    // Without a given name the image keeps the method it already has, which is not an error.
    if (given) image.interpolate(static_cast<Magick::InterpolatePixelMethod>(method));
    return true;
}

// Reports and answers false for NaN and both infinities; every finite value passes, whatever its
// sign or size. The message is only produced when the test fails, because || stops at a true left
// side.
bool finite(MagickPlugin& p, const char* op, double value) {
    return std::isfinite(value) || p.fail(op, "a number that is not finite");
}

}  // namespace

// The common frame of the edits. The callback gets a private copy and answers true to commit it,
// or false after reporting its own error. Exceptions, which is how Magick++ signals errors, are
// turned into a refusal here, so callbacks need no try block of their own.
template <class Change>
bool MagickPlugin::texture_op(const char* op, tdc::TextureData* data, Change&& change) {
    // Held until the write back and the replacement are done, so no other locked method sees the
    // texture and the kept image half updated.
    Lock lock(mutex_);
    if (!data) return refuse(op, "no texture data");
    // find and not operator[], which would add an empty image for a texture that was never read.
    auto kept = kept_.find(data);
    if (kept == kept_.end())
        return refuse(op, "the texture holds no image of the plugin (read or constitute one first)");
    try {
        // A copy: a failed change leaves the kept image as it was.
        Magick::Image image = kept->second;
        // No second message here: the callback has already said why.
        if (!change(image)) return false;
        // The write back comes before the replacement. If it throws, the line below is skipped and
        // the kept image is still the one from before the operation.
        write_back(image, data);
        kept->second = image;
    } catch (const std::exception& e) {
        // The text goes through "%s" because it may hold percent signs, for example from a file
        // name, which must not be taken as format directives.
        return refuse(op, "%s", e.what());
    }
    return true;
}

// Shared by the file and buffer reads, which take the lock before calling it. It decodes into a
// fresh image and replaces the kept one last, so bytes that don't decode leave the earlier image
// in place. The name may be null when the bytes come from memory.
bool MagickPlugin::keep_decoded(const char* op, tdc::TextureData* data, const unsigned char* bytes,
                                size_t size, const char* name) {
    if (!data) return refuse(op, "no texture data");
    Magick::Image image;
    if (!decode(*this, op, bytes, size, name, &image, false)) return false;
    try {
        write_back(image, data);
    } catch (const std::exception& e) {
        return refuse(op, "%s", e.what());
    }
    // Adds an entry for a texture seen for the first time and replaces the image of a known one; a
    // prior read or constitute is not required.
    kept_[data] = image;
    return true;
}

// Goes the other way from the edits: the texture's CPU pixels become the kept image. Nothing is
// written back, since the texture already shows these pixels. An image kept earlier for this
// texture is replaced.
bool MagickPlugin::texture_constitute(tdc::TextureData* data) {
    Lock lock(mutex_);
    if (!data) return refuse("texture_constitute", "no texture data");
    tdc::Texture* texture = data->get_texture();
    const tdc::u8* pixels = texture->get_pixels();
    // The import below reads four one-byte samples per pixel in a single layer, so 64 x 32 takes
    // 64 * 32 * 4 = 8192 bytes. Other layouts would be misread or read past their end, hence the
    // refusal.
    if (!pixels || texture->get_kind() != tdc::TEXTURE_KIND_2D || texture->get_channels() != 4 ||
        texture->has_float_channels() || texture->get_depth() != 1)
        return refuse("texture_constitute", "the texture has no 2D RGBA8 CPU image");
    try {
        Magick::Image image(texture->get_width(), texture->get_height(), "RGBA", Magick::CharPixel, pixels);
        // Magick++ also throws for warnings unless the image is quiet; with this set, a mere
        // warning in a later edit doesn't abort it.
        image.quiet(true);
        kept_[data] = image;
    } catch (const std::exception& e) {
        return refuse("texture_constitute", "%s", e.what());
    }
    return true;
}

// Reads the whole file into a local buffer that outlives the decoding. The && skips the decoding
// when the read failed. The last parameter is ignored.
bool MagickPlugin::texture_read(tdc::TextureData* data, const char* file, int) {
    Lock lock(mutex_);
    std::string bytes;
    return read_bytes(*this, "texture_read", file, &bytes) &&
           keep_decoded("texture_read", data, reinterpret_cast<const unsigned char*>(bytes.data()),
                        bytes.size(), file);
}

// Decodes from the caller's memory under no file name, hence the null passed on. The last
// parameter is ignored.
bool MagickPlugin::texture_read_from_buffer(tdc::TextureData* data, const unsigned char* bytes,
                                            unsigned long long size, int) {
    Lock lock(mutex_);
    if (!bytes || size == 0) return refuse("texture_read_from_buffer", "no bytes");
    return keep_decoded("texture_read_from_buffer", data, bytes, size, nullptr);
}

// Writes the kept image, not the texture's CPU pixels, so changes made to those by other means
// don't reach the file. It doesn't go through texture_op because there is nothing to write back.
bool MagickPlugin::texture_write(tdc::TextureData* data, const char* file) {
    Lock lock(mutex_);
    if (!data) return refuse("texture_write", "no texture data");
    auto kept = kept_.find(data);
    if (kept == kept_.end()) return refuse("texture_write", "the texture holds no image of the plugin");
    // Encoding works on a copy, so whatever it sets on the image stays out of the kept one.
    Magick::Image image = kept->second;
    return encode_to_file(*this, "texture_write", image, file);
}

// A callback that changes nothing: what remains of texture_op is the write back, which puts the
// kept image into the texture again.
bool MagickPlugin::texture_update(tdc::TextureData* data) {
    return texture_op("texture_update", data, [](Magick::Image&) { return true; });
}

// Uses the pointer only as a key and never reads through it; an unknown or null one erases nothing
// and still answers true. An entry left behind would be found again by a later texture data at the
// same address.
bool MagickPlugin::texture_cleanup(tdc::TextureData* data) {
    Lock lock(mutex_);
    kept_.erase(data);
    return true;
}

// With grey_only set, only pixels whose colour channels are equal are inverted.
bool MagickPlugin::texture_negate(tdc::TextureData* data, bool grey_only) {
    return texture_op("texture_negate", data, [&](Magick::Image& image) {
        image.negate(grey_only);
        return true;
    });
}

bool MagickPlugin::texture_blur(tdc::TextureData* data, double radius, double sigma) {
    return texture_op("texture_blur", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_blur", radius, sigma)) return false;
        image.blur(radius, sigma);
        return true;
    });
}

// The quantize helper both checks and changes, so its answer decides directly whether texture_op
// commits.
bool MagickPlugin::texture_quantize(tdc::TextureData* data, unsigned long long colors, const char* colorspace,
                                    unsigned long long tree_depth, const char* dither) {
    return texture_op("texture_quantize", data, [&](Magick::Image& image) {
        return quantize(*this, "texture_quantize", image, colors, colorspace, tree_depth, dither);
    });
}

bool MagickPlugin::texture_posterize(tdc::TextureData* data, unsigned long long levels, const char* dither) {
    return texture_op("texture_posterize", data, [&](Magick::Image& image) {
        return posterize(*this, "texture_posterize", image, levels, dither);
    });
}

// Chopping removes whole columns and rows and closes the gap: taking 10 x 20 out of a 100 x 80
// image leaves 90 x 60.
bool MagickPlugin::texture_chop(tdc::TextureData* data, long long x, long long y, unsigned long long width,
                                unsigned long long height) {
    return texture_op("texture_chop", data, [&](Magick::Image& image) {
        if (!chop_allowed(*this, "texture_chop", image, x, y, width, height)) return false;
        // Geometry takes the size first and the offset second, the reverse of this method's
        // parameters.
        image.chop(Magick::Geometry(width, height, x, y));
        return true;
    });
}

bool MagickPlugin::texture_crop(tdc::TextureData* data, long long x, long long y, unsigned long long width,
                                unsigned long long height) {
    return texture_op("texture_crop", data, [&](Magick::Image& image) {
        if (!rectangle_inside(*this, "texture_crop", image, x, y, width, height)) return false;
        image.crop(Magick::Geometry(width, height, x, y));
        // A crop keeps its place on the old canvas: a 30 x 20 piece cut at (10, 5) would still
        // carry that offset into later operations. The empty page makes it an image of its own.
        image.page(Magick::Geometry());
        return true;
    });
}

bool MagickPlugin::texture_resize(tdc::TextureData* data, unsigned long long width, unsigned long long height,
                                  const char* filter) {
    return texture_op("texture_resize", data, [&](Magick::Image& image) {
        return resize(*this, "texture_resize", image, width, height, filter);
    });
}

bool MagickPlugin::texture_sepia(tdc::TextureData* data, double threshold) {
    return texture_op("texture_sepia", data, [&](Magick::Image& image) {
        if (!finite(*this, "texture_sepia", threshold)) return false;
        image.sepiaTone(threshold);
        return true;
    });
}

// The third parameter is ignored: oilPaint is given a radius only, so no sigma is checked either.
bool MagickPlugin::texture_oil_paint(tdc::TextureData* data, double radius, double) {
    return texture_op("texture_oil_paint", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_oil_paint", radius)) return false;
        image.oilPaint(radius);
        return true;
    });
}

bool MagickPlugin::texture_encipher(tdc::TextureData* data, const char* passphrase) {
    return texture_op("texture_encipher", data, [&](Magick::Image& image) {
        // Tested before PassPhrase is built, since a std::string can't be made from a null
        // pointer.
        if (!passphrase || !*passphrase) return fail("texture_encipher", "no pass phrase");
        PassPhrase phrase(passphrase);
        image.encipher(phrase.text);
        return true;
    });
}

// Undoes texture_encipher when given the same phrase. It works on the kept image, so that must
// hold the enciphered pixels.
bool MagickPlugin::texture_decipher(tdc::TextureData* data, const char* passphrase) {
    return texture_op("texture_decipher", data, [&](Magick::Image& image) {
        if (!passphrase || !*passphrase) return fail("texture_decipher", "no pass phrase");
        PassPhrase phrase(passphrase);
        image.decipher(phrase.text);
        return true;
    });
}

bool MagickPlugin::texture_wave(tdc::TextureData* data, double amplitude, double wavelength,
                                const char* method) {
    // The amplitude test is written as a negated <= so that NaN, which fails every comparison, is
    // refused too. At the limit the height grows by 2 * side / 4, half of the largest side; an
    // amplitude of 100 turns 512 rows into 712.
    return texture_op("texture_wave", data, [&](Magick::Image& image) {
        // The wave adds twice its amplitude to the height.
        if (!finite(*this, "texture_wave", wavelength) || !(std::fabs(amplitude) <= tdc::kImageMaxSide / 4.0))
            return fail("texture_wave", "an amplitude past a quarter of the largest side, or no wavelength");
        if (!interpolate(*this, "texture_wave", image, method)) return false;
        image.wave(amplitude, wavelength);
        return true;
    });
}

// Mirrors along the main diagonal, so width and height change places: 64 x 32 becomes 32 x 64.
bool MagickPlugin::texture_transpose(tdc::TextureData* data) {
    return texture_op("texture_transpose", data, [](Magick::Image& image) {
        image.transpose();
        return true;
    });
}

bool MagickPlugin::texture_swirl(tdc::TextureData* data, double degrees, const char* method) {
    return texture_op("texture_swirl", data, [&](Magick::Image& image) {
        if (!finite(*this, "texture_swirl", degrees) || !interpolate(*this, "texture_swirl", image, method))
            return false;
        image.swirl(degrees);
        return true;
    });
}

bool MagickPlugin::texture_spread(tdc::TextureData* data, double amount, const char* method) {
    return texture_op("texture_spread", data, [&](Magick::Image& image) {
        // Refuses NaN along with values out of range. The cast to size_t below depends on it:
        // converting a negative or oversized double is undefined.
        if (!(amount >= 0.0 && amount <= tdc::kImageMaxSide))
            return fail("texture_spread", "an amount of 0 to the largest side is taken");
        if (!interpolate(*this, "texture_spread", image, method)) return false;
        // The cast drops the fraction: 2.9 spreads by 2.
        image.spread(static_cast<size_t>(amount));
        return true;
    });
}

bool MagickPlugin::texture_solarize(tdc::TextureData* data, double factor) {
    return texture_op("texture_solarize", data, [&](Magick::Image& image) {
        if (!finite(*this, "texture_solarize", factor)) return false;
        image.solarize(factor);
        return true;
    });
}

bool MagickPlugin::texture_sketch(tdc::TextureData* data, double radius, double sigma, double angle) {
    return texture_op("texture_sketch", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_sketch", radius, sigma) ||
            !finite(*this, "texture_sketch", angle))
            return false;
        image.sketch(radius, sigma, angle);
        return true;
    });
}

bool MagickPlugin::texture_motion_blur(tdc::TextureData* data, double radius, double sigma, double angle) {
    return texture_op("texture_motion_blur", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_motion_blur", radius, sigma) ||
            !finite(*this, "texture_motion_blur", angle))
            return false;
        image.motionBlur(radius, sigma, angle);
        return true;
    });
}

// Draws the text at the top centre of the image, white with a black outline so that it shows on
// both light and dark pixels.
bool MagickPlugin::texture_label(tdc::TextureData* data, const char* text) {
    return texture_op("texture_label", data, [&](Magick::Image& image) {
        if (!text || !*text) return fail("texture_label", "no text");
        // ImageMagick reads a text that starts with '@' from the file it names.
        if (*text == '@') return fail("texture_label", "a text may not start with '@'");
        image.font(kLabelFont);
        // An eighth of the height, but at least 12 points. The two cases meet without a jump, as
        // 96 / 8 = 12; 50 rows give 12 and 512 rows give 64.
        image.fontPointsize(image.rows() < 96 ? 12.0 : static_cast<double>(image.rows()) / 8.0);
        image.fillColor(Magick::Color("white"));
        image.strokeColor(Magick::Color("black"));
        image.annotate(text, Magick::NorthGravity);
        return true;
    });
}

// The width is passed on as the blur's radius, and is held to the same check as the other radii.
bool MagickPlugin::texture_gaussian_blur(tdc::TextureData* data, double width, double sigma) {
    return texture_op("texture_gaussian_blur", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_gaussian_blur", width, sigma)) return false;
        image.gaussianBlur(width, sigma);
        return true;
    });
}

// Mirrors top to bottom; texture_flop below mirrors left to right. Neither changes the size.
bool MagickPlugin::texture_flip(tdc::TextureData* data) {
    return texture_op("texture_flip", data, [](Magick::Image& image) {
        image.flip();
        return true;
    });
}

bool MagickPlugin::texture_flop(tdc::TextureData* data) {
    return texture_op("texture_flop", data, [](Magick::Image& image) {
        image.flop();
        return true;
    });
}

bool MagickPlugin::texture_enhance(tdc::TextureData* data) {
    return texture_op("texture_enhance", data, [](Magick::Image& image) {
        image.enhance();
        return true;
    });
}

bool MagickPlugin::texture_deskew(tdc::TextureData* data, double threshold) {
    return texture_op("texture_deskew", data, [&](Magick::Image& image) {
        if (!finite(*this, "texture_deskew", threshold)) return false;
        image.deskew(threshold);
        return true;
    });
}

bool MagickPlugin::texture_emboss(tdc::TextureData* data, double radius, double sigma) {
    return texture_op("texture_emboss", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_emboss", radius, sigma)) return false;
        image.emboss(radius, sigma);
        return true;
    });
}

bool MagickPlugin::texture_edge(tdc::TextureData* data, double radius) {
    return texture_op("texture_edge", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_edge", radius)) return false;
        image.edge(radius);
        return true;
    });
}

bool MagickPlugin::texture_despeckle(tdc::TextureData* data) {
    return texture_op("texture_despeckle", data, [](Magick::Image& image) {
        image.despeckle();
        return true;
    });
}

bool MagickPlugin::texture_charcoal(tdc::TextureData* data, double radius, double sigma) {
    return texture_op("texture_charcoal", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_charcoal", radius, sigma)) return false;
        image.charcoal(radius, sigma);
        return true;
    });
}

// Stretches the levels so that the darkest value found becomes black and the brightest the
// maximum.
bool MagickPlugin::texture_auto_level(tdc::TextureData* data) {
    return texture_op("texture_auto_level", data, [](Magick::Image& image) {
        image.autoLevel();
        return true;
    });
}

bool MagickPlugin::texture_add_noise(tdc::TextureData* data, const char* noise, double attenuate) {
    return texture_op("texture_add_noise", data, [&](Magick::Image& image) {
        bool given = false;
        ssize_t type = 0;
        if (!finite(*this, "texture_add_noise", attenuate) ||
            !option_value(*this, "texture_add_noise", MagickCore::MagickNoiseOptions, "noise type", noise,
                          &given, &type))
            return false;
        // A missing name passes option_value with given still false. Interpolation can fall back
        // on the image's setting, but noise has no default here, so this is an error.
        if (!given) return fail("texture_add_noise", "no noise type");
        image.attenuate(attenuate);
        image.addNoise(static_cast<Magick::NoiseType>(type));
        return true;
    });
}

bool MagickPlugin::texture_sharpen(tdc::TextureData* data, double radius, double sigma) {
    return texture_op("texture_sharpen", data, [&](Magick::Image& image) {
        if (!radius_allowed(*this, "texture_sharpen", radius, sigma)) return false;
        image.sharpen(radius, sigma);
        return true;
    });
}

}  // namespace magick_plugin
