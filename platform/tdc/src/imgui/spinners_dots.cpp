// Spinner kinds drawn with dots and balls: rings of dots, bouncing and orbiting balls, atoms and
// strands.

#include <algorithm>

#include "spinner_kit.h"

namespace tdc::imgui {

using namespace spinner;

namespace {

// Rounds down, not towards zero, so negative values wrap as well: -0.25 gives 0.75. The dot ring
// needs this for dots the time has not reached yet.
f32 fraction(f32 v) { return v - std::floor(v); }

// A dot radius a spinner may draw: at least 1 and at most a third of the radius.
f32 dot_size(const Scope& s) { return std::clamp(s.t, 1.0f, std::max(s.r / 3.0f, 1.0f)); }

// `n` dots on a ring, the lit one moving on; `scaled` grows each dot with its light.
void dot_ring(const Scope& s, const f32* c, f32 speed, u32 n, bool scaled) {
    // The light and the angle below both divide by n.
    if (n == 0) return;
    const f32 d = dot_size(s);
    const f32 ring = s.dot_radius(d);
    const ImVec4 base = ImGui::ColorConvertU32ToFloat4(s.colour(c));
    const f32 time = s.time(speed);
    for (u32 i = 0; i < n; ++i) {
        // A dot brightens over n units of time, then drops to dark, and the next dot does the same
        // one unit later. With 4 dots at time 1 the lights are 0.25, 0, 0.75 and 0.5: dot 1 has
        // just dropped and dot 2 is the next to peak.
        const f32 lit = fraction(time / static_cast<f32>(n) - static_cast<f32>(i) / static_cast<f32>(n));
        // A quarter of the alpha remains at light 0, so the whole ring stays visible for a visible
        // colour.
        const ImU32 col =
            ImGui::ColorConvertFloat4ToU32(ImVec4(base.x, base.y, base.z, base.w * (0.25f + 0.75f * lit)));
        const f32 a = 2.0f * kPi * static_cast<f32>(i) / static_cast<f32>(n);
        s.list->AddCircleFilled(s.at(a, ring), scaled ? d * (0.4f + 0.6f * lit) : d, col, 12);
    }
}

// A row of n balls across the box: their radius (0 when they do not fit) and the x of ball i.
f32 row_ball(const Scope& s, u32 n) {
    // Guards the division below; callers take a radius of 0 as nothing to draw.
    if (n == 0) return 0.0f;
    // s.r / n is half a ball's slot, and one pixel less keeps neighbours apart. With a radius of
    // 20 and 5 balls the slot is 8 wide and a ball is at most 3 in radius; with 20 balls nothing
    // is left, and the answer is 0.
    const f32 d = std::min(dot_size(s), s.r / static_cast<f32>(n) - 1.0f);
    return d > 0.25f ? d : 0.0f;
}
f32 row_x(const Scope& s, u32 i, u32 n) {
    // Balls sit in the middle of equal slots, which is the spacing row_ball sizes them for. A
    // radius of 20 with 5 balls gives offsets of -16, -8, 0, 8 and 16 from the centre.
    return s.centre.x - s.r + (2.0f * s.r) * (static_cast<f32>(i) + 0.5f) / static_cast<f32>(n);
}

// Electrons on `n` tilted orbits.
void atom(const Scope& s, const f32* c, f32 speed, u32 n, bool turning) {
    const ImU32 col = s.colour(c);
    // This is the nucleus; the electrons are drawn at 0.6 of it. The orbit is worked out from the
    // larger size, so the electrons fit too.
    const f32 d = dot_size(s) * 1.5f;
    const f32 orbit = s.dot_radius(d);
    const f32 time = s.time(speed);
    s.list->AddCircleFilled(s.centre, d, col, 12);
    for (u32 i = 0; i < n; ++i) {
        // The tilts are spread over half a turn, not a whole one, because an ellipse turned by
        // half a turn covers itself. Three orbits lie at 0, 60 and 120 degrees. When turning, all
        // of them gain the same extra angle, so their spacing holds.
        const f32 tilt =
            kPi * static_cast<f32>(i) / static_cast<f32>(std::max(n, 1u)) + (turning ? time * 0.3f : 0.0f);
        // One radian between electrons keeps them from passing the same point of their orbits
        // together.
        const f32 u = time + static_cast<f32>(i);
        // An ellipse of the orbit's radius and a third of it, turned by the tilt.
        const f32 x = std::cos(u) * orbit, y = std::sin(u) * orbit / 3.0f;
        // A plain rotation of the ellipse's point about the centre; the tilt has to be applied
        // after the ellipse is flattened, or every orbit would be flat along the same axis.
        const ImVec2 p(s.centre.x + x * std::cos(tilt) - y * std::sin(tilt),
                       s.centre.y + x * std::sin(tilt) + y * std::cos(tilt));
        s.list->AddCircleFilled(p, d * 0.6f, col, 12);
    }
}

}  // namespace

void imspinner_SpinnerGooeyBalls(const char* label, float r, const float* c, float speed) {
    static constexpr const char* kSite = "imspinner_SpinnerGooeyBalls";
    journal_spinner(kSite, label, r, c, speed);
    Scope s(kSite, label, r, r / 4.0f, nullptr);
    if (!s) return;
    const f32 ball = s.r * 0.3f;
    // At 0 the two balls lie on each other in the centre; at the widest their outer edges stop one
    // pixel inside the radius. With a radius of 20 a ball is 6 and the reach at most 13, and 13 +
    // 6 = 19. The absolute value makes them meet twice in a period of the sine.
    const f32 reach = std::max(s.r - ball - 1.0f, 0.0f) * std::fabs(std::sin(s.time(speed)));
    const ImU32 col = s.colour(c);
    s.list->AddCircleFilled(ImVec2(s.centre.x - reach, s.centre.y), ball, col, 16);
    s.list->AddCircleFilled(ImVec2(s.centre.x + reach, s.centre.y), ball, col, 16);
}

void imspinner_SpinnerRotateGooeyBalls(const char* label, float r, float t, const float* c, float speed,
                                       int balls) {
    static constexpr const char* kSite = "imspinner_SpinnerRotateGooeyBalls";
    journal_spinner(kSite, label, r, t, c, speed, balls);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(balls);
    const f32 d = dot_size(s);
    const f32 time = s.time(speed);
    // The ring swells between half and the whole of its radius while the balls circle on it; the
    // half time makes the swelling slower than the turning.
    const f32 ring = s.dot_radius(d) * (0.5f + 0.5f * std::fabs(std::sin(time * 0.5f)));
    const ImU32 col = s.colour(c);
    for (u32 i = 0; i < n; ++i)
        s.list->AddCircleFilled(s.at(time + 2.0f * kPi * static_cast<f32>(i) / static_cast<f32>(n), ring), d,
                                col, 12);
}

void imspinner_SpinnerDots(const char* label, float r, float t, const float* c, float* phase, float speed,
                           int dots) {
    static constexpr const char* kSite = "imspinner_SpinnerDots";
    journal_spinner(kSite, label, r, t, c, phase, speed, dots);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    // The phase belongs to the caller and carries the animation from frame to frame, in place of
    // the clock the other kinds read. Without it there is nothing to advance, so nothing is drawn.
    if (!phase) {
        fail(kSite, "no phase is given");
        return;
    }
    // A NaN or infinite phase would come out of fmod as NaN and stay so in every later frame, so
    // it restarts from 0.
    const f32 now = std::isfinite(*phase) ? *phase : 0.0f;
    *phase = std::fmod(now + num(speed) * ImGui::GetIO().DeltaTime, 2.0f * kPi);
    // fmod keeps the sign of its first operand, which a negative speed can make negative. Adding a
    // turn brings the phase back to its range: -0.5 becomes about 5.78.
    if (*phase < 0) *phase += 2.0f * kPi;
    // The phase has already moved on by now, so the animation keeps its pace even in frames that
    // draw no dots.
    const u32 n = s.count(dots);
    if (n == 0) return;
    const f32 d = dot_size(s);
    const f32 ring = s.dot_radius(d);
    const ImVec4 base = ImGui::ColorConvertU32ToFloat4(s.colour(c));
    for (u32 i = 0; i < n; ++i) {
        const f32 a = 2.0f * kPi * static_cast<f32>(i) / static_cast<f32>(n);
        // The dot whose angle equals the phase is fully lit and the one opposite vanishes. At
        // phase 0 four dots have lights of 1, 0.5, 0 and 0.5.
        const f32 lit = 0.5f + 0.5f * std::cos(a - *phase);
        s.list->AddCircleFilled(s.at(a, ring), d,
                                ImGui::ColorConvertFloat4ToU32(ImVec4(base.x, base.y, base.z, base.w * lit)),
                                12);
    }
}

void imspinner_SpinnerIncDots(const char* label, float r, float t, const float* c, float speed, u64 dots) {
    static constexpr const char* kSite = "imspinner_SpinnerIncDots";
    journal_spinner(kSite, label, r, t, c, speed, dots);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    // Only the alpha moves round the ring here; the dots keep one size.
    if (s) dot_ring(s, c, speed, s.count(dots), false);
}

void imspinner_SpinnerIncScaleDots(const char* label, float r, float t, const float* c, float speed,
                                   u64 dots) {
    static constexpr const char* kSite = "imspinner_SpinnerIncScaleDots";
    journal_spinner(kSite, label, r, t, c, speed, dots);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    // The same ring as SpinnerIncDots, with each dot also growing from 0.4 of its size to the
    // whole as it brightens.
    if (s) dot_ring(s, c, speed, s.count(dots), true);
}

void imspinner_SpinnerBounceDots(const char* label, float r, float t, const float* c, float speed, u64 dots) {
    static constexpr const char* kSite = "imspinner_SpinnerBounceDots";
    journal_spinner(kSite, label, r, t, c, speed, dots);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(dots);
    const f32 d = row_ball(s, n);
    // row_ball answers exactly 0 for no dots or for a row too crowded to draw, so the comparison
    // with 0 is exact.
    if (d == 0.0f) return;
    const f32 time = s.time(speed);
    const ImU32 col = s.colour(c);
    // row_ball keeps d at or below s.r - 1, so the hop is not negative and the clamp below gets
    // its bounds in order.
    const f32 hop = s.r - d - 1.0f;
    for (u32 i = 0; i < n; ++i) {
        const f32 x = row_x(s, i, n);
        // Screen y grows downwards, so the hop is subtracted. The added half centres the movement:
        // with a hop of 10 a dot goes from 5 below the centre to 5 above it.
        const f32 y = s.centre.y - hop * std::fabs(std::sin(time + static_cast<f32>(i) * 0.6f)) + hop * 0.5f;
        s.list->AddCircleFilled(ImVec2(x, std::clamp(y, s.centre.y - hop, s.centre.y + hop)), d, col, 12);
    }
}

void imspinner_SpinnerAtom(const char* label, float r, float t, const float* c, float speed, int electrons) {
    static constexpr const char* kSite = "imspinner_SpinnerAtom";
    journal_spinner(kSite, label, r, t, c, speed, electrons);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    // The orbits keep their tilts; only the electrons move.
    if (s) atom(s, c, speed, s.count(electrons), false);
}

void imspinner_SpinnerRotatedAtom(const char* label, float r, float t, const float* c, float speed,
                                  int electrons) {
    static constexpr const char* kSite = "imspinner_SpinnerRotatedAtom";
    journal_spinner(kSite, label, r, t, c, speed, electrons);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    // The orbits themselves turn too, at 0.3 of the electrons' rate.
    if (s) atom(s, c, speed, s.count(electrons), true);
}

void imspinner_SpinnerDnaDots(const char* label, float r, float t, const float* c, float speed, float phase,
                              float spacing, bool vertical) {
    static constexpr const char* kSite = "imspinner_SpinnerDnaDots";
    journal_spinner(kSite, label, r, t, c, speed, phase, spacing, vertical);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    const f32 d = dot_size(s);
    const f32 reach = s.dot_radius(d);
    // The spacing is a fraction of the radius, a quarter when none above 0 is given. It is never
    // less than a dot's diameter, so dots next to each other do not overlap along the strand: a
    // radius of 40, a spacing of 0.1 and a dot of 3 give 4, raised to 6.
    const f32 gap = std::max(num(spacing) > 0 ? num(spacing) * s.r : s.r * 0.25f, d * 2.0f);
    // The one added counts the dot at the starting end: a reach of 30 and a gap of 10 give 7 dots,
    // from -30 to 30. dot_size is at least 1, so the gap is never 0 here, and the cap bounds the
    // loop for large boxes.
    const int n = std::min(static_cast<int>(reach * 2.0f / gap) + 1, static_cast<int>(kMaxSpinnerCount));
    const f32 time = s.time(speed);
    const ImU32 col = s.colour(c);
    for (int i = 0; i < n; ++i) {
        const f32 along = -reach + gap * static_cast<f32>(i);
        for (int strand = 0; strand < 2; ++strand) {
            // The first strand ignores the phase and the second is shifted by it, so a phase of 0
            // lays both strands on each other and one of pi mirrors them.
            const f32 across =
                reach * std::sin(time + static_cast<f32>(i) * 0.6f + num(phase) * static_cast<f32>(strand));
            const ImVec2 p = vertical ? ImVec2(s.centre.x + across, s.centre.y + along)
                                      : ImVec2(s.centre.x + along, s.centre.y + across);
            s.list->AddCircleFilled(p, d, col, 12);
        }
    }
}

void imspinner_SpinnerBounceBall(const char* label, float r, float t, const float* c, float speed, int balls,
                                 bool shadow) {
    static constexpr const char* kSite = "imspinner_SpinnerBounceBall";
    journal_spinner(kSite, label, r, t, c, speed, balls, shadow);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(balls);
    const f32 d = row_ball(s, n);
    if (d == 0.0f) return;
    // The centre of a ball at rest, its lower edge one pixel inside the box. The height below
    // leaves the same margin at the top: with a radius of 20 and a ball of 3 the centre moves
    // between 16 below and 16 above the middle.
    const f32 floor_y = s.centre.y + s.r - d - 1.0f;
    const f32 height = 2.0f * (s.r - d - 1.0f);
    const ImU32 col = s.colour(c);
    for (u32 i = 0; i < n; ++i) {
        const f32 x = row_x(s, i, n);
        const f32 up = std::fabs(std::sin(s.time(speed) + static_cast<f32>(i) * 0.8f));
        // Drawn before its ball, so that the ball covers it on landing; it shrinks to half as the
        // ball rises. The shifts keep the top six bits of the alpha, two places lower, which is a
        // quarter of it: 200 becomes 50. This relies on the alpha being the top byte of the packed
        // colour.
        if (shadow)
            s.list->AddCircleFilled(ImVec2(x, floor_y), d * (1.0f - 0.5f * up),
                                    (col & ~IM_COL32_A_MASK) | (col >> 26 << 24), 12);
        s.list->AddCircleFilled(ImVec2(x, floor_y - height * up), d, col, 12);
    }
}

void imspinner_SpinnerPointsArcBounce(const char* label, float r, float t, const float* c, float speed,
                                      u64 points, int rings, float angle) {
    static constexpr const char* kSite = "imspinner_SpinnerPointsArcBounce";
    journal_spinner(kSite, label, r, t, c, speed, points, rings, angle);
    static bool traced = false;
    Scope s(kSite, label, r, t, &traced);
    if (!s) return;
    const u32 n = s.count(points), m = s.count(rings);
    if (n == 0 || m == 0) return;
    const f32 d = dot_size(s);
    const f32 outer = s.dot_radius(d);
    // In radians: an angle of 0 or less means half a turn, and more than a whole turn is cut to
    // one.
    const f32 span = num(angle) > 0 ? std::min(num(angle), 2.0f * kPi) : kPi;
    const f32 time = s.time(speed);
    const ImU32 col = s.colour(c);
    for (u32 ring = 0; ring < m; ++ring) {
        // Rings are evenly spaced inwards and the innermost keeps a radius above 0: three rings
        // have 1, 2/3 and 1/3 of the outer one.
        const f32 radius = outer * (1.0f - static_cast<f32>(ring) / static_cast<f32>(m));
        for (u32 i = 0; i < n; ++i) {
            // Odd rings turn the other way. Dividing by n, not n - 1, leaves the last point one
            // step short of the span's end, so at a whole turn it does not fall on the first
            // point.
            const f32 a = time * (ring % 2 ? -1.0f : 1.0f) + span * static_cast<f32>(i) / static_cast<f32>(n);
            // Each point moves between 0.7 and the whole of its ring's radius, one radian apart
            // from its neighbour, so the bounces run along the arc.
            s.list->AddCircleFilled(
                s.at(a, radius * (0.7f + 0.3f * std::fabs(std::sin(time + static_cast<f32>(i))))), d, col,
                12);
        }
    }
}

void imspinner_SpinnerHerbertBalls3D(const char* label, float r, float t, const float* c, float speed) {
    static constexpr const char* kSite = "imspinner_SpinnerHerbertBalls3D";
    journal_spinner(kSite, label, r, t, c, speed);
    Scope s(kSite, label, r, t, nullptr);
    if (!s) return;
    // Balls on the corners of a turning cube, seen from the front: nearer ones drawn larger.
    const f32 d = dot_size(s);
    // A cube's corner lies the square root of 3 times half an edge from its centre, so the
    // division keeps every corner within the ring while it turns. The 1.3 is the largest growth a
    // near ball gets below.
    const f32 reach = s.dot_radius(d * 1.3f) / 1.7320508f;
    const f32 time = s.time(speed);
    const ImVec4 base = ImGui::ColorConvertU32ToFloat4(s.colour(c));
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs of the corner: i = 5 is right in x, negative in
        // y and positive in z.
        const f32 x = (i & 1 ? 1.0f : -1.0f) * reach, y = (i & 2 ? 1.0f : -1.0f) * reach,
                  z = (i & 4 ? 1.0f : -1.0f) * reach;
        // First a turn about the vertical axis, then one about the horizontal axis at 0.7 of the
        // rate. The second works on the rz of the first, so the order matters.
        const f32 rx = x * std::cos(time) - z * std::sin(time), rz = x * std::sin(time) + z * std::cos(time);
        const f32 ry = y * std::cos(time * 0.7f) - rz * std::sin(time * 0.7f);
        // The distance towards the viewer, scaled to 0 at the back and 1 at the front. The small
        // addend keeps the division defined when the reach is 0.
        const f32 depth = 0.5f + 0.5f * (y * std::sin(time * 0.7f) + rz * std::cos(time * 0.7f)) /
                                     (reach * 1.7320508f + 1e-6f);
        // Size and alpha both follow the depth: 0.7 of the dot and 0.4 of the alpha at the back,
        // 1.3 and the whole alpha at the front.
        s.list->AddCircleFilled(
            ImVec2(s.centre.x + rx, s.centre.y + ry), d * (0.7f + 0.6f * depth),
            ImGui::ColorConvertFloat4ToU32(ImVec4(base.x, base.y, base.z, base.w * (0.4f + 0.6f * depth))),
            12);
    }
}

}  // namespace tdc::imgui
