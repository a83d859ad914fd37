// The draw-list effect: a GUI window in which one of four small animations is drawn with the draw
// list's shapes on the GUI clock, its caption over it.

#include <cmath>

#include "gui_calls.h"
#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

constexpr int kMinSide = 16;
constexpr int kMaxSide = 2048;
constexpr f32 kPi = 3.14159265f;

// Rings of dots turning at their own speeds.
void draw_rings(ImDrawList& d, ImVec2 o, ImVec2 s, f32 t) {
    const ImVec2 c(o.x + s.x * 0.5f, o.y + s.y * 0.5f);
    // With the default 320 x 180 window, before its borders are taken off, this is 81, so the
    // rings lie at 20.25, 40.5, 60.75 and 81 from the centre.
    const f32 r = std::fmin(s.x, s.y) * 0.45f;
    for (int ring = 1; ring <= 4; ++ring)
        for (int i = 0; i < 12; ++i) {
            // Twelve dots stand 30 degrees apart. Ring n turns n * 0.5 radians a second, so the
            // outermost goes four times as fast as the innermost.
            const f32 a = static_cast<f32>(i) * kPi / 6.0f + t * static_cast<f32>(ring) * 0.5f;
            const f32 rr = r * static_cast<f32>(ring) / 4.0f;
            d.AddCircleFilled(ImVec2(c.x + std::cos(a) * rr, c.y + std::sin(a) * rr), 2.0f + ring,
                              IM_COL32(80 + ring * 40, 120, 255 - ring * 40, 255));
        }
}

// A sine wave of lines.
void draw_waves(ImDrawList& d, ImVec2 o, ImVec2 s, f32 t) {
    // The line starts at mid-height on the left edge whatever the time is; only the 64 later
    // points move.
    ImVec2 last(o.x, o.y + s.y * 0.5f);
    for (int i = 1; i <= 64; ++i) {
        const f32 x = o.x + s.x * static_cast<f32>(i) / 64.0f;
        // The factor stays between 0.1 and 0.9, which keeps the wave inside the area's height.
        const f32 y = o.y + s.y * (0.5f + 0.4f * std::sin(static_cast<f32>(i) * 0.2f + t * 3.0f));
        d.AddLine(last, ImVec2(x, y), IM_COL32(255, 200, 60, 255), 2.0f);
        last = ImVec2(x, y);
    }
}

// A grid of squares pulsing in turn.
void draw_grid(ImDrawList& d, ImVec2 o, ImVec2 s, f32 t) {
    const f32 cw = s.x / 8.0f, ch = s.y / 8.0f;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // k runs from 0 to 1. The phase depends on x + y, so squares on one diagonal pulse
            // together and the pulse travels across the grid.
            const f32 k = 0.5f + 0.5f * std::sin(t * 2.0f + static_cast<f32>(x + y) * 0.6f);
            const ImVec2 a(o.x + cw * static_cast<f32>(x) + 1.0f, o.y + ch * static_cast<f32>(y) + 1.0f);
            // Each square grows from its upper left corner. The 2 taken off leaves a pixel free on
            // every side of a full square: a 40 pixel cell holds at most 38.
            d.AddRectFilled(a, ImVec2(a.x + (cw - 2.0f) * k, a.y + (ch - 2.0f) * k),
                            IM_COL32(40, static_cast<int>(80 + 170 * k), 120, 255));
        }
}

// A ball bouncing off the walls.
void draw_ball(ImDrawList& d, ImVec2 o, ImVec2 s, f32 t) {
    const f32 r = std::fmin(s.x, s.y) * 0.1f;
    // A triangle wave from 1 down to 0 and back: t * 0.7 at 0, 1 and 2 gives 1, 0 and 1. The two
    // axes run at different rates, so the path repeats only every 20 seconds.
    const f32 fx = std::fabs(std::fmod(t * 0.7f, 2.0f) - 1.0f),
              fy = std::fabs(std::fmod(t * 1.1f, 2.0f) - 1.0f);
    // The centre moves within the area shrunk by r on each side, so the ball's edge touches the
    // wall without crossing it.
    const ImVec2 c(o.x + r + (s.x - 2.0f * r) * fx, o.y + r + (s.y - 2.0f * r) * fy);
    d.AddCircleFilled(c, r, IM_COL32(255, 90, 90, 255), 24);
}

}  // namespace

void fx_drawlist_coding_party(const char* title, const char* caption, int width, int height, int effect) {
    static constexpr const char* kSite = "fx_drawlist_coding_party";
    journal_call(kSite, "%s %s %d %d %d", text_or_null(title), text_or_null(caption), width, height, effect);
    if (!pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // One bad side drops both: 4096 x 200 falls back to 320 x 180, not to a mix of the two.
    const bool sides_ok = width >= kMinSide && width <= kMaxSide && height >= kMinSide && height <= kMaxSide;
    const ImVec2 size =
        sides_ok ? ImVec2(static_cast<f32>(width), static_cast<f32>(height)) : ImVec2(320, 180);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    if (ImGui::Begin(window_name(ShownText(kSite, title).get()), nullptr, ImGuiWindowFlags_NoResize)) {
        ImDrawList& d = *ImGui::GetWindowDrawList();
        const ImVec2 o = ImGui::GetCursorScreenPos();
        const ImVec2 avail = ImGui::GetContentRegionAvail();
        // The content region can shrink to nothing, so each side is kept at 1 or more for the clip
        // rectangle and the shapes.
        const ImVec2 s(std::fmax(avail.x, 1.0f), std::fmax(avail.y, 1.0f));
        const f32 t = static_cast<f32>(ImGui::GetTime());
        // Intersected with the window's own clip rectangle, so nothing drawn below leaves the
        // content area. PopClipRect must match it before the window ends.
        d.PushClipRect(o, ImVec2(o.x + s.x, o.y + s.y), true);
        d.AddRectFilled(o, ImVec2(o.x + s.x, o.y + s.y), IM_COL32(10, 10, 30, 255));
        switch (effect) {
            case 1:
                draw_waves(d, o, s, t);
                break;
            case 2:
                draw_grid(d, o, s, t);
                break;
            case 3:
                draw_ball(d, o, s, t);
                break;
            default:
                draw_rings(d, o, s, t);
        }
        if (caption && *caption)
            d.AddText(ImVec2(o.x + 4.0f, o.y + 4.0f), IM_COL32_WHITE, ShownText(kSite, caption).get());
        d.PopClipRect();
        // Draw-list shapes take no room in the layout; the dummy item claims the area they cover.
        ImGui::Dummy(s);
    }
    // Dear ImGui wants End after every Begin, even when Begin returned false for a collapsed or
    // hidden window.
    ImGui::End();
}

}  // namespace tdc::imgui
