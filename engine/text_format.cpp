/*
 * Formats printf-style text into strings of bounded length, the narrow form in one or two passes
 * and the wide form in a single one.
 */
#include "engine/text_format.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace tdn {

std::string text_vformat(size_t max_chars, const char* format, va_list args) {
    char small[512];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof(small), format, args);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof(small)) {
        out.assign(small, std::min(static_cast<size_t>(n), max_chars));
    } else if (n >= 0) {
        // With n = 600 and max_chars = 100, 101 bytes are written and the terminator is then
        // dropped.
        size_t keep = std::min(static_cast<size_t>(n), max_chars);
        out.resize(keep + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(keep);
    }
    va_end(again);
    return out;
}

std::wstring text_vformat_w(size_t max_chars, const wchar_t* format, va_list args) {
    // A wide text that does not fit is cut and terminated, and the call answers -1.
    std::vector<wchar_t> buffer(max_chars + 1, L'\0');
    int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    buffer[max_chars] = L'\0';
    size_t len = n >= 0 ? static_cast<size_t>(n) : std::wcslen(buffer.data());
    return std::wstring(buffer.data(), std::min(len, max_chars));
}

}  // namespace tdn
