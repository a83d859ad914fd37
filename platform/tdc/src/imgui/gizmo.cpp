// The transform gizmo: our own three axis handles over ImGui's draw lists, dragged to move, turn
// or scale a matrix.

#include <cmath>
#include <cstring>

#include "gui_calls.h"
#include "tdc/math.h"

namespace tdc::imgui {

namespace {

// Draws three axis handles at a matrix's origin and lets the mouse drag them. gizmo_manipulate
// does the whole cycle in one call: it projects the handles to pixels, picks one, starts,
// continues or ends the drag, writes the matrix and draws. Between calls the state lives in one
// GizmoSlot per context, which the small functions at the end set or read. A drag is always worked
// out from the matrix and mouse position saved at the click, so nothing accumulates from frame to
// frame. gizmo_set_draw_list must come before gizmo_manipulate in each frame, because a frame hook
// clears its choice.
constexpr f32 kHandleNdc = 0.25f;  // a handle's length, in normalised device units of the height
constexpr f32 kPickPixels = 6.0f;

struct GizmoSlot : ContextSlot {
    bool enabled = true;
    bool rect_set = false;
    // Read only once rect_set is true; until then the whole display is the rectangle.
    ImVec4 rect;               // x, y, width, height
    bool window_list = false;  // for this frame
    bool over = false, using_ = false;
    // The drag under way.
    int axis = -1;
    // Says which matrix owns the drag, so that several matrices can be handled in one frame and
    // only one of them moves.
    unsigned long long target = 0;
    ImVec2 start_mouse;
    // The matrix as it was at the click; each step of the drag starts again from this copy.
    f32 start[16] = {};
};

GizmoSlot& gizmo_of(Context& c) { return context_slot<GizmoSlot>(c); }

void reset_frame(Context& c) { gizmo_of(c).window_list = false; }
// The comma expression registers the hook during static initialisation; the bool exists only to
// make that happen.
[[maybe_unused]] const bool hooked = (add_frame_begin_hook("gizmo", reset_frame), true);

struct Projected {
    ImVec2 p;
    bool visible = false;
};

// Projects a world point into the rectangle.
Projected project(const mat4& pv, const f32* p, const ImVec4& rect, bool y_down) {
    // Column-major: m[12] to m[15] are the translation column, hence the step of 4 along a row.
    const f32* m = pv.data();
    f32 clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    Projected out;
    // Written as a negated comparison so that a NaN w is rejected too. A point behind the viewer
    // has w <= 0 and would otherwise come out mirrored.
    if (!(clip[3] > 1e-6f) || !std::isfinite(clip[0]) || !std::isfinite(clip[1])) return out;
    const f32 nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    // Maps -1..1 onto the rectangle: with x = 100, width 800 and nx = 0.5 the pixel is 100 + 0.75
    // * 800 = 700.
    out.p = ImVec2(rect.x + (nx * 0.5f + 0.5f) * rect.z,
                   rect.y + (y_down ? (ny * 0.5f + 0.5f) : (0.5f - ny * 0.5f)) * rect.w);
    // Visible means that the coordinates are usable, not that the point lies inside the rectangle.
    out.visible = coord_ok(out.p.x) && coord_ok(out.p.y);
    return out;
}

f32 distance_to_segment(ImVec2 p, ImVec2 a, ImVec2 b) {
    const ImVec2 ab(b.x - a.x, b.y - a.y), ap(p.x - a.x, p.y - a.y);
    const f32 len2 = ab.x * ab.x + ab.y * ab.y;
    // Clamping t keeps the nearest point on the segment. From (0,0) to (10,0) with p = (13,4), t
    // is 1.3, cut to 1, and the distance is 5. A segment of no length counts as its point a.
    const f32 t = len2 > 0 ? std::fmax(0.0f, std::fmin(1.0f, (ap.x * ab.x + ap.y * ab.y) / len2)) : 0.0f;
    const f32 dx = ap.x - ab.x * t, dy = ap.y - ab.y * t;
    return std::sqrt(dx * dx + dy * dy);
}

// The rotation matrix of an angle about a unit axis, applied to the matrix's three columns.
void turn_columns(f32* m, const f32* axis, f32 angle) {
    const f32 c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    const f32 x = axis[0], y = axis[1], z = axis[2];
    const f32 r[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                         {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                         {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    for (int col = 0; col < 3; ++col) {
        // The column is copied first because the loop below overwrites it while every row still
        // needs all three old values.
        const f32 v[3] = {m[col * 4], m[col * 4 + 1], m[col * 4 + 2]};
        for (int row = 0; row < 3; ++row)
            m[col * 4 + row] = r[row][0] * v[0] + r[row][1] * v[1] + r[row][2] * v[2];
    }
}

}  // namespace

bool gizmo_manipulate(const float* view, const float* projection, const char* operation, const char* mode,
                      float* matrix, float* delta, unsigned long long identity) {
    static constexpr const char* kSite = "gizmo_manipulate";
    journal_call(kSite, "%s %s", operation ? operation : "(null)", mode ? mode : "(null)");
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (!view || !projection || !matrix) return fail(kSite, "no view, projection or matrix");
    GizmoSlot& g = gizmo_of(scope.context());
    g.over = false;
    if (!operation || !g.enabled) return g.using_ = false;
    const int op = std::strcmp(operation, "translate") == 0 ? 0
                   : std::strcmp(operation, "rotate") == 0  ? 1
                   : std::strcmp(operation, "scale") == 0   ? 2
                                                            : -1;
    if (op < 0) return g.using_ = false;
    // Without an identity the matrix's address stands for it, so the caller must then pass the
    // same storage for the whole drag.
    const unsigned long long target = identity ? identity : reinterpret_cast<uintptr_t>(matrix);
    // Scale stays on the matrix's own axes even in world mode, since it multiplies one column.
    const bool world = mode && std::strcmp(mode, "world") == 0 && op != 2;
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec4 rect = g.rect_set ? g.rect : ImVec4(0, 0, io.DisplaySize.x, io.DisplaySize.y);
    const bool y_down = projection[5] < 0.0f;
    const mat4 pv = mat4(projection) * mat4(view);

    // The matrix the handles stand on: the drag's start while dragging this one.
    const bool dragging = g.axis >= 0 && g.target == target;
    // Axes and origin stay at the drag's start; taken from the matrix being changed, they would
    // shift under the pointer and feed each step into the next.
    const f32* base = dragging ? g.start : matrix;
    const f32 origin[3] = {base[12], base[13], base[14]};
    f32 axes[3][3];
    for (int a = 0; a < 3; ++a) {
        const f32 v[3] = {base[a * 4], base[a * 4 + 1], base[a * 4 + 2]};
        const f32 n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Own axes are normalised so that a scaled matrix does not stretch its handles; a column
        // of length 0 gives a zero axis instead of a division by zero.
        for (int i = 0; i < 3; ++i) axes[a][i] = world ? (i == a ? 1.0f : 0.0f) : (n > 0 ? v[i] / n : 0.0f);
    }
    const Projected centre = project(pv, origin, rect, y_down);
    // With the origin out of view nothing is drawn or changed, but a drag under way keeps its axis
    // and can go on later.
    if (!centre.visible) return g.using_ = dragging;
    // A handle's world length: a fixed share of the height at the origin's depth.
    const f32* m = pv.data();
    const f32 w = m[3] * origin[0] + m[7] * origin[1] + m[11] * origin[2] + m[15];
    // Undoes the projection's scale and the divide by w: with projection[5] = 2 and w = 8 the
    // length is 0.25 * 8 / 2 = 1 world unit, whatever the distance on screen.
    const f32 length = kHandleNdc * w / std::fmax(std::fabs(projection[5]), 1e-6f);
    Projected ends[3];
    for (int a = 0; a < 3; ++a) {
        const f32 p[3] = {origin[0] + axes[a][0] * length, origin[1] + axes[a][1] * length,
                          origin[2] + axes[a][2] * length};
        ends[a] = project(pv, p, rect, y_down);
    }
    int hovered = -1;
    // The last axis within reach wins, so near the centre, where all three meet, z is taken before
    // y and x.
    for (int a = 0; a < 3; ++a)
        if (ends[a].visible && distance_to_segment(io.MousePos, centre.p, ends[a].p) < kPickPixels)
            hovered = a;
    // Asks for no drag on any target, so of two overlapping gizmos the first one called takes the
    // click.
    if (!dragging && g.axis < 0 && hovered >= 0 && ImGui::IsMouseClicked(0)) {
        g.axis = hovered;
        g.target = target;
        g.start_mouse = io.MousePos;
        std::memcpy(g.start, matrix, sizeof(g.start));
    }
    bool changed = false;
    if (g.axis >= 0 && g.target == target) {
        // On release the matrix keeps what the previous call wrote.
        if (!io.MouseDown[0]) {
            g.axis = -1;
        } else if (ends[g.axis].visible) {
            const int a = g.axis;
            f32 result[16];
            std::memcpy(result, g.start, sizeof(result));
            const ImVec2 dir(ends[a].p.x - centre.p.x, ends[a].p.y - centre.p.y);
            const f32 pixels = std::sqrt(dir.x * dir.x + dir.y * dir.y);
            const ImVec2 moved(io.MousePos.x - g.start_mouse.x, io.MousePos.y - g.start_mouse.y);
            // A handle seen end-on has almost no direction on screen, and dividing by its length
            // would throw the matrix far away.
            if (op == 0 && pixels > 0.5f) {
                // One division by pixels gives the movement along the handle, the second its share
                // of the handle. With dir (50,0), moved (25,10) and length 2 the travel is 1250 /
                // 50 / 50 * 2 = 1.
                const f32 travel = (moved.x * dir.x + moved.y * dir.y) / pixels / pixels * length;
                for (int i = 0; i < 3; ++i) result[12 + i] += axes[a][i] * travel;
            } else if (op == 1) {
                const f32 a0 = std::atan2(g.start_mouse.y - centre.p.y, g.start_mouse.x - centre.p.x);
                const f32 a1 = std::atan2(io.MousePos.y - centre.p.y, io.MousePos.x - centre.p.x);
                // Screen y points down: a sweep that looks anticlockwise is negative here. It turns
                // positively about an axis that points at the viewer.
                const f32 toward = view[2] * axes[a][0] + view[6] * axes[a][1] + view[10] * axes[a][2];
                f32 swept = a1 - a0;
                // atan2 jumps at half a turn: from 3.0 to -3.0 the raw sweep is -6.0, which
                // becomes about +0.28, the short way round.
                if (swept > 3.14159265f) swept -= 6.2831853f;
                if (swept < -3.14159265f) swept += 6.2831853f;
                f32 angle = -swept * (toward >= 0 ? 1.0f : -1.0f) * (y_down ? -1.0f : 1.0f);
                if (!std::isfinite(angle)) angle = 0;
                turn_columns(result, axes[a], angle);
            } else if (op == 2) {
                const f32 d0 = std::hypot(g.start_mouse.x - centre.p.x, g.start_mouse.y - centre.p.y);
                const f32 d1 = std::hypot(io.MousePos.x - centre.p.x, io.MousePos.y - centre.p.y);
                // Grabbed 40 pixels from the centre and now at 60, the axis grows by 1.5. The
                // ratio is never negative, so a drag cannot mirror an axis, and a grab within a
                // pixel of the centre leaves the scale alone.
                const f32 ratio = d0 > 1.0f ? d1 / d0 : 1.0f;
                for (int i = 0; i < 3; ++i) result[a * 4 + i] *= ratio;
            }
            std::memcpy(matrix, result, sizeof(result));
            changed = true;
        }
    }
    g.using_ = g.axis >= 0 && g.target == target;
    g.over = hovered >= 0 || g.using_;
    if (delta) std::memset(delta, 0, 16 * sizeof(f32));

    // The window's list draws into the current window, so the choice depends on where the caller
    // is between Begin and End; the foreground list lies above all windows.
    ImDrawList& d = g.window_list ? *ImGui::GetWindowDrawList() : *ImGui::GetForegroundDrawList();
    const ImU32 colours[3] = {IM_COL32(230, 40, 40, 255), IM_COL32(40, 200, 40, 255),
                              IM_COL32(50, 80, 240, 255)};
    for (int a = 0; a < 3; ++a) {
        if (!ends[a].visible) continue;
        const bool hot = a == hovered || (g.using_ && a == g.axis);
        d.AddLine(centre.p, ends[a].p, hot ? IM_COL32(255, 220, 40, 255) : colours[a], 3.0f);
        if (op == 2)
            d.AddRectFilled(ImVec2(ends[a].p.x - 4, ends[a].p.y - 4),
                            ImVec2(ends[a].p.x + 4, ends[a].p.y + 4), colours[a]);
        else if (op == 1)
            d.AddCircle(ends[a].p, 5.0f, colours[a], 12, 2.0f);
        else
            d.AddCircleFilled(ends[a].p, 4.0f, colours[a], 12);
    }
    return changed;
}

void gizmo_begin_frame() {
    static constexpr const char* kSite = "gizmo_begin_frame";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    GizmoSlot& g = gizmo_of(scope.context());
    // Clears what an earlier frame left, for frames that call no gizmo_manipulate; a drag under
    // way keeps its flags.
    if (g.axis < 0) g.over = g.using_ = false;
}

void gizmo_set_draw_list() {
    static constexpr const char* kSite = "gizmo_set_draw_list";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (scope) gizmo_of(scope.context()).window_list = true;
}

void gizmo_set_rect(float x, float y, float width, float height) {
    static constexpr const char* kSite = "gizmo_set_rect";
    journal_call(kSite, "%g %g %g %g", double(x), double(y), double(width), double(height));
    GuiScope scope(kSite, false);
    if (!scope) return;
    // A refused rectangle leaves the earlier one in force.
    if (!coord_ok(x) || !coord_ok(y) || !coord_ok(width) || !coord_ok(height) || width <= 0 || height <= 0) {
        fail(kSite, "a gizmo rectangle of %g, %g, %g x %g", double(x), double(y), double(width),
             double(height));
        return;
    }
    GizmoSlot& g = gizmo_of(scope.context());
    g.rect = ImVec4(x, y, width, height);
    g.rect_set = true;
}

void gizmo_enable(bool enable) {
    static constexpr const char* kSite = "gizmo_enable";
    journal_call(kSite, "%d", enable ? 1 : 0);
    GuiScope scope(kSite, false);
    if (!scope) return;
    GizmoSlot& g = gizmo_of(scope.context());
    g.enabled = enable;
    // Ending the drag here means that enabling again with the button still held does not resume
    // it; a new click is needed.
    if (!enable) {
        g.axis = -1;
        g.over = g.using_ = false;
    }
}

bool gizmo_is_over() {
    static constexpr const char* kSite = "gizmo_is_over";
    journal_call(kSite);
    // An answer from find_answer is returned before the context is touched, so the slot is not
    // consulted.
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    return scope && gizmo_of(scope.context()).over;
}

bool gizmo_is_using() {
    static constexpr const char* kSite = "gizmo_is_using";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    return scope && gizmo_of(scope.context()).using_;
}

}  // namespace tdc::imgui
