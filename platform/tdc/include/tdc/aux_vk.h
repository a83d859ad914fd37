#pragma once
// The core library's window-less Vulkan renderer: a Vulkan renderer object with an instance and
// its GPUs but no window, for asking about Vulkan devices. It shares the process's instance with
// every Vulkan window, so a window keeps working after vk_cleanup.

#include <functional>

#include "tdc/renderer.h"

namespace tdc::aux {

// Creates the renderer; `text`, when given, is a space-separated list of instance layers to enable
// (for example "VK_LAYER_KHRONOS_validation"). A second init keeps the first renderer and answers
// true. False with a trace when no renderer can be made (no loader, no instance).
bool vk_init(const char* text);
// Releases the renderer; false when there is none.
bool vk_cleanup();
// The renderer, or null.
Renderer* vk_get_renderer();

// Makes later inits build their renderer with `factory` (null: the Vulkan renderer again), so that
// tests can put a recording renderer in its place. The factory's renderer is initialised as the
// Vulkan one is.
void vk_set_renderer_factory(std::function<Renderer*()> factory);

}  // namespace tdc::aux
