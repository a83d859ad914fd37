// The vertex-allocation record (its setters, entries and resets), plain mesh creation by the plain
// window rule, and storage allocation with its traces.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "objects/objects_fixture.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"

namespace {

using Params = tdc::MeshDataVertexAttribsAllocParams;

// Gives the tests three ways to see behind the C entries, whose own results are mostly a bool: the
// kernel's allocation record, the core mesh behind an id, and the error lines among captured
// traces.
class MeshCreation : public objects_test::ObjectsTest {
protected:
    // Hands out a snapshot. A setter called later doesn't show in it, so tests take a new one
    // after each group of calls.
    Params current() { return kernel()->current_vertex_alloc_params.copy(); }
    // The cast is unchecked, so the id has to name a mesh or nothing. An id that the scene doesn't
    // know stays null through the cast, and tests use that to tell whether a mesh exists.
    tdc::Mesh* mesh_in_scene(int id) {
        return static_cast<tdc::Mesh*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(id)));
    }
    // Levels and lines run in parallel: entry i of one belongs to entry i of the other.
    std::vector<std::string> errors(const tdn::test::TraceCapture& c) {
        std::vector<std::string> out;
        for (size_t i = 0; i < c.lines.size(); ++i)
            if (c.levels[i] == tdc::LogLevel::error) out.push_back(c.lines[i]);
        return out;
    }
};

TEST_F(MeshCreation, TheRecordReadsTheSameBeforeAndAfterTheStartAndIsResetThere) {
    Params fresh;
    tdc::GeometryCoreAllocParams::reset(&fresh);
    // This kernel has had no start, so it shows what construction alone leaves in the record.
    tdn::Kernel constructed;
    const Params before = constructed.current_vertex_alloc_params.copy();
    EXPECT_EQ(before.separate_vertex_arrays, 0);
    EXPECT_EQ(before.force_face_u32, 1);
    EXPECT_EQ(before.vertex_attrib_dim[15], fresh.vertex_attrib_dim[15]);

    // The value 1 differs from the default 0 and serves as a marker: it must outlive a repeated
    // start, but not the cleanup, init and start that follow.
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 1));
    ASSERT_TRUE(engine.core3d_start());  // a repeated start leaves the record alone
    EXPECT_EQ(current().separate_vertex_arrays, 1);
    engine.cleanup();
    EXPECT_FALSE(tdn_mesh_set_vertex_alloc_params_force_face_u32(0, 0));  // no kernel
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    EXPECT_EQ(current().separate_vertex_arrays, 0);
    EXPECT_EQ(current().force_face_u32, 1);
}

TEST_F(MeshCreation, SettersAndEntriesWriteTheirFields) {
    // Order after the leading argument: flag a, value b, separate arrays, 32-bit faces, value a,
    // flag b. 1 << 40 doesn't fit 32 bits, so a narrowed value b would read back wrong. The
    // leading 5 shows up in none of the checked fields.
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params(5, 1, 1ull << 40, 1, 0, 77, 1));
    Params p = current();
    EXPECT_EQ(p.param_flag_a, 1);
    EXPECT_EQ(p.param_value_b, 1ull << 40);
    EXPECT_EQ(p.separate_vertex_arrays, 1);
    EXPECT_EQ(p.force_face_u32, 0);
    EXPECT_EQ(p.param_value_a, 77u);
    EXPECT_EQ(p.param_flag_b, 1);
    // Any nonzero switch is stored as 1: the 3 passed here reads back as 1 below.
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_force_face_u32(0, 3));
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 0));
    ASSERT_TRUE(tdn_mesh_alloc_params_set_vertex_attrib_dim(0, 2, 3));
    // Attributes run from 0 to 15. Index 16 still returns true but must leave its neighbour, entry
    // 15, at 4.
    ASSERT_TRUE(tdn_mesh_alloc_params_set_vertex_attrib_dim(0, 16, 1));  // ignored
    p = current();
    EXPECT_EQ(p.force_face_u32, 1);
    EXPECT_EQ(p.separate_vertex_arrays, 0);
    EXPECT_EQ(p.vertex_attrib_dim[2], 3u);
    EXPECT_EQ(p.vertex_attrib_dim[15], 4u);

    // Five arguments turn 32-bit faces off; the _v2 form takes the switch last.
    EXPECT_EQ(run("td_mesh.set_vertex_alloc_params(0, 3e9, 1, 9, 0)"), "");
    // The record had 32-bit faces on before this call, so the 0 comes from the call itself. 3e9 is
    // above 2147483647, so it also shows that the script number doesn't pass through a signed
    // 32-bit integer.
    p = current();
    EXPECT_EQ(p.force_face_u32, 0);
    EXPECT_EQ(p.param_value_b, 3000000000ull);
    EXPECT_EQ(p.separate_vertex_arrays, 1);
    EXPECT_EQ(p.param_value_a, 9u);
    EXPECT_EQ(run("td_mesh.set_vertex_alloc_params_v2(1, 2, 0, 4, 1, 1)"), "");
    p = current();
    EXPECT_EQ(p.force_face_u32, 1);
    EXPECT_EQ(p.param_flag_a, 1);
    EXPECT_EQ(p.separate_vertex_arrays, 0);
    EXPECT_EQ(p.param_value_a, 4u);
    EXPECT_EQ(p.param_flag_b, 1);
    // The index 1.9 is cut to 1, and 16 is ignored without a script error. The space that ends
    // each of the first two strings keeps the three calls apart once the literals are joined.
    EXPECT_EQ(run("td_mesh.alloc_params_set_vertex_attrib_dim(1.9, 2) "
                  "td_mesh.alloc_params_set_vertex_attrib_dim(16, 1) "
                  "td_mesh.set_vertex_alloc_params_separate_vertex_arrays(1)"),
              "");
    p = current();
    EXPECT_EQ(p.vertex_attrib_dim[1], 2u);
    EXPECT_EQ(p.separate_vertex_arrays, 1);
}

TEST_F(MeshCreation, PlainMeshesTakeTheirRecordAndAlwaysLandInTheSceneRegistry) {
    // Separate arrays are on in the kernel's record, so the two creators can be told apart:
    // tdn_mesh_create_v2 copies the record, while TDN_C_Mesh_Create makes its own with separate
    // arrays off and its fourth argument, 12, as value a.
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 1));
    int copied = 0, fresh = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &copied));  // no window: the scene registry only
    ASSERT_TRUE(TDN_C_Mesh_Create(0, &fresh, 0, 12, 99));
    ASSERT_NE(mesh_in_scene(copied), nullptr);
    EXPECT_EQ(mesh_in_scene(copied)->get_vertex_alloc_params().separate_vertex_arrays, 1);
    EXPECT_EQ(mesh_in_scene(fresh)->get_vertex_alloc_params().separate_vertex_arrays, 0);
    EXPECT_EQ(mesh_in_scene(fresh)->get_vertex_alloc_params().param_value_a, 12u);
    // The id pointer is optional; a null one doesn't make the creation fail.
    EXPECT_TRUE(tdn_mesh_create_v2(0, nullptr));

    // With one window present, window 0 resolves to it, and the mesh's record there carries that
    // window's id as its owner key.
    tdn::Window3d* first = add_window();
    int in_first = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &in_first));
    tdn::RegistryRecord* r = tdn::window3d_get_record_by_id(kernel(), 0, static_cast<u32>(in_first));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->owner_key, first->id);
    EXPECT_EQ(eval("return td_mesh.create_v2() ~= 0 and td_mesh.create(1, 2, 3) ~= 0"), "true");

    int unknown = 0;
    // An unknown window id is no failure: the mesh is made, but only the scene registry holds it.
    ASSERT_TRUE(tdn_mesh_create_v2(0x7FFFFFF0, &unknown));
    EXPECT_NE(mesh_in_scene(unknown), nullptr);
    EXPECT_EQ(tdn::window3d_get_record_by_id(kernel(), 0, static_cast<u32>(unknown)), nullptr);

    // With a second window present and the call coming from another thread, window 0 no longer
    // leads to the first window. The mesh is still created and found in the scene. The join comes
    // before the checks, so both results are settled when they are read.
    add_window();
    int from_other = 0;
    bool made = false;
    std::thread([&] { made = tdn_mesh_create_v2(0, &from_other); }).join();
    EXPECT_TRUE(made);
    EXPECT_NE(mesh_in_scene(from_other), nullptr);
    EXPECT_EQ(tdn::scene_registry_find_by_id(first->registry.get(), static_cast<u32>(from_other)), nullptr);

    engine.cleanup();
    EXPECT_FALSE(tdn_mesh_create_v2(0, &copied));
    EXPECT_FALSE(TDN_C_Mesh_Create(0, &copied, 0, 0, 0));
    // Each script creator gives 0 on failure, hence the sum of 0.
    EXPECT_EQ(eval("return td_mesh.create_v2() + td_mesh.create(0, 0, 0)"), "0");
}

TEST_F(MeshCreation, StorageAllocationTracesItsFailures) {
    add_window();
    int id = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &id));
    // The order matters: the mesh exists before the record changes, so separate storage below can
    // come only from the record as it stands at allocation, not from the mesh's earlier copy.
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 1));
    ASSERT_TRUE(tdn_mesh_alloc_mesh_data(id, 3, 1));
    tdc::Mesh* m = mesh_in_scene(id);
    EXPECT_TRUE(m->get_mesh_data()->separate());  // the kernel's record at allocation
    // Allocating again replaces the storage: 3 vertices become 4.
    EXPECT_EQ(eval("return td_mesh.alloc_mesh_data(" + std::to_string(id) + ", 4, 2)"), "1");
    EXPECT_EQ(m->get_num_vertices(), 4u);

    const std::string mesh = std::to_string(id);
    struct Case {
        u64 vertices, faces;
        std::string trace;
        u64 kept_vertices;
    };
    // The cases share one mesh and run in order. Vertices are allocated before faces, so a vertex
    // failure leaves 0 of the earlier 4, while a face failure comes after the 5 new vertices are
    // in place and keeps them. 1 << 40 is the 1099511627776 in the trace.
    const Case cases[] = {
        {~u64{0}, 1,
         "*** mesh (id=" + mesh + "): vertex memory allocation failed - # vertices=18446744073709551615", 0},
        {5, u64{1} << 40, "*** mesh (id=" + mesh + "): face memory allocation failed - # faces=1099511627776",
         5},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count of one error from including the case before.
        tdn::test::TraceCapture capture;
        EXPECT_FALSE(tdn_mesh_alloc_mesh_data(id, c.vertices, c.faces));
        ASSERT_EQ(errors(capture).size(), 1u);
        EXPECT_NE(errors(capture)[0].find(c.trace), std::string::npos) << errors(capture)[0];
        EXPECT_EQ(m->get_num_vertices(), c.kept_vertices);
    }
    // A node that is no mesh, and ids that name none: false, and the miss traced as the call's.
    const int camera = id_of(in_window(tdn::create_camera_record(kernel()), kernel()->main_window));
    const std::string window = tdn::window3d_label(*kernel()->main_window);
    // The id is resolved before the sizes matter: the script case passes absurd counts too, yet
    // only the missing mesh is traced. Its id -1 wraps to 4294967295, and 0x7FFFFFF0 is
    // 2147483632.
    const struct {
        std::function<bool()> call;
        std::string warning;
    } misses[] = {
        {[&] { return tdn_mesh_alloc_mesh_data(camera, 3, 1); },
         "node " + std::to_string(camera) + " of " + window + " is of type 26, not 6"},
        {[] { return tdn_mesh_alloc_mesh_data(0x7FFFFFF0, 3, 1); },
         window + " has no mesh 2147483632"},
        {[&] { return eval("return td_mesh.alloc_mesh_data(-1, -1, 1e308)") != "0"; },
         window + " has no mesh 4294967295"},
    };
    for (const auto& miss : misses) {
        tdn::failure_traces_reset();
        tdn::test::TraceCapture capture;
        EXPECT_FALSE(miss.call());
        // The whole capture is compared, so a second line of any level would fail the case.
        EXPECT_EQ(capture.lines, std::vector<std::string>{"tdn_mesh_alloc_mesh_data: " + miss.warning});
    }
}

}  // namespace
