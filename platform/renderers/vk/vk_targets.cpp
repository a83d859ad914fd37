#include "vk_targets.h"

#include "tdc/log.h"
#include "tdc/thread.h"

namespace tdc {

RenderTarget* VkTargets::create(const std::shared_ptr<VkSharedDevice>& device, u32 width, u32 height,
                                VkFormat depth_format) {
    if (!device) {
        LogMgr::get().tracef_warning(
            "Vulkan renderer: render_target_create before the renderer has a device");
        return nullptr;
    }
    const VkLimitEntry* limit = device->gpu().limit("maxFramebufferWidth");
    const u64 max = limit ? limit->u[0] : 0;
    if (width == 0 || height == 0 || width > max || height > max) {
        LogMgr::get().tracef_error(
            "Vulkan renderer: render_target_create: no %ux%u render target (limit %llu)", width, height,
            static_cast<unsigned long long>(max));
        return nullptr;
    }
    auto t = std::make_unique<Target>();
    const VkImageUsageFlags colour_usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                                           VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (!t->colour.create(device, width, height, VK_FORMAT_R8G8B8A8_UNORM, colour_usage,
                          VK_IMAGE_ASPECT_COLOR_BIT, "render_target_create") ||
        !t->depth.create(device, width, height, depth_format,
                         VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                         VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, "render_target_create"))
        return nullptr;
    const bool cleared = device->run_once("render_target_create", [&](VkCommandBuffer commands) {
        t->colour.transition(commands, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
        const VkImageSubresourceRange colour_range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        device->fn().vkCmdClearColorImage(commands, t->colour.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                          &black, 1, &colour_range);
        t->colour.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                             VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        t->depth.transition(commands, VK_IMAGE_LAYOUT_UNDEFINED,
                            VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    });
    if (!cleared) return nullptr;
    t->id = GenId::next();
    t->width = width;
    t->height = height;
    std::lock_guard lock(mutex_);
    Target* out = t.get();
    targets_[out->id] = std::move(t);
    return out;
}

RenderTarget* VkTargets::get(u32 id) {
    std::lock_guard lock(mutex_);
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : it->second.get();
}

VkTargets::Target* VkTargets::find(RenderTarget* target, const char* operation) {
    std::lock_guard lock(mutex_);
    for (auto& [id, t] : targets_)
        if (t.get() == target) return t.get();
    LogMgr::get().tracef_error("Vulkan renderer: %s: %s", operation,
                               target ? "not a render target of this renderer" : "no render target");
    return nullptr;
}

void VkTargets::record_blit(VkCommandBuffer commands, const Target& target,
                            const VkImageResource& window_image) const {
    const VkDeviceFunctions& fn = target.colour.device()->fn();
    target.colour.transition(commands, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                             VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    window_image.transition(commands, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                            VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    VkImageBlit region{};
    region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.srcOffsets[1] = {static_cast<i32>(target.width), static_cast<i32>(target.height), 1};
    region.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.dstOffsets[1] = {static_cast<i32>(window_image.width()), static_cast<i32>(window_image.height()),
                            1};
    fn.vkCmdBlitImage(commands, target.colour.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                      window_image.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region,
                      VK_FILTER_LINEAR);
    window_image.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                            VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    target.colour.transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                             VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
}

bool VkTargets::destroy(RenderTarget* target) {
    Target* t = find(target, "render_target_destroy");
    if (!t) return false;
    t->colour.device()->wait_idle();
    std::lock_guard lock(mutex_);
    targets_.erase(t->id);
    return true;
}

void VkTargets::release() {
    std::lock_guard lock(mutex_);
    targets_.clear();
}

}  // namespace tdc
