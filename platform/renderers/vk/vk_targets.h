#pragma once
// Render targets of the Vulkan renderer, found by id: a colour (RGBA8) and a depth-stencil image
// each, on the renderer's device, in their attachment layouts between commands. Binding one makes
// it what a window's clears draw into; a blit scales its colour over the window's ring image.

#include <map>
#include <memory>
#include <mutex>

#include "vk_window.h"

namespace tdc {

class VkTargets {
public:
    // The frames in flight whose command buffers a target may name, and the swapchain buffers
    // they may draw for.
    static constexpr u32 kCommandBuffers = 3;
    static constexpr u32 kUnset = ~0u;
    struct Target : RenderTarget {
        VkImageResource colour;
        VkImageResource depth;
        // The swapchain buffer each frame's command buffer draws the target for; kUnset: none
        // chosen.
        u32 swapchain_buffer[kCommandBuffers] = {kUnset, kUnset, kUnset};
    };

    RenderTarget* create(const std::shared_ptr<VkSharedDevice>& device, u32 width, u32 height,
                         VkFormat depth_format);
    RenderTarget* get(u32 id);
    // The target among this part's, or null with a trace naming the operation.
    Target* find(RenderTarget* target, const char* operation);
    // Records the blit of the target's colour over the window's current ring image.
    void record_blit(VkCommandBuffer commands, const Target& target,
                     const VkImageResource& window_image) const;
    // Waits for the device before the images go.
    bool destroy(RenderTarget* target);
    void release();

private:
    mutable std::mutex mutex_;
    std::map<u32, std::unique_ptr<Target>> targets_;
};

}  // namespace tdc
