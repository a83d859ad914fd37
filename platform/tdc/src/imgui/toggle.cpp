// The toggle: an on/off switch whose knob slides between its ends, flipped by a click.

#include <algorithm>
#include <cmath>

#include "spinner_kit.h"

namespace tdc::imgui {

namespace {

// Bits of the flags argument, to be combined; a value of 3 gives an animated, bordered toggle
// without a shadow.
constexpr int kFlagAnimated = 1, kFlagBordered = 2, kFlagShadowed = 4;
constexpr f32 kMaxAnimationSeconds = 10.0f;

// Turns a rounding argument into a share from 0 to 1, so a corner radius never exceeds half the
// side. NaN has to be caught first, because std::clamp would let it through.
f32 fraction_of(f32 v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

bool toggle(const char* label, bool* state, float frame_rounding, float knob_rounding, int flags, float width,
            float height, float animation_seconds) {
    static constexpr const char* kSite = "toggle";
    // Recorded ahead of every return, so the state in the entry is the one before any flip, with
    // "-" for a null pointer.
    journal_call(kSite, "%s %s %g %g %d %g %g %g", text_or_null(label), state ? (*state ? "1" : "0") : "-",
                 static_cast<double>(frame_rounding), static_cast<double>(knob_rounding), flags,
                 static_cast<double>(width), static_cast<double>(height),
                 static_cast<double>(animation_seconds));
    // An answer found for this site replaces the click, and nothing is drawn. A true one flips the
    // state as a click would; a null state is accepted here, while the drawing path below refuses
    // it.
    if (const Answer* a = find_answer(kSite)) {
        if (state && a->boolean) *state = !*state;
        return a->boolean;
    }
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (!state) return fail(kSite, "no state is given");
    const f32 h = coord_ok(height) && height > 0 ? height : ImGui::GetFrameHeight();
    // Without a usable width the shape follows the height: 20 high gives 32 wide.
    const f32 w = coord_ok(width) && width > 0 ? width : h * 1.6f;
    ImGuiWindow* window = current_window();
    if (window->SkipItems) return false;
    const Label name(kSite, label);
    const ImGuiID id = window->GetID(name.get());
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect bb(pos, ImVec2(pos.x + w, pos.y + h));
    // ItemSize moves the layout cursor on even if ItemAdd then reports the item as clipped, so
    // later widgets keep their places.
    ImGui::ItemSize(bb);
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false, held = false;
    const bool flipped = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    if (flipped) {
        *state = !*state;
        ImGui::MarkItemEdited(id);
    }
    // Where the knob stands, 0 off to 1 on; animated ones move there over the animation's time.
    f32 place = *state ? 1.0f : 0.0f;
    if (flags & kFlagAnimated) {
        ImGuiStorage* storage = ImGui::GetStateStorage();
        const f32 seconds = std::isfinite(animation_seconds)
                                ? std::clamp(animation_seconds, 0.0f, kMaxAnimationSeconds)
                                : 0.0f;
        // The default is the target itself, so a toggle seen for the first time stands at its end
        // instead of sliding there.
        f32 shown = storage->GetFloat(id, place);
        // Share of the travel covered in this frame: 0.02 s a frame over 0.2 s is 0.1, so ten
        // frames from end to end. Zero seconds takes the whole way at once and avoids the
        // division.
        const f32 step = seconds > 0 ? ImGui::GetIO().DeltaTime / seconds : 1.0f;
        shown = shown < place ? std::min(shown + step, place) : std::max(shown - step, place);
        storage->SetFloat(id, shown);
        place = shown;
    }
    ImDrawList* list = window->DrawList;
    const f32 half = h * 0.5f;
    const ImU32 frame = ImGui::GetColorU32(*state    ? ImGuiCol_ButtonActive
                                           : hovered ? ImGuiCol_FrameBgHovered
                                                     : ImGuiCol_FrameBg);
    list->AddRectFilled(bb.Min, bb.Max, frame, half * fraction_of(frame_rounding));
    if (flags & kFlagBordered)
        list->AddRect(bb.Min, bb.Max, ImGui::GetColorU32(ImGuiCol_Border),
                      half * fraction_of(frame_rounding));
    // With h 20 and w 32 the inset is 2, the knob 16 and the free travel 12, so the knob's left
    // edge runs from 2 to 14.
    const f32 inset = std::max(h * 0.1f, 1.0f);
    const f32 knob = h - inset * 2.0f;
    const ImVec2 k0(bb.Min.x + inset + (w - inset * 2.0f - knob) * place, bb.Min.y + inset);
    const ImVec2 k1(k0.x + knob, k0.y + knob);
    const f32 knob_round = knob * 0.5f * fraction_of(knob_rounding);
    if (flags & kFlagShadowed)
        list->AddRectFilled(ImVec2(k0.x + 1, k0.y + 1),
                            ImVec2(std::min(k1.x + 1, bb.Max.x), std::min(k1.y + 1, bb.Max.y)),
                            IM_COL32(0, 0, 0, 96), knob_round);
    list->AddRectFilled(k0, k1, ImGui::GetColorU32(ImGuiCol_Text), knob_round);
    const char* end = ImGui::FindRenderedTextEnd(name.get());
    // A label such as "##id" has no visible part, and then the gap is left out too.
    if (end != name.get()) {
        ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::TextUnformatted(name.get(), end);
    }
    return flipped;
}

}  // namespace tdc::imgui
