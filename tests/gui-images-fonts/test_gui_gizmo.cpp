// The transform gizmo driven by a synthetic mouse: moving, turning and scaling along a handle, the
// world mode on a parented object, and what draws nothing.

#include <cmath>

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdn/camera.h"
#include "tdn/imgui.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace gui_draw_test {
namespace {

class GuiGizmo : public GuiDrawTest {
protected:
    void SetUp() override {
        GuiDrawTest::SetUp();
        window_ = create();
        ASSERT_NE(window_, 0u);
        lua.run("td_imgui.init()");
        // The camera on +z looking at the origin: x to the right, y up on the screen of 640 x 480.
        ASSERT_TRUE(TDN_C_Camera_Create_Perspective_Default_Settings(&camera_, 0, 0, 10, 0, 0, 0));
        ASSERT_TRUE(tdn_object_create(&object_));
    }
    // One frame of the gizmo with the mouse at x, y; the call's answer.
    std::string gizmo(int x, int y, bool down, const char* operation, const char* mode, int object = 0,
                      const std::string& before = "") {
        return values(
            "td_imgui.frame_begin_v2(640, 480, " + std::to_string(x) + ", " + std::to_string(y) + ", " +
            (down ? "true" : "false") + ", false, 0, 0.02) td_imgui.gizmo_begin_frame() " + before +
            " local r = td_imgui.gizmo_manipulate(" + std::to_string(camera_) + ", " +
            std::to_string(object ? object : object_) + ", '" + operation + "', '" + mode +
            "') local o, u = td_imgui.gizmo_is_over(), td_imgui.gizmo_is_using() td_imgui.frame_end() "
            "td_imgui.frame_render() return r, o, u");
    }
    // Hover, press at the start, drag to the end, release.
    void drag(int x0, int y0, int x1, int y1, const char* operation, const char* mode, int object = 0) {
        gizmo(x0, y0, false, operation, mode, object);
        gizmo(x0, y0, true, operation, mode, object);
        EXPECT_EQ(gizmo(x1, y1, true, operation, mode, object), "1 1 1");
        gizmo(x1, y1, false, operation, mode, object);
    }
    std::vector<float> components(int object = 0) {
        std::vector<float> c(9);
        EXPECT_TRUE(tdn_imgui_gizmo_decompose_matrix_to_components(object ? object : object_, c.data(),
                                                                   c.data() + 3, c.data() + 6));
        return c;
    }
    // The object's own transform: at x, y, z turned by `yaw` degrees about y.
    static void place(int object, float x, float y, float z, float yaw = 0) {
        float t[3] = {x, y, z}, r[3] = {0, yaw, 0}, s[3] = {1, 1, 1};
        ASSERT_TRUE(tdn_imgui_gizmo_recompose_matrix_from_components(object, t, r, s));
    }
    tdc::u32 window_ = 0;
    int camera_ = 0, object_ = 0;
};

TEST_F(GuiGizmo, DraggingTheXHandleMovesAndScalesAlongXOnly) {
    // The x handle runs from the centre (320, 240) about 60 pixels to the right.
    EXPECT_EQ(gizmo(350, 240, false, "translate", "local"), "1 1 0");
    EXPECT_GT(count_of_colour(drawn(window_), 0xff2828e6u), 0u);
    drag(350, 240, 380, 240, "translate", "local");
    const std::vector<float> moved = components();
    EXPECT_GT(moved[0], 0.5f);
    EXPECT_NEAR(moved[1], 0.0f, 1e-5f);
    EXPECT_NEAR(moved[2], 0.0f, 1e-5f);
    // Scale: from 30 to 60 pixels from the origin doubles x, and x only.
    int other = 0;
    ASSERT_TRUE(tdn_object_create(&other));
    drag(350, 240, 380, 240, "scale", "local", other);
    const std::vector<float> scaled = components(other);
    EXPECT_NEAR(scaled[6], 2.0f, 1e-4f);
    EXPECT_NEAR(scaled[7], 1.0f, 1e-6f);
    EXPECT_NEAR(scaled[8], 1.0f, 1e-6f);
    // Away from the handles nothing is over or used, and nothing changes.
    EXPECT_EQ(gizmo(10, 10, false, "translate", "local"), "1 0 0");
}

TEST_F(GuiGizmo, ATurnFollowsTheSweptAnglesSign) {
    // The object turned 45 degrees about x: its z handle points down the screen and at the viewer.
    struct Row {
        const char* what;
        int to_x;
        float sign;  // of the turned x axis's y
    };
    for (const Row& r : {Row{"anticlockwise", 345, 1.0f}, Row{"clockwise", 295, -1.0f}}) {
        SCOPED_TRACE(r.what);
        int o = 0;
        ASSERT_TRUE(tdn_object_create(&o));
        ASSERT_TRUE(tdn_object_set_orientation(o, std::sin(0.3927f), 0, 0, std::cos(0.3927f)));
        drag(320, 265, r.to_x, 265, "rotate", "local", o);
        float t[3], a[3], s[3], m[16];
        ASSERT_TRUE(tdn_imgui_gizmo_decompose_matrix_to_components(o, t, a, s));
        tdc::imgui::gizmo_recompose_matrix_from_components(t, a, s, m);
        EXPECT_GT(m[1] * r.sign, 0.3f);
        EXPECT_NEAR(t[0], 0.0f, 1e-5f);
    }
}

TEST_F(GuiGizmo, WorldModeOnAChildKeepsItsOwnTransformAndMovesAlongWorldX) {
    int parent = 0, child = 0;
    ASSERT_TRUE(tdn_object_create(&parent));
    ASSERT_TRUE(tdn_object_create(&child));
    ASSERT_TRUE(tdn_node_add_child(parent, child));
    place(parent, 5, 0, 0, 90);
    place(child, 1, 0, 0);
    const std::vector<float> own = components(child);
    for (int i = 0; i < 10; ++i) gizmo(10, 10, false, "translate", "world", child);
    const std::vector<float> after = components(child);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(after[i], own[i], 1e-4f) << i;
    // Its absolute place (5, 0, -1) projects to about (509, 240); world x runs to the right of it.
    float x0, y0, z0, x1, y1, z1;
    ASSERT_TRUE(tdn_object_get_absolute_position(child, &x0, &y0, &z0));
    EXPECT_NEAR(x0, 5.0f, 1e-4f);
    drag(560, 240, 590, 240, "translate", "world", child);
    ASSERT_TRUE(tdn_object_get_absolute_position(child, &x1, &y1, &z1));
    EXPECT_GT(x1 - x0, 0.2f);
    EXPECT_NEAR(y1, y0, 1e-4f);
    EXPECT_NEAR(z1, z0, 1e-4f);
}

TEST_F(GuiGizmo, DisabledUnknownAndBehindTheCameraDrawNothing) {
    const auto handles = [&] { return count_of_colour(drawn(window_), 0xff2828e6u); };
    gizmo(350, 240, false, "translate", "local", 0, "td_imgui.gizmo_enable(0)");
    EXPECT_EQ(handles(), 0u);
    lua.run("td_imgui.gizmo_enable(1)");
    EXPECT_EQ(gizmo(350, 240, false, "stretch", "local"), "1 0 0");
    EXPECT_EQ(handles(), 0u);
    int behind = 0;
    ASSERT_TRUE(tdn_object_create(&behind));
    place(behind, 0, 0, 20);
    gizmo(350, 240, false, "translate", "local", behind);
    EXPECT_EQ(handles(), 0u);
    // Ids of other kinds: false, nothing drawn; a camera as object is a 3D object too.
    EXPECT_EQ(
        values(
            "td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) local a = td_imgui.gizmo_manipulate(" +
            std::to_string(object_) + ", " + std::to_string(object_) +
            ", 'translate', 'local') local b = td_imgui.gizmo_manipulate(" + std::to_string(camera_) +
            ", 99999, 'translate', 'local') td_imgui.frame_end() return a, b"),
        "0 0");
    // The set rectangle: the handles follow it.
    gizmo(350, 240, false, "translate", "local", 0, "td_imgui.gizmo_set_rect(0, 0, 320, 240)");
    EXPECT_NEAR(least_of_colour(drawn(window_), 0xff2828e6u).first, 160.0f, 3.0f);
}

}  // namespace
}  // namespace gui_draw_test
