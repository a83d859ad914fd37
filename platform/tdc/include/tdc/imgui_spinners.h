#pragma once
// Spinners, the knob and the toggle: our own widgets over ImGui's draw lists, on the calling
// thread's selected context inside its open frame (outside one: nothing, traced).
//
// Spinners. Each kind is an ImGui item of its own (its id from the label; a null or empty one is "##")
// whose box is a square of twice its radius at the cursor; it animates by ImGui's clock (time
// times speed) and draws with path arcs, circles and polylines inside its box only. A radius that
// is not positive draws nothing (no item); one that is not finite or past 1,000,000 draws nothing,
// traced. The thickness is held to 1..radius; other numbers that are not finite read 0. Colours
// are red, green, blue, alpha floats (null: transparent; parts not finite read 0, traced). Counts
// are at most kMaxSpinnerCount: a larger one draws that many, traced once per kind; a negative
// integer count draws none.
//
// The parameters of each kind after its label ("r" radius, "t" thickness; a "dot" radius is the
// thickness):
// | kind | parameters |
// | --- | --- |
// | AngEclipse | r, t, colour, speed, arc angle (radians; 0: 2/3 pi) |
// | IngYang | r, t, reverse (flag), yang's radius change, yin colour, yang colour, speed, arc angle |
// | GooeyBalls | r, colour, speed (two balls that meet and part) |
// | RotateGooeyBalls | r, t (ball radius), colour, speed, balls (int) |
// | MoonLine | r, t, colour, shadow colour, speed, arc angle |
// | Dots | r, t (dot radius), colour, phase (in and out; below), speed, dots (int) |
// | AngNoBg | r, t, colour, ring colour (alpha 0: no ring), speed, arc angle |
// | IncDots | r, t (dot radius), colour, speed, dots (count) |
// | RotateSegments | r, t, colour, speed, arcs per ring (count), rings (count) |
// | TwinPulsar | r, t, colour, speed, rings (int) |
// | AngTwin | r, t, inner radius, colour, inner colour, speed, arc angle, arcs (count) |
// | Lemniscate | r, t, colour, speed, trail angle (radians of the curve's 2 pi) |
// | Clock | r, t, hands colour, face colour, speed |
// | Pulsar | r, t, colour, speed, sequential (flag: a second ring half a beat late) |
// | BounceDots | r, t (dot radius), colour, speed, dots (count) |
// | FadeBars | r, colour, speed, bars (count), scale (flag: bars grow as they light) |
// | IncScaleDots | r, t (dot radius), colour, speed, dots (count) |
// | RotateGear | r, t, colour, speed, teeth (count) |
// | Atom | r, t, colour, speed, electrons (int) |
// | RotatedAtom | r, t, colour, speed, electrons (int; the orbits turn too) |
// | BarChartSine | r, t (bar width), colour, speed, bars (int), mode (int: 0 sine, else falling) |
// | Fluid | r, colour, speed, bars (int) |
// | DnaDots | r, t (dot radius), colour, speed, strand phase, dot spacing, vertical (flag) |
// | BounceBall | r, t (ball radius), colour, speed, balls (int), shadow (flag) |
// | RingWatermarks | r, t, colour, speed, rings (int) |
// | RotateWheel | r, t, rim colour, spoke colour, speed, spokes (int) |
// | PointsArcBounce | r, t (point radius), colour, speed, points (count), rings (int), arc angle |
// | HerbertBalls3D | r, t (ball radius), colour, speed |
// | RotateSegmentsPulsar | r, t, colour, speed, arcs per ring (count), rings (count) |
//
// Dots' phase is advanced by speed times the frame time and kept in 0..2 pi. DnaDots' strand
// phase is in radians; its dot spacing is a fraction of r (0: 0.25).
//
// The knob: a circle of `size` pixels (not positive: three times the frame height), the label
// above it (flag 1: none) and the value below it, written through `format` (one float conversion,
// checked as float_format_ok(format, 1); null or refused: "%.3f", refused traced). Dragging it
// raises the value by `speed` per pixel to the right and up (0 or not finite: the range / 200),
// held within [minimum, maximum] (swapped when given the wrong way round; not finite: refused);
// a value that is not finite starts at the minimum, traced. Variants: 0 tick, 1 dot, 2 wiper,
// 3 wiper only, 4 wiper and dot, 5 stepped (`steps` marks, held to 2..64), 6 space (others 0).
// Flags: 1 no title, 2 no input, 4 drag horizontally only, 8 drag vertically only. True when the
// value changed.
//
// The toggle: a switch `width` by `height` pixels (height not positive: the frame height; width
// not positive: 1.6 times the height) whose knob slides between off (left) and on (right), the
// label right of it. Roundings are fractions 0..1 of the half height (held; not finite: 0). Flags:
// 1 animated (the knob slides over `animation seconds`, held to 0..10), 2 bordered, 4 shadowed. A
// click flips the state; true when it flipped.
//
// Test seam: while the journal is on every operation records "imgui.<operation> <label>
// <parameters>", a colour as its four values, a missing pointer as "-".

#include "tdc/types.h"

namespace tdc::imgui {

inline constexpr u64 kMaxSpinnerCount = 256;

void imspinner_SpinnerAngEclipse(const char* label, float r, float t, const float* c, float speed,
                                 float angle);
void imspinner_SpinnerIngYang(const char* label, float r, float t, bool reverse, float yang_dr,
                              const float* c, const float* c2, float speed, float angle);
void imspinner_SpinnerGooeyBalls(const char* label, float r, const float* c, float speed);
void imspinner_SpinnerRotateGooeyBalls(const char* label, float r, float t, const float* c, float speed,
                                       int balls);
void imspinner_SpinnerMoonLine(const char* label, float r, float t, const float* c, const float* shadow,
                               float speed, float angle);
void imspinner_SpinnerDots(const char* label, float r, float t, const float* c, float* phase, float speed,
                           int dots);
void imspinner_SpinnerAngNoBg(const char* label, float r, float t, const float* c, const float* ring,
                              float speed, float angle);
void imspinner_SpinnerIncDots(const char* label, float r, float t, const float* c, float speed, u64 dots);
void imspinner_SpinnerRotateSegments(const char* label, float r, float t, const float* c, float speed,
                                     u64 arcs, u64 rings);
void imspinner_SpinnerTwinPulsar(const char* label, float r, float t, const float* c, float speed, int rings);
void imspinner_SpinnerAngTwin(const char* label, float r, float t, float inner, const float* c,
                              const float* c2, float speed, float angle, u64 arcs);
void imspinner_SpinnerLemniscate(const char* label, float r, float t, const float* c, float speed,
                                 float angle);
void imspinner_SpinnerClock(const char* label, float r, float t, const float* c, const float* face,
                            float speed);
void imspinner_SpinnerPulsar(const char* label, float r, float t, const float* c, float speed,
                             bool sequential);
void imspinner_SpinnerBounceDots(const char* label, float r, float t, const float* c, float speed, u64 dots);
void imspinner_SpinnerFadeBars(const char* label, float r, const float* c, float speed, u64 bars, bool scale);
void imspinner_SpinnerIncScaleDots(const char* label, float r, float t, const float* c, float speed,
                                   u64 dots);
void imspinner_SpinnerRotateGear(const char* label, float r, float t, const float* c, float speed, u64 teeth);
void imspinner_SpinnerAtom(const char* label, float r, float t, const float* c, float speed, int electrons);
void imspinner_SpinnerRotatedAtom(const char* label, float r, float t, const float* c, float speed,
                                  int electrons);
void imspinner_SpinnerBarChartSine(const char* label, float r, float t, const float* c, float speed, int bars,
                                   int mode);
void imspinner_SpinnerFluid(const char* label, float r, const float* c, float speed, int bars);
void imspinner_SpinnerDnaDots(const char* label, float r, float t, const float* c, float speed, float phase,
                              float spacing, bool vertical);
void imspinner_SpinnerBounceBall(const char* label, float r, float t, const float* c, float speed, int balls,
                                 bool shadow);
void imspinner_SpinnerRingWatermarks(const char* label, float r, float t, const float* c, float speed,
                                     int rings);
void imspinner_SpinnerRotateWheel(const char* label, float r, float t, const float* rim,
                                  const float* spokes_colour, float speed, int spokes);
void imspinner_SpinnerPointsArcBounce(const char* label, float r, float t, const float* c, float speed,
                                      u64 points, int rings, float angle);
void imspinner_SpinnerHerbertBalls3D(const char* label, float r, float t, const float* c, float speed);
void imspinner_SpinnerRotateSegmentsPulsar(const char* label, float r, float t, const float* c, float speed,
                                           u64 arcs, u64 rings);

// A window "Spinners" showing every kind with its name.
void imspinner_demo();

bool knob(const char* label, float* value, float minimum, float maximum, float speed, const char* format,
          int variant, float size, int flags, int steps);
bool toggle(const char* label, bool* state, float frame_rounding, float knob_rounding, int flags, float width,
            float height, float animation_seconds);

}  // namespace tdc::imgui
