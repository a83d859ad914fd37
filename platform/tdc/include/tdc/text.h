#pragma once
// Text conversions of the core library's utilities.

#include <string>
#include <string_view>

namespace tdc::utils {

// UTF-8 of a wide text (UTF-32, or UTF-16 where wchar_t has 16 bits); what is not a character
// becomes U+FFFD.
std::string wide_to_utf8(std::wstring_view text);
// The wide text of UTF-8, at most `max_chars` wide characters; a malformed byte becomes U+FFFD.
std::wstring utf8_to_wide(std::string_view text, size_t max_chars);

}  // namespace tdc::utils
