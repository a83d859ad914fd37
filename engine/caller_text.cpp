/*
 * Copies text into a caller's buffer, cut to fit and always terminated.
 */
#include "engine/caller_text.h"

#include <algorithm>
#include <cstring>

namespace tdn {

size_t copy_text_to_caller(char* buffer, size_t size, std::string_view text, bool zero_fill) {
    if (!buffer || size == 0) return 0;
    // Keeps one byte for the terminator: size 4 and "hello" copy 3 characters.
    const size_t n = std::min(text.size(), size - 1);
    if (n) std::memcpy(buffer, text.data(), n);
    if (zero_fill)
        std::memset(buffer + n, 0, size - n);
    else
        buffer[n] = '\0';
    return n;
}

}  // namespace tdn
