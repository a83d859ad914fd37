// Shapes and texts drawn straight into a GUI draw list of the open frame, the choice of that list,
// and the draw-list effect window.

#include <cmath>

#include "gui_calls.h"
#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

struct DrawListSlot : ContextSlot {
    // 0 is the current window's list, 1 the background and 2 the foreground. The choice is kept
    // with the context, so it lasts until select_draw_list changes it.
    int selected = 0;
};

// The selected list of the open frame; the caller holds the scope.
ImDrawList* selected_list(Context& c) {
    // select_draw_list stores only 0 to 2, so the default case stands for 0. That list belongs to
    // whichever window is current at the time of the call.
    switch (context_slot<DrawListSlot>(c).selected) {
        case 1:
            return ImGui::GetBackgroundDrawList();
        case 2:
            return ImGui::GetForegroundDrawList();
        default:
            return ImGui::GetWindowDrawList();
    }
}

// Whether every value passes coord_ok; traced under the site when one does not.
bool values_ok(const char* site, std::initializer_list<f32> values) {
    // Stops at the first bad value, so one refused call leaves one trace even when several values
    // are bad.
    for (f32 v : values)
        if (!coord_ok(v))
            return fail(site, "%g is no usable coordinate, length or size: nothing is drawn",
                        static_cast<double>(v));
    return true;
}

// Has to pass before any element is read. The drawing functions chain it ahead of values_ok with
// ||, so the list holding p1[0] and the like is not even built when a pointer is null.
bool pointers_ok(const char* site, std::initializer_list<const f32*> pointers) {
    for (const f32* p : pointers)
        if (!p) return fail(site, "a point or colour is missing: nothing is drawn");
    return true;
}

// Reads two floats without a check, so pointers_ok must have accepted the pointer.
ImVec2 point(const f32* p) { return ImVec2(p[0], p[1]); }

// Takes four floats, red to alpha, and packs them into the 32-bit colour the draw lists use. The
// pointer must have passed pointers_ok.
ImU32 colour(const char* site, const f32* rgba) {
    return ImGui::ColorConvertFloat4ToU32(colour_of(site, rgba));
}

// Zero or less becomes 0, with which Dear ImGui chooses the number of segments itself. Too large a
// count is traced but the shape is still drawn, unlike a bad coordinate.
int segments_of(const char* site, int segments) {
    if (segments <= 0) return 0;
    if (segments > kMaxSegments) {
        fail(site, "%d segments are cut to %d", segments, kMaxSegments);
        return kMaxSegments;
    }
    return segments;
}

// The scope of one shape: the open frame and, for the journal, nothing else.
class Shape {
public:
    // The scope lives as long as the Shape, so each drawing function creates one first and keeps
    // it until the draw call is done.
    explicit Shape(const char* site) : scope_(site, true) {}
    explicit operator bool() const { return static_cast<bool>(scope_); }
    // Looks the list up again at each call. Use it only after the Shape has tested true, since it
    // needs the scope's context.
    ImDrawList& list() const { return *selected_list(scope_.context()); }

private:
    GuiScope scope_;
};

// The journal's text of a point or colour: its values, or "-" when missing.
std::string values_text(const f32* p, int n) {
    if (!p) return "-";
    std::string s;
    char part[32];
    for (int i = 0; i < n; ++i) {
        // Commas go before all values but the first: 1 and 0.5 give "1,0.5". The buffer has ample
        // room for a %g float and its comma.
        std::snprintf(part, sizeof(part), i ? ",%g" : "%g", static_cast<double>(p[i]));
        s += part;
    }
    return s;
}

}  // namespace

// Changes where later shapes go, not those already drawn. An index outside 0 to 2 is traced and
// leaves the earlier choice in place.
void select_draw_list(int index) {
    static constexpr const char* kSite = "select_draw_list";
    journal_call(kSite, "%d", index);
    GuiScope scope(kSite, false);
    if (!scope) return;
    if (index < 0 || index > 2) {
        fail(kSite, "draw list %d is none (0 the window's, 1 the background, 2 the foreground)", index);
        return;
    }
    context_slot<DrawListSlot>(scope.context()).selected = index;
}

// Takes the GUI lock itself rather than a GuiScope and writes no journal line. Without a selected
// context it answers 0, the same value as for the window's list.
int selected_draw_list() {
    ThreadLockGuard lock(gui_lock());
    Context* c = selected_locked();
    return c ? context_slot<DrawListSlot>(*c).selected : 0;
}

// Pattern of the shape functions here: the call is journalled with its raw arguments first, so
// refused calls are recorded too. Then the scope, the pointers and the values are checked in that
// order, and the list is touched last.
void add_line_to_drawlist(float x1, float y1, float x2, float y2, const float* rgba, float thickness) {
    static constexpr const char* kSite = "add_line_to_drawlist";
    journal_call(kSite, "%g %g %g %g %s %g", static_cast<double>(x1), static_cast<double>(y1),
                 static_cast<double>(x2), static_cast<double>(y2), values_text(rgba, 4).c_str(),
                 static_cast<double>(thickness));
    Shape shape(kSite);
    if (!shape || !pointers_ok(kSite, {rgba}) || !values_ok(kSite, {x1, y1, x2, y2, thickness})) return;
    shape.list().AddLine(ImVec2(x1, y1), ImVec2(x2, y2), colour(kSite, rgba), thickness);
}

// The curve runs from p1 to p4, with p2 and p3 as its control points.
void add_bezier_curve_to_drawlist(const float* p1, const float* p2, const float* p3, const float* p4,
                                  const float* rgba, float thickness, int segments) {
    static constexpr const char* kSite = "add_bezier_curve_to_drawlist";
    journal_call(kSite, "%s %s %s %s %s %g %d", values_text(p1, 2).c_str(), values_text(p2, 2).c_str(),
                 values_text(p3, 2).c_str(), values_text(p4, 2).c_str(), values_text(rgba, 4).c_str(),
                 static_cast<double>(thickness), segments);
    Shape shape(kSite);
    if (!shape || !pointers_ok(kSite, {p1, p2, p3, p4, rgba}) ||
        !values_ok(kSite, {p1[0], p1[1], p2[0], p2[1], p3[0], p3[1], p4[0], p4[1], thickness}))
        return;
    shape.list().AddBezierCubic(point(p1), point(p2), point(p3), point(p4), colour(kSite, rgba), thickness,
                                segments_of(kSite, segments));
}

void add_circle_to_drawlist(const float* centre, float radius, const float* rgba, float thickness,
                            int segments, bool filled) {
    static constexpr const char* kSite = "add_circle_to_drawlist";
    journal_call(kSite, "%s %g %s %g %d %d", values_text(centre, 2).c_str(), static_cast<double>(radius),
                 values_text(rgba, 4).c_str(), static_cast<double>(thickness), segments, filled ? 1 : 0);
    Shape shape(kSite);
    if (!shape || !pointers_ok(kSite, {centre, rgba}) ||
        !values_ok(kSite, {centre[0], centre[1], radius, thickness}))
        return;
    // Done after the checks, so a call that is refused anyway leaves no extra trace about its
    // segments.
    const int n = segments_of(kSite, segments);
    // The filled form has no outline and ignores the thickness, yet an unusable thickness still
    // refuses the call.
    if (filled)
        shape.list().AddCircleFilled(point(centre), radius, colour(kSite, rgba), n);
    else
        shape.list().AddCircle(point(centre), radius, colour(kSite, rgba), n, thickness);
}

// The corners are joined in the order given, so they should go round the outline; a crossed order
// gives a crossed shape.
void add_quad_to_drawlist(const float* p1, const float* p2, const float* p3, const float* p4,
                          const float* rgba, float thickness, bool filled) {
    static constexpr const char* kSite = "add_quad_to_drawlist";
    journal_call(kSite, "%s %s %s %s %s %g %d", values_text(p1, 2).c_str(), values_text(p2, 2).c_str(),
                 values_text(p3, 2).c_str(), values_text(p4, 2).c_str(), values_text(rgba, 4).c_str(),
                 static_cast<double>(thickness), filled ? 1 : 0);
    Shape shape(kSite);
    if (!shape || !pointers_ok(kSite, {p1, p2, p3, p4, rgba}) ||
        !values_ok(kSite, {p1[0], p1[1], p2[0], p2[1], p3[0], p3[1], p4[0], p4[1], thickness}))
        return;
    if (filled)
        shape.list().AddQuadFilled(point(p1), point(p2), point(p3), point(p4), colour(kSite, rgba));
    else
        shape.list().AddQuad(point(p1), point(p2), point(p3), point(p4), colour(kSite, rgba), thickness);
}

void add_rect_to_drawlist(const float* min, const float* max, const float* rgba, float rounding,
                          float thickness, bool filled) {
    static constexpr const char* kSite = "add_rect_to_drawlist";
    journal_call(kSite, "%s %s %s %g %g %d", values_text(min, 2).c_str(), values_text(max, 2).c_str(),
                 values_text(rgba, 4).c_str(), static_cast<double>(rounding), static_cast<double>(thickness),
                 filled ? 1 : 0);
    Shape shape(kSite);
    if (!shape || !pointers_ok(kSite, {min, max, rgba}) ||
        !values_ok(kSite, {min[0], min[1], max[0], max[1], rounding, thickness}))
        return;
    // A negative rounding is drawn as square corners instead of being refused; values_ok has
    // already dealt with unusable numbers.
    const f32 r = std::fmax(rounding, 0.0f);
    if (filled)
        shape.list().AddRectFilled(point(min), point(max), colour(kSite, rgba), r);
    else
        shape.list().AddRect(point(min), point(max), colour(kSite, rgba), r, 0, thickness);
}

void add_rect_filled_multicolor_to_drawlist(const float* min, const float* max, const float* upper_left,
                                            const float* upper_right, const float* lower_right,
                                            const float* lower_left) {
    static constexpr const char* kSite = "add_rect_filled_multicolor_to_drawlist";
    journal_call(kSite, "%s %s %s %s %s %s", values_text(min, 2).c_str(), values_text(max, 2).c_str(),
                 values_text(upper_left, 4).c_str(), values_text(upper_right, 4).c_str(),
                 values_text(lower_right, 4).c_str(), values_text(lower_left, 4).c_str());
    Shape shape(kSite);
    if (!shape || !pointers_ok(kSite, {min, max, upper_left, upper_right, lower_right, lower_left}) ||
        !values_ok(kSite, {min[0], min[1], max[0], max[1]}))
        return;
    // The colours go clockwise from the upper left, as Dear ImGui takes them; swapping the last
    // two would mirror the lower edge.
    shape.list().AddRectFilledMultiColor(point(min), point(max), colour(kSite, upper_left),
                                         colour(kSite, upper_right), colour(kSite, lower_right),
                                         colour(kSite, lower_left));
}

void add_triangle_to_drawlist(const float* p1, const float* p2, const float* p3, const float* rgba,
                              float thickness, bool filled) {
    static constexpr const char* kSite = "add_triangle_to_drawlist";
    journal_call(kSite, "%s %s %s %s %g %d", values_text(p1, 2).c_str(), values_text(p2, 2).c_str(),
                 values_text(p3, 2).c_str(), values_text(rgba, 4).c_str(), static_cast<double>(thickness),
                 filled ? 1 : 0);
    Shape shape(kSite);
    if (!shape || !pointers_ok(kSite, {p1, p2, p3, rgba}) ||
        !values_ok(kSite, {p1[0], p1[1], p2[0], p2[1], p3[0], p3[1], thickness}))
        return;
    // As with the other shapes, thickness reaches only the outline form.
    if (filled)
        shape.list().AddTriangleFilled(point(p1), point(p2), point(p3), colour(kSite, rgba));
    else
        shape.list().AddTriangle(point(p1), point(p2), point(p3), colour(kSite, rgba), thickness);
}

void add_text_to_drawlist(float font_size, const float* position, const char* text, const float* rgba,
                          float wrap_width) {
    static constexpr const char* kSite = "add_text_to_drawlist";
    journal_call(kSite, "%g %s %s %s %g", static_cast<double>(font_size), values_text(position, 2).c_str(),
                 text_or_null(text), values_text(rgba, 4).c_str(), static_cast<double>(wrap_width));
    Shape shape(kSite);
    if (!shape || !pointers_ok(kSite, {position, rgba}) ||
        !values_ok(kSite, {font_size, position[0], position[1], wrap_width}))
        return;
    // Null and empty texts end here without a trace: drawing nothing is no failure. The journal
    // line has been written by then.
    if (!text || !*text) return;
    // Named so that the text it holds stays alive through the AddText call that reads it.
    const ShownText shown(kSite, text);
    // A size of zero or less means the current font size, so callers can leave the choice to the
    // GUI.
    const f32 size = font_size > 0.0f ? font_size : ImGui::GetFontSize();
    // A wrap width of 0 turns wrapping off in Dear ImGui, and negative widths are raised to it.
    // The null end pointer makes the text run to its terminator.
    shape.list().AddText(ImGui::GetFont(), size, point(position), colour(kSite, rgba), shown.get(), nullptr,
                         std::fmax(wrap_width, 0.0f));
}

}  // namespace tdc::imgui
