// The Bullet3 demo run in process on the core OpenGL renderer: after 240 frames its three meshes
// rest where a bare Bullet world, given the same bodies and steps, puts the spheres.

#include <gtest/gtest.h>

#include <string>

#include "bullet3_real.h"
#include "fakes/demo_window.h"
#include "tdn/app_engine.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

TEST(Bullet3DemoGl, TheMeshesRestWhereABareWorldPutsTheSpheres) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.register_plugin_filename("Bullet3", TDN_BULLET3_PLUGIN));
    ASSERT_TRUE(engine.core3d_start());
    const int window = test_fakes::open_demo_window(engine, TDN_DEMOS_DIR "/bullet3_spheres.xml", 256, 256);
    ASSERT_NE(window, 0);
    for (int frame = 0; frame < 240; ++frame) ASSERT_TRUE(engine.core3d_render_frame(window, 1.0f / 60.0f));

    // The demo's scene: the plane, then the spheres in order, stepped 1/60 s a frame.
    bullet3_test::BareWorld bare;
    bare.add_ground();
    struct Sphere {
        const char* name;
        float radius, x, y;
        btRigidBody* body;
    } spheres[] = {
        {"small", 0.25f, -2, 3, nullptr}, {"medium", 0.5f, 0, 5, nullptr}, {"large", 1, 2.5f, 7, nullptr}};
    for (Sphere& s : spheres) s.body = bare.add(new btSphereShape(s.radius), 1, btVector3(s.x, s.y, 0));
    bare.step(240);
    for (const Sphere& s : spheres) {
        SCOPED_TRACE(s.name);
        int mesh = 0;
        ASSERT_TRUE(tdn_node_getid(&mesh, s.name));
        float x = 0, y = 0, z = 0;
        ASSERT_TRUE(tdn_object_get_position(mesh, &x, &y, &z));
        const btVector3& p = s.body->getWorldTransform().getOrigin();
        EXPECT_NEAR(y, p.y(), 1e-5f);
        EXPECT_NEAR(x, p.x(), 1e-5f);
        EXPECT_NEAR(z, p.z(), 1e-5f);
        EXPECT_NEAR(y, s.radius, 0.05f);  // resting on the plane, within Bullet's margin
    }
    engine.core3d_stop();
    engine.plugins_unload_all();
    engine.cleanup();
}

}  // namespace
