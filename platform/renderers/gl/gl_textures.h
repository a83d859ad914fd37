#pragma once
// Textures of the OpenGL renderer: one upload per texture id, in the context group of the window
// that was current when it was made.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "gl_binding.h"
#include "gl_group.h"

namespace tdc {

class Texture;
class TextureData;
class GpuRenderTarget;

// Texture names with more than one owner: a render target's colour buffer that a texture shares.
// Every owner drops its hold instead of deleting; the last one to drop deletes the name.
// The glGet name of what is bound on the active unit's `target` (a texture kind or GL_RENDERBUFFER).
u32 gl_binding_query(u32 target);
// The OpenGL filters and wrap mode of the sampler codes (SAMPLER_FILTERING_MODE and
// SAMPLER_ADDRESSING_MODE); false for a code outside the tables, with nothing written.
bool gl_sampler_filters(i32 filtering, i32* min, i32* mag);
bool gl_sampler_wrap(i32 addressing, i32* wrap);

namespace gl_texture_holds {
void add(u32 share_group, u32 name);
// True when no other owner holds the name: the caller deletes it.
bool drop(u32 share_group, u32 name);
// Deletes a texture name of the current window's group unless another owner still holds it.
void delete_name(const GlFunctions& gl, u32 name);
}  // namespace gl_texture_holds

class GlTextures {
public:
    // Rows go up as decoded: the image's first row at texture coordinate t = 0.
    bool upload(Texture* texture);
    // Every kind (1D, 2D, 2D array, cube map), pixel format (8-bit and float channels), mipmap and
    // compression state (the driver's, or S3TC blocks made here); gl_texture_data.cpp.
    bool upload_data(TextureData* data);
    bool unload(TextureData* data);
    // glGetTexImage of every layer or face into the CPU image, in bytes or in floats.
    bool read_back(TextureData* data, bool floats, const char* operation);
    // glTexSubImage2D of a rectangle of a 2D texture's upload in the current window's group, from
    // rows `row_length` texels apart of that channel layout; false outside the texture.
    bool update_rect(TextureData* data, i32 x, i32 y, i32 width, i32 height, const u8* bytes, u32 channels,
                     bool floats, u32 row_length, const char* operation);
    // glCopyImageSubData of the rectangle; a destination without a shape gets one.
    bool copy_sub(TextureData* source, TextureData* destination, i32 x, i32 y, i32 width, i32 height);
    // The texture's GPU copy becomes the target's colour texture (`name`, of the current window's
    // group), held until both have dropped it.
    bool share(TextureData* data, const GpuRenderTarget* target, u32 name);
    // The OpenGL name of the texture's upload in the current window's context group; 0 when it has
    // none there.
    u32 name(const Texture* texture) const;
    // Cube maps by id, beside the 2D textures: six square faces, rows from the top as decoded
    // (the first row at t = 0, the face's top in OpenGL's cube-map orientation).
    bool upload_cubemap(u32 id, u32 size, const u8* const faces[6]);
    // Binds the cube map and turns cube-map texturing on for the fixed-function path; 0 turns it
    // off. False without a current window or, quietly, without that cube map in its group.
    bool bind_cubemap(u32 id);
    // The current window's combined texture image units; 0 without a current window.
    u32 max_units() const;
    // Binds the texture's upload in the current window's group to the unit, uploading it first
    // when the group has none; null unbinds. Fixed-function texturing of the unit follows.
    bool bind(u32 unit, Texture* texture);
    // Forgets every upload; those of the context group of `w` (the current window) are deleted.
    void release(const GlRenderWindow* w);
    // Units and sampler state (gl_texture_units.cpp). A parameter goes to the texture's upload in
    // the current window's group, on its own target; false without an upload there.
    bool set_parameter(TextureData* data, u32 pname, i32 value, const char* operation);
    bool set_parameter(TextureData* data, u32 pname, f32 value, const char* operation);
    // Minification and magnification by the filtering code. Trilinear on an upload without mip
    // levels limits it to its first level (OpenGL would sample it as black), and on one with
    // levels lets it use them all again.
    bool set_filtering(TextureData* data, i32 filtering);
    // The whole texture (every layer) on an image unit, in its internal format; null clears it.
    bool bind_image(TextureData* data, u64 unit, i32 access);
    // Binds `name` of that kind on the unit (0 clears it); false past the context's units.
    bool bind_name(u64 unit, u32 kind, u32 name, const char* operation);
    // Clears the unit of every kind of texture that this renderer binds.
    bool reset_unit(u64 unit, const char* operation = "reset_texture_unit");

private:
    // What one upload sends: every layer or face of one size and texel layout, rows from the top.
    struct GlImage {
        const char* operation = "";
        u32 id = 0;  // traced only
        u32 target = 0;
        u32 width = 0, height = 0;
        u32 channels = 4;
        bool floats = false;
        bool mipmaps = false;
        bool gpu_compression = false;
        std::string s3tc;  // "DXT1", "DXT3", "DXT5", or empty for none
        std::vector<const u8*> layers;
    };
    // The new texture's name, 0 (traced) on failure; `bytes` is what the GPU copy takes, and
    // `internal` its internal format.
    static u32 make(const GlRenderWindow& w, const GlImage& image, u64* bytes, u32* internal);
    template <class Set>
    bool with_upload(TextureData* data, const char* operation, Set set);

    mutable std::mutex mutex_;
    GroupObjects textures_;  // by texture id
    struct Shape {
        u32 target = 0;    // GL_TEXTURE_2D, _1D, _2D_ARRAY or _CUBE_MAP
        u32 internal = 0;  // the internal format
    };
    std::map<u32, Shape> shapes_;  // by texture id
    GroupObjects cubemaps_;  // by cube-map id
};

}  // namespace tdc
