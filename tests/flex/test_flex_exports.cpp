// The 48 exports of the FleX family against the recording fake: which load the plugin and which
// read the cache only, what each hands the plugin, the shape placements' defaults and rotations,
// the mesh lookup, and the answers of creators, maps and the device name.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "flex_fixture.h"
#include "tdc/math.h"
#include "tdn/camera.h"
#include "tdn/mesh.h"

namespace {

using flex_test::FakeTest;
using Export = test_fakes::PluginExport;

// Floats as the fake journals them: "{1,2,0.5}".
std::string floats(std::initializer_list<float> values) {
    // Shapes expected text for quaternions that a test computes; floats({0.5f, 1}) gives "{0.5,1}"
    // and an empty list gives "{}".
    std::string out = "{";
    for (float v : values) {
        // Before the first value the text is only the opening brace, so its length of 1 means no
        // comma yet.
        if (out.size() > 1) out += ',';
        char text[32];
        // to_chars writes the shortest text that reads back as the same float and adds no
        // terminator, which is why the text is appended up to `end`.
        auto [end, ec] = std::to_chars(text, text + sizeof text, v);
        out.append(text, end);
    }
    return out + "}";
}

// Namespace scope lets the captureless lambdas in the table use these arrays.
float kPosition[4] = {1, 2, 3, 4};
float kVelocity[3] = {1, 2, 3};

// Each row holds an export's name, whether it loads the plugin, a sample call and the last journal
// entry that call should leave. An export that makes several plugin calls is thus listed by its
// final one: update_active ends with the unmap, and the two copies stop at the map because the
// fake maps nothing by default. The mesh rows expect no call, as 999999 names no mesh. Solver 3,
// particle set 4 and shapes 5 differ so that a mixed-up id shows.
const std::vector<Export>& exports() {
    static const std::vector<Export> rows = {
        {"start", true, [] { return tdn_flex_start(); }, "flex_start"},
        {"stop", false, [] { return tdn_flex_stop(); }, "flex_stop"},
        {"get_version", true,
         [] {
             // A real variable is needed here, since a null one is refused before the plugin is
             // called.
             int v = 0;
             return tdn_flex_get_version(&v);
         },
         "get_version"},
        {"set_device_index", true, [] { return tdn_flex_set_device_index(2); }, "set_device_index 2"},
        {"get_compute_device_name", true,
         [] {
             // The export may fill all 128 bytes, 127 characters and the terminator.
             char name[128] = {};
             return tdn_flex_get_compute_device_name(name);
         },
         "get_compute_device_name"},
        {"solver_create", true,
         [] {
             // The new id is the operation's answer and not one of its arguments, so the journal
             // shows the capacity alone.
             int id = 0;
             return tdn_flex_solver_create(100, &id);
         },
         "solver_create 100"},
        {"solver_kill", false, [] { return tdn_flex_solver_kill(3); }, "solver_kill 3"},
        {"solver_set_particles", false, [] { return tdn_flex_solver_set_particles(3, 4); },
         "solver_set_particles 3 4"},
        {"solver_get_particles", false, [] { return tdn_flex_solver_get_particles(3, 4); },
         "solver_get_particles 3 4"},
        {"solver_set_num_active_particles", false,
         [] { return tdn_flex_solver_set_num_active_particles(3, 10); },
         "solver_set_num_active_particles 3 10"},
        {"solver_update", false, [] { return tdn_flex_solver_update(3, 0.0625f, 2); },
         "solver_update 3 0.0625 2"},
        {"solver_set_shapes", false, [] { return tdn_flex_solver_set_shapes(3, 5); },
         "solver_set_shapes 3 5"},
        {"solver_set_param_1f", false, [] { return tdn_flex_solver_set_param_1f(3, "radius", 0.5f); },
         "solver_set_param_1f 3 \"radius\" 0.5"},
        {"solver_set_param_3f", false, [] { return tdn_flex_solver_set_param_3f(3, "gravity", 0, -9.5f, 0); },
         "solver_set_param_3f 3 \"gravity\" 0 -9.5 0"},
        {"solver_set_param_collision_plane", false,
         [] { return tdn_flex_solver_set_param_collision_plane(3, 0, 0, 1, 0, 0.5f); },
         "solver_set_param_collision_plane 3 0 0 1 0 0.5"},
        {"solver_set_param_1i", false, [] { return tdn_flex_solver_set_param_1i(3, "numIterations", 4); },
         "solver_set_param_1i 3 \"numIterations\" 4"},
        {"solver_update_params", false, [] { return tdn_flex_solver_update_params(3); },
         "solver_update_params 3"},
        {"particles_create", false,
         [] {
             int id = 0;
             return tdn_flex_particles_create(10, &id);
         },
         "particles_create 10"},
        {"particles_kill", false, [] { return tdn_flex_particles_kill(4); }, "particles_kill 4"},
        {"particles_set_num_active_indices", false,
         [] { return tdn_flex_particles_set_num_active_indices(4, 5); },
         "particles_set_num_active_indices 4 5"},
        {"particles_map_active_indices", false,
         [] {
             // The fake maps no list unless a test scripts one, so this call answers false; only
             // its journal entry matters here.
             int* a = nullptr;
             return tdn_flex_particles_map_active_indices(4, &a);
         },
         "particles_map_active_indices 4"},
        {"particles_unmap_active_indices", false, [] { return tdn_flex_particles_unmap_active_indices(4); },
         "particles_unmap_active_indices 4"},
        {"particles_set_active_index", false, [] { return tdn_flex_particles_set_active_index(4, 1, 2); },
         "particles_set_active_index 4 1 2"},
        {"particles_update_active", false, [] { return tdn_flex_particles_update_active(4, 3); },
         "particles_unmap_active_indices 4"},
        {"particles_copy_to_vb", false,
         [] { return tdn_flex_particles_copy_to_vb(4, "position", 1, 3, 0, 32, false, 0); },
         "particles_map_position 4"},
        {"particles_copy_position_to_vb_fast", false,
         [] { return tdn_flex_particles_copy_position_to_vb_fast(4, 1, 3); }, "particles_map_position 4"},
        {"particles_map_position", false,
         [] {
             float* a = nullptr;
             return tdn_flex_particles_map_position(4, &a);
         },
         "particles_map_position 4"},
        {"particles_unmap_position", false, [] { return tdn_flex_particles_unmap_position(4); },
         "particles_unmap_position 4"},
        {"particles_set_position", false, [] { return tdn_flex_particles_set_position(4, 2, kPosition); },
         "particles_set_position 4 2 {1,2,3,4}"},
        {"particles_get_position", false,
         [] {
             // The fake journals what the array holds when the call arrives, so it has to start as
             // zeros to match the expected text.
             float p[4] = {};
             return tdn_flex_particles_get_position(4, 2, p);
         },
         "particles_get_position 4 2 {0,0,0,0}"},
        {"particles_map_velocity", false,
         [] {
             float* a = nullptr;
             return tdn_flex_particles_map_velocity(4, &a);
         },
         "particles_map_velocity 4"},
        {"particles_unmap_velocity", false, [] { return tdn_flex_particles_unmap_velocity(4); },
         "particles_unmap_velocity 4"},
        {"particles_set_velocity", false, [] { return tdn_flex_particles_set_velocity(4, 2, kVelocity); },
         "particles_set_velocity 4 2 {1,2,3}"},
        {"particles_get_velocity", false,
         [] {
             // A velocity has three floats where a position has four, and the journal prints just
             // as many.
             float v[3] = {};
             return tdn_flex_particles_get_velocity(4, 2, v);
         },
         "particles_get_velocity 4 2 {0,0,0}"},
        {"particles_map_phase", false,
         [] {
             int* a = nullptr;
             return tdn_flex_particles_map_phase(4, &a);
         },
         "particles_map_phase 4"},
        {"particles_unmap_phase", false, [] { return tdn_flex_particles_unmap_phase(4); },
         "particles_unmap_phase 4"},
        {"particles_set_phase", false, [] { return tdn_flex_particles_set_phase(4, 2, 7); },
         "particles_set_phase 4 2 7"},
        {"particles_get_phase", false,
         [] {
             // Journaled by its value like the arrays above, so the expected {0} depends on this
             // start value.
             int v = 0;
             return tdn_flex_particles_get_phase(4, 2, &v);
         },
         "particles_get_phase 4 2 {0}"},
        {"make_phase", false,
         [] {
             // The phase is the operation's answer, which is why only the three inputs appear in
             // the entry.
             int v = 0;
             return tdn_flex_make_phase(1, 2, 3, &v);
         },
         "make_phase 1 2 3"},
        {"shapes_create", false,
         [] {
             int id = 0;
             return tdn_flex_shapes_create(8, &id);
         },
         "shapes_create 8"},
        {"shapes_kill", false, [] { return tdn_flex_shapes_kill(5); }, "shapes_kill 5"},
        {"shapes_map", false, [] { return tdn_flex_shapes_map(5); }, "shapes_map 5"},
        {"shapes_unmap", false, [] { return tdn_flex_shapes_unmap(5); }, "shapes_unmap 5"},
        {"shapes_set_sphere", false, [] { return tdn_flex_shapes_set_sphere(5, 0, 0, 1, 2, 3, 0.5f, 1); },
         "shapes_set_sphere 5 0 0 1 2 3 0.5 1"},
        {"shapes_set_box", false, [] { return tdn_flex_shapes_set_box(5, 1, 2, 1, 2, 3, nullptr, nullptr); },
         "shapes_set_box 5 1 2 1 2 3 {0,0,0,1} {0,0,0,1}"},
        {"shapes_set_box_v2", false,
         [] { return tdn_flex_shapes_set_box_v2(5, 1, 2, 1, 2, 3, nullptr, nullptr); },
         "shapes_set_box 5 1 2 1 2 3 {0,0,0,1} {0,0,0,1}"},
        {"shapes_set_mesh", false, [] { return tdn_flex_shapes_set_mesh(5, 1, 2, 999999, nullptr, nullptr); },
         ""},
        {"shapes_set_mesh_v2", false,
         [] { return tdn_flex_shapes_set_mesh_v2(5, 1, 2, 999999, nullptr, nullptr); }, ""},
    };
    return rows;
}

// The operations of the FleX interface from slot 9 on, the engine's reserved slots included.
constexpr std::array<const char*, 49> kOperations = {"set_device_index",
                                                     "get_version",
                                                     "get_compute_device_name",
                                                     "flex_start",
                                                     "flex_stop",
                                                     "solver_create",
                                                     "solver_kill",
                                                     "reserved_16",
                                                     "solver_set_particles",
                                                     "solver_get_particles",
                                                     "solver_set_num_active_particles",
                                                     "solver_update",
                                                     "solver_set_shapes",
                                                     "solver_set_param_1f",
                                                     "solver_set_param_3f",
                                                     "solver_set_param_collision_plane",
                                                     "solver_set_param_1i",
                                                     "solver_update_params",
                                                     "particles_create",
                                                     "particles_kill",
                                                     "particles_get_count",
                                                     "particles_set_num_active_indices",
                                                     "particles_map_active_indices",
                                                     "particles_unmap_active_indices",
                                                     "particles_set_active_index",
                                                     "particles_map_position",
                                                     "particles_unmap_position",
                                                     "particles_set_position",
                                                     "particles_get_position",
                                                     "reserved_38",
                                                     "particles_map_velocity",
                                                     "particles_unmap_velocity",
                                                     "particles_set_velocity",
                                                     "particles_get_velocity",
                                                     "reserved_43",
                                                     "particles_map_phase",
                                                     "particles_unmap_phase",
                                                     "particles_set_phase",
                                                     "particles_get_phase",
                                                     "reserved_48",
                                                     "make_phase",
                                                     "shapes_create",
                                                     "shapes_kill",
                                                     "reserved_52",
                                                     "shapes_map",
                                                     "shapes_unmap",
                                                     "shapes_set_sphere",
                                                     "shapes_set_box",
                                                     "shapes_set_mesh"};

// Compares the plugin table with kOperations entry by entry. Index i stands for slot 9 + i, so the
// 49 names run from 9 to 57; reserved_16 at index 7 is slot 16 and particles_get_count at index 20
// is slot 29. The order is part of the interface: inserting or moving a name shifts every slot
// behind it.
TEST(FlexSlots, TheTableRunsFromSlot9To57WithItsReservedSlotsInPlace) {
    using Table = tdc::PluginTable<tdc::FleXPlugin>;
    EXPECT_STREQ(Table::kind, "FleX");
    EXPECT_EQ(Table::type, 11u);
    // An ASSERT, because the loop indexes the slots by the length of kOperations.
    ASSERT_EQ(Table::slots.size(), kOperations.size());
    for (size_t i = 0; i < kOperations.size(); ++i) {
        EXPECT_EQ(Table::slots[i].slot, 9 + i);
        // A reserved slot's name carries its own number, so one that slipped out of place shows up
        // here as well.
        EXPECT_STREQ(Table::slots[i].name, kOperations[i]) << Table::slots[i].slot;
    }
    // A plugin that leaves an operation out answers zeros: no particles, no arrays.
    struct Bare : tdc::FleXPlugin {
    } bare;
    // Bare overrides nothing and can be created only because the interface has no pure virtual
    // operation. The exports therefore have to cope with a zero count and null arrays, which the
    // tests of the copies and maps script on purpose.
    EXPECT_EQ(bare.particles_get_count(1), 0u);
    EXPECT_EQ(bare.particles_map_position(1), nullptr);
    EXPECT_EQ(bare.get_compute_device_name(), nullptr);
}

TEST_F(FakeTest, FiveExportsLoadThePluginAndTheOtherFortyThreeReadTheCacheOnly) {
    // The plugin is deliberately not loaded beforehand, as the point is which rows raise `loads`.
    // The two numbers add up to the 48 rows, so a new export needs a row and one of them raised.
    expect_loading_and_cached(exports(), loads, 5, 43);
}

TEST_F(FakeTest, EachExportHandsThePluginItsArgumentsInTheSlotsOrder) {
    // Most rows only use a plugin that is already there, so without this their calls would leave
    // no journal entry.
    load();
    for (const Export& e : exports()) {
        // Cleared for each row, so that a row expecting the empty text fails if its export calls
        // the plugin, instead of seeing the entry of the row before. The exports' own answers are
        // ignored here.
        tdc::Journal::get().clear();
        e.call();
        EXPECT_EQ(last_call(), e.call_made) << e.name;
    }
}

// The plain box takes a quaternion and its _v2 form three Euler angles, yet both end in the
// plugin's one shapes_set_box operation, so the expected entries have the same name and form. A
// null position or rotation becomes {0,0,0,1}.
TEST_F(FakeTest, ShapePlacementsDefaultToTheIdentityAndTurnEulerAnglesIntoQuaternions) {
    load();
    const float at[4] = {1, 2, 3, 0.5f}, q[4] = {0, 0.5f, 0, 0.75f}, angles[3] = {0.5f, -0.25f, 1.0f};
    // Both arrays pass through unchanged: the position's fourth value stays 0.5, and q is not
    // normalised although its squared length is 0.25 + 0.5625 = 0.8125.
    tdn_flex_shapes_set_box(5, 0, 0, 1, 1, 1, at, q);
    EXPECT_EQ(last_call(), "shapes_set_box 5 0 0 1 1 1 {1,2,3,0.5} {0,0.5,0,0.75}");
    tdn_flex_shapes_set_box_v2(5, 0, 0, 1, 1, 1, nullptr, angles);
    tdc::quat e;
    // The expected value comes from the same quaternion type, so this checks that the three angles
    // arrive in order, not the conversion formula itself. Three different angles make a swap
    // visible.
    e.from_euler(0.5f, -0.25f, 1.0f);
    EXPECT_EQ(last_call(), "shapes_set_box 5 0 0 1 1 1 {0,0,0,1} " + floats({e.x, e.y, e.z, e.w}));
    // The answer is the plugin's.
    script.answer("shapes_set_box", {1});
    EXPECT_TRUE(tdn_flex_shapes_set_box(5, 0, 0, 1, 1, 1, nullptr, nullptr));
}

TEST_F(FakeTest, AMeshShapeNeedsAMeshOfTheCurrentWindow) {
    // Both the plugin and a current window have to be there: the mesh exports do not load the
    // plugin, and the mesh is looked up in the window.
    load();
    flex_test::current_window();
    int camera = 0, mesh = 0;
    // A camera supplies an id that exists in the window but belongs to something other than a
    // mesh, which an unknown number such as 999999 would not test.
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&camera, 60, 1, 0.1f, 100));
    ASSERT_TRUE(TDN_C_Mesh_Create_Box(0, &mesh, 1, 1, 1, 1, 1, 1));
    // Leaves only the two refused calls to be seen by the check for an empty journal.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_flex_shapes_set_mesh(5, 0, 0, camera, nullptr, nullptr));
    EXPECT_FALSE(tdn_flex_shapes_set_mesh_v2(5, 0, 0, camera, nullptr, nullptr));
    EXPECT_TRUE(calls().empty());
    script.answer("shapes_set_mesh", {1});
    const float angles[3] = {0, 0, 1.5f};
    // The null position becomes {0,0,0,1} while the angles are converted, so each placement
    // argument gets its default on its own.
    EXPECT_TRUE(tdn_flex_shapes_set_mesh_v2(5, 0, 3, mesh, nullptr, angles));
    tdc::quat e;
    e.from_euler(0, 0, 1.5f);
    // The plugin receives the mesh itself instead of its id; the fake journals it as "node:" and
    // the id, which proves that the lookup found the right one.
    EXPECT_EQ(last_call(), "shapes_set_mesh 5 0 3 node:" + std::to_string(mesh) + " {0,0,0,1} " +
                               floats({e.x, e.y, e.z, e.w}));
}

TEST_F(FakeTest, CreatorsWriteTheIdAndAnswerTrueOnlyForARealOne) {
    load();
    // Zero and a negative number both count as no id, while 9 is a real one.
    script.answer("solver_create", {0});
    script.answer("particles_create", {-3});
    script.answer("shapes_create", {9});
    // Starts at a value that none of the scripted answers has, so reading 0 afterwards proves that
    // the id was written although the call answered false.
    int id = -5;
    EXPECT_FALSE(tdn_flex_solver_create(10, &id));
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(tdn_flex_particles_create(10, &id));
    EXPECT_EQ(id, -3);
    EXPECT_TRUE(tdn_flex_shapes_create(10, &id));
    EXPECT_EQ(id, 9);
    // A null output is refused before the plugin is asked. For a creator this also means that no
    // solver is made whose id the caller could not learn.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_flex_solver_create(10, nullptr));
    EXPECT_FALSE(tdn_flex_make_phase(1, 2, 3, nullptr));
    EXPECT_FALSE(tdn_flex_get_version(nullptr));
    EXPECT_TRUE(calls().empty());
}

TEST_F(FakeTest, TheDeviceNameIsCutAt127CharactersAndTerminated) {
    load();
    const std::string long_name(200, 'n');
    // The script keeps only the pointer, so long_name has to outlive the calls that read it.
    script.answer_pointer("get_compute_device_name", long_name.c_str());
    char name[128];
    // Filled with x so that the terminator at index 127 has to come from the export and cannot be
    // a leftover zero.
    std::memset(name, 'x', sizeof name);
    ASSERT_TRUE(tdn_flex_get_compute_device_name(name));
    EXPECT_EQ(std::string(name), std::string(127, 'n'));
    EXPECT_FALSE(tdn_flex_get_compute_device_name(nullptr));
    // A plugin without a device name gives null, and the export then answers false instead of
    // copying from it.
    script.answer_pointer("get_compute_device_name", nullptr);
    EXPECT_FALSE(tdn_flex_get_compute_device_name(name));
}

TEST_F(FakeTest, MapsStoreTheArrayAndAnswerFalseForNone) {
    load();
    // An address that is not null and not read through, so finding null afterwards shows that a
    // failed map still overwrites the caller's pointer.
    float* positions = reinterpret_cast<float*>(1);
    EXPECT_FALSE(tdn_flex_particles_map_position(4, &positions));
    EXPECT_EQ(positions, nullptr);
    EXPECT_TRUE(warned("mapped no positions"));
    float held[8] = {};
    script.answer_pointer("particles_map_position", held);
    EXPECT_TRUE(tdn_flex_particles_map_position(4, &positions));
    EXPECT_EQ(positions, held);
    // Unlike the creators, a map accepts a null output and still answers true when the plugin has
    // an array.
    EXPECT_TRUE(tdn_flex_particles_map_position(4, nullptr));
    int* list = reinterpret_cast<int*>(1);
    // The active list follows the same rule: with no array scripted, the answer is false and the
    // pointer is set to null.
    EXPECT_FALSE(tdn_flex_particles_map_active_indices(4, &list));
    EXPECT_EQ(list, nullptr);
}

}  // namespace
