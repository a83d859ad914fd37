// Texture samplers of the Vulkan renderer: a VkSampler per sampler object, from the seam's filter
// and address codes, on the renderer's device.

#include <algorithm>

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

VkSamplerObject::~VkSamplerObject() {
    // The shared device pointer keeps the device alive until its sampler is destroyed. A sampler
    // that was never made has neither set, so nothing is destroyed.
    if (device && sampler) device->fn().vkDestroySampler(device->handle(), sampler, nullptr);
}

TextureSampler* VkRenderer::texture_sampler_create(RendererGpu*, i32 filter, i32 address, f32 extra_float, u64) {
    std::shared_ptr<VkSamplerObject> s = make_sampler(filter, address, extra_float, "texture_sampler_create");
    if (!s) return nullptr;
    std::lock_guard lock(sets_.mutex);
    s->id = sets_.next_sampler++;
    // The table holds a shared reference; the caller gets a bare pointer, which it must not delete
    // and which is given up through texture_sampler_kill.
    sets_.samplers[s->id] = s;
    return s.get();
}

std::shared_ptr<VkSamplerObject> VkRenderer::make_sampler(i32 filter, i32 address, f32 extra_float, const char* op) {
    // Codes run from 1 to 3 in both cases; this check also keeps the kAddress index below within
    // its three entries.
    if (filter < 1 || filter > 3 || address < 1 || address > 3) {
        tracef_error("Vulkan renderer: %s: no filter %d or address mode %d", op, filter, address);
        return nullptr;
    }
    std::shared_ptr<VkSharedDevice> d = device();
    if (!d) {
        tracef_error("Vulkan renderer: %s: no device before the first render window", op);
        return nullptr;
    }
    constexpr VkSamplerAddressMode kAddress[] = {VK_SAMPLER_ADDRESS_MODE_REPEAT, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                                 VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT};
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    // Filter 1 is nearest, 2 is linear within the base level, and 3 also blends between mipmap
    // levels. Only 3 lifts maxLod; the others hold it at 0 and so stay on the first level.
    info.magFilter = info.minFilter = filter == 1 ? VK_FILTER_NEAREST : VK_FILTER_LINEAR;
    info.mipmapMode = filter == 3 ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = info.addressModeV = info.addressModeW = kAddress[address - 1];
    info.maxLod = filter == 3 ? VK_LOD_CLAMP_NONE : 0.0f;
    const VkLimitEntry* limit = d->gpu().limit("maxSamplerAnisotropy");
    // Anisotropy needs a request above 1 and the device feature, which Vulkan requires to be
    // enabled. The request is capped by the device: 16 on a limit of 8 gives 8.
    if (extra_float > 1.0f && d->gpu().features10.samplerAnisotropy && limit) {
        info.anisotropyEnable = VK_TRUE;
        info.maxAnisotropy = std::min(extra_float, limit->f[0]);
    }
    auto s = std::make_shared<VkSamplerObject>();
    if (d->fn().vkCreateSampler(d->handle(), &info, nullptr, &s->sampler) != VK_SUCCESS) {
        tracef_error("Vulkan renderer: %s: the device made no sampler", op);
        return nullptr;
    }
    // Set only after success, so a failed object is dropped without a destroy call.
    s->device = d;
    return s;
}

TextureSampler* VkRenderer::texture_sampler_get_by_id(u32 id) {
    std::lock_guard lock(sets_.mutex);
    auto it = sets_.samplers.find(id);
    return it == sets_.samplers.end() ? nullptr : it->second.get();
}

bool VkRenderer::texture_sampler_kill(TextureSampler* sampler) {
    std::shared_ptr<VkSamplerObject> s;
    {
        std::lock_guard lock(sets_.mutex);
        auto it = sampler ? sets_.samplers.find(sampler->id) : sets_.samplers.end();
        if (it == sets_.samplers.end()) {
            tracef_warning("Vulkan renderer: texture_sampler_kill: no such sampler");
            return false;
        }
        // Moving the reference out lets the sampler be destroyed, if this was the last one, after
        // the lock is released.
        s = std::move(it->second);
        sets_.samplers.erase(it);
    }
    return true;  // descriptor sets written with it keep it while they may use it
}

bool VkRenderer::texture_sampler_bind(TextureSampler* sampler) {
    // Vulkan samplers reach shaders through descriptor sets: binding only checks that it is there.
    std::lock_guard lock(sets_.mutex);
    // The lookup goes by the id read from the object, so the pointer must still be live.
    if (!sampler || !sets_.samplers.count(sampler->id)) {
        tracef_warning("Vulkan renderer: texture_sampler_bind: no such sampler");
        return false;
    }
    return true;
}

}  // namespace tdc
