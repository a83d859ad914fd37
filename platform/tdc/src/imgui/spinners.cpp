// The spinners' shared item: the box of one kind, its checks and clock; and the demo window of
// every kind.

#include <algorithm>

#include "spinner_kit.h"

namespace tdc::imgui {

namespace spinner {

// Each early return leaves list null, which makes the Scope test false, so a caller has to test it
// before drawing. scope_ is a member, so the GUI stays held until the spinner function ends, not
// just while this constructor runs.
Scope::Scope(const char* site_name, const char* label, f32 radius, f32 thickness, bool* count_traced)
    : site(site_name), scope_(site_name, true), count_traced_(count_traced) {
    if (!scope_) return;
    if (!coord_ok(radius)) {
        fail(site, "a radius of %g draws nothing", static_cast<double>(radius));
        return;
    }
    // Zero and negative radii end here without a trace and take no room in the layout.
    if (radius <= 0.0f) return;
    ImGuiWindow* window = current_window();
    if (window->SkipItems) return;
    const ImGuiID id = window->GetID(widget_label(label));
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect box(pos, ImVec2(pos.x + radius * 2.0f, pos.y + radius * 2.0f));
    // ItemSize moves the layout cursor on before ItemAdd can turn the item down as clipped, so a
    // spinner scrolled out of view keeps its place: a radius of 16 takes 32 by 32.
    ImGui::ItemSize(box);
    if (!ImGui::ItemAdd(box, id)) return;
    r = radius;
    // The inner max keeps the upper bound from falling below 1, since std::clamp needs ordered
    // bounds: a radius of 0.5 gives the range 1 to 1.
    t = std::isfinite(thickness) ? std::clamp(thickness, 1.0f, std::max(radius, 1.0f)) : 1.0f;
    centre = box.GetCenter();
    list = window->DrawList;
}

ImU32 Scope::colour(const f32* rgba) const {
    // A null colour becomes 0, fully transparent, so the callers need no null check of their own.
    if (!rgba) return 0;
    return ImGui::ColorConvertFloat4ToU32(colour_of(site, rgba));
}

u32 Scope::count(u64 n) const {
    if (n <= kMaxSpinnerCount) return static_cast<u32>(n);
    // The flag is shared by all counts of a kind, so a kind with two counts traces only the first
    // one that is too large. With no flag the count is cut silently.
    if (count_traced_ && !*count_traced_)
        fail(site, "a count of %llu is more than %llu: %llu are drawn", static_cast<unsigned long long>(n),
             static_cast<unsigned long long>(kMaxSpinnerCount),
             static_cast<unsigned long long>(kMaxSpinnerCount));
    if (count_traced_) *count_traced_ = true;
    return static_cast<u32>(kMaxSpinnerCount);
}

f32 Scope::time(f32 speed) const {
    // Kept small: a float of a large time loses the animation's steps.
    const double t = std::fmod(ImGui::GetTime(), 3600.0) * static_cast<double>(num(speed));
    // The second remainder bounds what a high speed makes of the hour: speed 1000 at 3599 seconds
    // gives 3599000, brought down to 599000. A negative speed keeps its sign and runs the
    // animation backwards.
    return static_cast<f32>(std::fmod(t, 1.0e6));
}

void Scope::arc(f32 radius, f32 a0, f32 a1, ImU32 col, f32 thickness) const {
    // The negated test also turns away a NaN angle, which a plain a1 <= a0 would let through.
    if (!(a1 > a0)) return;
    // About one segment for two pixels of arc: a full turn at radius 16 is some 100 pixels long
    // and gets 50.
    const int segments = std::clamp(static_cast<int>((a1 - a0) * radius * 0.5f), 8, 128);
    list->PathArcTo(centre, radius, a0, a1, segments);
    // The path is left open; a full turn still looks closed because its last point falls on its
    // first. PathStroke also empties the path for the next shape.
    list->PathStroke(col, 0, thickness);
}

}  // namespace spinner

void imspinner_demo() {
    static constexpr const char* kSite = "imspinner_demo";
    journal_call(kSite);
    if (!pair_can_enter(kSite)) return;
    // Held across the whole window, while each spinner below enters a GuiScope of its own, so the
    // scopes must be able to nest.
    GuiScope scope(kSite, true);
    if (!scope) return;
    static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const float blue[4] = {0.3f, 0.6f, 1.0f, 1.0f};
    static const float grey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    static float phase = 0.0f;
    ImGui::SetNextWindowSize(ImVec2(560, 520), ImGuiCond_FirstUseEver);
    const bool shown = ImGui::Begin("Spinners");
    if (shown) {
        int column = 0;
        const auto cell = [](const char* name) {
            ImGui::BeginGroup();
            ImGui::TextUnformatted(name);
            return 16.0f;
        };
        // Closes the group that cell opened and keeps five cells to a row: after the fifth, 5 % 5
        // is 0 and the next cell starts a new line.
        const auto next = [&column]() {
            ImGui::EndGroup();
            if (++column % 5 != 0) ImGui::SameLine(0, 24);
        };
        f32 r = cell("AngEclipse");
        imspinner_SpinnerAngEclipse("##1", r, 3, white, 4, 2.0f);
        next(), r = cell("IngYang");
        imspinner_SpinnerIngYang("##2", r, 4, false, 2, white, blue, 3, 2.5f);
        next(), r = cell("GooeyBalls");
        imspinner_SpinnerGooeyBalls("##3", r, white, 2);
        next(), r = cell("RotateGooeyBalls");
        imspinner_SpinnerRotateGooeyBalls("##4", r, 4, white, 3, 3);
        next(), r = cell("MoonLine");
        imspinner_SpinnerMoonLine("##5", r, 3, white, grey, 3, 2.0f);
        next(), r = cell("Dots");
        imspinner_SpinnerDots("##6", r, 2, white, &phase, 3, 8);
        next(), r = cell("AngNoBg");
        imspinner_SpinnerAngNoBg("##7", r, 3, white, grey, 4, 1.5f);
        next(), r = cell("IncDots");
        imspinner_SpinnerIncDots("##8", r, 2, white, 4, 6);
        next(), r = cell("RotateSegments");
        imspinner_SpinnerRotateSegments("##9", r, 2, white, 3, 4, 2);
        next(), r = cell("TwinPulsar");
        imspinner_SpinnerTwinPulsar("##10", r, 2, white, 1, 2);
        next(), r = cell("AngTwin");
        imspinner_SpinnerAngTwin("##11", r, 2, 10, white, blue, 4, 1.5f, 2);
        next(), r = cell("Lemniscate");
        imspinner_SpinnerLemniscate("##12", r, 2, white, 2, 2.0f);
        next(), r = cell("Clock");
        imspinner_SpinnerClock("##13", r, 2, white, grey, 2);
        next(), r = cell("Pulsar");
        imspinner_SpinnerPulsar("##14", r, 2, white, 1, true);
        next(), r = cell("BounceDots");
        imspinner_SpinnerBounceDots("##15", r, 3, white, 4, 3);
        next(), r = cell("FadeBars");
        imspinner_SpinnerFadeBars("##16", r, white, 4, 5, true);
        next(), r = cell("IncScaleDots");
        imspinner_SpinnerIncScaleDots("##17", r, 3, white, 4, 5);
        next(), r = cell("RotateGear");
        imspinner_SpinnerRotateGear("##18", r, 4, white, 2, 8);
        next(), r = cell("Atom");
        imspinner_SpinnerAtom("##19", r, 1, white, 3, 3);
        next(), r = cell("RotatedAtom");
        imspinner_SpinnerRotatedAtom("##20", r, 1, white, 3, 3);
        next(), r = cell("BarChartSine");
        imspinner_SpinnerBarChartSine("##21", r, 3, white, 4, 5, 0);
        next(), r = cell("Fluid");
        imspinner_SpinnerFluid("##22", r, blue, 2, 4);
        next(), r = cell("DnaDots");
        imspinner_SpinnerDnaDots("##23", r, 2, white, 3, 1.5f, 0.25f, false);
        next(), r = cell("BounceBall");
        imspinner_SpinnerBounceBall("##24", r, 4, white, 4, 1, true);
        next(), r = cell("RingWatermarks");
        imspinner_SpinnerRingWatermarks("##25", r, 2, white, 2, 3);
        next(), r = cell("RotateWheel");
        imspinner_SpinnerRotateWheel("##26", r, 3, white, blue, 2, 6);
        next(), r = cell("PointsArcBounce");
        imspinner_SpinnerPointsArcBounce("##27", r, 2, white, 3, 8, 2, 1.5f);
        next(), r = cell("HerbertBalls3D");
        imspinner_SpinnerHerbertBalls3D("##28", r, 3, white, 2);
        next(), r = cell("RotateSegmentsPulsar");
        imspinner_SpinnerRotateSegmentsPulsar("##29", r, 2, white, 3, 3, 2);
        next();
    }
    // ImGui wants End after each Begin, even when Begin answered false for a collapsed window.
    ImGui::End();
}

}  // namespace tdc::imgui
