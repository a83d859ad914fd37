// The Vulkan renderer's further resource kinds of descriptor sets: storage images.

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// A storage-image entry of a free-standing storage image; textures and render-target colours are
// not made for storage here.
bool storage_entry(const VkStorageImages& images, i32 id, const TextureData* texture, const RenderTarget* target,
                   u64 binding, i32 stages, const char* op, VkDescriptorEntry* e) {
    if (!vk_descriptor_place(binding, stages, op, e)) return false;
    if (id <= 0 || !images.image(id)) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no storage image %d%s", op, id,
                                   texture || target ? " (textures and render-target colours are not storage images)"
                                                     : "");
        return false;
    }
    e->type = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    e->storage_image = id;
    return true;
}

}  // namespace

u64 VkRenderer::descriptorset_add_resource_storage_image(u32 ds, i32 storage_image, TextureData* texture,
                                                         RenderTarget* target, u64, u64 binding, i32 stages) {
    const char* op = "descriptorset_add_resource_storage_image";
    VkDescriptorEntry e;
    if (!storage_entry(storage_, storage_image, texture, target, binding, stages, op, &e)) return kNoDescriptorHandle;
    return add_entry(ds, std::move(e), op);
}

bool VkRenderer::descriptorset_update_resource_storage_image(u32 ds, u64 handle, i32 storage_image,
                                                             TextureData* texture, RenderTarget* target, u64,
                                                             u64 binding, i32 stages) {
    const char* op = "descriptorset_update_resource_storage_image";
    VkDescriptorEntry e;
    return storage_entry(storage_, storage_image, texture, target, binding, stages, op, &e) &&
           replace_entry(ds, handle, std::move(e), op);
}

}  // namespace tdc
