// The PhysX 5 getter, lifecycle, information and scenes against the recording fake: what a load
// does beyond the cache refresh, which exports load the plugin, the GPU queries, and the solver
// type of the next scenes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/physics/physx_common.h"
#include "engine/kernel.h"
#include "physx5_fixture.h"

namespace {

using physx5_test::FakeTest;
using Export = test_fakes::PluginExport;

// Builds the scene record the scene tests pass in. With record_of(1) the second gravity component
// is -9.81, the broad phase is 1 and the rest is zero, so a nonzero value elsewhere in the
// description the fake receives was filled in on the way there.
physx5_scene_config record_of(tdc::u32 broadphase) {
    physx5_scene_config r;
    // Has to come before the two assignments below, since it clears the whole record, padding
    // included. After them it would wipe the gravity and the broad phase.
    std::memset(&r, 0, sizeof r);
    r.gravity[1] = -9.81f;
    r.broadphase = broadphase;
    return r;
}

// The description the fake received with the last scene.
tdc::PhysXSceneDescSolver last_desc(const std::vector<std::string>& calls) {
    // Walks backwards so that the newest scene wins when a test has made several. rfind with
    // position 0 matches at the start of the text alone, and the space after the name keeps longer
    // names that begin with create_scene from matching.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->rfind("create_scene ", 0) == 0) return physx5_test::desc_in(*it);
    // ADD_FAILURE marks the test as failed but does not stop it, so a value still has to be
    // returned. The caller's checks then run against a zeroed description.
    ADD_FAILURE() << "no scene was made";
    return {};
}

// Loads twice. The first load must reach the plugin in the order init, start, read_physx_info; the
// second must answer true from the plugin already in place.
TEST_F(FakeTest, ALoadReadsTheInformationOnceAndTracesTheDirectory) {
    ASSERT_TRUE(tdn_physx5_load_plugin());
    EXPECT_EQ(loads, 1);
    // The loader's base start, then the getter's step: read-info once.
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "start", "read_physx_info"}));
    EXPECT_EQ(directory_traces().size(), 1u);
    // Emptying the journal makes the next calls() show the second load alone. The directory traces
    // survive this, so a count that is still 1 at the end means the second load added none.
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_physx5_load_plugin());
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(directory_traces().size(), 1u);
}

// The export loads the plugin on demand, and the load itself reads the information, so a first
// call gives two reads: the load's and then the export's own. Once loaded, the same export gives
// one read.
TEST_F(FakeTest, TheFirstReadInfoThatLoadsReadsTwice) {
    script.answer("read_physx_info", {1});
    EXPECT_TRUE(tdn_physx5_read_physx_info());
    EXPECT_EQ(count_of("read_physx_info"), 2u);
    tdc::Journal::get().clear();
    // The answer changes from 1 to 0 to show that the result is the plugin's latest answer, not
    // one kept from the load.
    script.answer("read_physx_info", {0});
    EXPECT_FALSE(tdn_physx5_read_physx_info());  // the plugin's answer
    EXPECT_EQ(calls(), std::vector<std::string>{"read_physx_info"});
}

// A failed load must leave nothing behind that blocks a later one: the next export that needs the
// plugin tries again and then works normally.
TEST_F(FakeTest, AFailedLoadIsRetriedAndReadsNothing) {
    fail_load = true;
    EXPECT_FALSE(tdn_physx5_load_plugin());
    EXPECT_TRUE(directory_traces().empty());
    fail_load = false;
    unsigned version = 0;
    // The scripted return value comes back through the out-pointer, while the export's own result
    // says whether the call succeeded.
    script.answer("get_physx_version", {5});
    EXPECT_TRUE(tdn_physx5_get_physx_version(&version));
    EXPECT_EQ(version, 5u);
    // The counter includes the attempt that failed: one from load_plugin and one from the version
    // query. The information was read once, by the attempt that succeeded.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(count_of("read_physx_info"), 1u);
}

// Start and stop are the kind's own slots 11 and 12 and need no window; stop never loads.
TEST_F(FakeTest, StartAndStopAreTheKindsOwn) {
    // Must run before anything has loaded the plugin, because the point is that stop answers false
    // without trying a load.
    EXPECT_FALSE(tdn_physx5_stop());
    EXPECT_EQ(loads, 0);
    script.answer("physx_start", {1});
    script.answer("physx_stop", {0});
    EXPECT_TRUE(tdn_physx5_start());
    // The start in second place belongs to the load; physx_start is the export's own call and
    // comes after the load has finished reading the information.
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "start", "read_physx_info", "physx_start"}));
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_physx5_stop());  // the plugin's answer
    EXPECT_EQ(calls(), std::vector<std::string>{"physx_stop"});
}

// Compares the two families of GPU exports, which go to different plugin entries and treat a
// missing name and the memory figure differently. The plugin is loaded first so that later checks
// on the calls see the queries alone.
TEST_F(FakeTest, TheGpuQueries) {
    ASSERT_TRUE(tdn_physx5_load_plugin());
    // No name: the information getter answers false and leaves the buffer; the GPU one gives "CPU".
    char name[128] = "untouched";
    // The text put in the buffer beforehand is what reveals a write: had the getter cleared the
    // buffer before failing, the next check would see an empty name.
    EXPECT_FALSE(tdn_physx5_physx_info_get_cuda_gpu_name(name));
    EXPECT_STREQ(name, "untouched");
    EXPECT_TRUE(tdn_physx5_gpu_get_name(name));
    EXPECT_STREQ(name, "CPU");
    // A name past 127 characters is cut.
    const std::string longer(300, 'g');
    // The pointer handed to the fake is into this string, which is a named local so that it
    // outlives the call that reads it.
    script.answer_pointer("physx_info_get_cuda_gpu_name", longer.c_str());
    EXPECT_TRUE(tdn_physx5_physx_info_get_cuda_gpu_name(name));
    // The buffer holds 128 characters, so the 300 letters are cut to 127 and the last place goes
    // to the terminator. Building a std::string from the buffer relies on that terminator.
    EXPECT_EQ(std::string(name), longer.substr(0, 127));
    // KB to whole MB for the GPU export; the information export gives the figure as it is.
    script.answer("gpu_get_total_memory_size_kb", {8191});
    script.answer("physx_info_get_cuda_gpu_total_memory_size_kb", {8191});
    unsigned long long mb = 0;
    int kb = 0;
    EXPECT_TRUE(tdn_physx5_gpu_get_total_memory_size_mb(&mb));
    EXPECT_TRUE(tdn_physx5_physx_info_get_cuda_gpu_total_memory_size_kb(&kb));
    // 8191 / 1024 is just under 8, so whole megabytes give 7. Rounding to nearest would give 8,
    // which is why this figure tells the two apart.
    EXPECT_EQ(mb, 7u);
    EXPECT_EQ(kb, 8191);
    // Null out-pointers are refused before the plugin.
    tdc::Journal::get().clear();
    // The plugin is already loaded here, so an empty journal afterwards means the null check
    // itself stopped the call, not a missing plugin.
    EXPECT_FALSE(tdn_physx5_gpu_get_total_memory_size_mb(nullptr));
    EXPECT_FALSE(tdn_physx5_get_version(nullptr));
    EXPECT_FALSE(tdn_physx5_physx_info_get_cuda_gpu_support_arch("sm_80", nullptr));
    EXPECT_TRUE(calls().empty());
}

// PhysX 5's count comes from its own plugin: no PhysX 3 file is registered or loaded.
TEST_F(FakeTest, MultiprocessorsWithoutAPhysX3Plugin) {
    // A precondition for the rest: with a PhysX 3 file name registered, the count could have come
    // from that plugin and the test would prove nothing.
    ASSERT_TRUE(tdn::kernel_plugin_record(*tdn::engine_kernel(), tdn::PluginKind::PhysX3).file_name.empty());
    script.answer("gpu_get_num_multiprocessors", {46});
    unsigned long long n = 0;
    EXPECT_TRUE(tdn_physx5_gpu_get_num_multiprocessors(&n));
    EXPECT_EQ(n, 46u);
    // The query loads the plugin on its own, so the journal also holds the load's calls; checking
    // the last one skips them.
    EXPECT_EQ(last_call(), "gpu_get_num_multiprocessors");
}

// Follows one setting through a series of scenes: the type is stored by the setter and carried by
// each scene made afterwards. The steps build on each other, so their order matters.
TEST_F(FakeTest, TheSolverTypeOfTheNextScenes) {
    // Before a load: no scene, nothing written.
    const physx5_scene_config r = record_of(1);
    // An id the script does not hand out, so that any write to it shows. Creating a scene does not
    // load the plugin, and without one the id stays -3.
    int scene = -3;
    EXPECT_FALSE(tdn_physx5_create_scene(&scene, &r));
    EXPECT_EQ(scene, -3);
    EXPECT_EQ(loads, 0);

    ASSERT_TRUE(tdn_physx5_load_plugin());
    script.answer("create_scene", {4});
    // At first 1, with the record's gravity.
    ASSERT_TRUE(tdn_physx5_create_scene(&scene, &r));
    EXPECT_EQ(scene, 4);
    tdc::PhysXSceneDescSolver d = last_desc(calls());
    EXPECT_EQ(d.solver_type, 1u);
    EXPECT_EQ(d.desc.gravity[1], -9.81f);
    // The record leaves this component at zero or has no such member, so the 1 is filled in when
    // the description is built.
    EXPECT_EQ(d.desc.gravity[3], 1.0f);
    // 2 and -1 are refused, with a trace, and keep the type.
    forget_warnings();
    // The earlier warnings are dropped just before this, so those found below come from the two
    // refused values. The scene made next still carries 1, which shows that neither was stored.
    EXPECT_FALSE(tdn_physx5_create_scene_set_solver_type(2));
    EXPECT_FALSE(tdn_physx5_create_scene_set_solver_type(-1));
    EXPECT_FALSE(warnings().empty());  // repeats of one site collapse
    ASSERT_TRUE(tdn_physx5_create_scene(&scene, &r));
    EXPECT_EQ(last_desc(calls()).solver_type, 1u);
    ASSERT_TRUE(tdn_physx5_create_scene_set_solver_type(0));
    ASSERT_TRUE(tdn_physx5_create_scene(&scene, &r));
    EXPECT_EQ(last_desc(calls()).solver_type, 0u);
    // PhysX 4's type is its own.
    EXPECT_EQ(tdn::engine_kernel()->physx4_solver_type.load(), 0u);
    // A refused scene is written and answers false; a null record calls nothing.
    script.answer("create_scene", {0});
    // Unlike the call before the load, this one reaches the plugin, so its answer is written even
    // though the result is false: scene goes from 4 to 0.
    EXPECT_FALSE(tdn_physx5_create_scene(&scene, &r));
    EXPECT_EQ(scene, 0);
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_physx5_create_scene(&scene, nullptr));
    EXPECT_TRUE(calls().empty());
}

// The setter works on the kernel's stored value alone, so it can be called before any load.
// Setting 0 and then 1 shows that both accepted values are stored.
TEST_F(FakeTest, TheSolverTypeNeedsNoPlugin) {
    EXPECT_TRUE(tdn_physx5_create_scene_set_solver_type(0));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(tdn::engine_kernel()->physx5_solver_type.load(), 0u);
    EXPECT_EQ(tdn::engine_kernel()->physx4_solver_type.load(), 0u);
    EXPECT_TRUE(tdn_physx5_create_scene_set_solver_type(1));
    EXPECT_EQ(tdn::engine_kernel()->physx5_solver_type.load(), 1u);
}

// One row per export: a label, whether calling it loads the plugin, the call itself, and the last
// plugin call expected once loaded. load_plugin therefore ends in read_physx_info, and rows that
// do not load carry an empty text.
const std::vector<Export>& exports() {
    // Static, so the rows are built on the first call and the reference returned below stays
    // valid.
    static const std::vector<Export> rows = {
        {"load_plugin", true, [] { return tdn_physx5_load_plugin(); }, "read_physx_info"},
        {"start", true, [] { return tdn_physx5_start(); }, "physx_start"},
        {"stop", false, [] { return tdn_physx5_stop(); }, ""},
        {"get_version", true,
         [] {
             // Zeroed because the fake records the array's contents on entry; the expected text
             // {0,0,0} depends on it.
             int v[3] = {};
             return tdn_physx5_get_version(v);
         },
         "get_version {0,0,0}"},
        {"get_physx_version", true,
         [] {
             unsigned v = 0;
             return tdn_physx5_get_physx_version(&v);
         },
         "get_physx_version"},
        {"read_physx_info", true, [] { return tdn_physx5_read_physx_info(); }, "read_physx_info"},
        {"info_name", true,
         [] {
             char name[128];
             return tdn_physx5_physx_info_get_cuda_gpu_name(name);
         },
         "physx_info_get_cuda_gpu_name"},
        {"info_multiprocessors", true,
         [] {
             int n = 0;
             return tdn_physx5_physx_info_get_cuda_gpu_num_multiprocessors(&n);
         },
         "physx_info_get_cuda_gpu_num_multiprocessors"},
        {"info_clock", true,
         [] {
             int n = 0;
             return tdn_physx5_physx_info_get_cuda_gpu_clock_frequency_khz(&n);
         },
         "physx_info_get_cuda_gpu_clock_frequency_khz"},
        {"info_memory", true,
         [] {
             int n = 0;
             return tdn_physx5_physx_info_get_cuda_gpu_total_memory_size_kb(&n);
         },
         "physx_info_get_cuda_gpu_total_memory_size_kb"},
        {"info_dedicated", true,
         [] {
             int n = 0;
             return tdn_physx5_physx_info_get_cuda_gpu_is_dedicated(&n);
         },
         "physx_info_get_cuda_gpu_is_dedicated"},
        {"info_arch", true,
         [] {
             int n = 0;
             return tdn_physx5_physx_info_get_cuda_gpu_support_arch("sm_70", &n);
         },
         "physx_info_get_cuda_gpu_support_arch \"sm_70\""},
        {"is_gpu_supported", true, [] { return tdn_physx5_is_gpu_supported(); }, "is_gpu_supported"},
        {"gpu_name", true,
         [] {
             char name[128];
             return tdn_physx5_gpu_get_name(name);
         },
         "gpu_get_name"},
        {"gpu_multiprocessors", true,
         [] {
             unsigned long long n = 0;
             return tdn_physx5_gpu_get_num_multiprocessors(&n);
         },
         "gpu_get_num_multiprocessors"},
        {"gpu_clock", true,
         [] {
             unsigned long long n = 0;
             return tdn_physx5_gpu_get_clock_frequency_khz(&n);
         },
         "gpu_get_clock_frequency_khz"},
        {"gpu_memory", true,
         [] {
             // The megabyte export has no plugin entry of its own in this row: it asks for
             // kilobytes and converts, hence the kb in the expected name.
             unsigned long long n = 0;
             return tdn_physx5_gpu_get_total_memory_size_mb(&n);
         },
         "gpu_get_total_memory_size_kb"},
        {"gpu_dedicated", true, [] { return tdn_physx5_gpu_is_dedicated(); }, "gpu_is_dedicated"},
        {"gpu_arch", true, [] { return tdn_physx5_gpu_is_arch_sm_supported(nullptr); },
         "gpu_is_arch_sm_supported null"},
        // Two floats.
        {"set_simulation_scales", true, [] { return tdn_physx5_set_simulation_scales(1, 0.5f); },
         "set_simulation_scales 1 0.5"},
        {"set_gpu_mem_size_factor", true, [] { return tdn_physx5_set_gpu_mem_size_factor(16); },
         "set_gpu_mem_size_factor 16"},
        {"set_solver_iteration_counts", true, [] { return tdn_physx5_set_solver_iteration_counts(8, 2); },
         "set_solver_iteration_counts 8 2"},
        {"set_max_depenetration_velocity", true, [] { return tdn_physx5_set_max_depenetration_velocity(3); },
         "set_max_depenetration_velocity 3"},
        {"set_contact_rest_offset", true, [] { return tdn_physx5_set_contact_rest_offset(0.25f, 0.125f); },
         "set_contact_rest_offset 0.25 0.125"},
        {"create_scene", false,
         [] {
             // A valid record and id pointer are passed, so that a false answer comes from the
             // missing plugin and not from a refused argument.
             int id = 0;
             const physx5_scene_config r = record_of(1);
             return tdn_physx5_create_scene(&id, &r);
         },
         ""},
        {"set_scene_gravity", false, [] { return tdn_physx5_set_scene_gravity(3, 0, -1, 0); }, ""},
        {"run_simulation", false, [] { return tdn_physx5_run_simulation(3, 1, 0.5f); }, ""},
        {"run_simulation_step", false, [] { return tdn_physx5_run_simulation_step(3, 0.5f); }, ""},
        {"fetch_results", false, [] { return tdn_physx5_fetch_results(3); }, ""},
        {"fetch_results_particle_system", false, [] { return tdn_physx5_fetch_results_particle_system(3); },
         ""},
        {"check_results", false, [] { return tdn_physx5_check_results(3); }, ""},
        {"joint_kill_all", false, [] { return tdn_physx5_joint_kill_all(); }, ""},
        {"joint_is_broken", false, [] { return tdn_physx5_joint_is_broken(2); }, ""},
        {"scene_sync_3d_objects_v2", false, [] { return tdn_physx5_scene_sync_3d_objects_v2(3); }, ""},
        {"particle_system_create_v2", false,
         [] { return tdn_physx5_particle_system_create_v2(3, nullptr, 10, 0.1f, 0.2f); }, ""},
        {"particle_system_set_particle_flag", false,
         [] { return tdn_physx5_particle_system_set_particle_flag(2, "fluid", true); }, ""},
    };
    return rows;
}

// 23 is the number of rows marked true and 13 the number marked false, 36 in all. A row added,
// removed or switched changes these counts.
TEST_F(FakeTest, LoadingAndCachedExports) { expect_loading_and_cached(exports(), loads, 23, 13); }

// The stepping exports hand the plugin's answer on, the particle fetch included.
TEST_F(FakeTest, SteppingAnswersThePlugins) {
    // Needed because most of the exports below do not load the plugin themselves and would answer
    // false without reaching the fake.
    ASSERT_TRUE(tdn_physx5_load_plugin());
    // op is the name the answer is scripted under; made is the full text the fake should record,
    // arguments included.
    struct Row {
        const char* op;
        std::function<bool()> call;
        const char* made;
    };
    // The fractions used, 0.5 and 0.25, are exact in binary, so the recorded text shows them
    // without rounding digits.
    const Row rows[] = {
        {"set_scene_gravity", [] { return tdn_physx5_set_scene_gravity(3, 0, -1, 0); },
         "set_scene_gravity 3 0 -1 0"},
        {"run_simulation", [] { return tdn_physx5_run_simulation(3, 1, 0.5f); }, "run_simulation 3 1 0.5"},
        {"run_simulation_step", [] { return tdn_physx5_run_simulation_step(3, 0.25f); },
         "run_simulation_step 3 0.25"},
        {"fetch_results", [] { return tdn_physx5_fetch_results(3); }, "fetch_results 3"},
        {"fetch_results_particle_system", [] { return tdn_physx5_fetch_results_particle_system(3); },
         "fetch_results_particle_system 3"},
        {"check_results", [] { return tdn_physx5_check_results(3); }, "check_results 3"},
        {"set_simulation_scales", [] { return tdn_physx5_set_simulation_scales(2, 3); },
         "set_simulation_scales 2 3"},
    };
    for (const Row& r : rows) {
        // Both answers are tried for each row, since an export that returned a constant would pass
        // with one of them.
        for (double answer : {0.0, 1.0}) {
            script.answer(r.op, {answer});
            tdc::Journal::get().clear();
            // The call has to run before calls() is read on the next line. The comparison turns
            // the scripted 0 or 1 into the bool expected.
            EXPECT_EQ(r.call(), answer != 0) << r.op;
            EXPECT_EQ(calls(), std::vector<std::string>{r.made});
        }
    }
}

}  // namespace
