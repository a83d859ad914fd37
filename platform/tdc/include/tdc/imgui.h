#pragma once
// The immediate-mode GUI's draw step. The GUI itself comes with the user-interface families; until
// then a frame has no draw data, and rendering them only journals "imgui.frame_render".

namespace tdc {

class Renderer;

namespace imgui {

// Renders the draw data of the frame that the GUI ended last, with the renderer.
void frame_render(Renderer* renderer);

// The GUI's new-version window: shown or not, with its title, message and download address (each
// may be null). Journals "imgui.new_version_window SHOW TITLE|MESSAGE|ADDRESS".
void set_new_version_window_data(bool show, const char* title, const char* message, const char* address);

}  // namespace imgui
}  // namespace tdc
