// Render-target colours in descriptor sets on the Vulkan renderer: combined image samplers of a
// target's single-sampled colour, sampled in the layout the colours rest in. The renderer owns its
// targets, so it tells the sets itself when one goes or takes new images.

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

// Puts a render target's colour buffer into descriptor sets as a combined image sampler, and marks
// the entries that use a target when it goes or takes new images. Adding and updating both go
// through target_entry, which checks the binding, the stages and the colour before it fills an
// entry that add_entry or replace_entry then takes. An entry holds the target's address and colour
// index, not the image, so sets_lose_target has to be told of each change to find the entries
// affected.
const VkImageResource* VkRenderer::target_colour(RenderTarget* target, u64 index, const char* op) {
    VkTargets::Target* t = targets_.find(target, op);
    if (!t) return nullptr;
    if (index >= t->colours.size()) {
        tracef_error("Vulkan renderer: %s: render target %u has no colour buffer %llu", op, t->id,
                     static_cast<unsigned long long>(index));
        return nullptr;
    }
    if (t->samples != VK_SAMPLE_COUNT_1_BIT) {
        tracef_error(
            "Vulkan renderer: %s: render target %u is multisampled: resolve it into a single-sampled "
            "target to sample its colour",
            op, t->id);
        return nullptr;
    }
    return &t->colours[index];
}

bool VkRenderer::target_entry(RenderTarget* target, u64 index, TextureSampler* sampler, u64 binding,
                              i32 stages, const char* op, VkDescriptorEntry* e) {
    // Both checks run before the entry names the target; with two colours, index 1 passes and
    // index 2 is refused.
    if (!vk_descriptor_place(binding, stages, op, e) || !target_colour(target, index, op)) return false;
    e->type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    e->target = target;
    e->target_index = static_cast<u32>(index);
    // Taken only for the sampler lookup and released on return, so add_entry and replace_entry are
    // called without it.
    std::lock_guard lock(sets_.mutex);
    e->sampler = sampler_object(sampler, op);
    return e->sampler != nullptr;
}

u64 VkRenderer::descriptorset_add_resource_rt_color(u32 ds, RenderTarget* target, u64 index,
                                                    TextureSampler* sampler, u64 binding, i32 stages) {
    const char* op = "descriptorset_add_resource_rt_color";
    VkDescriptorEntry e;
    if (!target_entry(target, index, sampler, binding, stages, op, &e)) return kNoDescriptorHandle;
    return add_entry(ds, std::move(e), op);
}

bool VkRenderer::descriptorset_update_resource_rt_color(u32 ds, u64 handle, RenderTarget* target, u64 index,
                                                        TextureSampler* sampler, u64 binding, i32 stages) {
    const char* op = "descriptorset_update_resource_rt_color";
    VkDescriptorEntry e;
    return target_entry(target, index, sampler, binding, stages, op, &e) &&
           replace_entry(ds, handle, std::move(e), op);
}

void VkRenderer::sets_lose_target(const RenderTarget* target, bool destroyed) {
    std::lock_guard lock(sets_.mutex);
    for (auto& [id, s] : sets_.sets)
        for (VkDescriptorEntry& e : s->entries) {
            if (!e.target || e.target != target) continue;
            if (destroyed) {
                // Cleared so that a later target made at the same address can't match this entry.
                e.target = nullptr;
                e.dropped = true;
            } else if (s->layout) {
                s->replaced = true;  // the written set names the old images
            }
        }
}

}  // namespace tdc
