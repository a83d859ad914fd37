#pragma once
// The engine's own scene texts: the default demo, loaded when the host asks for an XML scene
// without giving one, in a variant per product root tag, and the error demo that a host can load
// after a failed load. Both are ordinary XML scene texts for the scene parser.

#include <string>

#include "tdn/types.h"

namespace tdn {

class Kernel;

inline constexpr const char* kBuiltinDemoFont = "Arial";
inline constexpr i32 kErrorDemoWidth = 850;
inline constexpr i32 kErrorDemoHeight = 300;

// The tordane variant's scripts call the libraries under the prefix "tdn_"; the zephiro variant's
// under "td_".
enum DEFAULT_DEMO_VARIANT : u32 {
    DEFAULT_DEMO_VARIANT_TORDANE,
    DEFAULT_DEMO_VARIANT_ZEPHIRO,
};

// Tordane when the lower-case application name begins with "tordane" (so "tordane2" does too).
DEFAULT_DEMO_VARIANT builtin_demo_variant(const char* app_name_lower);

// The text with every byte that could end or break a Lua string literal (or the CDATA section
// around the script) written as a decimal escape; Lua reads it back as the same bytes.
std::string lua_string_literal_escape(const std::string& text);

// The default demo with a window of that size, showing the application name.
std::string builtin_demo_default_text(DEFAULT_DEMO_VARIANT variant, i32 width, i32 height,
                                      const char* app_name);
// The variant and the application name (its display form) from the kernel's naming; empty without
// a kernel state.
std::string builtin_demo_default_text(Kernel* kernel, i32 width, i32 height);

std::string builtin_demo_error_text();

}  // namespace tdn
