// The rotation gizmo: a drag across the ball turns the quaternion about the axis the drag implies,
// the exported forms' outputs, and the script forms' fixed results.

#include <cmath>

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdn/imgui.h"
#include "tdn/object.h"

namespace gui_draw_test {
namespace {

class GuiGizmoQuat : public GuiDrawTest {
protected:
    // One frame with the mouse at x, y: the ball of 200 pixels at the window's padding (8, 8), so its
    // centre is at 108, 108.
    bool ball(int x, int y, bool down, float* q, float* q_out, float* m_out) {
        lua.run("td_imgui.frame_begin_v2(640, 480, " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                (down ? "true" : "false") +
                ", false, 0, 0.02) td_imgui.window_begin('w', 0, 0, 400, 300, 1, 1, 0)");
        const bool ok = tdn_imgui_imguizmoquat3d_v2("ball", 200, 0, q, q_out, m_out);
        lua.run("td_imgui.window_end() td_imgui.frame_end()");
        return ok;
    }
};

TEST_F(GuiGizmoQuat, ADragAcrossTheBallTurnsAboutTheExpectedAxis) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    struct Row {
        const char* what;
        int dx, dy;
        float axis[3];  // the sign of the quaternion's x, y, z
    };
    const Row rows[] = {
        {"to the right: about +y", 40, 0, {0, 1, 0}},
        {"to the left: about -y", -40, 0, {0, -1, 0}},
        {"downward: about +x", 0, 40, {1, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        float q[4] = {0, 0, 0, 1}, out[4] = {};
        ball(108, 108, false, q, out, nullptr);
        ball(108, 108, true, q, out, nullptr);
        ball(108 + r.dx, 108 + r.dy, true, q, out, nullptr);
        ball(108 + r.dx, 108 + r.dy, false, q, out, nullptr);
        for (int i = 0; i < 3; ++i) {
            if (r.axis[i] == 0)
                EXPECT_NEAR(q[i], 0.0f, 1e-4f) << i;
            else
                EXPECT_GT(q[i] * r.axis[i], 0.05f) << i;
        }
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-4f);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], q[i]);
    }
}

TEST_F(GuiGizmoQuat, OutputsAreFilledOnlyWhenGivenAndAZeroQuaternionIsTheIdentity) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    float q[4] = {0, 0, 0, 0}, m[16];
    for (float& v : m) v = 7.0f;
    EXPECT_TRUE(ball(500, 500, false, q, nullptr, m));
    EXPECT_EQ(q[3], 1.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    float scaled[4] = {0, 0, 0, 2};
    EXPECT_TRUE(ball(500, 500, false, scaled, nullptr, nullptr));
    EXPECT_EQ(scaled[3], 1.0f);
    EXPECT_FALSE(tdn_imgui_imguizmoquat3d_v2("b", 100, 0, nullptr, nullptr, nullptr));
    EXPECT_TRUE(traced("no quaternion to turn"));
    // The script forms: exactly four and sixteen numbers, also without a label or a frame.
    EXPECT_EQ(values("return td_imgui.imguizmoquat_gizmo3d_v2(nil, 100, 0, 0, 0, 0, 1)"), "0.0 0.0 0.0 0.0");
    EXPECT_EQ(values("return select('#', td_imgui.imguizmoquat_gizmo3d_v3(nil, 100, 0, 0, 0, 0, 1))"), "16");
    EXPECT_EQ(values("td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) "
                     "local r = table.pack(td_imgui.imguizmoquat_gizmo3d_v2('b', 100, 5, 0, 0, 0, 0)) "
                     "td_imgui.frame_end() return table.unpack(r, 1, r.n)"),
              "0.0 0.0 0.0 1.0");
    // On an object: its orientation is written back, and kept outside a frame.
    int object = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    EXPECT_TRUE(tdn_imgui_imguizmoquat3d_v1("o", 100, 1, object));
    EXPECT_FALSE(tdn_imgui_imguizmoquat3d_v1("o", 100, 1, 99999));
    const float half = std::sqrt(0.5f);
    ASSERT_TRUE(tdn_object_set_orientation(object, 0, half, 0, half));
    EXPECT_TRUE(tdn_imgui_imguizmoquat3d_v1("o", 100, 1, object));  // outside a frame
    float x = 0, y = 0, z = 0, w = 0;
    ASSERT_TRUE(tdn_object_get_orientation(object, &x, &y, &z, &w));
    EXPECT_NEAR(y, half, 1e-6f);
    EXPECT_NEAR(w, half, 1e-6f);
    EXPECT_EQ(values("td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) "
                     "td_imgui.imguizmoquat_gizmo3d_v1('o', 100, 2, " +
                     std::to_string(object) +
                     ") td_imgui.frame_end() return td_imgui.imguizmoquat_gizmo3d_v1('o', 0/0, 0, " +
                     std::to_string(object) + ")"),
              "");
}

}  // namespace
}  // namespace gui_draw_test
