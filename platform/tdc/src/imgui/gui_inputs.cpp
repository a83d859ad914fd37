// GUI text and number inputs: the layer's operations over ImGui's, with the report of what the
// call changed and the checks of what ImGui asserts on.

#include <algorithm>
#include <cstring>

#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

// 1 when the last item was edited during the call, 2 more when it lost the focus after an edit.
int item_report() { return (ImGui::IsItemEdited() ? 1 : 0) | (ImGui::IsItemDeactivatedAfterEdit() ? 2 : 0); }

void put_report(int* report, int value) {
    if (report) *report = value;
}

// An answered text input: its text into the buffer (cut to the buffer), its report and result.
bool answered_text(const Answer& a, char* buffer, size_t bytes, int* report) {
    if (buffer && bytes > 0 && !a.text.empty()) {
        // One byte is kept for the terminator: "hello" into a buffer of 4 bytes copies 3 and
        // leaves "hel".
        const size_t n = std::min(a.text.size(), bytes - 1);
        std::memcpy(buffer, a.text.data(), n);
        buffer[n] = '\0';
    }
    put_report(report, static_cast<int>(a.integer));
    return a.boolean;
}

// An answered number input: its first float as the value, its report and result.
template <class T>
bool answered_number(const Answer& a, T* value, int* report) {
    // The cast drops the fraction for an int, so an answer of 2.9 is stored as 2.
    if (value && !a.floats.empty()) *value = static_cast<T>(a.floats[0]);
    put_report(report, static_cast<int>(a.integer));
    return a.boolean;
}

// The checks of a text input's buffer: present, and of 1 to kMaxInputBytes bytes.
bool buffer_ok(const char* site, const char* buffer, size_t bytes) {
    if (!buffer) return fail(site, "no buffer is given");
    // The bound has one byte more than kMaxInputBytes because input_text counts characters and
    // adds the terminator: its largest capacity arrives here as kMaxInputBytes + 1.
    if (bytes == 0 || bytes > kMaxInputBytes + 1)
        return fail(site, "a buffer of %zu bytes: 1 to %zu are taken", bytes, kMaxInputBytes);
    return true;
}

// A text input over a buffer of `bytes` bytes (a multi-line one when `size` is given).
bool text_input(const char* site, const char* label, char* buffer, size_t bytes, const ImVec2* size,
                int flags, int* report) {
    // Answers come before the scope and the buffer check, so answered_text has to test the buffer
    // for itself.
    if (const Answer* a = find_answer(site)) return answered_text(*a, buffer, bytes, report);
    // Cleared first, so a refusal below leaves a report of 0 and not what an earlier call left in
    // it.
    put_report(report, 0);
    GuiScope scope(site, true);
    if (!scope || !buffer_ok(site, buffer, bytes)) return false;
    const int f = input_text_flags(site, flags);
    const bool changed = size ? ImGui::InputTextMultiline(Label(site, label).get(), buffer, bytes, *size, f)
                              : ImGui::InputText(Label(site, label).get(), buffer, bytes, f);
    // item_report asks about ImGui's last item, so it has to run before another item is submitted.
    // The report can be 2 with a false result: the focus left after an edit that an earlier frame
    // made.
    put_report(report, item_report());
    return changed;
}

// One to four floats edited in place.
void input_nf(const char* site, int count, const char* label, f32* values, int flags, const char* format) {
    journal_call(site, "%s %s %d %s", text_or_null(label), floats_text(values, count).c_str(), flags,
                 text_or_null(format));
    if (const Answer* a = find_answer(site)) {
        // The shorter of the two counts wins: an answer of 2 floats to a call of 3 leaves the
        // third value as it was.
        for (int i = 0; values && i < count && i < static_cast<int>(a->floats.size()); ++i)
            values[i] = a->floats[i];
        return;
    }
    GuiScope scope(site, true);
    if (!scope) return;
    if (!values) {
        fail(site, "no values are given");
        return;
    }
    // The null steps are what makes ImGui draw the fields without their - and + buttons.
    ImGui::InputScalarN(Label(site, label).get(), ImGuiDataType_Float, values, count, nullptr, nullptr,
                        display_format(site, format), input_text_flags(site, flags));
}

}  // namespace

// No size is passed, so the caller's buffer must really hold 256 bytes: up to 255 bytes of text
// and the terminator.
bool input_text256(const char* label, char* buffer, int flags, int* report) {
    static constexpr const char* kSite = "input_text256";
    journal_call(kSite, "%s %.256s %d %s", text_or_null(label), text_or_null(buffer), flags,
                 report ? "1" : "-");
    return text_input(kSite, label, buffer, 256, nullptr, flags, report);
}

// `capacity` counts the text without its terminator, so the buffer must hold one byte more: a
// capacity of 10 needs 11 bytes.
bool input_text(const char* label, size_t capacity, char* buffer, int flags, int* report) {
    static constexpr const char* kSite = "input_text";
    journal_call(kSite, "%s %zu %.256s %d %s", text_or_null(label), capacity, text_or_null(buffer), flags,
                 report ? "1" : "-");
    // Checked here and not left to buffer_ok, since capacity + 1 would wrap to 0 for the largest
    // size_t. It also comes before the answers, so a bad capacity is refused in a test as well.
    if (capacity == 0 || capacity > kMaxInputBytes) {
        put_report(report, 0);
        return fail(kSite, "a capacity of %zu characters: 1 to %zu are taken", capacity, kMaxInputBytes);
    }
    return text_input(kSite, label, buffer, capacity + 1, nullptr, flags, report);
}

// `size` is the whole buffer with its terminator, unlike the capacity of input_text: a size of 10
// takes 9 bytes of text.
bool input_text_multiline(const char* label, char* buffer, size_t size, float width, float height, int flags,
                          int* report) {
    static constexpr const char* kSite = "input_text_multiline";
    journal_call(kSite, "%s %.256s %zu %g %g %d %s", text_or_null(label), text_or_null(buffer), size,
                 static_cast<double>(width), static_cast<double>(height), flags, report ? "1" : "-");
    if (size == 0 || size > kMaxInputBytes) {
        put_report(report, 0);
        return fail(kSite, "a size of %zu bytes: 1 to %zu are taken", size, kMaxInputBytes);
    }
    const ImVec2 box(checked_coord(kSite, width), checked_coord(kSite, height));
    return text_input(kSite, label, buffer, size, &box, flags, report);
}

// A `step` of 0 or less has ImGui leave out the step buttons; `step_fast` is the step while Ctrl
// is held.
bool input_int(const char* label, int* value, int step, int step_fast, int flags, int* report) {
    static constexpr const char* kSite = "input_int";
    // The temporary string of to_string lives until the whole call ends, so its c_str may be
    // passed here but not kept.
    journal_call(kSite, "%s %s %d %d %d %s", text_or_null(label),
                 value ? std::to_string(*value).c_str() : "-", step, step_fast, flags, report ? "1" : "-");
    if (const Answer* a = find_answer(kSite)) return answered_number(*a, value, report);
    put_report(report, 0);
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (!value) return fail(kSite, "no value is given");
    const bool changed =
        ImGui::InputInt(Label(kSite, label).get(), value, step, step_fast, input_text_flags(kSite, flags));
    put_report(report, item_report());
    return changed;
}

bool input_float(const char* label, float* value, const char* format, float step, float step_fast, int flags,
                 int* report) {
    static constexpr const char* kSite = "input_float";
    journal_call(kSite, "%s %s %s %g %g %d %s", text_or_null(label), floats_text(value, 1).c_str(),
                 text_or_null(format), static_cast<double>(step), static_cast<double>(step_fast), flags,
                 report ? "1" : "-");
    if (const Answer* a = find_answer(kSite)) return answered_number(*a, value, report);
    put_report(report, 0);
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (!value) return fail(kSite, "no value is given");
    const bool changed = ImGui::InputFloat(Label(kSite, label).get(), value, step, step_fast,
                                           display_format(kSite, format), input_text_flags(kSite, flags));
    put_report(report, item_report());
    return changed;
}

// The four below differ in their site and their count, which is also how many floats `values` must
// hold; they return nothing and give no report.
void input_1f(const char* label, float* values, int flags, const char* format) {
    input_nf("input_1f", 1, label, values, flags, format);
}

void input_2f(const char* label, float* values, int flags, const char* format) {
    input_nf("input_2f", 2, label, values, flags, format);
}

void input_3f(const char* label, float* values, int flags, const char* format) {
    input_nf("input_3f", 3, label, values, flags, format);
}

void input_4f(const char* label, float* values, int flags, const char* format) {
    input_nf("input_4f", 4, label, values, flags, format);
}

}  // namespace tdc::imgui
