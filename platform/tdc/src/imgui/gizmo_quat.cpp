// The rotation gizmo: a virtual trackball turning a quaternion, drawn as turned axes, a cube or an
// arrow.

#include <cmath>

#include "gui_calls.h"
#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

// Turns the caller's quaternion by dragging on an invisible button treated as a ball.
// imguizmoquat_gizmo3d normalises the input, lifts the previous and present mouse positions onto
// the ball with on_ball, and has turn give the rotation between them, which multiply puts in front
// of the old one. The result is drawn, then written back and, on request, copied out as a
// quaternion or matrix. No state is kept here between calls: the caller's quaternion carries the
// rotation.
constexpr f32 kDefaultSize = 128.0f;
constexpr f32 kMaxSize = 2048.0f;

// The default is the identity, which normalised and turn return when they have nothing usable.
struct Q {
    f32 x = 0, y = 0, z = 0, w = 1;
};
struct V {
    f32 x = 0, y = 0, z = 0;
};

// A quaternion near length 0 or not finite becomes the identity; (0, 0, 0, 2) becomes (0, 0, 0,
// 1).
Q normalised(const f32* q) {
    const f32 n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!std::isfinite(n) || n < 1e-12f) return {};
    return {q[0] / n, q[1] / n, q[2] / n, q[3] / n};
}

// The product a * b turns by b first and then by a.
Q multiply(const Q& a, const Q& b) {
    return {a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y, a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
            a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Holds only for a unit q, so callers normalise first.
V rotate(const Q& q, const V& v) {
    // v + 2 w (q x v) + 2 q x (q x v)
    const V t{2 * (q.y * v.z - q.z * v.y), 2 * (q.z * v.x - q.x * v.z), 2 * (q.x * v.y - q.y * v.x)};
    return {v.x + q.w * t.x + (q.y * t.z - q.z * t.y), v.y + q.w * t.y + (q.z * t.x - q.x * t.z),
            v.z + q.w * t.z + (q.x * t.y - q.y * t.x)};
}

// A point of the widget on the trackball's sphere (outside the ball: on its rim).
V on_ball(ImVec2 p, ImVec2 centre, f32 radius) {
    // y is flipped because screen y points down. With radius 62, a point 31 pixels above the
    // centre gives y = 0.5 and z = 0.866.
    V v{(p.x - centre.x) / radius, (centre.y - p.y) / radius, 0};
    const f32 d2 = v.x * v.x + v.y * v.y;
    if (d2 <= 1.0f) {
        v.z = std::sqrt(1.0f - d2);
    } else {
        // On the rim z stays 0, so dragging round outside the ball rolls about the view axis.
        const f32 d = std::sqrt(d2);
        v.x /= d;
        v.y /= d;
    }
    return v;
}

// The turn that carries a onto b about their common normal.
Q turn(const V& a, const V& b) {
    const V axis{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const f32 s = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Equal or opposite points have no common normal, and the division by s below would fail.
    if (s < 1e-7f) return {};
    const f32 angle = std::atan2(s, a.x * b.x + a.y * b.y + a.z * b.z);
    // Dividing by s makes the axis unit length. From (1,0,0) to (0,1,0) s is 1 and the angle 90
    // degrees, giving (0, 0, 0.707, 0.707).
    const f32 h = std::sin(angle * 0.5f) / s;
    return {axis.x * h, axis.y * h, axis.z * h, std::cos(angle * 0.5f)};
}

ImVec2 screen(const V& v, ImVec2 centre, f32 radius) {
    return ImVec2(centre.x + v.x * radius, centre.y - v.y * radius);
}

void draw(ImDrawList& d, const Q& q, ImVec2 centre, f32 radius, int mode) {
    d.AddCircle(centre, radius, IM_COL32(160, 160, 160, 255), 48, 1.0f);
    if (mode == 1) {
        // A corner lies 0.55 * sqrt(3) = 0.95 from the centre, so the cube stays inside the circle
        // however it is turned.
        const f32 h = 0.55f;
        V corner[8];
        // The bits of i pick the signs of x, y and z: i = 5 is (h, -h, h).
        for (int i = 0; i < 8; ++i) corner[i] = rotate(q, V{i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
        // Joining a corner only to those with one more bit set draws each of the 12 edges once.
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4})
                if (!(i & bit))
                    d.AddLine(screen(corner[i], centre, radius), screen(corner[i | bit], centre, radius),
                              IM_COL32(230, 230, 230, 255), 1.5f);
    } else if (mode == 2) {
        const V tip = rotate(q, V{0, 0, 0.9f});
        d.AddLine(centre, screen(tip, centre, radius), IM_COL32(255, 220, 60, 255), 3.0f);
        d.AddCircleFilled(screen(tip, centre, radius), 4.0f, IM_COL32(255, 220, 60, 255));
    } else {
        const ImU32 colours[3] = {IM_COL32(230, 50, 50, 255), IM_COL32(50, 200, 50, 255),
                                  IM_COL32(60, 90, 240, 255)};
        const V axes[3] = {{0.9f, 0, 0}, {0, 0.9f, 0}, {0, 0, 0.9f}};
        for (int i = 0; i < 3; ++i)
            d.AddLine(centre, screen(rotate(q, axes[i]), centre, radius), colours[i], 2.0f);
    }
}

}  // namespace

bool imguizmoquat_gizmo3d(const char* label, float* quaternion, float size, int mode, float* quaternion_out,
                          float* matrix_out) {
    static constexpr const char* kSite = "imguizmoquat_gizmo3d";
    journal_call(kSite, "%s %g %d %s %s", text_or_null(label), static_cast<double>(size), mode,
                 quaternion_out ? "q" : "-", matrix_out ? "m" : "-");
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (!quaternion) return fail(kSite, "no quaternion to turn");
    const f32 side = std::isfinite(size) && size > 0.0f ? std::fmin(size, kMaxSize) : kDefaultSize;
    Q q = normalised(quaternion);
    // Read before the button, which moves the cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(Label(kSite, label).get(), ImVec2(side, side));
    const ImVec2 centre(at.x + side * 0.5f, at.y + side * 0.5f);
    // Leaves a margin of 2 pixels, so a side of 128 gives 62; the floor of 1 keeps on_ball from
    // dividing by 0.
    const f32 radius = side * 0.5f - 2.0f > 1.0f ? side * 0.5f - 2.0f : 1.0f;
    bool turned = false;
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActive() && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f)) {
        const ImVec2 now = io.MousePos;
        const ImVec2 before(now.x - io.MouseDelta.x, now.y - io.MouseDelta.y);
        const Q dq = turn(on_ball(before, centre, radius), on_ball(now, centre, radius));
        // The new turn goes on the left because it is measured in the view's axes, not the
        // object's.
        const Q next = multiply(dq, q);
        const f32 raw[4] = {next.x, next.y, next.z, next.w};
        // Renormalised so that rounding does not build up over a long drag.
        q = normalised(raw);
        turned = true;
    }
    draw(*ImGui::GetWindowDrawList(), q, centre, radius, mode == 1 || mode == 2 ? mode : 0);
    // Written back even without a turn, so the caller's quaternion comes out normalised although
    // the result is false.
    quaternion[0] = q.x;
    quaternion[1] = q.y;
    quaternion[2] = q.z;
    quaternion[3] = q.w;
    if (quaternion_out)
        for (int i = 0; i < 4; ++i) quaternion_out[i] = quaternion[i];
    if (matrix_out) {
        // The columns of a rotation matrix are the turned unit axes.
        const V cols[3] = {rotate(q, V{1, 0, 0}), rotate(q, V{0, 1, 0}), rotate(q, V{0, 0, 1})};
        for (int c = 0; c < 3; ++c) {
            matrix_out[c * 4] = cols[c].x;
            matrix_out[c * 4 + 1] = cols[c].y;
            matrix_out[c * 4 + 2] = cols[c].z;
            matrix_out[c * 4 + 3] = 0.0f;
        }
        matrix_out[12] = matrix_out[13] = matrix_out[14] = 0.0f;
        matrix_out[15] = 1.0f;
    }
    return turned;
}

}  // namespace tdc::imgui
