// Plot lines: named float arrays drawn with ImGui's own line graph and histogram.

#include <cfloat>
#include <cmath>
#include <string>

#include "plot_area.h"
#include "plot_tables.h"

namespace tdc::imgui {

namespace {

// Keeps float arrays in a handle table and hands them to ImGui's graph widgets. An array gets its
// length, at least 1, and its zeros at creation; later calls only read or replace single values,
// so the length stays fixed. Handle 0 means failure. Creation and value access need just a
// context, while both draw calls need a running frame and share one helper that checks the
// arguments before it looks up the handle.
struct PlotLine {
    std::string name;
    std::vector<float> values;
};

plots::Table<PlotLine>& lines() { return plots::table_of<PlotLine>(); }

// Arguments are checked before the lookup, so a bad kind or size is reported even for an unknown
// handle. The widget is drawn inside the table callback because ImGui reads the values straight
// from the stored vector.
void draw(const char* site, u64 handle, int kind, const char* overlay, int offset, int shown, float scale_min,
          float scale_max, float width, float height) {
    if (!need_frame(site)) return;
    if (kind != 0 && kind != 1) {
        fail(site, "plot kind %d: 0 lines or 1 histogram", kind);
        return;
    }
    if (!coord_ok(width) || !coord_ok(height)) {
        fail(site, "%g x %g is no plot size", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    // Equal or unusable scales are fitted by ImGui.
    if (!std::isfinite(scale_min) || !std::isfinite(scale_max) || scale_min == scale_max)
        scale_min = scale_max = FLT_MAX;
    // found only tells that the handle exists: a refused GuiScope leaves the callback early
    // without the "is none" failure below.
    const bool found = lines().with(handle, [&](PlotLine& line) {
        GuiScope scope(site, true);
        if (!scope) return;
        const int all = static_cast<int>(line.values.size());
        // Zero or less shows all values, and a larger count is cut to the array's length. n is
        // never 0, since creation refuses empty lines, so the modulo below cannot divide by zero.
        // With n = 10 an offset of -3 becomes -3 + 10 = 7, and 23 becomes 3.
        const int n = shown <= 0 ? all : std::min(shown, all);
        // ImGui indexes the values with the offset unchecked.
        const int start = ((offset % n) + n) % n;
        const ImVec2 size(width, height);
        // An empty label would be the window's own id, which ImGui asserts on.
        const char* label = line.name.empty() ? "##plot line" : line.name.c_str();
        // Anything but 0 is a histogram here, as the check at the top lets only 0 and 1 through.
        if (kind == 0)
            ImGui::PlotLines(label, line.values.data(), n, start, overlay, scale_min, scale_max, size);
        else
            ImGui::PlotHistogram(label, line.values.data(), n, start, overlay, scale_min, scale_max, size);
    });
    if (!found) fail(site, "plot line %llu is none", static_cast<unsigned long long>(handle));
}

}  // namespace

// The count is checked before anything is allocated, so a huge one is refused instead of tried.
// Each refusal returns 0, which callers must not take for a handle.
u64 plotline_create(const char* name, u64 count) {
    static constexpr const char* kSite = "plotline_create";
    journal_call(kSite, "%s %llu", text_or_null(name), static_cast<unsigned long long>(count));
    if (!need_context(kSite)) return 0;
    if (!name) return fail(kSite, "a plot line needs a name"), 0;
    if (count == 0 || count > kMaxPlotPoints)
        return fail(kSite, "%llu values: 1 to %llu", static_cast<unsigned long long>(count),
                    static_cast<unsigned long long>(kMaxPlotPoints)),
               0;
    auto line = std::make_unique<PlotLine>();
    line->name = name;
    // Sized before the line enters the table, so no handle ever leads to an empty array.
    line->values.assign(count, 0.0f);
    const u64 handle = lines().add(std::move(line));
    if (!handle) fail(kSite, "no plot line handles are left");
    return handle;
}

// The value is stored as given, NaN and infinity included.
void plotline_set_value1f(u64 handle, u64 index, float value) {
    static constexpr const char* kSite = "plotline_set_value1f";
    journal_call(kSite, "%llu %llu %g", static_cast<unsigned long long>(handle),
                 static_cast<unsigned long long>(index), static_cast<double>(value));
    if (!need_context(kSite)) return;
    // Set in the callback and read after it, to tell a bad index from an unknown handle; with
    // itself only reports the latter.
    bool inside = false;
    if (!lines().with(handle, [&](PlotLine& line) {
            if ((inside = index < line.values.size())) line.values[index] = value;
        }))
        fail(kSite, "plot line %llu is none", static_cast<unsigned long long>(handle));
    else if (!inside)
        fail(kSite, "index %llu is past the plot line's values", static_cast<unsigned long long>(index));
}

// Failures return 0.0f, which a stored zero also gives; only the trace tells them apart.
float plotline_get_value1f(u64 handle, u64 index) {
    static constexpr const char* kSite = "plotline_get_value1f";
    journal_call(kSite, "%llu %llu", static_cast<unsigned long long>(handle),
                 static_cast<unsigned long long>(index));
    if (!need_context(kSite)) return 0.0f;
    float value = 0.0f;
    bool inside = false;
    if (!lines().with(handle, [&](PlotLine& line) {
            // An index equal to the size is already outside: a line of 5 values takes 0 to 4.
            if ((inside = index < line.values.size())) value = line.values[index];
        }))
        fail(kSite, "plot line %llu is none", static_cast<unsigned long long>(handle));
    else if (!inside)
        fail(kSite, "index %llu is past the plot line's values", static_cast<unsigned long long>(index));
    return value;
}

void plotline_draw(u64 handle, int kind, const char* overlay, int offset, float scale_min, float scale_max,
                   float width, float height) {
    static constexpr const char* kSite = "plotline_draw";
    journal_call(kSite, "%llu %d %s %d %g %g %g %g", static_cast<unsigned long long>(handle), kind,
                 text_or_null(overlay), offset, static_cast<double>(scale_min),
                 static_cast<double>(scale_max), static_cast<double>(width), static_cast<double>(height));
    // The 0 asks the helper for all values.
    draw(kSite, handle, kind, overlay, offset, 0, scale_min, scale_max, width, height);
}

void plotline_draw_v2(u64 handle, int kind, const char* overlay, int offset, int values, float scale_min,
                      float scale_max, float width, float height) {
    static constexpr const char* kSite = "plotline_draw_v2";
    journal_call(kSite, "%llu %d %s %d %d %g %g %g %g", static_cast<unsigned long long>(handle), kind,
                 text_or_null(overlay), offset, values, static_cast<double>(scale_min),
                 static_cast<double>(scale_max), static_cast<double>(width), static_cast<double>(height));
    // Here the caller picks how many values are shown, counted from the array's start; the offset
    // then rotates within those.
    draw(kSite, handle, kind, overlay, offset, values, scale_min, scale_max, width, height);
}

}  // namespace tdc::imgui
