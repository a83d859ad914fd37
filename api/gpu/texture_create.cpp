// The creation steps that every texture creator shares: record, registration in the window's copy,
// names, load, the post-load steps in their order, id, and the clean-up after a failure.

#include "api/gpu/texture_create.h"

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "os/files.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"
#include "tdn/utils.h"

namespace tdn {

// The deferred kill releases the core texture once, whoever owned the record, so a failed creation
// leaks nothing.
void texture_record_discard(Kernel* k, Window3d* w, TextureRecord* record) {
    // The window's copy lets go of the record before the kill, so it keeps no pointer to a record
    // on its way out. A null window, a window without a copy, or a record owned by another window
    // skips this step, and the kill still follows.
    if (w && w->registry && record->owner_key == w->id) scene_registry_remove(w->registry.get(), record);
    scene_registry_kill_record(kernel_scene_registry(k), record, nullptr, true);
}

// w must not be null, since its id is read as soon as a record exists. A null record is handed on
// without being registered.
TextureRecord* texture_record_in_window(Kernel* k, Window3d* w) {
    TextureRecord* record = create_texture_record(k);
    if (record) scene_plain_register(k, w->id, record);
    return record;
}

TextureCreation texture_upload_form(bool upload, int pixel_format, bool mipmaps,
                                    const char* compression_format, bool free_cpu_image) {
    TextureCreation c;
    c.absolute_path = 1;
    c.steps.mipmaps = true;
    c.mipmaps = mipmaps;
    c.steps.compression_format = true;
    c.compression_format = compression_format;
    c.steps.upload = upload;
    c.pixel_format = pixel_format;
    // Without an upload the CPU image is the only copy of the texels, so upload = false with
    // free_cpu_image = true gives false here.
    c.free_cpu_image = upload && free_cpu_image;
    return c;
}

bool texture_create_from_path(int window, int* out_id, const char* path, bool upload, int pixel_format,
                              bool mipmaps, const char* compression_format, bool free_cpu_image,
                              TextureFileLoad load, const char* what) {
    if (texture_empty_text(path)) return TDN_FAIL("no texture file name");
    TextureCreation c =
        texture_upload_form(upload, pixel_format, mipmaps, compression_format, free_cpu_image);
    c.name = path;
    c.file_name = path;
    // Captures the parameters by reference, which holds because texture_create runs the load
    // before this function returns.
    c.load = [&](tdc::Texture* t) { return (tdc::TextureMgr::get().*load)(t, path, false, pixel_format); };
    c.message = texture_failed_message(what, path);
    return texture_create(window, out_id, c);
}

WindowTexture window_texture(int window, int texture_id, const CallSite& site) {
    WindowTexture found;
    // The texture is looked up first and the window only if that succeeds, so a missing texture is
    // not followed by a second trace about the window.
    found.texture = static_cast<tdc::Texture*>(
        window3d_node(static_cast<u32>(window), static_cast<u32>(texture_id), tdc::NODE_TYPE_TEXTURE, site));
    if (found.texture) found.window = window3d_or_fail(static_cast<u32>(window), site);
    if (found.window && !found.window->renderer) {
        fail_at(site, "%s has no renderer", tdn::window3d_label(window).c_str());
        // Clearing the window is enough to make the result test false, though texture may still be
        // set. Callers must therefore test the whole struct and not the texture pointer alone.
        found.window = nullptr;
    }
    return found;
}

std::string texture_path(Kernel* k, const char* file, bool absolute) {
    // Without a kernel or its application data there is no demo directory to join, so the name is
    // returned as it came. file must not be null, as it becomes a std::string.
    if (absolute || !k || !k->app_data) return file;
    return os::join_path(k->app_data->demo_dir, file);
}

namespace {

bool upload(Window3d& w, tdc::Texture* texture, bool d3d12_form) {
    // Both conditions are needed: the creator has to ask for this form, and the renderer has to
    // report API type 12.
    if (d3d12_form && w.renderer->get_api_type() == 12)
        return w.renderer->d3d12_upload_to_gpu_memory(w.gpu, texture->get_data_ptr(), 0, false);
    return texture->upload(w.renderer, 0, 0);
}

}  // namespace

// c.load must be set, since calling an empty std::function throws. The record exists before the
// load because the core fills its texture; from then on each failure has to pass through the
// discard below.
bool texture_create(int window, int* out_id, const TextureCreation& c) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    Window3d* w = kernel_window3d_or_fail(k, static_cast<u32>(window));
    if (!w) return false;
    TextureRecord* record = texture_record_in_window(k, w);
    if (!record) return TDN_FAIL("there is no scene to make the texture in");
    auto* texture = static_cast<tdc::Texture*>(record->core_node());
    record->set_name(c.name);
    if (c.file_name) texture->set_filename(c.file_name);
    if (c.absolute_path >= 0) record->absolute_path = c.absolute_path != 0;

    bool done = c.load(texture);
    if (done) {
        if (c.steps.mipmaps) texture->gen_mipmaps(c.mipmaps);
        if (c.steps.gpu_compression) texture->set_gpu_compression_state(c.gpu_compression);
        if (c.steps.s3tc) texture->get_data_ptr()->set_s3tc_compression_state(c.s3tc);
        if (c.steps.compression_format) texture->set_compression_format(c.compression_format);
        if (c.steps.pixel_format) texture->update_pixel_format(c.pixel_format);
        // An upload that was asked for and failed is a failed creation.
        if (c.steps.upload && !upload(*w, texture, c.steps.d3d12_upload)) done = false;
    }
    // Reached by a failed load and by a failed upload alike. out_id is not written on this path,
    // so the caller's variable keeps its old value.
    if (!done) {
        if (!c.message.empty()) Utils::tracef_error("%s", c.message.c_str());
        texture_record_discard(k, w, record);
        return false;
    }
    record->compiled = c.built;
    if (out_id) *out_id = static_cast<int>(record->id);
    // Comes last because the upload reads the CPU image.
    if (c.free_cpu_image) tdc::TextureMgr::get().free_image_resource(texture);
    return true;
}

}  // namespace tdn
