// The core camera's matrices: what each projection form does to points, views from position,
// look-at point and up vector, angles, cube-map faces, reflections and the frustum.

#include <gtest/gtest.h>

#include <cmath>

#include "tdc/camera.h"

namespace {

// One absolute tolerance serves depths, positions and matrix elements alike, since the values
// compared stay small, at most 20 in size.
constexpr float kEps = 1e-4f;

// p (w = 1) through m, divided by w.
tdc::vec4 project(const tdc::mat4& m, float x, float y, float z) {
    // Elements are read column by column, so m[12], m[13] and m[14] hold the translation. A view
    // matrix gives cw = 1 and the division changes nothing. A perspective matrix gives cw = -z, so
    // a point passed with one must not have z = 0.
    const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    return {cx / cw, cy / cw, cz / cw, 1.0f};
}

// Leaves w out, so the same helper checks projected points, whose w is 1, and direction vectors.
void expect_xyz(const tdc::vec4& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, kEps);
    EXPECT_NEAR(v.y, y, kEps);
    EXPECT_NEAR(v.z, z, kEps);
}

TEST(CameraProjection, PerspectiveMapsTheNearCentreToDepthMinusOneAndTheFovEdgeToTheTop) {
    tdc::Camera c;
    // A vertical fov of 90 degrees makes the half-height equal to the distance, as tan 45 = 1, and
    // the aspect of 2 makes the half-width twice the distance. At distance 10 the edges are
    // therefore y = 10 and x = 20.
    c.build_projection_persp(90.0f, 2.0f, 1.0f, 100.0f, true);
    const tdc::mat4& p = c.get_projection_matrix();
    expect_xyz(project(p, 0, 0, -1), 0, 0, -1);
    expect_xyz(project(p, 0, 0, -100), 0, 0, 1);
    // 45 degrees above the axis at a distance of 10: the upper edge; the width is twice the height.
    expect_xyz(project(p, 0, 10, -10), 0, 1, project(p, 0, 10, -10).z);
    // Passing the point's own projected z as the expected value makes the depth check trivially
    // true, which leaves x and y as the real checks.
    expect_xyz(project(p, 20, 0, -10), 1, 0, project(p, 20, 0, -10).z);

    // The same through the other two forms: a horizontal fov, and a width and a height.
    tdc::Camera h, wh;
    // The horizontal fov that matches 90 degrees vertical at aspect 2 has a half-angle tangent of
    // 2 * tan 45 = 2, so it is 2 * atan(2), about 126.87 degrees. The factor 57.2957795 turns
    // radians into degrees.
    h.build_projection_persp_v2(2.0f * std::atan(2.0f) * 57.2957795f, true, 2.0f, 1.0f, 100.0f, true);
    // 800 / 400 gives the aspect of 2 used above, so all 16 elements must agree.
    wh.build_projection_persp_v3(90.0f, 800.0f, 400.0f, 1.0f, 100.0f, true);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(h.get_projection_matrix()[i], p[i], kEps) << i;
        EXPECT_NEAR(wh.get_projection_matrix()[i], p[i], kEps) << i;
    }
    // A height of zero would divide by zero; the aspect falls back to 1 instead.
    wh.build_projection_persp_v3(90.0f, 800.0f, 0.0f, 1.0f, 100.0f, true);
    EXPECT_FLOAT_EQ(wh.get_projection_params().aspect, 1.0f);
}

TEST(CameraProjection, VulkanFormRunsDepthFromZeroToOneWithYDown) {
    tdc::Camera c;
    c.build_projection_persp_vk(90.0f, 1.0f, 1.0f, 100.0f);
    const tdc::mat4& p = c.get_projection_matrix();
    expect_xyz(project(p, 0, 0, -1), 0, 0, 0);
    expect_xyz(project(p, 0, 0, -100), 0, 0, 1);
    // The point on the upper edge lands at -1 here, where the other perspective form puts it at
    // +1.
    EXPECT_NEAR(project(p, 0, 10, -10).y, -1.0f, kEps);
    EXPECT_EQ(c.get_projection_params().kind, tdc::PROJECTION_PERSPECTIVE_VK);
}

TEST(CameraProjection, OrthographicMapsItsBoundsToTheClipEdges) {
    tdc::Camera c;
    c.build_projection_ortho(-400.0f, 400.0f, -300.0f, 300.0f, 1.0f, 10.0f, true);
    const tdc::mat4& p = c.get_projection_matrix();
    // The near and far distances are positive, but the points lie at negative z because the camera
    // looks down -z: near 1 is z = -1 and far 10 is z = -10.
    expect_xyz(project(p, -400, -300, -1), -1, -1, -1);
    expect_xyz(project(p, 400, 300, -10), 1, 1, 1);
    const tdc::ProjectionParams& q = c.get_projection_params();
    EXPECT_EQ(q.kind, tdc::PROJECTION_ORTHO);
    EXPECT_EQ(q.left, -400.0f);
    EXPECT_EQ(q.top, 300.0f);
}

TEST(CameraProjection, FovRebuildsTheLastPerspectiveAndOnlyKeepsTheNumberOtherwise) {
    tdc::Camera c;
    c.build_projection_persp(60.0f, 1.0f, 1.0f, 100.0f, true);
    c.set_fov(90.0f);
    // At 60 degrees this point would land at 1 / tan 30, about 1.73; a result of 1 shows that
    // set_fov rebuilt the matrix for 90 degrees.
    EXPECT_NEAR(project(c.get_projection_matrix(), 0, 10, -10).y, 1.0f, kEps);
    c.build_projection_ortho(-1, 1, -1, 1, 1, 10, true);
    // Copied by value on purpose: a reference would follow any change made by set_fov, and the
    // comparison below could not fail.
    const tdc::mat4 ortho = c.get_projection_matrix();
    c.set_fov(30.0f);
    EXPECT_EQ(c.get_projection_matrix(), ortho);
    EXPECT_EQ(c.get_fov(), 30.0f);
}

TEST(CameraView, NewCameraLooksDownMinusZWithUpY) {
    tdc::Camera c;
    // A default-built mat4 acts as the identity, so world and view space coincide until the camera
    // is moved.
    EXPECT_EQ(c.get_view_matrix(), tdc::mat4());
    expect_xyz(c.get_view_vector(), 0, 0, -1);
    expect_xyz(c.get_up_vector(), 0, 1, 0);
}

TEST(CameraView, FollowsPositionLookAtAndUp) {
    tdc::Camera c;
    c.set_position(10, 0, 0);
    c.set_lookat(0, 0, 0);
    // The origin lies 10 units straight ahead of the camera, which in view space is z = -10.
    expect_xyz(project(c.get_view_matrix(), 0, 0, 0), 0, 0, -10);
    expect_xyz(project(c.get_view_matrix(), 10, 1, 0), 0, 1, 0);  // up stays up
    expect_xyz(c.get_view_vector(), -1, 0, 0);

    // The position and look-at point stay as they were; the point one unit along +z from the
    // camera now takes the place that the point one unit along +y had.
    c.set_up(0, 0, 1);  // now +z is up on screen
    expect_xyz(project(c.get_view_matrix(), 10, 0, 1), 0, 1, 0);
    expect_xyz(c.get_up_vector(), 0, 0, 1);

    // A position set through the object's own setter moves the view as well.
    static_cast<tdc::Object&>(c).set_position(20, 0, 0);
    // The look-at point is still the origin, so the distance grows from 10 to 20.
    expect_xyz(project(c.get_view_matrix(), 0, 0, 0), 0, 0, -20);

    // Degenerate vectors keep a usable view: the look-at point on the position, up along the view.
    c.set_lookat(20, 0, 0);
    // With the look-at point on the position there is no direction to derive, so the previous one,
    // towards -x, is kept.
    expect_xyz(c.get_view_vector(), -1, 0, 0);
    c.set_lookat(0, 0, 0);
    // This up vector is parallel to the view direction (-1, 0, 0). Their cross product is zero,
    // and normalising it unguarded would fill the matrix with NaN, which the loop looks for.
    c.set_up(1, 0, 0);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(c.get_view_matrix()[i])) << i;
}

TEST(CameraView, GivenMatrixStaysUntilTheCameraMoves) {
    tdc::Camera c;
    tdc::mat4 m;
    m.init_translate(1, 2, 3);
    // A matrix given directly bypasses position and look-at. Its inverse has to follow it too: the
    // translation by 1 in x comes back as -1 in element 12.
    c.set_view_matrix(m);
    EXPECT_EQ(c.get_view_matrix(), m);
    EXPECT_EQ(c.get_inverse_view_matrix()[12], -1.0f);
    // Moving the camera drops the given matrix and rebuilds the view from the position, so the
    // origin is seen 5 units ahead with no trace of the (1, 2, 3) translation.
    c.set_position(0, 0, 5);
    expect_xyz(project(c.get_view_matrix(), 0, 0, 0), 0, 0, -5);

    tdc::mat4 p;
    p.init_scale(2, 4, 8);
    c.set_projection_matrix(p);
    EXPECT_EQ(c.get_projection_matrix(), p);
    // Element 5 is the y scale, so the inverse of 4 is 0.25.
    EXPECT_EQ(c.get_inverse_projection_matrix()[5], 0.25f);
    EXPECT_EQ(c.get_projection_params().kind, tdc::PROJECTION_USER);
}

TEST(CameraView, AnglesTurnTheDirectionAndKeepEachOther) {
    tdc::Camera c;
    c.set_yaw(90.0f);
    expect_xyz(c.get_view_vector(), 1, 0, 0);
    c.set_pitch(30.0f);
    // 0.5235988 is 30 degrees in radians. The yaw of 90 survives the pitch: the horizontal part,
    // cos 30, still points along +x, and sin 30 = 0.5 goes to y.
    expect_xyz(c.get_view_vector(), std::cos(0.5235988f), 0.5f, 0);
    c.set_pitch(0.0f);
    // Looking along +x with +y up, the right-hand side is +z. A roll of 90 degrees carries the up
    // vector there and leaves the direction alone.
    c.set_roll(90.0f);
    expect_xyz(c.get_view_vector(), 1, 0, 0);
    expect_xyz(c.get_up_vector(), 0, 0, 1);
}

TEST(CameraView, CubeMapFacesLookAlongTheirAxes) {
    struct Case {
        tdc::i32 face;
        tdc::vec4 view, up;
    };
    const Case cases[] = {
        {tdc::CUBEMAP_FACE_POSITIVE_X, {1, 0, 0, 0}, {0, -1, 0, 0}},
        {tdc::CUBEMAP_FACE_NEGATIVE_X, {-1, 0, 0, 0}, {0, -1, 0, 0}},
        {tdc::CUBEMAP_FACE_POSITIVE_Y, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {tdc::CUBEMAP_FACE_NEGATIVE_Y, {0, -1, 0, 0}, {0, 0, -1, 0}},
        {tdc::CUBEMAP_FACE_POSITIVE_Z, {0, 0, 1, 0}, {0, -1, 0, 0}},
        {tdc::CUBEMAP_FACE_NEGATIVE_Z, {0, 0, -1, 0}, {0, -1, 0, 0}},
    };
    tdc::Camera c;
    // Off the origin, so a face aimed at a fixed world point instead of along its axis would give
    // a wrong direction.
    c.set_position(1, 2, 3);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.face);
        ASSERT_TRUE(c.set_orientation_cubemap(k.face));
        expect_xyz(c.get_view_vector(), k.view.x, k.view.y, k.view.z);
        expect_xyz(c.get_up_vector(), k.up.x, k.up.y, k.up.z);
    }
    // Taken by value so that it still holds the last valid face after the refused calls, which
    // must leave the view as it was.
    const tdc::mat4 before = c.get_view_matrix();
    EXPECT_FALSE(c.set_orientation_cubemap(6));
    EXPECT_FALSE(c.set_orientation_cubemap(-1));
    EXPECT_EQ(c.get_view_matrix(), before);
}

TEST(CameraView, ReflectionMirrorsTheWorldInItsPlane) {
    tdc::Camera c;
    c.set_position(0, 5, 10);
    c.set_lookat(0, 5, 0);
    const tdc::vec4 seen = project(c.get_view_matrix(), 1, -2, 0);
    // The floor y = 1 as a point and a normal, and as a plane: (1, -2, 0) is seen where (1, 4, 0) was.
    c.set_reflection_matrix(tdc::vec4(0, 1, 0, 1), tdc::vec4(0, 2, 0, 0));
    // Mirroring in y = 1 maps y to 2 - y, so 4 goes to -2. The normal given has length 2, so it
    // has to be normalised for this to hold.
    expect_xyz(project(c.get_view_matrix(), 1, 4, 0), seen.x, seen.y, seen.z);
    // The plane -3y + 3 = 0 is again y = 1, with a longer normal pointing the other way. The call
    // replaces the earlier reflection; combined with it, the two mirrors would cancel out.
    c.set_reflection_matrix(tdc::vec4(0, -3, 0, 3));
    expect_xyz(project(c.get_view_matrix(), 1, 4, 0), seen.x, seen.y, seen.z);
    c.set_reflection_matrix(tdc::vec4(0, 0, 0, 0));  // no normal: no reflection
    EXPECT_EQ(c.get_reflection_matrix(), tdc::mat4());
    expect_xyz(project(c.get_view_matrix(), 1, -2, 0), seen.x, seen.y, seen.z);
}

TEST(CameraFrustum, PointsSpheresAndBoxesInsideOutsideAndAcrossAPlane) {
    tdc::Camera c;
    // Building the projection also sets up the frustum planes, since the checks below run before
    // any frustum_update. With 90 degrees and aspect 1 the right plane is x = -z, so at z = -10
    // the edge is x = 10.
    c.build_projection_persp(90.0f, 1.0f, 1.0f, 100.0f, true);
    struct Case {
        const char* what;
        tdc::vec4 centre;
        float radius;  // a point for 0
        bool inside;
    };
    // A centre at (13, 0, -10) is (13 - 10) / sqrt 2, about 2.12, outside the right plane: radius
    // 5 reaches across it and radius 1 does not. The sphere at z = 3 is 4 units from the near
    // plane at z = -1, within its radius of 5.
    const Case spheres[] = {
        {"point ahead", {0, 0, -10, 1}, 0, true},
        {"point behind", {0, 0, 10, 1}, 0, false},
        {"point past the right plane", {11, 0, -10, 1}, 0, false},
        {"point past the far plane", {0, 0, -101, 1}, 0, false},
        {"sphere ahead", {0, 0, -10, 1}, 5, true},
        {"sphere across the right plane", {13, 0, -10, 1}, 5, true},
        {"sphere past the right plane", {13, 0, -10, 1}, 1, false},
        {"sphere across the near plane", {0, 0, 3, 1}, 5, true},
    };
    for (const Case& k : spheres) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(
            k.radius == 0 ? c.frustum_check_point(k.centre) : c.frustum_check_sphere(k.centre, k.radius),
            k.inside);
    }
    EXPECT_TRUE(c.frustum_check_aa_box({-1, -1, -11, 1}, {1, 1, -9, 1}));
    EXPECT_TRUE(c.frustum_check_aa_box({9, -2, -12, 1}, {13, 2, -8, 1}));  // across the right plane
    EXPECT_FALSE(c.frustum_check_aa_box({-1, -1, 9, 1}, {1, 1, 11, 1}));

    // The frustum moves with the view only when it is brought up to date.
    c.set_position(0, 0, -20);
    c.set_lookat(0, 0, -40);
    // This point is now 10 units behind the camera, yet it still passes because the planes date
    // from the old view.
    EXPECT_TRUE(c.frustum_check_point({0, 0, -10, 1}));
    c.frustum_update(nullptr, nullptr);
    EXPECT_FALSE(c.frustum_check_point({0, 0, -10, 1}));
    EXPECT_TRUE(c.frustum_check_point({0, 0, -30, 1}));
}

TEST(CameraFrustum, VulkanDepthPutsTheNearPlaneWhereItIs) {
    tdc::Camera c;
    c.build_projection_persp_vk(90.0f, 1.0f, 2.0f, 100.0f);
    EXPECT_TRUE(c.frustum_check_point({0, 0, -2.5f, 1}));
    // Near plane extraction depends on the depth range. Taking the plane for a range of -1 to 1
    // from this matrix would place it at a distance of about 1.01 instead of 2, and a point at 1.5
    // would wrongly pass.
    EXPECT_FALSE(c.frustum_check_point({0, 0, -1.5f, 1}));
    // The flipped y exchanges the upper and lower planes; a point halfway to the upper edge has to
    // stay inside.
    EXPECT_TRUE(c.frustum_check_point({0, 5, -10, 1}));
}

}  // namespace
