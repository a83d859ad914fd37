// Splines, the tripod visualizers, rays, the projection and the trackball, over the engine test
// fixture on the recording renderer.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "lua-libs/lua_results.h"
#include "points-lines/points_fixture.h"
#include "tdc/aux_shapes.h"
#include "tdc/tripod.h"
#include "tdn/aux_objects.h"
#include "tdn/aux_tools.h"
#include "tdn/camera.h"
#include "tdn/mesh.h"
#include "tdn/object.h"

namespace {

class AuxTools : public points_test::PointsTest {
protected:
    std::vector<double> numbers(const std::string& call) { return tdn::test::numbers(L, call); }
    tdc::Object* object(int id) {
        return static_cast<tdc::Object*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(id)));
    }
    // A perspective camera at (0, 0, 10) looking at the origin, with a 200 x 100 viewport.
    int perspective_camera() {
        int id = 0;
        EXPECT_TRUE(TDN_C_Camera_Create_Perspective(&id, 60, 2, 1, 100));
        EXPECT_TRUE(tdn_camera_set_position(id, 0, 0, 10));
        EXPECT_TRUE(tdn_camera_set_lookat(id, 0, 0, 0, 1));
        EXPECT_TRUE(TDN_C_Camera_Set_Viewport(id, 0, 0, 200, 100));
        return id;
    }
};

using Vec = std::vector<double>;

void expect_near(const Vec& got, const Vec& want, double eps) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], eps) << "value " << i;
}

// Catmull-Rom through p1 and p2 at u, p0 and p3 their neighbours.
double catmull_rom(double p0, double p1, double p2, double p3, double u) {
    return 0.5 * (2 * p1 + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u +
                  (-p0 + 3 * p1 - 3 * p2 + p3) * u * u * u);
}

TEST_F(AuxTools, SplinesSampleTheCatmullRomCurveOrderedByT) {
    add_window();
    int id = 0;
    ASSERT_TRUE(tdn_utils_create_spline(0, &id));
    ASSERT_EQ(tdn::scene_registry_find_by_id(scene(), static_cast<u32>(id))->kind, tdn::RECORD_KIND_SPLINE);
    float v[3] = {9, 9, 9};
    ASSERT_TRUE(tdn_utils_spline_get_value(0, id, 0.5f, v));
    EXPECT_EQ(Vec(v, v + 3), (Vec{0, 0, 0}));  // no keyframes
    // Added out of order: the curve goes by t.
    const double keys[4][4] = {{2, 10, 10, 0}, {0, 0, 0, 0}, {3, 0, 10, 5}, {1, 10, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        unsigned long long index = 99;
        ASSERT_TRUE(tdn_utils_spline_add_keyframe(
            0, id, static_cast<float>(keys[i][0]), static_cast<float>(keys[i][1]),
            static_cast<float>(keys[i][2]), static_cast<float>(keys[i][3]), &index));
        EXPECT_EQ(index, static_cast<unsigned long long>(i));
    }
    const double by_t[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 5}};
    const auto at = [&](int k) { return by_t[std::clamp(k, 0, 3)]; };
    for (double t : {0.0, 0.25, 1.0, 1.5, 2.0, 2.75, 3.0}) {
        SCOPED_TRACE(t);
        const int k = std::min(static_cast<int>(t), 2);
        const double u = t - k;
        Vec want;
        for (int c = 0; c < 3; ++c)
            want.push_back(catmull_rom(at(k - 1)[c], at(k)[c], at(k + 1)[c], at(k + 2)[c], u));
        expect_near(
            numbers("td_utils.spline_get_value(" + std::to_string(id) + ", " + std::to_string(t) + ")"), want,
            1e-5);
    }
    expect_near(numbers("td_utils.spline_get_value(" + std::to_string(id) + ", -4)"), {0, 0, 0}, 0);
    expect_near(numbers("td_utils.spline_get_value(" + std::to_string(id) + ", 40)"), {0, 10, 5}, 0);

    // set_keyframe answers the core's result: an index that names no keyframe is false.
    test_fakes::CapturedTraces traces;
    EXPECT_TRUE(tdn_utils_spline_set_keyframe(0, id, 3, 1, 20, 0, 0));
    EXPECT_FALSE(tdn_utils_spline_set_keyframe(0, id, 4, 1, 20, 0, 0));
    EXPECT_FALSE(tdn_utils_spline_set_keyframe(0, id, ~0ull, 1, 20, 0, 0));
    EXPECT_GE(traces.count("has no keyframe"), 1);  // repeats of one site collapse
    ASSERT_EQ(run("td_utils.spline_set_keyframe(" + std::to_string(id) + ", -1, 0, 0, 0, 0)"), "");
    expect_near(numbers("td_utils.spline_get_value(" + std::to_string(id) + ", 1)"), {20, 0, 0}, 0);
    EXPECT_FALSE(tdn_utils_spline_get_value(0, id, 1, nullptr));
    // Unknown ids and other kinds.
    int box = 0;
    ASSERT_TRUE(tdn_utils_box_create(0, &box, 1, 1, 1, 1, 1, 1, 1));
    for (int other : {box, 777777}) {
        EXPECT_EQ(numbers("td_utils.spline_get_value(" + std::to_string(other) + ", 1)"), (Vec{0, 0, 0}));
        EXPECT_EQ(numbers("td_utils.spline_add_keyframe(" + std::to_string(other) + ", 1, 2, 3, 4)"), Vec{0});
    }
    EXPECT_EQ(numbers("td_utils.spline_add_keyframe(" + std::to_string(id) + ", 5, 0, 0, 0)"), Vec{4});
    // A NaN parameter reads the first keyframe's point; a keyframe of NaN t is not sampled.
    EXPECT_EQ(numbers("td_utils.spline_get_value(" + std::to_string(id) + ", 0/0)"), (Vec{0, 0, 0}));
    EXPECT_EQ(numbers("td_utils.spline_add_keyframe(" + std::to_string(id) + ", 0/0, 1, 1, 1)"), Vec{5});
    EXPECT_EQ(numbers("td_utils.spline_get_value(" + std::to_string(id) + ", 0)"), (Vec{0, 0, 0}));
    EXPECT_EQ(numbers("td_utils.spline_get_value(" + std::to_string(id) + ", 99)"), (Vec{0, 0, 0}));  // t 5
}

// A visualizer that notes its clean-up and its end, in the window's slot.
template <class Base>
struct ProbeTripod : Base {
    ProbeTripod(bool* cleaned, bool* gone) : cleaned_(cleaned), gone_(gone) {}
    ~ProbeTripod() override { *gone_ = true; }
    void cleanup(tdc::Renderer* renderer) override {
        *cleaned_ = true;
        Base::cleanup(renderer);
    }
    bool* cleaned_;
    bool* gone_;
};

TEST_F(AuxTools, TripodsAreMadeAtTheirFirstCallAndReleasedWithTheWindow) {
    tdn::Window3d* w = current_window();
    journal_on();
    ASSERT_TRUE(tdn_utils_tripod_visualizer_object_scale(0, 0.5f));
    ASSERT_NE(w->tripod_object, nullptr);
    EXPECT_TRUE(w->tripod_object->is_initialised());
    EXPECT_EQ(w->tripod_object->get_scale(), 0.5f);  // the export keeps 0.5
    EXPECT_EQ(w->tripod_camera, nullptr);
    EXPECT_TRUE(journalled("renderer.draw_arrays").empty());
    // Scripts truncate toward zero.
    ASSERT_EQ(run("td_utils.tripod_visualizer_object_set_scale(1.9)"), "");
    EXPECT_EQ(w->tripod_object->get_scale(), 1.0f);
    ASSERT_EQ(run("td_utils.tripod_visualizer_camera_set_scale(0.5)"), "");
    ASSERT_NE(w->tripod_camera, nullptr);
    EXPECT_EQ(w->tripod_camera->get_scale(), 0.0f);

    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Box(0, &mesh, 1, 1, 1, 1, 1, 1));
    journal_on();
    ASSERT_TRUE(tdn_utils_tripod_visualizer_object_render(0, mesh));
    EXPECT_EQ(journalled("renderer.draw_arrays"),
              std::vector<std::string>{"renderer.draw_arrays lines 0 6 1"});
    const int camera = perspective_camera();
    journal_on();
    ASSERT_TRUE(tdn_utils_tripod_visualizer_camera_render(0, camera, 10, 20, 40, 30));
    EXPECT_EQ(
        journalled("renderer.set_viewport"),
        (std::vector<std::string>{"renderer.set_viewport 10 50 40 30", "renderer.set_viewport 0 0 200 100"}));
    EXPECT_EQ(journalled("renderer.draw_arrays").size(), 1u);
    journal_on();
    ASSERT_TRUE(tdn_utils_tripod_visualizer_camera_render(0, camera, 0, 0, 0, 30));  // no area: nothing drawn
    EXPECT_TRUE(journalled("renderer.draw_arrays").empty());
    // A rectangle past the 32-bit range is clamped to it.
    journal_on();
    ASSERT_TRUE(tdn_utils_tripod_visualizer_camera_render(0, camera, INT_MAX, INT_MIN, 10, 10));
    EXPECT_EQ(journalled("renderer.set_viewport").front(),
              "renderer.set_viewport 2147483647 2147483647 10 10");
    // Wrong kinds.
    int box = 0;
    ASSERT_TRUE(tdn_utils_box_create(0, &box, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(tdn_utils_tripod_visualizer_camera_render(0, mesh, 0, 0, 10, 10));
    EXPECT_FALSE(tdn_utils_tripod_visualizer_object_render(0, camera + 100000));
    EXPECT_TRUE(tdn_utils_tripod_visualizer_object_render(0, camera));  // a camera is a 3D object
    EXPECT_TRUE(tdn_utils_tripod_visualizer_object_render(0, box));

    // The window's teardown cleans both up and deletes them.
    bool cleaned[2] = {false, false}, gone[2] = {false, false};
    w->tripod_camera = std::make_unique<ProbeTripod<tdc::aux::TripodVisualizerCamera>>(&cleaned[0], &gone[0]);
    w->tripod_object = std::make_unique<ProbeTripod<tdc::aux::TripodVisualizerObject>>(&cleaned[1], &gone[1]);
    ASSERT_TRUE(tdn::kernel_kill_window3d(kernel(), w->id));
    EXPECT_TRUE(cleaned[0] && cleaned[1] && gone[0] && gone[1]);
}

TEST_F(AuxTools, RaysThroughPixelsOfTheView) {
    add_window();
    const int camera = perspective_camera();
    const std::string c = std::to_string(camera);
    // The centre pixel's ray runs along the view direction from the eye.
    expect_near(numbers("td_utils.raycast_get_ray(100, 50, " + c + ")"), {0, 0, 10, 0, 0, -1}, 1e-5);
    float origin[3], direction[3], origin2[3], direction2[3];
    ASSERT_EQ(tdn_utils_raycast_get_ray(0, 30, 80, camera, origin, direction, 0), 1);
    ASSERT_EQ(tdn_utils_raycast_get_ray(0, 30, 80, camera, origin2, direction2, 2), 1);  // mode 2 is mode 0
    EXPECT_EQ(Vec(direction, direction + 3), Vec(direction2, direction2 + 3));
    EXPECT_LT(direction[0], 0.0f);  // left of the centre
    EXPECT_LT(direction[1], 0.0f);  // and below it: y runs down
    ASSERT_EQ(tdn_utils_raycast_get_ray(0, 30, 80, camera, nullptr, nullptr, 0), 1);  // outputs optional

    int ortho = 0;
    ASSERT_TRUE(TDN_C_Camera_Create_Ortho(&ortho, -5, 5, -5, 5, 1, 100));
    ASSERT_TRUE(tdn_camera_set_position(ortho, 0, 0, 10));
    ASSERT_TRUE(tdn_camera_set_lookat(ortho, 0, 0, 0, 1));
    ASSERT_TRUE(TDN_C_Camera_Set_Viewport(ortho, 0, 0, 100, 100));
    expect_near(numbers("td_utils.raycast_get_ray_ortho_cam(0, 0, " + std::to_string(ortho) + ")"),
                {-5, 5, 9, 0, 0, -1}, 1e-4);
    // Ids of other kinds: six zeros.
    int box = 0;
    ASSERT_TRUE(tdn_utils_box_create(0, &box, 1, 1, 1, 1, 1, 1, 1));
    tdn::RegistryRecord* texture = in_window(tdn::create_texture_record(kernel()), kernel()->main_window);
    for (int other : {box, id_of(texture), 123456})
        EXPECT_EQ(numbers("td_utils.raycast_get_ray(1, 1, " + std::to_string(other) + ")"), Vec(6, 0.0))
            << other;
    // A viewport without area gives no ray.
    ASSERT_TRUE(TDN_C_Camera_Set_Viewport(camera, 0, 0, 0, 100));
    EXPECT_EQ(tdn_utils_raycast_get_ray(0, 1, 1, camera, origin, direction, 0), 0);
}

TEST_F(AuxTools, CastsAgainstTrianglesAndBoundingBoxes) {
    add_window();
    int sphere = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 2, 96, 96));
    object(sphere)->set_position(1, 0, 0);
    const std::string s = std::to_string(sphere);
    struct Case {
        float x0, y0;  // the ray starts at (x0, y0, 10) and runs along -z
    };
    for (const Case& k : {Case{1, 0}, Case{2, 0.5f}, Case{0.2f, -1.1f}}) {
        SCOPED_TRACE(testing::Message() << k.x0 << ", " << k.y0);
        const double dx = k.x0 - 1, r2 = 4 - dx * dx - k.y0 * k.y0;
        const double analytic = 10 - std::sqrt(r2);
        float o[3] = {k.x0, k.y0, 10}, d[3] = {0, 0, -2};  // the distance is along the unit direction
        unsigned long long index = ~0ull;
        float distance = -1, point[3];
        ASSERT_EQ(tdn_utils_raycast_object(0, o, d, sphere, &index, &distance, point, true), 1);
        EXPECT_NEAR(distance, analytic, 0.01);
        EXPECT_NEAR(point[2], 10 - analytic, 0.01);
        EXPECT_EQ(point[0], k.x0);
        EXPECT_LT(index, 96u * 96u * 2u);
        // The bounding box: the front face at z = 2, index 0.
        ASSERT_EQ(tdn_utils_raycast_object(0, o, d, sphere, &index, &distance, point, false), 1);
        EXPECT_NEAR(distance, 8.0, 1e-5);
        EXPECT_EQ(index, 0u);
    }
    // The script entries: five values on a hit, the single -1 on a miss.
    const std::vector<double> hit = numbers("td_utils.raycast_cast_ray(" + s + ", 1, 0, 10, 0, 0, -1)");
    ASSERT_EQ(hit.size(), 5u);
    EXPECT_NEAR(hit[1], 8.0, 0.01);
    EXPECT_EQ(eval("return select('#', td_utils.raycast_cast_ray(" + s + ", 5, 5, 10, 0, 0, -1))"), "1");
    EXPECT_EQ(eval("return td_utils.raycast_cast_ray(" + s + ", 5, 5, 10, 0, 0, -1)"), "-1");
    EXPECT_EQ(eval("return math.type(td_utils.raycast_cast_ray(" + s + ", 5, 5, 10, 0, 0, -1))"), "integer");
    EXPECT_EQ(eval("return td_utils.raycast_cast_ray(" + s + ", 1, 0, 10, 0, 0, 1)"),
              "-1");  // behind the origin
    expect_near(numbers("td_utils.raycast_cast_ray_v2(" + s + ", 1, 0, 10, 0, 0, -1, 0)"), {0, 8, 1, 0, 2},
                1e-5);
    // Bad rays and ids hit nothing.
    float o[3] = {1, 0, 10}, zero[3] = {0, 0, 0}, nan[3] = {NAN, 0, -1};
    EXPECT_EQ(tdn_utils_raycast_object(0, o, zero, sphere, nullptr, nullptr, nullptr, true), 0);
    EXPECT_EQ(tdn_utils_raycast_object(0, o, nan, sphere, nullptr, nullptr, nullptr, true), 0);
    EXPECT_EQ(tdn_utils_raycast_object(0, nullptr, zero, sphere, nullptr, nullptr, nullptr, true), 0);
    EXPECT_EQ(tdn_utils_raycast_object(0, o, nullptr, sphere, nullptr, nullptr, nullptr, true), 0);
    EXPECT_EQ(tdn_utils_raycast_object(0, o, o, 4242424, nullptr, nullptr, nullptr, true), 0);
}

TEST_F(AuxTools, ProjectionsRoundTripWithRays) {
    add_window();
    const int camera = perspective_camera();
    float world[4] = {1.5f, -0.75f, 2, 1}, pixel[2];
    ASSERT_TRUE(tdn_utils_project_3d_to_2d_v2(camera, world, pixel));
    EXPECT_GT(pixel[0], 100.0f);  // right of the centre
    EXPECT_GT(pixel[1], 50.0f);   // below it
    // The ray through that pixel passes through the point (the pixel rounded: within its size).
    float o[3], d[3];
    ASSERT_EQ(tdn_utils_raycast_get_ray(0, static_cast<int>(std::lround(pixel[0])),
                                        static_cast<int>(std::lround(pixel[1])), camera, o, d, 0),
              1);
    const tdc::vec3 to(world[0] - o[0], world[1] - o[1], world[2] - o[2]);
    const tdc::vec3 dir(d[0], d[1], d[2]);
    const tdc::vec3 off = to - dir * to.dot(dir);
    EXPECT_LT(off.length(), 0.06f);
    // _v1 with an object moved by (1.5, -0.75, 2) gives the pixel of _v2 with the moved point.
    int box = 0;
    ASSERT_TRUE(tdn_utils_box_create(0, &box, 1, 1, 1, 1, 1, 1, 1));
    object(box)->set_position(1.5f, -0.75f, 2);
    float local[4] = {0, 0, 0, 1}, pixel1[2];
    ASSERT_TRUE(tdn_utils_project_3d_to_2d_v1(camera, box, local, pixel1));
    EXPECT_NEAR(pixel1[0], pixel[0], 1e-4);
    EXPECT_NEAR(pixel1[1], pixel[1], 1e-4);
    // A point on the camera's plane: false, output untouched, scripts 0, 0.
    float plane[4] = {3, 0, 10, 1}, kept[2] = {-1, -1};
    EXPECT_FALSE(tdn_utils_project_3d_to_2d_v2(camera, plane, kept));
    EXPECT_EQ(kept[0], -1.0f);
    const std::string c = std::to_string(camera);
    EXPECT_EQ(numbers("td_utils.project_3d_to_2d_v2(" + c + ", 3, 0, 10, 1)"), (Vec{0, 0}));
    // A texture as camera, a texture or unknown id as object, null pointers.
    tdn::RegistryRecord* texture = in_window(tdn::create_texture_record(kernel()), kernel()->main_window);
    const std::string t = std::to_string(id_of(texture));
    EXPECT_EQ(numbers("td_utils.project_3d_to_2d_v2(" + t + ", 1, 1, 1, 1)"), (Vec{0, 0}));
    EXPECT_EQ(numbers("td_utils.project_3d_to_2d_v1(" + c + ", " + t + ", 1, 1, 1, 1)"), (Vec{0, 0}));
    EXPECT_EQ(numbers("td_utils.project_3d_to_2d_v1(" + t + ", " + std::to_string(box) + ", 1, 1, 1, 1)"),
              (Vec{0, 0}));
    EXPECT_FALSE(tdn_utils_project_3d_to_2d_v2(camera, nullptr, kept));
    EXPECT_FALSE(tdn_utils_project_3d_to_2d_v2(camera, world, nullptr));
    EXPECT_FALSE(tdn_utils_project_3d_to_2d_v1(camera, box, world, nullptr));
}

TEST_F(AuxTools, TrackballDragsRollTheSphere) {
    ASSERT_TRUE(tdn_utils_trackball_init(1.0f, 200, 200));
    float q[4];
    ASSERT_TRUE(tdn_utils_trackball_get_orientation(100, 100, 100, 100, q));
    EXPECT_EQ(Vec(q, q + 4), (Vec{0, 0, 0, 1}));
    ASSERT_TRUE(tdn_utils_trackball_get_orientation(100, 100, 150, 100, q));
    EXPECT_GT(q[1], 0.1f);  // to the right: about +y
    EXPECT_NEAR(q[0], 0, 1e-6);
    EXPECT_NEAR(q[2], 0, 1e-6);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1, 1e-5);
    expect_near(numbers("td_utils.trackball_get_orientation(100, 100, 100, 50)"), {-0.2588, 0, 0, 0.9659},
                1e-3);
    EXPECT_FALSE(tdn_utils_trackball_get_orientation(0, 0, 1, 1, nullptr));
    EXPECT_TRUE(tdn_utils_trackball_init(NAN, 0, -5));  // the radius kept, the size at least 1
    ASSERT_TRUE(tdn_utils_trackball_get_orientation(0, 0, 0, 0, q));
    EXPECT_EQ(q[3], 1.0f);
}

}  // namespace
