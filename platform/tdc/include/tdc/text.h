#pragma once
// Text conversions of the core library's utilities, and texts handed to callers through buffers
// they own.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tdc/types.h"

namespace tdc::utils {

// UTF-8 of a wide text (UTF-32, or UTF-16 where wchar_t has 16 bits); what is not a character
// becomes U+FFFD.
std::string wide_to_utf8(std::wstring_view text);
// The wide text of UTF-8, at most `max_chars` wide characters; a malformed byte becomes U+FFFD.
std::wstring utf8_to_wide(std::string_view text, size_t max_chars);

// The code points of UTF-8; a malformed byte becomes U+FFFD and what follows it is read again.
void utf8_code_points(std::string_view text, std::vector<u32>* out);

// Copies at most `size` - 1 characters of the text and terminates them, so a caller is never
// written past its buffer nor left reading an unterminated text; with `zero_fill` every byte after
// the text becomes zero as well. Nothing is written for a null buffer or a size of 0. Returns the
// number of characters copied.
size_t copy_text_to_caller(char* buffer, size_t size, std::string_view text, bool zero_fill = false);
// The same for wide texts, `size` counted in wide characters.
size_t copy_text_to_caller(wchar_t* buffer, size_t size, std::wstring_view text);

}  // namespace tdc::utils
