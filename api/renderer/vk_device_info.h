#pragma once
// The engine's side of the window-less Vulkan renderer's lifetime.

namespace tdn {

// Releases a window-less Vulkan renderer that the host left alive (the kernel's cleanup).
void vk_device_info_teardown();

}  // namespace tdn
