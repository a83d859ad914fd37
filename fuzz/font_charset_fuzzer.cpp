// The charset description reader of the core font: any bytes as a BMFont text description, read
// only within their size, then a text laid out with it.
#include <cstddef>
#include <cstdint>

#include "tdc/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tdc::Font font;
    if (font.bm_load_charset_from_memory(reinterpret_cast<const char*>(data), size)) {
        font.bm_get_charset_image_filename();
        font.stbttf_get_string_width_v1("Fuzzed text");
        font.bm_draw_text_2d(0, 20, 1, 1, 1, 1, "Fuzzed text");
        font.bm_update_vb(nullptr, true, nullptr);
    }
    return 0;
}
