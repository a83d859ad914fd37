#pragma once
// The plot area that data plots, plot objects and plot2s draw in: a description of one plot for one
// frame (its axes, series and points), the view kept between frames (limits, what the user hid,
// the drag), and the one function that lays it out, handles the mouse and draws it.

#include <string>
#include <unordered_map>
#include <vector>

#include "../gui_calls.h"
#include "tdc/imgui_plots.h"

#pragma GCC visibility push(hidden)

namespace tdc::imgui::plots {

enum PlotFlag : int { kNoTitle = 1, kNoLegend = 2, kNoMouseText = 4, kNoInputs = 8 };
enum AxisFlag : int { kNoGrid = 1, kNoTickLabels = 2, kInvert = 4, kLockMin = 8, kLockMax = 16 };
enum LegendFlag : int { kHorizontal = 1, kOutside = 2 };

// Style colours by their numbers.
enum StyleColour : int {
    kLine,
    kFill,
    kMarkerOutline,
    kMarkerFill,
    kFrameBg,
    kPlotBg,
    kPlotBorder,
    kLegendBg,
    kTitleText,
    kAxisText,
    kGrid,
    kStyleColours,
};
enum StyleVar : int { kLineWeight, kMarkerSize, kFillAlpha, kBarScale, kMarkerKind, kStyleVars };
enum Marker : int { kMarkerNone, kMarkerCircle, kMarkerSquare, kMarkerDiamond };
inline constexpr int kColourMaps = 5;

// A colour as ImGui packs it.
u32 pack(float r, float g, float b, float a);
// The colour map's colour for the series number; the map's size.
u32 colormap_colour(int map, size_t index);

struct AxisSpec {
    std::string label;
    int flags = 0;
    bool log = false;
    std::string format = "%g";
    int wished_ticks = 0;   // 0: chosen by the plot's size
    u32 colour = 0;         // of its ticks and label; 0: the axis text colour
    bool auto_fit = false;  // fitted every frame, whatever the user did
    double step = 0.0;      // grid step in units; 0: chosen
    int subticks = 0;       // minor grid lines between two ticks
};

enum class SeriesKind : u8 { line, scatter, bars, shaded, stairs, pie, text };

struct Series {
    SeriesKind kind = SeriesKind::line;
    std::string label;  // shown in the legend unless empty or "##..."
    u32 colour = 0;     // 0: the style's line colour or the colour map's next
    u32 fill = 0;       // 0: the line colour with the fill alpha
    float weight = 1.0f;
    float marker_size = 4.0f;
    float fill_alpha = 1.0f;
    int marker = -1;              // -1: circles for scatter, none otherwise
    size_t first = 0, count = 0;  // of PlotSpec::points
    float bar_width = 0.67f;
    bool horizontal = false;
    // A pie: the slices PlotSpec::slices[first, first + count).
    float x = 0.0f, y = 0.0f, radius = 1.0f, angle = 90.0f;
    bool normalize = false;
    std::string format;  // checked; empty: no labels
    // A text at x, y.
    std::string text;
    bool vertical = false;
    float offset_x = 0.0f, offset_y = 0.0f;
};

struct Slice {
    std::string label;
    float value = 0.0f;
};

// One plot for one frame.
struct PlotSpec {
    std::string title;
    int flags = 0;
    AxisSpec axes[2];
    int legend_location = 1, legend_flags = 0, mouse_location = 3;
    u32 colours[kStyleColours] = {};  // resolved by the caller (resolve_colours)
    int colormap = 0;
    std::vector<ImVec2> points;
    std::vector<Series> series;
    std::vector<Slice> slices;
    std::string overlay;         // drawn in the upper-left corner of the plot area
    std::string tooltip_format;  // checked, two conversions; empty: no tooltip
};

// What a plot keeps from frame to frame.
struct ViewState {
    double min[2] = {0.0, 0.0}, max[2] = {1.0, 1.0};
    bool held[2] = {false, false};  // set or moved by the user: not fitted
    bool once_applied[2] = {false, false};
    std::vector<ImGuiID> hidden;  // legend entries the user hid
};

// The frame of a plot: its rectangle, id and window, taken at its begin.
struct Area {
    ImGuiID id = 0;
    ImGuiWindow* window = nullptr;
    ImRect frame;
};

// Takes the frame's place in the current window for a plot of that title; false when the frame
// is clipped (nothing is drawn). Width and height checked by coord_ok under `site`.
bool area_begin(const char* site, const char* title, float width, float height, Area* out);

// Limits of this frame: fitted to the visible series where the view does not hold them, then the
// user's pan, zoom and legend clicks, then everything drawn. The view's hover state and mouse
// position become the context's last plot.
void area_render(Context& context, const Area& area, PlotSpec& spec, ViewState& view);

// The colours the style stack gives, or the defaults.
void default_colours(u32 colours[kStyleColours]);

// Hover state and mouse position of the last plot area drawn in a context.
struct LastPlot {
    bool hovered = false;
    float mouse[2] = {0.0f, 0.0f};
};
LastPlot& last_plot(Context& c);

// A format accepted by float_format_ok with `conversions`, else traced under `site` (the old one
// stays: false).
bool take_format(const char* site, const char* format, int conversions, std::string* into);

}  // namespace tdc::imgui::plots

#pragma GCC visibility pop
