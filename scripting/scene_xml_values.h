#pragma once
// How scene-file attributes turn into values. An attribute that is absent or does not convert
// leaves the field as it was, without a message; only a real number that is not finite warns.
//   integer   TinyXML2's conversion: decimal, or hexadecimal after "0x"
//   boolean   an integer, non-zero meaning true ("true" does not convert)
//   unsigned  TinyXML2's conversion
//   real      decimal floating-point text, read the same under every locale
//   text      the attribute text unchanged, cut to a field's limit where it has one

#include <tinyxml2.h>

#include <string>

#include "tdn/types.h"

namespace tdn {

enum class RealText { number, none, not_finite };

// The real at the start of the text: leading blanks and one '+' or '-' allowed, trailing text
// ignored. A value too small for a float reads 0; one too large, an infinity or a NaN gives
// not_finite and leaves `value` unchanged.
RealText scene_xml_text_to_real(const char* text, f32* value);

bool xml_read_int(const tinyxml2::XMLElement& e, const char* name, i32& field);
bool xml_read_u32(const tinyxml2::XMLElement& e, const char* name,
                  u32& field);  // an integer, kept as its bits
bool xml_read_bool(const tinyxml2::XMLElement& e, const char* name, bool& field);
bool xml_read_bool(const tinyxml2::XMLElement& e, const char* name, u8& field);
// Warns, naming the element, the attribute and the value, when the value is not finite.
bool xml_read_real(const tinyxml2::XMLElement& e, const char* name, f32& field);
// At most `limit` characters are kept.
bool xml_read_text(const tinyxml2::XMLElement& e, const char* name, std::string& field,
                   size_t limit = std::string::npos);

// Element names are compared over at most 64 characters, keywords over at most 32.
bool xml_name_is(const tinyxml2::XMLElement& e, const char* name);
bool xml_keyword_is(const char* text, const char* keyword);

// The content of a raw-data element: the value of its first child node (its text or CDATA
// section), or null when it has none.
const char* xml_raw_data(const tinyxml2::XMLElement& e);

}  // namespace tdn
