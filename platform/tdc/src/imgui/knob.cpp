// The knob: a rotary control of one float dragged with the mouse, drawn in seven variants.

#include <algorithm>
#include <cmath>

#include "spinner_kit.h"

namespace tdc::imgui {

namespace {

constexpr f32 kAngleMin = spinner::kPi * 0.75f;  // the sweep, clockwise from lower left
// From 135 to 405 degrees is a sweep of 270, leaving a gap of 90 centred at the bottom. Angles
// grow clockwise because screen y points down.
constexpr f32 kAngleMax = spinner::kPi * 2.25f;
// The last two limit dragging to one axis; with neither set, both axes count.
constexpr int kFlagNoTitle = 1, kFlagNoInput = 2, kFlagHorizontal = 4, kFlagVertical = 8;

// Draws only, and changes no value. It relies on t being within 0..1, which knob ensures by
// clamping the value first. Shapes are added back to front, so the mark comes after the face it
// lies on.
void draw_knob(ImDrawList* list, ImVec2 c, f32 radius, f32 t, int variant, int steps, bool active,
               bool hovered) {
    const ImU32 face = ImGui::GetColorU32(active    ? ImGuiCol_FrameBgActive
                                          : hovered ? ImGuiCol_FrameBgHovered
                                                    : ImGuiCol_FrameBg);
    const ImU32 mark = ImGui::GetColorU32(ImGuiCol_SliderGrabActive);
    const ImU32 track = ImGui::GetColorU32(ImGuiCol_Button);
    // At t 0.5 the angle is 270 degrees, whose sine is -1, so the mark points straight up.
    const f32 angle = kAngleMin + (kAngleMax - kAngleMin) * t;
    const ImVec2 dir(std::cos(angle), std::sin(angle));
    const auto at = [&](f32 r, ImVec2 d) { return ImVec2(c.x + d.x * r, c.y + d.y * r); };
    const f32 wiper_r = radius * 0.85f, body_r = radius * 0.7f;
    const auto wiper = [&](bool background) {
        if (background) {
            list->PathArcTo(c, wiper_r, kAngleMin, kAngleMax, 32);
            list->PathStroke(track, 0, radius * 0.12f);
        }
        // At t 0 the arc would have no length, so nothing is stroked and only the track, if asked
        // for, is seen.
        if (t > 0.0f) {
            list->PathArcTo(c, wiper_r, kAngleMin, angle, 32);
            list->PathStroke(mark, 0, radius * 0.12f);
        }
    };
    // Numbers outside 1 to 6, including 0 and negatives, fall to the tick.
    switch (variant) {
        case 1:  // dot
            list->AddCircleFilled(c, body_r, face, 32);
            list->AddCircleFilled(at(body_r * 0.7f, dir), radius * 0.1f, mark, 12);
            break;
        case 2:  // wiper
            list->AddCircleFilled(c, body_r, face, 32);
            wiper(true);
            break;
        case 3:  // wiper only
            wiper(true);
            break;
        case 4:  // wiper and dot
            wiper(false);
            list->AddCircleFilled(c, body_r, face, 32);
            list->AddCircleFilled(at(body_r * 0.7f, dir), radius * 0.1f, mark, 12);
            break;
        case 5: {  // stepped
            // At least two, because the spacing divides by n - 1. With 5 steps the lines stand at
            // 135, 202.5, 270, 337.5 and 405 degrees. They are marks only: the value does not snap
            // to them.
            const int n = std::clamp(steps, 2, 64);
            for (int i = 0; i < n; ++i) {
                const f32 a =
                    kAngleMin + (kAngleMax - kAngleMin) * static_cast<f32>(i) / static_cast<f32>(n - 1);
                const ImVec2 d(std::cos(a), std::sin(a));
                list->AddLine(at(radius * 0.8f, d), at(radius * 0.95f, d), track, 1.5f);
            }
            list->AddCircleFilled(c, body_r, face, 32);
            list->AddLine(at(body_r * 0.3f, dir), at(body_r * 0.9f, dir), mark, 2.0f);
            break;
        }
        case 6:  // space: a ring whose gap is the value
            list->PathArcTo(c, wiper_r, kAngleMin, kAngleMax, 32);
            list->PathStroke(face, 0, radius * 0.2f);
            list->AddCircleFilled(at(wiper_r, dir), radius * 0.14f, mark, 12);
            break;
        default:  // tick
            list->AddCircleFilled(c, body_r, face, 32);
            list->AddLine(at(body_r * 0.4f, dir), at(body_r, dir), mark, 2.0f);
            break;
    }
}

}  // namespace

// Returns true only in a frame where a drag altered the value. Clamping or replacing the incoming
// value writes through the pointer but still returns false.
bool knob(const char* label, float* value, float minimum, float maximum, float speed, const char* format,
          int variant, float size, int flags, int steps) {
    static constexpr const char* kSite = "knob";
    journal_call(kSite, "%s %s %g %g %g %s %d %g %d %d", text_or_null(label), floats_text(value, 1).c_str(),
                 static_cast<double>(minimum), static_cast<double>(maximum), static_cast<double>(speed),
                 text_or_null(format), variant, static_cast<double>(size), flags, steps);
    if (const Answer* a = find_answer(kSite)) {
        if (value && !a->floats.empty()) *value = a->floats[0];
        return a->boolean;
    }
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (!value) return fail(kSite, "no value is given");
    if (!float_bounds_ok(kSite, minimum, maximum)) return false;
    // Swapped before the clamp, since std::clamp is undefined when the low bound exceeds the high
    // one. Bounds of 10 and 0 act as 0 to 10.
    if (minimum > maximum) std::swap(minimum, maximum);
    // Must come before the clamp, which would let NaN through unchanged.
    if (!std::isfinite(*value)) {
        fail(kSite, "a value that is not finite starts at the minimum");
        *value = minimum;
    }
    // Held within the range; only a drag counts as a change.
    *value = std::clamp(*value, minimum, maximum);
    const char* shown_format = display_format(kSite, format);
    // An unusable, zero or negative size falls back to three frame heights.
    const f32 box = coord_ok(size) && size > 0 ? size : ImGui::GetFrameHeight() * 3.0f;
    ImGuiWindow* window = current_window();
    // Left before BeginGroup, so no group stays open. The value has been brought into range by now
    // even though nothing is drawn.
    if (window->SkipItems) return false;
    const Label name(kSite, label);
    const ImGuiID id = window->GetID(name.get());
    // The group makes title, dial and number one item for layout and for item queries after the
    // call. No return may be added before EndGroup.
    ImGui::BeginGroup();
    // The title stops at "##", while the ID above is hashed from the whole label, so knobs with
    // equal titles can differ after it.
    if (!(flags & kFlagNoTitle)) ImGui::TextUnformatted(name.get(), ImGui::FindRenderedTextEnd(name.get()));
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect bb(pos, ImVec2(pos.x + box, pos.y + box));
    ImGui::ItemSize(bb);
    bool changed = false;
    // False when the dial is clipped away: input and drawing are skipped, but ItemSize has already
    // reserved its space, so the layout does not jump.
    if (ImGui::ItemAdd(bb, id)) {
        bool hovered = false, held = false;
        if (!(flags & kFlagNoInput)) ImGui::ButtonBehavior(bb, id, &hovered, &held);
        if (held) {
            const ImVec2 d = ImGui::GetIO().MouseDelta;
            // Without a usable speed, 200 pixels of travel cover the whole range. A negative speed
            // reverses the direction.
            const f32 step = std::isfinite(speed) && speed != 0.0f ? speed : (maximum - minimum) / 200.0f;
            // Screen y grows downward, so it is negated to make an upward drag raise the value.
            // Moving by (3, -2) with both axes live gives 5 pixels, which at a step of 0.5 adds
            // 2.5.
            const f32 pixels = (flags & kFlagVertical ? 0.0f : d.x) + (flags & kFlagHorizontal ? 0.0f : -d.y);
            const f32 next = std::clamp(*value + pixels * step, minimum, maximum);
            // Compared after clamping, so pulling further against either end is not reported as a
            // change.
            if (next != *value) {
                *value = next;
                changed = true;
                ImGui::MarkItemEdited(id);
            }
        }
        const f32 range = maximum - minimum;
        // Equal bounds would divide by zero; the mark then rests at the start of the sweep.
        const f32 t = range > 0 ? (*value - minimum) / range : 0.0f;
        draw_knob(window->DrawList, bb.GetCenter(), box * 0.5f - 1.0f, t, variant, steps, held, hovered);
    }
    char text[64];
    std::snprintf(text, sizeof(text), shown_format, static_cast<double>(*value));
    // Printed unformatted, so a percent sign in the finished text is not read as a format again.
    ImGui::TextUnformatted(text);
    ImGui::EndGroup();
    return changed;
}

}  // namespace tdc::imgui
