/*
 * Turns the frame render and new-version window calls into journal entries; it draws nothing,
 * leaves the renderer unused and writes null texts as "(null)".
 */
#include "tdc/imgui.h"

#include <string>

#include "tdc/journal.h"

namespace tdc::imgui {

void frame_render(Renderer*) { journal("imgui.frame_render"); }

void set_new_version_window_data(bool show, const char* title, const char* message, const char* address) {
    const auto text = [](const char* s) { return std::string(s ? s : "(null)"); };
    journal(std::string("imgui.new_version_window ") + (show ? "1 " : "0 ") + text(title) + "|" +
            text(message) + "|" + text(address));
}

}  // namespace tdc::imgui
