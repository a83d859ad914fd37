#pragma once
// What every spinner kind shares: the journal line of its parameters, its item and box, the
// checks of its numbers, colours and counts, and the drawing radius that keeps it inside its box.

#include <cmath>
#include <string>

#include "gui_widget_checks.h"
#include "tdc/imgui_spinners.h"
#include "tdc/journal.h"

#pragma GCC visibility push(hidden)

namespace tdc::imgui::spinner {

inline constexpr f32 kPi = 3.14159265358979f;

// One journal field per parameter: numbers "%g", colours (const) as four numbers, a ref (the one
// float a spinner changes) as its value, "-" for a missing pointer, counts and integers as
// integers, flags 0 or 1.
inline void field(std::string& out, f32 v) {
    char part[32];
    std::snprintf(part, sizeof(part), " %g", static_cast<double>(v));
    out += part;
}
inline void field(std::string& out, const f32* c) { out += " " + floats_text(c, 4); }
inline void field(std::string& out, f32* ref) { out += " " + floats_text(ref, 1); }
inline void field(std::string& out, u64 v) { out += " " + std::to_string(v); }
inline void field(std::string& out, int v) { out += " " + std::to_string(v); }
inline void field(std::string& out, bool v) { out += v ? " 1" : " 0"; }

template <class... A>
void journal_spinner(const char* site, const char* label, A... args) {
    if (!Journal::get().enabled()) return;
    std::string text = text_or_null(label);
    (field(text, args), ...);
    journal_call(site, "%s", text.c_str());
}

// A number of a spinner: not finite reads 0.
inline f32 num(f32 v) { return std::isfinite(v) ? v : 0.0f; }

// One spinner call: holds the GUI for it, and when the spinner is to be drawn, its draw list,
// centre, radius, thickness and clock.
class Scope {
public:
    Scope(const char* site, const char* label, f32 radius, f32 thickness, bool* count_traced);
    explicit operator bool() const { return list != nullptr; }

    ImU32 colour(const f32* rgba) const;
    // A count held to kMaxSpinnerCount (traced once per kind); a negative integer is 0.
    u32 count(u64 n) const;
    u32 count(int n) const { return n < 0 ? 0u : count(static_cast<u64>(n)); }
    // The animation's time: ImGui's clock times the speed.
    f32 time(f32 speed) const;
    ImVec2 at(f32 angle, f32 radius) const {
        return ImVec2(centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius);
    }
    // A stroked arc of the thickness at `radius` from a0 to a1.
    void arc(f32 radius, f32 a0, f32 a1, ImU32 col, f32 thickness) const;
    // The largest radius a stroke of the thickness, or a dot of that radius, may be centred at.
    f32 stroke_radius(f32 thickness) const { return std::max(r - thickness * 0.5f - 1.0f, 0.0f); }
    f32 dot_radius(f32 dot) const { return std::max(r - dot - 1.0f, 0.0f); }

    ImDrawList* list = nullptr;
    ImVec2 centre;
    f32 r = 0;  // half the box
    f32 t = 1;
    const char* site;

private:
    GuiScope scope_;
    bool* count_traced_;
};

}  // namespace tdc::imgui::spinner

#pragma GCC visibility pop
