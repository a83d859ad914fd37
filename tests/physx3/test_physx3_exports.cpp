// The lifecycle, information, settings, scene and stepping exports of the PhysX 3 family against the
// recording fake: which load the plugin and which read the cache only, what each hands the plugin
// in which order, and what each answers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "physx3_fixture.h"

namespace {

using physx3_test::FakeTest;
using Export = test_fakes::PluginExport;

// A description as the plugin reads it: its bytes in hex.
std::string hex_of(const void* data, size_t size) {
    // Starts with the prefix used in the recorded call, then adds two digits per byte, high half
    // first: 0x3F becomes 3f.
    std::string hex = "bytes:";
    // Unsigned bytes are needed for the indexing below: a signed byte with its top bit set would
    // shift to a negative index.
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hex += "0123456789abcdef"[b[i] >> 4];
        hex += "0123456789abcdef"[b[i] & 15];
    }
    return hex;
}

// Builds the description that create_scene is expected to hand over. options1 is not a parameter,
// since it is 1 whatever the record says. The gravity list must carry its own fourth value, while
// the bounds take three and get their 1 here.
tdc::PhysXSceneDesc desc_of(std::initializer_list<float> gravity, float value, tdc::u8 o0, tdc::u8 o2,
                            tdc::u8 o3, tdc::u8 gpu, tdc::u32 broadphase, std::initializer_list<float> lo,
                            std::initializer_list<float> hi) {
    tdc::PhysXSceneDesc d;
    // The comparison is by bytes, so padding and the reserved byte have to be a known 0 and not
    // whatever was on the stack.
    std::memset(&d, 0, sizeof d);
    std::copy(gravity.begin(), gravity.end(), d.gravity);
    d.scene_value = value;
    d.options0 = o0;
    d.options1 = 1;
    d.options2 = o2;
    d.options3 = o3;
    d.gpu = gpu;
    d.broadphase = broadphase;
    std::copy(lo.begin(), lo.end(), d.bounds_min);
    std::copy(hi.begin(), hi.end(), d.bounds_max);
    d.bounds_min[3] = d.bounds_max[3] = 1.0f;
    return d;
}

// Fills the record with 0xAB first, so a byte copied along without being meant to shows up in the
// hex compared later.
physx3_scene_config record_of(std::initializer_list<float> gravity) {
    physx3_scene_config r;
    std::memset(&r, 0xAB, sizeof r);  // padding as a host may leave it
    std::copy(gravity.begin(), gravity.end(), r.gravity);
    r.scene_value = 0.5f;
    r.options0 = 1;
    // Differs from the 1 expected in the description, so passing the option through unchanged
    // would be noticed.
    r.options1 = 0;
    r.options2 = 0;
    r.options3 = 1;
    r.gpu = 1;
    r.broadphase = 2;
    const float lo[3] = {-5, -6, -7}, hi[3] = {5, 6, 7};
    std::copy(lo, lo + 3, r.bounds_min);
    std::copy(hi, hi + 3, r.bounds_max);
    return r;
}

// One row per export: its name, whether it loads the plugin or only uses one already loaded, the
// call, and the entry expected in the journal. The rows are built on first use and shared by later
// callers.
const std::vector<Export>& exports() {
    static const std::vector<Export> rows = {
        {"load_plugin", true, [] { return tdn_physx3_load_plugin(); }, ""},
        {"start", true, [] { return tdn_physx3_start(); }, ""},  // no window: nothing called
        {"stop", false, [] { return tdn_physx3_stop(); }, "stop"},
        {"get_version", true,
         [] {
             // Zeroed because the fake records the array's contents, the {0,0,0} in the expected
             // entry.
             int v[3] = {};
             return tdn_physx3_get_version(v);
         },
         "get_version {0,0,0}"},
        {"get_physx_version", true,
         [] {
             unsigned v = 0;
             return tdn_physx3_get_physx_version(&v);
         },
         "get_physx_version"},
        {"read_physx_info", true, [] { return tdn_physx3_read_physx_info(); }, "read_physx_info"},
        {"info_name", true,
         [] {
             char name[128];
             return tdn_physx3_physx_info_get_cuda_gpu_name(name);
         },
         "physx_info_get_cuda_gpu_name"},
        {"info_multiprocessors", true,
         [] {
             int n = 0;
             return tdn_physx3_physx_info_get_cuda_gpu_num_multiprocessors(&n);
         },
         "physx_info_get_cuda_gpu_num_multiprocessors"},
        {"info_clock", true,
         [] {
             int n = 0;
             return tdn_physx3_physx_info_get_cuda_gpu_clock_frequency_khz(&n);
         },
         "physx_info_get_cuda_gpu_clock_frequency_khz"},
        {"info_memory", true,
         [] {
             int n = 0;
             return tdn_physx3_physx_info_get_cuda_gpu_total_memory_size_kb(&n);
         },
         "physx_info_get_cuda_gpu_total_memory_size_kb"},
        {"info_dedicated", true,
         [] {
             int n = 0;
             return tdn_physx3_physx_info_get_cuda_gpu_is_dedicated(&n);
         },
         "physx_info_get_cuda_gpu_is_dedicated"},
        {"info_arch", true,
         [] {
             int n = 0;
             return tdn_physx3_physx_info_get_cuda_gpu_support_arch("sm_70", &n);
         },
         "physx_info_get_cuda_gpu_support_arch \"sm_70\""},
        {"is_gpu_supported", true, [] { return tdn_physx3_is_gpu_supported(); }, "is_gpu_supported"},
        {"gpu_name", true,
         [] {
             char name[128];
             return tdn_physx3_gpu_get_name(name);
         },
         "gpu_get_name"},
        {"gpu_multiprocessors", true,
         [] {
             unsigned long long n = 0;
             return tdn_physx3_gpu_get_num_multiprocessors(&n);
         },
         "gpu_get_num_multiprocessors"},
        {"gpu_clock", true,
         [] {
             unsigned long long n = 0;
             return tdn_physx3_gpu_get_clock_frequency_khz(&n);
         },
         "gpu_get_clock_frequency_khz"},
        {"gpu_memory", true,
         [] {
             // The export answers in MB but the plugin entry it calls counts in KB, hence the
             // differing names in this row.
             unsigned long long n = 0;
             return tdn_physx3_gpu_get_total_memory_size_mb(&n);
         },
         "gpu_get_total_memory_size_kb"},
        {"gpu_dedicated", true, [] { return tdn_physx3_gpu_is_dedicated(); }, "gpu_is_dedicated"},
        {"gpu_arch", true, [] { return tdn_physx3_gpu_is_arch_sm_supported("sm_80"); },
         "gpu_is_arch_sm_supported \"sm_80\""},
        {"set_simulation_scales", true, [] { return tdn_physx3_set_simulation_scales(1, 2, 0.5f); },
         "set_simulation_scales 1 2 0.5"},
        {"set_gpu_mem_size_factor", true, [] { return tdn_physx3_set_gpu_mem_size_factor(16); },
         "set_gpu_mem_size_factor 16"},
        {"set_solver_iteration_counts", true, [] { return tdn_physx3_set_solver_iteration_counts(8, 2); },
         "set_solver_iteration_counts 8 2"},
        {"set_max_depenetration_velocity", true, [] { return tdn_physx3_set_max_depenetration_velocity(3); },
         "set_max_depenetration_velocity 3"},
        {"set_contact_rest_offset", true, [] { return tdn_physx3_set_contact_rest_offset(0.25f, 0.125f); },
         "set_contact_rest_offset 0.25 0.125"},
        {"create_scene", false,
         [] {
             int id = 0;
             const physx3_scene_config r = record_of({0, -9.81f, 0});
             return tdn_physx3_create_scene(&id, &r);
         },
         ""},
        {"set_scene_gravity", false, [] { return tdn_physx3_set_scene_gravity(3, 0, -1, 0); }, ""},
        {"run_simulation", false, [] { return tdn_physx3_run_simulation(3, 1, 0.5f); }, ""},
        {"run_simulation_step", false, [] { return tdn_physx3_run_simulation_step(3, 0.5f); }, ""},
        {"fetch_results", false, [] { return tdn_physx3_fetch_results(3); }, ""},
        {"check_results", false, [] { return tdn_physx3_check_results(3); }, ""},
        {"scene_sync_3d_objects", false, [] { return tdn_physx3_scene_sync_3d_objects(3); }, ""},
        {"scene_reset_all_contacts", false, [] { return tdn_physx3_scene_reset_all_contacts(3); }, ""},
        {"pvd_connect", false, [] { return tdn_physx3_pvd_connect("127.0.0.1", 5425); }, ""},
        {"pvd_disconnect", false, [] { return tdn_physx3_pvd_disconnect(); }, ""},
    };
    return rows;
}

// 23 rows are marked as loading and 11 as cached only; a row added to the table or marked
// differently has to be matched here.
TEST_F(FakeTest, LoadingAndCachedExports) { expect_loading_and_cached(exports(), loads, 23, 11); }

// After a load, each cached-only export makes its one call with its arguments in order.
TEST_F(FakeTest, CachedExportsForwardInOrder) {
    // Cached-only exports do not load anything themselves, so without this line none of the calls
    // below would reach the plugin.
    ASSERT_TRUE(tdn_physx3_load_plugin());
    script.answer("set_scene_gravity", {1});
    script.answer("run_simulation", {1});
    script.answer("run_simulation_step", {0});
    script.answer("fetch_results", {1});
    script.answer("check_results", {0});
    struct Row {
        std::function<bool()> call;
        bool answer;
        const char* made;
    };
    // Some rows have no scripted answer: the sync and contact reset calls answer true all the
    // same, the two pvd calls false. The fractions are exact in binary, so they print without
    // rounding.
    const Row rows[] = {
        {[] { return tdn_physx3_set_scene_gravity(3, 0, -1, 0.5f); }, true, "set_scene_gravity 3 0 -1 0.5"},
        {[] { return tdn_physx3_run_simulation(3, 1, 0.5f); }, true, "run_simulation 3 1 0.5"},
        {[] { return tdn_physx3_run_simulation_step(3, 0.25f); }, false, "run_simulation_step 3 0.25"},
        {[] { return tdn_physx3_fetch_results(3); }, true, "fetch_results 3"},
        {[] { return tdn_physx3_check_results(3); }, false, "check_results 3"},
        // The scene id is not passed on, whatever it is.
        {[] { return tdn_physx3_scene_sync_3d_objects(0); }, true, "scene_sync_3d_objects"},
        {[] { return tdn_physx3_scene_sync_3d_objects(7); }, true, "scene_sync_3d_objects"},
        {[] { return tdn_physx3_scene_reset_all_contacts(7); }, true, "scene_reset_all_contacts"},
        {[] { return tdn_physx3_pvd_connect("localhost", 5425); }, false, "pvd_connect \"localhost\" 5425"},
        {[] { return tdn_physx3_pvd_disconnect(); }, false, "pvd_disconnect"},
    };
    for (const Row& r : rows) {
        // Emptied for each row, so the comparison of the calls also catches an extra one, not just
        // a missing one.
        tdc::Journal::get().clear();
        EXPECT_EQ(r.call(), r.answer) << r.made;
        EXPECT_EQ(calls(), std::vector<std::string>{r.made});
    }
}

TEST_F(FakeTest, StartHandsTheRendererContextThenStarts) {
    // No window: false, the plugin loaded by the call and neither slot 18 nor 7 called again.
    EXPECT_FALSE(tdn_physx3_start());
    EXPECT_NE(slot(), nullptr);
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "start"}));
    tdc::Journal::get().clear();

    tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
    // The fake records the context as a decimal number, so the pointer is turned into an integer
    // wide enough to hold it for the comparison.
    const auto context = reinterpret_cast<std::uintptr_t>(w->render_window);  // the null renderer's answer
    EXPECT_TRUE(tdn_physx3_start());
    // The order is part of the check: the context has to be handed over before the start. No init
    // appears, as the plugin is still loaded from the first call.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"set_renderer_context " + std::to_string(context), "start"}));

    tdc::Journal::get().clear();
    // This time a window is present and the plugin's own start fails, which comes through as
    // false. Stopping still answers true afterwards.
    script.fail("start");
    EXPECT_FALSE(tdn_physx3_start());
    EXPECT_TRUE(tdn_physx3_stop());
}

TEST_F(FakeTest, InformationAndGpuGetters) {
    ASSERT_TRUE(tdn_physx3_load_plugin());
    char name[128];
    std::memset(name, 'x', sizeof name);
    // No information name: false, the buffer untouched.
    EXPECT_FALSE(tdn_physx3_physx_info_get_cuda_gpu_name(name));
    EXPECT_EQ(name[0], 'x');
    // No GPU name: "CPU".
    EXPECT_TRUE(tdn_physx3_gpu_get_name(name));
    EXPECT_STREQ(name, "CPU");
    // Static because the script is given only a pointer, and the characters have to outlive each
    // read through it.
    static const std::string kLong(300, 'g');
    script.answer_pointer("gpu_get_name", kLong.c_str());
    EXPECT_TRUE(tdn_physx3_gpu_get_name(name));
    // A name of 300 characters is cut to 127, which with the terminator fills the 128-byte buffer
    // exactly.
    EXPECT_EQ(std::string(name), kLong.substr(0, 127));
    script.answer_pointer("physx_info_get_cuda_gpu_name", "Card");
    EXPECT_TRUE(tdn_physx3_physx_info_get_cuda_gpu_name(name));
    EXPECT_STREQ(name, "Card");

    // The memory size in whole MB: 8191 KB give 7.
    script.answer("gpu_get_total_memory_size_kb", {8191});
    // Division by 1024 drops the rest: 7 x 1024 is 7168 and 8 x 1024 is 8192, one more than the
    // 8191 given.
    unsigned long long mb = 0;
    EXPECT_TRUE(tdn_physx3_gpu_get_total_memory_size_mb(&mb));
    EXPECT_EQ(mb, 7u);
    script.answer("physx_info_get_cuda_gpu_is_dedicated", {1});
    int dedicated = 0;
    EXPECT_TRUE(tdn_physx3_physx_info_get_cuda_gpu_is_dedicated(&dedicated));
    EXPECT_EQ(dedicated, 1);
    script.outputs("get_version", {3, 4, 5});
    int version[3] = {};
    EXPECT_TRUE(tdn_physx3_get_version(version));
    EXPECT_EQ(version[2], 5);

    // Null out-pointers: false, the plugin not called.
    tdc::Journal::get().clear();
    // Warnings are emptied along with the journal, so the six at the end stand for the six null
    // pointers below, one each.
    forget_warnings();
    EXPECT_FALSE(tdn_physx3_gpu_get_name(nullptr));
    EXPECT_FALSE(tdn_physx3_gpu_get_total_memory_size_mb(nullptr));
    EXPECT_FALSE(tdn_physx3_gpu_get_num_multiprocessors(nullptr));
    EXPECT_FALSE(tdn_physx3_physx_info_get_cuda_gpu_support_arch("sm_70", nullptr));
    EXPECT_FALSE(tdn_physx3_get_version(nullptr));
    EXPECT_FALSE(tdn_physx3_get_physx_version(nullptr));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(warnings().size(), 6u);
}

TEST_F(FakeTest, CreateSceneFromTheRecord) {
    ASSERT_TRUE(tdn_physx3_load_plugin());
    // A value no scene id here takes, so that it shows whether the refused call wrote anything.
    int id = -5;
    const physx3_scene_config r = record_of({0, -9.81f, 0});
    // Cached only: a null record is refused before the plugin.
    EXPECT_FALSE(tdn_physx3_create_scene(&id, nullptr));
    EXPECT_EQ(id, -5);

    // One answer for each call that reaches the plugin from here on: 4 is a scene, 0 a refusal,
    // and 6 the scene made without an out-pointer.
    script.answer("create_scene", {4, 0, 6});
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx3_create_scene(&id, &r));
    EXPECT_EQ(id, 4);
    // The record's gravity with w 1, option 1 forced to 1, the reserved byte 0, the bounds with w 1.
    const tdc::PhysXSceneDesc want = desc_of({0, -9.81f, 0, 1}, 0.5f, 1, 0, 1, 1, 2, {-5, -6, -7}, {5, 6, 7});
    // Compares whole structures byte by byte, so stray padding or a field in the wrong place fails
    // even where each named field looks right.
    EXPECT_EQ(calls(), std::vector<std::string>{"create_scene " + hex_of(&want, sizeof want)});

    // A refusal is written and answers false.
    EXPECT_FALSE(tdn_physx3_create_scene(&id, &r));
    // The earlier 4 is overwritten, so a caller cannot go on using the old id by mistake.
    EXPECT_EQ(id, 0);
    // A null out-pointer still creates.
    EXPECT_TRUE(tdn_physx3_create_scene(nullptr, &r));
}

TEST_F(FakeTest, ScenesNeedALoadingCallFirst) {
    EXPECT_FALSE(tdn_physx3_set_scene_gravity(1, 0, -1, 0));
    EXPECT_EQ(loads, 0);
    // The start below needs a window to answer true, and it is what loads the plugin here; after
    // it the same gravity call goes through.
    tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
    (void)w;
    ASSERT_TRUE(tdn_physx3_start());
    script.answer("set_scene_gravity", {1});
    EXPECT_TRUE(tdn_physx3_set_scene_gravity(1, 0, -1, 0));
}

}  // namespace
