// The Vulkan renderer's render-target submission and the swapchain buffer each frame's command
// buffer draws a target for.

#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

// Answers submission calls for render targets and keeps, per target, a table from command buffer
// index to swapchain buffer index. The submit functions record and send nothing themselves: they
// only report whether the target, and in the second form the command buffer index, is valid. The
// setter fills the table and render_target_swapchain_buffer reads it back.
bool VkRenderer::render_target_submit(RenderTarget* target) {
    return targets_.find(target, "render_target_submit") != nullptr;
}

bool VkRenderer::render_target_submit_v2(RenderTarget* target, u32 index) {
    if (!targets_.find(target, "render_target_submit_v2")) return false;
    if (index >= VkTargets::kCommandBuffers) {
        LogMgr::get().tracef_error("Vulkan renderer: render_target_submit_v2: no command buffer %u (0 to %u)",
                                   index, VkTargets::kCommandBuffers - 1);
        return false;
    }
    return true;
}

void VkRenderer::render_target_set_command_buffer_swapchain_buffer_index(RenderTarget* target,
                                                                         u64 command_buffer,
                                                                         u32 swapchain_buffer) {
    const char* op = "render_target_set_command_buffer_swapchain_buffer_index";
    VkTargets::Target* t = targets_.find(target, op);
    if (!t) return;
    // Both indexes are checked before the write, so a refused call leaves the table as it was.
    if (command_buffer >= VkTargets::kCommandBuffers || swapchain_buffer >= VkRenderWindow::kRingSize) {
        LogMgr::get().tracef_error(
            "Vulkan renderer: %s: no command buffer %llu or swapchain buffer %u (%u and %u of each)", op,
            static_cast<unsigned long long>(command_buffer), swapchain_buffer, VkTargets::kCommandBuffers,
            VkRenderWindow::kRingSize);
        return;
    }
    t->swapchain_buffer[command_buffer] = swapchain_buffer;
}

u32 VkRenderer::render_target_swapchain_buffer(RenderTarget* target, u32 command_buffer) {
    VkTargets::Target* t = targets_.find(target, "render_target_swapchain_buffer");
    // A missing target and an index out of range give the same kUnset, so callers cannot tell them
    // apart from a slot holding that value.
    return t && command_buffer < VkTargets::kCommandBuffers ? t->swapchain_buffer[command_buffer]
                                                            : VkTargets::kUnset;
}

}  // namespace tdc
