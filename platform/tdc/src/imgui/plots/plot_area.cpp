// The plot area: layout, limits and fitting, the mouse (pan, zoom, fit, legend clicks), ticks and
// grid, and the series drawn clipped to the plot rectangle.

#include "plot_area.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace tdc::imgui {

// Returns tick positions in ascending order, or an empty list when the range is empty, reversed or
// not finite. A log axis spanning under one decade falls through to the linear ticks, since powers
// of ten would leave it with one tick or none.
std::vector<double> plot_ticks(double minimum, double maximum, int wished, bool log) {
    std::vector<double> ticks;
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum)) return ticks;
    // A wish of 0 or less becomes 2, so the divisions by wished below cannot hit zero.
    wished = std::clamp(wished, 2, 32);
    // Rounds a raw step up to 1, 2, 5 or 10 times a power of ten: 23 gives p = 10 and m = 2.3, so
    // 50. Rounding up keeps the tick count near or below the wish.
    const auto nice_step = [](double raw) {
        const double p = std::pow(10.0, std::floor(std::log10(raw)));
        const double m = raw / p;
        return (m <= 1.0 ? 1.0 : m <= 2.0 ? 2.0 : m <= 5.0 ? 5.0 : 10.0) * p;
    };
    if (log && minimum > 0.0 && maximum / minimum >= 10.0) {
        // Powers of ten, every 1, 2 or 5 decades when there are many.
        const double lo = std::ceil(std::log10(minimum) - 1e-9), hi = std::floor(std::log10(maximum) + 1e-9);
        // From 1 to 1e6 with 3 wished, (6 - 0) / 3 = 2, so the ticks are 1, 100, 1e4 and 1e6. With
        // a single power in range hi equals lo, nice_step yields 0, and the max lifts the step to
        // one decade.
        const double step = std::max(1.0, nice_step((hi - lo) / wished));
        for (double e = std::ceil(lo / step) * step; e <= hi && ticks.size() < 64; e += step) {
            const double v = std::pow(10.0, e);
            if (v >= minimum * (1 - 1e-9) && v <= maximum * (1 + 1e-9)) ticks.push_back(v);
        }
        return ticks;
    }
    const double step = nice_step((maximum - minimum) / wished);
    // A span too large for a double becomes infinite, and so does the step: no ticks then.
    if (!(step > 0.0) || !std::isfinite(step)) return ticks;
    // The first multiple of step inside the range. The tolerance keeps a minimum that lies on a
    // tick from being skipped when the division lands a hair above the whole number.
    const double first = std::ceil(minimum / step - 1e-9);
    // Each tick is k * step rather than a running sum, so rounding errors do not pile up. The cap
    // of 64 also ends the loop when k is so large that adding 1 no longer changes it.
    for (double k = first; ticks.size() < 64; k += 1.0) {
        double v = k * step;
        if (v > maximum + step * 1e-9) break;
        // Turns rounding residue and negative zero into plain 0, which would otherwise be printed
        // as something like "-0".
        if (std::fabs(v) < step * 1e-9) v = 0.0;
        ticks.push_back(v);
    }
    return ticks;
}

namespace plots {

// Packs four channels into ImGui's 32-bit colour. A channel that is not finite becomes 0, so a NaN
// alpha gives a transparent colour.
u32 pack(float r, float g, float b, float a) {
    const auto clamp01 = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    return ImGui::ColorConvertFloat4ToU32(ImVec4(clamp01(r), clamp01(g), clamp01(b), clamp01(a)));
}

// An unknown map falls back to map 0, and an index past the end wraps round: map 0 has ten
// colours, so index 10 gives the first again.
u32 colormap_colour(int map, size_t index) {
    static const std::vector<u32> maps[kColourMaps] = {
        {IM_COL32(76, 114, 176, 255), IM_COL32(221, 132, 82, 255), IM_COL32(85, 168, 104, 255),
         IM_COL32(196, 78, 82, 255), IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
         IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255), IM_COL32(204, 185, 116, 255),
         IM_COL32(100, 181, 205, 255)},
        {IM_COL32(27, 158, 119, 255), IM_COL32(217, 95, 2, 255), IM_COL32(117, 112, 179, 255),
         IM_COL32(231, 41, 138, 255), IM_COL32(102, 166, 30, 255), IM_COL32(230, 171, 2, 255),
         IM_COL32(166, 118, 29, 255), IM_COL32(102, 102, 102, 255)},
        {IM_COL32(251, 180, 174, 255), IM_COL32(179, 205, 227, 255), IM_COL32(204, 235, 197, 255),
         IM_COL32(222, 203, 228, 255), IM_COL32(254, 217, 166, 255), IM_COL32(255, 255, 204, 255),
         IM_COL32(229, 216, 189, 255), IM_COL32(253, 218, 236, 255)},
        {IM_COL32(68, 1, 84, 255), IM_COL32(59, 82, 139, 255), IM_COL32(33, 145, 140, 255),
         IM_COL32(94, 201, 98, 255), IM_COL32(253, 231, 37, 255)},
        {IM_COL32(40, 40, 40, 255), IM_COL32(90, 90, 90, 255), IM_COL32(140, 140, 140, 255),
         IM_COL32(190, 190, 190, 255), IM_COL32(240, 240, 240, 255)},
    };
    const std::vector<u32>& m = maps[map >= 0 && map < kColourMaps ? map : 0];
    return m[index % m.size()];
}

// Fills the whole table from fixed colours and the current ImGui style, so an ImGui context must
// exist.
void default_colours(u32 colours[kStyleColours]) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec4 text = style.Colors[ImGuiCol_Text];
    // Zero means "not set". kLine, kMarkerFill and kMarkerOutline stay 0 here, which makes the
    // drawing code fall back to the colour of the series.
    for (int i = 0; i < kStyleColours; ++i) colours[i] = 0;
    colours[kFrameBg] = IM_COL32(41, 41, 46, 255);
    colours[kPlotBg] = IM_COL32(26, 26, 31, 255);
    colours[kPlotBorder] = ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Border]);
    colours[kLegendBg] = IM_COL32(20, 20, 20, 240);
    colours[kTitleText] = ImGui::ColorConvertFloat4ToU32(text);
    colours[kAxisText] = ImGui::ColorConvertFloat4ToU32(text);
    colours[kGrid] = ImGui::ColorConvertFloat4ToU32(ImVec4(text.x, text.y, text.z, 0.25f));
}

namespace {

ImVec2 at(ImVec2 p, float dx, float dy) { return ImVec2(p.x + dx, p.y + dy); }

// The per-context storage behind last_plot: it wraps LastPlot in the base type that context_slot
// works with.
struct LastPlotSlot : ContextSlot {
    LastPlot last;
};

// Plot units to pixels and back, per axis, in the axis's own space (log10 on a log axis).
struct Transform {
    ImRect plot;
    // Limits in the axis's own space, not in plot units: a log axis from 1 to 1000 has lo = 0 and
    // hi = 3.
    double lo[2] = {0, 0}, hi[2] = {1, 1};
    bool log[2] = {false, false}, invert[2] = {false, false};

    static double space(double v, bool log) { return log ? std::log10(v) : v; }
    static double unspace(double t, bool log) { return log ? std::pow(10.0, t) : t; }
    // To be asked before space or to_px: log10 of zero or of a negative number gives no pixel.
    bool usable(double v, int axis) const { return std::isfinite(v) && (!log[axis] || v > 0.0); }
    // px = c + k * space(v) per axis, set by prepare once the plot and its limits are known.
    double k[2] = {1, 1}, c[2] = {0, 0};
    // Must run again after a change of plot, limits or inversion, or to_px goes on using the old k
    // and c. The span must not be zero.
    void prepare() {
        for (int a = 0; a < 2; ++a) {
            const double span = hi[a] - lo[a];
            const double len = a == 0 ? plot.GetWidth() : plot.GetHeight();
            const double origin = a == 0 ? plot.Min.x : plot.Min.y;
            // y grows upward, unless inverted.
            if ((a == 1) != invert[a]) {
                // Limits 0 to 10 in a plot with top 100 and height 200 give k = -20 and c = 300:
                // value 0 lands on 300, the bottom, and 10 on 100, the top.
                k[a] = -len / span;
                c[a] = origin + len + lo[a] * len / span;
            } else {
                k[a] = len / span;
                c[a] = origin - lo[a] * k[a];
            }
        }
    }
    // The clamp keeps far-off values within what a float pixel position can carry. Expects a value
    // that passed usable.
    float to_px(double v, int axis) const {
        return static_cast<float>(std::clamp(c[axis] + k[axis] * space(v, log[axis]), -1e7, 1e7));
    }
    // The inverse of to_px, worked out from plot, lo and hi without k and c, so it already holds
    // before prepare has seen the final plot rectangle. The plot needs a width and height above
    // zero.
    double from_px(float px, int axis) const {
        double f = axis == 0 ? (px - plot.Min.x) / plot.GetWidth() : (px - plot.Min.y) / plot.GetHeight();
        if (axis == 1) f = 1.0 - f;
        if (invert[axis]) f = 1.0 - f;
        return unspace(lo[axis] + f * (hi[axis] - lo[axis]), log[axis]);
    }
    ImVec2 to_px(ImVec2 p) const { return ImVec2(to_px(p.x, 0), to_px(p.y, 1)); }
};

// Data extents of the visible series, per axis.
struct Extents {
    // Starts with lo above hi, so has stays false until a value has been added to that axis.
    double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
    // Drops what the axis cannot show. Callers can therefore pass a baseline of 0 without checking
    // for a log axis.
    void add(double v, int axis, bool log) {
        if (!std::isfinite(v) || (log && v <= 0.0)) return;
        lo[axis] = std::min(lo[axis], v);
        hi[axis] = std::max(hi[axis], v);
    }
    bool has(int axis) const { return lo[axis] <= hi[axis]; }
};

// Seeded with the plot's id, so the same label in two plots hides separately, while two series
// sharing a label in one plot are hidden together.
ImGuiID entry_id(const Area& area, const std::string& label) {
    return ImHashStr(label.c_str(), label.size(), area.id);
}
// An empty label or one starting with "##" gets no legend entry, so the callers do not look it up
// among the hidden ones either.
bool shown_label(const std::string& label) { return !label.empty() && label.rfind("##", 0) != 0; }
bool is_hidden(const ViewState& view, ImGuiID id) {
    return std::find(view.hidden.begin(), view.hidden.end(), id) != view.hidden.end();
}

// Walks the series and collects the range that fit uses. Hidden ones are passed over, so an axis
// that is not held closes in on what remains visible.
Extents extents_of(const PlotSpec& spec, const ViewState& view, const Area& area) {
    Extents e;
    const bool lx = spec.axes[0].log, ly = spec.axes[1].log;
    for (const Series& s : spec.series) {
        if (shown_label(s.label) && is_hidden(view, entry_id(area, s.label))) continue;
        if (s.kind == SeriesKind::pie) {
            e.add(s.x - s.radius, 0, lx), e.add(s.x + s.radius, 0, lx);
            e.add(s.y - s.radius, 1, ly), e.add(s.y + s.radius, 1, ly);
            continue;
        }
        // Counts the anchor alone: the offset and the size of the text are in pixels and have no
        // extent in plot units.
        if (s.kind == SeriesKind::text) {
            e.add(s.x, 0, lx), e.add(s.y, 1, ly);
            continue;
        }
        if (s.kind == SeriesKind::bars) {
            const float half = s.bar_width * 0.5f;
            // "along" is the axis the bars are lined up on, "across" the one their values run on;
            // horizontal bars swap the two.
            const int along = s.horizontal ? 1 : 0, across = 1 - along;
            for (size_t i = s.first; i < s.first + s.count; ++i) {
                const ImVec2 p = spec.points[i];
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                const double a = s.horizontal ? p.y : p.x, v = s.horizontal ? p.x : p.y;
                // A bar covers half its width to each side: at 3 with width 0.8 it spans 2.6 to
                // 3.4. The 0 it grows from is added as well, so its foot is in view; on a log axis
                // add drops it.
                e.add(a - half, along, spec.axes[along].log), e.add(a + half, along, spec.axes[along].log);
                e.add(v, across, spec.axes[across].log), e.add(0.0, across, spec.axes[across].log);
            }
            continue;
        }
        // Points: one tight pass in floats (comparisons only, so no precision is lost).
        float least[2] = {FLT_MAX, FLT_MAX}, most[2] = {-FLT_MAX, -FLT_MAX};
        for (size_t i = s.first; i < s.first + s.count; ++i) {
            const ImVec2 p = spec.points[i];
            // Not finite, or at or below 0 on a log axis: left out. NaN fails every comparison.
            const bool x_in = lx ? p.x > 0.0f : p.x >= -FLT_MAX, y_in = ly ? p.y > 0.0f : p.y >= -FLT_MAX;
            // Both coordinates must be usable: a point with a bad y does not stretch the x range
            // either, just as draw_series does not draw it.
            if (!(x_in && p.x <= FLT_MAX && y_in && p.y <= FLT_MAX)) continue;
            least[0] = std::min(least[0], p.x), most[0] = std::max(most[0], p.x);
            least[1] = std::min(least[1], p.y), most[1] = std::max(most[1], p.y);
        }
        // No point passed. Without this test the FLT_MAX start values, which are finite, would be
        // added and blow up the range.
        if (least[0] > most[0]) continue;
        for (int a = 0; a < 2; ++a) e.add(least[a], a, spec.axes[a].log), e.add(most[a], a, spec.axes[a].log);
        // The fill reaches down to y = 0, so that belongs to the range too.
        if (s.kind == SeriesKind::shaded) e.add(0.0, 1, ly);
    }
    return e;
}

// Fits the axes the view does not hold, then keeps every range usable.
void fit(ViewState& view, const PlotSpec& spec, const Extents& e, bool force) {
    // The axes are handled independently: one may be refitted while the other keeps the limits the
    // user dragged it to.
    for (int a = 0; a < 2; ++a) {
        const bool log = spec.axes[a].log;
        // An axis without any data keeps the limits it had, even when forced.
        if ((force || !view.held[a] || spec.axes[a].auto_fit) && e.has(a)) {
            view.min[a] = e.lo[a];
            view.max[a] = e.hi[a];
            // All values equal leaves no span, so one is made around the value: 5 becomes 4.5 to
            // 5.5. On a log axis the factor is the square root of ten, giving one decade: 10
            // becomes about 3.16 to 31.6.
            if (!(view.max[a] > view.min[a])) {
                if (log)
                    view.min[a] /= 3.1622776601683795, view.max[a] *= 3.1622776601683795;
                else
                    view.min[a] -= 0.5, view.max[a] += 0.5;
            }
        }
        // A log axis cannot start at or below 0: -5 to 100 becomes 0.1 to 100, three decades under
        // the maximum. If the maximum is not positive either, the next test replaces both.
        if (log && !(view.min[a] > 0.0)) view.min[a] = view.max[a] > 0.0 ? view.max[a] / 1000.0 : 0.1;
        // The last resort, applied to held axes too, since panning and zooming can push limits to
        // infinity or onto each other. prepare divides by the span and relies on it.
        if (!std::isfinite(view.min[a]) || !std::isfinite(view.max[a]) || !(view.max[a] > view.min[a]) ||
            (log && !(view.max[a] > view.min[a]))) {
            view.min[a] = log ? 1.0 : 0.0;
            view.max[a] = log ? 10.0 : 1.0;
        }
    }
}

// Carries the limits of the view into the transform. Call it after fit, which makes a log axis's
// limits positive, and with t.plot set if to_px is to be used afterwards.
void set_transform(Transform& t, const ViewState& view, const PlotSpec& spec) {
    for (int a = 0; a < 2; ++a) {
        t.log[a] = spec.axes[a].log;
        t.invert[a] = (spec.axes[a].flags & kInvert) != 0;
        t.lo[a] = Transform::space(view.min[a], t.log[a]);
        t.hi[a] = Transform::space(view.max[a], t.log[a]);
    }
    t.prepare();
}

// The format must take exactly one floating conversion, as one double is passed. Longer output is
// cut to 63 characters.
std::string format_value(const std::string& format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format.c_str(), v);
    return buf;
}

// Text turned upright about its centre: the vertices it added rotated by a quarter turn.
void add_text_upright(ImDrawList* dl, ImVec2 centre, u32 colour, const char* text) {
    const ImVec2 size = ImGui::CalcTextSize(text);
    // Remembers where the vertices of this text begin, so that nothing drawn earlier into the same
    // list is turned.
    const int start = dl->VtxBuffer.Size;
    dl->AddText(ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), colour, text);
    for (int i = start; i < dl->VtxBuffer.Size; ++i) {
        ImVec2& p = dl->VtxBuffer[i].pos;
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        // A vertex 10 pixels right of the centre ends up 10 pixels above it, so the text reads
        // from bottom to top.
        p = ImVec2(centre.x + dy, centre.y - dx);
    }
}

// ImGui writes polylines in one primitive: long series go in overlapping pieces.
constexpr size_t kPolylinePiece = 4096;
void polyline(ImDrawList* dl, const std::vector<ImVec2>& run, u32 colour, float weight) {
    // Steps by one less than a piece, so each piece starts on the last point of the one before and
    // the line has no gap: 5000 points go out as 0 to 4095 and 4095 to 4999. A run of one point
    // draws nothing.
    for (size_t at = 0; at + 1 < run.size(); at += kPolylinePiece - 1) {
        const size_t n = std::min(kPolylinePiece, run.size() - at);
        dl->AddPolyline(run.data() + at, static_cast<int>(n), colour, 0, weight);
    }
}

// size is the distance from the centre to the edge, not the full width. A kind without a case here
// draws nothing, and the outline colour applies to circles alone.
void marker(ImDrawList* dl, ImVec2 c, int kind, float size, u32 fill, u32 outline) {
    switch (kind) {
        case kMarkerCircle:
            dl->AddCircleFilled(c, size, fill, 12);
            if (outline != fill) dl->AddCircle(c, size, outline, 12);
            break;
        case kMarkerSquare:
            dl->AddRectFilled(ImVec2(c.x - size, c.y - size), ImVec2(c.x + size, c.y + size), fill);
            break;
        case kMarkerDiamond:
            dl->AddQuadFilled(ImVec2(c.x, c.y - size), ImVec2(c.x + size, c.y), ImVec2(c.x, c.y + size),
                              ImVec2(c.x - size, c.y), fill);
            break;
        default:
            break;
    }
}

// Scales the alpha the colour already has instead of replacing it: 240 at 0.25 becomes 60. An
// alpha that is not finite leaves the colour as it was.
u32 with_alpha(u32 colour, float alpha) {
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
    c.w *= std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    return ImGui::ColorConvertFloat4ToU32(c);
}

// Draws the slices as wedges one after another, counterclockwise from the start angle.
// colour_index is shared with the caller and moves on by one per slice, so series after the pie
// continue from there.
void draw_pie(ImDrawList* dl, const Transform& t, const PlotSpec& spec, const Series& s, size_t* colour_index,
              const ViewState& view, const Area& area) {
    if (!t.usable(s.x, 0) || !t.usable(s.y, 1) || !std::isfinite(s.radius)) return;
    const ImVec2 centre(t.to_px(s.x, 0), t.to_px(s.y, 1));
    // The radius is measured along x alone, so the pie stays round whatever the scale of y. The
    // absolute value covers an inverted x axis.
    const float r = std::fabs(t.to_px(s.x + s.radius, 0) - centre.x);
    if (!(r > 0.0f) || r > 1e6f) return;
    double sum = 0.0;
    // Hidden slices count in the sum as well, so hiding one does not change the size of the
    // others.
    for (size_t i = s.first; i < s.first + s.count; ++i)
        if (std::isfinite(spec.slices[i].value) && spec.slices[i].value > 0.0f) sum += spec.slices[i].value;
    if (!(sum > 0.0)) return;
    // Values 2, 3 and 5 become 0.2, 0.3 and 0.5 of the circle. Without normalize, values summing
    // to 1 or less are taken as fractions as they stand: 0.2 and 0.3 fill half the circle.
    const bool normal = s.normalize || sum > 1.0;
    // Angles are in degrees in the data; 90, the fallback, starts at the top.
    double a0 = (std::isfinite(s.angle) ? s.angle : 90.0) * IM_PI / 180.0;
    for (size_t i = s.first; i < s.first + s.count; ++i) {
        const Slice& slice = spec.slices[i];
        // The index advances before the tests that skip a slice. The colours thus match the
        // legend, which counts all slices, and hiding one does not recolour the rest.
        const u32 colour = colormap_colour(spec.colormap, (*colour_index)++);
        if (!std::isfinite(slice.value) || slice.value <= 0.0f) continue;
        // A hidden slice does not advance a0, so the following slices move up into its place.
        if (shown_label(slice.label) && is_hidden(view, entry_id(area, slice.label))) continue;
        const double a1 = a0 + 2.0 * IM_PI * (normal ? slice.value / sum : slice.value);
        // Convex pieces of at most a quarter turn each; screen y grows downward.
        for (double from = a0; from < a1 - 1e-9;) {
            const double to = std::min(a1, from + IM_PI / 2);
            // The centre comes first, so that centre plus arc close into a wedge. PathFillConvex
            // empties the path again for the next piece.
            dl->PathLineTo(centre);
            dl->PathArcTo(centre, r, static_cast<float>(-from), static_cast<float>(-to), 0);
            dl->PathFillConvex(colour);
            from = to;
        }
        if (!s.format.empty()) {
            // The text is centred halfway out along the middle of the slice and shows the value
            // itself, not its share.
            const double mid = (a0 + a1) * 0.5;
            const std::string text = format_value(s.format, slice.value);
            const ImVec2 size = ImGui::CalcTextSize(text.c_str());
            const ImVec2 at(centre.x + static_cast<float>(std::cos(mid)) * r * 0.5f - size.x * 0.5f,
                            centre.y - static_cast<float>(std::sin(mid)) * r * 0.5f - size.y * 0.5f);
            dl->AddText(at, spec.colours[kTitleText], text.c_str());
        }
        a0 = a1;
    }
}

// Draws one series of points: bars one by one, the other kinds as runs of connected pixels that
// flush sends out. run is scratch space from the caller, and its contents are discarded on entry.
void draw_series(ImDrawList* dl, const Transform& t, const PlotSpec& spec, const Series& s, u32 colour,
                 std::vector<ImVec2>& run) {
    const float weight = std::isfinite(s.weight) ? std::clamp(s.weight, 0.0f, 100.0f) : 1.0f;
    const float msize = std::isfinite(s.marker_size) ? std::clamp(s.marker_size, 0.0f, 100.0f) : 4.0f;
    // A fill colour of 0 means none was given: the series colour faded by fill_alpha is used
    // instead.
    const u32 fill = s.fill ? s.fill : with_alpha(colour, s.fill_alpha);
    // A negative marker means automatic: circles for a scatter series, none for the other kinds.
    const int mark = s.marker >= 0 ? s.marker : (s.kind == SeriesKind::scatter ? kMarkerCircle : kMarkerNone);
    const u32 mfill = spec.colours[kMarkerFill] ? spec.colours[kMarkerFill] : colour;
    // Without an outline colour it equals the fill, and marker then skips the outline.
    const u32 mline = spec.colours[kMarkerOutline] ? spec.colours[kMarkerOutline] : mfill;
    // The plot grown by the marker size: a marker centred just outside still shows its edge
    // inside.
    const ImRect cull(at(t.plot.Min, -msize - 1, -msize - 1), at(t.plot.Max, msize + 1, msize + 1));
    // Where shading and bars start. A log axis has no pixel for 0, so on y the plot edge with the
    // lowest value stands in: the bottom, or the top when inverted.
    const float base_y =
        spec.axes[1].log ? (spec.axes[1].flags & kInvert ? t.plot.Min.y : t.plot.Max.y) : t.to_px(0.0, 1);
    const float base_x = spec.axes[0].log ? t.plot.Min.x : t.to_px(0.0, 0);
    run.clear();
    run.reserve(s.count + 1);
    // Ends the current run, drawing it for the kinds that have a line, and leaves the buffer ready
    // for the points after a gap.
    const auto flush = [&] {
        if (s.kind == SeriesKind::line || s.kind == SeriesKind::shaded || s.kind == SeriesKind::stairs)
            polyline(dl, run, colour, weight);
        run.clear();
    };
    if (s.kind == SeriesKind::line && mark == kMarkerNone && !t.log[0] && !t.log[1]) {
        // The common case in one tight pass: projected in doubles, broken where a point is not finite.
        for (size_t i = s.first; i < s.first + s.count; ++i) {
            const ImVec2 p = spec.points[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                flush();
                continue;
            }
            // The same arithmetic as to_px, without the log step. A change to to_px has to be
            // repeated here, or plain lines drift away from their markers and grid.
            run.emplace_back(static_cast<float>(std::clamp(t.c[0] + t.k[0] * p.x, -1e7, 1e7)),
                             static_cast<float>(std::clamp(t.c[1] + t.k[1] * p.y, -1e7, 1e7)));
        }
        flush();
        return;
    }
    ImVec2 prev;
    bool have_prev = false;
    for (size_t i = s.first; i < s.first + s.count; ++i) {
        const ImVec2 p = spec.points[i];
        // An unusable point breaks the line. Forgetting prev as well keeps shading and stairs from
        // bridging the gap. Finite bars carry on, as their edges are tested separately below.
        if (!t.usable(p.x, 0) || !t.usable(p.y, 1)) {
            if (s.kind != SeriesKind::bars || !std::isfinite(p.x) || !std::isfinite(p.y)) {
                flush();
                have_prev = false;
                continue;
            }
        }
        if (s.kind == SeriesKind::bars) {
            const float half = s.bar_width * 0.5f;
            // One corner on the baseline, the opposite one at the value. For negative values or
            // inverted axes they come in the other order, which ImMin and ImMax sort out below.
            ImVec2 a, b;
            if (s.horizontal) {
                if (!t.usable(p.y - half, 1) || !t.usable(p.y + half, 1) || !t.usable(p.x, 0)) continue;
                a = ImVec2(base_x, t.to_px(p.y - half, 1)),
                b = ImVec2(t.to_px(p.x, 0), t.to_px(p.y + half, 1));
            } else {
                // The edges are tested, not just the centre: on a log axis a bar at 0.3 with width
                // 0.8 would begin at -0.1, which has no pixel.
                if (!t.usable(p.x - half, 0) || !t.usable(p.x + half, 0) || !t.usable(p.y, 1)) continue;
                a = ImVec2(t.to_px(p.x - half, 0), base_y),
                b = ImVec2(t.to_px(p.x + half, 0), t.to_px(p.y, 1));
            }
            // Bars wholly outside the plot are left out, not only clipped.
            const ImRect bar(ImMin(a, b), ImMax(a, b));
            if (bar.Overlaps(t.plot)) dl->AddRectFilled(bar.Min, bar.Max, fill);
            continue;
        }
        const ImVec2 q = t.to_px(p);
        if (s.kind == SeriesKind::shaded && have_prev)
            dl->AddQuadFilled(prev, q, ImVec2(q.x, base_y), ImVec2(prev.x, base_y), fill);
        // Adds the corner of the step: the old value holds until the new x and then jumps. (0,1)
        // and (1,3) give (0,1), (1,1), (1,3).
        if (s.kind == SeriesKind::stairs && have_prev) run.push_back(ImVec2(q.x, prev.y));
        if (s.kind != SeriesKind::scatter) run.push_back(q);
        // Markers are drawn at once, the line when its run is flushed, so the line lies over the
        // markers.
        if (mark != kMarkerNone && cull.Contains(q)) marker(dl, q, mark, msize, mfill, mline);
        prev = q;
        have_prev = true;
    }
    // The last run has no gap after it to flush it.
    flush();
}

// One legend entry.
struct Entry {
    std::string label;
    u32 colour;
    // Filled in area_render once the plot rectangle is settled; the click test and the drawing
    // both use it, so they agree.
    ImRect rect;
};

}  // namespace

// The reference points at the stored record itself, which area_render updates.
LastPlot& last_plot(Context& c) { return context_slot<LastPlotSlot>(c).last; }

// into is written only after the check has passed, so a refused format leaves the previous one in
// force. The check matters because such strings go to snprintf with doubles as arguments.
bool take_format(const char* site, const char* format, int conversions, std::string* into) {
    if (!float_format_ok(format, conversions))
        return fail(site, "\"%.80s\" is no format of %d floating conversion(s): \"%s\" stays",
                    format ? format : "(null)", conversions, into->c_str());
    *into = format;
    return true;
}

// Reserves the plot's rectangle in the current window and fills out for area_render. On a
// collapsed or skipped window, or a bad size, out is left untouched; a false from ItemAdd means
// the frame is clipped, though its space in the layout is taken.
bool area_begin(const char* site, const char* title, float width, float height, Area* out) {
    // As ImGui::GetCurrentWindow, which is inline and would be exported from here.
    ImGuiWindow* window = GImGui->CurrentWindow;
    if (window->SkipItems) return false;
    if (!coord_ok(width) || !coord_ok(height))
        return fail(site, "%g x %g is no plot size", static_cast<double>(width), static_cast<double>(height));
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // A width of 0 or less takes what is left of the content region, at least one pixel; such a
    // height becomes 240.
    const float w = width > 0.0f ? width : std::max(avail.x, 1.0f);
    const float h = height > 0.0f ? height : 240.0f;
    // Read before ItemSize, which moves the cursor past the frame.
    const ImVec2 pos = window->DC.CursorPos;
    out->window = window;
    // Under a seed of its own: an empty title would otherwise be the window's own id.
    out->id = ImHashStr(label_text(title), 0, window->GetID("##plot area"));
    out->frame = ImRect(pos, ImVec2(pos.x + w, pos.y + h));
    ImGui::ItemSize(out->frame);
    return ImGui::ItemAdd(out->frame, out->id);
}

// Draws one frame of the plot from an area filled by area_begin. The order matters: limits come
// first because tick labels set the left margin, then the plot rectangle, then the mouse, which
// may change the limits, and only then the final transform that the drawing uses.
void area_render(Context& context, const Area& area, PlotSpec& spec, ViewState& view) {
    ImGuiContext& g = *GImGui;
    ImDrawList* dl = area.window->DrawList;
    const float fs = ImGui::GetFontSize();
    constexpr float pad = 6.0f;
    const ImRect& f = area.frame;

    // Limits: held ones as they are, the others fitted to what is shown.
    const Extents extents = extents_of(spec, view, area);
    fit(view, spec, extents, false);

    // Layout from the outside in.
    const char* title_end = ImGui::FindRenderedTextEnd(spec.title.c_str());
    // A title with nothing visible, such as one made of an "##" suffix alone, takes up no row.
    const bool show_title = !(spec.flags & kNoTitle) && title_end != spec.title.c_str();
    float top = f.Min.y + pad + (show_title ? fs + pad * 0.5f : 0.0f);
    float bottom = f.Max.y - pad;
    // Axis label and tick labels each take a row under the plot. With a font size of 13 and both
    // shown, the plot ends 6 + 15 + 15 = 36 pixels above the frame's bottom.
    if (!spec.axes[0].label.empty()) bottom -= fs + 2.0f;
    if (!(spec.axes[0].flags & kNoTickLabels)) bottom -= fs + 2.0f;
    // At least one pixel of height, as from_px and panning divide by it.
    bottom = std::max(bottom, top + 1.0f);

    Transform t;
    // t.plot is not set yet, so k and c are of no use until the second call below. The mouse code
    // in between works with lo, hi and from_px alone.
    set_transform(t, view, spec);
    // The requested number of ticks, or about one per 100 pixels across and one per 50 upward: a
    // width of 420 gives 4 + 1 = 5.
    const auto wished = [&](int axis, float pixels) {
        if (spec.axes[axis].wished_ticks > 0) return spec.axes[axis].wished_ticks;
        return std::clamp(static_cast<int>(pixels / (axis == 0 ? 100.0f : 50.0f)) + 1, 2, 32);
    };
    // Provisional ticks, needed to measure the widest label. They are computed again once the
    // mouse has had its say.
    std::vector<double> yticks =
        plot_ticks(view.min[1], view.max[1], wished(1, bottom - top), spec.axes[1].log);
    float label_width = 0.0f;
    if (!(spec.axes[1].flags & kNoTickLabels))
        for (double v : yticks)
            label_width =
                std::max(label_width, ImGui::CalcTextSize(format_value(spec.axes[1].format, v).c_str()).x);
    float left = f.Min.x + pad + (spec.axes[1].label.empty() ? 0.0f : fs + 2.0f) +
                 (label_width > 0.0f ? label_width + 4.0f : 0.0f);
    float right = f.Max.x - pad;

    // The legend's entries and their size.
    std::vector<Entry> entries;
    size_t colour_index = 0;
    // Parallel to spec.series. Pies and texts leave their entry at 0, as they do not draw with it.
    std::vector<u32> colours(spec.series.size());
    for (size_t i = 0; i < spec.series.size(); ++i) {
        const Series& s = spec.series[i];
        if (s.kind == SeriesKind::pie) {
            // Numbers the slice colours the way draw_pie does, counting unlabelled slices too. If
            // the two counts differ, legend and slices no longer match.
            for (size_t k = s.first; k < s.first + s.count; ++k)
                if (shown_label(spec.slices[k].label))
                    entries.push_back({spec.slices[k].label,
                                       colormap_colour(spec.colormap, colour_index + k - s.first),
                                       {}});
            colour_index += s.count;
            continue;
        }
        if (s.kind == SeriesKind::text) continue;
        // The series' own colour wins, then the style's line colour, then the colour map.
        colours[i] = s.colour              ? s.colour
                     : spec.colours[kLine] ? spec.colours[kLine]
                                           : colormap_colour(spec.colormap, colour_index);
        // Advances even when the map was not used, so giving one series a colour of its own does
        // not shift the others.
        ++colour_index;
        if (shown_label(s.label)) entries.push_back({s.label, colours[i], {}});
    }
    const bool legend = !(spec.flags & kNoLegend) && !entries.empty();
    const bool horizontal = (spec.legend_flags & kHorizontal) != 0;
    ImVec2 legend_size(0, 0);
    if (legend) {
        for (const Entry& e : entries) {
            const float w = fs + 4.0f + ImGui::CalcTextSize(e.label.c_str(), nullptr, true).x;
            // In a row the widths add up; in a column the widest entry counts. The swatch is one
            // font size wide with 4 pixels before the text.
            legend_size.x = horizontal ? legend_size.x + w + pad : std::max(legend_size.x, w);
            legend_size.y = horizontal ? fs : legend_size.y + fs + 2.0f;
        }
        legend_size = at(legend_size, pad * 2, pad);
        // An outside legend takes its width from the plot's right side; an inside one lies over
        // the plot and costs it nothing.
        if (spec.legend_flags & kOutside) right -= legend_size.x + pad;
    }
    right = std::max(right, left + 1.0f);
    t.plot = ImRect(left, top, right, bottom);

    // Legend rectangles, then the mouse: a click on an entry toggles it, else the plot takes it.
    ImVec2 legend_at;
    if (legend) {
        const bool outside = (spec.legend_flags & kOutside) != 0;
        // Bit 0 of the location picks the right side and bit 1 the bottom: 0 is top left, 3 bottom
        // right. An outside legend ignores it and sits at the top right.
        const int loc = spec.legend_location;
        const float lx = outside                  ? right + pad
                         : (loc == 0 || loc == 2) ? left + pad
                                                  : right - pad - legend_size.x;
        const float ly = (loc == 2 || loc == 3) && !outside ? bottom - pad - legend_size.y : top + pad;
        legend_at = ImVec2(lx, ly);
        ImVec2 next = at(legend_at, pad, pad * 0.5f);
        // Widths are computed as in the measuring loop above; the two must stay alike for the
        // entries to fit the background.
        for (Entry& e : entries) {
            const float w = fs + 4.0f + ImGui::CalcTextSize(e.label.c_str(), nullptr, true).x;
            e.rect = ImRect(next, at(next, w, fs));
            if (horizontal)
                next.x += w + pad;
            else
                next.y += fs + 2.0f;
        }
    }
    const bool inputs = !(spec.flags & kNoInputs) && g.CurrentWindow == area.window;
    bool hovered = inputs && ImGui::ItemHoverable(t.plot, area.id);
    // The wheel over the plot zooms it: the window under it does not scroll as well.
    if (hovered && g.HoveredId == area.id) g.HoveredIdUsingMouseWheel = true;
    bool legend_hit = false;
    // Does not ask for hovered, because an outside legend lies beyond the plot rectangle that
    // hovered stands for.
    if (inputs && legend && g.HoveredWindow == area.window && ImGui::IsMouseClicked(0)) {
        for (const Entry& e : entries) {
            if (!e.rect.Contains(g.IO.MousePos)) continue;
            legend_hit = true;
            const ImGuiID id = entry_id(area, e.label);
            auto it = std::find(view.hidden.begin(), view.hidden.end(), id);
            if (it == view.hidden.end())
                view.hidden.push_back(id);
            else
                view.hidden.erase(it);
        }
    }
    // Taking the active id lets a drag go on when the mouse leaves the plot. A click on a legend
    // entry must not start one.
    if (hovered && !legend_hit && ImGui::IsMouseClicked(0)) {
        ImGui::SetActiveID(area.id, area.window);
        ImGui::FocusWindow(area.window);
    }
    if (inputs && g.ActiveId == area.id) {
        if (g.IO.MouseDown[0]) {
            const ImVec2 d = g.IO.MouseDelta;
            const float delta[2] = {d.x, d.y};
            const float size[2] = {t.plot.GetWidth(), t.plot.GetHeight()};
            for (int a = 0; a < 2; ++a) {
                if (delta[a] == 0.0f || !std::isfinite(delta[a])) continue;
                const int locks = spec.axes[a].flags & (kLockMin | kLockMax);
                // With both ends locked the axis is left alone and not marked as held either.
                if (locks == (kLockMin | kLockMax)) continue;
                // Pixels to axis units: 30 of 300 pixels over a span of 10 is 1. Dragging right
                // turns 0 to 10 into -1 to 9, so the data follows the mouse; inversion flips the
                // sign again.
                double move = delta[a] / size[a] * (t.hi[a] - t.lo[a]);
                if (a == 0) move = -move;
                if (t.invert[a]) move = -move;
                // The shift happens in the axis's own space, so on a log axis both limits are
                // multiplied by the same factor.
                const double lo = Transform::unspace(t.lo[a] + move, t.log[a]);
                const double hi = Transform::unspace(t.hi[a] + move, t.log[a]);
                if (!(locks & kLockMin)) view.min[a] = lo;
                if (!(locks & kLockMax)) view.max[a] = hi;
                // Marks the axis as the user's, or the next fit would pull it back to the data.
                view.held[a] = true;
            }
        } else {
            ImGui::ClearActiveID();
        }
    }
    if (hovered && g.IO.MouseWheel != 0.0f && std::isfinite(g.IO.MouseWheel)) {
        // One notch forward shrinks the span to 0.8 of it, one back widens it to 1.25.
        const double s = std::pow(0.8, static_cast<double>(g.IO.MouseWheel));
        for (int a = 0; a < 2; ++a) {
            const float px = a == 0 ? g.IO.MousePos.x : g.IO.MousePos.y;
            const double m = Transform::space(t.from_px(px, a), t.log[a]);
            if (!std::isfinite(m)) continue;
            const int locks = spec.axes[a].flags;
            // Scales the distance of each limit from the mouse, which keeps the value under it in
            // place: 0 to 10 with the mouse at 2 becomes 0.4 to 8.4, and 2 is still a fifth of the
            // way along. A locked end stays put.
            if (!(locks & kLockMin)) view.min[a] = Transform::unspace(m - (m - t.lo[a]) * s, t.log[a]);
            if (!(locks & kLockMax)) view.max[a] = Transform::unspace(m + (t.hi[a] - m) * s, t.log[a]);
            view.held[a] = true;
        }
    }
    if (hovered && ImGui::IsMouseDoubleClicked(0)) {
        // A fit gives the limits back to the data.
        view.held[0] = view.held[1] = false;
        // The extents are gathered afresh, since a legend click in this frame may have changed
        // what is hidden.
        fit(view, spec, extents_of(spec, view, area), true);
    } else {
        // Mainly repairs limits the mouse has just moved. It uses the extents from the start of
        // the frame, so a series toggled just now affects the fit from the next frame on.
        fit(view, spec, extents, false);
    }
    // From here on plot and limits are final, and to_px may be used.
    set_transform(t, view, spec);
    yticks = plot_ticks(view.min[1], view.max[1], wished(1, t.plot.GetHeight()), spec.axes[1].log);
    const std::vector<double> xticks =
        plot_ticks(view.min[0], view.max[0], wished(0, t.plot.GetWidth()), spec.axes[0].log);

    // Frame, plot background, grid.
    dl->AddRectFilled(f.Min, f.Max, spec.colours[kFrameBg], ImGui::GetStyle().FrameRounding);
    dl->AddRectFilled(t.plot.Min, t.plot.Max, spec.colours[kPlotBg]);
    const u32 grid = spec.colours[kGrid];
    const auto minor = [&](const std::vector<double>& ticks, int axis) {
        // The number of faint lines between two ticks. Log axes have none, as dividing their ticks
        // evenly would not suit the scale.
        const int sub = spec.axes[axis].subticks;
        if (sub <= 0 || ticks.size() < 2 || spec.axes[axis].log) return;
        const double step = (ticks[1] - ticks[0]) / (sub + 1);
        // Starts one whole tick distance early to cover the strip before the first tick: ticks at
        // 0 and 20 with 3 subticks give a step of 5, beginning at -20.
        for (double v = ticks[0] - (sub + 1) * step; v <= view.max[axis]; v += step) {
            if (v < view.min[axis]) continue;
            const float p = t.to_px(v, axis);
            if (axis == 0)
                dl->AddLine(ImVec2(p, t.plot.Min.y), ImVec2(p, t.plot.Max.y), with_alpha(grid, 0.4f));
            else
                dl->AddLine(ImVec2(t.plot.Min.x, p), ImVec2(t.plot.Max.x, p), with_alpha(grid, 0.4f));
        }
    };
    if (!(spec.axes[0].flags & kNoGrid)) {
        for (double v : xticks)
            dl->AddLine(ImVec2(t.to_px(v, 0), t.plot.Min.y), ImVec2(t.to_px(v, 0), t.plot.Max.y), grid);
        minor(xticks, 0);
    }
    if (!(spec.axes[1].flags & kNoGrid)) {
        for (double v : yticks)
            dl->AddLine(ImVec2(t.plot.Min.x, t.to_px(v, 1)), ImVec2(t.plot.Max.x, t.to_px(v, 1)), grid);
        minor(yticks, 1);
    }

    // The series, clipped to the plot.
    dl->PushClipRect(t.plot.Min, t.plot.Max, true);
    // Kept between calls, so its memory is reused rather than allocated for each series and frame.
    static thread_local std::vector<ImVec2> run;
    // Counts again from 0 in the same order as the legend pass, which gives draw_pie the same
    // colours.
    colour_index = 0;
    for (size_t i = 0; i < spec.series.size(); ++i) {
        const Series& s = spec.series[i];
        if (s.kind == SeriesKind::pie) {
            draw_pie(dl, t, spec, s, &colour_index, view, area);
            continue;
        }
        if (s.kind == SeriesKind::text) {
            // The offsets are in pixels and are added after the projection, so the text keeps its
            // distance from the anchor when zooming.
            if (!t.usable(s.x, 0) || !t.usable(s.y, 1) || !coord_ok(s.offset_x) || !coord_ok(s.offset_y))
                continue;
            const ImVec2 c(t.to_px(s.x, 0) + s.offset_x, t.to_px(s.y, 1) + s.offset_y);
            const u32 colour = spec.colours[kTitleText];
            if (s.vertical) {
                add_text_upright(dl, c, colour, s.text.c_str());
            } else {
                const ImVec2 size = ImGui::CalcTextSize(s.text.c_str());
                dl->AddText(ImVec2(c.x - size.x * 0.5f, c.y - size.y * 0.5f), colour, s.text.c_str());
            }
            continue;
        }
        ++colour_index;
        if (shown_label(s.label) && is_hidden(view, entry_id(area, s.label))) continue;
        draw_series(dl, t, spec, s, colours[i], run);
    }
    // The border and labels that follow must not be clipped to the plot, as they lie on its edge
    // or outside it.
    dl->PopClipRect();
    dl->AddRect(t.plot.Min, t.plot.Max, spec.colours[kPlotBorder]);

    // Ticks' labels, axis labels, title.
    for (int a = 0; a < 2; ++a) {
        const u32 text = spec.axes[a].colour ? spec.axes[a].colour : spec.colours[kAxisText];
        if (!(spec.axes[a].flags & kNoTickLabels)) {
            for (double v : a == 0 ? xticks : yticks) {
                const std::string label = format_value(spec.axes[a].format, v);
                const ImVec2 size = ImGui::CalcTextSize(label.c_str());
                const ImVec2 at = a == 0
                                      ? ImVec2(t.to_px(v, 0) - size.x * 0.5f, t.plot.Max.y + 2.0f)
                                      : ImVec2(t.plot.Min.x - 4.0f - size.x, t.to_px(v, 1) - size.y * 0.5f);
                dl->AddText(at, text, label.c_str());
            }
        }
        if (spec.axes[a].label.empty()) continue;
        const char* label = spec.axes[a].label.c_str();
        if (a == 0) {
            const ImVec2 size = ImGui::CalcTextSize(label, nullptr, true);
            dl->AddText(ImVec2(t.plot.GetCenter().x - size.x * 0.5f, f.Max.y - pad - fs), text, label,
                        ImGui::FindRenderedTextEnd(label));
        } else {
            // add_text_upright takes text up to its terminator, so the part before any "##" is
            // copied out first.
            const std::string shown(label, ImGui::FindRenderedTextEnd(label));
            add_text_upright(dl, ImVec2(f.Min.x + pad + fs * 0.5f, t.plot.GetCenter().y), text,
                             shown.c_str());
        }
    }
    if (show_title) {
        const ImVec2 size = ImGui::CalcTextSize(spec.title.c_str(), title_end);
        dl->AddText(ImVec2(f.GetCenter().x - size.x * 0.5f, f.Min.y + pad * 0.5f), spec.colours[kTitleText],
                    spec.title.c_str(), title_end);
    }
    if (!spec.overlay.empty())
        dl->AddText(at(t.plot.Min, pad, pad), spec.colours[kTitleText], spec.overlay.c_str());

    // The legend over the plot.
    if (legend) {
        dl->AddRectFilled(legend_at, at(legend_at, legend_size.x, legend_size.y), spec.colours[kLegendBg]);
        for (const Entry& e : entries) {
            // A hidden entry stays in the legend, faded, so that it can be clicked again.
            const bool hidden = is_hidden(view, entry_id(area, e.label));
            const u32 swatch = hidden ? with_alpha(e.colour, 0.25f) : e.colour;
            dl->AddRectFilled(at(e.rect.Min, 1, 1), at(e.rect.Min, fs - 1, fs - 1), swatch);
            dl->AddText(at(e.rect.Min, fs + 4.0f, 0),
                        hidden ? with_alpha(spec.colours[kAxisText], 0.5f) : spec.colours[kAxisText],
                        e.label.c_str(), ImGui::FindRenderedTextEnd(e.label.c_str()));
        }
    }

    // The mouse in plot units.
    LastPlot& last = last_plot(context);
    last.hovered = hovered;
    // Without a valid mouse position the previous values are kept. The transform used is the final
    // one, so the position matches what was drawn, even right after a zoom.
    if (ImGui::IsMousePosValid(&g.IO.MousePos)) {
        last.mouse[0] = static_cast<float>(t.from_px(g.IO.MousePos.x, 0));
        last.mouse[1] = static_cast<float>(t.from_px(g.IO.MousePos.y, 1));
    }
    if (hovered && !(spec.flags & kNoMouseText)) {
        const std::string text = format_value(spec.axes[0].format, last.mouse[0]) + ", " +
                                 format_value(spec.axes[1].format, last.mouse[1]);
        const ImVec2 size = ImGui::CalcTextSize(text.c_str());
        // The corners are numbered as for the legend.
        const int loc = spec.mouse_location;
        const float x = (loc == 0 || loc == 2) ? t.plot.Min.x + pad : t.plot.Max.x - pad - size.x;
        const float y = (loc == 0 || loc == 1) ? t.plot.Min.y + pad : t.plot.Max.y - pad - size.y;
        dl->AddText(ImVec2(x, y), spec.colours[kAxisText], text.c_str());
    }
    if (hovered && !spec.tooltip_format.empty()) {
        // The nearest point by x of the first series.
        for (const Series& s : spec.series) {
            // Empty series are passed over; the break at the end stops after the first one that
            // has points.
            if (s.count == 0) continue;
            size_t best = s.first;
            float best_d = FLT_MAX;
            for (size_t i = s.first; i < s.first + s.count; ++i) {
                const float d = std::fabs(spec.points[i].x - last.mouse[0]);
                // The strict comparison keeps the earlier of two equally near points, and a NaN
                // distance never wins.
                if (d < best_d) best_d = d, best = i;
            }
            char buf[128];
            // Two doubles are passed, so this format needs two floating conversions where the axis
            // formats need one. The result is cut to 127 characters.
            std::snprintf(buf, sizeof buf, spec.tooltip_format.c_str(),
                          static_cast<double>(spec.points[best].x), static_cast<double>(spec.points[best].y));
            // Passed through "%s", so a percent sign in the finished text is not read as a
            // conversion.
            ImGui::SetTooltip("%s", buf);
            break;
        }
    }
}

}  // namespace plots
}  // namespace tdc::imgui
