// The Vulkan renderer as a plugin file (plugin type 1), for windows that name it as their renderer
// file (--renderer vk).
#include "tdc/plugin.h"
#include "vk_renderer.h"

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new tdc::VkRenderer(); }
