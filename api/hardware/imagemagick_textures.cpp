// The exported ImageMagick texture operations: creators that decode into new texture records over
// the shared creation steps, and in-place operations on the image data of a window's texture.

#include "api/gpu/texture_create.h"
#include "api/hardware/imagemagick_access.h"
#include "engine/engine_state.h"
#include "engine/window3d.h"
#include "scripting/demo_sources.h"
#include "tdc/texture.h"
#include "tdn/imagemagick.h"

namespace {

// Mipmaps, then the upload when asked; the CPU image goes only after an upload.
tdn::TextureCreation decoded_texture(const char* name, bool mipmaps, bool free_image, bool upload,
                                     std::function<bool(tdc::Texture*)> decode, std::string message) {
    // Collects the choices that the three creators share; nothing is decoded until texture_create
    // runs the stored load function.
    tdn::TextureCreation c;
    c.name = name;
    // The step is set for every creator, while the caller's own choice travels separately in
    // c.mipmaps.
    c.steps.mipmaps = true;
    c.mipmaps = mipmaps;
    c.steps.upload = upload;
    // With free_image true and upload false this is false: the CPU image would then be the only
    // copy of the decoded pixels.
    c.free_cpu_image = upload && free_image;
    // The creators' functions capture by reference, so c.load may run only while the creator that
    // made it is still active.
    c.load = std::move(decode);
    c.message = std::move(message);
    return c;
}

// The plugin and the image data of the window's texture, in that order; null (traced) when either
// is missing or the node is no texture.
tdc::ImageMagickPlugin* in_place_target(int window, int texture, tdc::TextureData** data,
                                        const tdn::CallSite& site = tdn::CallSite::current()) {
    // The plugin is fetched first, so without one the window is not searched and *data is left as
    // it was.
    tdc::ImageMagickPlugin* p = tdn::imagemagick(site);
    if (!p) return nullptr;
    // Asking for NODE_TYPE_TEXTURE is what makes the downcast valid; with another node type the
    // cast would yield a pointer to the wrong class.
    auto* node = static_cast<tdc::Texture*>(tdn::window3d_node(
        static_cast<tdn::u32>(window), static_cast<tdn::u32>(texture), tdc::NODE_TYPE_TEXTURE, site));
    if (!node) return nullptr;
    *data = node->get_data_ptr();
    // A non-null answer tells the caller that *data has been set, which is why the macro below
    // tests only the plugin.
    return p;
}

}  // namespace

// Checks plugin and file name before any creation step, then lets texture_create call the plugin's
// reader on the new texture's image data. The file name also serves as the texture's name.
bool tdn_imagemagick_texture_create_from_file(int window, int* texture, const char* file, int option,
                                              bool mipmaps, bool free_image, bool upload) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    if (!p) return false;
    if (tdn::texture_empty_text(file)) return TDN_FAIL("no image file name");
    tdn::TextureCreation c = decoded_texture(
        file, mipmaps, free_image, upload,
        [&](tdc::Texture* t) { return p->texture_read(t->get_data_ptr(), file, option); },
        tdn::texture_failed_message("ImageMagick did not decode the texture", file));
    // Only this creator records a file name; the zip and buffer creators have no file of their own
    // that holds just the image.
    c.file_name = file;
    return tdn::texture_create(window, texture, c);
}

// Reads the whole entry into memory first and decodes from there, so a missing or empty entry
// fails before texture_create is called. The texture is named after the entry, not the zip file.
bool tdn_imagemagick_texture_create_from_zip_file(int window, int* texture, const char* zip_file,
                                                  const char* entry, int option, bool mipmaps,
                                                  bool free_image, bool upload) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    if (!p) return false;
    if (tdn::texture_empty_text(entry)) return TDN_FAIL("no zip entry name");
    tdn::u64 size = 0;
    // The block owns the entry's bytes and must live until texture_create returns, because the
    // decode function reads them through a reference.
    const tdc::utils::ZipBlock bytes = tdn::demo_read_entry(tdn::engine_kernel(), zip_file, entry, &size);
    if (!bytes || size == 0) return TDN_FAIL("no entry %s with bytes in the demo's zip sources", entry);
    tdn::TextureCreation c = decoded_texture(
        entry, mipmaps, free_image, upload,
        [&](tdc::Texture* t) {
            // size is the value demo_read_entry stored, captured by reference like the block
            // itself.
            return p->texture_read_from_buffer(t->get_data_ptr(), bytes.get(), size, option);
        },
        tdn::texture_failed_message("ImageMagick did not decode the texture", entry));
    return tdn::texture_create(window, texture, c);
}

// The bytes stay the caller's: they are neither copied nor freed here, and must remain valid until
// the call returns. A null pointer or a size of 0 is refused before any texture is created.
bool tdn_imagemagick_texture_create_from_buffer(int window, int* texture, unsigned char* data,
                                                unsigned long long size, int option, bool mipmaps,
                                                bool free_image, bool upload) {
    tdc::ImageMagickPlugin* p = tdn::imagemagick();
    if (!p) return false;
    if (!data || size == 0) return TDN_FAIL("no bytes to decode");
    // A buffer brings no file or entry name, so the name is null and the failure message is a
    // fixed text.
    tdn::TextureCreation c = decoded_texture(
        nullptr, mipmaps, free_image, upload,
        [&](tdc::Texture* t) { return p->texture_read_from_buffer(t->get_data_ptr(), data, size, option); },
        "ImageMagick did not decode the texture from the buffer");
    return tdn::texture_create(window, texture, c);
}

// The plugin's answer for the window's texture, or false before it is called.
#define TDN_IMAGEMAGICK_IN_PLACE(op, ...)                                \
    tdc::TextureData* data = nullptr;                                    \
    tdc::ImageMagickPlugin* p = in_place_target(window, texture, &data); \
    return p && p->texture_##op(__VA_ARGS__)

// Like the functions after it, relies on the macro for its whole body. The macro uses the
// parameters by the names window and texture, declares data and p itself, and ends in a return, so
// a parameter called data would clash and nothing may follow it. The first argument is pasted into
// the slot name: constitute calls p->texture_constitute.
bool tdn_imagemagick_texture_constitute(int window, int texture) {
    TDN_IMAGEMAGICK_IN_PLACE(constitute, data);
}

// Decodes into a texture that already exists. Unlike tdn_imagemagick_texture_create_from_file it
// does not test the file name, and it runs none of the creation steps such as mipmaps or upload.
bool tdn_imagemagick_texture_read(int window, int texture, char const* file, int option) {
    TDN_IMAGEMAGICK_IN_PLACE(read, data, file, option);
}

// The false answer does not tell a missing texture from a failed write; the trace does so for the
// lookup.
bool tdn_imagemagick_texture_write(int window, int texture, char const* file) {
    TDN_IMAGEMAGICK_IN_PLACE(write, data, file);
}

bool tdn_imagemagick_texture_update(int window, int texture) { TDN_IMAGEMAGICK_IN_PLACE(update, data); }

bool tdn_imagemagick_texture_cleanup(int window, int texture) { TDN_IMAGEMAGICK_IN_PLACE(cleanup, data); }

bool tdn_imagemagick_texture_negate(int window, int texture, bool grey_only) {
    TDN_IMAGEMAGICK_IN_PLACE(negate, data, grey_only);
}

bool tdn_imagemagick_texture_blur(int window, int texture, double radius, double sigma) {
    TDN_IMAGEMAGICK_IN_PLACE(blur, data, radius, sigma);
}

// The arguments after data keep the order of the file version, tdn_imagemagick_file_quantize.
bool tdn_imagemagick_texture_quantize(int window, int texture, unsigned long long colors,
                                      char const* colorspace, unsigned long long tree_depth,
                                      char const* dither) {
    TDN_IMAGEMAGICK_IN_PLACE(quantize, data, colors, colorspace, tree_depth, dither);
}

bool tdn_imagemagick_texture_posterize(int window, int texture, unsigned long long levels,
                                       char const* dither) {
    TDN_IMAGEMAGICK_IN_PLACE(posterize, data, levels, dither);
}

// Offsets may be negative, but a negative width or height turns into a huge unsigned value on the
// way in; no bounds are compared with the image here.
bool tdn_imagemagick_texture_chop(int window, int texture, long long x, long long y, unsigned long long width,
                                  unsigned long long height) {
    TDN_IMAGEMAGICK_IN_PLACE(chop, data, x, y, width, height);
}

bool tdn_imagemagick_texture_crop(int window, int texture, long long x, long long y, unsigned long long width,
                                  unsigned long long height) {
    TDN_IMAGEMAGICK_IN_PLACE(crop, data, x, y, width, height);
}

bool tdn_imagemagick_texture_resize(int window, int texture, unsigned long long width,
                                    unsigned long long height, char const* filter) {
    TDN_IMAGEMAGICK_IN_PLACE(resize, data, width, height, filter);
}

// The threshold is passed on without a range check or a change of unit.
bool tdn_imagemagick_texture_sepia(int window, int texture, double threshold) {
    TDN_IMAGEMAGICK_IN_PLACE(sepia, data, threshold);
}

bool tdn_imagemagick_texture_oil_paint(int window, int texture, double radius, double sigma) {
    TDN_IMAGEMAGICK_IN_PLACE(oil_paint, data, radius, sigma);
}

// The passphrase goes straight to the plugin; no copy is kept here, so the caller must supply it
// again for tdn_imagemagick_texture_decipher.
bool tdn_imagemagick_texture_encipher(int window, int texture, char const* passphrase) {
    TDN_IMAGEMAGICK_IN_PLACE(encipher, data, passphrase);
}

bool tdn_imagemagick_texture_decipher(int window, int texture, char const* passphrase) {
    TDN_IMAGEMAGICK_IN_PLACE(decipher, data, passphrase);
}

// amplitude and wavelength are both doubles, so a swapped pair compiles and simply gives a
// different call.
bool tdn_imagemagick_texture_wave(int window, int texture, double amplitude, double wavelength,
                                  char const* interpolate) {
    TDN_IMAGEMAGICK_IN_PLACE(wave, data, amplitude, wavelength, interpolate);
}

bool tdn_imagemagick_texture_transpose(int window, int texture) { TDN_IMAGEMAGICK_IN_PLACE(transpose, data); }

bool tdn_imagemagick_texture_swirl(int window, int texture, double degrees, char const* interpolate) {
    TDN_IMAGEMAGICK_IN_PLACE(swirl, data, degrees, interpolate);
}

bool tdn_imagemagick_texture_spread(int window, int texture, double amount, char const* interpolate) {
    TDN_IMAGEMAGICK_IN_PLACE(spread, data, amount, interpolate);
}

bool tdn_imagemagick_texture_solarize(int window, int texture, double factor) {
    TDN_IMAGEMAGICK_IN_PLACE(solarize, data, factor);
}

// Takes the same three doubles as the motion blur below, in the same order: radius, sigma, angle.
bool tdn_imagemagick_texture_sketch(int window, int texture, double radius, double sigma, double angle) {
    TDN_IMAGEMAGICK_IN_PLACE(sketch, data, radius, sigma, angle);
}

bool tdn_imagemagick_texture_motion_blur(int window, int texture, double radius, double sigma, double angle) {
    TDN_IMAGEMAGICK_IN_PLACE(motion_blur, data, radius, sigma, angle);
}

bool tdn_imagemagick_texture_label(int window, int texture, char const* text) {
    TDN_IMAGEMAGICK_IN_PLACE(label, data, text);
}

// The first number is a width here, where the plain blur takes a radius.
bool tdn_imagemagick_texture_gaussian_blur(int window, int texture, double width, double sigma) {
    TDN_IMAGEMAGICK_IN_PLACE(gaussian_blur, data, width, sigma);
}

bool tdn_imagemagick_texture_flip(int window, int texture) { TDN_IMAGEMAGICK_IN_PLACE(flip, data); }

bool tdn_imagemagick_texture_flop(int window, int texture) { TDN_IMAGEMAGICK_IN_PLACE(flop, data); }

bool tdn_imagemagick_texture_enhance(int window, int texture) { TDN_IMAGEMAGICK_IN_PLACE(enhance, data); }

bool tdn_imagemagick_texture_deskew(int window, int texture, double threshold) {
    TDN_IMAGEMAGICK_IN_PLACE(deskew, data, threshold);
}

bool tdn_imagemagick_texture_emboss(int window, int texture, double radius, double sigma) {
    TDN_IMAGEMAGICK_IN_PLACE(emboss, data, radius, sigma);
}

bool tdn_imagemagick_texture_edge(int window, int texture, double radius) {
    TDN_IMAGEMAGICK_IN_PLACE(edge, data, radius);
}

bool tdn_imagemagick_texture_despeckle(int window, int texture) { TDN_IMAGEMAGICK_IN_PLACE(despeckle, data); }

bool tdn_imagemagick_texture_charcoal(int window, int texture, double radius, double sigma) {
    TDN_IMAGEMAGICK_IN_PLACE(charcoal, data, radius, sigma);
}

bool tdn_imagemagick_texture_auto_level(int window, int texture) {
    TDN_IMAGEMAGICK_IN_PLACE(auto_level, data);
}

// The noise text comes before the number, and it is not compared with a list of known names here.
bool tdn_imagemagick_texture_add_noise(int window, int texture, char const* noise, double attenuate) {
    TDN_IMAGEMAGICK_IN_PLACE(add_noise, data, noise, attenuate);
}

// As with the other in-place operations, the plugin's answer is returned as it is; no upload is
// started from here afterwards.
bool tdn_imagemagick_texture_sharpen(int window, int texture, double radius, double sigma) {
    TDN_IMAGEMAGICK_IN_PLACE(sharpen, data, radius, sigma);
}
