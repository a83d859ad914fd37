// The PhysX 5 position-based particle systems against the recording fake: the creators' forms,
// the setters, and the transfers with vertex pools of the window and core particle systems of the
// kernel's scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "physx5_fixture.h"
#include "tdc/particles.h"
#include "tdn/mesh.h"
#include "tdn/ps.h"
#include "tdn/vertex_pool.h"

namespace {

using physx5_test::FakeTest;

// Exercises the particle exports and their script forms against a fake plugin that writes each
// call it receives as one line of text. A test queues the plugin's replies with script.answer(),
// makes a call, then checks both the returned value and the lines from calls(). The journal keeps
// growing until it is cleared, so a test clears it wherever an exact list is compared afresh.
// Tests start with a window and a loaded plugin; those that need the plugin gone unload it
// themselves, and the one that needs no window uses the base fixture instead.
class ParticleTest : public tdn::test::WithLua<FakeTest> {
protected:
    void SetUp() override {
        // The base set-up has to come first: the steps below already use the engine kernel and the
        // fake.
        WithLua::SetUp();
        window = test_fakes::add_null_window(*tdn::engine_kernel());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(tdn_physx5_load_plugin());
        // Cleared last, so that nothing recorded while the window was added and the plugin loaded
        // turns up in a test's exact list of calls.
        tdc::Journal::get().clear();
    }
    // A Lua call's results, and the plugin's calls it made.
    std::string lua(const std::string& call) {
        // Because the journal is emptied here, calls() after lua() shows this one script call
        // only. Lines from earlier calls must be compared before lua() runs.
        tdc::Journal::get().clear();
        return results(call);
    }
    // Kept for the test that registers a node with the window alone. The fixture never deletes it.
    tdn::Window3d* window = nullptr;
};

// Follows the out-parameter through success, refusal and null, then checks that the script forms
// pass the same arguments to the plugin.
TEST_F(ParticleTest, CreatorsPassTheBufferCapAndWriteWhatWasMade) {
    // Two replies are queued and used in order: the first create gets 7, the second gets 0, which
    // counts as a refusal.
    script.answer("particle_system_create_v1", {7, 0});
    int id = 3;
    // 100000 last, whatever the arguments; -1 counts pass as 4294967295.
    EXPECT_TRUE(tdn_physx5_particle_system_create_v1(2, &id, 1000, 64, 5, 0.1f, 0.2f));
    EXPECT_EQ(id, 7);
    // Drops the warnings gathered so far, so that the single one counted below belongs to the
    // refused create.
    forget_warnings();
    EXPECT_FALSE(tdn_physx5_particle_system_create_v1(2, &id, ~0u, ~0u, ~0u, 0, 0));
    EXPECT_EQ(id, 0);  // the refusal is written
    EXPECT_EQ(warnings().size(), 1u);
    // A null out-pointer still creates; the answer is whether one was made.
    script.answer("particle_system_create_v2", {8, -1});
    EXPECT_TRUE(tdn_physx5_particle_system_create_v2(2, nullptr, 500, 0.1f, 0.2f));
    // This call gets the queued -1. The result is false, yet -1 replaces the 0 left in id, so a
    // negative reply counts as a refusal and is still written as it came.
    EXPECT_FALSE(tdn_physx5_particle_system_create_v2(2, &id, 0, 0.1f, 0.2f));
    EXPECT_EQ(id, -1);
    const std::vector<std::string> want = {
        "particle_system_create_v1 2 1000 64 5 0.1 0.2 100000",
        "particle_system_create_v1 2 4294967295 4294967295 4294967295 0 0 100000",
        "particle_system_create_v2 2 500 0.1 0.2", "particle_system_create_v2 2 0 0.1 0.2"};
    // Nothing has cleared the journal since SetUp, so all four creates must appear in order, the
    // refused ones included. Only the v1 lines end in the cap.
    EXPECT_EQ(calls(), want);
    // The script forms push the id as the plugin gave it, and read counts by the integer rule.
    script.answer("particle_system_create_v1", {-4});
    // The script passes six arguments and the plugin receives seven, since the cap is added on
    // this path too. The negative id is pushed unchanged, not turned into 0 or nil.
    EXPECT_EQ(lua("td_physx5.particle_system_create_v1(2, -1, 3, 4, 0.5, 0.25)"), "integer:-4");
    EXPECT_EQ(calls(),
              std::vector<std::string>{"particle_system_create_v1 2 4294967295 3 4 0.5 0.25 100000"});
    script.answer("particle_system_create_v2", {9});
    EXPECT_EQ(lua("td_physx5.particle_system_create_v2(2, 4000, 0.5, 0.25)"), "integer:9");
    EXPECT_EQ(calls(), std::vector<std::string>{"particle_system_create_v2 2 4000 0.5 0.25"});
}

// Runs one table twice, first with the plugin loaded and then without it, so a setter added to the
// table is checked in both states.
TEST_F(ParticleTest, SettersAnswerTrueOnceCalled) {
    // Pairs an export call with the one journal line it must produce. The line also serves as the
    // failure message, which tells the rows apart.
    struct Row {
        std::function<bool()> call;
        const char* made;
    };
    // No particle system 5 is created in this test. The setters hand the id on without checking
    // it, which is why every row can still expect true.
    const Row rows[] = {
        {[] { return tdn_physx5_particle_system_set_num_active_particles(5, 300); },
         "particle_system_set_num_active_particles 5 300"},
        {[] { return tdn_physx5_particle_system_pbd_set_wind(5, 1, 2, 3); },
         "particle_system_pbd_set_wind 5 1 2 3"},
        {[] { return tdn_physx5_particle_system_pbd_set_fluid_boundary_density_scale(5, 0.5f); },
         "particle_system_pbd_set_fluid_boundary_density_scale 5 0.5"},
        {[] { return tdn_physx5_particle_system_pbd_set_fluid_rest_offset(5, 0.25f); },
         "particle_system_pbd_set_fluid_rest_offset 5 0.25"},
        {[] { return tdn_physx5_particle_system_pbd_set_grid_size_xyz(5, 64, 32, 4294967295u); },
         "particle_system_pbd_set_grid_size_xyz 5 64 32 4294967295"},
        {[] { return tdn_physx5_particle_system_set_solver_iteration_counts(5, 4, 1); },
         "particle_system_set_solver_iteration_counts 5 4 1"},
        {[] { return tdn_physx5_particle_system_set_particle_flag(5, "fluid", true); },
         "particle_system_set_particle_flag 5 \"fluid\" true"},
        // A null name still reaches the plugin.
        {[] { return tdn_physx5_particle_system_set_particle_flag(5, nullptr, false); },
         "particle_system_set_particle_flag 5 null false"},
        {[] { return tdn_physx5_particle_system_set_max_depenetration_velocity(5, 3); },
         "particle_system_set_max_depenetration_velocity 5 3"},
        {[] { return tdn_physx5_particle_system_set_max_velocity(5, 30); },
         "particle_system_set_max_velocity 5 30"},
        {[] { return tdn_physx5_particle_system_set_rest_contact_offset(5, 0.1f, 0.2f); },
         "particle_system_set_rest_contact_offset 5 0.1 0.2"},
        {[] { return tdn_physx5_particle_system_set_particle_contact_offset(5, 0.15f); },
         "particle_system_set_particle_contact_offset 5 0.15"},
        {[] { return tdn_physx5_particle_system_enable_ccd(5, true); }, "particle_system_enable_ccd 5 true"},
        {[] { return tdn_physx5_particle_system_pbd_material_set_viscosity(5, 0.01f); },
         "particle_system_pbd_material_set_viscosity 5 0.01"},
        {[] { return tdn_physx5_particle_system_pbd_material_set_surface_tension(5, 0.02f); },
         "particle_system_pbd_material_set_surface_tension 5 0.02"},
        {[] { return tdn_physx5_particle_system_pbd_material_set_cohesion(5, 0.03f); },
         "particle_system_pbd_material_set_cohesion 5 0.03"},
        {[] { return tdn_physx5_particle_system_pbd_material_set_vorticity_confinement(5, 0.04f); },
         "particle_system_pbd_material_set_vorticity_confinement 5 0.04"},
    };
    for (const Row& r : rows) {
        // Without this, the second row would also see the first row's line and the one-element
        // comparison would fail.
        tdc::Journal::get().clear();
        EXPECT_TRUE(r.call()) << r.made;
        // Comparing the whole list, not searching it, also catches a setter that calls the plugin
        // twice or makes an additional call.
        EXPECT_EQ(calls(), std::vector<std::string>{r.made});
    }
    // The count getter writes the plugin's count and refuses a null out-pointer before the plugin.
    script.answer("particle_system_get_num_active_particles", {300});
    // Starts at 0 so that the 300 read below can only have been written by the getter.
    unsigned count = 0;
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx5_particle_system_get_num_active_particles(5, &count));
    EXPECT_EQ(count, 300u);
    EXPECT_FALSE(tdn_physx5_particle_system_get_num_active_particles(5, nullptr));
    // Two getter calls were made but one line is expected: the call with the null pointer must
    // leave no trace in the journal.
    EXPECT_EQ(calls(), std::vector<std::string>{"particle_system_get_num_active_particles 5"});
    // Without the plugin every one answers false and calls nothing.
    engine.plugins_unload_all();
    // The same rows now expect the opposite answer. This pass has to come last, as nothing in the
    // test loads the plugin again.
    for (const Row& r : rows) {
        tdc::Journal::get().clear();
        EXPECT_FALSE(r.call()) << r.made;
        EXPECT_TRUE(calls().empty()) << r.made;
    }
    // The pointer is valid this time, so false comes from the absent plugin and not from the null
    // check.
    EXPECT_FALSE(tdn_physx5_particle_system_get_num_active_particles(5, &count));
}

// Covers how script values become plugin arguments: missing, negative, fractional, non-numeric and
// out-of-range ones are converted and passed on, not rejected.
TEST_F(ParticleTest, TheScriptSettersReadTheirArgumentsByTheRules) {
    // In the grid row, -1 wraps to 4294967295, 0 stays 0, and 2.5 has no integer form and becomes
    // 0. In the wind row the text 'x' becomes 0 while 1.5 is kept, as those arguments are floats.
    // Flags are true for 1, 2 and 3 and false when missing. The iteration count 300 passes through
    // with no limit applied on this side.
    const struct {
        const char* call;
        const char* made;
    } cases[] = {
        // A missing name is handed on as null, a number as its text.
        {"td_physx5.particle_system_set_particle_flag(5)", "particle_system_set_particle_flag 5 null false"},
        {"td_physx5.particle_system_set_particle_flag(5, 12, 2)",
         "particle_system_set_particle_flag 5 \"12\" true"},
        {"td_physx5.particle_system_set_particle_flag(5, 'self_collide', 1)",
         "particle_system_set_particle_flag 5 \"self_collide\" true"},
        {"td_physx5.particle_system_pbd_set_grid_size_xyz(5, -1, 0, 2.5)",
         "particle_system_pbd_set_grid_size_xyz 5 4294967295 0 0"},
        {"td_physx5.particle_system_set_solver_iteration_counts(5, 300, 2)",
         "particle_system_set_solver_iteration_counts 5 300 2"},
        {"td_physx5.particle_system_set_num_active_particles(5, -1)",
         "particle_system_set_num_active_particles 5 4294967295"},
        {"td_physx5.particle_system_pbd_set_wind(5, 1.5, 'x', 2)", "particle_system_pbd_set_wind 5 1.5 0 2"},
        {"td_physx5.particle_system_enable_ccd(5, 3)", "particle_system_enable_ccd 5 true"},
    };
    for (const auto& c : cases) {
        // Setters push nothing.
        EXPECT_EQ(lua(c.call), "") << c.call;
        EXPECT_EQ(calls(), std::vector<std::string>{c.made}) << c.call;
    }
    script.answer("particle_system_get_num_active_particles", {4000});
    // Unlike the setters, the getter leaves a value on the Lua stack, and it is an integer.
    EXPECT_EQ(lua("td_physx5.particle_system_get_num_active_particles(5)"), "integer:4000");
    script.answer("fetch_results_particle_system", {1});
    // The script form hands back the plugin's 1 as an integer, not as a boolean.
    EXPECT_EQ(lua("td_physx5.fetch_results_particle_system(2)"), "integer:1");
}

// A transfer takes the id of an engine object, so the lookup must check both that the id exists
// and that it belongs to a vertex pool.
TEST_F(ParticleTest, VertexPoolTransfersResolveAPoolOfTheWindow) {
    // The mesh and the core particle system are decoys: their ids are valid but of the wrong kind,
    // which an existence check alone would accept.
    int mesh = 0, pool = 0, ps = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1, 8, 8));
    ASSERT_TRUE(TDN_C_VertexPool_Init(16, false, false, 0, &pool));
    ASSERT_TRUE(tdn_ps_create(0, &ps, 16, 1.0f));
    tdc::Journal::get().clear();
    // A mesh, a core particle system or nothing behind the id: false, nothing called.
    EXPECT_FALSE(tdn_physx5_particle_system_position_to_vertex_pool(5, mesh, 0));
    EXPECT_FALSE(tdn_physx5_particle_system_position_from_vertex_pool(5, ps, 0));
    // An id that none of the objects created above has, for the case where the lookup finds
    // nothing.
    EXPECT_FALSE(tdn_physx5_particle_system_position_to_vertex_pool(5, 999999, 0));
    EXPECT_TRUE(calls().empty());
    // The pool's node, and the caller's value unchanged.
    const std::string node = "node:" + std::to_string(pool);
    EXPECT_TRUE(tdn_physx5_particle_system_position_to_vertex_pool(5, pool, 0));
    EXPECT_EQ(calls(), std::vector<std::string>{"particle_system_position_to_vertex_pool 5 " + node + " 0"});
    // The line from the first direction has been compared already; it must go before the second
    // direction is checked against a one-element list.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_physx5_particle_system_position_from_vertex_pool(5, pool, 4294967295u));
    EXPECT_EQ(calls(), std::vector<std::string>{"particle_system_position_from_vertex_pool 5 " + node +
                                                " 4294967295"});
    // The script form goes through the export and pushes nothing.
    EXPECT_EQ(lua("td_physx5.particle_system_position_to_vertex_pool(5, " + std::to_string(pool) + ", 12)"),
              "");
    EXPECT_EQ(calls(), std::vector<std::string>{"particle_system_position_to_vertex_pool 5 " + node + " 12"});
    // The script form pushes nothing on success as well, so the empty result cannot show the
    // refusal. The empty journal below does.
    EXPECT_EQ(lua("td_physx5.particle_system_position_to_vertex_pool(5, " + std::to_string(mesh) + ")"), "");
    EXPECT_TRUE(calls().empty());
}

// Without a window there is no pool to find, though the scene has it.
TEST_F(FakeTest, VertexPoolTransfersNeedAWindow) {
    int pool = 0;
    ASSERT_TRUE(TDN_C_VertexPool_Init(16, false, false, 0, &pool));
    ASSERT_NE(tdn::scene_registry_get_core_node(tdn::kernel_scene_registry(tdn::engine_kernel()),
                                                static_cast<tdc::u32>(pool)),
              nullptr);
    // With the plugin loaded and the pool confirmed in the scene above, the missing window is the
    // only reason left for the transfer to fail.
    ASSERT_TRUE(tdn_physx5_load_plugin());
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_physx5_particle_system_position_to_vertex_pool(5, pool, 0));
    EXPECT_TRUE(calls().empty());
}

// The core particle system is looked up in the kernel's scene, and its pool handed on.
TEST_F(ParticleTest, CoreParticleSystemTransfersHandThePool) {
    int ps = 0, pool = 0;
    ASSERT_TRUE(tdn_ps_create(0, &ps, 16, 1.0f));
    ASSERT_TRUE(TDN_C_VertexPool_Init(16, false, false, 0, &pool));
    // Fetched by id from the scene's registry to get the object itself, whose pool address is
    // needed for naming below.
    tdc::Node* n = tdn::scene_registry_get_core_node(tdn::kernel_scene_registry(tdn::engine_kernel()),
                                                     static_cast<tdc::u32>(ps));
    ASSERT_NE(n, nullptr);
    // The cast checks nothing at run time. It holds because the id came from tdn_ps_create.
    auto* system = static_cast<tdc::ParticleSystem*>(n);
    // Gives the address a fixed name in the journal, so the expected lines can say "pool" although
    // the address differs from run to run.
    script.name_pointer(system->get_particle_pool(), "pool");
    // Named as well, so that a transfer handing over the system in place of its pool would read
    // "system" and fail the comparison.
    script.name_pointer(system, "system");
    // Known only to the window's copy: not found.
    tdc::ParticleSystem window_only;
    // Registered with the window and not with the kernel's scene, so a lookup that went through
    // the window would wrongly find it.
    ASSERT_TRUE(tdn::window3d_registry_register_core_node(window, &window_only));
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_physx5_particle_system_position_from_tdc_particle_system(
        5, static_cast<int>(window_only.getid()), 0));
    EXPECT_FALSE(tdn_physx5_particle_system_position_to_tdc_particle_system(5, pool, 0));  // a vertex pool
    EXPECT_FALSE(tdn_physx5_particle_system_position_to_tdc_particle_system(5, 999999, 0));
    EXPECT_TRUE(calls().empty());
    // The two directions use different last arguments, 16 and 0, so each line shows that its own
    // value arrived unchanged.
    EXPECT_TRUE(tdn_physx5_particle_system_position_from_tdc_particle_system(5, ps, 16));
    EXPECT_TRUE(tdn_physx5_particle_system_position_to_tdc_particle_system(5, ps, 0));
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"particle_system_position_from_tdc_particle_system 5 pool 16",
                                        "particle_system_position_to_tdc_particle_system 5 pool 0"}));
    // No window is needed: the scene holder is enough.
    EXPECT_EQ(
        lua("td_physx5.particle_system_position_to_tdc_particle_system(5, " + std::to_string(ps) + ", 3)"),
        "");
    EXPECT_EQ(calls(), std::vector<std::string>{"particle_system_position_to_tdc_particle_system 5 pool 3"});
}

TEST_F(ParticleTest, TransfersBeforeALoadCallNothing) {
    int ps = 0, pool = 0;
    ASSERT_TRUE(tdn_ps_create(0, &ps, 16, 1.0f));
    ASSERT_TRUE(TDN_C_VertexPool_Init(16, false, false, 0, &pool));
    // Unloaded only after both objects exist, so their ids are good and the missing plugin alone
    // explains the false answers.
    engine.plugins_unload_all();
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_physx5_particle_system_position_from_vertex_pool(5, pool, 0));
    EXPECT_FALSE(tdn_physx5_particle_system_position_to_tdc_particle_system(5, ps, 0));
    // A marker value: it shows below whether the creator touched the out-parameter.
    int id = 6;
    EXPECT_FALSE(tdn_physx5_particle_system_create_v1(2, &id, 10, 1, 1, 0, 0));
    // With no plugin the value stays as it was, whereas a refusal by the plugin overwrites it, as
    // the creators' test shows with 0 and -1.
    EXPECT_EQ(id, 6);
    // The script forms that return a number still push one without the plugin, so a script reads 0
    // and not nil.
    EXPECT_EQ(lua("td_physx5.particle_system_create_v2(2, 10, 0, 0)"), "integer:0");
    EXPECT_EQ(lua("td_physx5.particle_system_get_num_active_particles(5)"), "integer:0");
    EXPECT_TRUE(calls().empty());
}

}  // namespace
