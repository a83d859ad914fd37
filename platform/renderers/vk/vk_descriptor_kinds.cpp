// The Vulkan renderer's further resource kinds of descriptor sets: storage images and texture arrays.

#include <algorithm>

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

std::shared_ptr<VkImageResource> VkRenderer::default_texture_image(const char* op) {
    if (sets_.default_image) return sets_.default_image;
    const std::shared_ptr<VkSharedDevice> d = device();
    if (!d) return nullptr;
    auto image = std::make_shared<VkImageResource>();
    const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
    if (!image->create(d, 1, 1, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                       VK_IMAGE_ASPECT_COLOR_BIT, op) ||
        !vk_clear_new_image(*image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, black, op))
        return nullptr;
    sets_.default_image = std::move(image);
    return sets_.default_image;
}

u64 VkRenderer::descriptorset_add_resource_empty_texture_array(u32 ds, u32 count, u64 binding, i32 stages) {
    const char* op = "descriptorset_add_resource_empty_texture_array";
    VkDescriptorEntry e;
    if (!vk_descriptor_place(binding, stages, op, &e)) return kNoDescriptorHandle;
    if (count == 0 || count > kMaxTextureArray) {
        tracef_error("Vulkan renderer: %s: no array of %u textures (1 to %u)", op, count, kMaxTextureArray);
        return kNoDescriptorHandle;
    }
    e.type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    e.array = true;
    e.count = count;
    e.elements.assign(count, nullptr);
    e.lost.assign(count, 0);
    {
        std::lock_guard lock(sets_.mutex);
        e.element_samplers.assign(count, sampler_object(nullptr, op));
        if (!e.element_samplers[0]) return kNoDescriptorHandle;
    }
    return add_entry(ds, std::move(e), op);
}

bool VkRenderer::descriptorset_update_resource_texture_array(u32 ds, u64 handle, u64 element, TextureData* texture,
                                                             TextureSampler* sampler) {
    const char* op = "descriptorset_update_resource_texture_array";
    if (!texture) {
        tracef_error("Vulkan renderer: %s: no texture", op);
        return false;
    }
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = descriptor_set(ds, op);
    if (!s) return false;
    if (handle >= s->entries.size() || !s->entries[handle].array || element >= s->entries[handle].count) {
        tracef_error("Vulkan renderer: %s: descriptor set %u has no texture array with handle %llu and element %llu",
                     op, ds, static_cast<unsigned long long>(handle), static_cast<unsigned long long>(element));
        return false;
    }
    std::shared_ptr<VkSamplerObject> object = sampler_object(sampler, op);
    if (!object) return false;
    VkDescriptorEntry& e = s->entries[handle];
    e.elements[element] = texture;
    e.element_samplers[element] = std::move(object);
    e.lost[element] = 0;
    e.dropped = std::find(e.lost.begin(), e.lost.end(), 1) != e.lost.end();
    s->replaced = true;
    return true;
}

}  // namespace tdc
