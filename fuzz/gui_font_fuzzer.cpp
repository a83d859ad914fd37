// GUI fonts from any bytes: the layer's checks, then ImGui's atlas build through a frame, which
// makes stb_truetype read whatever the checks let through.
#include <cstddef>
#include <cstdint>

#include "null_renderer.h"
#include "tdc/imgui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tdc::NullRenderer* renderer = new tdc::NullRenderer;
    if (!tdc::imgui::init(renderer, nullptr)) return 0;
    if (tdc::imgui::add_font_from_memory(data, size, 18.0f) != 0) {
        tdc::imgui::frame_begin(320, 200, 0, 0, false, false, 0.0f, 0.0f);
        tdc::imgui::push_font(1);
        float w = 0, h = 0;
        tdc::imgui::calc_text_size("Fuzzed text: AVATAR 0123 \xc3\xa9", nullptr, false, -1.0f, &w, &h);
        tdc::imgui::text("Fuzzed text");
        tdc::imgui::frame_end();
    }
    tdc::imgui::terminate(renderer);
    return 0;
}
