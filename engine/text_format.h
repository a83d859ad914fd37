#pragma once
// Formatting with a limit: what the engine builds from a format and its arguments before it hands
// the finished text on.

#include <cstdarg>
#include <string>

namespace tdn {

// The formatted text, cut to at most `max_chars` characters.
std::string text_vformat(size_t max_chars, const char* format, va_list args);
std::wstring text_vformat_w(size_t max_chars, const wchar_t* format, va_list args);

}  // namespace tdn
