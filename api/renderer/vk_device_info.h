#pragma once
// The engine's side of the window-less Vulkan renderer, and GPU objects by index.

#include "engine/failure_trace.h"
#include "tdc/renderer.h"

namespace tdn {

// Releases a window-less Vulkan renderer that the host left alive (the kernel's cleanup).
void vk_device_info_teardown();

// The window-less renderer, asked for again on every call; null (traced) when there is none.
tdc::Renderer* vk_windowless(const CallSite& site = CallSite::current());

// The renderer's GPU object of an index, untested: the renderer answers for a null one. An index
// past 32 bits names no GPU rather than a wrapped one.
tdc::RendererGpu* gpu_by_index(tdc::Renderer* r, unsigned long long gpu);

}  // namespace tdn
