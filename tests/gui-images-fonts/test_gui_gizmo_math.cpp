// The transform gizmo's decomposition and recomposition: the round trip of a table of transforms,
// the exports on an object's own transform, and the script forms' fixed results.

#include <cmath>

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdn/imgui.h"
#include "tdn/object.h"

namespace gui_draw_test {
namespace {

using GuiGizmoMath = GuiDrawTest;

// Checks that splitting a matrix into translation, angles and scales, and building it again, loses
// nothing. The first test compares rebuilt matrices instead of the components, since a mirrored or
// zero-scaled matrix has more than one valid set of angles and scales. The second works on one
// live object: a script writes its transform and reads it back, and the later C calls rely on what
// that script left, the position 1, 2, 3 and the scale 2.
TEST(GizmoMath, DecomposeThenRecomposeGivesTheMatrixBack) {
    struct Row {
        const char* what;
        float t[3], r[3], s[3];
    };
    const Row rows[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"moved", {1, -2, 3.5f}, {0, 0, 0}, {1, 1, 1}},
        {"turned about each axis", {0, 0, 0}, {30, -40, 125}, {1, 1, 1}},
        {"turned and scaled", {4, 5, 6}, {-170, 80, 10}, {2, 0.5f, 3}},
        {"at 90 degrees about y", {0, 0, 0}, {20, 90, 0}, {1, 2, 1}},
        {"mirrored", {1, 1, 1}, {10, 20, 30}, {-1, 1, 1}},
        {"mirrored twice", {0, 0, 0}, {10, 20, 30}, {-2, -1, 1}},
        {"a zero scale", {0, 0, 0}, {10, 20, 30}, {0, 1, 1}},
        {"every scale zero", {7, 8, 9}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        float m[16], t[3], a[3], s[3], back[16];
        ASSERT_TRUE(tdc::imgui::gizmo_recompose_matrix_from_components(r.t, r.r, r.s, m));
        ASSERT_TRUE(tdc::imgui::gizmo_decompose_matrix_to_components(m, t, a, s));
        for (int i = 0; i < 3; ++i) {
            // A zero scale leaves an axis of length zero, and dividing by that length to find its
            // direction would give NaN.
            EXPECT_FALSE(std::isnan(a[i]) || std::isnan(s[i]));
            EXPECT_FLOAT_EQ(t[i], r.t[i]);
        }
        // Scales of -2, -1, 1 equal a half turn about z with scales 2, 1, 1, so the components may
        // differ from the row while the matrix built from them agrees.
        ASSERT_TRUE(tdc::imgui::gizmo_recompose_matrix_from_components(t, a, s, back));
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(back[i], m[i], 1e-5f) << i;
    }
    // The angles of a plain turn come back as given; x is turned first.
    float m[16], t[3], a[3], s[3];
    // With unit scales and a y angle between -90 and 90 degrees the usual set of angles is unique,
    // so here they can be compared directly.
    const float t0[3] = {0, 0, 0}, r0[3] = {30, -40, 125}, s0[3] = {1, 1, 1};
    tdc::imgui::gizmo_recompose_matrix_from_components(t0, r0, s0, m);
    tdc::imgui::gizmo_decompose_matrix_to_components(m, t, a, s);
    EXPECT_NEAR(a[0], 30, 1e-3);
    EXPECT_NEAR(a[1], -40, 1e-3);
    EXPECT_NEAR(a[2], 125, 1e-3);
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0). The turned x axis lies in m[0] to m[2],
    // so m[1] is 1; turning the other way would give -1.
    const float rz[3] = {0, 0, 90};
    tdc::imgui::gizmo_recompose_matrix_from_components(t0, rz, s0, m);
    EXPECT_NEAR(m[1], 1.0f, 1e-6f);  // x turned onto y
}

TEST_F(GuiGizmoMath, TheExportsWorkOnTheObjectsOwnTransform) {
    ASSERT_NE(create(), 0u);
    int object = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    const std::string o = std::to_string(object);
    EXPECT_EQ(values("td_imgui.gizmo_recompose_matrix_from_components(" + o +
                     ", 1, 2, 3, 0, 0, 90, 2, 2, 2) return td_imgui.gizmo_decompose_matrix_to_components(" +
                     o + ")"),
              "1.0 2.0 3.0 0.0 0.0 90.0 2.0 2.0 2.0");
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
    // Nine zeros for an id that is no object; recompose of one changes nothing.
    EXPECT_EQ(values("return td_imgui.gizmo_decompose_matrix_to_components(99999)"),
              "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0");
    // Null and non-finite components change nothing; null outputs are skipped.
    float t[3] = {5, 5, 5}, r[3] = {0, 0, 0}, s[3] = {1, 1, 1}, nan3[3] = {NAN, 0, 0};
    // Each call spoils one argument and keeps the others valid, so a refusal has a single cause.
    EXPECT_FALSE(tdn_imgui_gizmo_recompose_matrix_from_components(object, nullptr, r, s));
    EXPECT_FALSE(tdn_imgui_gizmo_recompose_matrix_from_components(object, t, nullptr, s));
    EXPECT_FALSE(tdn_imgui_gizmo_recompose_matrix_from_components(object, t, r, nullptr));
    EXPECT_FALSE(tdn_imgui_gizmo_recompose_matrix_from_components(object, t, nan3, s));
    EXPECT_FALSE(tdn_imgui_gizmo_recompose_matrix_from_components(99999, t, r, s));
    EXPECT_TRUE(traced("a component or the matrix is missing"));
    // The refused calls that had a position carried 5, 5, 5; an x of 1 shows that none of them
    // wrote it.
    ASSERT_TRUE(tdn_object_get_position(object, &x, &y, &z));
    EXPECT_EQ(x, 1.0f);
    float only_scale[3] = {};
    EXPECT_TRUE(tdn_imgui_gizmo_decompose_matrix_to_components(object, nullptr, nullptr, only_scale));
    EXPECT_FLOAT_EQ(only_scale[0], 2.0f);
    EXPECT_FALSE(tdn_imgui_gizmo_decompose_matrix_to_components(99999, t, r, s));
}

}  // namespace
}  // namespace gui_draw_test
