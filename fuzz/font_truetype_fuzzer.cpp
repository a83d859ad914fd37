// The TrueType load of the core font: any bytes as a font in memory, then a text measured, laid out
// and built, which makes stb_truetype read what the checks let through.
#include <cstddef>
#include <cstdint>

#include "tdc/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tdc::Font font;
    if (font.stbttf_load_font_texture_from_memory(nullptr, data, size, 24.0f, 256, 256)) {
        font.stbttf_get_string_width_v1("Fuzzed text: AVATAR 0123");
        font.bm_draw_text_2d(0, 20, 1, 1, 1, 1, "Fuzzed \xc3\xa9 text");
        font.stbtt_update_vb(nullptr, true, nullptr);
        font.stbttf_build_font_texture(nullptr, 2);
    }
    return 0;
}
