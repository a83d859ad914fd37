// Spinner kinds drawn with arcs and rings: turning arcs, pulsing rings, clocks, gears and wheels.

#include <algorithm>

#include "spinner_kit.h"

namespace tdc::imgui {

using namespace spinner;

namespace {

// An arc angle: 0 or less is `fallback`, at most a full turn.
f32 arc_angle(f32 angle, f32 fallback) {
    // NaN and infinities become 0 here and so end up as the fallback too. An angle of 10 is cut to
    // about 6.283.
    const f32 a = num(angle);
    return a > 0 ? std::min(a, 2.0f * kPi) : fallback;
}

f32 fraction(f32 v) { return v - std::floor(v); }

// Rings of arcs turning at speeds of their own (the pulsar form also breathes their length).
void segment_rings(const Scope& s, const f32* c, f32 speed, u32 arcs, u32 rings, bool pulsar) {
    // Both counts are divisors below, so zero has to leave first.
    if (arcs == 0 || rings == 0) return;
    const ImU32 col = s.colour(c);
    const f32 outer = s.stroke_radius(s.t);
    const f32 step = outer / static_cast<f32>(rings);
    const f32 time = s.time(speed);
    for (u32 ring = 0; ring < rings; ++ring) {
        const f32 radius = outer - step * static_cast<f32>(ring);
        // With at least one ring the radius reaches 0 only when the box is too small for the
        // stroke and outer is itself 0.
        if (radius <= 0) break;
        // Each ring inwards turns half a unit faster and the opposite way: the factors run 1,
        // -1.5, 2, -2.5.
        const f32 turn = time * (1.0f + 0.5f * static_cast<f32>(ring)) * (ring % 2 ? -1.0f : 1.0f);
        const f32 span = 2.0f * kPi / static_cast<f32>(arcs);
        // Plain arcs fill half their span, so 4 arcs are an eighth of a turn each with equal gaps.
        // Pulsar arcs grow from 0.2 to 0.8 of the span, then snap back; staying under 1 keeps
        // neighbours apart.
        const f32 length = pulsar ? span * (0.2f + 0.6f * fraction(time * 0.5f)) : span * 0.5f;
        for (u32 i = 0; i < arcs; ++i) {
            const f32 a0 = turn + span * static_cast<f32>(i);
            s.arc(radius, a0, a0 + length, col, s.t);
        }
    }
}

}  // namespace

void imspinner_SpinnerAngEclipse(const char* label, float r, float t, const float* c, float speed,
                                 float angle) {
    static constexpr const char* kSite = "imspinner_SpinnerAngEclipse";
    // The raw arguments are journaled before the Scope is made, so a call that draws nothing still
    // leaves its line. The other kinds keep this order.
    journal_spinner(kSite, label, r, t, c, speed, angle);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    const f32 start = s.time(speed);
    // Drawing uses s.t, the clamped thickness, not the raw t; stroke_radius must get the same
    // value or the stroke could leave the box.
    s.arc(s.stroke_radius(s.t), start, start + arc_angle(angle, 2.0f * kPi / 3.0f), s.colour(c), s.t);
}

void imspinner_SpinnerIngYang(const char* label, float r, float t, bool reverse, float yang_dr,
                              const float* c, const float* c2, float speed, float angle) {
    static constexpr const char* kSite = "imspinner_SpinnerIngYang";
    journal_spinner(kSite, label, r, t, reverse, yang_dr, c, c2, speed, angle);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    const f32 outer = s.stroke_radius(s.t);
    // yang_dr is the gap between the two radii. With r 16 and t 4, outer is 13, and a gap of 2
    // puts the inner arc at 11; a negative gap is held to outer, one too large to 0.
    const f32 inner = std::clamp(outer - num(yang_dr), 0.0f, outer);
    const f32 a = arc_angle(angle, kPi);
    const f32 start = s.time(speed) * (reverse ? -1.0f : 1.0f);
    s.arc(outer, start, start + a, s.colour(c), s.t);
    // Starts half a turn after the first arc, so at the fallback angle of half a turn the two
    // together cover the full circle.
    s.arc(inner, start + kPi, start + kPi + a, s.colour(c2), s.t);
}

void imspinner_SpinnerMoonLine(const char* label, float r, float t, const float* c, const float* shadow,
                               float speed, float angle) {
    static constexpr const char* kSite = "imspinner_SpinnerMoonLine";
    journal_spinner(kSite, label, r, t, c, shadow, speed, angle);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    const f32 radius = s.stroke_radius(s.t);
    // The full ring goes first, so the moving arc is painted over it.
    s.arc(radius, 0.0f, 2.0f * kPi, s.colour(shadow), s.t);
    const f32 start = s.time(speed);
    s.arc(radius, start, start + arc_angle(angle, kPi / 2.0f), s.colour(c), s.t);
}

void imspinner_SpinnerAngNoBg(const char* label, float r, float t, const float* c, const float* ring,
                              float speed, float angle) {
    static constexpr const char* kSite = "imspinner_SpinnerAngNoBg";
    journal_spinner(kSite, label, r, t, c, ring, speed, angle);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    const f32 radius = s.stroke_radius(s.t);
    const ImU32 back = s.colour(ring);
    // A transparent or null ring colour skips the background entirely, and no path is built for
    // it.
    if (back & IM_COL32_A_MASK) s.arc(radius, 0.0f, 2.0f * kPi, back, s.t);
    const f32 start = s.time(speed);
    s.arc(radius, start, start + arc_angle(angle, kPi / 2.0f), s.colour(c), s.t);
}

void imspinner_SpinnerRotateSegments(const char* label, float r, float t, const float* c, float speed,
                                     u64 arcs, u64 rings) {
    static constexpr const char* kSite = "imspinner_SpinnerRotateSegments";
    journal_spinner(kSite, label, r, t, c, speed, arcs, rings);
    // One flag for the kind, outliving the call, so a count that is too large every frame is
    // traced once. It is passed to the Scope and serves both arcs and rings.
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (s) segment_rings(s, c, speed, s.count(arcs), s.count(rings), false);
}

void imspinner_SpinnerRotateSegmentsPulsar(const char* label, float r, float t, const float* c, float speed,
                                           u64 arcs, u64 rings) {
    static constexpr const char* kSite = "imspinner_SpinnerRotateSegmentsPulsar";
    journal_spinner(kSite, label, r, t, c, speed, arcs, rings);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (s) segment_rings(s, c, speed, s.count(arcs), s.count(rings), true);
}

void imspinner_SpinnerTwinPulsar(const char* label, float r, float t, const float* c, float speed,
                                 int rings) {
    static constexpr const char* kSite = "imspinner_SpinnerTwinPulsar";
    journal_spinner(kSite, label, r, t, c, speed, rings);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(rings);
    const f32 outer = s.stroke_radius(s.t);
    // Unpacked to floats so that each ring can scale the alpha on its own.
    const ImVec4 base = ImGui::ColorConvertU32ToFloat4(s.colour(c));
    for (u32 i = 0; i < n; ++i) {
        // Spreads the rings evenly over one cycle: with 2 rings at time 0.3 the phases are 0.3 and
        // 0.8. The division is reached only when n is at least 1.
        const f32 phase = fraction(s.time(speed) + static_cast<f32>(i) / static_cast<f32>(n));
        // The phase sets both radius and fading: a ring starts opaque at the centre and vanishes
        // as it reaches the outer radius.
        const ImVec4 faded(base.x, base.y, base.z, base.w * (1.0f - phase));
        s.arc(outer * phase, 0.0f, 2.0f * kPi, ImGui::ColorConvertFloat4ToU32(faded), s.t);
    }
}

void imspinner_SpinnerAngTwin(const char* label, float r, float t, float inner, const float* c,
                              const float* c2, float speed, float angle, u64 arcs) {
    static constexpr const char* kSite = "imspinner_SpinnerAngTwin";
    journal_spinner(kSite, label, r, t, inner, c, c2, speed, angle, arcs);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(arcs);
    // n divides the angle below, before the loop could guard it.
    if (n == 0) return;
    const f32 outer = s.stroke_radius(s.t);
    // inner is a radius of its own, not a gap from the outer one, and is held within it.
    const f32 in = std::clamp(num(inner), 0.0f, outer);
    // The angle is shared out among the arcs: 1.5 over 2 arcs gives each 0.75.
    const f32 a = arc_angle(angle, kPi / 3.0f) / static_cast<f32>(n);
    const f32 time = s.time(speed);
    for (u32 i = 0; i < n; ++i) {
        const f32 offset = 2.0f * kPi * static_cast<f32>(i) / static_cast<f32>(n);
        s.arc(outer, time + offset, time + offset + a, s.colour(c), s.t);
        // Only the time is negated, so the inner arcs turn against the outer ones but keep the
        // same even spacing.
        s.arc(in, -time + offset, -time + offset + a, s.colour(c2), s.t);
    }
}

void imspinner_SpinnerClock(const char* label, float r, float t, const float* c, const float* face,
                            float speed) {
    static constexpr const char* kSite = "imspinner_SpinnerClock";
    journal_spinner(kSite, label, r, t, c, face, speed);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    const f32 radius = s.stroke_radius(s.t);
    // The face is filled before the hands, which would otherwise be hidden beneath it.
    s.list->AddCircleFilled(s.centre, radius, s.colour(face), 32);
    const f32 time = s.time(speed);
    const ImU32 hands = s.colour(c);
    s.list->AddLine(s.centre, s.at(time, radius * 0.9f), hands, s.t);
    // The short hand turns at a twelfth of the long hand's rate, so a full turn of the long one
    // moves it 30 degrees.
    s.list->AddLine(s.centre, s.at(time / 12.0f, radius * 0.6f), hands, s.t);
}

void imspinner_SpinnerPulsar(const char* label, float r, float t, const float* c, float speed,
                             bool sequential) {
    static constexpr const char* kSite = "imspinner_SpinnerPulsar";
    journal_spinner(kSite, label, r, t, c, speed, sequential);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    const f32 outer = s.stroke_radius(s.t);
    const ImVec4 base = ImGui::ColorConvertU32ToFloat4(s.colour(c));
    // The sequential form adds a second ring half a cycle behind, so one is midway out as the
    // other starts again.
    for (int i = 0; i < (sequential ? 2 : 1); ++i) {
        const f32 phase = fraction(s.time(speed) + 0.5f * static_cast<f32>(i));
        s.arc(outer * phase, 0.0f, 2.0f * kPi,
              ImGui::ColorConvertFloat4ToU32(ImVec4(base.x, base.y, base.z, base.w * (1.0f - phase))), s.t);
    }
}

void imspinner_SpinnerRotateGear(const char* label, float r, float t, const float* c, float speed,
                                 u64 teeth) {
    static constexpr const char* kSite = "imspinner_SpinnerRotateGear";
    journal_spinner(kSite, label, r, t, c, speed, teeth);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(teeth);
    const ImU32 col = s.colour(c);
    const f32 outer = s.stroke_radius(s.t);
    // The teeth run from this rim to outer, so their tips, not the rim, set the size that has to
    // fit the box.
    const f32 rim = outer * 0.7f;
    s.arc(rim, 0.0f, 2.0f * kPi, col, s.t);
    const f32 time = s.time(speed);
    // No teeth leaves just the rim, and the division by n is never reached.
    for (u32 i = 0; i < n; ++i) {
        const f32 a = time + 2.0f * kPi * static_cast<f32>(i) / static_cast<f32>(n);
        s.list->AddLine(s.at(a, rim), s.at(a, outer), col, s.t);
    }
}

void imspinner_SpinnerRingWatermarks(const char* label, float r, float t, const float* c, float speed,
                                     int rings) {
    static constexpr const char* kSite = "imspinner_SpinnerRingWatermarks";
    journal_spinner(kSite, label, r, t, c, speed, rings);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(rings);
    const f32 outer = s.stroke_radius(s.t);
    const ImU32 col = s.colour(c);
    const f32 time = s.time(speed);
    for (u32 i = 0; i < n; ++i) {
        // Dividing by n + 1 keeps the innermost ring away from the centre: 3 rings with outer 14
        // lie at 14, 10.5 and 7.
        const f32 radius = outer * (1.0f - static_cast<f32>(i) / static_cast<f32>(n + 1));
        const f32 start = time * (1.0f + static_cast<f32>(i) * 0.3f);
        // Each arc grows from 0.3 to 1 half turn and then snaps back; the 0.1 per ring staggers
        // them so they don't all snap together.
        s.arc(radius, start, start + kPi * (0.3f + 0.7f * fraction(time * 0.2f + 0.1f * static_cast<f32>(i))),
              col, s.t);
    }
}

void imspinner_SpinnerRotateWheel(const char* label, float r, float t, const float* rim,
                                  const float* spokes_colour, float speed, int spokes) {
    static constexpr const char* kSite = "imspinner_SpinnerRotateWheel";
    journal_spinner(kSite, label, r, t, rim, spokes_colour, speed, spokes);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(spokes);
    const f32 outer = s.stroke_radius(s.t);
    // The rim is a plain circle that needs no turning; only the spokes show the motion.
    s.arc(outer, 0.0f, 2.0f * kPi, s.colour(rim), s.t);
    const ImU32 col = s.colour(spokes_colour);
    const f32 time = s.time(speed);
    for (u32 i = 0; i < n; ++i) {
        const f32 a = time + 2.0f * kPi * static_cast<f32>(i) / static_cast<f32>(n);
        // Spokes are half as thick as the rim, but no thinner than 1: a thickness of 3 gives 1.5.
        s.list->AddLine(s.centre, s.at(a, outer), col, std::max(s.t * 0.5f, 1.0f));
    }
}

void imspinner_SpinnerLemniscate(const char* label, float r, float t, const float* c, float speed,
                                 float angle) {
    static constexpr const char* kSite = "imspinner_SpinnerLemniscate";
    journal_spinner(kSite, label, r, t, c, speed, angle);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    // Bernoulli's lemniscate, its x within the radius and its y within half of it.
    const f32 radius = s.stroke_radius(s.t);
    // The whole curve takes a full turn of u, so the fallback of half a turn draws half of the
    // figure as a trail.
    const f32 trail = arc_angle(angle, kPi);
    const f32 start = s.time(speed);
    constexpr int kPoints = 48;
    // The bound is inclusive so that the trail reaches its full length: 49 points make 48
    // segments.
    for (int i = 0; i <= kPoints; ++i) {
        const f32 u = start + trail * static_cast<f32>(i) / kPoints;
        // Lies between 1 and 2, so the divisions below can't fail. At u = 0 the point is at the
        // right tip; at a quarter turn it crosses the centre.
        const f32 d = 1.0f + std::sin(u) * std::sin(u);
        s.list->PathLineTo(ImVec2(s.centre.x + radius * std::cos(u) / d,
                                  s.centre.y + radius * std::sin(u) * std::cos(u) / d));
    }
    // Strokes the points gathered above as one open line and empties the path.
    s.list->PathStroke(s.colour(c), 0, s.t);
}

}  // namespace tdc::imgui
