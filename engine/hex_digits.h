#pragma once
// Hexadecimal digit values from a table, so that decoding a texture's text costs no library call
// per character. Utils::to_hex and the scene loaders read the same table.

#include <array>

#include "tdn/types.h"

namespace tdn {

// ASCII letters are upper-cased, '0'..'9' give 0..9 and every other character its code minus 55
// ('A' gives 10): no validation, so a non-digit still yields a value.
inline constexpr std::array<i16, 256> kHexDigitValues = [] {
    std::array<i16, 256> values{};
    for (int c = 0; c < 256; ++c) {
        const int u = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        values[static_cast<size_t>(c)] = static_cast<i16>((u >= '0' && u <= '9') ? u - '0' : u - 55);
    }
    return values;
}();

inline int hex_digit_value(unsigned char c) { return kHexDigitValues[c]; }

}  // namespace tdn
