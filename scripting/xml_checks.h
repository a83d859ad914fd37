#pragma once
// Checks of XML texts and files that load nothing: well-formedness (with one error message per
// TinyXML2 error code) and the product test (a first element named exactly "zephiro" or
// "tordane"). They change no state; they answer by their result and their traces.

#include "tdn/types.h"

namespace tdn {

// "XML parser - error: " and TinyXML2's name of the code, for codes 1 to 18; "XML parser -
// unknown error." for any other.
const char* scene_xml_error_message(int code);

// True when exactly `size` bytes parse and hold an element at the top level. A null text gives
// false without a trace; every other failure is traced at error level.
bool scene_xml_validate_buffer(const char* text, u64 size);
// The whole file through scene_xml_validate_buffer; a missing or unreadable file, or a null or
// empty path, gives false without a trace.
bool scene_xml_validate_file(const char* path);

// True when the text parses and its first element is named exactly "zephiro" or "tordane".
bool scene_xml_has_product_root(const char* text, u64 size);
// The whole file through scene_xml_has_product_root, with debug traces when it fails.
bool scene_xml_is_product_file(const char* path);

}  // namespace tdn
