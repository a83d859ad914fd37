// The creation steps that every texture creator shares: record, registration in the window's copy,
// names, load, the post-load steps in their order, id, and the clean-up after a failure.

#include "api/gpu/texture_create.h"

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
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

namespace {

// Takes the record out of the copy and the scene registry; the deferred kill releases the core
// texture once, whoever owned the record, so a failed creation leaks nothing.
void discard(Kernel* k, Window3d* w, TextureRecord* record) {
    if (w && w->registry && record->owner_key == w->id) scene_registry_remove(w->registry.get(), record);
    scene_registry_kill_record(kernel_scene_registry(k), record, nullptr, true);
}

}  // namespace

std::string texture_path(Kernel* k, const char* file, bool absolute) {
    if (absolute || !k || !k->app_data) return file;
    return os::join_path(k->app_data->demo_dir, file);
}

bool texture_create(int window, int* out_id, const TextureCreation& c) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    Window3d* w = kernel_window3d_or_fail(k, static_cast<u32>(window));
    if (!w) return false;
    TextureRecord* record = create_texture_record(k);
    if (!record) return TDN_FAIL("there is no scene to make the texture in");
    scene_plain_register(k, w->id, record);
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
        if (c.steps.upload && !texture->upload(w->renderer, 0, 0)) done = false;
    }
    if (!done) {
        if (!c.message.empty()) Utils::tracef_error("%s", c.message.c_str());
        discard(k, w, record);
        return false;
    }
    record->compiled = true;
    if (out_id) *out_id = static_cast<int>(record->id);
    if (c.free_cpu_image) tdc::TextureMgr::get().free_image_resource(texture);
    return true;
}

}  // namespace tdn
