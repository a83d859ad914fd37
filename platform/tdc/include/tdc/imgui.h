#pragma once
// The immediate-mode GUI's draw step. The GUI itself comes with the user-interface families; until
// then a frame has no draw data, and rendering them only journals "imgui.frame_render".

namespace tdc {

class Renderer;

namespace imgui {

// Renders the draw data of the frame that the GUI ended last, with the renderer.
void frame_render(Renderer* renderer);

}  // namespace imgui
}  // namespace tdc
