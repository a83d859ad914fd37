/*
 * Immediate-mode drawing calls: each one puts a single widget into the frame being built, so it
 * has to be called again in every frame that should show it. The spinners return nothing, so a
 * caller cannot learn from them whether anything was drawn; the knob and the toggle return whether
 * the user changed them. Values that must last from frame to frame, such as the dots' phase, the
 * knob's value and the toggle's state, live in the caller's memory and are passed by pointer, so
 * that memory has to outlive the single call.
 */
#pragma once
// Spinners, the knob and the toggle inside a GUI frame of the current window (tdn/imgui.h). Each
// passes its arguments to the GUI's operation (tdc/imgui_spinners.h documents every parameter of
// every kind): the label first, colours as four floats (red, green, blue, alpha), counts as 64-bit
// unsigned integers (more than 256 draw 256).

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API void tdn_imgui_imspinner_demo();
// The usual argument order is label, r, t, colour, speed, then what the kind needs for itself. The
// colour pointer carries no length, so an array of three floats compiles and is read past its end.
TDN_API void tdn_imgui_imspinner_spinner_ang_eclipse(const char* label, float r, float t, float* c,
                                                     float speed, float angle);
// Here reverse and yang_dr come before the colours, unlike the common order. A number passed for
// reverse converts silently, so 0.5 becomes true.
TDN_API void tdn_imgui_imspinner_spinner_ing_yang(const char* label, float r, float t, bool reverse,
                                                  float yang_dr, float* c, float* c2, float speed,
                                                  float angle);
// There is no t in this kind: the colour follows r directly.
TDN_API void tdn_imgui_imspinner_spinner_gooey_balls(const char* label, float r, float* c, float speed);
TDN_API void tdn_imgui_imspinner_spinner_rotate_gooey_balls(const char* label, float r, float t, float* c,
                                                            float speed, int balls);
// shadow is a second colour of four floats, not a switch.
TDN_API void tdn_imgui_imspinner_spinner_moon_line(const char* label, float r, float t, float* c,
                                                   float* shadow, float speed, float angle);
// phase is read and advanced.
TDN_API void tdn_imgui_imspinner_spinner_dots(const char* label, float r, float t, float* c, float* phase,
                                              float speed, int dots);
TDN_API void tdn_imgui_imspinner_spinner_ang_no_bg(const char* label, float r, float t, float* c, float* ring,
                                                   float speed, float angle);
// A negative int passed as dots wraps when converted: -1 becomes 18446744073709551615, which is
// above 256 and so draws 256 instead of none.
TDN_API void tdn_imgui_imspinner_spinner_inc_dots(const char* label, float r, float t, float* c, float speed,
                                                  u64 dots);
// arcs and rings have the same type, so swapping them compiles without a warning.
TDN_API void tdn_imgui_imspinner_spinner_rotate_segments(const char* label, float r, float t, float* c,
                                                         float speed, u64 arcs, u64 rings);
TDN_API void tdn_imgui_imspinner_spinner_twin_pulsar(const char* label, float r, float t, float* c,
                                                     float speed, int rings);
// inner sits next to t and both are floats, so a swapped pair goes unnoticed by the compiler.
TDN_API void tdn_imgui_imspinner_spinner_ang_twin(const char* label, float r, float t, float inner, float* c,
                                                  float* c2, float speed, float angle, u64 arcs);
TDN_API void tdn_imgui_imspinner_spinner_lemniscate(const char* label, float r, float t, float* c,
                                                    float speed, float angle);
TDN_API void tdn_imgui_imspinner_spinner_clock(const char* label, float r, float t, float* c, float* face,
                                               float speed);
TDN_API void tdn_imgui_imspinner_spinner_pulsar(const char* label, float r, float t, float* c, float speed,
                                                bool sequential);
TDN_API void tdn_imgui_imspinner_spinner_bounce_dots(const char* label, float r, float t, float* c,
                                                     float speed, u64 dots);
// bars comes before scale; swapped, a count of 8 becomes true and the flag becomes a count of 0 or
// 1.
TDN_API void tdn_imgui_imspinner_spinner_fade_bars(const char* label, float r, float* c, float speed,
                                                   u64 bars, bool scale);
TDN_API void tdn_imgui_imspinner_spinner_inc_scale_dots(const char* label, float r, float t, float* c,
                                                        float speed, u64 dots);
TDN_API void tdn_imgui_imspinner_spinner_rotate_gear(const char* label, float r, float t, float* c,
                                                     float speed, u64 teeth);
TDN_API void tdn_imgui_imspinner_spinner_atom(const char* label, float r, float t, float* c, float speed,
                                              int electrons);
TDN_API void tdn_imgui_imspinner_spinner_rotated_atom(const char* label, float r, float t, float* c,
                                                      float speed, int electrons);
// bars and mode are both int, and the order is the count first.
TDN_API void tdn_imgui_imspinner_spinner_bar_chart_sine(const char* label, float r, float t, float* c,
                                                        float speed, int bars, int mode);
TDN_API void tdn_imgui_imspinner_spinner_fluid(const char* label, float r, float* c, float speed, int bars);
// phase is passed by value here, so nothing is handed back; the dots spinner takes a pointer and
// advances it.
TDN_API void tdn_imgui_imspinner_spinner_dna_dots(const char* label, float r, float t, float* c, float speed,
                                                  float phase, float spacing, bool vertical);
// shadow is a flag here. A colour pointer passed by mistake converts to true and compiles.
TDN_API void tdn_imgui_imspinner_spinner_bounce_ball(const char* label, float r, float t, float* c,
                                                     float speed, int balls, bool shadow);
TDN_API void tdn_imgui_imspinner_spinner_ring_watermarks(const char* label, float r, float t, float* c,
                                                         float speed, int rings);
// The rim's colour comes first and the spokes' second; spokes, the last argument, is their number.
TDN_API void tdn_imgui_imspinner_spinner_rotate_wheel(const char* label, float r, float t, float* rim,
                                                      float* spokes_colour, float speed, int spokes);
// points is unsigned 64-bit while rings is a signed int, so the two counts convert differently
// when given a negative number.
TDN_API void tdn_imgui_imspinner_spinner_points_arc_bounce(const char* label, float r, float t, float* c,
                                                           float speed, u64 points, int rings, float angle);
TDN_API void tdn_imgui_imspinner_spinner_herbert_balls_3d(const char* label, float r, float t, float* c,
                                                          float speed);
TDN_API void tdn_imgui_imspinner_spinner_rotate_segments_pulsar(const char* label, float r, float t, float* c,
                                                                float speed, u64 arcs, u64 rings);
// The value is read and changed; true when it changed.
TDN_API bool tdn_imgui_knob(const char* label, float* value, float minimum, float maximum, float speed,
                            const char* format, int variant, float size, int flags, int steps);
// The state is read and flipped by a click; true when it flipped.
TDN_API bool tdn_imgui_toggle(const char* label, bool* state, float frame_rounding, float knob_rounding,
                              int flags, float width, float height, float animation_seconds);
