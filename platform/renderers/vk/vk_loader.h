#pragma once
// The Vulkan loader, opened at run time: one table per library file, opened once and never closed
// (drivers keep thread and exit handlers that make unloading them unsafe).

#include "vk_functions.h"

namespace tdc {

// The loader's table; null with a trace naming the step that failed (no library, no entry point).
const VkGlobalFunctions* vk_open_loader();

// Which library file vk_open_loader opens: null restores the system's loader ("libvulkan.so.1",
// "vulkan-1.dll" on Windows). For tests that need a machine without Vulkan.
void vk_set_loader_file(const char* file);

}  // namespace tdc
