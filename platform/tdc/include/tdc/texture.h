#pragma once
// Textures with their decoded pixels (RGBA8, rows from top to bottom).

#include <string>
#include <vector>

#include "tdc/destroy_notice.h"
#include "tdc/math.h"
#include "tdc/node.h"
#include "tdc/pixel_format.h"

namespace tdc {

class GpuRenderTarget;
class Texture;

// What a texture holds beside its pixels: the 64-bit bindless handle of GL_ARB_bindless_texture,
// 0 until a renderer makes the texture resident, and whether an upload compresses it with S3TC.
class TextureData {
    // Declared first, so destroyed last: tells the renderers that the object goes.
    DestroyNotice notice_{ResourceKind::TEXTURE, this};

public:
    u64 get_bindless_handle() const { return bindless_handle_; }
    void set_bindless_handle(u64 handle) { bindless_handle_ = handle; }
    bool get_s3tc_compression_state() const { return s3tc_; }
    void set_s3tc_compression_state(bool state) { s3tc_ = state; }
    // The texture whose data this is: renderers read its kind, size, format and images.
    Texture* get_texture() const { return texture_; }
    // What the renderer's copy takes, in bytes; 0 when the texture has no GPU copy.
    u64 get_gpu_memory_size() const { return gpu_memory_size_; }
    void set_gpu_memory_size(u64 size) { gpu_memory_size_ = size; }

private:
    friend class Texture;
    Texture* texture_ = nullptr;
    u64 bindless_handle_ = 0;
    u64 gpu_memory_size_ = 0;
    bool s3tc_ = false;
};

// Sizes an empty texture may have: those of the software rasteriser the stand-in is tested on.
inline constexpr u64 kTextureMaxSide = 16384;
inline constexpr u64 kTextureMaxLayers = 2048;
inline constexpr u64 kTextureMaxBytes = u64{1} << 30;
// The most octaves that fill_with_noise sums: past it the detail is finer than a texel.
inline constexpr u32 kNoiseMaxOctaves = 16;

// What a texture is; a render target's colour buffer is shared with that target.
enum SAMPLER_FILTERING_MODE : i32 {
    SAMPLER_FILTERING_NONE = 1,
    SAMPLER_FILTERING_BILINEAR = 2,
    SAMPLER_FILTERING_TRILINEAR = 3,
};
enum SAMPLER_ADDRESSING_MODE : i32 {
    SAMPLER_ADDRESSING_REPEAT = 1,
    SAMPLER_ADDRESSING_CLAMP = 2,
    SAMPLER_ADDRESSING_MIRROR = 3,
};
// Image access of Renderer::texture_image_bind.
enum DATA_ACCESS_TYPE : i32 {
    DATA_ACCESS_READ_WRITE = 0,
    DATA_ACCESS_WRITE_ONLY = 1,
    DATA_ACCESS_READ_ONLY = 2,
};

enum TEXTURE_KIND : u32 {
    TEXTURE_KIND_1D = 1,
    TEXTURE_KIND_2D = 2,
    TEXTURE_KIND_2D_ARRAY = 3,
    TEXTURE_KIND_CUBEMAP = 4,
    TEXTURE_KIND_RT_COLOR = 5,
};

class Texture : public Node {
public:
    Texture() : Node(NODE_TYPE_TEXTURE) { data_.texture_ = this; }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    bool init(Renderer* renderer, Node* parent) override;

    // Decodes an image file (PNG, JPEG, BMP, TGA, ...); false with a reason on bad input, which
    // leaves the texture as it was.
    bool load_from_file(const char* file_name);
    bool load_from_memory(const void* data, size_t size);
    // Hands the pixels to the renderer, which keeps its copy until its resources are released; the
    // two values are the renderer's options (0 for none). False without a renderer or pixels.
    bool upload(Renderer* renderer, u32 options, u32 level);

    // Drops the CPU image (the size stays): later uploads have nothing to send.
    void free_image() { std::vector<u8>().swap(pixels_); }

    // Images that the texture manager decoded. A 2D image of RGBA8 pixels; an HDR image of RGBA
    // floats (float channels); a cube map of six square RGBA8 faces of one size, one after the
    // other in the order +x, -x, +y, -y, +z, -z. Each replaces what the texture held and sets its
    // kind.
    void set_rgba8_image(u32 width, u32 height, std::vector<u8> rgba8);
    void set_hdr_image(u32 width, u32 height, std::vector<float> rgba32f);
    void set_cube_image(u32 size, std::vector<u8> faces_rgba8);
    // The texels of an image with float channels; null for one of bytes.
    const float* get_float_pixels() const {
        return float_channels_ && !pixels_.empty() ? reinterpret_cast<const float*>(pixels_.data()) : nullptr;
    }

    u32 get_width() const { return width_; }
    u32 get_height() const { return height_; }
    const u8* get_pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    TextureData* get_data_ptr() { return &data_; }
    size_t get_data_size() const { return pixels_.size(); }
    const std::string& get_file_name() const { return file_name_; }
    void set_filename(const char* file_name) { file_name_ = file_name ? file_name : ""; }
    TEXTURE_KIND get_kind() const { return kind_; }

    // Empty textures: a CPU image of zeros in the format's channels (1 and 2 bytes, 3 and 4
    // floats). Sizes are checked before anything is allocated: 0, more than kTextureMaxSide a side
    // or kTextureMaxLayers layers, more than kTextureMaxBytes in all, or an unknown format answer false and leave the texture as it
    // was. The flag is kept (get_creation_flag) and changes nothing else.
    virtual bool create_1d(u64 width, PIXEL_FORMAT format, bool flag);
    virtual bool create_2d(u64 width, u64 height, PIXEL_FORMAT format, bool flag);
    virtual bool create_2d_array(u64 width, u64 height, u64 layers, PIXEL_FORMAT format, bool flag);
    virtual bool create_cubemap(u64 size, PIXEL_FORMAT format, bool flag);
    // Shares colour buffer `index` of the target (0: the only one); the renderer keeps that buffer
    // while either holds it. The texture has no CPU image.
    virtual bool init_color_texture_from_render_target_v2(Renderer* renderer, GpuRenderTarget* target, u64 index);
    bool get_creation_flag() const { return creation_flag_; }
    // Drops the renderer's copy; the CPU image stays. False without a renderer or a copy.
    bool unload(Renderer* renderer);
    // Turn the CPU image upside down, or mirror it left to right, each layer by itself; with
    // `gpu_too`, a texture that has a GPU copy sends its image again through the renderer of its
    // last upload (while that renderer is loaded), so that the copy matches. False without a CPU
    // image or when that upload fails.
    bool flip_vertical(bool gpu_too);
    bool flip_horizontal(bool gpu_too);

    // Texels as four floats (red, green, blue, alpha), converted from and to the CPU image's
    // channels: bytes are 0 to 1 (rounded, clamped; NaN gives 0), a missing alpha reads 1 and a
    // missing colour 0. Rows run from the top; the single index of the `_v1`/`_v3` 2D forms and the
    // array forms is y * width + x. Every coordinate, index and layer is checked against the
    // image: past it, without a CPU image or with a null value, the texel is refused (false).
    // The 2D forms use layer 0; the array forms take the layer first.
    bool set_texel_1d_v2(u64 x, const f32* rgba);
    bool get_texel_1d(u64 x, f32* rgba);
    bool set_texel_2d_v2(u64 x, u64 y, const f32* rgba);
    bool get_texel_2d_v2(u64 x, u64 y, f32* rgba);
    bool set_texel_2d_v3(u64 index, const f32* rgba);
    bool get_texel_2d_v1(u64 index, f32* rgba);
    bool set_texel_2d_array_v2(u64 layer, u64 x, u64 y, const f32* rgba);
    bool get_texel_2d_array_v2(u64 layer, u64 x, u64 y, f32* rgba);
    bool set_texel_2d_array_v3(u64 layer, u64 index, const f32* rgba);
    bool get_texel_2d_array_v1(u64 layer, u64 index, f32* rgba);

    // Sends the CPU image to the renderer again (upload_to_gpu_memory); false without either.
    bool gpu_memory_update(Renderer* renderer);
    // Levels of a full mipmap chain of the texture's size (1 for 1 x 1); 0 without a size.
    u32 get_max_number_of_mipmaps() const;
    // What the GPU copy takes in bytes (0 without one), and the same for a copy the upload
    // compressed (S3TC or a compression format); 0 when it is not compressed.
    u64 get_gpu_memory_size() const { return data_.get_gpu_memory_size(); }
    u64 get_gpu_memory_size_compressed() const;
    // Makes this texture hold the source's data: its shape, format and CPU image, copied so that
    // killing either texture leaves the other whole. When the source has a GPU copy, this one gets
    // its own through the renderer. False for a null or the same source, or a source without a
    // CPU image.
    bool share_texture_data(Renderer* renderer, Texture* source);
    // Fills the CPU image (every layer) with Perlin noise blended from colour A (noise -1) to
    // colour B (noise 1): `seed` chooses the noise field, `octaves` (1 to kNoiseMaxOctaves) the
    // number of layers of detail, each of double frequency and half amplitude. Other octave
    // counts, null colours or no CPU image answer false. The GPU copy waits for an update.
    bool fill_with_noise(u64 seed, const f32* color_a, const f32* color_b, u32 octaves);
    // The opacity map's luminance (0.299 R + 0.587 G + 0.114 B) becomes the alpha of every layer;
    // the map must be of the texture's width and height, and the texture must have an alpha
    // channel, else false.
    bool inject_opacity_map_to_alpha_channel(Texture* opacity_map);
    // Alpha from a smooth ramp of the luminance: 0 at black, rising smoothly (smoothstep) to 1 at
    // the luminance `value` and above. False for a value not above 0 or without an alpha channel.
    bool update_alpha_channel_smooth(f32 value);
    // A colour key: texels whose red, green and blue each lie within `value` of the colour's get
    // alpha 0, all others 1; the colour's fourth component is not read. False for a negative or
    // NaN value or without an alpha channel.
    bool update_alpha_channel_binary(const vec4& color, f32 value);
    // Units through the renderer: bind and unbind a texture unit, and an image unit with an
    // access code of Renderer::texture_image_bind.
    virtual bool bind(Renderer* renderer, u64 unit);
    virtual bool unbind(Renderer* renderer, u64 unit);
    virtual bool image_bind(Renderer* renderer, u64 unit, i32 access);
    virtual bool image_unbind(Renderer* renderer, u64 unit);
    // Sampler state. Filtering: 1 none (nearest), 2 bilinear, 3 trilinear. Addressing: 1 repeat,
    // 2 clamp, 3 mirror. The same codes as the renderers' samplers; another code answers false.
    virtual bool set_filtering_mode(Renderer* renderer, i32 filtering);
    virtual bool set_addressing_mode(Renderer* renderer, i32 addressing);
    virtual bool set_anisotropy(Renderer* renderer, f32 anisotropy);
    // Layers of a 2D array, faces of a cube map (+x, -x, +y, -y, +z, -z), else 1.
    u32 get_depth() const { return depth_; }
    // The CPU image's texels: channels of 8-bit bytes or of 32-bit floats, every layer after the
    // previous one, rows from top to bottom. Loads give 4 channels of bytes.
    u32 get_channels() const { return channels_; }
    bool has_float_channels() const { return float_channels_; }
    u64 get_layer_size() const;
    u8* get_layer_pixels(u32 layer);
    // Replaces the CPU image with the renderer's read-back (or another image of this texture's
    // shape); false when the size does not match the shape.
    bool set_image(u32 channels, bool float_channels, std::vector<u8> bytes);
    // Gives a texture the shape of a renderer's copy that it did not get from its own image (a
    // sub-texture's rectangle): a 2D texture of that size and format without a CPU image.
    void set_gpu_shape(u32 width, u32 height, i32 format);
    // The render target whose colour buffer the texture shares, and which buffer; 0 for none.
    u32 get_render_target_id() const { return render_target_id_; }
    u64 get_render_target_color_index() const { return render_target_index_; }

    // States that the next upload reads: mipmaps, compression by the GPU driver, and the
    // compression format. The formats are "" (none), "DXT1", "DXT3" and "DXT5"; null is "". An
    // unknown name answers false and leaves the format as it was.
    void gen_mipmaps(bool state) { mipmaps_ = state; }
    bool get_mipmaps() const { return mipmaps_; }
    void set_gpu_compression_state(bool state) { gpu_compression_ = state; }
    bool get_gpu_compression_state() const { return gpu_compression_; }
    bool set_compression_format(const char* format);
    const std::string& get_compression_format() const { return compression_format_; }
    const std::string& last_error() const { return error_; }
    // The pixel format asked for at the last load (the pixels are RGBA8 whatever it is).
    i32 get_pixel_format() const { return pixel_format_; }
    void set_pixel_format(i32 format) { pixel_format_ = format; }
    // The format the GPU copy takes at the next upload; the codes pass unchanged.
    void update_pixel_format(i32 format) { pixel_format_ = format; }

private:
    bool make_empty(TEXTURE_KIND kind, u64 width, u64 height, u64 depth, PIXEL_FORMAT format, bool flag);
    // The texel at byte offset `at` of the CPU image, converted.
    void read_texel(size_t at, f32* rgba) const;
    void write_texel(size_t at, const f32* rgba);
    // The byte offset of (layer, x, y); false (traced under `operation`) when it is past the image.
    bool texel_at(const char* operation, u64 layer, u64 x, u64 y, size_t* at) const;
    // After a change of the CPU image: sends it again when asked and the texture has a GPU copy.
    bool send_again(bool gpu_too);

    u32 width_ = 0, height_ = 0;
    u32 depth_ = 1;
    u32 channels_ = 4;
    bool float_channels_ = false;
    bool creation_flag_ = false;
    u32 render_target_id_ = 0;
    u64 render_target_index_ = 0;
    std::vector<u8> pixels_;
    std::string file_name_;
    std::string error_;
    i32 pixel_format_ = 0;
    TEXTURE_KIND kind_ = TEXTURE_KIND_2D;
    bool mipmaps_ = false;
    bool gpu_compression_ = false;
    std::string compression_format_;
    TextureData data_;
    // The renderer of the last successful upload; only used after PluginMgr confirms it is loaded.
    Renderer* uploaded_to_ = nullptr;
};

// S3TC blocks of an RGBA8 image (4 x 4 texels each, edges repeated): "DXT1" 8 bytes a block,
// "DXT3" and "DXT5" 16. False for another name or an empty image.
bool s3tc_compress(const u8* rgba, u32 width, u32 height, const std::string& format, std::vector<u8>* out);

// Whether the rectangle (x, y, width, height of the source) can be copied to the destination's
// origin: 2D textures, inside the source, and inside the destination unless it has no shape yet
// (width 0), when it takes the rectangle's size. False names what is wrong in `why`.
bool sub_texture_rect_fits(const Texture& source, const Texture& destination, i32 x, i32 y, i32 width,
                           i32 height, std::string* why);

// Whether the rectangle (x, y, width, height) lies inside the texture's first layer and is not
// empty; false names what is wrong in `why`.
bool texture_rect_inside(const Texture& texture, i32 x, i32 y, i32 width, i32 height, std::string* why);

}  // namespace tdc
