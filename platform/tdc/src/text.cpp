/*
 * Converts between wide strings and UTF-8, copies text into fixed buffers and splits UTF-8 into
 * code points. The two converters work one code point at a time: a loop decodes the next one, and
 * a small append helper encodes it for the other side. Both cope with 2-byte wchar_t, which needs
 * surrogate pairs, and with wider wchar_t, where one unit holds a whole code point. Malformed
 * input does not stop a conversion; U+FFFD takes its place and reading goes on. No state is kept
 * between calls.
 */
#include "tdc/text.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace tdc::utils {

// Surrogates and values past U+10FFFF have no UTF-8 form and become U+FFFD first, so the branches
// below see only encodable values. For example, U+20AC takes the three-byte branch and gives E2 82
// AC.
static void append_utf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string wide_to_utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            // A signed 16-bit wchar_t would be sign-extended by the cast, and the surrogate range
            // tests would then miss it.
            c &= 0xFFFF;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600. A half without its partner skips this step and is written as U+FFFD
                    // by append_utf8.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        append_utf8(out, c);
    }
    return out;
}

}  // namespace tdc::utils

namespace tdc::utils {

static void append_wide(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            // Reverses the pairing in wide_to_utf8: 0x1F600 leaves 0xF600, whose upper bits give
            // D83D and whose lower 10 bits give DE00.
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}

// max_chars limits wchar_t units, not code points, and counts no terminator.
std::wstring utf8_to_wide(std::string_view text, size_t max_chars) {
    std::wstring out;
    size_t i = 0;
    while (i < text.size() && out.size() < max_chars) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // Counts the continuation bytes that the lead byte announces; -1 marks a byte that cannot
        // start a sequence, such as a stray 0x80.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cb = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
            // Only the lead byte is consumed after an error, so the bytes behind it are decoded
            // afresh. E2 82 41 gives U+FFFD, U+FFFD and 'A'.
            extra = 0;
        }
        if constexpr (sizeof(wchar_t) == 2) {
            // Stops one unit short of the limit rather than leaving half a surrogate pair at the
            // end.
            if (c >= 0x10000 && out.size() + 2 > max_chars) break;
        }
        append_wide(out, c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Returns the number of chars copied, without the terminator. One place is held back for it, so
// "hello" into a size of 4 stores "hel" and returns 3.
size_t copy_text_to_caller(char* buffer, size_t size, std::string_view text, bool zero_fill) {
    if (!buffer || size == 0) return 0;
    const size_t n = std::min(text.size(), size - 1);
    if (n) std::memcpy(buffer, text.data(), n);
    // Clearing the tail also writes the terminator, because size - n is at least 1.
    if (zero_fill)
        std::memset(buffer + n, 0, size - n);
    else
        buffer[n] = '\0';
    return n;
}

size_t copy_text_to_caller(wchar_t* buffer, size_t size, std::wstring_view text) {
    if (!buffer || size == 0) return 0;
    const size_t n = std::min(text.size(), size - 1);
    if (n) std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
    return n;
}

// Appends to out without clearing it, so results of several calls can be collected in one vector.
void utf8_code_points(std::string_view text, std::vector<u32>* out) {
    constexpr u32 kReplacement = 0xFFFD, kMaxCodePoint = 0x10FFFF;
    const auto* s = reinterpret_cast<const u8*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const u8 b = s[i];
        // min is the smallest value that needs this sequence length. It rejects overlong forms: C0
        // 80 decodes to 0, below 0x80, and ends as two U+FFFD.
        u32 need = 0, cp = 0, min = 0;
        if (b < 0x80) {
            out->push_back(b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            need = 1, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            need = 2, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            need = 3, cp = b & 0x07, min = 0x10000;
        } else {
            out->push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= need && i + j < size && (s[i + j] & 0xC0) == 0x80; ++j) cp = cp << 6 | (s[i + j] & 0x3F);
        // j passes need only when every continuation byte was present and well formed, so j <=
        // need means the sequence broke off or the text ended.
        if (j <= need || cp < min || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // The lead byte alone is malformed; what follows is read again.
            out->push_back(kReplacement);
            ++i;
            continue;
        }
        out->push_back(cp);
        i += need + 1;
    }
}

}  // namespace tdc::utils
