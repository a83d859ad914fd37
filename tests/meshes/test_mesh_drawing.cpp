// Meshes drawn through the recording renderer: the GPU copy made at the first draw and after each
// change (what, how large, for which group), cleared by a build and kept by the pointer build,
// faces past the vertex count neither uploaded nor drawn, buffers gone with the mesh, bounding
// volumes, and every shape created, drawn and killed over and over.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "null_renderer.h"
#include "objects/objects_fixture.h"
#include "tdc/journal.h"
#include "tdc/mesh.h"
#include "tdc/texture.h"
#include "tdn/mesh.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

using tdc::u32;
using tdc::u64;

// Each test gets a window whose renderer writes its operations to the journal as text. Tests clear
// the journal, draw, then read the entries to learn which buffers were made, freed or bound.
class MeshDrawing : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        w = add_window();
        tdc::RenderWindowData data;
        data.width = data.height = 16;
        // Buffers belong to a context group, so the render window has to exist and be current
        // before anything is drawn.
        ASSERT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
        ASSERT_TRUE(w->renderer->make_current(w->render_window, true));
        // Cleared and enabled last, so the entries of the setup don't count in a test.
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        // The journal is shared by the whole process. It is switched off before the base class
        // tears down, so that work isn't recorded.
        tdc::Journal::get().enable(false);
        ObjectsTest::TearDown();
    }
    tdc::Mesh* node(int id) {
        return static_cast<tdc::Mesh*>(tdn::scene_registry_get_core_node(scene(), static_cast<u32>(id)));
    }
    // The journal's renderer entries that start with the operation, and the journal emptied.
    std::vector<std::string> taken(const std::string& operation) {
        // Reading leaves the entries in place, so several calls can look at the same draw. A count
        // therefore covers everything since the last clear(), which the tests call themselves.
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("renderer." + operation, 0) == 0) out.push_back(e);
        return out;
    }
    // The buffer names that the last vertex layout read.
    std::vector<u32> layout_buffers() {
        std::vector<u32> names;
        // The trailing space ends the operation's name. Entries with "none" unbind the layout and
        // name no buffer, so they are dropped before the last one is picked.
        std::vector<std::string> layouts = taken("set_vertex_layout ");
        std::erase(layouts, "renderer.set_vertex_layout none");
        if (layouts.empty()) return names;
        const std::string& e = layouts.back();
        // Each '@' is followed by a buffer name, and stoul stops at the first character that is no
        // digit: "3=4xf32@5" gives 5. Names repeat when attributes share a buffer, and the list is
        // empty if no layout was set.
        for (size_t at = e.find('@'); at != std::string::npos; at = e.find('@', at + 1))
            names.push_back(static_cast<u32>(std::stoul(e.substr(at + 1))));
        return names;
    }
    // Looks the name up in the group of this window's renderer. The cast relies on the tests
    // running with the null renderer.
    bool has_buffer(u32 name) {
        return static_cast<tdc::NullRenderer*>(w->renderer)
            ->has_buffer(w->renderer->get_context_group(), name);
    }

    tdn::Window3d* w = nullptr;
};

TEST_F(MeshDrawing, TheFirstDrawUploadsAndEachChangeUploadsAgain) {
    // Turns 32-bit faces off before the quad is made, so that its six indices take 2 bytes each,
    // 12 in all. The vertex buffer is 4 vertices * 5 attributes * 16 bytes = 320.
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params_force_face_u32(0, 0));
    int quad = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Quad(0, &quad, 2, 2));
    EXPECT_TRUE(taken("buffer_create").empty());  // nothing before a draw
    ASSERT_TRUE(tdn_object_render_geometry(0, quad));
    // Four vertices of five four-float attributes, interleaved; six 16-bit indices.
    EXPECT_EQ(taken("buffer_create"), (std::vector<std::string>{"renderer.buffer_create vertex 1 320",
                                                                "renderer.buffer_create index 1 12"}));
    EXPECT_EQ(taken("draw_indexed"), std::vector<std::string>{"renderer.draw_indexed triangles 0 6 1"});
    const std::string layout = taken("set_vertex_layout ").front();
    EXPECT_NE(layout.find("index=16@"), std::string::npos) << layout;
    EXPECT_NE(layout.find("3=4xf32@"), std::string::npos) << layout;  // the colours
    // Kept for later: once the quad changes, these names must no longer exist.
    const std::vector<u32> first = layout_buffers();

    // Nothing has changed since the first draw, so this one must reuse the buffers: no creation,
    // but still one draw call.
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_object_render_geometry(0, quad));
    EXPECT_TRUE(taken("buffer_create").empty());
    EXPECT_EQ(taken("draw_indexed").size(), 1u);

    // Changing the colour of one vertex puts the whole copy out of date: the index buffer is made
    // again along with the vertex buffer, both old ones are freed, and the mesh still has a single
    // copy.
    ASSERT_TRUE(tdn_mesh_set_vertex_color(quad, 1, 1, 0, 0, 1));
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_object_render_geometry(0, quad));
    EXPECT_EQ(taken("buffer_create").size(), 2u);
    EXPECT_EQ(taken("buffer_free").size(), 2u);
    for (u32 name : first) EXPECT_FALSE(has_buffer(name)) << name;
    EXPECT_EQ(node(quad)->get_mesh_data()->num_gpu_copies(), 1u);

    // Separate arrays: one buffer per attribute; 32-bit indices when forced.
    ASSERT_TRUE(tdn_mesh_set_vertex_alloc_params(0, 0, 0, 1, 1, 0, 0));
    int separate = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Quad(0, &separate, 2, 2));
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_object_render(0, separate));
    // Five attribute buffers come first, each 4 vertices * 16 bytes = 64, and the index buffer
    // last, 6 indices * 4 bytes = 24.
    const std::vector<std::string> made = taken("buffer_create");
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(made[0], "renderer.buffer_create vertex 1 64");
    EXPECT_EQ(made[5], "renderer.buffer_create index 1 24");
    EXPECT_NE(taken("set_vertex_layout ").front().find("index=32@"), std::string::npos);
    EXPECT_EQ(taken("set_vertex_layout none").size(), 1u);  // the finish
}

// Uses three meshes that get their storage in different ways: from user geometry, from a shape's
// generator and from a plain allocation. All are drawn first, so each holds a GPU copy that a
// build can drop or keep.
TEST_F(MeshDrawing, ABuildLetsTheGpuCopyGoAndThePointerBuildKeepsIt) {
    int mesh = 0, sphere = 0, filled = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &mesh));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 1, 8, 8));
    ASSERT_TRUE(tdn_mesh_create_v2(0, &filled));
    // The points (0,0), (1,1) and (2,0) form a triangle. The null pointer is accepted in place of
    // the second argument.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, float(i), float(i % 2), 0));
    ASSERT_TRUE(tdn_mesh_user_geometry_add_face32(mesh, 0, 1, 2));
    ASSERT_TRUE(tdn_mesh_build(mesh));
    ASSERT_TRUE(tdn_mesh_alloc_mesh_data(filled, 3, 1));
    ASSERT_TRUE(tdn_mesh_set_face_indexes(filled, 0, 0, 1, 2));
    for (int id : {mesh, sphere, filled}) ASSERT_TRUE(tdn_object_render_geometry(0, id));
    tdc::Journal::get().clear();

    // Adds new user geometry, since a build starts from what was added after the one before. An
    // ASSERT that fails in here leaves only the lambda, not the test.
    auto triangle = [&] {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(tdn_mesh_user_geometry_add_vertex(mesh, nullptr, 0, float(i), 1));
        ASSERT_TRUE(tdn_mesh_user_geometry_add_face32(mesh, 0, 1, 2));
    };
    triangle();
    // The pointer build changes the storage but frees nothing: the old copy stays, out of date,
    // until the next draw replaces its two buffers.
    ASSERT_TRUE(tdn_mesh_build_ptr(node(mesh)));
    EXPECT_EQ(node(mesh)->get_mesh_data()->num_gpu_copies(), 1u);
    EXPECT_TRUE(taken("buffer_free").empty());
    ASSERT_TRUE(tdn_object_render_geometry(0, mesh));  // out of date: made again
    EXPECT_EQ(taken("buffer_free").size(), 2u);

    for (int id : {mesh, sphere, filled}) {
        SCOPED_TRACE(id);
        tdc::Journal::get().clear();
        // Read before the refill and the build, to be compared with the count afterwards. For the
        // user mesh an equal count also shows that new geometry replaces the old instead of adding
        // to it.
        const u64 vertices = node(id)->get_num_vertices();
        if (id == mesh) triangle();
        ASSERT_TRUE(tdn_mesh_build(id));
        // The build by id drops the copy at once, with no draw in between: no copies left and both
        // buffers freed.
        EXPECT_EQ(node(id)->get_mesh_data()->num_gpu_copies(), 0u);
        EXPECT_EQ(taken("buffer_free").size(), 2u);
        // A plain mesh without user geometry keeps its storage; the others build theirs again.
        EXPECT_EQ(node(id)->get_num_vertices(), vertices);
    }
}

// The copied faces come from a quad of four vertices and so name vertex 3, while the target has
// only vertices 0 to 2. The copy itself succeeds; the range is checked when the mesh is drawn.
TEST_F(MeshDrawing, FacesPastTheVertexCountAreNeitherUploadedNorDrawn) {
    int quad = 0, small = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Quad(0, &quad, 2, 2));
    ASSERT_TRUE(tdn_mesh_create_v2(0, &small));
    ASSERT_TRUE(tdn_mesh_alloc_mesh_data(small, 3, 1));
    ASSERT_TRUE(tdn_mesh_copy_face_data(quad, small, false));
    tdc::Journal::get().clear();
    // Covers all three draw calls below, which together may trace the bad face only once, because
    // the mesh doesn't change between them.
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_object_render_geometry(0, small));
    EXPECT_FALSE(tdn_object_render_geometry_draw(0, small));
    EXPECT_TRUE(tdn_object_render(0, small));  // the call was made; the draw refused
    EXPECT_TRUE(taken("buffer_create").empty());
    EXPECT_TRUE(taken("draw_indexed").empty());
    EXPECT_EQ(traces.count("a face names a vertex at or past the vertex count"), 1);  // once per change
    EXPECT_EQ(node(small)->get_mesh_data()->num_gpu_copies(), 0u);
    // Faces in range again draw.
    ASSERT_TRUE(tdn_mesh_alloc_mesh_data(small, 3, 1));
    EXPECT_TRUE(tdn_object_render_geometry(0, small));
    // The journal wasn't cleared after the refused draws, so a count of one also confirms that
    // they drew nothing.
    EXPECT_EQ(taken("draw_indexed").size(), 1u);
}

TEST_F(MeshDrawing, AMeshOfTheSceneOnlyDrawnByAWindowLeavesNoBufferWhenKilled) {
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create(0x7FFFFFF0, &mesh, 0, 0, 0));  // no such window: the scene registry only
    // The window's copy of the registry hasn't been refreshed since the mesh was made, and the
    // mesh has had no storage allocated. Both steps follow before the draw that must succeed.
    EXPECT_FALSE(tdn_object_render_geometry(0, mesh));
    refresh(w);
    ASSERT_TRUE(tdn_mesh_alloc_mesh_data(mesh, 3, 1));
    ASSERT_TRUE(tdn_object_render_geometry(0, mesh));
    // Taken before the kill, while the layout of the last draw still tells which buffers the mesh
    // used.
    const std::vector<u32> names = layout_buffers();
    ASSERT_EQ(names.size(), 6u);  // five attributes of one buffer, and the indices
    EXPECT_TRUE(has_buffer(names.front()));
    // The kill itself must free the buffers; no later draw or window teardown is needed for it.
    ASSERT_TRUE(tdn_node_kill(0, mesh));
    for (u32 name : names) EXPECT_FALSE(has_buffer(name)) << name;
}

TEST_F(MeshDrawing, BoundingVolumesFollowTheGeometry) {
    int sphere = 0, box = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 0.5f, 16, 16));
    ASSERT_TRUE(TDN_C_Mesh_Create_Box(0, &box, 1, 2, 3, 1, 1, 1));
    // A radius of 0.5 gives a box about 1 wide. The tolerance leaves room for rounding in the
    // generated points, whereas the box below is compared exactly.
    const tdc::vec4 size = node(sphere)->get_bounding_box_size();
    EXPECT_NEAR(size.x, 1.0f, 1e-3f);
    EXPECT_NEAR(size.y, 1.0f, 1e-3f);
    EXPECT_EQ(node(box)->get_bounding_box_size(), (tdc::vec4{1, 2, 3, 0}));
    ASSERT_TRUE(tdn_mesh_update_box_size(box, 2, 2, 2));
    EXPECT_EQ(node(box)->get_bounding_box_size(), (tdc::vec4{2, 2, 2, 0}));
    // The sphere reaches the corners of the box: half the diagonal of 2 x 2 x 2 is sqrt(1 + 1 +
    // 1). Resizing updates both volumes without a separate build call.
    EXPECT_NEAR(node(box)->get_bounding_sphere_radius(), std::sqrt(3.0f), 1e-5f);
}

// Every shape created, built, drawn and killed many times: nothing may stay behind (the leak
// checker has the last word at exit).
TEST_F(MeshDrawing, EveryShapeCreatedDrawnAndKilledOverAndOverLeavesNothing) {
    // The terrain creator needs a loaded texture. One is made here and shared by all rounds, and
    // its id is captured by the terrain lambda.
    auto* texture = static_cast<tdn::TextureRecord*>(in_window(tdn::create_texture_record(kernel()), w));
    ASSERT_TRUE(
        static_cast<tdc::Texture*>(texture->core_node())->load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png"));
    const int tex = static_cast<int>(texture->id);
    // Wraps creators with different parameters in one signature, so the loop can treat them alike.
    // A new shape needs only an entry here.
    const std::function<bool(int*)> creators[] = {
        [](int* id) { return TDN_C_Mesh_Create_Plane(0, id, 1, 1, 2, 2, 0, 0, 0); },
        [](int* id) { return TDN_C_Mesh_Create_Quad(0, id, 1, 1); },
        [](int* id) { return TDN_C_Mesh_Create_Triangle(0, id); },
        [](int* id) { return TDN_C_Mesh_Create_Torus(0, id, 1, 0.2f, 8); },
        [](int* id) { return TDN_C_Mesh_Create_PQTorus(0, id, 2, 3, 1, 0.3f, 0.1f, 16, 4, 1, 0, 0, 0); },
        [](int* id) { return tdn_mesh_create_platonic_solid(0, id, "octahedron"); },
        [](int* id) { return tdn_mesh_create_trefoil_knot(0, id, 12, 4); },
        [](int* id) { return tdn_mesh_create_klein_bottle(0, id, 6, 6); },
        [](int* id) { return tdn_mesh_create_parametric_sphere(0, id, 6, 4); },
        [](int* id) { return tdn_mesh_create_subdivided_sphere(0, id, 1); },
        [](int* id) { return tdn_mesh_create_rock(0, id, 1, 1); },
        [](int* id) { return tdn_mesh_create_lsystem(0, id, 1, 20, "F;F=F[+F]F"); },
        [](int* id) { return tdn_mesh_create_icosphere(0, id, 1, 1); },
        [](int* id) { return TDN_C_Mesh_Create_Sphere(0, id, 1, 6, 4); },
        [](int* id) { return TDN_C_Mesh_Create_Cylinder(0, id, 1, 1, 1, 6, 1); },
        [](int* id) { return TDN_C_Mesh_Create_Ellipse(0, id, 1, 2, 6, 1, 0.5f); },
        [](int* id) { return TDN_C_Mesh_Create_Disc(0, id, 0, 1, 6); },
        [](int* id) { return tdn_mesh_create_platonic_solid_v2(0, id, 3, 1); },
        [](int* id) { return tdn_mesh_create_box_8v(0, id, 1, 1, 1); },
        [](int* id) { return TDN_C_Mesh_Create_Box(0, id, 1, 1, 1, 1, 1, 1); },
        [tex](int* id) { return tdn_mesh_create_terrain(0, id, tex, 2, 1, 1, 1); },
        [](int* id) { return tdn_mesh_create_gear(0, id, 0.2f, 1, 0.2f, 5, 0.1f); },
        [](int* id) {
            // A ribbon starts without points, so two are added to give it a segment to draw. The
            // && order matters: *id is read only once the creation has succeeded and set it.
            u64 index = 0;
            return tdn_mesh_create_ribbon(0, id, 0.5f) &&
                   tdn_mesh_ribbon_add_point(0, *id, 0, 0, 0, 1, 1, 1, 1, 1, &index) &&
                   tdn_mesh_ribbon_add_point(0, *id, 0, 1, 0, 1, 1, 1, 1, 1, &index);
        },
    };
    // Compared with the count after the last kill, so the test doesn't depend on meshes that were
    // there before.
    const size_t before = scene()->list(tdn::RECORD_KIND_MESH).size();
    // The loop makes 20 * 23 = 460 meshes and draws each twice; the journal would keep growing
    // with entries that nothing here reads.
    tdc::Journal::get().enable(false);
    long made = 0;
    for (int round = 0; round < 20; ++round)
        for (const auto& create : creators) {
            int id = 0;
            ASSERT_TRUE(create(&id)) << round;
            ASSERT_TRUE(tdn_object_render_geometry(0, id));
            // Building between two draws takes the mesh through the full cycle: upload, copy
            // dropped by the build, upload again, and finally a kill while a copy still exists.
            ASSERT_TRUE(tdn_mesh_build(id));
            ASSERT_TRUE(tdn_object_render_geometry(0, id));
            ASSERT_TRUE(tdn_node_kill(0, id));
            ++made;
        }
    EXPECT_EQ(made, 20 * static_cast<long>(std::size(creators)));
    // Shows that the scene holds no more mesh records than at the start; memory is left to the
    // leak checker.
    EXPECT_EQ(scene()->list(tdn::RECORD_KIND_MESH).size(), before);
}

}  // namespace
