// Spinner kinds drawn with bars: fading bars, a sine bar chart and a fluid level.

#include <algorithm>

#include "spinner_kit.h"

namespace tdc::imgui {

using namespace spinner;

namespace {

// The x range of bar i of n across the box, a gap of a fifth of a bar between bars.
void bar_span(const Scope& s, u32 i, u32 n, f32* x0, f32* x1) {
    // The box is inset by one pixel on each side and cut into n equal slots; a bar fills the
    // middle eight tenths of its slot. With a radius of 11 and 5 bars the width is 20 and a slot
    // 4, so bar 0 runs from 0.4 to 3.6 past the left edge. n must not be 0: callers ask only from
    // loops where i < n.
    const f32 left = s.centre.x - s.r + 1.0f, width = 2.0f * (s.r - 1.0f);
    const f32 step = width / static_cast<f32>(n);
    *x0 = left + step * static_cast<f32>(i) + step * 0.1f;
    *x1 = *x0 + step * 0.8f;
}

}  // namespace

void imspinner_SpinnerFadeBars(const char* label, float r, const float* c, float speed, u64 bars,
                               bool scale) {
    static constexpr const char* kSite = "imspinner_SpinnerFadeBars";
    journal_spinner(kSite, label, r, c, speed, bars, scale);
    static bool traced = false;
    Scope s(kSite, label, r, 1.0f, &traced);
    if (!s) return;
    const u32 n = s.count(bars);
    // Unpacked to floats so that each bar can scale the alpha while the colour itself stays the
    // same.
    const ImVec4 base = ImGui::ColorConvertU32ToFloat4(s.colour(c));
    const f32 time = s.time(speed);
    const f32 half = s.r - 1.0f;
    for (u32 i = 0; i < n; ++i) {
        // Each bar runs 0.8 radians behind its left neighbour, so the light travels to the right
        // as the time grows. The result stays between 0 and 1.
        const f32 lit = 0.5f + 0.5f * std::sin(time - static_cast<f32>(i) * 0.8f);
        // h is half a bar's height, as the bar is drawn both ways from the centre: 0.4 to 1.0 of
        // the room when scaling, a fixed 0.8 otherwise.
        const f32 h = scale ? half * (0.4f + 0.6f * lit) : half * 0.8f;
        f32 x0 = 0, x1 = 0;
        bar_span(s, i, n, &x0, &x1);
        s.list->AddRectFilled(
            ImVec2(x0, s.centre.y - h), ImVec2(x1, s.centre.y + h),
            ImGui::ColorConvertFloat4ToU32(ImVec4(base.x, base.y, base.z, base.w * (0.2f + 0.8f * lit))));
    }
}

void imspinner_SpinnerBarChartSine(const char* label, float r, float t, const float* c, float speed, int bars,
                                   int mode) {
    static constexpr const char* kSite = "imspinner_SpinnerBarChartSine";
    journal_spinner(kSite, label, r, t, c, speed, bars, mode);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(bars);
    const ImU32 col = s.colour(c);
    const f32 time = s.time(speed);
    const f32 bottom = s.centre.y + s.r - 1.0f, full = 2.0f * (s.r - 1.0f);
    for (u32 i = 0; i < n; ++i) {
        const f32 wave = std::sin(time + static_cast<f32>(i) * 0.7f);
        // Mode 0 maps the wave from -1..1 onto 0..1; other modes fold its negative half upwards,
        // so a bar peaks twice in a period. A wave of -0.5 gives 0.25 in mode 0 and 0.5 otherwise.
        const f32 level = mode == 0 ? 0.5f + 0.5f * wave : std::fabs(wave);
        f32 x0 = 0, x1 = 0;
        bar_span(s, i, n, &x0, &x1);
        // The thickness narrows a bar, never widens it past its slot.
        const f32 narrow = std::max((x1 - x0 - s.t) * 0.5f, 0.0f);
        // Bars stand on the bottom edge and keep a tenth of the full height at level 0.
        s.list->AddRectFilled(ImVec2(x0 + narrow, bottom - full * (0.1f + 0.9f * level)),
                              ImVec2(x1 - narrow, bottom), col);
    }
}

void imspinner_SpinnerFluid(const char* label, float r, const float* c, float speed, int bars) {
    static constexpr const char* kSite = "imspinner_SpinnerFluid";
    journal_spinner(kSite, label, r, c, speed, bars);
    static bool traced = false;
    Scope s(kSite, label, r, 1.0f, &traced);
    if (!s) return;
    const u32 n = s.count(bars);
    const ImVec4 base = ImGui::ColorConvertU32ToFloat4(s.colour(c));
    const f32 time = s.time(speed);
    const f32 bottom = s.centre.y + s.r - 1.0f, full = 2.0f * (s.r - 1.0f);
    // Layers of liquid, each a wave of its own, drawn in 16 columns.
    for (u32 layer = 0; layer < n; ++layer) {
        // Deeper layers are fainter: the first has the whole alpha, the second a half, the third a
        // third.
        const ImU32 col = ImGui::ColorConvertFloat4ToU32(
            ImVec4(base.x, base.y, base.z, base.w / static_cast<f32>(layer + 1)));
        constexpr int kColumns = 16;
        for (int i = 0; i < kColumns; ++i) {
            const f32 x0 = s.centre.x - s.r + 1.0f + full * static_cast<f32>(i) / kColumns;
            // The surface stays between a quarter and three quarters of the height. Each layer
            // runs 0.3 faster than the one before, so the layers drift apart.
            const f32 wave = 0.5f + 0.25f * std::sin(time * (1.0f + 0.3f * static_cast<f32>(layer)) +
                                                     static_cast<f32>(i) * 0.5f);
            s.list->AddRectFilled(ImVec2(x0, bottom - full * wave), ImVec2(x0 + full / kColumns, bottom),
                                  col);
        }
    }
}

}  // namespace tdc::imgui
