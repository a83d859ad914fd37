// Retained plots: titled plots whose colours, states, axes and items (with their points) stay from
// frame to frame, drawn in the plot area.

#include <cmath>
#include <cstring>
#include <string>

#include "plot_area.h"
#include "plot_tables.h"

namespace tdc::imgui {

namespace {

using namespace plots;

// Keeps plots in a table by positive id and builds a new PlotSpec from the stored settings and
// points at each draw. Setters reach a plot through on_plot and an item through on_item, so id and
// index checks sit in one place. Items are only ever appended, which keeps an index valid as long
// as its plot lives. The stored view goes to area_render by reference, so limits set by calls and
// by the mouse share one state. The two queries at the end concern the context's last drawn plot
// area, whichever that was.
constexpr u64 kNoItem = ~u64{0};
constexpr size_t kMaxItems = 1024;
// Four full items' worth, so a plot with many items cannot give each of them the single-item
// maximum.
constexpr u64 kMaxObjectPoints = 4 * kMaxPlotPoints;

// The type is an index into kKinds and must pass type_ok before it is stored, as drawing uses it
// unchecked.
struct Item {
    std::string label;
    u32 colour = 0;
    int type = 0;
    bool shown = true;
    // Serves both as line weight and, above 1, as marker size.
    float size = 1.0f;
    // Points before this index stay stored and count towards the limits; they are just not drawn.
    // It may lie past the end, since drawing clamps it.
    size_t data_begin = 0;
    std::vector<ImVec2> points;
};

// Settings of one axis, copied into an AxisSpec at each draw. The limits are not here but in the
// plot's view, where the mouse can move them too.
struct AxisState {
    std::string label;
    u32 colour = 0;
    bool grid = true, ticks = true, log = false, invert = false, auto_fit = false;
    // 0 leaves the number to the plot's size. The setter takes 2 to 32, so once set it does not go
    // back to 0.
    int wished_ticks = 0;
};

struct Plot {
    std::string title;
    // "background", "frame", "border", "grid", "text", "legend": 0 the default.
    u32 colours[6] = {};
    // The plot's grid and auto_fit act on both axes together with the axes' own switches: a grid
    // needs both on, fitting needs either.
    bool title_shown = true, legend = true, grid = true, mouse_text = true, auto_fit = false;
    AxisState axes[2];
    std::vector<Item> items;
    // Changed by the limit and scroll setters as well as by area_render.
    ViewState view;
};

// Same order as kColourSlots and Plot::colours; a new name needs an entry in all three and a
// higher bound in the loops that run to 6.
constexpr const char* kColourNames[] = {"background", "frame", "border", "grid", "text", "legend"};
// "text" stands for the title here; drawing gives its colour to the axis text as well.
constexpr int kColourSlots[] = {kPlotBg, kFrameBg, kPlotBorder, kGrid, kTitleText, kLegendBg};

Table<Plot>& plots_table() { return table_of<Plot>(); }

// Runs fn on the plot under its table's lock after the context guard; false, traced, for an unknown
// id or when fn answers false.
template <class F>
bool on_plot(const char* site, int id, F&& fn) {
    // The guard comes first, so without a context neither the table nor the id is looked at.
    if (!need_context(site)) return false;
    // Holds fn's own answer, because with only tells whether the plot was found. When fn fails it
    // has traced its reason already, and no second message follows. Ids of 0 or less are refused
    // before the cast, which would turn -1 into a huge handle.
    bool ok = false;
    if (id <= 0 || !plots_table().with(static_cast<u64>(id), [&](Plot& p) { ok = fn(p); }))
        return fail(site, "plot %d is none", id);
    return ok;
}

// Adds the index check to on_plot. fn also gets the plot, which the point limits need, and its
// references hold only during the call.
template <class F>
bool on_item(const char* site, int id, u64 item, F&& fn) {
    return on_plot(site, id, [&](Plot& p) {
        if (item >= p.items.size())
            return fail(site, "item %llu is past the plot's %zu items", static_cast<unsigned long long>(item),
                        p.items.size());
        return fn(p.items[item], p);
    });
}

// Guards the indexing of the two-element axis arrays, so it must run before an axis is used.
bool axis_ok(const char* site, int axis) {
    return axis == 0 || axis == 1 || fail(site, "axis %d: 0 x or 1 y", axis);
}

bool type_ok(const char* site, int type) {
    return (type >= 0 && type <= 4) ||
           fail(site, "item type %d: 0 line, 1 scatter, 2 bars, 3 shaded, 4 stairs", type);
}

// The match is exact and case-sensitive. A null name matches nothing, so setters report it like an
// unknown one.
bool name_is(const char* name, const char* wanted) { return name && std::strcmp(name, wanted) == 0; }

// Whether the item may hold `n` points: at most kMaxPlotPoints, and the plot's items together at
// most kMaxObjectPoints (all of them are copied into each frame's plot).
bool points_ok(const char* site, const Plot& p, const Item& item, u64 n) {
    // Tested alone first, so that a huge n cannot wrap the sum below.
    if (n > kMaxPlotPoints)
        return fail(site, "%llu points: at most %llu", static_cast<unsigned long long>(n),
                    static_cast<unsigned long long>(kMaxPlotPoints));
    u64 total = n;
    // n is the item's new size, not an increase, so its present points are left out. The
    // comparison is by address: item must be an element of p.items, not a copy. With items of 100
    // and 50 points, growing the first to 101 gives 101 + 50 = 151. Hidden items count too.
    for (const Item& other : p.items) total += &other == &item ? 0 : other.points.size();
    if (total > kMaxObjectPoints)
        return fail(site, "a plot's items hold at most %llu points together",
                    static_cast<unsigned long long>(kMaxObjectPoints));
    return true;
}

// Indexed by item type, so the order must follow the numbers type_ok accepts. Pies and texts have
// no number and cannot be items.
constexpr SeriesKind kKinds[] = {SeriesKind::line, SeriesKind::scatter, SeriesKind::bars, SeriesKind::shaded,
                                 SeriesKind::stairs};

}  // namespace

// A null title becomes an empty one. 0 is the failure value, which fits the other calls refusing
// ids below 1.
int imgui_plot_create(const char* title) {
    static constexpr const char* kSite = "imgui_plot_create";
    journal_call(kSite, "%s", text_or_null(title));
    if (!need_context(kSite)) return 0;
    auto plot = std::make_unique<Plot>();
    plot->title = title ? title : "";
    const u64 id = plots_table().add(std::move(plot));
    if (!id) fail(kSite, "no plot ids are left");
    return static_cast<int>(id);
}

// Drops the plot with its items and view. The sign test has to precede the cast to an unsigned
// handle.
bool imgui_plot_kill(int id) {
    static constexpr const char* kSite = "imgui_plot_kill";
    journal_call(kSite, "%d", id);
    if (!need_context(kSite)) return false;
    return (id > 0 && plots_table().kill(static_cast<u64>(id))) || fail(kSite, "plot %d is none", id);
}

// The whole draw runs inside the table callback, since it reads the items and lets area_render
// change the view in place.
bool imgui_plot_draw(int id, const char* overlay, int flags, float width, float height) {
    static constexpr const char* kSite = "imgui_plot_draw";
    journal_call(kSite, "%d %s %d %g %g", id, text_or_null(overlay), flags, static_cast<double>(width),
                 static_cast<double>(height));
    if (!need_frame(kSite)) return false;
    bool drawn = false;
    if (id <= 0 || !plots_table().with(static_cast<u64>(id), [&](Plot& p) {
            GuiScope scope(kSite, true);
            if (!scope) return;
            // The plot's title makes its GUI id; its object id keeps two plots of one title apart.
            const std::string title = p.title + "##plot" + std::to_string(id);
            Area area;
            // Set before area_begin, so a plot that is merely clipped still answers true; false
            // means a failed guard, a refused scope or an unknown id.
            drawn = true;
            if (!area_begin(kSite, title.c_str(), width, height, &area)) return;
            PlotSpec spec;
            // The title without the id suffix, which serves the GUI id only.
            spec.title = p.title;
            // Flags are only ever added: the caller can hide more for one draw but cannot show
            // what the plot's state hides. With the title off (1), the mouse text off (4) and
            // flags = 2 the result is 7.
            spec.flags = flags | (p.title_shown ? 0 : kNoTitle) | (p.legend ? 0 : kNoLegend) |
                         (p.mouse_text ? 0 : kNoMouseText);
            spec.overlay = overlay ? overlay : "";
            // Defaults first, then the plot's own colours over them; an entry of 0 leaves the
            // default in place.
            default_colours(spec.colours);
            for (int i = 0; i < 6; ++i)
                if (p.colours[i]) spec.colours[kColourSlots[i]] = p.colours[i];
            // Slot 4 is "text", which the loop has put on the title only.
            if (p.colours[4]) spec.colours[kAxisText] = p.colours[4];
            for (int a = 0; a < 2; ++a) {
                const AxisState& s = p.axes[a];
                AxisSpec& axis = spec.axes[a];
                axis.label = s.label;
                axis.colour = s.colour;
                axis.log = s.log;
                // "ticks" off hides the labels but leaves the grid alone.
                axis.flags = (s.grid && p.grid ? 0 : kNoGrid) | (s.ticks ? 0 : kNoTickLabels) |
                             (s.invert ? kInvert : 0);
                axis.auto_fit = s.auto_fit || p.auto_fit;
                axis.wished_ticks = s.wished_ticks;
            }
            for (const Item& item : p.items) {
                // Skipped before its points are copied, so a hidden item adds neither points nor a
                // legend entry.
                if (!item.shown) continue;
                Series s;
                s.kind = kKinds[item.type];
                s.label = item.label;
                s.colour = item.colour;
                s.weight = item.size;
                // The default size of 1 suits a line but not a marker, so sizes up to 1 draw
                // markers of 3; a size of 5 gives a weight of 5 and markers of 5.
                s.marker_size = item.size > 1.0f ? item.size : 3.0f;
                // data_begin may exceed the number of points, for instance after a clear, and the
                // subtraction below would then wrap. With data_begin = 4, ten points give a count
                // of 6, while three points give from = 3 and an empty series.
                const size_t from = std::min(item.data_begin, item.points.size());
                // Taken before the insert, while the size is still this series' start.
                s.first = spec.points.size();
                s.count = item.points.size() - from;
                s.bar_width = 0.67f;
                spec.points.insert(spec.points.end(), item.points.begin() + static_cast<std::ptrdiff_t>(from),
                                   item.points.end());
                spec.series.push_back(std::move(s));
            }
            area_render(scope.context(), area, spec, p.view);
        }))
        return fail(kSite, "plot %d is none", id);
    return drawn;
}

// The title is part of the GUI id, so a new one gives the plot another id. Limits and hidden
// entries live in the stored view and stay.
bool imgui_plot_set_title(int id, const char* title) {
    static constexpr const char* kSite = "imgui_plot_set_title";
    journal_call(kSite, "%d %s", id, text_or_null(title));
    return on_plot(kSite, id, [&](Plot& p) { return p.title = title ? title : "", true; });
}

// The colour is stored packed and takes effect at the next draw.
bool imgui_plot_set_color(int id, const char* name, float r, float g, float b, float a) {
    static constexpr const char* kSite = "imgui_plot_set_color";
    journal_call(kSite, "%d %s %g %g %g %g", id, text_or_null(name), static_cast<double>(r),
                 static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
    return on_plot(kSite, id, [&](Plot& p) {
        for (int i = 0; i < 6; ++i)
            if (name_is(name, kColourNames[i])) return p.colours[i] = pack(r, g, b, a), true;
        return fail(kSite, "\"%.64s\" is no plot colour", text_or_null(name));
    });
}

bool imgui_plot_set_state(int id, const char* name, bool value) {
    static constexpr const char* kSite = "imgui_plot_set_state";
    journal_call(kSite, "%d %s %d", id, text_or_null(name), value ? 1 : 0);
    return on_plot(kSite, id, [&](Plot& p) {
        // Picks the switch by name; the pointer leads into the locked plot and must not outlive
        // the callback.
        bool* state = name_is(name, "title")        ? &p.title_shown
                      : name_is(name, "legend")     ? &p.legend
                      : name_is(name, "grid")       ? &p.grid
                      : name_is(name, "mouse_text") ? &p.mouse_text
                      : name_is(name, "auto_fit")   ? &p.auto_fit
                                                    : nullptr;
        if (!state) return fail(kSite, "\"%.64s\" is no plot state", text_or_null(name));
        *state = value;
        return true;
    });
}

bool imgui_plot_set_axis_param_bool(int id, int axis, const char* name, bool value) {
    static constexpr const char* kSite = "imgui_plot_set_axis_param_bool";
    journal_call(kSite, "%d %d %s %d", id, axis, text_or_null(name), value ? 1 : 0);
    return on_plot(kSite, id, [&](Plot& p) {
        if (!axis_ok(kSite, axis)) return false;
        AxisState& a = p.axes[axis];
        // "ticks" here switches the tick labels, while the integer setter uses the same name for
        // their number.
        bool* param = name_is(name, "grid")       ? &a.grid
                      : name_is(name, "ticks")    ? &a.ticks
                      : name_is(name, "log")      ? &a.log
                      : name_is(name, "invert")   ? &a.invert
                      : name_is(name, "auto_fit") ? &a.auto_fit
                                                  : nullptr;
        if (!param) return fail(kSite, "\"%.64s\" is no boolean axis parameter", text_or_null(name));
        *param = value;
        // Switching fitting on releases limits held by an earlier min, max, scroll or drag, so
        // they do not return when fitting is switched off again.
        if (name_is(name, "auto_fit") && value) p.view.held[axis] = false;
        return true;
    });
}

bool imgui_plot_set_axis_param_int(int id, int axis, const char* name, int value) {
    static constexpr const char* kSite = "imgui_plot_set_axis_param_int";
    journal_call(kSite, "%d %d %s %d", id, axis, text_or_null(name), value);
    return on_plot(kSite, id, [&](Plot& p) {
        if (!axis_ok(kSite, axis)) return false;
        if (!name_is(name, "ticks"))
            return fail(kSite, "\"%.64s\" is no integer axis parameter", text_or_null(name));
        // Both ends are allowed. The check precedes the store, so a refused value keeps the old
        // one.
        if (value < 2 || value > 32) return fail(kSite, "%d ticks: 2 to 32", value);
        p.axes[axis].wished_ticks = value;
        return true;
    });
}

// The minimum and maximum are set by separate calls, each changing one end of the stored view.
bool imgui_plot_set_axis_param_float(int id, int axis, const char* name, float value) {
    static constexpr const char* kSite = "imgui_plot_set_axis_param_float";
    journal_call(kSite, "%d %d %s %g", id, axis, text_or_null(name), static_cast<double>(value));
    return on_plot(kSite, id, [&](Plot& p) {
        if (!axis_ok(kSite, axis)) return false;
        const bool is_min = name_is(name, "min");
        if (!is_min && !name_is(name, "max"))
            return fail(kSite, "\"%.64s\" is no float axis parameter", text_or_null(name));
        if (!std::isfinite(value))
            return fail(kSite, "axis limit %g is not finite", static_cast<double>(value));
        (is_min ? p.view.min : p.view.max)[axis] = value;
        // The hold covers the whole axis: setting only max to 20 on a view of 0 to 10 also freezes
        // the minimum, giving 0 to 20.
        p.view.held[axis] = true;
        return true;
    });
}

// A null label clears the text.
bool imgui_plot_set_axis_label(int id, int axis, const char* label) {
    static constexpr const char* kSite = "imgui_plot_set_axis_label";
    journal_call(kSite, "%d %d %s", id, axis, text_or_null(label));
    return on_plot(kSite, id, [&](Plot& p) {
        if (!axis_ok(kSite, axis)) return false;
        p.axes[axis].label = label ? label : "";
        return true;
    });
}

// Covers the axis' ticks and label; a packed value of 0 means the axis text colour.
bool imgui_plot_set_axis_color(int id, int axis, float r, float g, float b, float a) {
    static constexpr const char* kSite = "imgui_plot_set_axis_color";
    journal_call(kSite, "%d %d %g %g %g %g", id, axis, static_cast<double>(r), static_cast<double>(g),
                 static_cast<double>(b), static_cast<double>(a));
    return on_plot(kSite, id, [&](Plot& p) {
        if (!axis_ok(kSite, axis)) return false;
        p.axes[axis].colour = pack(r, g, b, a);
        return true;
    });
}

// Meant for data that grows to the right: each call moves the window so that position is its upper
// end.
bool imgui_plot_axis_scroll(int id, int axis, float position, float span) {
    static constexpr const char* kSite = "imgui_plot_axis_scroll";
    journal_call(kSite, "%d %d %g %g", id, axis, static_cast<double>(position), static_cast<double>(span));
    return on_plot(kSite, id, [&](Plot& p) {
        if (!axis_ok(kSite, axis)) return false;
        // Written as !(span > 0), though NaN is already caught by the finite tests; a zero span
        // would give equal limits.
        if (!std::isfinite(position) || !std::isfinite(span) || !(span > 0.0f))
            return fail(kSite, "scroll to %g over %g: finite, the span above 0",
                        static_cast<double>(position), static_cast<double>(span));
        // Position 30 with span 10 shows 20 to 30. The subtraction is done in double, as the view
        // stores doubles.
        p.view.min[axis] = static_cast<double>(position) - span;
        p.view.max[axis] = position;
        p.view.held[axis] = true;
        return true;
    });
}

u64 imgui_plot_add_item(int id, const char* label, int type) {
    static constexpr const char* kSite = "imgui_plot_add_item";
    journal_call(kSite, "%d %s %d", id, text_or_null(label), type);
    // 0 is the first item's valid index, so failure needs another value: all bits set. It stays
    // unless the callback gets as far as the push, which is why on_plot's result can be ignored.
    u64 index = kNoItem;
    on_plot(kSite, id, [&](Plot& p) {
        if (!type_ok(kSite, type)) return false;
        if (p.items.size() >= kMaxItems) return fail(kSite, "a plot holds at most %zu items", kMaxItems);
        Item item;
        item.label = label ? label : "";
        item.type = type;
        p.items.push_back(std::move(item));
        // Read after the push, so it names the new last element.
        index = p.items.size() - 1;
        return true;
    });
    return index;
}

bool imgui_plot_item_set_label(int id, u64 item, const char* label) {
    static constexpr const char* kSite = "imgui_plot_item_set_label";
    journal_call(kSite, "%d %llu %s", id, static_cast<unsigned long long>(item), text_or_null(label));
    return on_item(kSite, id, item, [&](Item& i, Plot& p) { return i.label = label ? label : "", true; });
}

// A packed 0 leaves the choice to the style or the colour map.
bool imgui_plot_item_set_color(int id, u64 item, float r, float g, float b, float a) {
    static constexpr const char* kSite = "imgui_plot_item_set_color";
    journal_call(kSite, "%d %llu %g %g %g %g", id, static_cast<unsigned long long>(item),
                 static_cast<double>(r), static_cast<double>(g), static_cast<double>(b),
                 static_cast<double>(a));
    return on_item(kSite, id, item, [&](Item& i, Plot& p) { return i.colour = pack(r, g, b, a), true; });
}

// The points stay, so the same data can change from line to bars. The comma expression makes the
// answer true even for type 0, and type_ok keeps a bad number from being stored.
bool imgui_plot_item_set_type(int id, u64 item, int type) {
    static constexpr const char* kSite = "imgui_plot_item_set_type";
    journal_call(kSite, "%d %llu %d", id, static_cast<unsigned long long>(item), type);
    return on_item(kSite, id, item,
                   [&](Item& i, Plot& p) { return type_ok(kSite, type) && (i.type = type, true); });
}

// Hiding keeps the points, which go on counting towards the plot's limit. It is separate from the
// legend clicks kept in the view.
bool imgui_plot_item_show(int id, u64 item, bool shown) {
    static constexpr const char* kSite = "imgui_plot_item_show";
    journal_call(kSite, "%d %llu %d", id, static_cast<unsigned long long>(item), shown ? 1 : 0);
    return on_item(kSite, id, item, [&](Item& i, Plot& p) { return i.shown = shown, true; });
}

// Both ends are allowed, and 0 still gives markers of 3 when drawn.
bool imgui_plot_item_set_size(int id, u64 item, float size) {
    static constexpr const char* kSite = "imgui_plot_item_set_size";
    journal_call(kSite, "%d %llu %g", id, static_cast<unsigned long long>(item), static_cast<double>(size));
    return on_item(kSite, id, item, [&](Item& i, Plot& p) {
        if (!std::isfinite(size) || size < 0.0f || size > 100.0f)
            return fail(kSite, "item size %g: 0 to 100 pixels", static_cast<double>(size));
        return i.size = size, true;
    });
}

bool imgui_plot_item_set_data_begin(int id, u64 item, int first) {
    static constexpr const char* kSite = "imgui_plot_item_set_data_begin";
    journal_call(kSite, "%d %llu %d", id, static_cast<unsigned long long>(item), first);
    return on_item(kSite, id, item, [&](Item& i, Plot& p) {
        // Only negatives are refused, as the cast would make them huge. An index past the end is
        // accepted and shows nothing until enough points exist.
        if (first < 0) return fail(kSite, "first point %d: 0 or more", first);
        return i.data_begin = static_cast<size_t>(first), true;
    });
}

bool imgui_plot_item_add_data(int id, u64 item, float x, float y) {
    static constexpr const char* kSite = "imgui_plot_item_add_data";
    journal_call(kSite, "%d %llu %g %g", id, static_cast<unsigned long long>(item), static_cast<double>(x),
                 static_cast<double>(y));
    return on_item(kSite, id, item, [&](Item& i, Plot& p) {
        // Asks for the size after the append, so an item already at its limit refuses the point
        // and stays unchanged.
        if (!points_ok(kSite, p, i, i.points.size() + 1)) return false;
        i.points.emplace_back(x, y);
        return true;
    });
}

// Counts stored points, including those before data_begin. On failure *size is not written.
bool imgui_plot_item_get_size(int id, u64 item, u64* size) {
    static constexpr const char* kSite = "imgui_plot_item_get_size";
    journal_call(kSite, "%d %llu", id, static_cast<unsigned long long>(item));
    // The context is still checked first, so that its failure is the one traced when both are
    // missing.
    if (!size) return need_context(kSite) && fail(kSite, "no place for the size");
    return on_item(kSite, id, item, [&](Item& i, Plot& p) { return *size = i.points.size(), true; });
}

// data_begin is left as it was and will skip that many of the points added later.
bool imgui_plot_item_clear_data(int id, u64 item) {
    static constexpr const char* kSite = "imgui_plot_item_clear_data";
    journal_call(kSite, "%d %llu", id, static_cast<unsigned long long>(item));
    return on_item(kSite, id, item, [&](Item& i, Plot& p) { return i.points.clear(), true; });
}

// Shrinking drops points from the end; growing adds points at 0, 0 for imgui_plot_item_set_data to
// fill. The limits are checked before the size is cast or memory is taken.
bool imgui_plot_item_resize(int id, u64 item, u64 points) {
    static constexpr const char* kSite = "imgui_plot_item_resize";
    journal_call(kSite, "%d %llu %llu", id, static_cast<unsigned long long>(item),
                 static_cast<unsigned long long>(points));
    return on_item(kSite, id, item, [&](Item& i, Plot& p) {
        if (!points_ok(kSite, p, i, points)) return false;
        i.points.resize(static_cast<size_t>(points), ImVec2(0.0f, 0.0f));
        return true;
    });
}

// Replaces an existing point and never grows the item, so the limits need no check.
bool imgui_plot_item_set_data(int id, u64 item, u64 index, float x, float y) {
    static constexpr const char* kSite = "imgui_plot_item_set_data";
    journal_call(kSite, "%d %llu %llu %g %g", id, static_cast<unsigned long long>(item),
                 static_cast<unsigned long long>(index), static_cast<double>(x), static_cast<double>(y));
    return on_item(kSite, id, item, [&](Item& i, Plot& p) {
        if (index >= i.points.size())
            return fail(kSite, "point %llu is past the item's %zu points",
                        static_cast<unsigned long long>(index), i.points.size());
        i.points[index] = ImVec2(x, y);
        return true;
    });
}

// Draws a sweep that starts over at each span: x is folded into the span and the old sweep is
// dropped once the folded x goes backwards.
bool imgui_plot_item_roll_point(int id, u64 item, float x, float y, float span) {
    static constexpr const char* kSite = "imgui_plot_item_roll_point";
    journal_call(kSite, "%d %llu %g %g %g", id, static_cast<unsigned long long>(item), static_cast<double>(x),
                 static_cast<double>(y), static_cast<double>(span));
    return on_item(kSite, id, item, [&](Item& i, Plot& p) {
        if (!std::isfinite(span) || !(span > 0.0f) || !std::isfinite(x))
            return fail(kSite, "roll %g over %g: finite, the span above 0", static_cast<double>(x),
                        static_cast<double>(span));
        // fmod keeps the sign of x, so negatives are moved up: with a span of 10, 12.5 gives 2.5
        // and -3 gives -3 + 10 = 7. After 9.5, an x of 10.5 folds to 0.5, which is smaller and
        // clears the item.
        float xs = std::fmod(x, span);
        if (xs < 0.0f) xs += span;
        // A wrap starts the series again.
        if (!i.points.empty() && xs < i.points.back().x) i.points.clear();
        // Checked after a possible clear, so a wrapped item is measured by its new length of 1.
        if (!points_ok(kSite, p, i, i.points.size() + 1)) return false;
        i.points.emplace_back(xs, y);
        return true;
    });
}

// Keeps the latest max_points points, dropping the oldest from the front. Stored x values are not
// folded, so the view has to follow them, for instance with imgui_plot_axis_scroll.
bool imgui_plot_item_buffer_point(int id, u64 item, float x, float y, int max_points) {
    static constexpr const char* kSite = "imgui_plot_item_buffer_point";
    journal_call(kSite, "%d %llu %g %g %d", id, static_cast<unsigned long long>(item), static_cast<double>(x),
                 static_cast<double>(y), max_points);
    return on_item(kSite, id, item, [&](Item& i, Plot& p) {
        // The test for less than 1 comes first, so the cast sees no negative number.
        if (max_points < 1 || static_cast<u64>(max_points) > kMaxPlotPoints)
            return fail(kSite, "%d points: 1 to %llu", max_points,
                        static_cast<unsigned long long>(kMaxPlotPoints));
        // Measures the length after trimming: a full buffer of 100 with max_points = 100 asks for
        // 100, not 101, and can go on at the limit.
        if (!points_ok(kSite, p, i, std::min<u64>(i.points.size() + 1, static_cast<u64>(max_points))))
            return false;
        i.points.emplace_back(x, y);
        const size_t keep = static_cast<size_t>(max_points);
        // More than one point can go when the caller lowers the maximum: 100 points plus the new
        // one with max_points = 50 drop the first 51.
        if (i.points.size() > keep)
            i.points.erase(i.points.begin(),
                           i.points.begin() + static_cast<std::ptrdiff_t>(i.points.size() - keep));
        return true;
    });
}

// Answers for the last plot area drawn in the context, so it belongs right after the draw call it
// asks about.
bool imgui_plot_is_hovered() {
    static constexpr const char* kSite = "imgui_plot_is_hovered";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    return scope && last_plot(scope.context()).hovered;
}

void imgui_plot_get_mouse_position(float* x, float* y) {
    static constexpr const char* kSite = "imgui_plot_get_mouse_position";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    // A refused scope leaves x and y unwritten, so callers should set them beforehand.
    if (!scope) return;
    const LastPlot& last = last_plot(scope.context());
    // Either pointer may be null when only one coordinate is wanted.
    if (x) *x = last.mouse[0];
    if (y) *y = last.mouse[1];
}

}  // namespace tdc::imgui
