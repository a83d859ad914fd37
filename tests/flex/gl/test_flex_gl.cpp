// The particles demo run in process on the core OpenGL renderer: the vertex buffer it draws holds,
// bit for bit, the positions that the test's own solver gives the same scene after as many steps.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "fakes/demo_window.h"
#include "pbd.h"
#include "tdc/geometry.h"
#include "tdn/app_engine.h"
#include "tdn/vertex_buffer.h"

namespace {

// At 1/60 s a frame this is one second of simulated time.
constexpr int kFrames = 60;
// Has to equal the 10 * 10 * 10 block that own_run fills.
constexpr int kCount = 1000;

// The demo's scene in the test's own solver, after `steps` steps.
std::vector<float> own_run(int steps) {
    // These numbers restate the scene of flex_particles.xml, so a change to the demo's scene has
    // to be repeated here for the comparison to hold.
    pbd::Solver solver(kCount);
    pbd::Settings& s = solver.settings();
    pbd::set_1f(s, "radius", 0.05f);
    for (const char* name : {"dynamicFriction", "staticFriction", "particleFriction"})
        pbd::set_1f(s, name, 1.0f);
    // The equation y + 0.8 = 0 puts the floor at y = -0.8.
    pbd::set_plane(s, 0, 0, 1, 0, 0.8f);
    pbd::set_1i(s, "numPlanes", 1);
    pbd::Shape sphere;
    const float at[3] = {0.0f, -0.55f, 0.0f};
    EXPECT_EQ(pbd::make_sphere(at, 0.15f, 0, &sphere), nullptr);
    solver.set_shapes({sphere});
    pbd::Particles p(kCount);
    int i = 0;
    for (int y = 0; y < 10; ++y)
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 10; ++x, ++i) {
                // As Lua computes them: in double, then narrowed.
                p.positions[4 * i] = static_cast<float>(-0.225 + 0.05 * x);
                p.positions[4 * i + 1] = static_cast<float>(0.2 + 0.05 * y);
                p.positions[4 * i + 2] = static_cast<float>(-0.225 + 0.05 * z);
                p.positions[4 * i + 3] = 1.0f;
                p.phases[i] = pbd::make_phase(0, pbd::kPhaseSelfCollide, 0);
                p.active.push_back(i);
            }
    EXPECT_EQ(solver.set_particles(p), nullptr);
    // One step of two substeps stands for one rendered frame of the demo.
    for (int k = 0; k < steps; ++k) EXPECT_EQ(solver.step(1.0f / 60.0f, 2), nullptr);
    solver.get_particles(p);
    return p.positions;
}

TEST(FlexDemoGl, TheDrawnVertexBufferHoldsTheOwnRunsPositionsExactly) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.register_plugin_filename("FleX", TDN_FLEX_PLUGIN));
    ASSERT_TRUE(engine.core3d_start());
    const int window = test_fakes::open_demo_window(engine, TDN_DEMOS_DIR "/flex_particles.xml", 256, 256);
    ASSERT_NE(window, 0);
    for (int frame = 0; frame < kFrames; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(window, 1.0f / 60.0f));

    // The predicate accepts any buffer, so this takes the first one the kernel finds; it is null
    // only when there is none.
    tdc::VertexBuffer* vb =
        tdn::engine_kernel()->vertex_buffers.find_if([](const tdc::VertexBuffer&) { return true; });
    ASSERT_NE(vb, nullptr);
    tdn::u64 size = 0;
    const auto* bytes = static_cast<const unsigned char*>(
        tdn_vertex_buffer_map(0, static_cast<int>(vb->getid()), "GL_READ_ONLY", &size));
    ASSERT_NE(bytes, nullptr);
    // A vertex takes 32 bytes, 32000 in all, and the loop below reads only the first 16 of each.
    // Checking the size first keeps those reads inside the mapping.
    ASSERT_EQ(size, 32u * kCount);
    std::vector<float> drawn(4 * kCount);
    for (int i = 0; i < kCount; ++i) std::memcpy(&drawn[4 * i], bytes + 32 * i, 16);
    ASSERT_TRUE(tdn_vertex_buffer_unmap(0, static_cast<int>(vb->getid())));

    const std::vector<float> own = own_run(kFrames);
    int differing = 0;
    for (int i = 0; i < kCount; ++i) {
        // Twelve bytes cover x, y and z; comparing bytes means that even 0.0 and -0.0 count as
        // different. The fourth float is checked apart against 1. Summing the mismatches gives one
        // failure with a total instead of up to 1000 messages.
        differing += std::memcmp(&drawn[4 * i], &own[4 * i], 12) != 0;
        EXPECT_EQ(drawn[4 * i + 3], 1.0f) << i;
    }
    EXPECT_EQ(differing, 0);
    engine.core3d_stop();
    engine.plugins_unload_all();
    engine.cleanup();
}

}  // namespace
