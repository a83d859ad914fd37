// Textures from image files and from encoded bytes in memory, and the compression-format setter.

#include <string>

#include "api/gpu/texture_create.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/resource.h"
#include "tdn/texture.h"

namespace {

using tdn::TextureCreation;

bool empty_text(const char* text) { return !text || !*text; }

// Builds, for example, "***Texture loading failed (a.png)". The result is an owned string, so it
// does not depend on the path's lifetime.
std::string failed_message(const char* what, const std::string& path) {
    return std::string(what) + " (" + path + ")";
}

// The steps of the creators that take an upload flag: the CPU image goes only after an upload.
TextureCreation upload_form(bool upload, int pixel_format, bool mipmaps,
                            const char* compression_format, bool free_cpu_image) {
    // Mipmap and compression-format steps are always requested here, and only the upload step
    // depends on the caller. The name, file name, `load` and message are left for the caller to
    // fill in.
    TextureCreation c;
    c.absolute_path = 1;
    c.steps.mipmaps = true;
    c.mipmaps = mipmaps;
    c.steps.compression_format = true;
    // Only the pointer is handed over at this point, so the caller's text must stay valid until
    // texture_create has run.
    c.compression_format = compression_format;
    c.steps.upload = upload;
    c.pixel_format = pixel_format;
    // With upload false and free_cpu_image true this gives false: the CPU image would be the only
    // copy, so it is kept.
    c.free_cpu_image = upload && free_cpu_image;
    return c;
}

bool from_memory(const void* bytes, unsigned long long size, int pixel_format, tdc::Texture* t) {
    return tdc::TextureMgr::get().load_texture_2d_from_memory(t, bytes, static_cast<size_t>(size), false,
                                                              pixel_format);
}

}  // namespace

bool tdn_texture_create_from_file(int window, int* out_id, const char* file, int pixel_format, bool absolute,
                                  bool mipmaps, bool gpu_compression, bool s3tc, bool free_cpu_image) {
    // Checked before the path is resolved, so an empty name is not turned into a bare folder path.
    if (empty_text(file)) return TDN_FAIL("no texture file name");
    // `path` must outlive the creation, since `c.file_name` and the `load` lambda both refer to
    // its characters. Keep it a named local, not a temporary.
    const std::string path = tdn::texture_path(tdn::engine_kernel(), file, absolute);
    TextureCreation c;
    // The name keeps the caller's text, while the file name is the resolved path that is actually
    // opened.
    c.name = file;
    c.file_name = path.c_str();
    c.absolute_path = absolute ? 1 : 0;
    c.load = [&](tdc::Texture* t) {
        return tdc::TextureMgr::get().load_texture_2d_from_file(t, path.c_str(), false, pixel_format);
    };
    // All four steps are requested on each call; the flags below only give their values. A false
    // `gpu_compression` is therefore passed on as a setting, not left out as a step.
    c.steps = {.mipmaps = true, .gpu_compression = true, .s3tc = true, .upload = true};
    c.mipmaps = mipmaps;
    c.gpu_compression = gpu_compression;
    c.s3tc = s3tc;
    c.free_cpu_image = free_cpu_image;
    c.message = failed_message("***Texture loading failed", path);
    return tdn::texture_create(window, out_id, c);
}

// Resolves the path and leaves the rest to the v3 form, which takes its path as given. The upload
// is always on in this form.
bool tdn_texture_create_from_file_v2(int window, int* out_id, const char* file, int pixel_format,
                                     bool absolute, bool mipmaps, const char* compression_format,
                                     bool free_cpu_image) {
    if (empty_text(file)) return TDN_FAIL("no texture file name");
    const std::string path = tdn::texture_path(tdn::engine_kernel(), file, absolute);
    // The 0 and the false fill two parameters that v3 leaves unnamed and does not read.
    return tdn_texture_create_from_file_v3(window, out_id, path.c_str(), true, pixel_format, 0, false, mipmaps,
                                           compression_format, free_cpu_image);
}

bool tdn_texture_create_from_file_v3(int window, int* out_id, const char* path, bool upload, int pixel_format,
                                     unsigned long long, bool, bool mipmaps, const char* compression_format,
                                     bool free_cpu_image) {
    if (empty_text(path)) return TDN_FAIL("no texture file name");
    TextureCreation c = upload_form(upload, pixel_format, mipmaps, compression_format, free_cpu_image);
    // The path serves as both name and file name, so a texture made through v2 is named by its
    // resolved path, whereas tdn_texture_create_from_file names it by the caller's text.
    c.name = path;
    c.file_name = path;
    c.load = [&](tdc::Texture* t) {
        return tdc::TextureMgr::get().load_texture_2d_from_file(t, path, false, pixel_format);
    };
    c.message = failed_message("***Texture loading failed", path);
    return tdn::texture_create(window, out_id, c);
}

bool tdn_texture_create_from_buffer(int window, int* out_id, unsigned char* bytes, unsigned long long size,
                                    bool upload, int pixel_format, unsigned long long, bool, bool mipmaps,
                                    const char* compression_format, bool free_cpu_image, unsigned char*,
                                    unsigned int) {
    // A null buffer or a size of zero is refused before a texture is made. The unnamed parameters
    // of this function have no effect.
    if (!bytes || size == 0) return TDN_FAIL("no image bytes");
    TextureCreation c = upload_form(upload, pixel_format, mipmaps, compression_format, free_cpu_image);
    c.file_name = "";
    // The bytes are borrowed, not copied here, so the buffer must stay valid until this function
    // returns.
    c.load = [&](tdc::Texture* t) { return from_memory(bytes, size, pixel_format, t); };
    c.message = "*** unable to load texture from memory buffer";
    return tdn::texture_create(window, out_id, c);
}

// Unlike the buffer form, this one takes separate `gpu_compression` and `s3tc` switches in place
// of a format name, and it always requests the upload.
bool tdn_texture_create_from_memory(int window, int* out_id, unsigned char* bytes, unsigned long long size,
                                    int pixel_format, bool mipmaps, bool gpu_compression, bool s3tc,
                                    bool free_cpu_image) {
    TextureCreation c;
    c.load = [&](tdc::Texture* t) { return from_memory(bytes, size, pixel_format, t); };
    c.steps = {.mipmaps = true, .gpu_compression = true, .s3tc = true, .upload = true};
    c.mipmaps = mipmaps;
    c.gpu_compression = gpu_compression;
    c.s3tc = s3tc;
    c.free_cpu_image = free_cpu_image;
    c.message = "***Texture loading from memory failed";
    return tdn::texture_create(window, out_id, c);
}

bool tdn_texture_set_compression_format(int window, int texture_id, const char* compression_format) {
    // The lookup asks for a node of the texture type, and the downcast relies on that.
    auto* t = static_cast<tdc::Texture*>(
        tdn::window3d_node(static_cast<tdn::u32>(window), static_cast<tdn::u32>(texture_id), tdc::NODE_TYPE_TEXTURE));
    if (!t) return false;
    // Only the setting changes: no upload follows here, so a caller who wants the GPU copy made
    // with the new format has to upload afterwards.
    if (!t->set_compression_format(compression_format))
        return TDN_FAIL("unknown compression format %s", compression_format);
    return true;
}
