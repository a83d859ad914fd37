#pragma once
// Textures, exported to hosts and native plugins. The first argument is the window by id (0: the
// current window); without it every function answers false. A creator writes the new texture's id
// into out_id (when given) on success only; a failed creation leaves no record behind.

#include "tdn/export.h"

// From an image file. Relative names are joined to the demo directory unless absolute is set.
TDN_API bool tdn_texture_create_from_file(int window, int* out_id, const char* file, int pixel_format,
                                          bool absolute, bool mipmaps, bool gpu_compression, bool s3tc,
                                          bool free_cpu_image);
TDN_API bool tdn_texture_create_from_file_v2(int window, int* out_id, const char* file, int pixel_format,
                                             bool absolute, bool mipmaps, const char* compression_format,
                                             bool free_cpu_image);
TDN_API bool tdn_texture_create_from_file_v3(int window, int* out_id, const char* path, bool upload,
                                             int pixel_format, unsigned long long ignored_a, bool ignored_b,
                                             bool mipmaps, const char* compression_format,
                                             bool free_cpu_image);
// From encoded image bytes that stay the caller's.
TDN_API bool tdn_texture_create_from_buffer(int window, int* out_id, unsigned char* bytes,
                                            unsigned long long size, bool upload, int pixel_format,
                                            unsigned long long ignored_a, bool ignored_b, bool mipmaps,
                                            const char* compression_format, bool free_cpu_image,
                                            unsigned char* ignored_key, unsigned int ignored_key_length);
TDN_API bool tdn_texture_create_from_memory(int window, int* out_id, unsigned char* bytes,
                                            unsigned long long size, int pixel_format, bool mipmaps,
                                            bool gpu_compression, bool s3tc, bool free_cpu_image);

// The compression format of a texture of the window: "" (none), "DXT1", "DXT3" or "DXT5".
TDN_API bool tdn_texture_set_compression_format(int window, int texture_id, const char* compression_format);
