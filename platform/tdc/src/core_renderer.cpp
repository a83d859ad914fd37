#include "tdc/kernel.h"
#include "tdc/log.h"

namespace tdc {

// This build has no core OpenGL renderer.
Renderer* Kernel::load_core_opengl_renderer_plugin() {
    LogMgr::get().tracef_error("tdc::Kernel: no core OpenGL renderer in this build");
    return nullptr;
}

}  // namespace tdc
