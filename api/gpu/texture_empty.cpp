// Empty textures, textures from render targets, sub-textures, 2D-array layers, GPU memory and
// writing textures to image files.

#include <string>

#include "api/gpu/texture_create.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"
#include "tdn/texture.h"
#include "tdn/utils.h"

namespace {

using tdn::TextureCreation;
using tdn::WindowTexture;
using tdn::window_texture;

// The null test comes first, so a missing argument and a zero-length one give the same answer and
// a null pointer is not read.
bool empty_text(const char* text) { return !text || !*text; }

// An empty texture: made by `make`, handed to the texture manager, then the creator's steps.
template <class Make>
bool create_empty(int window, int* out_id, const char* message, const tdn::TextureSteps& steps, bool mipmaps,
                  int pixel_format, Make make) {
    TextureCreation c;
    // The lambda holds `make` by reference, and `make` in turn refers to the creator's arguments.
    // Both are gone once the creator returns, so `load` must run inside texture_create and must
    // not be kept for later.
    c.load = [&](tdc::Texture* t) {
        // Leaving here keeps a texture whose storage could not be made out of the manager's list.
        if (!make(t)) return false;
        tdc::TextureMgr::get().add_texture(t);
        return true;
    };
    // `steps` says which operations are requested, while `mipmaps` and `pixel_format` carry their
    // values. The 1D creator, for example, requests the mipmap step with the value false.
    c.steps = steps;
    c.mipmaps = mipmaps;
    c.pixel_format = pixel_format;
    c.message = message;
    return tdn::texture_create(window, out_id, c);
}

// The cast checks no range, so passing a valid format code is the caller's duty.
tdc::PIXEL_FORMAT pf(int code) { return static_cast<tdc::PIXEL_FORMAT>(code); }

// Direct3D 12 renderers take their own form of the upload.
bool gpu_upload(const WindowTexture& wt, unsigned long long value, bool d3d12_flag) {
    // Window and texture are used without a test here, so callers must first check that the
    // WindowTexture lookup succeeded, as both exported upload functions do.
    tdc::Renderer* r = wt.window->renderer;
    tdc::TextureData* data = wt.texture->get_data_ptr();
    // Only this branch passes `d3d12_flag` on. With another API type the flag has no effect and
    // `value` alone goes to the renderer.
    if (r->get_api_type() == 12) return r->d3d12_upload_to_gpu_memory(wt.window->gpu, data, value, d3d12_flag);
    return r->upload_to_gpu_memory(wt.window->gpu, data, value);
}

// The CPU image goes only once the GPU has the texture: a failed upload keeps it.
bool upload_and_free(const WindowTexture& wt, unsigned long long value, bool d3d12_flag, bool free_cpu_image) {
    if (!gpu_upload(wt, value, d3d12_flag))
        return TDN_FAIL("texture %u did not reach the GPU; its CPU image stays", wt.texture->getid());
    if (free_cpu_image) tdc::TextureMgr::get().free_image_resource(wt.texture);
    return true;
}

}  // namespace

// The caller has no say over mipmaps here: the step is requested with a fixed false.
bool tdn_texture_create_1d(int window, int* out_id, unsigned long long width, int pixel_format) {
    return create_empty(window, out_id, "***Texture 1D creation / loading failed",
                        {.mipmaps = true, .upload = true}, false, pixel_format,
                        [&](tdc::Texture* t) { return t->create_1d(width, pf(pixel_format), true); });
}

// The pixel format serves twice: create_2d lays out the image with it, and the creation steps
// receive it again because `.pixel_format` is set. The 1D and cubemap creators leave that second
// use out.
bool tdn_texture_create_2d(int window, int* out_id, unsigned long long width, unsigned long long height,
                           int pixel_format, bool mipmaps) {
    return create_empty(window, out_id, "***Texture creation / loading failed",
                        {.mipmaps = true, .pixel_format = true, .upload = true}, mipmaps, pixel_format,
                        [&](tdc::Texture* t) { return t->create_2d(width, height, pf(pixel_format), true); });
}

// No step is requested, so the upload is left to the caller, who first fills the layers from files
// and then calls tdn_texture_upload_texture_2d_array. An array of 4 layers thus takes one create,
// four layer loads and one upload.
bool tdn_texture_create_2d_array(int window, int* out_id, unsigned long long width, unsigned long long height,
                                 unsigned long long layers, int pixel_format) {
    return create_empty(window, out_id, "***Texture 2D array creation / loading failed", {}, false, pixel_format,
                        [&](tdc::Texture* t) {
                            return t->create_2d_array(width, height, layers, pf(pixel_format), true);
                        });
}

// One `size` is enough because the faces of a cubemap are square.
bool tdn_texture_create_cubemap(int window, int* out_id, unsigned long long size, int pixel_format,
                                bool mipmaps) {
    return create_empty(window, out_id, "***Texture cubemap creation / loading failed",
                        {.mipmaps = true, .upload = true}, mipmaps, pixel_format,
                        [&](tdc::Texture* t) { return t->create_cubemap(size, pf(pixel_format), false); });
}

bool tdn_texture_create_2d_from_rt(int window, int* out_id, int render_target_id, unsigned long long color_index) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdn::u32>(window));
    if (!w) return false;
    // The sign is tested before the cast, since -1 would become 4294967295 as an unsigned id and
    // be looked up as if it were real. Zero, negative ids and a window without a renderer all end
    // as a null target and the same failure message.
    tdc::GpuRenderTarget* rt = render_target_id > 0 && w->renderer
                                   ? w->renderer->render_target_get_by_id(static_cast<tdn::u32>(render_target_id))
                                   : nullptr;
    if (!rt) return TDN_FAIL("no render target %d", render_target_id);
    TextureCreation c;
    // The texture gets no image of its own: it is set up on colour buffer `color_index` of the
    // render target, so what is drawn there is what the texture shows.
    c.load = [&](tdc::Texture* t) {
        if (t->init_color_texture_from_render_target_v2(w->renderer, rt, color_index)) return true;
        return TDN_FAIL("texture cannot share colour buffer %llu of render target %d", color_index,
                        render_target_id);
    };
    // Cleared by the two creators whose `load` builds no image: this one, which shares a buffer,
    // and the sub-texture one, which is filled afterwards.
    c.built = false;
    return tdn::texture_create(window, out_id, c);
}

bool tdn_texture_create_from_sub_texture(int window, int source_id, int* out_id, int r0, int r1, int r2, int r3) {
    // The source is looked up before anything is created, so a wrong source id leaves no new
    // texture behind.
    const WindowTexture source = window_texture(window, source_id);
    if (!source) return false;
    TextureCreation c;
    // There is nothing to load yet. Reporting success lets the creation go on, and the copy below
    // supplies the content.
    c.load = [](tdc::Texture*) { return true; };
    c.built = false;
    // A local id is needed because `out_id` may be null, while the new texture must still be
    // looked up for the copy.
    int id = 0;
    if (!tdn::texture_create(window, &id, c)) return false;
    // Written before the copy on purpose of order: if the copy fails, the function returns false
    // but the caller still holds the id of the texture that stays.
    if (out_id) *out_id = id;
    const WindowTexture made = window_texture(window, id);
    if (!made) return false;
    if (!source.window->renderer->copy_sub_texture(source.texture->get_data_ptr(), made.texture->get_data_ptr(), r0,
                                                   r1, r2, r3))
        return TDN_FAIL("the copy from texture %d into texture %d failed; texture %d stays", source_id, id, id);
    return true;
}

bool tdn_texture_copy_sub_texture(int window, int source_id, int destination_id, int r0, int r1, int r2, int r3) {
    // Both ids are looked up in the same window, and the copy runs on that window's renderer, so
    // this call cannot copy between two windows.
    const WindowTexture source = window_texture(window, source_id);
    if (!source) return false;
    const WindowTexture destination = window_texture(window, destination_id);
    if (!destination) return false;
    if (!source.window->renderer->copy_sub_texture(source.texture->get_data_ptr(),
                                                   destination.texture->get_data_ptr(), r0, r1, r2, r3))
        return TDN_FAIL("the copy from texture %d into texture %d failed", source_id, destination_id);
    return true;
}

bool tdn_texture_load_texture_2d_array_layer_from_file(int window, int texture_id, unsigned long long layer,
                                                       const char* file) {
    if (empty_text(file)) return TDN_FAIL("no file name for layer %llu", layer);
    const WindowTexture wt = window_texture(window, texture_id);
    if (!wt) return false;
    // Name and file name are set before the load and are not restored if it fails. Each layer
    // replaces them: after loading a.png and then b.png, the texture carries b.png.
    wt.texture->set_name(file);
    wt.texture->set_filename(file);
    if (tdc::TextureMgr::get().load_texture_2d_array_layer_from_file(wt.texture, layer, file, false)) return true;
    // The layer is narrowed to int only to match %d in the message; the load itself received the
    // full value.
    tdn::Utils::tracef_error("***Texture 2D array loading failed (%s) for layer %d", file, static_cast<int>(layer));
    return false;
}

bool tdn_texture_upload_texture_2d_array(int window, int texture_id, unsigned long long value, bool d3d12_flag,
                                         bool mipmaps, const char* compression_format, bool free_cpu_image) {
    const WindowTexture wt = window_texture(window, texture_id);
    if (!wt) return false;
    // The mipmap setting and the compression format have to be in place before the upload, which
    // is the last step here.
    wt.texture->gen_mipmaps(mipmaps);
    wt.texture->set_compression_format(compression_format);  // an unknown name keeps the format
    return upload_and_free(wt, value, d3d12_flag, free_cpu_image);
}

bool tdn_texture_upload_to_gpu_memory(int window, int texture_id, unsigned long long value, bool d3d12_flag,
                                      bool free_cpu_image) {
    const WindowTexture wt = window_texture(window, texture_id);
    // The lookup result is tested first, so upload_and_free does not run on an empty one.
    return wt && upload_and_free(wt, value, d3d12_flag, free_cpu_image);
}

bool tdn_texture_unload_from_gpu_memory(int window, int texture_id) {
    const WindowTexture wt = window_texture(window, texture_id);
    if (!wt) return false;
    if (!wt.texture->unload(wt.window->renderer)) return TDN_FAIL("texture %d has no GPU copy", texture_id);
    return true;
}

bool tdn_texture_write_to_file(int window, int texture_id, const char* file, bool read_back, bool flip,
                               const char* image_type, const char* options) {
    // The order is read back, flip, write. Without `read_back`, the file gets whatever the CPU
    // image holds at the time, which may be older than the GPU's content.
    const WindowTexture wt = window_texture(window, texture_id);
    if (!wt) return false;
    if (read_back) {
        tdc::Renderer* r = wt.window->renderer;
        tdc::TextureData* data = wt.texture->get_data_ptr();
        // The format picks the read-back call: the two 8-bit formats go to the pf12 one and the
        // two 32-bit float formats to the pf34 one. PF_R8G8B8A8, for example, takes pf12.
        const int format = wt.texture->get_pixel_format();
        // Other formats have no read-back: their CPU image is written as it is.
        const bool read = format == tdc::PF_R8G8B8 || format == tdc::PF_R8G8B8A8     ? r->gpu_mem_to_cpu_mem_pf12(data)
                          : format == tdc::PF_R32G32B32F || format == tdc::PF_R32G32B32A32F ? r->gpu_mem_to_cpu_mem_pf34(data)
                                                                                            : true;
        if (!read) return TDN_FAIL("texture %d could not be read back from the GPU; nothing written", texture_id);
    }
    // The flip must follow the read-back, which would otherwise overwrite the flipped rows. It
    // acts on the texture's own image and is not undone here after the write.
    if (flip) wt.texture->flip_vertical(false);
    // `file` reaches the manager unchecked; only the message replaces a null, because printing a
    // null pointer with %s is undefined.
    if (!tdc::TextureMgr::get().write_texture_2d_to_file(wt.texture, file, image_type, options))
        return TDN_FAIL("texture %d was not written to %s", texture_id, file ? file : "(null)");
    return true;
}
