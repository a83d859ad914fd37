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

// From an HDR image file (Radiance .hdr, or any image), decoded into floats.
TDN_API bool tdn_texture_create_hdr_from_file_v1(int window, int* out_id, const char* path, bool upload,
                                                 int pixel_format, unsigned long long ignored_a, bool ignored_b,
                                                 bool mipmaps, const char* compression_format,
                                                 bool free_cpu_image);
// From an entry of a zip archive (a memory zip, a zip file, or the demo's own archives, "::zip::").
// With a key (non-null, of non-zero length) the entry's bytes are deciphered first; the key stays
// the caller's.
TDN_API bool tdn_texture_create_from_zip_file_v1(int window, int* out_id, const char* zip_file, const char* file,
                                                 bool upload, int pixel_format, unsigned long long ignored_a,
                                                 bool ignored_b, bool mipmaps, const char* compression_format,
                                                 bool free_cpu_image, unsigned char* key,
                                                 unsigned int key_length);
TDN_API bool tdn_texture_create_hdr_from_zip_file_v1(int window, int* out_id, const char* zip_file,
                                                     const char* file, bool upload, int pixel_format,
                                                     unsigned long long ignored_a, bool ignored_b, bool mipmaps,
                                                     const char* compression_format, bool free_cpu_image,
                                                     unsigned char* key, unsigned int key_length);
// From the blob in a column of the current row of an SQLite3 database (by its id); a key
// deciphers a copy, and the database's bytes stay as they are.
TDN_API bool tdn_texture_create_from_sqlite3_blob(int window, int* out_id, int database, int column, bool upload,
                                                  int pixel_format, unsigned long long ignored_a, bool ignored_b,
                                                  bool mipmaps, const char* compression_format,
                                                  bool free_cpu_image, unsigned char* key,
                                                  unsigned int key_length);
// A font atlas of printable ASCII: the pixel height, then the atlas's width and height.
TDN_API bool tdn_texture_create_from_truetype_file(int window, int* out_id, const char* file, float value,
                                                   int int_a, int int_b);
// Cube maps from six faces in the order +x, -x, +y, -y, +z, -z: files, or entries of a zip.
TDN_API bool tdn_texture_cube_create_from_file(int window, int* out_id, const char** faces, int pixel_format,
                                               bool absolute, bool mipmaps);
TDN_API bool tdn_texture_cube_create_from_zip_file(int window, int* out_id, const char* zip_file,
                                                   const char** faces, int pixel_format, bool mipmaps);
// The image codec plugin that decodes 2D images, by name; null returns to the built-in codec.
TDN_API bool tdn_texture_set_current_image_codec_name(int window, const char* name);

// From a data library: a native library exporting "data_get_buffer_size" and "data_get_buffer"
// (both taking the image name), loaded for the call and unloaded on every path. The library is
// opened as named and never searched for: a bare name is the file in the current directory. The
// image is decoded with pixel format 1; pixel_format is the GPU copy's.
TDN_API bool tdn_texture_create_from_dynlib(int window, const char* library, bool absolute, const char* name,
                                            int* out_id, int pixel_format);
TDN_API bool tdn_texture_create_from_dynlib_v2(int window, const char* library, const char* name, int* out_id,
                                               int pixel_format, bool upload, int mipmaps,
                                               const char* compression_format, bool free_cpu_image,
                                               unsigned long long ignored_a);
TDN_API bool tdn_texture_cube_create_from_dynlib(int window, const char* library, bool absolute, const char** names,
                                                 int* out_id, int pixel_format);
// Generated by the loaded heman plugin (false while there is none): one texture, or three written
// in order. positions holds count integers and colours count colours of three bytes.
TDN_API bool tdn_texture_heman_generate_color_gradient(int window, int* out_id, int value_a, int count,
                                                       int* positions, unsigned char* colours);
TDN_API bool tdn_texture_heman_generate_island_map(int window, int* out_id_1, int* out_id_2, int* out_id_3,
                                                   int value_a, int value_b, int value_c, int count,
                                                   int* positions, unsigned char* colours);
TDN_API bool tdn_texture_heman_generate_planet_map(int window, int* out_id_1, int* out_id_2, int* out_id_3,
                                                   int value_a, int value_b, int value_c, int count,
                                                   int* positions, unsigned char* colours);

// The compression format of a texture of the window: "" (none), "DXT1", "DXT3" or "DXT5".
TDN_API bool tdn_texture_set_compression_format(int window, int texture_id, const char* compression_format);

// Empty textures of a pixel format (1 RGB8, 2 RGBA8, 3 RGB32F, 4 RGBA32F), at most 16384 texels a
// side and 2048 layers; a 2D array reaches the GPU only through tdn_texture_upload_texture_2d_array.
TDN_API bool tdn_texture_create_1d(int window, int* out_id, unsigned long long width, int pixel_format);
TDN_API bool tdn_texture_create_2d(int window, int* out_id, unsigned long long width, unsigned long long height,
                                   int pixel_format, bool mipmaps);
TDN_API bool tdn_texture_create_2d_array(int window, int* out_id, unsigned long long width,
                                         unsigned long long height, unsigned long long layers, int pixel_format);
TDN_API bool tdn_texture_create_cubemap(int window, int* out_id, unsigned long long size, int pixel_format,
                                        bool mipmaps);
// A texture sharing a colour buffer of a render target of the window's renderer; the buffer stays
// while either holds it.
TDN_API bool tdn_texture_create_2d_from_rt(int window, int* out_id, int render_target_id,
                                           unsigned long long color_index);
// The rectangle r0 to r3 is x, y, width and height of the source, copied to the destination's
// origin. A sub-texture takes the rectangle's size; its id is written before the copy, and the
// texture stays when the copy fails (the answer is then false).
TDN_API bool tdn_texture_create_from_sub_texture(int window, int source_id, int* out_id, int r0, int r1, int r2,
                                                 int r3);
TDN_API bool tdn_texture_copy_sub_texture(int window, int source_id, int destination_id, int r0, int r1, int r2,
                                          int r3);
// One layer of a 2D array from an image file of the array's size (the name used as it is).
TDN_API bool tdn_texture_load_texture_2d_array_layer_from_file(int window, int texture_id,
                                                               unsigned long long layer, const char* file);
// Uploads answer the renderer's result; the CPU image is released (when asked) only after a
// successful upload.
TDN_API bool tdn_texture_upload_texture_2d_array(int window, int texture_id, unsigned long long value,
                                                 bool d3d12_flag, bool mipmaps, const char* compression_format,
                                                 bool free_cpu_image);
TDN_API bool tdn_texture_upload_to_gpu_memory(int window, int texture_id, unsigned long long value,
                                              bool d3d12_flag, bool free_cpu_image);
TDN_API bool tdn_texture_unload_from_gpu_memory(int window, int texture_id);
// Writes the CPU image as PNG, JPEG, BMP, TGA or HDR (image_type "png", "jpg", "bmp", "tga",
// "hdr", else by the file's extension; options such as "quality_80"). With read_back, textures of
// pixel formats 1 to 4 are read back from the GPU first, and a failed read-back writes nothing.
TDN_API bool tdn_texture_write_to_file(int window, int texture_id, const char* file, bool read_back, bool flip,
                                       const char* image_type, const char* options);

// Texture units and image units. A texture id that names no texture (or a null texture pointer)
// clears the unit through the renderer, which answers. The `_ptr` forms take the renderer and the
// texture as pointers; a null renderer answers false.
TDN_API bool TDN_C_Texture_Activate(int window, int texture, int unit);
TDN_API bool TDN_C_Texture_Activate_ptr(void* renderer, void* texture, int unit);
TDN_API bool TDN_C_Texture_Deactivate(int window, int texture, int unit);
TDN_API bool TDN_C_Texture_Deactivate_ptr(void* renderer, void* texture, int unit);
// Access from the text's leading characters: "GL_WRITE_ONLY" 1, "GL_READ_ONLY" 2, anything else 0
// (read and write). The `_ptr` forms take the code.
TDN_API bool tdn_texture_image_bind(int window, int texture, unsigned long long unit, const char* access);
TDN_API bool tdn_texture_image_bind_ptr(void* renderer, void* texture, unsigned long long unit, int access);
TDN_API bool tdn_texture_image_unbind(int window, int texture, unsigned long long unit, const char* access);
TDN_API bool tdn_texture_image_unbind_ptr(void* renderer, void* texture, unsigned long long unit, int access);
// Bindless residency: on for a non-zero flag, off for 0.
TDN_API bool tdn_texture_bindless_make_resident(int window, int texture, int resident);
TDN_API bool TDN_C_Texture_ResetTextureUnit(int window, unsigned long long unit);
TDN_API bool TDN_C_Texture_ResetTextureUnit_ptr(void* renderer, unsigned long long unit);
// Render-target buffers sampled on a unit. A render target that the renderer does not know resets
// the unit and answers false; else the renderer answers. The colour index passes its low 32 bits.
TDN_API bool tdn_texture_bind_rt_color_cubemap(int window, int render_target, int unit);
TDN_API bool tdn_texture_bind_rt_depth_cubemap(int window, int render_target, int unit);
TDN_API bool TDN_C_Texture_Activate_RT_Color(int window, int render_target, unsigned long long color_index,
                                            int unit);
TDN_API bool TDN_C_Texture_Activate_Rect_RT_Color(int window, int render_target, int unit);
TDN_API bool TDN_C_Texture_Activate_RT_Depth(int window, int render_target, int unit);
// Filtering (1 none, 2 bilinear, 3 trilinear), then addressing (1 repeat, 2 clamp, 3 mirror), then
// anisotropy; false when any of the three fails.
TDN_API bool tdn_texture_set_sampler_params(int window, int texture, int filtering, int addressing,
                                            float anisotropy);
TDN_API bool tdn_texture_d3d12_bind_root(int window);

// Texels as four floats (red, green, blue, alpha), converted from and to the texture's CPU image.
// Coordinates, indices (y * width + x) and layers past the image, a texture without a CPU image and
// a null rgba answer false.
TDN_API bool tdn_texture_set_texel_1d(int window, int texture, unsigned long long x, float* rgba);
TDN_API bool tdn_texture_get_texel_1d(int window, int texture, unsigned long long x, float* rgba);
TDN_API bool tdn_texture_set_texel_2d(int window, int texture, unsigned long long x, unsigned long long y,
                                      float* rgba);
TDN_API bool tdn_texture_get_texel_2d(int window, int texture, unsigned long long x, unsigned long long y,
                                      float* rgba);
TDN_API bool tdn_texture_set_texel_2d_v2(int window, int texture, unsigned long long index, float* rgba);
TDN_API bool tdn_texture_get_texel_2d_v2(int window, int texture, unsigned long long index, float* rgba);
TDN_API bool tdn_texture_set_texel_2d_array_v1(int window, int texture, unsigned long long x, unsigned long long y,
                                               unsigned long long layer, float* rgba);
TDN_API bool tdn_texture_get_texel_2d_array_v1(int window, int texture, unsigned long long x, unsigned long long y,
                                               unsigned long long layer, float* rgba);
TDN_API bool tdn_texture_set_texel_2d_array_v2(int window, int texture, unsigned long long index,
                                               unsigned long long layer, float* rgba);
TDN_API bool tdn_texture_get_texel_2d_array_v2(int window, int texture, unsigned long long index,
                                               unsigned long long layer, float* rgba);

// The GPU copy read back into the CPU image: pixel formats 1 and 2 in bytes, 3 and 4 in floats;
// any other format answers false and reads nothing.
TDN_API bool tdn_texture_gpu_mem_to_cpu_mem(int window, int texture);
// The GPU copy refreshed from the CPU image: all of it, or a rectangle inside the texture.
TDN_API bool tdn_texture_renderer_update(int window, int texture);
TDN_API bool tdn_texture_renderer_update2d(int window, int texture, int x, int y, int width, int height);
TDN_API bool tdn_texture_renderer_update2d_ptr(void* renderer, void* texture, int x, int y, int width, int height);
// The GPU copy rewritten from an image file of the texture's size (relative names are joined to
// the demo directory unless absolute is set), or from `size` bytes holding the whole texture
// (width x height texels of its pixel format); a smaller buffer answers false and is not read.
TDN_API bool tdn_texture_update_gpu_memory_from_file(int window, int texture, const char* file, int absolute);
TDN_API bool tdn_texture_update_gpu_memory_from_buffer(int window, int texture, void* data, unsigned long long size);

// On window 0. The flips also send the flipped image to the texture's GPU copy, when it has one.
TDN_API bool tdn_texture_flip_vertical(int texture);
TDN_API bool tdn_texture_flip_horizontal(int texture);
TDN_API bool tdn_texture_flip_horizontal_ptr(void* texture);
// Each non-null pointer gets its value.
TDN_API bool tdn_texture_get_size(int texture, int* width, int* height, int* depth);
TDN_API bool tdn_texture_get_size_ptr(void* texture, int* width, int* height, int* depth);
TDN_API bool tdn_texture_get_num_mipmaps(int texture, int* count);

// GPU memory of the texture's copy in bytes, and of a compressed copy (0 when it is not compressed).
TDN_API bool tdn_texture_get_gpu_memory_size(int window, int texture, unsigned long long* size,
                                             unsigned long long* compressed_size);
// The texture takes the source's data; killing either leaves the other whole.
TDN_API bool tdn_texture_share_texture_data(int window, int texture, int source);
// Perlin noise from colour A (null: white) to colour B (null: transparent black); param64 is the
// seed, param32 the number of octaves (1 to 16).
TDN_API bool tdn_texture_fill_with_noise(int window, int texture, unsigned long long param64, float* color_a,
                                         float* color_b, unsigned int param32);
// The opacity map's luminance becomes the alpha; the map must have the texture's size.
TDN_API bool tdn_texture_inject_opacity_map(int window, int texture, int opacity_map);
// Alpha rising smoothly with the luminance up to `value`; and alpha 0 for texels within `value`
// of the colour's red, green and blue (a colour key), 1 for the others.
TDN_API bool tdn_texture_update_alpha_channel_smooth(int window, int texture, float value);
TDN_API bool tdn_texture_update_alpha_channel_binary(int window, int texture, float* color, float value);
