#include "tdc/imgui.h"

#include "tdc/journal.h"

namespace tdc::imgui {

void frame_render(Renderer*) {
    journal("imgui.frame_render");
}

}  // namespace tdc::imgui
