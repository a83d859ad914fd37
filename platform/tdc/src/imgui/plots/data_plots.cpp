// Data plots: point series kept as rings, the plot area a script opens, sets up, draws into and
// closes in one frame, the style and colour-map stacks, and the queries of the last plot drawn.

#include <cmath>
#include <string>
#include <unordered_map>

#include "plot_area.h"
#include "plot_tables.h"

namespace tdc::imgui {

namespace {

using namespace plots;

// Keeps point series and pie slices by id, and turns a script's calls into a plot description that
// is rendered when the plot ends. A begin call opens an area and resets the context's PlotSpec;
// set-up calls edit that spec, or the lasting view for limits; the first draw or an explicit
// finish closes the set-up; draws append copied data; the end call hands area, spec and view to
// area_render. One slot per context holds the open plot, the pending limits and the three stacks.
// A frame-end hook closes and pops whatever a script left behind. Mouse and hover queries read the
// last plot rendered.
constexpr int kDefaultCapacity = 2048;
// Applies to the colour, variable and colour map stacks separately, so each may hold 1,024
// entries.
constexpr size_t kMaxStack = 1024;
// Once this many views are remembered, a plot with a new id makes begin forget them all; plots
// already known do not trigger that.
constexpr size_t kMaxViews = 4096;
// Limits the slices stored in one data plot; what a frame may draw from several is limited by
// kMaxFrameSlices.
constexpr size_t kMaxSlices = 4096;
// What one plot of one frame holds at most: its series, their points and their pie slices.
constexpr size_t kMaxFrameSeries = 1024;
// Draws copy their points into the spec, so drawing one data plot repeatedly adds up. Four series
// of kMaxPlotPoints points fill a plot.
constexpr size_t kMaxFramePoints = 4 * kMaxPlotPoints;
// 16 * 4,096 = 65,536 slices, so sixteen completely filled pies fit into one plot.
constexpr size_t kMaxFrameSlices = 16 * kMaxSlices;

// The ring has two phases. While points.size() is below capacity, new points are appended and
// offset stays 0; once the sizes are equal, each new point overwrites the one at offset and moves
// offset on. In both phases the k-th oldest point is at (offset + k) % points.size(), which the
// readers rely on. The slices are independent of the ring and its capacity.
struct DataPlot {
    size_t capacity = 0;
    std::vector<ImVec2> points;  // a ring once full
    size_t offset = 0;           // the oldest point's index
    std::vector<Slice> slices;
};

// Script ids are int while the table's keys are u64. Callers therefore reject ids of 0 or less
// before widening, since -1 would turn into a huge key.
Table<DataPlot>& dataplots() { return table_of<DataPlot>(); }

// The state of one context between calls. area, spec and view describe the open plot and are set
// afresh by each successful begin; views and the pending limits outlive the frame, while the
// stacks are emptied at its end.
struct DataPlotSlot : ContextSlot {
    // Keyed by the area's id, so a plot finds its limits again when it is begun in a later frame.
    std::unordered_map<ImGuiID, ViewState> views;
    bool open = false;
    bool drawn = false;         // the first draw ends the set-up
    bool begin_failed = false;  // the last begin answered false: its end is no misuse
    Area area;
    PlotSpec spec;
    // Points into views. Map elements keep their address when others are added, and views is
    // cleared only in begin while no plot is open, so the pointer holds from begin to end.
    ViewState* view = nullptr;
    bool next_limits = false;
    // In the order x minimum, x maximum, y minimum, y maximum.
    float next[4] = {};
    int next_condition = 0;
    // Pairs of style index and packed colour, the newest last. One index may occur several times;
    // the newest entry wins.
    std::vector<std::pair<int, u32>> colours;
    // Float and integer variables share this stack, so one pop call undoes both kinds in reverse
    // order of pushing.
    std::vector<std::pair<int, float>> vars;
    std::vector<int> maps;
};

// Each context has its own slot, so an open plot or a pushed style in one context is not seen by
// another.
DataPlotSlot& slot_of(Context& c) { return context_slot<DataPlotSlot>(c); }

// Runs from the frame-end hook to keep a script's unbalanced calls from leaking into the next
// frame. Pending next-plot limits and the remembered views are deliberately not among the things
// reset.
void close_left(Context& c) {
    DataPlotSlot& s = slot_of(c);
    if (s.open) fail("implot_end_plot", "a plot was left open at frame end: closed");
    // The plot is closed without area_render, so what was drawn into it does not appear.
    s.open = false;
    // A failed begin whose end never came must not silence an unmatched end in the next frame.
    s.begin_failed = false;
    // Colours and variables are reported together as one sum: 2 colours and 1 variable give a
    // single trace of 3 pushes.
    if (!s.colours.empty() || !s.vars.empty())
        fail("implot_pop_style_color", "%zu plot style push(es) were left at frame end: popped",
             s.colours.size() + s.vars.size());
    if (!s.maps.empty())
        fail("implot_pop_colormap", "%zu colour map push(es) were left at frame end: popped", s.maps.size());
    s.colours.clear();
    s.vars.clear();
    s.maps.clear();
}

// The comma expression registers the hook while the program's static objects are initialised and
// then yields true. The variable exists only to run that call, hence maybe_unused.
[[maybe_unused]] const bool hooked = (add_frame_end_hook("plots", close_left), true);

// Condition 0 applies limits once per view and axis, 1 applies them on every call; apply_limits
// makes that choice.
bool condition_of(const char* site, int condition) {
    if (condition == 0 || condition == 1) return true;
    return fail(site, "condition %d: 0 once or 1 always", condition);
}

// Sets the axis's limits when the condition says so.
bool apply_limits(const char* site, ViewState& view, int axis, double minimum, double maximum,
                  int condition) {
    // The test is written as !(maximum > minimum), which also refuses equal limits. An empty range
    // could not be mapped onto the plot area.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum))
        return fail(site, "limits %g to %g: finite, the minimum below the maximum", minimum, maximum);
    // Condition 1 marks the axis as applied too, so a later once does not override it. With once
    // and 0 to 10 in the first frame, a call with 0 to 20 in the second changes nothing and still
    // answers true.
    if (condition == 1 || !view.once_applied[axis]) {
        view.min[axis] = minimum;
        view.max[axis] = maximum;
        view.held[axis] = true;
        view.once_applied[axis] = true;
    }
    return true;
}

// Guards the two-element axis arrays of the spec and the view, so callers run it before they index
// with a script's number.
bool axis_of(const char* site, int axis) {
    if (axis == 0 || axis == 1) return true;
    return fail(site, "axis %d: 0 x or 1 y", axis);
}

// The open plot before its first draw, for a set-up call; null, traced, otherwise.
DataPlotSlot* setup_slot(GuiScope& scope, const char* site) {
    // No scope means there is no usable context, so the slot must not be looked up.
    if (!scope) return nullptr;
    DataPlotSlot& s = slot_of(scope.context());
    if (!s.open) return fail(site, "no plot is open"), nullptr;
    // Series already added were made under the current set-up, so changes are refused from the
    // first draw on until the next begin.
    if (s.drawn) return fail(site, "set-up comes before the plot's first draw"), nullptr;
    return &s;
}

// The open plot for a draw, which ends its set-up; null, traced, without one.
DataPlotSlot* draw_slot(GuiScope& scope, const char* site) {
    if (!scope) return nullptr;
    DataPlotSlot& s = slot_of(scope.context());
    if (!s.open) return fail(site, "no plot is open"), nullptr;
    // Set before the series limit is checked, so even a draw refused for lack of room ends the
    // set-up.
    s.drawn = true;
    if (s.spec.series.size() >= kMaxFrameSeries)
        return fail(site, "a plot holds at most %zu series a frame", kMaxFrameSeries), nullptr;
    return &s;
}

// Whether the open plot takes `points` more points and `slices` more slices this frame; traced
// when not.
bool frame_room(const char* site, const DataPlotSlot& s, size_t points, size_t slices) {
    // Tested before anything is copied, so a refused series leaves the spec as it was.
    if (s.spec.points.size() + points > kMaxFramePoints)
        return fail(site, "a plot holds at most %zu points a frame", kMaxFramePoints);
    if (s.spec.slices.size() + slices > kMaxFrameSlices)
        return fail(site, "a plot holds at most %zu pie slices a frame", kMaxFrameSlices);
    return true;
}

// Searches from the newest push back, so the innermost value for an index wins and popping it
// uncovers the one before. With line weights 2 and then 5 pushed, the answer is 5, and after one
// pop 2.
float style_var(const DataPlotSlot& s, int index, float fallback) {
    for (auto it = s.vars.rbegin(); it != s.vars.rend(); ++it)
        if (it->first == index) return it->second;
    return fallback;
}

// Pushes onto one of the context's stacks, at most kMaxStack deep.
template <class T>
void push_on(const char* site, std::vector<T>& stack, T value, const char* what) {
    // A push beyond the limit is dropped and traced, and the stack keeps its entries.
    if (stack.size() >= kMaxStack) {
        fail(site, "at most %zu %s are pushed", kMaxStack, what);
        return;
    }
    stack.push_back(value);
}

// Pops `count` of the stack; a count past its depth (or below 0) pops all, traced.
template <class T>
void pop_from(const char* site, std::vector<T>& stack, int count, const char* what) {
    if (count < 0 || static_cast<size_t>(count) > stack.size())
        fail(site, "%d %s popped of %zu pushed: all popped", count, what, stack.size());
    // With 3 entries, a count of 2 leaves 1, 5 is cut to 3 and -1 takes all 3; a count of 0
    // removes nothing. The negative case is settled before the cast, which would otherwise make it
    // a huge size.
    const size_t n = count < 0 ? stack.size() : std::min(static_cast<size_t>(count), stack.size());
    stack.resize(stack.size() - n);
}

// A legend or mouse-text location: 0 to 3.
bool location_ok(const char* site, int location) {
    return (location >= 0 && location <= 3) || fail(site, "location %d: 0 to 3", location);
}

// Shared by both script-facing begin calls. It answers true only when a plot was opened, and then
// an end call must follow in the same frame or close_left discards the plot.
bool begin(const char* site, const char* title, const char* x_label, const char* y_label, float width,
           float height, int flags, int x_flags, int y_flags) {
    GuiScope scope(site, true);
    if (!scope) return false;
    DataPlotSlot& s = slot_of(scope.context());
    // A plot cannot be nested in another. The refusal comes before the slot is changed, so the
    // plot already open and any pending limits stay intact.
    if (s.open) return fail(site, "a plot is open already: end it first");
    // Set ahead of area_begin so that its early return leaves the mark standing; it is taken back
    // once the area exists. The end call uses it to tell a failed begin from a stray end.
    s.begin_failed = true;
    const bool limits = s.next_limits;
    // The pending limits are used up here, before the area can fail, so they never slip through to
    // a different plot begun afterwards.
    s.next_limits = false;
    Area area;
    if (!area_begin(site, title, width, height, &area)) return false;
    // Bounds the memory of scripts that keep making new titles. After the clear, plots start with
    // fresh views, so limits with condition 0 apply once more.
    if (s.views.size() >= kMaxViews && !s.views.count(area.id)) s.views.clear();
    s.begin_failed = false;
    s.open = true;
    s.drawn = false;
    s.area = area;
    // Creates a default view for an id met for the first time and otherwise returns the one kept
    // from earlier frames.
    s.view = &s.views[area.id];
    // Drops the points, slices and series of the previous plot; without it draws would add to them
    // and their first indices would be shifted.
    s.spec = PlotSpec{};
    s.spec.title = title ? title : "";
    s.spec.flags = flags;
    s.spec.axes[0].label = x_label ? x_label : "";
    s.spec.axes[1].label = y_label ? y_label : "";
    s.spec.axes[0].flags = x_flags;
    s.spec.axes[1].flags = y_flags;
    default_colours(s.spec.colours);
    // Goes from oldest to newest so the latest push of an index wins. The push call has already
    // checked the index range. Colours are copied once here, whereas draw reads the style
    // variables anew for each series.
    for (const auto& [index, colour] : s.colours) s.spec.colours[index] = colour;
    // Only the newest map counts, and map 0 is used when none is pushed.
    s.spec.colormap = s.maps.empty() ? 0 : s.maps.back();
    if (limits) {
        // The axes are checked separately: a bad x range is traced and skipped, the y range is
        // still applied, and begin still succeeds.
        apply_limits(site, *s.view, 0, s.next[0], s.next[1], s.next_condition);
        apply_limits(site, *s.view, 1, s.next[2], s.next[3], s.next_condition);
    }
    return true;
}

// The data plot's pie slices.
bool copy_slices(const char* site, int id, std::vector<Slice>* slices) {
    const bool found =
        id > 0 && dataplots().with(static_cast<u64>(id), [&](DataPlot& p) { *slices = p.slices; });
    return found || fail(site, "data plot %d is none", id);
}

// Adds a series of `count` points from the `first` after the oldest (0 or less: to the last) to the
// open plot, copied straight from the ring.
bool draw(const char* site, int id, const char* label, int first, int count, SeriesKind kind, float bar_width,
          bool horizontal) {
    // Checked first, so a call outside a frame touches neither the table nor the slot.
    if (!need_frame(site)) return false;
    if (first < 0) return fail(site, "first point %d: 0 or more", first);
    bool drawn = false;
    // Two answers are kept apart: found says whether the id exists, drawn whether a series was
    // added. When no plot is open, found is still true and only that failure is traced, not a
    // missing data plot.
    const bool found = id > 0 && dataplots().with(static_cast<u64>(id), [&](DataPlot& p) {
        GuiScope scope(site, true);
        DataPlotSlot* open = draw_slot(scope, site);
        if (!open) return;
        DataPlotSlot& s = *open;
        const size_t size = p.points.size();
        // A first point past the end is cut to the size, which gives an empty series and no
        // failure.
        const size_t from = std::min(static_cast<size_t>(first), size);
        // With 10 points, first 7 and count 5, from is 7 and n is min(5, 3) = 3. A count of 0
        // takes the same 3 points.
        const size_t n = count <= 0 ? size - from : std::min(static_cast<size_t>(count), size - from);
        if (!frame_room(site, s, n, 0)) return;
        Series series;
        series.kind = kind;
        series.label = label ? label : "";
        // The series refers to its points by position in the spec's shared array, so this must be
        // read before the points are inserted.
        series.first = s.spec.points.size();
        series.count = n;
        series.weight = style_var(s, kLineWeight, 1.0f);
        series.marker_size = style_var(s, kMarkerSize, 4.0f);
        series.fill_alpha = style_var(s, kFillAlpha, 1.0f);
        // The marker is stored as a float on the shared stack; such small whole numbers convert
        // back exactly. The fallback -1 is outside the 0 to 3 a script can push, so an unset
        // marker differs from a pushed "none".
        series.marker = static_cast<int>(style_var(s, kMarkerKind, -1.0f));
        series.fill = s.spec.colours[kFill];
        // The pushed bar scale multiplies the width given: a width of 0.5 under a scale of 2 gives
        // bars 1 wide.
        series.bar_width = bar_width * style_var(s, kBarScale, 1.0f);
        series.horizontal = horizontal;
        // Also keeps the remainder below from dividing by 0 when the data plot has no points.
        if (n > 0) {
            // The ring in at most two runs, oldest first.
            const size_t start = (p.offset + from) % size, head = std::min(n, size - start);
            const auto begin = p.points.begin();
            s.spec.points.insert(s.spec.points.end(), begin + static_cast<std::ptrdiff_t>(start),
                                 begin + static_cast<std::ptrdiff_t>(start + head));
            s.spec.points.insert(s.spec.points.end(), begin, begin + static_cast<std::ptrdiff_t>(n - head));
        }
        // Reached for n = 0 too, so an empty data plot adds a series without points and the draw
        // answers true.
        s.spec.series.push_back(std::move(series));
        drawn = true;
    });
    if (!found) return fail(site, "data plot %d is none", id);
    return drawn;
}

// Serves both mouse position calls. The outputs are zeroed before any check, so each failing path
// leaves 0, 0 rather than the caller's old values; a null output is skipped.
bool mouse_axes(const char* site, int x_axis, int y_axis, float* x, float* y) {
    if (x) *x = 0.0f;
    if (y) *y = 0.0f;
    GuiScope scope(site, true);
    if (!scope) return false;
    // Axes are numbered across both directions here, 0 for x and 1 for y, and -1 picks the one the
    // plot has.
    if (x_axis != 0 && x_axis != -1) return fail(site, "x axis %d: 0 (or -1, the plot's)", x_axis);
    if (y_axis != 1 && y_axis != -1) return fail(site, "y axis %d: 1 (or -1, the plot's)", y_axis);
    const LastPlot& last = last_plot(scope.context());
    if (x) *x = last.mouse[0];
    if (y) *y = last.mouse[1];
    return true;
}

}  // namespace

// Answers the new id, or 0 on failure, which no other call accepts as an id.
int implot_create_dataplot(int capacity) {
    static constexpr const char* kSite = "implot_create_dataplot";
    journal_call(kSite, "%d", capacity);
    if (!need_context(kSite)) return 0;
    // Widened to i64 so that both branches share a type; n is above 0 from here on, which makes
    // the unsigned comparison below sound.
    const i64 n = capacity <= 0 ? kDefaultCapacity : capacity;
    if (static_cast<u64>(n) > kMaxPlotPoints)
        return fail(kSite, "capacity %d: at most %llu points", capacity,
                    static_cast<unsigned long long>(kMaxPlotPoints)),
               0;
    auto plot = std::make_unique<DataPlot>();
    // Only the limit is stored. The points vector starts empty and grows as data is added.
    plot->capacity = static_cast<size_t>(n);
    const u64 id = dataplots().add(std::move(plot));
    if (!id) fail(kSite, "no data plot ids are left");
    return static_cast<int>(id);
}

// Once killed, the id is unknown to the other calls. Series already drawn from it this frame are
// unaffected, because the spec holds copies.
bool implot_kill_dataplot(int id) {
    static constexpr const char* kSite = "implot_kill_dataplot";
    journal_call(kSite, "%d", id);
    if (!need_context(kSite)) return false;
    if (id <= 0 || !dataplots().kill(static_cast<u64>(id))) return fail(kSite, "data plot %d is none", id);
    return true;
}

// Adding to a full ring replaces the oldest point and still answers true.
bool implot_add_data(int id, float x, float y) {
    static constexpr const char* kSite = "implot_add_data";
    journal_call(kSite, "%d %g %g", id, static_cast<double>(x), static_cast<double>(y));
    if (!need_context(kSite)) return false;
    const bool found = id > 0 && dataplots().with(static_cast<u64>(id), [&](DataPlot& p) {
        // Still filling: the point goes to the end and offset remains 0, so storage order equals
        // age order.
        if (p.points.size() < p.capacity) {
            p.points.emplace_back(x, y);
            return;
        }
        // With capacity 3 and offset 0, a fourth point overwrites slot 0 and offset becomes 1, now
        // the oldest. After two more points offset is back at 0.
        p.points[p.offset] = ImVec2(x, y);
        p.offset = (p.offset + 1) % p.capacity;
    });
    return found || fail(kSite, "data plot %d is none", id);
}

// Grows up to the capacity and then stays there. An unknown id gives 0 as well, told apart from an
// empty data plot only by the trace.
u64 implot_get_data_size(int id) {
    static constexpr const char* kSite = "implot_get_data_size";
    journal_call(kSite, "%d", id);
    if (!need_context(kSite)) return 0;
    u64 size = 0;
    if (id <= 0 || !dataplots().with(static_cast<u64>(id), [&](DataPlot& p) { size = p.points.size(); }))
        fail(kSite, "data plot %d is none", id);
    return size;
}

// Stays 0 until the ring is full and first overwritten; afterwards it names the storage slot of
// the oldest point. Indices passed to implot_set_data already count from there and must not have
// it added.
int implot_get_data_offset(int id) {
    static constexpr const char* kSite = "implot_get_data_offset";
    journal_call(kSite, "%d", id);
    if (!need_context(kSite)) return 0;
    int offset = 0;
    if (id <= 0 ||
        !dataplots().with(static_cast<u64>(id), [&](DataPlot& p) { offset = static_cast<int>(p.offset); }))
        fail(kSite, "data plot %d is none", id);
    return offset;
}

// Replaces an existing point and never adds one. The index counts by age, 0 being the oldest: in a
// full ring of 4 with offset 3, index 2 is slot (3 + 2) % 4 = 1.
bool implot_set_data(int id, u64 index, float x, float y) {
    static constexpr const char* kSite = "implot_set_data";
    journal_call(kSite, "%d %llu %g %g", id, static_cast<unsigned long long>(index), static_cast<double>(x),
                 static_cast<double>(y));
    if (!need_context(kSite)) return false;
    bool inside = false;
    if (id <= 0 || !dataplots().with(static_cast<u64>(id), [&](DataPlot& p) {
            // The assignment records the answer for after the callback. The check also rules out
            // an empty ring, so the remainder below never divides by 0.
            if ((inside = index < p.points.size()))
                p.points[(p.offset + index) % p.points.size()] = ImVec2(x, y);
        }))
        return fail(kSite, "data plot %d is none", id);
    return inside ||
           fail(kSite, "point %llu is past the data plot's points", static_cast<unsigned long long>(index));
}

// Slices are appended in call order and labels are not compared, so adding the same label twice
// gives two slices.
void implot_add_pie_chart_data(int id, const char* label, float value) {
    static constexpr const char* kSite = "implot_add_pie_chart_data";
    journal_call(kSite, "%d %s %g", id, text_or_null(label), static_cast<double>(value));
    if (!need_context(kSite)) return;
    // Starts as true so that an unknown id, whose callback never runs, is reported only as a
    // missing data plot.
    bool room = true;
    if (id <= 0 || !dataplots().with(static_cast<u64>(id), [&](DataPlot& p) {
            if ((room = p.slices.size() < kMaxSlices)) p.slices.push_back({label ? label : "", value});
        }))
        fail(kSite, "data plot %d is none", id);
    else if (!room)
        fail(kSite, "a data plot holds at most %zu pie slices", kMaxSlices);
}

bool implot_begin_plot(const char* title, const char* x_label, const char* y_label, float width, float height,
                       int plot_flags, int x_flags, int y_flags, int unused1, int unused2) {
    static constexpr const char* kSite = "implot_begin_plot";
    journal_call(kSite, "%s %s %s %g %g %d %d %d %d %d", text_or_null(title), text_or_null(x_label),
                 text_or_null(y_label), static_cast<double>(width), static_cast<double>(height), plot_flags,
                 x_flags, y_flags, unused1, unused2);
    return begin(kSite, title, x_label, y_label, width, height, plot_flags, x_flags, y_flags);
}

// Begins with empty labels and axis flags of 0; a script can fill them in with implot_setup_axis
// before its first draw.
bool implot_begin_plot_v2(const char* title, float width, float height, int plot_flags) {
    static constexpr const char* kSite = "implot_begin_plot_v2";
    journal_call(kSite, "%s %g %g %d", text_or_null(title), static_cast<double>(width),
                 static_cast<double>(height), plot_flags);
    return begin(kSite, title, nullptr, nullptr, width, height, plot_flags, 0, 0);
}

// The actual rendering happens here, from the spec gathered since begin; the draw calls before it
// only collect.
void implot_end_plot() {
    static constexpr const char* kSite = "implot_end_plot";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    DataPlotSlot& s = slot_of(scope.context());
    if (!s.open) {
        // Forgives one end call after a failed begin, for scripts that end unconditionally. The
        // mark is then cleared, so a second end is traced.
        if (!s.begin_failed) fail(kSite, "no plot is open");
        s.begin_failed = false;
        return;
    }
    // Closed before rendering, so the slot is ready for the next begin whatever area_render does.
    s.open = false;
    area_render(scope.context(), s.area, s.spec, *s.view);
}

// Ends the set-up without drawing anything, by setting the same mark a first draw sets; later
// set-up calls are then refused.
void implot_setup_finish() {
    static constexpr const char* kSite = "implot_setup_finish";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (DataPlotSlot* s = setup_slot(scope, kSite)) s->drawn = true;
}

// Replaces both the label and the flags given at begin; a null label empties it.
void implot_setup_axis(const char* label, int axis, int axis_flags) {
    static constexpr const char* kSite = "implot_setup_axis";
    journal_call(kSite, "%s %d %d", text_or_null(label), axis, axis_flags);
    GuiScope scope(kSite, true);
    DataPlotSlot* s = setup_slot(scope, kSite);
    if (!s || !axis_of(kSite, axis)) return;
    s->spec.axes[axis].label = label ? label : "";
    s->spec.axes[axis].flags = axis_flags;
}

void implot_setup_axis_limits(int axis, double minimum, double maximum, int condition) {
    static constexpr const char* kSite = "implot_setup_axis_limits";
    journal_call(kSite, "%d %.17g %.17g %d", axis, minimum, maximum, condition);
    GuiScope scope(kSite, true);
    DataPlotSlot* s = setup_slot(scope, kSite);
    if (!s || !axis_of(kSite, axis) || !condition_of(kSite, condition)) return;
    // Writes to the view and not to the spec, so the limits last into later frames. That is what
    // gives condition 0 its effect of applying only the first time.
    apply_limits(kSite, *s->view, axis, minimum, maximum, condition);
}

void implot_setup_axis_format(int axis, const char* format) {
    static constexpr const char* kSite = "implot_setup_axis_format";
    journal_call(kSite, "%d %s", axis, text_or_null(format));
    GuiScope scope(kSite, true);
    DataPlotSlot* s = setup_slot(scope, kSite);
    if (!s || !axis_of(kSite, axis)) return;
    // Unlike the other axis settings, the text goes through take_format, which gets the site for
    // its traces and the spec's string to fill.
    take_format(kSite, format, 1, &s->spec.axes[axis].format);
}

void implot_setup_axis_scale(int axis, int scale) {
    static constexpr const char* kSite = "implot_setup_axis_scale";
    journal_call(kSite, "%d %d", axis, scale);
    GuiScope scope(kSite, true);
    DataPlotSlot* s = setup_slot(scope, kSite);
    if (!s || !axis_of(kSite, axis)) return;
    // Refused before assigning, so a bad number leaves the axis on its present scale.
    if (scale != 0 && scale != 1) {
        fail(kSite, "scale %d: 0 linear or 1 log", scale);
        return;
    }
    s->spec.axes[axis].log = scale == 1;
}

void implot_setup_legend(int location, int legend_flags) {
    static constexpr const char* kSite = "implot_setup_legend";
    journal_call(kSite, "%d %d", location, legend_flags);
    GuiScope scope(kSite, true);
    DataPlotSlot* s = setup_slot(scope, kSite);
    if (!s || !location_ok(kSite, location)) return;
    s->spec.legend_location = location;
    s->spec.legend_flags = legend_flags;
}

void implot_setup_mouse_text(int location, int flags) {
    static constexpr const char* kSite = "implot_setup_mouse_text";
    journal_call(kSite, "%d %d", location, flags);
    GuiScope scope(kSite, true);
    DataPlotSlot* s = setup_slot(scope, kSite);
    if (!s || !location_ok(kSite, location)) return;
    s->spec.mouse_location = location;
}

// May be called before a plot is open. The values wait in the slot for the next begin, and a
// second call before it replaces the first.
void implot_set_next_plot_limits(float x_min, float x_max, float y_min, float y_max, int condition) {
    static constexpr const char* kSite = "implot_set_next_plot_limits";
    journal_call(kSite, "%g %g %g %g %d", static_cast<double>(x_min), static_cast<double>(x_max),
                 static_cast<double>(y_min), static_cast<double>(y_max), condition);
    GuiScope scope(kSite, true);
    if (!scope || !condition_of(kSite, condition)) return;
    DataPlotSlot& s = slot_of(scope.context());
    // Only the condition has been checked so far; a bad range is traced by apply_limits at begin,
    // under the begin call's name.
    s.next_limits = true;
    s.next[0] = x_min, s.next[1] = x_max, s.next[2] = y_min, s.next[3] = y_max;
    s.next_condition = condition;
}

bool implot_draw_plotline(int id, const char* label, int flags, int first, int count) {
    static constexpr const char* kSite = "implot_draw_plotline";
    journal_call(kSite, "%d %s %d %d %d", id, text_or_null(label), flags, first, count);
    return draw(kSite, id, label, first, count, SeriesKind::line, 0.0f, false);
}

// Takes the same path as the line plot; only the series kind differs, and a bar width of 0 is
// passed because it has no bars.
bool implot_draw_plotscatter(int id, const char* label, int flags, int first, int count) {
    static constexpr const char* kSite = "implot_draw_plotscatter";
    journal_call(kSite, "%d %s %d %d %d", id, text_or_null(label), flags, first, count);
    return draw(kSite, id, label, first, count, SeriesKind::scatter, 0.0f, false);
}

bool implot_draw_plotshaded(int id, const char* label, int flags, int first, int count) {
    static constexpr const char* kSite = "implot_draw_plotshaded";
    journal_call(kSite, "%d %s %d %d %d", id, text_or_null(label), flags, first, count);
    return draw(kSite, id, label, first, count, SeriesKind::shaded, 0.0f, false);
}

// Takes no first point, so the bars start at the oldest point.
bool implot_draw_plotbars(int id, const char* label, int flags, int count, float width, bool horizontal) {
    static constexpr const char* kSite = "implot_draw_plotbars";
    journal_call(kSite, "%d %s %d %d %g %d", id, text_or_null(label), flags, count,
                 static_cast<double>(width), horizontal ? 1 : 0);
    if (!std::isfinite(width) || width <= 0.0f) {
        // The width is reported only inside a frame; otherwise need_frame has already found the
        // more basic failure.
        if (need_frame(kSite)) fail(kSite, "bar width %g: above 0", static_cast<double>(width));
        return false;
    }
    return draw(kSite, id, label, 0, count, SeriesKind::bars, width, horizontal);
}

void implot_draw_plotpiechart(int id, float x, float y, float radius, bool normalize, const char* format,
                              float angle) {
    static constexpr const char* kSite = "implot_draw_plotpiechart";
    journal_call(kSite, "%d %g %g %g %d %s %g", id, static_cast<double>(x), static_cast<double>(y),
                 static_cast<double>(radius), normalize ? 1 : 0, text_or_null(format),
                 static_cast<double>(angle));
    if (!need_frame(kSite)) return;
    std::vector<Slice> slices;
    // The slices are fetched before the plot is looked up, so an unknown id does not end the
    // set-up.
    if (!copy_slices(kSite, id, &slices)) return;
    GuiScope scope(kSite, true);
    DataPlotSlot* open = draw_slot(scope, kSite);
    if (!open) return;
    DataPlotSlot& s = *open;
    Series series;
    series.kind = SeriesKind::pie;
    series.x = x, series.y = y, series.radius = radius, series.angle = angle;
    series.normalize = normalize;
    // The default is put in place before take_format gets the string, while a null or empty format
    // clears it.
    series.format = "%.1f";
    if (!format || !*format)
        series.format.clear();
    else
        take_format(kSite, format, 1, &series.format);
    if (!frame_room(kSite, s, 0, slices.size())) return;
    // For a pie, first and count index the spec's slices, not its points as they do for the series
    // made in draw.
    series.first = s.spec.slices.size();
    series.count = slices.size();
    s.spec.slices.insert(s.spec.slices.end(), slices.begin(), slices.end());
    s.spec.series.push_back(std::move(series));
}

// Text is kept as a series of its own, without points or slices, so it counts towards the series
// limit and also ends the set-up.
void implot_plottext(const char* text, float x, float y, bool vertical, float offset_x, float offset_y) {
    static constexpr const char* kSite = "implot_plottext";
    journal_call(kSite, "%s %g %g %d %g %g", text_or_null(text), static_cast<double>(x),
                 static_cast<double>(y), vertical ? 1 : 0, static_cast<double>(offset_x),
                 static_cast<double>(offset_y));
    GuiScope scope(kSite, true);
    DataPlotSlot* open = draw_slot(scope, kSite);
    if (!open) return;
    DataPlotSlot& s = *open;
    Series series;
    series.kind = SeriesKind::text;
    series.text = text ? text : "";
    series.x = x, series.y = y, series.vertical = vertical;
    series.offset_x = offset_x, series.offset_y = offset_y;
    s.spec.series.push_back(std::move(series));
}

// Takes effect at the next begin, which copies the stack into the spec; a plot already open keeps
// the colours it began with.
void implot_push_style_color(int index, float r, float g, float b, float a) {
    static constexpr const char* kSite = "implot_push_style_color";
    journal_call(kSite, "%d %g %g %g %g", index, static_cast<double>(r), static_cast<double>(g),
                 static_cast<double>(b), static_cast<double>(a));
    GuiScope scope(kSite, true);
    if (!scope) return;
    DataPlotSlot& s = slot_of(scope.context());
    // Checked at the push because begin later indexes the spec's colours with it unchecked.
    if (index < 0 || index >= kStyleColours) {
        fail(kSite, "style colour %d: 0 to %d", index, kStyleColours - 1);
        return;
    }
    push_on(kSite, s.colours, std::pair<int, u32>(index, pack(r, g, b, a)), "plot style colours");
}

// Pops by count only and not by index; the next begin then sees the colours that were below.
void implot_pop_style_color(int count) {
    static constexpr const char* kSite = "implot_pop_style_color";
    journal_call(kSite, "%d", count);
    GuiScope scope(kSite, true);
    if (!scope) return;
    DataPlotSlot& s = slot_of(scope.context());
    pop_from(kSite, s.colours, count, "style colour(s)");
}

void implot_push_style_var_1f(int index, float value) {
    static constexpr const char* kSite = "implot_push_style_var_1f";
    journal_call(kSite, "%d %g", index, static_cast<double>(value));
    GuiScope scope(kSite, true);
    if (!scope) return;
    DataPlotSlot& s = slot_of(scope.context());
    // Indices below kMarkerKind are float variables; the marker itself goes through the integer
    // call, so a fractional marker cannot get onto the stack.
    if (index < 0 || index >= kMarkerKind) {
        fail(kSite, "float style variable %d: 0 to %d", index, kMarkerKind - 1);
        return;
    }
    // NaN passes neither of the two comparisons, so it needs the isfinite test.
    if (!std::isfinite(value) || value < 0.0f || value > 1e6f) {
        fail(kSite, "style value %g: 0 to 1,000,000", static_cast<double>(value));
        return;
    }
    push_on(kSite, s.vars, std::pair<int, float>(index, value), "plot style variables");
}

void implot_push_style_var_1i(int index, int value) {
    static constexpr const char* kSite = "implot_push_style_var_1i";
    journal_call(kSite, "%d %d", index, value);
    GuiScope scope(kSite, true);
    if (!scope) return;
    DataPlotSlot& s = slot_of(scope.context());
    if (index != kMarkerKind) {
        fail(kSite, "integer style variable %d: %d (the marker)", index, kMarkerKind);
        return;
    }
    if (value < kMarkerNone || value > kMarkerDiamond) {
        fail(kSite, "marker %d: 0 none, 1 circle, 2 square, 3 diamond", value);
        return;
    }
    // Stored as a float to share the stack with the other variables; draw converts it back.
    push_on(kSite, s.vars, std::pair<int, float>(index, static_cast<float>(value)), "plot style variables");
}

void implot_pop_style_var(int count) {
    static constexpr const char* kSite = "implot_pop_style_var";
    journal_call(kSite, "%d", count);
    GuiScope scope(kSite, true);
    if (!scope) return;
    DataPlotSlot& s = slot_of(scope.context());
    pop_from(kSite, s.vars, count, "style variable(s)");
}

// Like the colours, the newest map is read once at begin, so a push while a plot is open does not
// change that plot.
void implot_push_colormap(int map) {
    static constexpr const char* kSite = "implot_push_colormap";
    journal_call(kSite, "%d", map);
    GuiScope scope(kSite, true);
    if (!scope) return;
    DataPlotSlot& s = slot_of(scope.context());
    if (map < 0 || map >= kColourMaps) {
        fail(kSite, "colour map %d: 0 to %d", map, kColourMaps - 1);
        return;
    }
    push_on(kSite, s.maps, map, "colour maps");
}

void implot_pop_colormap(int count) {
    static constexpr const char* kSite = "implot_pop_colormap";
    journal_call(kSite, "%d", count);
    GuiScope scope(kSite, true);
    if (!scope) return;
    DataPlotSlot& s = slot_of(scope.context());
    pop_from(kSite, s.maps, count, "colour map(s)");
}

bool implot_is_hovered() {
    static constexpr const char* kSite = "implot_is_hovered";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    // The && keeps last_plot from being asked without a context; the answer is then false.
    return scope && last_plot(scope.context()).hovered;
}

void implot_get_mouse_pos(int y_axis, float* x, float* y) {
    static constexpr const char* kSite = "implot_get_mouse_pos";
    journal_call(kSite, "%d", y_axis);
    // Passes -1 for x, which mouse_axes accepts as the plot's own x axis.
    mouse_axes(kSite, -1, y_axis, x, y);
}

void implot_get_mouse_pos_v2(int x_axis, int y_axis, float* x, float* y) {
    static constexpr const char* kSite = "implot_get_mouse_pos_v2";
    journal_call(kSite, "%d %d", x_axis, y_axis);
    mouse_axes(kSite, x_axis, y_axis, x, y);
}

}  // namespace tdc::imgui
