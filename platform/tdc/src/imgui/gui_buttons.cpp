// GUI buttons, check boxes, radio buttons, the progress bar, sliders and colour editors: the
// layer's operations over ImGui's, with the checks of what ImGui asserts on.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

// Slider flags of the older power argument.
int power_flags(f32 power) { return power == 0.0f || power == 1.0f ? 0 : ImGuiSliderFlags_Logarithmic; }

// A horizontal float slider of `count` values: the values copied into the result, which is edited.
void slider_nf(const char* site, int count, const char* label, f32* result, const f32* values, f32 min,
               f32 max, f32 power, const char* format) {
    // The journal line comes first, so it shows result as the caller left it and not as the slider
    // changes it. The strings floats_text returns are temporaries that last until this call is
    // done.
    journal_call(site, "%s %s %s %g %g %g %s", text_or_null(label), floats_text(result, count).c_str(),
                 floats_text(values, count).c_str(), static_cast<double>(min), static_cast<double>(max),
                 static_cast<double>(power), text_or_null(format));
    // A set answer takes the place of ImGui's work and needs neither a context nor an open frame.
    // It writes only as many floats as both sides have: slider_3f with two answered floats sets
    // result[0] and result[1] and leaves result[2] as it was.
    if (const Answer* a = find_answer(site)) {
        for (int i = 0; result && i < count && i < static_cast<int>(a->floats.size()); ++i)
            result[i] = a->floats[i];
        return;
    }
    GuiScope scope(site, true);
    if (!scope) return;
    if (!result || !values) {
        fail(site, "no values are given");
        return;
    }
    // The copy comes before the bounds check, so a slider with refused bounds still hands the
    // caller its values. memmove allows result and values to be the same array or to overlap.
    std::memmove(result, values, sizeof(f32) * static_cast<size_t>(count));
    if (!float_bounds_ok(site, min, max)) return;
    // ImGui draws result and edits it in place. The bounds go by address and must be of the type
    // that ImGuiDataType_Float names, which f32 is.
    ImGui::SliderScalarN(Label(site, label).get(), ImGuiDataType_Float, result, count, &min, &max,
                         display_format(site, format), power_flags(power));
}

// A colour editor or picker: the colour copied into the result, which is edited.
template <bool Picker>
void colour_4f(const char* site, const char* label, f32* result, const f32* rgba, int flags) {
    journal_call(site, "%s %s %s %d", text_or_null(label), floats_text(result, 4).c_str(),
                 floats_text(rgba, 4).c_str(), flags);
    if (const Answer* a = find_answer(site)) {
        // At most four floats are taken. A shorter answer leaves the remaining channels of result
        // untouched, and a null result is skipped.
        for (size_t i = 0; result && i < 4 && i < a->floats.size(); ++i) result[i] = a->floats[i];
        return;
    }
    GuiScope scope(site, true);
    if (!scope) return;
    if (!result || !rgba) {
        fail(site, "no colour is given");
        return;
    }
    // The whole colour is read into c before result is written, so result and rgba may be the same
    // array.
    const ImVec4 c = colour_of(site, rgba);
    result[0] = c.x, result[1] = c.y, result[2] = c.z, result[3] = c.w;
    const int f = color_edit_flags(site, flags);
    // The choice is made at compile time, so each instance contains one of the two ImGui calls.
    // The picker's last argument is a reference colour to compare with; null means none.
    if constexpr (Picker)
        ImGui::ColorPicker4(Label(site, label).get(), result, f, nullptr);
    else
        ImGui::ColorEdit4(Label(site, label).get(), result, f);
}

}  // namespace

bool button(const char* label, float width, float height) {
    static constexpr const char* kSite = "button";
    journal_call(kSite, "%s %g %g", text_or_null(label), static_cast<double>(width),
                 static_cast<double>(height));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    // Without a context and an open frame the && stops here and nothing is drawn. An unusable
    // width or height becomes 0, which ImGui reads as "fit the label", so the button still
    // appears.
    return scope && ImGui::Button(Label(kSite, label).get(),
                                  ImVec2(checked_coord(kSite, width), checked_coord(kSite, height)));
}

bool button_arrow(const char* label, int direction) {
    static constexpr const char* kSite = "button_arrow";
    journal_call(kSite, "%s %d", text_or_null(label), direction);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    // The direction is used as an ImGuiDir as it stands, so ImGuiDir_None (-1) and anything above
    // 3 must be turned away before ArrowButton sees it.
    if (direction < ImGuiDir_Left || direction > ImGuiDir_Down)
        return fail(kSite, "arrow direction %d: 0 left, 1 right, 2 up or 3 down", direction);
    return ImGui::ArrowButton(Label(kSite, label).get(), direction);
}

void invisible_button(const char* label, float width, float height, int flags) {
    static constexpr const char* kSite = "invisible_button";
    journal_call(kSite, "%s %g %g %d", text_or_null(label), static_cast<double>(width),
                 static_cast<double>(height), flags);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // Unlike button, a bad size is refused and not replaced by 0, since 0 is the very size
    // InvisibleButton asserts against. Negative sizes pass; ImGui measures them from the far edge
    // of the available region.
    if (!coord_ok(width) || !coord_ok(height) || width == 0.0f || height == 0.0f) {
        fail(kSite, "an invisible button of %g x %g: its size must be finite and not 0",
             static_cast<double>(width), static_cast<double>(height));
        return;
    }
    ImGui::InvisibleButton(Label(kSite, label).get(), ImVec2(width, height),
                           known_flags(kSite, flags, kButtonMouseFlags, "mouse-button flags"));
}

bool checkbox(const char* label, bool state) {
    static constexpr const char* kSite = "checkbox";
    journal_call(kSite, "%s %d", text_or_null(label), state ? 1 : 0);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    // state is this function's own copy. ImGui flips it when the box is clicked, and the caller
    // must store the returned value and pass it in again next frame. Without a frame the state
    // comes back unchanged.
    if (scope) ImGui::Checkbox(Label(kSite, label).get(), &state);
    return state;
}

bool radio_button(const char* label, bool active) {
    static constexpr const char* kSite = "radio_button";
    journal_call(kSite, "%s %d", text_or_null(label), active ? 1 : 0);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    // The result says whether the button was clicked in this frame, not whether it is now active;
    // changing the selection is left to the caller.
    return scope && ImGui::RadioButton(Label(kSite, label).get(), active);
}

void progress_bar(float fraction, int width, int height, const char* overlay) {
    static constexpr const char* kSite = "progress_bar";
    journal_call(kSite, "%g %d %d %s", static_cast<double>(fraction), width, height, text_or_null(overlay));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // The test is needed besides the clamp below: NaN compares false with both limits, so
    // std::clamp would return it unchanged.
    if (!std::isfinite(fraction)) {
        fail(kSite, "a fraction that is not finite is taken as 0");
        fraction = 0.0f;
    }
    // ImGui reads a width of 0 or less as "the available width", a height as the frame's.
    const f32 w = checked_coord(kSite, static_cast<f32>(width));
    // A negative height would make ImGui measure from the bottom of the available region, so
    // anything not above 0 is passed as 0. With width -1 and height -1 the size becomes (-1, 0).
    const f32 h = height > 0 ? checked_coord(kSite, static_cast<f32>(height)) : 0.0f;
    // A fraction of 1.5 is drawn as a full bar. With a null overlay ImGui writes the percentage
    // itself.
    ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), ImVec2(w, h), overlay);
}

int slider_1i(const char* label, int value, int min, int max, int flags) {
    static constexpr const char* kSite = "slider_1i";
    journal_call(kSite, "%s %d %d %d %d", text_or_null(label), value, min, max, flags);
    if (const Answer* a = find_answer(kSite)) return static_cast<int>(a->integer);
    GuiScope scope(kSite, true);
    // Both failures return the caller's value, so storing the result each frame loses nothing when
    // the slider is not shown.
    if (!scope || !int_bounds_ok(kSite, min, max)) return value;
    // ImGui edits the by-value parameter. A number typed after Ctrl+click can lie outside min and
    // max unless the flags ask for clamping, so the result is not sure to be in range.
    ImGui::SliderInt(Label(kSite, label).get(), &value, min, max, "%d",
                     known_flags(kSite, flags, kSliderFlags, "slider flags"));
    return value;
}

int vslider_1i(const char* label, float width, float height, int value, int min, int max, int flags) {
    static constexpr const char* kSite = "vslider_1i";
    journal_call(kSite, "%s %g %g %d %d %d %d", text_or_null(label), static_cast<double>(width),
                 static_cast<double>(height), value, min, max, flags);
    if (const Answer* a = find_answer(kSite)) return static_cast<int>(a->integer);
    GuiScope scope(kSite, true);
    if (!scope || !int_bounds_ok(kSite, min, max)) return value;
    // An unusable width or height is replaced by 0 and traced, while unusable bounds have already
    // ended the call above.
    ImGui::VSliderInt(Label(kSite, label).get(),
                      ImVec2(checked_coord(kSite, width), checked_coord(kSite, height)), &value, min, max,
                      "%d", known_flags(kSite, flags, kSliderFlags, "slider flags"));
    return value;
}

float vslider_1f(const char* label, float width, float height, float value, float min, float max, int flags) {
    static constexpr const char* kSite = "vslider_1f";
    journal_call(kSite, "%s %g %g %g %g %g %d", text_or_null(label), static_cast<double>(width),
                 static_cast<double>(height), static_cast<double>(value), static_cast<double>(min),
                 static_cast<double>(max), flags);
    // answer_float writes into value, so the answer is returned through the parameter. An answer
    // that holds no floats gives 0, not the caller's value.
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    if (!scope || !float_bounds_ok(kSite, min, max)) return value;
    ImGui::VSliderFloat(Label(kSite, label).get(),
                        ImVec2(checked_coord(kSite, width), checked_coord(kSite, height)), &value, min, max,
                        "%.3f", known_flags(kSite, flags, kSliderFlags, "slider flags"));
    return value;
}

float slider_1f(const char* label, float value, float min, float max, float power, const char* format) {
    static constexpr const char* kSite = "slider_1f";
    journal_call(kSite, "%s %g %g %g %g %s", text_or_null(label), static_cast<double>(value),
                 static_cast<double>(min), static_cast<double>(max), static_cast<double>(power),
                 text_or_null(format));
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    if (!scope || !float_bounds_ok(kSite, min, max)) return value;
    // The power only chooses between two scales: 0 and 1 give the linear one, while 2 and 3 both
    // give the same logarithmic one.
    ImGui::SliderFloat(Label(kSite, label).get(), &value, min, max, display_format(kSite, format),
                       power_flags(power));
    return value;
}

void slider_2f(const char* label, float* result, float* values, float min, float max, float power,
               const char* format) {
    // The count must match the operation's name, as slider_nf reads and writes that many floats;
    // both arrays must hold at least two here.
    slider_nf("slider_2f", 2, label, result, values, min, max, power, format);
}

void slider_3f(const char* label, float* result, float* values, float min, float max, float power,
               const char* format) {
    slider_nf("slider_3f", 3, label, result, values, min, max, power, format);
}

void slider_4f(const char* label, float* result, float* values, float min, float max, float power,
               const char* format) {
    slider_nf("slider_4f", 4, label, result, values, min, max, power, format);
}

void color_edit_4f(const char* label, float* result, float* rgba, int flags) {
    // Both arrays need four floats, in the order red, green, blue, alpha.
    colour_4f<false>("color_edit_4f", label, result, rgba, flags);
}

void color_picker_4f(const char* label, float* result, float* rgba, int flags) {
    colour_4f<true>("color_picker_4f", label, result, rgba, flags);
}

}  // namespace tdc::imgui
