// The spinners', knob's and toggle's exports over the core library's GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui_spinners.h"
#include "tdn/imgui_spinners.h"

// Forwards spinner, knob and toggle calls to the core GUI layer, one core call per export. Each
// export first selects window 0 and then hands its arguments on in the order it got them, without
// checks or defaults. Nothing is kept here between calls, so whatever lasts from frame to frame
// lives in the core layer or behind the caller's pointers. The spinners return nothing, while the
// knob and the toggle return the core layer's bool and take a pointer to the value they work on.
// As in the rest of Dear ImGui, the calls belong inside an open frame.
void tdn_imgui_imspinner_demo() {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_demo();
}

// The float pointer goes on as it is, with no length beside it, so the caller must supply as many
// floats as the core spinner reads.
void tdn_imgui_imspinner_spinner_ang_eclipse(const char* label, float r, float t, float* c, float speed,
                                             float angle) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerAngEclipse(label, r, t, c, speed, angle);
}

// The reverse flag and yang_dr stand between t and the two pointers, so this list can't be filled
// by analogy with the spinners that take a pointer right after t.
void tdn_imgui_imspinner_spinner_ing_yang(const char* label, float r, float t, bool reverse, float yang_dr,
                                          float* c, float* c2, float speed, float angle) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerIngYang(label, r, t, reverse, yang_dr, c, c2, speed, angle);
}

// There is no t here: the pointer follows r directly, as it does in the fade_bars and fluid
// exports.
void tdn_imgui_imspinner_spinner_gooey_balls(const char* label, float r, float* c, float speed) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerGooeyBalls(label, r, c, speed);
}

// The count is a signed int and comes last, after speed.
void tdn_imgui_imspinner_spinner_rotate_gooey_balls(const char* label, float r, float t, float* c,
                                                    float speed, int balls) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerRotateGooeyBalls(label, r, t, c, speed, balls);
}

// Two float pointers stand side by side, c and then shadow. Both have the same type, so the
// compiler won't notice if a caller swaps them.
void tdn_imgui_imspinner_spinner_moon_line(const char* label, float r, float t, float* c, float* shadow,
                                           float speed, float angle) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerMoonLine(label, r, t, c, shadow, speed, angle);
}

// phase is a pointer and not a plain float, so the core spinner can write through it and the
// caller can keep the float from one frame to the next. It sits right behind c, which has the same
// type.
void tdn_imgui_imspinner_spinner_dots(const char* label, float r, float t, float* c, float* phase,
                                      float speed, int dots) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerDots(label, r, t, c, phase, speed, dots);
}

void tdn_imgui_imspinner_spinner_ang_no_bg(const char* label, float r, float t, float* c, float* ring,
                                           float speed, float angle) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerAngNoBg(label, r, t, c, ring, speed, angle);
}

// The count is a u64. A negative int passed by a caller converts to a huge value, -1 becoming
// 18446744073709551615, so signed input needs a range test before the call.
void tdn_imgui_imspinner_spinner_inc_dots(const char* label, float r, float t, float* c, float speed,
                                          u64 dots) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerIncDots(label, r, t, c, speed, dots);
}

// Both counts are u64 and stand next to each other, arcs before rings; swapping them compiles
// without complaint.
void tdn_imgui_imspinner_spinner_rotate_segments(const char* label, float r, float t, float* c, float speed,
                                                 u64 arcs, u64 rings) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerRotateSegments(label, r, t, c, speed, arcs, rings);
}

// rings is a signed int here, whereas the rings of the rotate_segments export is a u64.
void tdn_imgui_imspinner_spinner_twin_pulsar(const char* label, float r, float t, float* c, float speed,
                                             int rings) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerTwinPulsar(label, r, t, c, speed, rings);
}

// inner is a plain float between t and the two pointers, and the count arcs closes the list behind
// angle.
void tdn_imgui_imspinner_spinner_ang_twin(const char* label, float r, float t, float inner, float* c,
                                          float* c2, float speed, float angle, u64 arcs) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerAngTwin(label, r, t, inner, c, c2, speed, angle, arcs);
}

void tdn_imgui_imspinner_spinner_lemniscate(const char* label, float r, float t, float* c, float speed,
                                            float angle) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerLemniscate(label, r, t, c, speed, angle);
}

// face is a second pointer behind c, in the place where moon_line has shadow and ang_no_bg has
// ring.
void tdn_imgui_imspinner_spinner_clock(const char* label, float r, float t, float* c, float* face,
                                       float speed) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerClock(label, r, t, c, face, speed);
}

// The last argument is a bool, so an int count passed here by mistake converts silently: 5 and 1
// both become true.
void tdn_imgui_imspinner_spinner_pulsar(const char* label, float r, float t, float* c, float speed,
                                        bool sequential) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerPulsar(label, r, t, c, speed, sequential);
}

void tdn_imgui_imspinner_spinner_bounce_dots(const char* label, float r, float t, float* c, float speed,
                                             u64 dots) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerBounceDots(label, r, t, c, speed, dots);
}

// The u64 count is followed by a bool; giving them in the wrong order still compiles, as both
// convert.
void tdn_imgui_imspinner_spinner_fade_bars(const char* label, float r, float* c, float speed, u64 bars,
                                           bool scale) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerFadeBars(label, r, c, speed, bars, scale);
}

void tdn_imgui_imspinner_spinner_inc_scale_dots(const char* label, float r, float t, float* c, float speed,
                                                u64 dots) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerIncScaleDots(label, r, t, c, speed, dots);
}

// Shares its argument types with the inc_dots, bounce_dots and inc_scale_dots exports, so only the
// function name tells them apart in a call.
void tdn_imgui_imspinner_spinner_rotate_gear(const char* label, float r, float t, float* c, float speed,
                                             u64 teeth) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerRotateGear(label, r, t, c, speed, teeth);
}

void tdn_imgui_imspinner_spinner_atom(const char* label, float r, float t, float* c, float speed,
                                      int electrons) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerAtom(label, r, t, c, speed, electrons);
}

void tdn_imgui_imspinner_spinner_rotated_atom(const char* label, float r, float t, float* c, float speed,
                                              int electrons) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerRotatedAtom(label, r, t, c, speed, electrons);
}

// bars comes before mode, both plain ints that the core layer gets without a range test here.
void tdn_imgui_imspinner_spinner_bar_chart_sine(const char* label, float r, float t, float* c, float speed,
                                                int bars, int mode) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerBarChartSine(label, r, t, c, speed, bars, mode);
}

void tdn_imgui_imspinner_spinner_fluid(const char* label, float r, float* c, float speed, int bars) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerFluid(label, r, c, speed, bars);
}

// phase is a plain float here, so nothing comes back through it, unlike the pointer of the dots
// export.
void tdn_imgui_imspinner_spinner_dna_dots(const char* label, float r, float t, float* c, float speed,
                                          float phase, float spacing, bool vertical) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerDnaDots(label, r, t, c, speed, phase, spacing, vertical);
}

void tdn_imgui_imspinner_spinner_bounce_ball(const char* label, float r, float t, float* c, float speed,
                                             int balls, bool shadow) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerBounceBall(label, r, t, c, speed, balls, shadow);
}

void tdn_imgui_imspinner_spinner_ring_watermarks(const char* label, float r, float t, float* c, float speed,
                                                 int rings) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerRingWatermarks(label, r, t, c, speed, rings);
}

// Has rim and spokes_colour as its pointers in place of c, and the int spokes is a separate count
// at the end.
void tdn_imgui_imspinner_spinner_rotate_wheel(const char* label, float r, float t, float* rim,
                                              float* spokes_colour, float speed, int spokes) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerRotateWheel(label, r, t, rim, spokes_colour, speed, spokes);
}

// Mixes count types: points is a u64 and rings an int, followed by the float angle.
void tdn_imgui_imspinner_spinner_points_arc_bounce(const char* label, float r, float t, float* c, float speed,
                                                   u64 points, int rings, float angle) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerPointsArcBounce(label, r, t, c, speed, points, rings, angle);
}

// Takes no count at all; the list ends with speed.
void tdn_imgui_imspinner_spinner_herbert_balls_3d(const char* label, float r, float t, float* c,
                                                  float speed) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerHerbertBalls3D(label, r, t, c, speed);
}

void tdn_imgui_imspinner_spinner_rotate_segments_pulsar(const char* label, float r, float t, float* c,
                                                        float speed, u64 arcs, u64 rings) {
    tdn::imgui_select_window(0);
    tdc::imgui::imspinner_SpinnerRotateSegmentsPulsar(label, r, t, c, speed, arcs, rings);
}

// The knob's float is the caller's, reached through value, while the bool result is the core
// layer's answer. minimum and maximum go on as given, with no test of their order.
bool tdn_imgui_knob(const char* label, float* value, float minimum, float maximum, float speed,
                    const char* format, int variant, float size, int flags, int steps) {
    tdn::imgui_select_window(0);
    return tdc::imgui::knob(label, value, minimum, maximum, speed, format, variant, size, flags, steps);
}

// state is the caller's bool and has to outlive the call only as far as the core layer uses it;
// the returned bool is a separate answer.
bool tdn_imgui_toggle(const char* label, bool* state, float frame_rounding, float knob_rounding, int flags,
                      float width, float height, float animation_seconds) {
    tdn::imgui_select_window(0);
    return tdc::imgui::toggle(label, state, frame_rounding, knob_rounding, flags, width, height,
                              animation_seconds);
}
