#include "api/ui/imgui/imgui_select.h"

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/library_teardown.h"
#include "tdc/imgui.h"

namespace tdn {

namespace {

// The GUI layer's failures go through the engine's failure trace, named as the layer's operation.
void gui_failure(const char* site, const char* text) {
    const std::string name = std::string("tdc::imgui::") + (site ? site : "gui");
    fail_as(CallSite{"tdc/imgui", "gui", 0}, name.c_str(), "%s", text);
}

// Once, with the library: the layer's traces, and its contexts' teardown at unload.
[[maybe_unused]] const bool installed =
    (tdc::imgui::set_failure_sink(&gui_failure), library_teardown_add(&tdc::imgui::destroy_all), true);

}  // namespace

Window3d* imgui_select_window(u32 id) {
    Window3d* w = kernel_get_window3d(engine_kernel(), id);
    if (w) tdc::imgui::select(w->render_window, w->renderer);
    return w;
}

}  // namespace tdn
