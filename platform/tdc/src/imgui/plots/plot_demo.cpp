// The plots' own demo window: every chart kind of the plot area in two plots.

#include <cmath>

#include "plot_area.h"

namespace tdc::imgui {

namespace {

using namespace plots;

// Draws one demo window holding two plots, a chart of five point series with a text, and a pie.
// The specs are rebuilt from computed samples on each drawn frame, so the view states here are
// what lasts between frames, one pair per context through context_slot. The window function passes
// them to the two draw functions, which take their place in the window with area_begin first and
// then give spec and view to area_render.
struct DemoSlot : ContextSlot {
    ViewState charts, pie;
};

// The start index has to be read before the points are appended, as it is the old size of the
// shared point array. After 101 shaded points, for example, the bars get first = 101 and count =
// 9.
void add(PlotSpec& spec, SeriesKind kind, const char* label, const std::vector<ImVec2>& points) {
    Series s;
    s.kind = kind;
    s.label = label;
    s.first = spec.points.size();
    s.count = points.size();
    s.fill_alpha = kind == SeriesKind::shaded ? 0.4f : 1.0f;
    s.bar_width = 0.5f;
    spec.points.insert(spec.points.end(), points.begin(), points.end());
    spec.series.push_back(std::move(s));
}

void charts(Context& c, ViewState& view) {
    Area area;
    // A clipped plot ends here, before any samples are computed.
    if (!area_begin("implot_show_demo_window", "Charts", 0.0f, 260.0f, &area)) return;
    PlotSpec spec;
    spec.title = "Charts";
    default_colours(spec.colours);
    std::vector<ImVec2> sine, dots, bars, shade, stairs;
    // x runs from 0 to 10 in steps of 0.1. Every fifth sample gives a dot (21) and every tenth a
    // stair (11), the stairs rising from -0.8 to -0.3.
    for (int i = 0; i <= 100; ++i) {
        const float x = static_cast<float>(i) * 0.1f;
        sine.emplace_back(x, std::sin(x));
        if (i % 5 == 0) dots.emplace_back(x, std::cos(x) * 0.5f);
        shade.emplace_back(x, 0.3f * std::sin(x * 0.5f) + 0.3f);
        if (i % 10 == 0) stairs.emplace_back(x, -0.8f + 0.05f * static_cast<float>(i / 10));
    }
    for (int i = 1; i <= 9; ++i) bars.emplace_back(static_cast<float>(i), 0.1f * static_cast<float>(i % 4));
    add(spec, SeriesKind::shaded, "shaded", shade);
    add(spec, SeriesKind::bars, "bars", bars);
    add(spec, SeriesKind::line, "line", sine);
    add(spec, SeriesKind::scatter, "scatter", dots);
    add(spec, SeriesKind::stairs, "stairs", stairs);
    // A text takes its place from x and y and uses no points, so it bypasses add.
    Series text;
    text.kind = SeriesKind::text;
    text.text = "a label";
    text.x = 5.0f, text.y = 0.9f;
    spec.series.push_back(text);
    area_render(c, area, spec, view);
}

void pie(Context& c, ViewState& view) {
    Area area;
    if (!area_begin("implot_show_demo_window", "Pie", 240.0f, 240.0f, &area)) return;
    PlotSpec spec;
    spec.title = "Pie";
    spec.flags = kNoMouseText;
    default_colours(spec.colours);
    spec.slices = {{"one", 0.25f}, {"two", 0.35f}, {"three", 0.15f}, {"four", 0.25f}};
    Series s;
    s.kind = SeriesKind::pie;
    s.x = 0.5f, s.y = 0.5f, s.radius = 0.4f;
    s.format = "%.2f";
    // first stays 0, so the count covers the whole slice list. The values add up to 1 and
    // normalize is left off.
    s.count = spec.slices.size();
    spec.series.push_back(s);
    for (int a = 0; a < 2; ++a) spec.axes[a].flags = kNoGrid | kNoTickLabels;
    // Limits are written again and held on each drawn frame, so no fitting or earlier pan changes
    // the 0 to 1 square; the circle covers 0.1 to 0.9 of it.
    view.min[0] = view.min[1] = 0.0;
    view.max[0] = view.max[1] = 1.0;
    view.held[0] = view.held[1] = true;
    area_render(c, area, spec, view);
}

}  // namespace

bool implot_show_demo_window(bool* open) {
    static constexpr const char* kSite = "implot_show_demo_window";
    // A null open is journalled as -1, to tell it from a closed window's 0.
    journal_call(kSite, "%d", open ? (*open ? 1 : 0) : -1);
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (open && !*open) return false;
    if (!pair_can_enter(kSite)) return false;
    ImGui::SetNextWindowPos(ImVec2(40.0f, 40.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(520.0f, 600.0f), ImGuiCond_FirstUseEver);
    const bool shown = ImGui::Begin("Plot demo", open);
    if (shown) {
        DemoSlot& slot = context_slot<DemoSlot>(scope.context());
        ImGui::TextUnformatted("Drag to pan, turn the wheel to zoom, double-click to fit.");
        charts(scope.context(), slot.charts);
        pie(scope.context(), slot.pie);
    }
    // ImGui wants End after each Begin, even one that returned false, so all early returns stand
    // before Begin.
    ImGui::End();
    // Begin clears *open when the close button is clicked, hence the second look at it.
    return shown && (!open || *open);
}

}  // namespace tdc::imgui
