// The exported colours and alignments; the random generators are script entries (lua_aux.cpp).
#include <cstring>

#include "engine/failure_trace.h"
#include "tdc/maths.h"
#include "tdn/utils_math.h"

namespace {

// Upper-cased; a decimal digit its value, any other character its code - 55 in 8 bits (so A to F
// count 10 to 15, and other characters give values of the same rule).
u8 digit_value(char c) {
    u8 u = static_cast<u8>(c);
    // Moves a to z onto A to Z, so one subtraction serves both cases: 'f' is 102, becomes 70, and
    // 70 - 55 gives 15.
    if (u >= 'a' && u <= 'z') u = static_cast<u8>(u - 32);
    if (u >= '0' && u <= '9') return static_cast<u8>(u - '0');
    return static_cast<u8>(u - 55);
}

}  // namespace

bool tdn_utils_hex_color_to_rgb(const char* text, float* rgb) {
    if (!text || !rgb) return TDN_FAIL("null text or output");
    // One leading '#' is skipped before the length is taken, so "#F80" counts three digits.
    if (*text == '#') ++text;
    const size_t n = std::strlen(text);
    if (n == 6) {
        // Two digits per channel, high digit first. The sum is made in int, so FF reaches 255
        // without wrapping: "FF8000" gives 1.0, 128 / 255 (about 0.502) and 0.0.
        for (int i = 0; i < 3; ++i)
            rgb[i] =
                static_cast<float>(16 * digit_value(text[2 * i]) + digit_value(text[2 * i + 1])) / 255.0f;
        return true;
    }
    if (n == 3) {
        // Multiplying by 17 repeats the digit, as 16 * d + d: 8 becomes 136, the same as "88". So
        // "F80" and "FF8800" give the same colour.
        for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>(digit_value(text[i]) * 17) / 255.0f;
        return true;
    }
    // Reached before anything is written, so rgb keeps its old contents. The count in the message
    // leaves out the '#', and an empty text reports 0.
    return TDN_FAIL("a colour text has three or six digits after an optional '#', not %zu", n);
}

unsigned int tdn_utils_pack_rgba(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    return tdc::Math::pack_rgba_u8(r, g, b, a);
}

void tdn_utils_unpack_rgba(unsigned int packed, unsigned char* r, unsigned char* g, unsigned char* b,
                           unsigned char* a) {
    // All four outputs are required, even by a caller that wants one channel; if one is null, none
    // is written.
    if (!r || !g || !b || !a) {
        TDN_FAIL("null output");
        return;
    }
    tdc::Math::unpack_rgba_u32(packed, r, g, b, a);
}

unsigned int tdn_utils_align_up_u32(unsigned int value, unsigned int alignment) {
    return tdc::utils::align_up_u32(value, alignment);
}
unsigned int tdn_utils_align_down_u32(unsigned int value, unsigned int alignment) {
    return tdc::utils::align_down_u32(value, alignment);
}
unsigned long long tdn_utils_align_up_u64(unsigned long long value, unsigned long long alignment) {
    return tdc::utils::align_up_u64(value, alignment);
}
unsigned long long tdn_utils_align_down_u64(unsigned long long value, unsigned long long alignment) {
    return tdc::utils::align_down_u64(value, alignment);
}

void tdn_utils_hsv2rgb(float* hsv, float* rgb) {
    if (!hsv || !rgb) {
        TDN_FAIL("null colour");
        return;
    }
    tdc::utils::hsv2rgb(hsv, rgb);
}

void tdn_utils_rgb2hsv(float* rgb, float* hsv) {
    if (!rgb || !hsv) {
        TDN_FAIL("null colour");
        return;
    }
    tdc::utils::rgb2hsv(rgb, hsv);
}

// Works in place: the three floats are both the input and the result, so a caller needing the old
// colour must copy it first.
void tdn_utils_rgb_change_saturation(float* rgb, float saturation) {
    if (!rgb) {
        TDN_FAIL("null colour");
        return;
    }
    tdc::utils::rgb_change_saturation(rgb, saturation);
}
