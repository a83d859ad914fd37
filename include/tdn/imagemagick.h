#pragma once
// The exported ImageMagick family: image files processed by the image plugin of kind "ImageMagick"
// (tdc/imagemagick_plugin.h says what the engine's own plugin file accepts), and textures that it
// decodes and changes in place.
//
// Every function obtains the plugin through its getter, loading the file registered for the kind on
// first use; without one each answers false. File paths are handed to the plugin as given (relative
// ones to the working directory, not the demo directory), and so are every number and text.

#include "tdn/export.h"

// True when the plugin is loaded (or loads now).
TDN_API bool tdn_imagemagick_load_plugin();

// "<format> <width>x<height>" into `text` (64 bytes); the sizes of the header, no pixel decoded.
TDN_API bool tdn_imagemagick_file_ping(const char* file, unsigned long long* width,
                                       unsigned long long* height, char* text);
// The EXIF properties: index 0xFFFFFFFF writes their count (and traces them with `log`), another
// index copies one property's name (128 bytes) and value (256 bytes).
TDN_API bool tdn_imagemagick_file_exif_info(const char* file, unsigned long long* count,
                                            unsigned long long index, char* name, char* value, char* extra_a,
                                            char* extra_b, bool log);
TDN_API bool tdn_imagemagick_file_convert(const char* in, const char* out, bool strip);
TDN_API bool tdn_imagemagick_file_resize(const char* in, const char* out, unsigned long long width,
                                         unsigned long long height, const char* filter);
TDN_API bool tdn_imagemagick_file_chop(const char* in, const char* out, long long x, long long y,
                                       unsigned long long width, unsigned long long height);
TDN_API bool tdn_imagemagick_file_crop(const char* in, const char* out, long long x, long long y,
                                       unsigned long long width, unsigned long long height);
TDN_API bool tdn_imagemagick_file_quantize(const char* in, const char* out, unsigned long long colors,
                                           const char* colorspace, unsigned long long tree_depth,
                                           const char* dither);
TDN_API bool tdn_imagemagick_file_negate(const char* in, const char* out, bool grey_only);
TDN_API bool tdn_imagemagick_file_posterize(const char* in, const char* out, unsigned long long levels,
                                            const char* dither);
TDN_API bool tdn_imagemagick_file_blur(const char* in, const char* out, double radius, double sigma);

// New textures of the window decoded by the plugin: the record goes into the scene registry and
// the window's copy, and only a successful decode keeps it (a failed one leaves both as they were).
// Then mipmaps as asked, the upload when `upload`, and after an upload (only then) the CPU image is
// freed when `free_image`. The id goes to *texture when it is not null. The zip creator reads the
// entry from the demo's zip sources; the buffer creator leaves the caller's bytes as they are.
TDN_API bool tdn_imagemagick_texture_create_from_file(int window, int* texture, const char* file, int option,
                                                      bool mipmaps, bool free_image, bool upload);
TDN_API bool tdn_imagemagick_texture_create_from_zip_file(int window, int* texture, const char* zip_file,
                                                          const char* entry, int option, bool mipmaps,
                                                          bool free_image, bool upload);
TDN_API bool tdn_imagemagick_texture_create_from_buffer(int window, int* texture, unsigned char* data,
                                                        unsigned long long size, int option, bool mipmaps,
                                                        bool free_image, bool upload);

// In place on the image data of the window's texture (a node of another type answers false without
// calling the plugin); each writes the changed image back into the texture's CPU image, and none
// uploads it.
TDN_API bool tdn_imagemagick_texture_constitute(int window, int texture);
TDN_API bool tdn_imagemagick_texture_read(int window, int texture, char const* file, int option);
TDN_API bool tdn_imagemagick_texture_write(int window, int texture, char const* file);
TDN_API bool tdn_imagemagick_texture_update(int window, int texture);
TDN_API bool tdn_imagemagick_texture_cleanup(int window, int texture);
TDN_API bool tdn_imagemagick_texture_negate(int window, int texture, bool grey_only);
TDN_API bool tdn_imagemagick_texture_blur(int window, int texture, double radius, double sigma);
TDN_API bool tdn_imagemagick_texture_quantize(int window, int texture, unsigned long long colors,
                                              char const* colorspace, unsigned long long tree_depth,
                                              char const* dither);
TDN_API bool tdn_imagemagick_texture_posterize(int window, int texture, unsigned long long levels,
                                               char const* dither);
TDN_API bool tdn_imagemagick_texture_chop(int window, int texture, long long x, long long y,
                                          unsigned long long width, unsigned long long height);
TDN_API bool tdn_imagemagick_texture_crop(int window, int texture, long long x, long long y,
                                          unsigned long long width, unsigned long long height);
TDN_API bool tdn_imagemagick_texture_resize(int window, int texture, unsigned long long width,
                                            unsigned long long height, char const* filter);
TDN_API bool tdn_imagemagick_texture_sepia(int window, int texture, double threshold);
TDN_API bool tdn_imagemagick_texture_oil_paint(int window, int texture, double radius, double sigma);
TDN_API bool tdn_imagemagick_texture_encipher(int window, int texture, char const* passphrase);
TDN_API bool tdn_imagemagick_texture_decipher(int window, int texture, char const* passphrase);
TDN_API bool tdn_imagemagick_texture_wave(int window, int texture, double amplitude, double wavelength,
                                          char const* interpolate);
TDN_API bool tdn_imagemagick_texture_transpose(int window, int texture);
TDN_API bool tdn_imagemagick_texture_swirl(int window, int texture, double degrees, char const* interpolate);
TDN_API bool tdn_imagemagick_texture_spread(int window, int texture, double amount, char const* interpolate);
TDN_API bool tdn_imagemagick_texture_solarize(int window, int texture, double factor);
TDN_API bool tdn_imagemagick_texture_sketch(int window, int texture, double radius, double sigma,
                                            double angle);
TDN_API bool tdn_imagemagick_texture_motion_blur(int window, int texture, double radius, double sigma,
                                                 double angle);
TDN_API bool tdn_imagemagick_texture_label(int window, int texture, char const* text);
TDN_API bool tdn_imagemagick_texture_gaussian_blur(int window, int texture, double width, double sigma);
TDN_API bool tdn_imagemagick_texture_flip(int window, int texture);
TDN_API bool tdn_imagemagick_texture_flop(int window, int texture);
TDN_API bool tdn_imagemagick_texture_enhance(int window, int texture);
TDN_API bool tdn_imagemagick_texture_deskew(int window, int texture, double threshold);
TDN_API bool tdn_imagemagick_texture_emboss(int window, int texture, double radius, double sigma);
TDN_API bool tdn_imagemagick_texture_edge(int window, int texture, double radius);
TDN_API bool tdn_imagemagick_texture_despeckle(int window, int texture);
TDN_API bool tdn_imagemagick_texture_charcoal(int window, int texture, double radius, double sigma);
TDN_API bool tdn_imagemagick_texture_auto_level(int window, int texture);
TDN_API bool tdn_imagemagick_texture_add_noise(int window, int texture, char const* noise, double attenuate);
TDN_API bool tdn_imagemagick_texture_sharpen(int window, int texture, double radius, double sigma);
