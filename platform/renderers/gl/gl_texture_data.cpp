// The OpenGL renderer's texture copies of every kind: upload, unload, read-back, sub-texture
// copies, rectangle updates and the share of a render target's colour buffer.

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "gl_renderer.h"
#include "gl_textures.h"
#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace tdc {

namespace gl_texture_holds {
namespace {
// Moves texture pixels between CPU images, caller buffers, render targets and GL textures. An
// upload describes the texture in a GlImage, make turns that into a GL name, and the name and its
// shape go into textures_ and shapes_ under mutex_. Read-backs, rectangle updates and sub-texture
// copies look both up again before they touch GL. A name shared with a render target has an entry
// in the holds table, so that it is deleted by its last owner. The GL work clears old errors first
// and checks for new ones afterwards, with bindings and pixel alignment put back by
// ScopedTextureBinding.
std::mutex holds_mutex;
// Allocated once and not freed, so the table still exists if a texture is let go while the
// program's static objects are being destroyed. The key includes the share group because GL names
// are unique just within one.
std::map<std::pair<u32, u32>, u32>& holds() {
    static auto* h = new std::map<std::pair<u32, u32>, u32>;
    return *h;
}
}  // namespace

// Counts the owners beyond the first. A new entry starts at 0, so the first share makes it 1.
// Neither this nor drop takes another lock while it has holds_mutex, so both can be called under a
// table's lock.
void add(u32 share_group, u32 name) {
    std::lock_guard lock(holds_mutex);
    ++holds()[{share_group, name}];
}

// Gives up one owner's claim and returns true when the caller is the last and must delete the
// name. With one share the count is 1: the first drop removes the entry and returns false, the
// second finds no entry and returns true. The order in which target and texture let go does not
// matter.
bool drop(u32 share_group, u32 name) {
    std::lock_guard lock(holds_mutex);
    const auto it = holds().find({share_group, name});
    if (it == holds().end()) return true;
    // An entry must not stay at 0: the next drop would wrap the unsigned count around and the
    // texture would not be deleted.
    if (--it->second == 0) holds().erase(it);
    return false;
}

// Passed to textures_.store and textures_.erase as the way to delete a name. It gets no window, so
// it takes the share group from the current one; without a current window it skips the holds and
// deletes directly.
void delete_name(const GlFunctions& gl, u32 name) {
    const GlRenderWindow* w = GlBinding::current();
    if (w && !drop(w->share_group(), name)) return;
    const GLuint names[] = {name};
    gl.glDeleteTextures(1, names);
}
}  // namespace gl_texture_holds

namespace {

using gl_texture_holds::delete_name;

// Kinds other than the three listed are treated as plain 2D.
GLenum gl_target(TEXTURE_KIND kind) {
    switch (kind) {
        case TEXTURE_KIND_1D: return GL_TEXTURE_1D;
        case TEXTURE_KIND_2D_ARRAY: return GL_TEXTURE_2D_ARRAY;
        case TEXTURE_KIND_CUBEMAP: return GL_TEXTURE_CUBE_MAP;
        default: return GL_TEXTURE_2D;
    }
}

// The GPU copy keeps what the CPU image holds: a load's four channels stay four whatever format
// was asked for, so that its alpha survives.
GLenum internal_of(u32 channels, bool floats) {
    // One- and two-channel images also get four-channel storage; GL fills their missing colours
    // with 0 and alpha with 1.
    if (floats) return channels == 3 ? GL_RGB32F : GL_RGBA32F;
    return channels == 3 ? GL_RGB8 : GL_RGBA8;
}

// Describes the layout of the bytes in memory, which may have fewer channels than the storage
// internal_of picks.
GLenum source_format(u32 channels) {
    return channels == 1 ? GL_RED : channels == 2 ? GL_RG : channels == 3 ? GL_RGB : GL_RGBA;
}

// Any name other than DXT1 and DXT3 is taken as DXT5. DXT1 is the variant without alpha.
GLenum s3tc_internal(const std::string& format) {
    return format == "DXT1" ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT
           : format == "DXT3" ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                              : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

// The S3TC format an upload takes: the texture's compression format, else with S3TC on DXT1
// without alpha and DXT5 with it; empty for none. Float images are sent as they are.
std::string s3tc_format(const Texture& t) {
    // Tested first, so float and 1D textures stay uncompressed even when a compression format is
    // set on them.
    if (t.has_float_channels() || t.get_kind() == TEXTURE_KIND_1D) return "";
    if (!t.get_compression_format().empty()) return t.get_compression_format();
    if (!const_cast<Texture&>(t).get_data_ptr()->get_s3tc_compression_state()) return "";
    // Four channels alone do not give DXT5: if the texture was asked for as PF_R8G8B8, its alpha
    // is not wanted and DXT1 does.
    return t.get_channels() == 4 && t.get_pixel_format() != PF_R8G8B8 ? "DXT5" : "DXT1";
}

// One layer as RGBA8, for the S3TC encoder.
std::vector<u8> rgba8_layer(const u8* src, size_t texels, u32 channels) {
    // Filling with 255 first makes alpha opaque where the source has none: an RGB texel 10, 20, 30
    // becomes 10, 20, 30, 255.
    std::vector<u8> out(texels * 4, 255);
    for (size_t t = 0; t < texels; ++t)
        for (u32 c = 0; c < channels && c < 4; ++c) out[t * 4 + c] = src[t * channels + c];
    return out;
}

// Binds a texture for setting it up and puts the former binding back afterwards.
class ScopedTextureBinding {
public:
    // Rows in the CPU images are packed without padding, so both alignments are set to 1. With
    // GL's usual 4, a row of three RGB8 texels would be read as 12 bytes instead of its 9, and
    // each following row would be skewed.
    ScopedTextureBinding(const GlFunctions& gl, GLenum target, GLuint name) : gl_(gl), target_(target) {
        gl_.glGetIntegerv(gl_binding_query(target), &before_);
        gl_.glBindTexture(target, name);
        gl_.glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack_);
        gl_.glGetIntegerv(GL_PACK_ALIGNMENT, &pack_);
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    ~ScopedTextureBinding() {
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, unpack_);
        gl_.glPixelStorei(GL_PACK_ALIGNMENT, pack_);
        gl_.glBindTexture(target_, static_cast<GLuint>(before_));
    }
    ScopedTextureBinding(const ScopedTextureBinding&) = delete;
    ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
    const GlFunctions& gl_;
    GLenum target_;
    // The alignments start at GL's own default of 4.
    GLint before_ = 0, unpack_ = 4, pack_ = 4;
};

}  // namespace

// Returns 0 on failure, with nothing left behind in GL. `internal_out` is written just on success,
// while `bytes` counts what is sent: the compressed blocks for S3TC, the source texels otherwise.
// The layer pointers are borrowed and must stay valid during the call.
GLuint GlTextures::make(const GlRenderWindow& w, const GlImage& image, u64* bytes, u32* internal_out) {
    const GlFunctions& gl = w.gl_;
    const GLenum target = image.target;
    const char* op = image.operation;
    GLint limit = 0;
    gl.glGetIntegerv(target == GL_TEXTURE_CUBE_MAP ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE, &limit);
    GLint layer_limit = 0;
    gl.glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layer_limit);
    const u32 width = image.width, height = image.height, depth = static_cast<u32>(image.layers.size());
    // The layer limit applies to arrays alone.
    if (width > static_cast<u32>(limit) || height > static_cast<u32>(limit) ||
        (target == GL_TEXTURE_2D_ARRAY && depth > static_cast<u32>(layer_limit))) {
        LogMgr::get().tracef_error("GL renderer: %s: texture %u of %ux%ux%u exceeds the driver's limits (%d, %d layers)",
                                   op, image.id, width, height, depth, limit, layer_limit);
        return 0;
    }
    const GLenum type = image.floats ? GL_FLOAT : GL_UNSIGNED_BYTE;
    // An explicit S3TC format wins over gpu_compression, which leaves the choice of a compressed
    // format to the driver. Float images keep their float format under gpu_compression.
    GLenum internal = internal_of(image.channels, image.floats);
    if (!image.s3tc.empty())
        internal = s3tc_internal(image.s3tc);
    else if (image.gpu_compression && !image.floats)
        internal = image.channels == 3 ? GL_COMPRESSED_RGB : GL_COMPRESSED_RGBA;
    const GLsizei gw = static_cast<GLsizei>(width), gh = static_cast<GLsizei>(height),
                  gd = static_cast<GLsizei>(depth);
    // Widened before multiplying: a 16384x16384 layer of four float channels takes 4,294,967,296
    // bytes, which a 32-bit product would turn into 0.
    const size_t texels = static_cast<size_t>(width) * height;
    const size_t layer_bytes = texels * image.channels * (image.floats ? 4 : 1);

    while (gl.glGetError() != GL_NO_ERROR) {}
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    *bytes = 0;
    {
        ScopedTextureBinding bound(gl, target, name);
        // Set even without mipmaps, because GL's default filter expects them and would leave a
        // texture with a single level incomplete.
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, image.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamped, so that no cube edge blends with the opposite side of its face.
        if (target == GL_TEXTURE_CUBE_MAP)
            for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
                gl.glTexParameteri(target, wrap, GL_CLAMP_TO_EDGE);
        // A 2D array goes in one call, its layers one after the other.
        std::vector<u8> all;
        // Uncompressed layers are joined here; compressed ones are appended in the loop below, as
        // their blocks exist just after encoding.
        if (image.s3tc.empty() && target == GL_TEXTURE_2D_ARRAY)
            for (const u8* layer : image.layers) all.insert(all.end(), layer, layer + layer_bytes);
        for (u32 layer = 0; layer < depth; ++layer) {
            // The six face constants are consecutive, so layer 0 is the positive X face and layer
            // 5 the negative Z face. Layers must come in that order.
            const GLenum face = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer : target;
            if (!image.s3tc.empty()) {
                std::vector<u8> blocks;
                // The encoder is given RGBA8 for any channel count, so the layer is widened first.
                const std::vector<u8> rgba = rgba8_layer(image.layers[layer], texels, image.channels);
                s3tc_compress(rgba.data(), width, height, image.s3tc, &blocks);
                *bytes += blocks.size();
                if (target == GL_TEXTURE_2D_ARRAY)
                    all.insert(all.end(), blocks.begin(), blocks.end());
                else
                    gl.glCompressedTexImage2D(face, 0, internal, gw, gh, 0, static_cast<GLsizei>(blocks.size()),
                                              blocks.data());
                continue;
            }
            *bytes += layer_bytes;
            const GLenum format = source_format(image.channels);
            // An uncompressed array matches neither branch: its layer is just counted here and
            // sent after the loop.
            if (target == GL_TEXTURE_1D)
                gl.glTexImage1D(target, 0, static_cast<GLint>(internal), gw, 0, format, type, image.layers[0]);
            else if (target != GL_TEXTURE_2D_ARRAY)
                gl.glTexImage2D(face, 0, static_cast<GLint>(internal), gw, gh, 0, format, type, image.layers[layer]);
        }
        if (target == GL_TEXTURE_2D_ARRAY && !image.s3tc.empty())
            gl.glCompressedTexImage3D(target, 0, internal, gw, gh, gd, 0, static_cast<GLsizei>(all.size()),
                                      all.data());
        else if (target == GL_TEXTURE_2D_ARRAY)
            gl.glTexImage3D(target, 0, static_cast<GLint>(internal), gw, gh, gd, 0, source_format(image.channels),
                            type, all.data());
        // Has to follow the upload of the whole base level, from which the smaller levels are
        // computed.
        if (image.mipmaps) gl.glGenerateMipmap(target);
    }
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        LogMgr::get().tracef_error("GL renderer: %s: texture %u of %ux%ux%u failed (GL error 0x%x)", op, image.id,
                                   width, height, depth, e);
        // Deleted directly and not through delete_name: the name is new and cannot have been
        // shared yet.
        gl.glDeleteTextures(1, &name);
        return 0;
    }
    *internal_out = internal;
    return name;
}

// Needs a CPU image and a current window. The texture is made without holding mutex_; if that
// fails, the tables and the recorded memory size stay as they were.
bool GlTextures::upload_data(TextureData* data) {
    Texture* t = data ? data->get_texture() : nullptr;
    if (!t || !t->get_layer_pixels(0)) {
        LogMgr::get().tracef_error("GL renderer: upload_to_gpu_memory: %s",
                                   t ? "the texture has no CPU image" : "no texture");
        return false;
    }
    const GlRenderWindow* w = GlBinding::current_for("upload_to_gpu_memory");
    if (!w) return false;
    GlImage image;
    image.operation = "upload_to_gpu_memory";
    image.id = t->getid();
    image.target = gl_target(t->get_kind());
    image.width = t->get_width();
    image.height = t->get_height();
    image.channels = t->get_channels();
    image.floats = t->has_float_channels();
    image.mipmaps = t->get_mipmaps();
    image.gpu_compression = t->get_gpu_compression_state();
    image.s3tc = s3tc_format(*t);
    // The order of the layers is kept, as make takes it for the cube faces and array layers.
    for (u32 layer = 0; layer < t->get_depth(); ++layer) image.layers.push_back(t->get_layer_pixels(layer));
    u64 bytes = 0;
    u32 internal = 0;
    const GLuint name = make(*w, image, &bytes, &internal);
    if (!name) return false;
    data->set_gpu_memory_size(bytes);
    // Name and shape change under one lock, so that a reader holding it does not pair a new name
    // with an old shape.
    std::lock_guard lock(mutex_);
    textures_.store(t->getid(), *w, name, delete_name);
    shapes_[t->getid()] = {image.target, internal};
    return true;
}

// Returns false when the texture has no copy for this window, so a second unload fails without
// changing anything. The recorded memory size goes back to 0.
bool GlTextures::unload(TextureData* data) {
    Texture* t = data ? data->get_texture() : nullptr;
    const GlRenderWindow* w = GlBinding::current_for("texture_unload");
    if (!t || !w) return false;
    std::lock_guard lock(mutex_);
    if (!textures_.name_for(t->getid(), w)) return false;
    textures_.erase(t->getid(), *w, delete_name);
    shapes_.erase(t->getid());
    data->set_gpu_memory_size(0);
    return true;
}

// Replaces the CPU image with level 0 of the GPU copy, which GL converts to the requested type.
bool GlTextures::read_back(TextureData* data, bool floats, const char* operation) {
    Texture* t = data ? data->get_texture() : nullptr;
    const GlRenderWindow* w = GlBinding::current_for(operation);
    if (!t || !w) return false;
    u32 name = 0;
    Shape shape;
    {
        std::lock_guard lock(mutex_);
        name = textures_.name_for(t->getid(), w);
        // The shape is copied out so that the lock is free again during the GL calls.
        if (const auto it = shapes_.find(t->getid()); it != shapes_.end()) shape = it->second;
    }
    if (!name || !shape.target) {
        LogMgr::get().tracef_error("GL renderer: %s: texture %u has no GPU copy in this context", operation,
                                   t->getid());
        return false;
    }
    const GlFunctions& gl = w->gl_;
    const i32 pf = t->get_pixel_format();
    // The texture's pixel format decides, not the channel count of its present CPU image: the two
    // RGB formats give 3, all others 4.
    const u32 channels = pf == PF_R8G8B8 || pf == PF_R32G32B32F ? 3 : 4;
    // For a 2x2 cube with four float channels this is 2 * 2 * 4 * 4 = 64 bytes a face, and the
    // buffer below holds 384 for six faces.
    const size_t layer_bytes = static_cast<size_t>(t->get_width()) * t->get_height() * channels * (floats ? 4 : 1);
    const u32 depth = t->get_depth();
    std::vector<u8> image(layer_bytes * depth);
    while (gl.glGetError() != GL_NO_ERROR) {}
    {
        ScopedTextureBinding bound(gl, shape.target, name);
        const GLenum format = source_format(channels), type = floats ? GL_FLOAT : GL_UNSIGNED_BYTE;
        // GL hands out cube faces one at a time, but all layers of an array in a single call.
        if (shape.target == GL_TEXTURE_CUBE_MAP)
            for (u32 face = 0; face < depth; ++face)
                gl.glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, format, type,
                                 image.data() + layer_bytes * face);
        else
            gl.glGetTexImage(shape.target, 0, format, type, image.data());
    }
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        LogMgr::get().tracef_error("GL renderer: %s: texture %u failed (GL error 0x%x)", operation, t->getid(), e);
        return false;
    }
    // Reached just after the error check, so a failed read leaves the CPU image untouched.
    return t->set_image(channels, floats, std::move(image));
}

// Copies the rectangle at x, y of the source's level 0 to the origin of the destination, from GPU
// copy to GPU copy. A destination without a size gets storage of exactly the rectangle's size; one
// with a size must already be on the GPU.
bool GlTextures::copy_sub(TextureData* source, TextureData* destination, i32 x, i32 y, i32 width, i32 height) {
    Texture* s = source ? source->get_texture() : nullptr;
    Texture* d = destination ? destination->get_texture() : nullptr;
    const GlRenderWindow* w = GlBinding::current_for("copy_sub_texture");
    if (!s || !d || !w) return false;
    std::string why;
    if (!sub_texture_rect_fits(*s, *d, x, y, width, height, &why)) {
        LogMgr::get().tracef_error("GL renderer: copy_sub_texture: texture %u to %u: %s", s->getid(), d->getid(),
                                   why.c_str());
        return false;
    }
    const GlFunctions& gl = w->gl_;
    // The function is core from OpenGL 4.3 on, so its pointer may be null on an older driver.
    if (!gl.glCopyImageSubData) {
        LogMgr::get().tracef_error("GL renderer: copy_sub_texture: the driver has no glCopyImageSubData");
        return false;
    }
    // Held to the end, unlike in read_back, because this method both reads and writes the tables
    // around its GL calls.
    std::unique_lock lock(mutex_);
    const u32 from = textures_.name_for(s->getid(), w);
    const auto source_shape = shapes_.find(s->getid());
    if (!from || source_shape == shapes_.end()) {
        LogMgr::get().tracef_error("GL renderer: copy_sub_texture: texture %u has no GPU copy in this context",
                                   s->getid());
        return false;
    }
    // Copied by value, so that it does not depend on the table when the destination's entry is
    // written to it below.
    const Shape shape = source_shape->second;
    u32 to = textures_.name_for(d->getid(), w);
    // A destination with a shape of its own must have its GPU copy: its CPU image is not replaced.
    if (!to && d->get_width() != 0) {
        LogMgr::get().tracef_error("GL renderer: copy_sub_texture: texture %u has no GPU copy in this context",
                                   d->getid());
        return false;
    }
    while (gl.glGetError() != GL_NO_ERROR) {}
    // After the check above, a missing name implies a width of 0. A destination that has a name
    // but no size also gets a new texture here.
    if (!to || d->get_width() == 0) {
        GLuint made = 0;
        gl.glGenTextures(1, &made);
        {
            ScopedTextureBinding bound(gl, GL_TEXTURE_2D, made);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            const bool floats = shape.internal == GL_RGB32F || shape.internal == GL_RGBA32F;
            const bool compressed = shape.internal != GL_RGB8 && shape.internal != GL_RGBA8 && !floats;
            // Storage of the source's format: compressed formats take blocks of zeros.
            if (compressed) {
                // Partly covered blocks count as whole ones: 10x6 texels give 3 * 2 = 6 blocks,
                // which is 48 bytes in DXT1 and 96 in DXT3 or DXT5. The zeros are sized for the
                // larger case, so they suffice for both.
                const GLsizei blocks = ((width + 3) / 4) * ((height + 3) / 4);
                const std::vector<u8> zeros(static_cast<size_t>(blocks) * 16, 0);
                const GLsizei block_bytes = shape.internal == GL_COMPRESSED_RGB_S3TC_DXT1_EXT ? 8 : 16;
                gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, shape.internal, width, height, 0, blocks * block_bytes,
                                          zeros.data());
            } else {
                // Null pixels reserve storage without filling it. The copy below needs existing
                // storage and then writes the whole of it.
                gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(shape.internal), width, height, 0, GL_RGBA,
                                floats ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
            }
        }
        textures_.store(d->getid(), *w, made, delete_name);
        shapes_[d->getid()] = {GL_TEXTURE_2D, shape.internal};
        to = made;
        d->set_gpu_shape(static_cast<u32>(width), static_cast<u32>(height), s->get_pixel_format());
    }
    // Copies the bits without converting them, so both sides need compatible formats; that is why
    // new storage takes the source's internal format. It works on names and needs no binding. The
    // source's first layer or face is used.
    gl.glCopyImageSubData(from, shape.target, 0, x, y, 0, to, GL_TEXTURE_2D, 0, 0, 0, 0, width, height, 1);
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        LogMgr::get().tracef_error("GL renderer: copy_sub_texture: texture %u to %u failed (GL error 0x%x)",
                                   s->getid(), d->getid(), e);
        return false;
    }
    return true;
}

// Makes the texture a second owner of the target's colour buffer; no pixels are copied, so later
// drawing into the target shows in the texture.
bool GlTextures::share(TextureData* data, const GpuRenderTarget* target, u32 name) {
    Texture* t = data ? data->get_texture() : nullptr;
    const GlRenderWindow* w = GlBinding::current_for("texture_share_render_target");
    if (!t || !target || !w || !name) return false;
    // Counted before the name enters the table, so that the name is not in there without its hold.
    gl_texture_holds::add(w->share_group(), name);
    std::lock_guard lock(mutex_);
    textures_.store(t->getid(), *w, name, delete_name);
    shapes_[t->getid()] = {GL_TEXTURE_2D, GL_RGBA8};
    // Four bytes a texel, widened before multiplying: a 256x128 target counts as 131,072 bytes.
    data->set_gpu_memory_size(static_cast<u64>(target->width) * target->height * 4);
    return true;
}

// Writes a rectangle into the GPU copy and leaves the CPU image alone. `bytes` points at the
// rectangle's first texel, and `row_length` is the width in texels of the image it lies in, which
// may be wider than the rectangle.
bool GlTextures::update_rect(TextureData* data, i32 x, i32 y, i32 width, i32 height, const u8* bytes, u32 channels,
                             bool floats, u32 row_length, const char* operation) {
    Texture* t = data ? data->get_texture() : nullptr;
    const GlRenderWindow* w = GlBinding::current_for(operation);
    if (!t || !w || !bytes) return false;
    std::string why;
    if (!texture_rect_inside(*t, x, y, width, height, &why)) {
        LogMgr::get().tracef_error("GL renderer: %s: texture %u: %s", operation, t->getid(), why.c_str());
        return false;
    }
    u32 name = 0;
    Shape shape;
    {
        std::lock_guard lock(mutex_);
        name = textures_.name_for(t->getid(), w);
        if (const auto it = shapes_.find(t->getid()); it != shapes_.end()) shape = it->second;
    }
    // Cubes, arrays and 1D textures are refused, as glTexSubImage2D is called with the plain 2D
    // target.
    if (!name || shape.target != GL_TEXTURE_2D) {
        LogMgr::get().tracef_error("GL renderer: %s: texture %u has no 2D GPU copy in this context", operation,
                                   t->getid());
        return false;
    }
    const GlFunctions& gl = w->gl_;
    while (gl.glGetError() != GL_NO_ERROR) {}
    {
        ScopedTextureBinding bound(gl, GL_TEXTURE_2D, name);
        // Lets GL step over the rest of each source row: for a 4x2 rectangle in a 100-texel-wide
        // image, the second row starts 100 texels after the first.
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(row_length));
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, source_format(channels),
                           floats ? GL_FLOAT : GL_UNSIGNED_BYTE, bytes);
        // ScopedTextureBinding restores the alignments but not this value; left set, it would skew
        // later uploads that expect packed rows.
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // The smaller levels still show the old texels until they are built again.
        if (t->get_mipmaps()) gl.glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        LogMgr::get().tracef_error("GL renderer: %s: texture %u failed (GL error 0x%x)", operation, t->getid(), e);
        return false;
    }
    return true;
}

// Sends a rectangle of the texture's own CPU image to its GPU copy, so the image must be changed
// before the call. The last argument has no effect here.
bool GlRenderer::texture_update2d(TextureData* data, i32 x, i32 y, i32 width, i32 height, bool) {
    Texture* t = data ? data->get_texture() : nullptr;
    if (!t || !t->get_layer_pixels(0)) {
        LogMgr::get().tracef_error("GL renderer: texture_update2d: %s", t ? "the texture has no CPU image" : "no texture");
        return false;
    }
    // The start is only formed inside the image; texture_rect_inside refuses the rest.
    const size_t texel = t->get_channels() * (t->has_float_channels() ? 4 : 1);
    // No reason is asked for, because update_rect repeats the test and traces the failure.
    const bool inside = texture_rect_inside(*t, x, y, width, height, nullptr);
    // For x 3, y 2 in a 100-wide RGBA8 image this is (2 * 100 + 3) * 4 = 812 bytes. Outside the
    // image it stays 0, since a negative x or y would become a huge offset when cast.
    const size_t start = inside ? (static_cast<size_t>(y) * t->get_width() + static_cast<size_t>(x)) * texel : 0;
    return textures_.update_rect(data, x, y, width, height, t->get_layer_pixels(0) + start, t->get_channels(),
                                 t->has_float_channels(), t->get_width(), "texture_update2d");
}

// Takes the texels from the caller's buffer, laid out as `pixel_format` says, which need not be
// the texture's own format. The CPU image is not updated.
bool GlRenderer::update_gpu_memory_from_buffer(TextureData* data, i32 x, i32 y, i32 width, i32 height,
                                               i32 pixel_format, const void* bytes) {
    u32 channels = 0;
    bool floats = false;
    if (!texel_layout(static_cast<PIXEL_FORMAT>(pixel_format), &channels, &floats)) {
        LogMgr::get().tracef_error("GL renderer: update_gpu_memory_from_buffer: pixel format %d has no texel layout",
                                   pixel_format);
        return false;
    }
    // The buffer holds just the rectangle, so its row length is the rectangle's width. A negative
    // width becomes 0 here instead of wrapping to a huge unsigned value.
    return textures_.update_rect(data, x, y, width, height, static_cast<const u8*>(bytes), channels, floats,
                                 static_cast<u32>(std::max(width, 0)), "update_gpu_memory_from_buffer");
}

}  // namespace tdc
