#pragma once
// Texts handed to callers through buffers they own: never written past the buffer's size and always
// terminated, so a caller cannot be left reading an unterminated text.

#include <cstddef>
#include <string_view>

namespace tdn {

// Copies at most `size` - 1 characters of the text and terminates them; with `zero_fill` every byte
// after the text becomes zero as well. Nothing is written for a null buffer or a size of 0. Returns
// the number of characters copied.
size_t copy_text_to_caller(char* buffer, size_t size, std::string_view text, bool zero_fill = false);

}  // namespace tdn
