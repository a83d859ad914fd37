#include "gl_renderer.h"
#include "tdc/kernel.h"
#include "tdc/plugin.h"

namespace tdc {

// A new renderer per call, owned by the plugin manager like any loaded renderer plugin, so that
// unloading it through the kernel deletes it.
Renderer* Kernel::load_core_opengl_renderer_plugin() {
    auto* renderer = new GlRenderer;
    PluginMgr::get().insert_plugin(renderer);
    return renderer;
}

}  // namespace tdc
