// Storage images and image copies: ids and formats converted and handed on; the storage-image ids
// are the renderer's, neither tested nor interpreted here.

#include "tdn/storage_images.h"

#include "api/renderer/renderer_access.h"
#include "tdc/node.h"
#include "tdc/pixel_format.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace {

using tdc::u32;

// The cast keeps the bit pattern, so an id of -1 is looked up as 4294967295. What the lookup
// answers goes to the renderer as it comes, without a test in this file.
tdc::GpuRenderTarget* target(tdc::Renderer& r, int id) {
    return r.render_target_get_by_id(static_cast<u32>(id));
}

}  // namespace

bool tdn_renderer_vk_create_storage_image(int window, int* out_id, unsigned int width, unsigned int height,
                                          int pixel_format) {
    // The lambda returns nothing, so the bool comes from on_renderer alone and says nothing about
    // the id that the renderer gave back.
    return tdn::on_renderer(window, [&](tdc::Renderer& r) {
        const int id = r.vk_create_storage_image(r.get_current_renderer_gpu(), width, height,
                                                 tdc::ConvertInt2Pf(pixel_format));
        // A null out_id is allowed: the renderer is asked for the image all the same, but its id
        // is not reported.
        if (out_id) *out_id = id;
    });
}

bool tdn_renderer_vk_kill_storage_image(int window, int storage_image_id) {
    return tdn::on_renderer(window, [&](tdc::Renderer& r) {
        // Creation and this call both take the GPU that is current at the moment of the call; none
        // is stored with the id.
        r.vk_kill_storage_image(r.get_current_renderer_gpu(), storage_image_id);
    });
}

bool tdn_renderer_vk_raytracing_create_storage_image(int window, unsigned long long handle,
                                                     unsigned int width, unsigned int height,
                                                     int pixel_format) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    // Here the caller brings the handle, no id is handed out, and the renderer's own answer is
    // returned.
    return r &&
           r->vk_raytracing_create_storage_image(handle, width, height, tdc::ConvertInt2Pf(pixel_format));
}

bool tdn_renderer_vk_gpu_render_target_copy_from_raytracing_storage_image(int window, int render_target_id,
                                                                          unsigned long long color_index,
                                                                          unsigned long long handle) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    // The test of r must stay on the left, because target() is given *r.
    return r && r->vk_gpu_render_target_copy_from_raytracing_storage_image(target(*r, render_target_id),
                                                                           color_index, handle);
}

bool tdn_renderer_vk_gpu_render_target_copy_from_storage_image(int window, int storage_image_id,
                                                               int render_target_id,
                                                               unsigned long long color_index) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    // The argument order changes on the way: the exported function takes the storage image first,
    // the renderer takes it last.
    return r && r->vk_gpu_render_target_copy_from_storage_image(target(*r, render_target_id), color_index,
                                                                storage_image_id);
}

bool tdn_renderer_vk_texture_copy_from_storage_image(int window, int storage_image_id, int texture_id) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    auto* texture =
        w ? dynamic_cast<tdc::Texture*>(w->node(static_cast<u32>(texture_id), tdc::NODE_TYPE_TEXTURE))
          : nullptr;
    // A non-null texture implies a non-null w, since the node is looked up only with a window. An
    // id whose node is not a tdc::Texture fails the dynamic_cast and ends here as false.
    return texture && w->renderer->vk_texture_copy_from_storage_image(nullptr, texture->get_data_ptr(),
                                                                      storage_image_id);
}

bool tdn_renderer_render_target_copy_color(int window, int first_render_target_id,
                                           int second_render_target_id, unsigned long long color_index) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    // Both ids are looked up on the same renderer; C++ does not fix which lookup runs first.
    return r && r->render_target_copy_color(target(*r, first_render_target_id),
                                            target(*r, second_render_target_id), color_index);
}

bool tdn_renderer_render_target_update_color_layout(int window, int render_target_id,
                                                    unsigned long long color_index, int layout) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->render_target_update_color_layout(target(*r, render_target_id), color_index, layout);
}
