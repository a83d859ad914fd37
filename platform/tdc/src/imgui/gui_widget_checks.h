#pragma once
// What the widget operations share: the flag masks of ImGui 1.86's widgets, the checks that clear
// what it would assert on, display formats, colours and the open pairs of the current window.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "gui_calls.h"

#pragma GCC visibility push(hidden)

namespace tdc::imgui {

inline constexpr int kSliderFlags = ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_Logarithmic |
                                    ImGuiSliderFlags_NoRoundToFormat | ImGuiSliderFlags_NoInput;
// Bits 0 to 19 without the callbacks: no callback is ever given.
inline constexpr int kInputTextCallbacks =
    ImGuiInputTextFlags_CallbackCompletion | ImGuiInputTextFlags_CallbackHistory |
    ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackCharFilter |
    ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackEdit;
inline constexpr int kInputTextFlags = ((1 << 20) - 1) & ~kInputTextCallbacks;
inline constexpr int kColorEditFlags = ((1 << 11) - 1 - 1) | (((1 << 29) - 1) & ~((1 << 16) - 1));
inline constexpr int kTreeNodeFlags = (1 << 14) - 1;
inline constexpr int kSelectableFlags = (1 << 5) - 1;
inline constexpr int kTabBarFlags = (1 << 8) - 1;
inline constexpr int kTabItemFlags = (1 << 8) - 1;
inline constexpr int kButtonMouseFlags = ImGuiButtonFlags_MouseButtonMask_;

// The most bytes of a text or label a widget shows: ImGui draws one text in one piece of at most
// 65,536 vertices (four a glyph), and does not stop at the clip rectangle's bottom for wrapped
// lines.
inline constexpr size_t kMaxShownText = 16383;

// A text as a widget shows it: cut to kMaxShownText bytes, traced when it was longer.
class ShownText {
public:
    ShownText(const char* site, const char* text) : text_(text) {
        if (!text || strnlen(text, kMaxShownText + 1) <= kMaxShownText) return;
        fail(site, "a text of more than %zu bytes is shown cut to them", kMaxShownText);
        copy_.assign(text, kMaxShownText);
        text_ = copy_.c_str();
    }
    const char* get() const { return text_; }

private:
    const char* text_;
    std::string copy_;
};

// The label of a widget with an id: a null or empty one is "##" (shown as nothing), since an empty
// label at a window's root would take the window's own id, on which ImGui asserts.
inline const char* widget_label(const char* label) { return label && *label ? label : "##"; }

// The label of a widget with an id as ShownText shows it, null or empty as "##".
class Label : public ShownText {
public:
    Label(const char* site, const char* label) : ShownText(site, label) {}
    const char* get() const { return widget_label(ShownText::get()); }
};

// The flags within `mask`; other bits are cleared, traced.
inline int known_flags(const char* site, int flags, int mask, const char* what) {
    if ((flags & ~mask) == 0) return flags;
    fail(site, "%s 0x%x are not ImGui's: cleared", what, static_cast<unsigned>(flags & ~mask));
    return flags & mask;
}

// Colour-edit flags: unknown bits cleared, and a group holding more than one option cleared
// (ImGui asserts on it), each traced.
inline int color_edit_flags(const char* site, int flags) {
    flags = known_flags(site, flags, kColorEditFlags, "colour-edit flags");
    for (int group : {static_cast<int>(ImGuiColorEditFlags_DisplayMask_),
                      static_cast<int>(ImGuiColorEditFlags_DataTypeMask_),
                      static_cast<int>(ImGuiColorEditFlags_PickerMask_),
                      static_cast<int>(ImGuiColorEditFlags_InputMask_)}) {
        const int set = flags & group;
        if (set & (set - 1)) {
            fail(site, "colour-edit flags 0x%x hold more than one option of a group: cleared",
                 static_cast<unsigned>(set));
            flags &= ~group;
        }
    }
    return flags;
}

// Input-text flags: the callback flags and bits ImGui does not define cleared, traced.
inline int input_text_flags(const char* site, int flags) {
    if (flags & kInputTextCallbacks) {
        fail(site, "input-text callback flags 0x%x need a callback, and none is given: cleared",
             static_cast<unsigned>(flags & kInputTextCallbacks));
        flags &= ~kInputTextCallbacks;
    }
    return known_flags(site, flags, kInputTextFlags, "input-text flags");
}

// The display format when float_format_ok takes it; null is "%.3f" untraced, anything else refused
// becomes "%.3f", traced.
inline const char* display_format(const char* site, const char* format) {
    if (!format) return "%.3f";
    if (float_format_ok(format, 1)) return format;
    fail(site, "\"%.64s\" is no display format of one float: \"%%.3f\" is taken", format);
    return "%.3f";
}

// Slider bounds ImGui takes: finite, and within half the type's range.
inline bool float_bounds_ok(const char* site, f32 min, f32 max) {
    constexpr f32 kHalf = 3.4028234e38f / 2.0f;
    if (std::isfinite(min) && std::isfinite(max) && min >= -kHalf && max <= kHalf) return true;
    return fail(site, "slider bounds %g..%g are not finite or not within half the float range",
                static_cast<double>(min), static_cast<double>(max));
}
inline bool int_bounds_ok(const char* site, int min, int max) {
    if (min >= INT32_MIN / 2 && max <= INT32_MAX / 2) return true;
    return fail(site, "slider bounds %d..%d are not within half the integer range", min, max);
}

// A colour part: not finite is 0, traced.
inline f32 colour_part(const char* site, f32 value) {
    if (std::isfinite(value)) return value;
    fail(site, "a colour part that is not finite is taken as 0");
    return 0.0f;
}
inline ImVec4 colour_of(const char* site, const f32* rgba) {
    return ImVec4(colour_part(site, rgba[0]), colour_part(site, rgba[1]), colour_part(site, rgba[2]),
                  colour_part(site, rgba[3]));
}

// The innermost open pair of the current window among `pairs`; Pair::count when none is open in it
// (a pair of an outer window does not count).
inline Pair innermost_in_window(const Context& c, std::initializer_list<Pair> pairs) {
    for (size_t i = c.pairs.size(); i-- > 0;) {
        const Pair p = c.pairs[i];
        for (Pair q : pairs)
            if (p == q) return p;
        if (p == Pair::window || p == Pair::child || p == Pair::popup || p == Pair::menu ||
            p == Pair::main_menu_bar || p == Pair::combo || p == Pair::list_box || p == Pair::tooltip)
            return Pair::count;
    }
    return Pair::count;
}

// Journals a float array as its values.
inline std::string floats_text(const f32* values, int count) {
    if (!values) return "-";
    std::string out;
    char part[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(part, sizeof(part), i ? ",%g" : "%g", static_cast<double>(values[i]));
        out += part;
    }
    return out;
}

}  // namespace tdc::imgui

#pragma GCC visibility pop
