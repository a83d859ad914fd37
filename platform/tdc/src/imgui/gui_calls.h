#pragma once
// What the layer's plain operations share: the answer seam's outputs, the coordinate and condition
// checks, and the scope of one call inside the open frame.

#include <initializer_list>

#include "gui_context.h"

#pragma GCC visibility push(hidden)

namespace tdc::imgui {

// ImGui's current window, as ImGui::GetCurrentWindow gives it; that one is inline in ImGui's header
// with default visibility, and would be exported from every file that calls it.
inline ImGuiWindow* current_window() {
    GImGui->CurrentWindow->WriteAccessed = true;
    return GImGui->CurrentWindow;
}

// A text as the journal writes it.
inline const char* text_or_null(const char* text) { return text ? text : "(null)"; }

// The value when coord_ok, else 0 with the trace under `site`.
inline f32 checked_coord(const char* site, f32 value) {
    if (coord_ok(value)) return value;
    fail(site, "%g is no usable position, size or value: 0 is taken", static_cast<double>(value));
    return 0.0f;
}

// ImGuiCond: 0 or a single one of its four bits.
inline bool condition_ok(const char* site, int condition) {
    if (condition == 0 || condition == ImGuiCond_Always || condition == ImGuiCond_Once ||
        condition == ImGuiCond_FirstUseEver || condition == ImGuiCond_Appearing)
        return true;
    return fail(site, "%d is no window condition (0, 1, 2, 4 or 8)", condition);
}

// Writes the answer's floats to the outputs in order (null outputs skipped; outputs past the
// answer's floats are left as they are, as a call that writes nothing); false when no answer is set
// for the operation.
inline bool answer_floats(const char* site, std::initializer_list<f32*> outputs) {
    const Answer* a = find_answer(site);
    if (!a) return false;
    size_t i = 0;
    for (f32* out : outputs) {
        if (out && i < a->floats.size()) *out = a->floats[i];
        ++i;
    }
    return true;
}

// The answer's first float, for the operations that answer one.
inline const Answer* answer_float(const char* site, f32* value) {
    const Answer* a = find_answer(site);
    if (a) *value = a->floats.empty() ? 0.0f : a->floats[0];
    return a;
}

// Writes a vector to two outputs, each skipped when null.
inline void write_pair(const ImVec2& v, f32* x, f32* y) {
    if (x) *x = v.x;
    if (y) *y = v.y;
}

}  // namespace tdc::imgui

#pragma GCC visibility pop
