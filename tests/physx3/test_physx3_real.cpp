// The real PhysX 3 plugin file through the exports: what the stand-in answers about itself, the
// scenes it makes and refuses, and the stepping rule.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "physx3_fixture.h"

namespace {

using physx3_test::RealTest;

// Used in the rows below as input that must be refused. NaN compares false with everything, so a
// range check written as two "outside" tests would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A valid scene apart from the two arguments, with bounds of -50 to 50 on each axis. Zeroing first
// gives every field not named here a defined value, so a refusal can be traced to the argument
// under test.
physx3_scene_config record(float gy, tdc::u32 broadphase) {
    physx3_scene_config r;
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = gy;
    r.broadphase = broadphase;
    const float lo[3] = {-50, -50, -50}, hi[3] = {50, 50, 50};
    std::copy(lo, lo + 3, r.bounds_min);
    std::copy(hi, hi + 3, r.bounds_max);
    return r;
}

TEST_F(RealTest, TheStandInAnswersForItself) {
    int version[3] = {};
    EXPECT_TRUE(tdn_physx3_get_version(version));
    EXPECT_EQ(version[0], 1);
    EXPECT_EQ(version[1], 0);
    EXPECT_EQ(version[2], 0);
    unsigned physx = 0;
    EXPECT_TRUE(tdn_physx3_get_physx_version(&physx));
    EXPECT_EQ(physx, 3u);
    EXPECT_TRUE(tdn_physx3_read_physx_info());
    // No CUDA GPU.
    char name[128] = "untouched";
    // The buffer starts with known text to show that a refused query leaves it alone. The next
    // query succeeds on the same machine and writes a name for the CPU instead.
    EXPECT_FALSE(tdn_physx3_physx_info_get_cuda_gpu_name(name));
    EXPECT_STREQ(name, "untouched");
    EXPECT_TRUE(tdn_physx3_gpu_get_name(name));
    EXPECT_STREQ(name, "CPU");
    EXPECT_FALSE(tdn_physx3_is_gpu_supported());
    EXPECT_FALSE(tdn_physx3_gpu_is_dedicated());
    EXPECT_FALSE(tdn_physx3_gpu_is_arch_sm_supported("sm_70"));
    // Starts at 99 so that the zero must have been written: having no GPU is a successful answer
    // of 0 here, not a failure.
    unsigned long long n = 99;
    EXPECT_TRUE(tdn_physx3_gpu_get_num_multiprocessors(&n));
    EXPECT_EQ(n, 0u);
    int supported = 7;
    EXPECT_TRUE(tdn_physx3_physx_info_get_cuda_gpu_support_arch(nullptr, &supported));
    EXPECT_EQ(supported, 0);
    // No visual debugger: nothing to connect to or disconnect from.
    EXPECT_FALSE(tdn_physx3_pvd_connect("127.0.0.1", 5425));
    EXPECT_FALSE(tdn_physx3_pvd_disconnect());
}

TEST_F(RealTest, ScenesByBroadPhase) {
    struct Row {
        tdc::u32 broadphase;
        float gy;
        bool made;
    };
    // Broad phases 1 to 4 are made and their neighbours 0 and 5 refused. The last two rows use a
    // good broad phase, so only the gravity can be the cause.
    const Row rows[] = {
        {1, -9.81f, true},  {2, -9.81f, true},  {3, 0, true},     {4, -1, true},
        {0, -9.81f, false}, {5, -9.81f, false}, {1, kNaN, false}, {1, kInf, false},
    };
    // Starting at 0 also requires the first id to be positive.
    int last = 0;
    for (const Row& r : rows) {
        forget_warnings();
        const physx3_scene_config c = record(r.gy, r.broadphase);
        // Starts at -1 so that the 0 expected after a refusal proves the export wrote it.
        int id = -1;
        EXPECT_EQ(tdn_physx3_create_scene(&id, &c), r.made) << r.broadphase << " " << r.gy;
        if (r.made) {
            EXPECT_GT(id, last);  // never an id given before
            last = id;
            EXPECT_EQ(plugin_warnings(), 0u);
        } else {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(plugin_warnings(), 1u) << ::testing::PrintToString(warnings());
        }
    }
    // An mbp box whose minimum is not below its maximum.
    physx3_scene_config flat = record(-1, 2);
    // Minimum and maximum y are both -50 here, so equality is enough for a refusal.
    flat.bounds_max[1] = flat.bounds_min[1];
    int id = 0;
    EXPECT_FALSE(tdn_physx3_create_scene(&id, &flat));
}

TEST_F(RealTest, SteppingRule) {
    const physx3_scene_config c = record(-10, 1);
    int scene = 0;
    ASSERT_TRUE(tdn_physx3_create_scene(&scene, &c));
    struct Row {
        float dt;
        bool accepted;
    };
    // Accepted steps run from 0 to 1 second with both ends included; 1.0001 is already too long.
    const Row steps[] = {{0, true},     {1.0f / 60, true}, {1, true},     {-1.0f / 60, false},
                         {1e9f, false}, {kNaN, false},     {kInf, false}, {1.0001f, false}};
    for (const Row& r : steps) {
        forget_warnings();
        EXPECT_EQ(tdn_physx3_run_simulation_step(scene, r.dt), r.accepted) << r.dt;
        EXPECT_EQ(plugin_warnings(), r.accepted ? 0u : 1u) << r.dt;
    }
    // The warning count has its own column because, unlike in the table above, an accepted run can
    // still warn.
    struct Run {
        float elapsed, fixed;
        bool accepted;
        size_t warned;
    };
    // A huge elapsed time is accepted with one warning, while a bad fixed step is refused: 0, -1
    // and 2 all fail. An elapsed time of 0 is fine.
    const Run runs[] = {
        {0, 1.0f / 60, true, 0},    {1, 1.0f / 60, true, 0},
        {1e9f, 1.0f / 60, true, 1}, {-1, 1.0f / 60, false, 1},
        {1, 0, false, 1},           {1, -1, false, 1},
        {1, 2, false, 1},           {kNaN, 1.0f / 60, false, 1},
        {1, kNaN, false, 1},
    };
    for (const Run& r : runs) {
        forget_warnings();
        EXPECT_EQ(tdn_physx3_run_simulation(scene, r.elapsed, r.fixed), r.accepted)
            << r.elapsed << " " << r.fixed;
        EXPECT_EQ(plugin_warnings(), r.warned) << r.elapsed << " " << r.fixed;
    }
    // Steps are synchronous: results are there for a scene that exists.
    EXPECT_TRUE(tdn_physx3_fetch_results(scene));
    EXPECT_TRUE(tdn_physx3_check_results(scene));
    // No scene has an id this high, since the test makes just one.
    EXPECT_FALSE(tdn_physx3_fetch_results(scene + 100));
    EXPECT_FALSE(tdn_physx3_run_simulation_step(scene + 100, 0.1f));
    // Zero gravity is a valid setting; only NaN and an unknown scene are refused.
    EXPECT_TRUE(tdn_physx3_set_scene_gravity(scene, 0, 0, 0));
    EXPECT_FALSE(tdn_physx3_set_scene_gravity(scene, 0, kNaN, 0));
    EXPECT_FALSE(tdn_physx3_set_scene_gravity(scene + 100, 0, -1, 0));
}

TEST_F(RealTest, GlobalSettings) {
    EXPECT_TRUE(tdn_physx3_set_simulation_scales(1, 2, 3));
    EXPECT_FALSE(tdn_physx3_set_simulation_scales(1, 0, 3));
    EXPECT_FALSE(tdn_physx3_set_simulation_scales(kNaN, 1, 1));
    // A plain function pointer, which lambdas convert to only when they capture nothing, so rows
    // must spell out their arguments.
    struct Row {
        bool (*call)();
        size_t warned;
    };
    // These exports return true even for values the plugin turns down, so the warning count is the
    // only sign of a refusal.
    const Row rows[] = {
        {[] { return tdn_physx3_set_solver_iteration_counts(8, 2); }, 0},
        {[] { return tdn_physx3_set_solver_iteration_counts(2147483647, 2); }, 1},
        {[] { return tdn_physx3_set_solver_iteration_counts(0, 1); }, 1},
        {[] { return tdn_physx3_set_gpu_mem_size_factor(-1); }, 1},
        {[] { return tdn_physx3_set_max_depenetration_velocity(kInf); }, 1},
        {[] { return tdn_physx3_set_contact_rest_offset(0.1f, kNaN); }, 1},
        {[] { return tdn_physx3_set_contact_rest_offset(0.1f, 0.05f); }, 0},
    };
    for (const Row& r : rows) {
        forget_warnings();
        EXPECT_TRUE(r.call());  // no answer of its own: true once the plugin was called
        EXPECT_EQ(plugin_warnings(), r.warned);
    }
}

}  // namespace
