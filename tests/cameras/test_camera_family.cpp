// The exported camera family and td_camera: the default cameras, matrices in and out, reflections,
// the Euler angles, the flight path, frustum checks of objects, binding and the fixed-function
// matrices on the recording renderer, and the exact type test.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "objects/objects_fixture.h"
#include "tdc/camera.h"
#include "tdc/journal.h"
#include "tdn/camera.h"
#include "tdn/object.h"

namespace {

using objects_test::ObjectsTest;

// Tolerance for matrix elements and for computed vectors, such as the view direction.
constexpr float kEps = 1e-4f;

// Gives each test one window and short ways to the objects behind the exported functions. A test
// calls a function by id, then reads the tdc::Camera or the recording renderer directly, so a
// setter is not checked only through its own getter.
class CameraFamily : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        w = add_window();
    }
    void TearDown() override {
        // The journal is one shared object that outlives the test. Left on or filled, it would
        // carry this test's entries into the next one.
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        ObjectsTest::TearDown();
    }
    // Passes window id 0 when no window is named. The result is the live node, so reads through it
    // see what the exported functions have just stored.
    tdc::Camera* camera(int id, tdn::Window3d* window = nullptr) {
        return tdn::window3d_get_node_of_type_by_id<tdc::Camera>(kernel(), window ? window->id : 0,
                                                                 static_cast<u32>(id), tdc::NODE_TYPE_CAMERA);
    }
    // An unchecked cast: it holds only as long as the fixture's windows carry a NullRenderer.
    tdc::NullRenderer* renderer(tdn::Window3d* window = nullptr) {
        return static_cast<tdc::NullRenderer*>((window ? window : w)->renderer);
    }
    // A field of view of 60, aspect 1, near 1 and far 100. The check is an EXPECT because the
    // function returns a value, so a failed creation is reported but the test goes on with the id
    // as it stands.
    int make_camera() {
        int id = 0;
        EXPECT_TRUE(TDN_C_Camera_Create_Perspective(&id, 60, 1, 1, 100));
        return id;
    }
    static void expect_matrix(const float* actual, const float* expected) {
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], kEps) << "element " << i;
    }
    tdn::Window3d* w = nullptr;
};

TEST_F(CameraFamily, DefaultPerspectiveTakesTheWindowsSize) {
    struct Case {
        const char* what;
        tdc::u32 width, height;
        float aspect;
    };
    // A height of 0 would make the aspect a division by zero; the expected answer is then 1, while
    // 800 by 600 gives 1.333.
    const Case cases[] = {{"800 x 600", 800, 600, 800.0f / 600.0f}, {"height 0", 800, 0, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->render_window->update_size(c.width, c.height);
        int id = 0;
        // Placed at 0, 0, 5 and aimed at the origin: the way there is 0, 0, -5, which normalised
        // gives the view z of -1 checked below.
        ASSERT_TRUE(TDN_C_Camera_Create_Perspective_Default_Settings(&id, 0, 0, 5, 0, 0, 0));
        tdc::Camera* cam = camera(id);
        ASSERT_NE(cam, nullptr);
        const tdc::ProjectionParams& p = cam->get_projection_params();
        EXPECT_FLOAT_EQ(p.aspect, c.aspect);
        EXPECT_EQ(p.fov, 60.0f);
        EXPECT_EQ(p.znear, 1.0f);
        EXPECT_EQ(p.zfar, 1000.0f);
        const int* vp = cam->get_viewport();
        EXPECT_EQ(std::vector<int>(vp, vp + 4),
                  (std::vector<int>{0, 0, static_cast<int>(c.width), static_cast<int>(c.height)}));
        // Started at 9, which none of the expected components is, so an output left unwritten is
        // noticed.
        float x = 9, y = 9, z = 9;
        ASSERT_TRUE(tdn_camera_get_up(id, x, y, z));
        EXPECT_NEAR(x, 0, kEps);
        EXPECT_NEAR(y, 1, kEps);
        EXPECT_NEAR(z, 0, kEps);
        ASSERT_TRUE(tdn_camera_get_position(id, x, y, z));
        EXPECT_EQ(z, 5.0f);
        ASSERT_TRUE(tdn_camera_get_view(id, x, y, z));
        EXPECT_NEAR(z, -1, kEps);
    }
    // Position and target differ here, so a view direction exists; only the place to store the id
    // is left out.
    EXPECT_TRUE(TDN_C_Camera_Create_Perspective_Default_Settings(nullptr, 0, 0, 0, 0, 0, -1));  // id optional
}

TEST_F(CameraFamily, DefaultOrthographicCoversTheWindowsPixels) {
    w->render_window->update_size(800, 600);
    // Made through the script entry, which hands the new id back as its result.
    const std::string id = eval("return td_camera.create_orthographic()");
    tdc::Camera* cam = camera(std::stoi(id));
    ASSERT_NE(cam, nullptr);
    const tdc::ProjectionParams& p = cam->get_projection_params();
    EXPECT_EQ(p.kind, tdc::PROJECTION_ORTHO);
    // The window's size is split evenly about the centre: 800 wide gives -400 to 400, 600 high
    // gives -300 to 300, so one unit is one pixel.
    EXPECT_EQ(p.left, -400.0f);
    EXPECT_EQ(p.right, 400.0f);
    EXPECT_EQ(p.bottom, -300.0f);
    EXPECT_EQ(p.top, 300.0f);
    EXPECT_EQ(p.znear, 1.0f);
    EXPECT_EQ(p.zfar, -1.0f);
    EXPECT_EQ(cam->get_position(), tdc::vec4(0, 0, 1, 1));
    EXPECT_EQ(cam->get_viewport()[2], 800);
    EXPECT_EQ(cam->get_viewport()[3], 600);
}

// Has no window at the start, unlike CameraFamily, so the creators have no size to read and no
// window to put the camera in.
class CameraWithoutWindow : public ObjectsTest {};

TEST_F(CameraWithoutWindow, DefaultCamerasStayInTheSceneRegistry) {
    int persp = 0, ortho = 0;
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective_Default_Settings(&persp, 0, 0, 0, 0, 0, -1));
    ASSERT_TRUE(TDN_C_Camera_Create_Ortho_Default_Settings(&ortho));
    // With no window to ask, the node is fetched from the scene registry. It comes back as a
    // general node, hence the checked cast to a camera.
    auto* node =
        dynamic_cast<tdc::Camera*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(persp)));
    ASSERT_NE(node, nullptr);
    // No window means no size: the aspect falls back to 1 and the viewport stays 0 wide.
    EXPECT_EQ(node->get_projection_params().aspect, 1.0f);
    EXPECT_EQ(node->get_viewport()[2], 0);
    // An owner key of 0 marks a record that belongs to no window.
    EXPECT_EQ(tdn::scene_registry_find_by_id(scene(), static_cast<u32>(ortho))->owner_key, 0u);
    // A window that copies the scene finds them.
    tdn::Window3d* w = add_window();
    // The window has to take over the scene's records first; after that the id works in the
    // ordinary camera functions.
    refresh(w);
    EXPECT_TRUE(tdn_camera_set_position(persp, 1, 2, 3));
}

TEST_F(CameraFamily, MatricesRoundTripAndReflectionsReset) {
    const int id = make_camera();
    float m[16], out[16];
    // Sixteen different values, from -3 to 4.5 in steps of 0.5, so a transposed or shifted copy
    // cannot pass for the right one.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i) * 0.5f - 3.0f;
    ASSERT_TRUE(tdn_camera_set_view_matrix(id, m));
    ASSERT_TRUE(tdn_camera_get_view_matrix(id, out));
    expect_matrix(out, m);
    ASSERT_TRUE(tdn_camera_set_projection_matrix(id, m));
    ASSERT_TRUE(tdn_camera_get_projection_matrix(id, out));
    expect_matrix(out, m);
    // A null matrix is refused here, whereas two of the reflection setters below accept null as a
    // request to reset.
    EXPECT_FALSE(tdn_camera_set_view_matrix(id, nullptr));
    EXPECT_FALSE(tdn_camera_get_projection_matrix(id, nullptr));

    // Through td_camera: 16 arguments after the id, 16 results.
    const std::string ids = std::to_string(id);
    EXPECT_EQ(run("td_camera.set_view_matrix_4x4(" + ids + ", 1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,9,1)"), "");
    // select(13, ...) skips the first twelve results, so the value seen is the x translation, 7,
    // that was set as the 13th matrix argument.
    EXPECT_EQ(eval("return select(13, td_camera.get_view_matrix(" + ids + "))"), "7.0");
    // An id that names no camera still gives 16 results, so a script that unpacks them gets its
    // full count.
    EXPECT_EQ(eval("return select('#', td_camera.get_projection_matrix(0))"), "16");

    tdc::Camera* cam = camera(id);
    const float point[3] = {0, 1, 0}, normal[3] = {0, 1, 0};
    ASSERT_TRUE(tdn_camera_set_reflection_matrix_v1(id, point, normal));
    // Mirroring in the plane y = 1 sends y to 2 - y: the y scale, element 5, is -1 and the y
    // offset, element 13, is 2. The point 0, 1, 0 stays where it is.
    EXPECT_FLOAT_EQ(cam->get_reflection_matrix()[5], -1.0f);
    EXPECT_FLOAT_EQ(cam->get_reflection_matrix()[13], 2.0f);
    EXPECT_TRUE(tdn_camera_set_reflection_matrix_v1(id, point, nullptr));  // one null: the identity
    EXPECT_EQ(cam->get_reflection_matrix(), tdc::mat4());
    const float plane[4] = {1, 0, 0, -2};
    ASSERT_TRUE(tdn_camera_set_reflection_matrix_v2(id, plane));
    // The plane is x - 2 = 0, so x goes to 4 - x and the x offset, element 12, is 4.
    EXPECT_FLOAT_EQ(cam->get_reflection_matrix()[12], 4.0f);
    EXPECT_TRUE(tdn_camera_set_reflection_matrix_v2(id, nullptr));
    EXPECT_EQ(cam->get_reflection_matrix(), tdc::mat4());
    // Unlike the v1 and v2 forms, this one does not read null as the identity: it fails and leaves
    // the matrix alone.
    EXPECT_FALSE(tdn_camera_set_reflection_matrix_v3(id, nullptr));
    ASSERT_TRUE(tdn_camera_set_reflection_matrix_v3(id, m));
    expect_matrix(cam->get_reflection_matrix().data(), m);
    EXPECT_EQ(run("td_camera.reset_reflection_matrix(" + ids + ")"), "");
    EXPECT_EQ(cam->get_reflection_matrix(), tdc::mat4());
}

// Angles equal as directions: 180 and -180 are one.
void expect_angle(float actual, float expected) {
    // std::remainder takes away the nearest multiple of 360: 180 against -180 differ by 360, which
    // leaves 0. A plain difference would fail at the seam.
    EXPECT_NEAR(std::remainder(actual - expected, 360.0f), 0.0f, 1e-3f) << actual << " for " << expected;
}

TEST_F(CameraFamily, EulerAnglesInDegreesFromTheViewVector) {
    const int id = make_camera();
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();  // a zero projection: not compared
    struct Case {
        float x, y, z;  // the view vector
        float pitch, yaw, roll;
    };
    // The expected angles fit pitch = atan2(y, -z), yaw = atan2(x, -z) and roll = atan2(x, -y).
    // For 1, 1, -1 that is atan2(1, 1) = 45, again 45, and atan2(1, -1) = 135. Where both
    // arguments are 0 the angle has no meaning, so the entry is kNone.
    const Case cases[] = {
        {0, 0, -1, 0, 0, kNone},     {0, 0, 1, 180, 180, kNone},   {1, 0, 0, kNone, 90, 90},
        {-1, 0, 0, kNone, -90, -90}, {0, 1, 0, 90, kNone, 180},    {0, -1, 0, -90, kNone, 0},
        {1, 1, -1, 45, 45, 135},     {-1, -1, 1, -135, -135, -45}, {1, -1, -1, -45, 45, 45},
        {-1, 1, 1, 135, -135, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        // With the camera at the origin, the point looked at is itself the view vector.
        ASSERT_TRUE(tdn_camera_set_position(id, 0, 0, 0));
        ASSERT_TRUE(tdn_camera_set_lookat(id, c.x, c.y, c.z, 1));
        float pitch = 0, yaw = 0, roll = 0;
        ASSERT_TRUE(tdn_camera_get_euler_angles(id, &pitch, &yaw, &roll));
        // kNone is a NaN, which compares unequal even to itself, so it has to be found with isnan.
        if (!std::isnan(c.pitch)) expect_angle(pitch, c.pitch);
        if (!std::isnan(c.yaw)) expect_angle(yaw, c.yaw);
        if (!std::isnan(c.roll)) expect_angle(roll, c.roll);
    }
    float yaw = 7;
    EXPECT_TRUE(tdn_camera_get_euler_angles(id, nullptr, &yaw, nullptr));  // each pointer optional
    // The camera still looks along the last case, -1, 1, 1, whose yaw is -135.
    expect_angle(yaw, -135);
    EXPECT_EQ(eval("local p, y, r = td_camera.get_euler_angles(" + std::to_string(id) +
                   ") return string.format('%.0f', y)"),
              "-135");
    // An unknown id gives a script three zeros and not an error or missing values.
    EXPECT_EQ(eval("return table.concat({td_camera.get_euler_angles(123456)}, ' ')"), "0.0 0.0 0.0");
}

TEST_F(CameraFamily, SplineFollowsTheKeysAndClampsTimesOutsideThem) {
    const int id = make_camera();
    struct Case {
        float t, x, y, z;
    };
    // The path is curved and not a chain of straight lines: halfway between x = 0 at time 0 and x
    // = -30 at 0.25 a line would give -15, but -16.875 is expected. Times below 0 and NaN give the
    // start, times above 1 the end.
    const Case cases[] = {
        {0.0f, 0, 20, 10},
        {0.125f, -16.875f, 20.625f, 6.875f},
        {0.25f, -30, 20, 0},
        {0.375f, -18.75f, 15, -17.5f},
        {0.5f, 0, 10, -30},
        {0.75f, 30, 10, 0},
        {0.875f, 16.875f, 15, 16.875f},
        {1.0f, 0, 20, 30},
        {-1.0f, 0, 20, 10},
        {1.5f, 0, 20, 30},
        {std::numeric_limits<float>::quiet_NaN(), 0, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ASSERT_TRUE(tdn_camera_spline(id, c.t));
        float x = 0, y = 0, z = 0;
        ASSERT_TRUE(tdn_camera_get_position(id, x, y, z));
        EXPECT_NEAR(x, c.x, kEps);
        EXPECT_NEAR(y, c.y, kEps);
        EXPECT_NEAR(z, c.z, kEps);
        // Each move along the path must leave w at 1, so that the position stays a point.
        EXPECT_EQ(camera(id)->get_position().w, 1.0f);
    }
    EXPECT_EQ(run("td_camera._spline(" + std::to_string(id) + ", 0.75)"), "");
    EXPECT_EQ(eval("return table.concat({td_camera.get_position(" + std::to_string(id) + ")}, ' ')"),
              "30.0 10.0 0.0");
}

TEST_F(CameraFamily, FrustumChecksOfPointsSpheresAndObjects) {
    int id = 0;
    // At 90 degrees and aspect 1 the half width equals the depth, so 10 units ahead the view
    // reaches from x = -10 to 10. The numbers below build on this.
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&id, 90, 1, 1, 100));
    // Comes after the camera is made and before the first check, as the checks test against the
    // frustum brought up to date here.
    ASSERT_TRUE(tdn_camera_frustum_update(id));
    // Makes an object in window w with a box of the given half size about its position. The bounds
    // are updated last, once the position and both corners are set.
    auto object_at = [&](float x, float y, float z, float half) {
        const int o = id_of(in_window(tdn::create_object_record(kernel()), w));
        EXPECT_TRUE(TDN_C_Object_Set_Position(o, x, y, z));
        EXPECT_TRUE(tdn_object_bounding_volume_set_aabb_min(o, -half, -half, -half));
        EXPECT_TRUE(tdn_object_bounding_volume_set_aabb_max(o, half, half, half));
        EXPECT_TRUE(tdn_object_bounding_volume_update(o, 1));
        return o;
    };
    struct Case {
        const char* what;
        int object;
        int sphere, box;
    };
    // At depth 10 the right edge is x = 10. The box at 11 with half size 2 begins at 9 and so
    // counts as inside although it is cut; the one at 30 with half size 1 begins at 29 and is out.
    const Case cases[] = {
        {"ahead", object_at(0, 0, -10, 1), 1, 1},
        {"behind", object_at(0, 0, 50, 1), 0, 0},
        {"across the right plane", object_at(11, 0, -10, 2), 1, 1},
        {"past the right plane", object_at(30, 0, -10, 1), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither 0 nor 1, so an answer that was never written cannot match.
        int inside = 7;
        ASSERT_TRUE(tdn_camera_frustum_check_object_sphere(id, c.object, &inside));
        EXPECT_EQ(inside, c.sphere);
        ASSERT_TRUE(tdn_camera_frustum_check_object_aa_box(id, c.object, &inside));
        EXPECT_EQ(inside, c.box);
    }
    int inside = 7;
    ASSERT_TRUE(tdn_camera_frustum_check_sphere(id, 5, 0, 0, -10, &inside));  // the radius first
    EXPECT_EQ(inside, 1);
    // The centre at x = 13 is 3 past the edge, which is about 2.1 from the slanted plane: a radius
    // of 1 does not reach it. The script call below puts a radius of 5 at the same place, and that
    // does.
    ASSERT_TRUE(tdn_camera_frustum_check_sphere(id, 1, 13, 0, -10, &inside));
    EXPECT_EQ(inside, 0);
    // The camera looks along -z, so a point at z = 10 lies behind it.
    ASSERT_TRUE(tdn_camera_frustum_check_point(id, 0, 0, 10, &inside));
    EXPECT_EQ(inside, 0);
    // With nowhere to write the answer the call fails, even though the point is in view.
    EXPECT_FALSE(tdn_camera_frustum_check_point(id, 0, 0, -10, nullptr));
    EXPECT_FALSE(tdn_camera_frustum_check_object_sphere(id, 123456, &inside));
    const std::string ids = std::to_string(id);
    EXPECT_EQ(eval("return td_camera.frustum_check_sphere(" + ids + ", 5, 13, 0, -10)"), "1");
    EXPECT_EQ(eval("return td_camera.frustum_check_point(" + ids + ", 0, 0, 10)"), "0");
    EXPECT_EQ(eval("return td_camera.frustum_check_object_aa_box(" + ids + ", " +
                   std::to_string(cases[0].object) + ")"),
              "1");
}

TEST_F(CameraFamily, LoadGl2MatrixLoadsWhatItsFlagsAndObjectSay) {
    const int id = make_camera();
    ASSERT_TRUE(tdn_camera_set_position(id, 1, 2, 10));
    tdc::Camera* cam = camera(id);
    const int object = id_of(in_window(tdn::create_object_record(kernel()), w));
    ASSERT_TRUE(TDN_C_Object_Set_Position(object, 3, 0, -1));
    tdn::Window3d* other = add_window();
    // Lives in the second window, so a load on the first window must not find it.
    const int elsewhere = id_of(in_window(tdn::create_object_record(kernel()), other));
    const tdc::mat4 view = cam->get_view_matrix();
    tdc::mat4 model;
    model.init_translate(3, 0, -1);
    // The model matrix acts first and the view second. In the other order the object's move would
    // be made along the camera's axes.
    const tdc::mat4 model_view = view * model;
    const tdc::mat4 projection = cam->get_projection_matrix();

    // One load and what the renderer should have received. A null pointer means that matrix must
    // not have been loaded at all, which differs from loading an identity.
    struct Case {
        bool projection, view;
        int object;
        const tdc::mat4* p;  // expected, null for none
        const tdc::mat4* mv;
    };
    const Case cases[] = {
        {true, true, 0, &projection, &view},
        {true, false, 0, &projection, nullptr},
        {false, true, 0, nullptr, &view},
        {false, false, 0, nullptr, nullptr},
        {false, false, object, nullptr, &model_view},  // the object loads MV with the view flag off
        {true, true, object, &projection, &model_view},
        {true, true, elsewhere, &projection, &view},  // no 3D object of this window: the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.projection << c.view << " object " << c.object);
        ASSERT_TRUE(TDN_C_Camera_Load_GL2_Matrix(0, id, c.projection, c.view, c.object));
        const auto got = renderer()->last_fixed_function_matrices();
        // Presence is checked with ASSERT before the values, because the optional is dereferenced
        // a few lines down.
        ASSERT_EQ(got.projection.has_value(), c.p != nullptr);
        ASSERT_EQ(got.modelview.has_value(), c.mv != nullptr);
        if (c.p) expect_matrix(got.projection->data(), c.p->data());
        if (c.mv) expect_matrix(got.modelview->data(), c.mv->data());
        EXPECT_EQ(got.a, 0);
        EXPECT_EQ(got.b, 0);
    }

    // The pointer form, and the script entries under both names.
    ASSERT_TRUE(TDN_C_Camera_Load_GL2_Matrix_ptr(w->renderer, cam, false, false, camera(id)));
    // The camera itself was passed as the object, so a modelview was loaded although both flags
    // were off.
    EXPECT_TRUE(renderer()->last_fixed_function_matrices().modelview.has_value());
    EXPECT_FALSE(TDN_C_Camera_Load_GL2_Matrix_ptr(w->renderer, nullptr, true, true, nullptr));
    EXPECT_FALSE(TDN_C_Camera_Load_GL2_Matrix_ptr(nullptr, cam, true, true, nullptr));
    // The flags are 1 and 0 with object 0: the projection alone, so the modelview seen just before
    // must be gone from the record.
    EXPECT_EQ(run("td_camera.load_fixed_mvp_matrices(" + std::to_string(id) + ", 1, 0, 0)"), "");
    EXPECT_FALSE(renderer()->last_fixed_function_matrices().modelview.has_value());
    // Scripts cannot make these pointers themselves, so both are put in as globals before the
    // script runs.
    set_pointer("renderer", w->renderer);
    set_pointer("cam", cam);
    // The reverse of the call above: projection off, view on, and nil for no object.
    EXPECT_EQ(run("td_camera._load_gl2_matrix_ptr(renderer, cam, 0, 1, nil)"), "");
    EXPECT_FALSE(renderer()->last_fixed_function_matrices().projection.has_value());
    EXPECT_TRUE(renderer()->last_fixed_function_matrices().modelview.has_value());
    EXPECT_FALSE(TDN_C_Camera_Load_GL2_Matrix(99, id, true, true, 0));  // no such window
}

TEST_F(CameraFamily, BindFollowsTheFirstContextFlagAndMatchesBindV2) {
    const int id = make_camera();
    // Four different numbers, none of them the window's, so the journal shows that the viewport
    // came from the camera and in which order.
    ASSERT_TRUE(TDN_C_Camera_Set_Viewport(id, 1, 2, 30, 40));
    ASSERT_TRUE(tdn_camera_set_position(id, 0, 0, 7));
    tdc::Journal::get().enable(true);
    // The viewport and the matrices the call gave the renderer.
    auto journal_of = [&](const std::function<bool()>& call) {
        // Emptied before each call, so the result holds that call's entries and none from an
        // earlier one.
        tdc::Journal::get().clear();
        EXPECT_TRUE(call());
        std::vector<std::string> out;
        // rfind with position 0 finds the text only at the very start of the entry, so this keeps
        // two kinds of entry and drops whatever else the call recorded.
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("renderer.set_viewport", 0) == 0 || e.rfind("renderer.load_fixed", 0) == 0)
                out.push_back(e);
        return out;
    };
    const auto bound = journal_of([&] { return tdn_camera_bind(0, id); });
    EXPECT_EQ(bound, (std::vector<std::string>{"renderer.set_viewport 1 2 30 40",
                                               "renderer.load_fixed_function_matrices pmv"}));
    // With all its flags on, the v2 form must leave the same entries as the plain bind.
    EXPECT_EQ(journal_of([&] { return tdn_camera_bind_v2(0, id, true, true, true, true, true); }), bound);
    // Binding also makes this camera the renderer's current one, with its position and view
    // matrix.
    const tdc::CameraView* current = w->renderer->get_current_camera();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->position, tdc::vec4(0, 0, 7, 1));
    EXPECT_EQ(current->view, camera(id)->get_view_matrix());

    w->first_context_flag = 1;  // no compatibility matrices to load
    EXPECT_EQ(journal_of([&] { return tdn_camera_bind(0, id); }),
              (std::vector<std::string>{"renderer.set_viewport 1 2 30 40"}));
    EXPECT_EQ(journal_of([&] { return tdn_camera_bind_v2(0, id, true, true, true, true, false); }),
              (std::vector<std::string>{"renderer.set_viewport 1 2 30 40"}));
    w->first_context_flag = 0;
    // The first flag off leaves out the viewport. Of the two matrices only the projection is asked
    // for, which the journal writes as "p-"; both together are "pmv".
    EXPECT_EQ(journal_of([&] { return tdn_camera_bind_v2(w->id, id, false, true, false, false, true); }),
              (std::vector<std::string>{"renderer.load_fixed_function_matrices p-"}));
    EXPECT_EQ(run("td_camera.bind_v2(" + std::to_string(id) + ", 0, 0, 1, 0, 1)"), "");
    // This call did not go through journal_of, so the last entry is read straight from the
    // journal.
    EXPECT_EQ(tdc::Journal::get().entries().back(), "renderer.load_fixed_function_matrices -mv");

    // The pointer form loads the compatibility matrices only as the camera's own state says.
    EXPECT_EQ(journal_of([&] { return tdn_camera_bind_ptr(w->renderer, camera(id)); }),
              (std::vector<std::string>{"renderer.set_viewport 1 2 30 40"}));
    // The camera's own switch is what the pointer form goes by. Once it is on, the entries equal
    // those of the plain bind.
    camera(id)->set_use_fixed_mvp_matrices_state(true, nullptr);
    EXPECT_EQ(journal_of([&] { return tdn_camera_bind_ptr(w->renderer, camera(id)); }), bound);
    EXPECT_FALSE(tdn_camera_bind_ptr(nullptr, camera(id)));
    EXPECT_FALSE(tdn_camera_bind(99, id));
}

TEST_F(CameraFamily, LookAtWOfTheIdFormIsTheCallersAndOfThePointerFormOne) {
    const int id = make_camera();
    // A w of 0 must come back unchanged. The pointer form below has no w argument, so its result
    // is checked for 1.
    ASSERT_TRUE(tdn_camera_set_lookat(id, 1, 2, 3, 0));
    EXPECT_EQ(camera(id)->get_lookat(), tdc::vec4(1, 2, 3, 0));
    ASSERT_TRUE(TDN_C_Camera_Set_Lookat_ptr(camera(id), 4, 5, 6));
    EXPECT_EQ(camera(id)->get_lookat(), tdc::vec4(4, 5, 6, 1));
    EXPECT_EQ(run("td_camera.setlookat(" + std::to_string(id) + ", 7, 8, 9, 0.5)"), "");
    EXPECT_EQ(camera(id)->get_lookat(), tdc::vec4(7, 8, 9, 0.5f));
    EXPECT_FALSE(TDN_C_Camera_Set_Lookat_ptr(nullptr, 1, 2, 3));
}

TEST_F(CameraFamily, PointerEntriesTakeOnlyALiveCamera) {
    const int id = make_camera();
    const int object = id_of(in_window(tdn::create_object_record(kernel()), w));
    set_pointer("cam", camera(id));
    // A live node but not a camera, so it shows that the pointer entries test the type and not
    // just whether the pointer is known.
    set_pointer("obj", tdn::window3d_get_core_node_by_id(kernel(), 0, static_cast<u32>(object)));
    EXPECT_EQ(run("td_camera._set_viewport_ptr(cam, 5, 6, 7, 8)"), "");
    EXPECT_EQ(camera(id)->get_viewport()[3], 8);
    EXPECT_EQ(run("td_camera._update_persp_ptr(cam, 45, 2, 1, 50)"), "");
    EXPECT_EQ(camera(id)->get_projection_params().fov, 45.0f);
    test_fakes::CapturedTraces traces;
    EXPECT_EQ(run("td_camera._update_ortho_ptr(obj, -1, 1, -1, 1, 1, 2)"), "");  // an object, no camera
    tdn::failure_traces_reset();  // so that the second warning is not folded into the first
    // A userdata of another library altogether, which must be refused like the object before it.
    EXPECT_EQ(run("td_camera._update_ortho_ptr(io.stdout, -1, 1, -1, 1, 1, 2)"), "");
    EXPECT_EQ(run("td_camera._update_ortho_ptr(nil, -1, 1, -1, 1, 1, 2)"), "");
    // A call that had got through would have turned the projection into an orthographic one.
    EXPECT_EQ(camera(id)->get_projection_params().kind, tdc::PROJECTION_PERSPECTIVE);
    // Three refused calls but two traces: the object and io.stdout account for one each, and the
    // nil adds none.
    EXPECT_EQ(traces.count("td_camera._update_ortho_ptr"), 2);
}

TEST_F(CameraFamily, EveryCameraFunctionRefusesOtherObjects) {
    const int plain = id_of(in_window(tdn::create_object_record(kernel()), w));
    const int mesh = id_of(in_window(tdn::create_mesh_record(kernel()), w));
    const int light = id_of(in_window(tdn::create_light_record(kernel()), w));
    const int cam = make_camera();
    // The matrix is both input for the setters and output for the getters, so it starts as a valid
    // identity. The other variables only take results.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, f = 0, x = 0, y = 0, z = 0;
    int inside = 0;
    // Each entry wraps one function with arguments a real camera accepts and leaves the id open. A
    // new camera function that takes an id belongs in this list, or nothing here checks which
    // objects it refuses.
    const std::vector<std::function<bool(int)>> calls = {
        [&](int i) { return TDN_C_Camera_Update_Perspective(i, 60, 1, 1, 10); },
        [&](int i) { return TDN_C_Camera_Update_Perspective_v2(i, 60, false, 1, 1, 10); },
        [&](int i) { return tdn_camera_update_perspective_projection_vk(i, 60, 1, 1, 10); },
        [&](int i) { return TDN_C_Camera_Update_Ortho(i, -1, 1, -1, 1, 1, 10); },
        [&](int i) { return TDN_C_Camera_Set_FOV(i, 30); },
        [&](int i) { return TDN_C_Camera_Get_FOV(i, &f); },
        [&](int i) { return tdn_camera_set_view_matrix(i, m); },
        [&](int i) { return tdn_camera_set_projection_matrix(i, m); },
        [&](int i) { return tdn_camera_get_view_matrix(i, m); },
        [&](int i) { return tdn_camera_get_projection_matrix(i, m); },
        [&](int i) { return tdn_camera_set_reflection_matrix_v1(i, nullptr, nullptr); },
        [&](int i) { return tdn_camera_set_reflection_matrix_v2(i, nullptr); },
        [&](int i) { return tdn_camera_set_reflection_matrix_v3(i, m); },
        [&](int i) { return TDN_C_Camera_Set_Viewport(i, 0, 0, 1, 1); },
        [&](int i) { return tdn_camera_set_orientation_cubemap(i, 0); },
        [&](int i) { return tdn_camera_set_position(i, 1, 2, 3); },
        [&](int i) { return tdn_camera_set_lookat(i, 1, 2, 3, 1); },
        [&](int i) { return tdn_camera_set_up(i, 0, 1, 0, 0); },
        [&](int i) { return tdn_camera_get_position(i, x, y, z); },
        [&](int i) { return tdn_camera_get_view(i, x, y, z); },
        [&](int i) { return tdn_camera_get_up(i, x, y, z); },
        [&](int i) { return tdn_camera_set_pitch(i, 10); },
        [&](int i) { return tdn_camera_set_yaw(i, 10); },
        [&](int i) { return tdn_camera_set_roll(i, 10); },
        [&](int i) { return tdn_camera_get_euler_angles(i, &x, &y, &z); },
        [&](int i) { return tdn_camera_get_view_quaternion(i, m); },
        [&](int i) { return tdn_camera_bind(0, i); },
        [&](int i) { return tdn_camera_bind_v2(0, i, true, true, true, true, true); },
        [&](int i) { return TDN_C_Camera_Load_GL2_Matrix(0, i, true, true, 0); },
        [&](int i) { return tdn_camera_frustum_update(i); },
        [&](int i) { return tdn_camera_frustum_check_point(i, 0, 0, 0, &inside); },
        [&](int i) { return tdn_camera_frustum_check_sphere(i, 1, 0, 0, 0, &inside); },
        [&](int i) { return tdn_camera_frustum_check_object_sphere(i, plain, &inside); },
        [&](int i) { return tdn_camera_frustum_check_object_aa_box(i, plain, &inside); },
        [&](int i) { return tdn_camera_spline(i, 0.5f); },
    };
    for (size_t n = 0; n < calls.size(); ++n) {
        SCOPED_TRACE(n);
        // The real camera goes first: success here shows the arguments are good, so a refusal of
        // the other ids can only be due to what they name.
        EXPECT_TRUE(calls[n](cam));
        // A plain object, a mesh and a light are all valid ids in the same window, so this is a
        // test of the exact type and not of whether the id exists.
        for (const int other : {plain, mesh, light}) EXPECT_FALSE(calls[n](other)) << "id " << other;
    }
    // The same ids are objects to the object family, and the scripts see zeros.
    EXPECT_TRUE(TDN_C_Object_Set_Position(mesh, 1, 2, 3));
    // The mesh really stands at 1, 2, 3 after the line above; the zeros show that the camera
    // getter did not read the mesh's position.
    EXPECT_EQ(eval("return table.concat({td_camera.get_position(" + std::to_string(mesh) + ")}, ' ')"),
              "0.0 0.0 0.0");
    EXPECT_EQ(eval("return td_camera.get_fov(" + std::to_string(light) + ")"), "0.0");
}

TEST_F(CameraFamily, ScriptCreatorsAnswerTheIdAndQuaternionTheView) {
    EXPECT_EQ(eval("return td_camera.get_fov(td_camera.create_persp(45, 1, 1, 100))"), "45.0");
    EXPECT_EQ(eval("return td_camera.get_fov(td_camera.create_perspective_vk(50, 1, 1, 100))"), "50.0");
    // This creator takes a width and a height where the ones above take an aspect, so it has five
    // arguments and not four.
    EXPECT_EQ(eval("return td_camera.get_fov(td_camera.create_persp_v3(40, 800, 600, 1, 100))"), "40.0");
    const std::string id = eval("return td_camera.create_persp_v2(30, 0, 1, 1, 100)");
    EXPECT_EQ(camera(std::stoi(id))->get_fov(), 30.0f);
    // Turned half a turn about y: looking along +z.
    EXPECT_EQ(run("td_camera.set_lookat(" + id + ", 0, 0, 1, 1)"), "");
    // Half a turn about y is the quaternion 0, 1, 0, 0, as the cosine of 90 degrees is 0. The
    // absolute value is needed because a quaternion and its negative mean the same rotation.
    EXPECT_EQ(eval("local x, y, z, w = td_camera.get_view_quaternion(" + id +
                   ") return string.format('%.3f %.3f', math.abs(y), w)"),
              "1.000 0.000");
    // An unknown id gives four zeros, which is no rotation at all, so a script can tell it from a
    // real answer.
    EXPECT_EQ(eval("return table.concat({td_camera.get_view_quaternion(123456)}, ' ')"), "0.0 0.0 0.0 0.0");
    EXPECT_FALSE(tdn_camera_get_view_quaternion(std::stoi(id), nullptr));
}

}  // namespace
