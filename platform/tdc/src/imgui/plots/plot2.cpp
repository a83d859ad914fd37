// Plot2s: fixed series of values set by index, drawn as lines in the plot area with their scale,
// grid, count and offset, a tooltip of the hovered value and an overlay text.

#include <cmath>
#include <cstring>
#include <string>

#include "plot_area.h"
#include "plot_tables.h"

namespace tdc::imgui {

namespace {

using namespace plots;

// Stores tables of points with a fixed size under an id and draws each as a complete plot in a
// single call. The setters validate a change and store it in the Plot2; nothing is shown until the
// draw call builds a new PlotSpec from those settings, copies the selected range of every series
// into it and renders it. There is no begin and end pair, and the style stacks of the data plots
// are not consulted. The view is kept in the Plot2, so axis limits last from one draw to the next.
constexpr int kMaxSeries = 64;

// Both sizes are set at creation and do not change, so points always holds series * values
// entries. The setters rely on this when they check an index against series and values alone.
struct Plot2 {
    int series = 0;
    size_t values = 0;
    // Value k of series s is at s * values + k: with 100 values, value 5 of series 2 is entry 205.
    std::vector<ImVec2> points;  // series after series
    std::vector<u32> colours;
    // Used only in mode 0; in mode 1 the y axis is fitted to the data.
    float minimum = 0.0f, maximum = 1.0f;
    int mode = 1;
    bool grid = true, tooltip = true, overlay = true, legend = false;
    float width = 0.0f, height = 0.0f, thickness = 1.0f;
    // 0 means never set, as the setter accepts only 2 to 32.
    int x_ticks = 0;
    float y_step = 0.0f;
    int y_subticks = 0;
    // A count of 0 or less draws everything from the offset to the last value.
    int count = 0, offset = 0;
    std::string tooltip_format = "%g, %g";
    std::string overlay_text;
    ViewState view;
};

Table<Plot2>& plot2s() { return table_of<Plot2>(); }

// Common path of the setters: finds the plot2 and runs fn on it inside the table's callback. An
// unknown id is traced here, while a false from fn is passed on without a second trace, since fn
// has reported its own reason.
template <class F>
bool on_plot2(const char* site, int id, F&& fn) {
    if (!need_context(site)) return false;
    bool ok = false;
    if (id <= 0 || !plot2s().with(static_cast<u64>(id), [&](Plot2& p) { ok = fn(p); }))
        return fail(site, "plot2 %d is none", id);
    return ok;
}

bool series_ok(const char* site, const Plot2& p, int series) {
    return (series >= 0 && series < p.series) || fail(site, "series %d: 0 to %d", series, p.series - 1);
}

}  // namespace

int imgui_plot2_create(int series, int values) {
    static constexpr const char* kSite = "imgui_plot2_create";
    journal_call(kSite, "%d %d", series, values);
    if (!need_context(kSite)) return 0;
    // The comma discards the trace call's result and returns 0, the id that stands for failure.
    if (series < 1 || series > kMaxSeries) return fail(kSite, "%d series: 1 to %d", series, kMaxSeries), 0;
    if (values < 1 || static_cast<u64>(values) > kMaxPlotPoints)
        return fail(kSite, "%d values: 1 to %llu", values, static_cast<unsigned long long>(kMaxPlotPoints)),
               0;
    auto p = std::make_unique<Plot2>();
    p->series = series;
    p->values = static_cast<size_t>(values);
    // The cast comes before the multiplication so that the product is computed as size_t and not
    // as int.
    p->points.resize(static_cast<size_t>(series) * p->values, ImVec2(0.0f, 0.0f));
    // Gives each value its own index as x, so the series are spread along the axis before the
    // script sets anything. Two series of 3 values get x = 0, 1, 2, 0, 1, 2, with y at 0.
    for (size_t k = 0; k < p->values; ++k)
        for (int s = 0; s < series; ++s) p->points[s * p->values + k].x = static_cast<float>(k);
    p->colours.assign(static_cast<size_t>(series), 0);
    const u64 id = plot2s().add(std::move(p));
    if (!id) fail(kSite, "no plot2 ids are left");
    return static_cast<int>(id);
}

bool imgui_plot2_kill(int id) {
    static constexpr const char* kSite = "imgui_plot2_kill";
    journal_call(kSite, "%d", id);
    if (!need_context(kSite)) return false;
    return (id > 0 && plot2s().kill(static_cast<u64>(id))) || fail(kSite, "plot2 %d is none", id);
}

// Needs a running frame. False means there was no frame or scope, or the id is unknown.
bool imgui_plot2_draw(int id, const char* label) {
    static constexpr const char* kSite = "imgui_plot2_draw";
    journal_call(kSite, "%d %s", id, text_or_null(label));
    if (!need_frame(kSite)) return false;
    bool drawn = false;
    if (id <= 0 || !plot2s().with(static_cast<u64>(id), [&](Plot2& p) {
            GuiScope scope(kSite, true);
            if (!scope) return;
            // Set before the area is begun, so an area that area_begin turns down still counts as
            // drawn.
            drawn = true;
            // Dear ImGui hides what follows ## but includes it in the id, so plots with equal
            // labels stay distinct. Label "cpu" and id 3 give "cpu##plot2_3".
            const std::string title = std::string(label ? label : "") + "##plot2_" + std::to_string(id);
            Area area;
            if (!area_begin(kSite, title.c_str(), p.width, p.height, &area)) return;
            PlotSpec spec;
            spec.title = title;
            spec.flags = kNoMouseText | (p.legend ? 0 : kNoLegend);
            // The switches decide only what enters the spec; the stored text and format are kept,
            // so switching one back on restores it.
            if (p.overlay) spec.overlay = p.overlay_text;
            if (p.tooltip) spec.tooltip_format = p.tooltip_format;
            default_colours(spec.colours);
            spec.axes[0].flags = spec.axes[1].flags = p.grid ? 0 : kNoGrid;
            spec.axes[0].wished_ticks = p.x_ticks;
            spec.axes[1].subticks = p.y_subticks;
            // Turns the step into a number of ticks, which needs a known range and so a fixed
            // scale. A range of 0 to 10 with step 2.5 wishes for 4 ticks; step 0.1 would give 100
            // and is cut to 32.
            if (p.y_step > 0.0f && p.mode == 0 && p.maximum > p.minimum)
                spec.axes[1].wished_ticks =
                    std::clamp(static_cast<int>(std::lround((p.maximum - p.minimum) / p.y_step)), 2, 32);
            if (p.mode == 0 && std::isfinite(p.minimum) && std::isfinite(p.maximum) &&
                p.maximum > p.minimum) {
                // Written again on every draw, so a fixed scale replaces whatever y limits the
                // view had picked up since the last one.
                p.view.min[1] = p.minimum;
                p.view.max[1] = p.maximum;
                p.view.held[1] = true;
            } else {
                spec.axes[1].auto_fit = true;
            }
            spec.axes[0].auto_fit = true;
            // With 100 values, offset 90 and count 20, from is 90 and n is min(20, 10) = 10. The
            // range ends at the last value and does not wrap round as a data plot's ring does.
            const size_t from = std::min(static_cast<size_t>(std::max(p.offset, 0)), p.values);
            const size_t n =
                p.count <= 0 ? p.values - from : std::min(static_cast<size_t>(p.count), p.values - from);
            for (int s = 0; s < p.series; ++s) {
                Series series;
                series.label = "series " + std::to_string(s);
                series.colour = p.colours[static_cast<size_t>(s)];
                series.weight = p.thickness;
                // Read before the insert, so it is where this series begins in the shared array.
                // With n = 10, the series start at 0, 10, 20 and so on.
                series.first = spec.points.size();
                series.count = n;
                // The offset applies within each series: series 2 of 100 values with from 10
                // starts at entry 210.
                const auto start = p.points.begin() + static_cast<std::ptrdiff_t>(s * p.values + from);
                spec.points.insert(spec.points.end(), start, start + static_cast<std::ptrdiff_t>(n));
                spec.series.push_back(std::move(series));
            }
            // Rendered inside the table's callback because p.view is passed by reference and p is
            // available only there.
            area_render(scope.context(), area, spec, p.view);
        }))
        return fail(kSite, "plot2 %d is none", id);
    return drawn;
}

// Sets both coordinates, so the x given at creation is replaced too. The order of the x values is
// not checked.
bool imgui_plot2_set_value(int id, int series, int index, float x, float y) {
    static constexpr const char* kSite = "imgui_plot2_set_value";
    journal_call(kSite, "%d %d %d %g %g", id, series, index, static_cast<double>(x), static_cast<double>(y));
    return on_plot2(kSite, id, [&](Plot2& p) {
        if (!series_ok(kSite, p, series)) return false;
        // The negative test comes first, as the cast would turn -1 into a huge size. Without the
        // upper bound, an index equal to values would land in the next series.
        if (index < 0 || static_cast<size_t>(index) >= p.values)
            return fail(kSite, "value %d: 0 to %zu", index, p.values - 1);
        p.points[static_cast<size_t>(series) * p.values + static_cast<size_t>(index)] = ImVec2(x, y);
        return true;
    });
}

bool imgui_plot2_set_color(int id, int series, float r, float g, float b, float a) {
    static constexpr const char* kSite = "imgui_plot2_set_color";
    journal_call(kSite, "%d %d %g %g %g %g", id, series, static_cast<double>(r), static_cast<double>(g),
                 static_cast<double>(b), static_cast<double>(a));
    return on_plot2(kSite, id, [&](Plot2& p) {
        return series_ok(kSite, p, series) &&
               (p.colours[static_cast<size_t>(series)] = pack(r, g, b, a), true);
    });
}

bool imgui_plot2_set_scale(int id, float minimum, float maximum, int mode) {
    static constexpr const char* kSite = "imgui_plot2_set_scale";
    journal_call(kSite, "%d %g %g %d", id, static_cast<double>(minimum), static_cast<double>(maximum), mode);
    return on_plot2(kSite, id, [&](Plot2& p) {
        if (mode != 0 && mode != 1) return fail(kSite, "scale mode %d: 0 fixed or 1 automatic", mode);
        // Written in the negative so that NaN is refused as well. In mode 1 the limits are stored
        // unchecked, because they are not used until a mode 0 call replaces them with checked
        // ones.
        if (mode == 0 && !(std::isfinite(minimum) && std::isfinite(maximum) && maximum > minimum))
            return fail(kSite, "scale %g to %g: finite, the minimum below the maximum",
                        static_cast<double>(minimum), static_cast<double>(maximum));
        p.minimum = minimum, p.maximum = maximum, p.mode = mode;
        // A draw with a fixed scale leaves the y axis marked as held in the lasting view; the mark
        // is lifted here so that it does not carry over into automatic fitting.
        if (mode == 1) p.view.held[1] = false;
        return true;
    });
}

bool imgui_plot2_set_state(int id, const char* name, bool value) {
    static constexpr const char* kSite = "imgui_plot2_set_state";
    journal_call(kSite, "%d %s %d", id, text_or_null(name), value ? 1 : 0);
    return on_plot2(kSite, id, [&](Plot2& p) {
        // The match is exact and case-sensitive, and a null name matches nothing, so it ends in
        // the failure below instead of reaching strcmp.
        const auto is = [&](const char* wanted) { return name && std::strcmp(name, wanted) == 0; };
        bool* state = is("grid")      ? &p.grid
                      : is("tooltip") ? &p.tooltip
                      : is("overlay") ? &p.overlay
                      : is("legend")  ? &p.legend
                                      : nullptr;
        if (!state) return fail(kSite, "\"%.64s\" is no plot2 state", text_or_null(name));
        return *state = value, true;
    });
}

bool imgui_plot2_set_frame_size(int id, float width, float height) {
    static constexpr const char* kSite = "imgui_plot2_set_frame_size";
    journal_call(kSite, "%d %g %g", id, static_cast<double>(width), static_cast<double>(height));
    return on_plot2(kSite, id, [&](Plot2& p) {
        // 0 is accepted for either side and is also the initial value; it is handed to area_begin
        // as it stands.
        if (!coord_ok(width) || !coord_ok(height) || width < 0.0f || height < 0.0f)
            return fail(kSite, "%g x %g is no frame size", static_cast<double>(width),
                        static_cast<double>(height));
        return p.width = width, p.height = height, true;
    });
}

// The thickness belongs to the whole plot2: the draw gives it to each series as its weight.
bool imgui_plot2_set_line_thickness(int id, float thickness) {
    static constexpr const char* kSite = "imgui_plot2_set_line_thickness";
    journal_call(kSite, "%d %g", id, static_cast<double>(thickness));
    return on_plot2(kSite, id, [&](Plot2& p) {
        if (!std::isfinite(thickness) || thickness < 0.0f || thickness > 100.0f)
            return fail(kSite, "line thickness %g: 0 to 100", static_cast<double>(thickness));
        return p.thickness = thickness, true;
    });
}

bool imgui_plot2_set_grid_size_and_subticks(int id, int x_ticks, float y_step, int y_subticks) {
    static constexpr const char* kSite = "imgui_plot2_set_grid_size_and_subticks";
    journal_call(kSite, "%d %d %g %d", id, x_ticks, static_cast<double>(y_step), y_subticks);
    return on_plot2(kSite, id, [&](Plot2& p) {
        // The same 2 to 32 that the draw clamps the y ticks to. All three arguments are checked
        // before any is stored, so a refused call leaves the old grid unchanged.
        if (x_ticks < 2 || x_ticks > 32) return fail(kSite, "%d x ticks: 2 to 32", x_ticks);
        // A step of 0 is allowed and leaves the wished number of y ticks unset; a step above 0
        // matters only with a fixed scale.
        if (!std::isfinite(y_step) || y_step < 0.0f)
            return fail(kSite, "y step %g: 0 or above", static_cast<double>(y_step));
        if (y_subticks < 0 || y_subticks > 10) return fail(kSite, "%d subticks: 0 to 10", y_subticks);
        p.x_ticks = x_ticks, p.y_step = y_step, p.y_subticks = y_subticks;
        return true;
    });
}

bool imgui_plot2_set_count_and_offset(int id, int count, int offset) {
    static constexpr const char* kSite = "imgui_plot2_set_count_and_offset";
    journal_call(kSite, "%d %d %d", id, count, offset);
    return on_plot2(kSite, id, [&](Plot2& p) {
        // The offset must name an existing value, so a draw has at least one point per series. The
        // count needs no check, since the draw limits it to what follows the offset.
        if (offset < 0 || static_cast<size_t>(offset) >= p.values)
            return fail(kSite, "offset %d: 0 to %zu", offset, p.values - 1);
        return p.count = count, p.offset = offset, true;
    });
}

bool imgui_plot2_set_tooltip_format(int id, const char* format) {
    static constexpr const char* kSite = "imgui_plot2_set_tooltip_format";
    journal_call(kSite, "%d %s", id, text_or_null(format));
    // The result of take_format is the call's own answer, so a script learns whether its format
    // was accepted.
    return on_plot2(kSite, id, [&](Plot2& p) { return take_format(kSite, format, 2, &p.tooltip_format); });
}

// A null text empties the overlay. The text is stored even while the overlay state is off and
// appears once that is switched on.
bool imgui_plot2_set_overlay_text(int id, const char* text) {
    static constexpr const char* kSite = "imgui_plot2_set_overlay_text";
    journal_call(kSite, "%d %s", id, text_or_null(text));
    return on_plot2(kSite, id, [&](Plot2& p) { return p.overlay_text = text ? text : "", true; });
}

}  // namespace tdc::imgui
