/*
 * Converts the attribute and child text of a TinyXML2 element into typed fields. Integers go
 * through TinyXML2's own query, and the unsigned and boolean readers are built on that one; real
 * numbers take a separate path through std::from_chars, with extra handling for signs, hexadecimal
 * text and values outside the float range. A reader writes its field only after a successful
 * conversion, so callers can preload defaults and read several attributes into one field in turn,
 * the last success winning.
 */
#include "scripting/scene_xml_values.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "tdn/utils.h"

namespace tdn {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// For a decimal number that a float cannot hold: true when its magnitude is below 1 (it
// underflows), false when it is above (it overflows).
bool below_one(const char* p, const char* end) {
    if (p < end && *p == '-') ++p;
    long long k = 0;  // decimal exponent of the leading digit, plus one
    bool nonzero = false;
    for (; p < end && is_digit(*p); ++p) {
        if (*p != '0') nonzero = true;
        if (nonzero) ++k;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && is_digit(*p); ++p) {
            if (nonzero) continue;
            if (*p == '0')
                --k;
            else
                nonzero = true;
        }
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        long long exponent = 0;
        // An exponent too large even for long long decides by its sign alone.
        if (std::from_chars(p, end, exponent).ec == std::errc::result_out_of_range) return negative;
        k += negative ? -exponent : exponent;
    }
    // The number is 0.d times ten to the k, d being its digits from the first non-zero one. For
    // "1e-50" k is 1 - 50 = -49, so true; for "1e50" it is 51, so false.
    return k <= 0;
}

}  // namespace

RealText scene_xml_text_to_real(const char* text, f32* value) {
    if (!text || !value) return RealText::none;
    const char* p = text;
    while (is_blank(*p)) ++p;
    // from_chars accepts a minus but no plus, so the plus is skipped by hand, and "+-5" is refused
    // here.
    if (*p == '+') {
        ++p;
        if (*p == '-') return RealText::none;  // one sign only
    }
    const char* end = p + std::strlen(p);
    float v = 0.0f;
    const char* digits = p + (*p == '-' ? 1 : 0);
    std::from_chars_result r{};
    // from_chars wants hexadecimal digits without their "0x", so it starts behind sign and prefix,
    // and the minus is applied afterwards.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        // Hexadecimal floating-point text, as the C scanner reads it; "0x" alone reads 0.
        r = std::from_chars(digits + 2, end, v, std::chars_format::hex);
        if (r.ec == std::errc::invalid_argument) {
            v = 0.0f;
            r.ec = std::errc();
        }
        // from_chars does not say which end of the range was passed. A negative binary exponent is
        // taken as too small, so 0x1p-200 reads 0 and 0x1p200 is not finite.
        if (r.ec == std::errc::result_out_of_range) {
            const char* exponent = digits + 2;
            while (exponent < r.ptr && *exponent != 'p' && *exponent != 'P') ++exponent;
            if (exponent + 1 >= r.ptr || exponent[1] != '-') return RealText::not_finite;
            v = 0.0f;
            r.ec = std::errc();
        }
        if (*p == '-') v = -v;
    } else {
        r = std::from_chars(p, end, v, std::chars_format::general);
    }
    if (r.ec == std::errc::invalid_argument) return RealText::none;
    if (r.ec == std::errc::result_out_of_range) {
        if (!below_one(p, r.ptr)) return RealText::not_finite;
        v = *p == '-' ? -0.0f : 0.0f;
    }
    // from_chars also accepts the words inf and nan, which end here.
    if (!std::isfinite(v)) return RealText::not_finite;
    *value = v;
    return RealText::number;
}

bool xml_read_int(const tinyxml2::XMLElement& e, const char* name, i32& field) {
    int v = 0;
    if (e.QueryIntAttribute(name, &v) != tinyxml2::XML_SUCCESS) return false;
    field = v;
    return true;
}

bool xml_read_u32(const tinyxml2::XMLElement& e, const char* name, u32& field) {
    i32 v = 0;
    if (!xml_read_int(e, name, v)) return false;
    field = static_cast<u32>(v);
    return true;
}

bool xml_read_bool(const tinyxml2::XMLElement& e, const char* name, bool& field) {
    i32 v = 0;
    if (!xml_read_int(e, name, v)) return false;
    field = v != 0;
    return true;
}

bool xml_read_bool(const tinyxml2::XMLElement& e, const char* name, u8& field) {
    bool v = false;
    if (!xml_read_bool(e, name, v)) return false;
    field = v ? 1 : 0;
    return true;
}

bool xml_read_real(const tinyxml2::XMLElement& e, const char* name, f32& field) {
    const char* text = e.Attribute(name);
    if (!text) return false;
    switch (scene_xml_text_to_real(text, &field)) {
        case RealText::number:
            return true;
        case RealText::not_finite:
            Utils::tracef_warning(
                "XML scene parser - %s attribute %s: %s is not a finite number; the default is kept.",
                e.Name(), name, text);
            return false;
        case RealText::none:
            break;
    }
    return false;
}

bool xml_read_text(const tinyxml2::XMLElement& e, const char* name, std::string& field, size_t limit) {
    const char* text = e.Attribute(name);
    if (!text) return false;
    // An attribute that is present but empty clears the field.
    field.assign(text, strnlen(text, limit));
    return true;
}

// The NUL is compared too, so "script" does not match "scripts".
bool xml_name_is(const tinyxml2::XMLElement& e, const char* name) {
    return std::strncmp(e.Name(), name, 64) == 0;
}

bool xml_keyword_is(const char* text, const char* keyword) {
    return text && std::strncmp(text, keyword, 32) == 0;
}

// Content after the first child is ignored. The pointer belongs to the document and ends with it.
const char* xml_raw_data(const tinyxml2::XMLElement& e) {
    const tinyxml2::XMLNode* child = e.FirstChild();
    return child ? child->Value() : nullptr;
}

}  // namespace tdn
