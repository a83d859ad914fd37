// The PhysX 4 getter and scenes against the recording fake: what a load does beyond the cache
// refresh, the solver type of the next scenes, and which exports load the plugin.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "api/physics/physx_common.h"
#include "engine/kernel.h"
#include "physx4_fixture.h"
#include "tdn/script_utils.h"

namespace {

using physx4_test::FakeTest;
using Export = test_fakes::PluginExport;

// The description a PhysX 4 plugin reads, as the fake journals it.
std::string hex_of(const void* data, size_t size) {
    // Bytes are written in memory order with the high digit first, so a 32-bit 4 on a
    // little-endian machine becomes 04000000. This must match the fake's own format, since the
    // results are compared as whole strings.
    std::string hex = "bytes:";
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hex += "0123456789abcdef"[b[i] >> 4];
        hex += "0123456789abcdef"[b[i] & 15];
    }
    return hex;
}

physx4_scene_config record_of(tdc::u32 broadphase) {
    physx4_scene_config r;
    // Clearing the whole record also clears any padding, which matters because the fake journals
    // descriptions byte by byte. Fields not set below stay 0.
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -10;
    r.broadphase = broadphase;
    return r;
}

// The solver type the fake received with the last scene.
tdc::u32 last_solver_type(const std::vector<std::string>& calls) {
    // The search runs from the back, so with several scenes in the journal the newest one counts.
    // rfind with position 0 matches at the start of the string only and so works as a prefix test.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->rfind("create_scene bytes:", 0) != 0) continue;
        const std::string hex = it->substr(std::strlen("create_scene bytes:"));
        EXPECT_EQ(hex.size(), 2 * sizeof(tdc::PhysXSceneDescSolver));
        tdc::u32 v = 0;
        // The type sits at byte 68, low byte first, so the loop starts at byte 71 and shifts down
        // to 68. For the digits 01000000 it reads 0, 0, 0 and then 1, which gives 1; two hex
        // digits are taken per byte.
        for (int i = 3; i >= 0; --i) v = (v << 8) | std::stoul(hex.substr(2 * (68 + i), 2), nullptr, 16);
        return v;
    }
    ADD_FAILURE() << "no scene was made";
    // This value is neither 0 nor 1, so a caller's comparison fails as well and cannot mistake a
    // missing scene for solver type 0.
    return ~0u;
}

// The exact list matters, not just its members: the information may be read only after init and
// start. The trace of the directory is kept apart from the plugin's calls and counted on its own.
TEST_F(FakeTest, ALoadReadsTheInformationOnceAndTracesTheDirectory) {
    ASSERT_TRUE(tdn_physx4_load_plugin());
    EXPECT_EQ(loads, 1);
    // The loader's base start, then the family's step: read-info once.
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "start", "read_physx_info"}));
    // An in-process file has no directory: asked once, traced as none.
    EXPECT_EQ(directory_traces().size(), 1u);

    // A second call finds it loaded: neither again.
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_physx4_load_plugin());
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(directory_traces().size(), 1u);
    EXPECT_EQ(loads, 1);
}

// One read comes from the load that this export triggers, the other from the export itself. Once
// the plugin is loaded only the second remains, as the last check shows.
TEST_F(FakeTest, TheFirstReadInfoThatLoadsReadsTwice) {
    script.answer("read_physx_info", {1});
    EXPECT_TRUE(tdn_physx4_read_physx_info());
    EXPECT_EQ(count_of("read_physx_info"), 2u);
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx4_read_physx_info());
    EXPECT_EQ(calls(), std::vector<std::string>{"read_physx_info"});
}

TEST_F(FakeTest, TheUtilsLoaderGoesThroughTheSameGetter) {
    for (const char* name : {"physx4", "PhysX4", "PHYSX4"}) {
        // Without the unload the second and third names would find the plugin loaded, and no read
        // would be counted for them. The loop also shows that the case of the name does not
        // matter.
        engine.plugins_unload_all();
        tdc::Journal::get().clear();
        EXPECT_TRUE(tdn_utils_load_plugin(name)) << name;
        EXPECT_EQ(count_of("read_physx_info"), 1u) << name;
    }
}

// A failure must not be remembered. The counter takes in attempts, so the failed one and the later
// good one make 2, while the information is read once, by the attempt that succeeded.
TEST_F(FakeTest, AFailedLoadIsRetried) {
    fail_load = true;
    EXPECT_FALSE(tdn_physx4_load_plugin());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(directory_traces().empty());
    fail_load = false;
    // The temporary vector lives until the end of the full expression, so its three ints are valid
    // for the whole call.
    EXPECT_TRUE(tdn_physx4_get_version(std::vector<int>(3).data()));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(count_of("read_physx_info"), 1u);
}

// Concurrent first calls: one loads, and the plugin reads its information once.
TEST_F(FakeTest, ConcurrentFirstCallsReadOnce) {
    // No load is done beforehand, so the four threads race for the first one. All of them must
    // report success, including those that find the work done by another, and the counters are
    // read after the joins.
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([] { EXPECT_TRUE(tdn_physx4_load_plugin()); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(count_of("read_physx_info"), 1u);
}

// No window is added in this test. Start loads the plugin by itself, so its own call comes after
// the three of the load; stop then adds a single call.
TEST_F(FakeTest, StartNeedsNoWindow) {
    script.answer("physx_start", {1});
    script.answer("physx_stop", {1});
    EXPECT_TRUE(tdn_physx4_start());
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "start", "read_physx_info", "physx_start"}));
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx4_stop());
    EXPECT_EQ(calls(), std::vector<std::string>{"physx_stop"});
}

// The type is not part of the record passed in: it is stored by its own export and joined to the
// description when a scene is made. The same record can therefore give 0, 1, 1 and 0 in turn, and
// a change affects scenes made after it.
TEST_F(FakeTest, TheSolverTypeOfTheNextScenes) {
    ASSERT_TRUE(tdn_physx4_load_plugin());
    script.answer("create_scene", {1});
    const physx4_scene_config r = record_of(1);
    int scene = 0;
    // Before any call: 0.
    ASSERT_TRUE(tdn_physx4_create_scene(&scene, &r));
    EXPECT_EQ(last_solver_type(calls()), 0u);
    ASSERT_TRUE(tdn_physx4_create_scene_set_solver_type(1));
    ASSERT_TRUE(tdn_physx4_create_scene(&scene, &r));
    EXPECT_EQ(last_solver_type(calls()), 1u);
    // Other values, negative ones read as unsigned, are refused and keep the type.
    forget_warnings();
    // Read as unsigned, -1 is 4294967295 and so fails the same upper limit as 2. The scene made
    // next proves that the stored 1 survived all three refusals.
    for (int bad : {2, -1, 1 << 30}) EXPECT_FALSE(tdn_physx4_create_scene_set_solver_type(bad)) << bad;
    EXPECT_FALSE(warnings().empty());
    ASSERT_TRUE(tdn_physx4_create_scene(&scene, &r));
    EXPECT_EQ(last_solver_type(calls()), 1u);
    ASSERT_TRUE(tdn_physx4_create_scene_set_solver_type(0));
    ASSERT_TRUE(tdn_physx4_create_scene(&scene, &r));
    EXPECT_EQ(last_solver_type(calls()), 0u);
}

// The type lives in the kernel, so it can be set before the plugin is loaded and must not cause a
// load.
TEST_F(FakeTest, TheSolverTypeNeedsNoPlugin) {
    EXPECT_TRUE(tdn_physx4_create_scene_set_solver_type(1));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(tdn::engine_kernel()->physx4_solver_type.load(), 1u);
    // PhysX 5's stays its own.
    EXPECT_EQ(tdn::engine_kernel()->physx5_solver_type.load(), 1u);
    EXPECT_TRUE(tdn_physx4_create_scene_set_solver_type(0));
    // This is the check that tells the two fields apart. Above, both held 1, so a shared field
    // would have passed; here PhysX 4 went to 0 and PhysX 5 must still hold 1.
    EXPECT_EQ(tdn::engine_kernel()->physx5_solver_type.load(), 1u);
}

TEST_F(FakeTest, CreateSceneBeforeALoadWritesNothing) {
    const physx4_scene_config r = record_of(1);
    // The odd start value shows that the id is left alone on this path, not set to 0.
    int scene = -3;
    EXPECT_FALSE(tdn_physx4_create_scene(&scene, &r));
    EXPECT_EQ(scene, -3);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(calls().empty());
}

// The builders' description: "abp" with code 4, the GPU byte 0 and the default bounds.
TEST_F(FakeTest, TheAbpBuildersDescription) {
    ASSERT_TRUE(tdn_physx4_load_plugin());
    script.answer("create_scene", {2});
    // The trailing 0 is the solver type, which no call in this test has changed. The creation
    // below is given the description alone and has to append that type itself to match.
    tdc::PhysXSceneDescSolver want{tdn::physx::builder_desc(0.5f, 1, 0, 1, 0, tdc::kPhysXBroadphaseAbp), 0};
    EXPECT_EQ(want.desc.broadphase, 4u);
    EXPECT_EQ(want.desc.gpu, 0);
    EXPECT_EQ(want.desc.bounds_min[0], -1000.0f);
    EXPECT_EQ(want.desc.bounds_max[1], 1000.0f);
    tdc::Journal::get().clear();
    EXPECT_EQ(tdn::physx::create_scene_from_desc<tdn::physx::PhysX4Traits>(want.desc), 2);
    // Comparing all the bytes catches a wrong value in a field not checked by name above, as well
    // as a shifted layout.
    EXPECT_EQ(calls(), std::vector<std::string>{"create_scene " + hex_of(&want, sizeof want)});
}

// One thread sets the solver type while another makes scenes: each scene carries 0 or 1.
TEST_F(FakeTest, SolverTypeAndScenesOnTwoThreads) {
    ASSERT_TRUE(tdn_physx4_load_plugin());
    script.answer("create_scene", {1});
    // The flag is atomic because the setter polls it while this thread writes it.
    std::atomic<bool> done{false};
    std::thread setter([&] {
        // i & 1 alternates between 0 and 1, both valid, so every call must succeed however it
        // falls between the scene creations.
        for (int i = 0; !done; ++i) EXPECT_TRUE(tdn_physx4_create_scene_set_solver_type(i & 1));
    });
    const physx4_scene_config r = record_of(4);
    for (int i = 0; i < 200; ++i) {
        int scene = 0;
        EXPECT_TRUE(tdn_physx4_create_scene(&scene, &r));
    }
    // The flag must be set before the join, or the setter would never leave its loop. Which type a
    // given scene got depends on timing, so the check below accepts either.
    done = true;
    setter.join();
    for (const std::string& c : calls()) {
        if (c.rfind("create_scene", 0) == 0) {
            // Each call is wrapped in a list of its own, so the helper reads this scene and not
            // the newest one.
            EXPECT_LE(last_solver_type({c}), 1u);
        }
    }
}

// A row holds a label, whether a first call loads the plugin, the call itself, and the plugin call
// expected from it. Rows marked false leave that text empty. The table is a function-local static,
// so it is built on first use and the returned reference stays valid.
const std::vector<Export>& exports() {
    static const std::vector<Export> rows = {
        {"load_plugin", true, [] { return tdn_physx4_load_plugin(); }, "read_physx_info"},
        {"start", true, [] { return tdn_physx4_start(); }, "physx_start"},
        {"stop", false, [] { return tdn_physx4_stop(); }, ""},
        {"get_version", true,
         [] {
             // The journal shows the array's contents, so it has to start at zero for the expected
             // {0,0,0} to hold.
             int v[3] = {};
             return tdn_physx4_get_version(v);
         },
         "get_version {0,0,0}"},
        {"get_physx_version", true,
         [] {
             unsigned v = 0;
             return tdn_physx4_get_physx_version(&v);
         },
         "get_physx_version"},
        {"read_physx_info", true, [] { return tdn_physx4_read_physx_info(); }, "read_physx_info"},
        {"info_name", true,
         [] {
             char name[128];
             return tdn_physx4_physx_info_get_cuda_gpu_name(name);
         },
         "physx_info_get_cuda_gpu_name"},
        {"info_multiprocessors", true,
         [] {
             int n = 0;
             return tdn_physx4_physx_info_get_cuda_gpu_num_multiprocessors(&n);
         },
         "physx_info_get_cuda_gpu_num_multiprocessors"},
        {"info_clock", true,
         [] {
             int n = 0;
             return tdn_physx4_physx_info_get_cuda_gpu_clock_frequency_khz(&n);
         },
         "physx_info_get_cuda_gpu_clock_frequency_khz"},
        {"info_memory", true,
         [] {
             int n = 0;
             return tdn_physx4_physx_info_get_cuda_gpu_total_memory_size_kb(&n);
         },
         "physx_info_get_cuda_gpu_total_memory_size_kb"},
        {"info_dedicated", true,
         [] {
             int n = 0;
             return tdn_physx4_physx_info_get_cuda_gpu_is_dedicated(&n);
         },
         "physx_info_get_cuda_gpu_is_dedicated"},
        {"info_arch", true,
         [] {
             int n = 0;
             return tdn_physx4_physx_info_get_cuda_gpu_support_arch("sm_70", &n);
         },
         "physx_info_get_cuda_gpu_support_arch \"sm_70\""},
        {"is_gpu_supported", true, [] { return tdn_physx4_is_gpu_supported(); }, "is_gpu_supported"},
        {"gpu_name", true,
         [] {
             char name[128];
             return tdn_physx4_gpu_get_name(name);
         },
         "gpu_get_name"},
        // From the cache, not the kernel record.
        {"gpu_multiprocessors", true,
         [] {
             // The outputs of this group are 64-bit, while the info group above uses int, so the
             // variable types here are not interchangeable.
             unsigned long long n = 0;
             return tdn_physx4_gpu_get_num_multiprocessors(&n);
         },
         "gpu_get_num_multiprocessors"},
        {"gpu_clock", true,
         [] {
             unsigned long long n = 0;
             return tdn_physx4_gpu_get_clock_frequency_khz(&n);
         },
         "gpu_get_clock_frequency_khz"},
        {"gpu_memory", true,
         [] {
             unsigned long long n = 0;
             return tdn_physx4_gpu_get_total_memory_size_mb(&n);
         },
         "gpu_get_total_memory_size_kb"},
        {"gpu_dedicated", true, [] { return tdn_physx4_gpu_is_dedicated(); }, "gpu_is_dedicated"},
        {"gpu_arch", true, [] { return tdn_physx4_gpu_is_arch_sm_supported("sm_80"); },
         "gpu_is_arch_sm_supported \"sm_80\""},
        // Two floats.
        {"set_simulation_scales", true, [] { return tdn_physx4_set_simulation_scales(1, 0.5f); },
         "set_simulation_scales 1 0.5"},
        {"set_gpu_mem_size_factor", true, [] { return tdn_physx4_set_gpu_mem_size_factor(16); },
         "set_gpu_mem_size_factor 16"},
        {"set_solver_iteration_counts", true, [] { return tdn_physx4_set_solver_iteration_counts(8, 2); },
         "set_solver_iteration_counts 8 2"},
        {"set_max_depenetration_velocity", true, [] { return tdn_physx4_set_max_depenetration_velocity(3); },
         "set_max_depenetration_velocity 3"},
        {"set_contact_rest_offset", true, [] { return tdn_physx4_set_contact_rest_offset(0.25f, 0.125f); },
         "set_contact_rest_offset 0.25 0.125"},
        {"create_scene", false,
         [] {
             int id = 0;
             // The description is a usable one, so the refusal comes from the plugin not being
             // loaded and not from a bad argument.
             const physx4_scene_config r = record_of(1);
             return tdn_physx4_create_scene(&id, &r);
         },
         ""},
        {"set_scene_gravity", false, [] { return tdn_physx4_set_scene_gravity(3, 0, -1, 0); }, ""},
        {"run_simulation", false, [] { return tdn_physx4_run_simulation(3, 1, 0.5f); }, ""},
        {"run_simulation_step", false, [] { return tdn_physx4_run_simulation_step(3, 0.5f); }, ""},
        {"fetch_results", false, [] { return tdn_physx4_fetch_results(3); }, ""},
        {"check_results", false, [] { return tdn_physx4_check_results(3); }, ""},
        {"scene_sync_3d_objects", false, [] { return tdn_physx4_scene_sync_3d_objects(3); }, ""},
        {"scene_sync_3d_objects_v2", false, [] { return tdn_physx4_scene_sync_3d_objects_v2(3); }, ""},
        {"scene_reset_all_contacts", false, [] { return tdn_physx4_scene_reset_all_contacts(3); }, ""},
        {"joint_kill_all", false, [] { return tdn_physx4_joint_kill_all(); }, ""},
        {"actor_set_3d_object", false, [] { return tdn_physx4_actor_set_3d_object(1, 2, 3); }, ""},
    };
    return rows;
}

// The two numbers are the rows marked true and false, 35 in all. Adding a row or changing its flag
// means changing the matching number, which keeps an export from switching groups unnoticed.
TEST_F(FakeTest, LoadingAndCachedExports) { expect_loading_and_cached(exports(), loads, 23, 12); }

}  // namespace
