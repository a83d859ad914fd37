// td_physx3 and the rb_* rows against the recording fakes: the results of each built entry with
// their Lua types, with and without the plugin, and what the entries hand the plugin.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "physx3_fixture.h"
#include "tdn/mesh.h"
#include "tdn/mesh_instancing.h"
#include "tdn/object.h"
#include "tdn/physx_grb.h"

namespace {

using physx3_test::FakeTest;
using tdn::test::results;

// Each test gets its own Lua state with the libraries registered, on top of the fake plugin that
// the base fixture sets up. Tests check two sides of an entry: results() gives what it pushed to
// Lua, while made() gives what it passed on to the fake.
class LuaFakeTest : public FakeTest {
protected:
    // The Lua state is created inside the base fixture's lifetime and given up before it ends, so
    // set-up and tear-down run in mirrored order.
    void SetUp() override {
        FakeTest::SetUp();
        state = tdn::test::lua_with_libraries();
        L = state.get();
    }
    void TearDown() override {
        // Resetting runs the closer on the state. L still holds the old address afterwards, so
        // nothing in the tear-down may use it.
        state.reset();
        FakeTest::TearDown();
    }
    // Runs one chunk and returns the last call it left in the journal. Clearing first keeps
    // earlier calls out of the answer. A Lua error is recorded as a failure, but the function
    // still returns, so a broken call can show up as two failures. An entry that makes several
    // plugin calls shows just the final one.
    std::string made(const std::string& call) {
        tdc::Journal::get().clear();
        EXPECT_EQ(tdn::test::run(L, call), "") << call;
        return last_call();
    }
    // Owns the Lua state; L below is a plain borrowed copy of the pointer for passing to the
    // helpers.
    std::unique_ptr<lua_State, tdn::test::StateCloser> state;
    lua_State* L = nullptr;
};

// Both members are borrowed pointers, so a row built from a std::string needs that string to
// outlive the table.
struct Pushed {
    const char* call;
    const char* shown;
};

std::string zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? " float:0.0" : "float:0.0";
    return s;
}

TEST_F(LuaFakeTest, WithoutThePluginEntriesPushTheirResultsAsZeros) {
    // Set before the first entry runs, so that every row below meets a plugin that failed to load.
    fail_load = true;
    // Kept as named strings because the rows store their c_str(). A temporary would be destroyed
    // once the table is built, leaving the loop with dangling pointers.
    const std::string m16 = zeros(16), m7 = zeros(7);
    // The expected text fixes the number of results and their Lua subtype as well as the value:
    // integer:0 and float:0.0 are different answers, and an empty string means that nothing was
    // pushed.
    const std::vector<Pushed> cases = {
        {"td_physx3.start()", "integer:0"},
        {"td_physx3.init()", "integer:0"},
        {"td_physx3.stop()", "integer:0"},
        {"td_physx3.read_physx_info()", "boolean:false"},
        {"td_physx3.get_version()", "integer:0 integer:0 integer:0"},
        {"td_physx3.get_physx_version()", "integer:0"},
        {"td_physx3.gpu_get_name()", "string:"},
        {"td_physx3.gpu_is_supported()", "integer:0"},
        {"td_physx3.gpu_get_total_memory_size_mb()", "integer:0"},
        {"td_physx3.gpu_is_arch_sm_supported('sm_70')", "integer:0"},
        {"td_physx3.create_scene(0, 1)", "integer:0"},
        {"td_physx3.create_scene_broadphase_mbp(1, 0, 0, 0)", "integer:0"},
        {"td_physx3.run_simulation_step(1, 0.1)", "integer:0"},
        {"td_physx3.create_actor_box(1, 0, 0, 0, 1, 1, 1, 1, 0)", "integer:0"},
        {"td_physx3.create_material(0.5, 0.5, 0)", "integer:0"},
        {"td_physx3.actor_get_transform_mat16(1)", m16.c_str()},
        {"td_physx3.actor_get_transform_pos_qrot(1)", m7.c_str()},
        {"td_physx3.actor_get_position(1)", "float:0.0 float:0.0 float:0.0"},
        {"td_physx3.actor_get_orientation(1)", "float:0.0 float:0.0 float:0.0 float:0.0"},
        {"td_physx3.actor_is_sleeping(1)", "integer:0"},
        {"td_physx3.actor_get_contact_info(1)", "integer:0 float:0.0 float:0.0 float:0.0"},
        {"td_physx3.pvd_connect('127.0.0.1', 5425)", "integer:0"},
        {"td_physx3.actor_kill(1)", ""},
        {"td_physx3.scene_sync_3d_objects()", ""},
    };
    for (const Pushed& p : cases) EXPECT_EQ(results(L, p.call), p.shown) << p.call;
    // Zeros alone could also come from a fake that answered zero; the empty journal shows that no
    // call got that far.
    EXPECT_TRUE(calls().empty());
}

TEST_F(LuaFakeTest, WithThePluginEntriesPushWhatItAnswersAndWrites) {
    // The negative and odd values tell a passed-on answer from a converted one: -2 for a box must
    // come out as 0, while -5 for a material must stay -5.
    script.answer("physx_info_get_cuda_gpu_num_multiprocessors", {-1});
    script.answer("physx_info_get_cuda_gpu_total_memory_size_kb", {8192});
    script.answer_pointer("physx_info_get_cuda_gpu_name", "Card");
    script.answer("create_scene", {3});
    script.answer("create_actor_box", {-2});
    script.answer("create_material", {-5});
    script.answer("run_simulation_step", {1});
    script.answer("get_physx_version", {3});
    script.answer("read_physx_info", {1});
    // Seven different floats, so that a swapped or dropped component of the position and rotation
    // would show in the row that reads them back.
    script.outputs("actor_get_transform", {1, 2, 3, 4, 5, 6, 7});
    script.outputs("actor_is_sleeping", {1});
    ASSERT_TRUE(tdn_physx3_load_plugin());
    // The rows run in order against one loaded plugin, which is why stop is last. The orientation
    // getter has no scripted output, yet its row expects 0 0 0 1, where the run without the plugin
    // expects four zeros.
    const std::vector<Pushed> cases = {
        {"td_physx3.read_physx_info()", "boolean:true"},
        {"td_physx3.gpu_is_supported()", "integer:0"},                 // -1 multiprocessors
        {"td_physx3.gpu_get_total_memory_size_mb()", "integer:8192"},  // not divided
        {"td_physx3.gpu_get_name()", "string:Card"},
        {"td_physx3.get_physx_version()", "integer:3"},
        {"td_physx3.create_scene(2, 0.5)", "integer:3"},
        {"td_physx3.create_actor_box(3, 0, 0, 0, 1, 1, 1, 1, 0)", "integer:0"},  // refused: 0
        {"td_physx3.create_material(0.5, 0.5, 0)", "integer:-5"},                // unchanged
        {"td_physx3.run_simulation_step(3, 0.1)", "integer:1"},
        {"td_physx3.actor_get_transform_pos_qrot(1)",
         "float:1.0 float:2.0 float:3.0 float:4.0 float:5.0 float:6.0 float:7.0"},
        {"td_physx3.actor_get_orientation(1)", "float:0.0 float:0.0 float:0.0 float:1.0"},
        {"td_physx3.actor_is_sleeping(1)", "integer:1"},
        {"td_physx3.stop()", "integer:1"},
    };
    for (const Pushed& p : cases) EXPECT_EQ(results(L, p.call), p.shown) << p.call;
}

// A builder's description as the plugin reads it.
std::string built(float value, int o0, int o2, int o3, int gpu, tdc::u32 code,
                  std::initializer_list<float> lo, std::initializer_list<float> hi) {
    tdc::PhysXSceneDesc d;
    // The whole struct is compared byte by byte, so padding and unset fields need a known value;
    // one stray byte would make the strings differ.
    std::memset(&d, 0, sizeof d);
    d.gravity[1] = -10;
    d.gravity[3] = 1;
    d.scene_value = value;
    d.options0 = static_cast<tdc::u8>(o0);
    // Fixed here, like the gravity, because every builder in the test is expected to fill it the
    // same way whatever its arguments are.
    d.options1 = 1;
    d.options2 = static_cast<tdc::u8>(o2);
    d.options3 = static_cast<tdc::u8>(o3);
    d.gpu = static_cast<tdc::u8>(gpu);
    d.broadphase = code;
    // Copies as many floats as the list holds. Callers pass three, and the fourth component is set
    // to 1 below.
    std::copy(lo.begin(), lo.end(), d.bounds_min);
    std::copy(hi.begin(), hi.end(), d.bounds_max);
    d.bounds_min[3] = d.bounds_max[3] = 1;
    std::string hex = "create_scene bytes:";
    const auto* b = reinterpret_cast<const unsigned char*>(&d);
    // Two lower-case digits for each byte in memory order, high half first. On a little-endian
    // machine the gravity of -10, 0xC1200000 as a float, reads 000020c1.
    for (size_t i = 0; i < sizeof d; ++i) {
        hex += "0123456789abcdef"[b[i] >> 4];
        hex += "0123456789abcdef"[b[i] & 15];
    }
    return hex;
}

TEST_F(LuaFakeTest, BuildersFillTheDescriptionThemselves) {
    ASSERT_TRUE(tdn_physx3_load_plugin());
    // The bounds expected from every builder except mbp, which takes its own from the script.
    const std::initializer_list<float> lo = {-1000, 0, -1000}, hi = {1000, 1000, 1000};
    EXPECT_EQ(made("td_physx3.create_scene(2, 0.5)"),
              built(0.5f, 0, 0, 1, 1, 1, lo, hi));  // GPU byte 1, not 2
    // The last argument, 7, is stored as 1 in options0, so the byte holds a yes or no and not the
    // number given.
    EXPECT_EQ(made("td_physx3.create_scene_v2(0, 0.5, 7)"), built(0.5f, 1, 0, 1, 0, 1, lo, hi));
    EXPECT_EQ(made("td_physx3.create_scene_broadphase_sap(0.5, 1, 1, 0)"),
              built(0.5f, 1, 1, 0, 0, 1, lo, hi));
    // This builder has no GPU argument, yet the GPU byte is expected to be 1, along with broad
    // phase 3.
    EXPECT_EQ(made("td_physx3.create_scene_broadphase_gpu(0.5, 0, 1, 1)"),
              built(0.5f, 0, 1, 1, 1, 3, lo, hi));
    EXPECT_EQ(made("td_physx3.create_scene_broadphase_mbp(0.5, 0, 0, 0, -1, -2, -3, 1, 2, 3)"),
              built(0.5f, 0, 0, 0, 0, 2, {-1, -2, -3}, {1, 2, 3}));
    // Four arguments: the bounds read as zeros.
    EXPECT_EQ(made("td_physx3.create_scene_broadphase_mbp(0.5, 0, 0, 0)"),
              built(0.5f, 0, 0, 0, 0, 2, {0, 0, 0}, {0, 0, 0}));
}

TEST_F(LuaFakeTest, EntriesHandThePluginTheirArguments) {
    ASSERT_TRUE(tdn_physx3_load_plugin());
    // Only the sphere is given an id. Its entry therefore goes on to add actor 4 to scene 3, and
    // that is the last call seen, whereas the unanswered box creation stops at the creation call
    // itself.
    script.answer("create_actor_sphere", {4});
    EXPECT_EQ(made("td_physx3.create_actor_box(3, 1, 2, 3, 0.5, 0.5, 0.5, 2, 6)"),
              "create_actor_box 1 2 3 0.5 0.5 0.5 2 6 0 0 0");
    EXPECT_EQ(made("td_physx3.create_actor_sphere(3, 1, 2, 3, 0.5, 2, 6)"), "scene_add_actor 3 4");
    EXPECT_EQ(made("td_physx3.scene_sync_3d_objects()"), "scene_sync_3d_objects");
    EXPECT_EQ(made("td_physx3.actor_kill(4)"), "kill_actor 4");
    // 2.5 arrives as false, so this flag is not a plain test for nonzero.
    EXPECT_EQ(made("td_physx3.actor_set_kinematic_state(4, 2.5)"), "actor_set_kinematic_state 4 false");
    // Lua's usual conversions apply in both directions: the string '2' becomes a number here, and
    // the number 70 becomes a string in the next check.
    EXPECT_EQ(made("td_physx3.actor_add_force(4, 1, 2, 3, '2')"), "actor_add_force 4 1 2 3 2");
    EXPECT_EQ(made("td_physx3.gpu_is_arch_sm_supported(70)"), "physx_info_get_cuda_gpu_support_arch \"70\"");
    EXPECT_EQ(made("td_physx3.pvd_connect('localhost', 5425)"), "pvd_connect \"localhost\" 5425");
    EXPECT_EQ(made("td_physx3.actor_set_position(4, 1, 2, 3)"), "set_actor_position 4 {1,2,3,1}");
    // The motor's flags are numbers truncated toward zero.
    EXPECT_EQ(made("td_physx3.joint_set_motor_params(6, 1, 2, 0.5, 1.5)"),
              "joint_set_motor_params 6 1 2 false true");
    // The leading 99 does not reach the plugin. Each position gains a fourth component of 1, and
    // each triple of zero angles becomes the quaternion 0 0 0 1.
    EXPECT_EQ(made("td_physx3.joint_create(99, 3, 4, 1, 2, 3, 0, 0, 0, 5, 1, 2, 3, 0, 0, 0)"),
              "joint_create 3 4 {1,2,3,1} {0,0,0,1} 5 {1,2,3,1} {0,0,0,1}");
}

TEST_F(LuaFakeTest, RenderSetRowsOfTheThreeLibraries) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    int object = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    // 2.7 entries make 2; a negative count is refused (0).
    EXPECT_EQ(results(L, "td_physx3.rb_alloc_actors(-1)"), "integer:0");
    // substr(8) drops the "integer:" prefix and leaves the bare id for building later calls. The
    // set is made through one library and used through the other two, so all three must share the
    // same sets.
    const std::string set = results(L, "td_physx4.rb_alloc_actors(2.7)").substr(8);
    // The index 1.9 is cut to 1, the entry that gets actor 9 on the next line.
    EXPECT_EQ(results(L, "td_physx5.rb_set_actor_render_state(" + set + ", 1.9, 1)"), "");
    EXPECT_EQ(results(L, "td_physx3.rb_set_actor_id(" + set + ", 1, 9)"), "");
    // Fetched before the journal is cleared, so that anything a load records stays out of the
    // comparison below.
    ASSERT_NE(tdn::get_physx4_plugin(), nullptr);
    tdc::Journal::get().clear();
    EXPECT_EQ(results(L, "td_physx4.rb_render_all_actors(" + set + ", " + std::to_string(object) + ")"), "");
    // Exactly one transform is expected, for actor 9 in entry 1; entry 0 was never set and must
    // add none.
    EXPECT_EQ(journal_with("PhysX4."),
              std::vector<std::string>{"apply_actor_transform 9 node:" + std::to_string(object)});
    EXPECT_FALSE(tdn_physx3_grb_set_actor_id(std::stoi(set), 2, 1));  // two entries
    EXPECT_EQ(results(L, "td_physx5.rb_free_actors(" + set + ")"), "");
    // The id is already gone after the free above, even though that went through another library,
    // so a second free answers false.
    EXPECT_FALSE(tdn_physx3_grb_free_actors(std::stoi(set)));
}

}  // namespace
