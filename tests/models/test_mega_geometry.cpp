// Mega geometries on the recording renderer: ids, frees, slabs and their draws, stale slab ids,
// and an allocation the renderer fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/scene/mesh_lookup.h"
#include "models/current_window.h"
#include "objects/objects_fixture.h"
#include "tdc/journal.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"
#include "tdn/mesh_mega_geometry.h"

namespace {

// Exercises mega geometries through the C functions and the td_mesh Lua calls, and judges them by
// return values, by the kernel's list and by the journal. SetUp makes the window's renderer
// current and builds a quad and a sphere before it clears and enables the journal, so their
// creation leaves no entries. A test then allocates a geometry, uploads meshes into it and draws
// them by mesh id, and entries() picks out the journal lines to compare. The journal is one shared
// object, so TearDown switches it off again.
class MegaGeometry : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        window = add_window();
        models_test::make_current(window);
        ASSERT_TRUE(TDN_C_Mesh_Create_Quad(0, &quad, 1, 1));
        ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 1, 8, 4));
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        // Comes before the base teardown, because the renderer is reached through the window
        // pointer.
        window->renderer->make_current(window->render_window, false);
        ObjectsTest::TearDown();
    }
    static std::vector<std::string> entries(const std::string& prefix) {
        std::vector<std::string> out;
        // rfind from position 0 can match only at the start, so "renderer.draw" also picks up the
        // "renderer.draw_indexed" lines.
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    tdn::Window3d* window = nullptr;
    int quad = 0, sphere = 0;
};

TEST_F(MegaGeometry, IdsFreesAndStaleSlabs) {
    int first = 0, second = 0;
    ASSERT_TRUE(tdn_mesh_mega_geometry_alloc(0, &first, 1 << 16, 1 << 16));
    ASSERT_TRUE(tdn_mesh_mega_geometry_alloc(0, &second, 1 << 16, 1 << 16));
    EXPECT_NE(first, second);
    // The quad now holds a slab id that belongs to the first geometry; freeing that geometry makes
    // the id stale for the draws below.
    ASSERT_TRUE(tdn_mesh_mega_geometry_upload_mesh(0, first, quad));
    EXPECT_TRUE(tdn_mesh_mega_geometry_free(0, first));
    EXPECT_FALSE(tdn_mesh_mega_geometry_free(0, first));
    EXPECT_TRUE(tdn_mesh_mega_geometry_bind(0, second));
    EXPECT_FALSE(tdn_mesh_mega_geometry_bind(0, first));

    // The quad's slab went with the first; the sphere was never added.
    int third = 0;
    ASSERT_TRUE(tdn_mesh_mega_geometry_alloc(0, &third, 1 << 16, 1 << 16));
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_mesh_mega_geometry_draw_mesh(0, third, quad, false));
    EXPECT_FALSE(tdn_mesh_mega_geometry_draw_mesh(0, second, sphere, false));
    EXPECT_EQ(eval("return td_mesh.mega_geometry_add_mesh(" + std::to_string(second) + ", 0x7FFFFFF0)"), "0");
    EXPECT_TRUE(entries("renderer.draw").empty());
    // Three were allocated and the first was freed, which leaves the second and the third.
    EXPECT_EQ(kernel()->mega_geometries.size(), 2u);
    run("td_mesh.mega_geometry_kill(" + std::to_string(third) + ")");
    EXPECT_EQ(kernel()->mega_geometries.size(), 1u);
}

TEST_F(MegaGeometry, SlabsAreUploadedAndDrawnOneByOne) {
    const int id = std::stoi(eval("return td_mesh.mega_geometry_create(65536, 65536)"));
    ASSERT_NE(id, 0);
    const std::string g = std::to_string(id);
    EXPECT_EQ(eval("return td_mesh.mega_geometry_add_mesh(" + g + ", " + std::to_string(quad) + ")"), "1");
    EXPECT_EQ(eval("return td_mesh.mega_geometry_add_mesh(" + g + ", " + std::to_string(sphere) + ")"), "1");
    tdc::Mesh* q = tdn::current_mesh(quad);
    tdc::Mesh* s = tdn::current_mesh(sphere);
    // The sphere's slab starts right behind the quad's: 64 bytes for each quad vertex, and 12
    // bytes for each face, which is three indices of 4 bytes. The quad's two faces put the index
    // offset at 24.
    const std::string sphere_at =
        std::to_string(q->get_num_vertices() * 64) + " " + std::to_string(q->get_num_faces() * 12);
    EXPECT_EQ(
        entries("mega_geometry.alloc_slab"),
        (std::vector<std::string>{"mega_geometry.alloc_slab 0 0", "mega_geometry.alloc_slab " + sphere_at}));
    EXPECT_EQ(entries("renderer.buffer_upload").size(), 4u);

    // Drawn in the opposite order to the uploads, so the offsets must come from each mesh's slab
    // and not from the order of calls. The sphere starts at index 6, behind the quad's 2 * 3
    // indices.
    tdc::Journal::get().clear();
    run("td_mesh.mega_geometry_draw_mesh(" + g + ", " + std::to_string(sphere) + ", 0)");
    run("td_mesh.mega_geometry_draw_mesh(" + g + ", " + std::to_string(quad) + ", 1)");
    EXPECT_EQ(entries("renderer.draw_indexed"),
              (std::vector<std::string>{
                  "renderer.draw_indexed triangles " + std::to_string(q->get_num_faces() * 3) + " " +
                      std::to_string(s->get_num_faces() * 3) + " 1",
                  "renderer.draw_indexed triangles 0 " + std::to_string(q->get_num_faces() * 3) + " 1"}));

    // A slab that does not fit is refused, and the mesh keeps the slab it had.
    const int old_slab = s->mega_geometry_slab_id;
    int small = 0;
    // 64 bytes hold a single vertex of 64 bytes, far too little for the sphere.
    ASSERT_TRUE(tdn_mesh_mega_geometry_alloc(0, &small, 64, 64));
    EXPECT_FALSE(tdn_mesh_mega_geometry_upload_mesh(0, small, sphere));
    EXPECT_EQ(s->mega_geometry_slab_id, old_slab);
}

TEST_F(MegaGeometry, AFailedAllocationListsNothing) {
    auto* recorder = static_cast<tdc::NullRenderer*>(window->renderer);
    for (int fail_index : {0, 1}) {
        recorder->fail("buffer_create");
        // A value no successful call is expected to give, so the check below shows that a failed
        // call leaves the output alone.
        int id = -5;
        // On this pass the injected failure is switched off again before the call, and the index
        // size of 0 is what makes the allocation fail.
        if (fail_index == 1) {
            // Only the index buffer fails: the vertex buffer made first goes again.
            recorder->fail("buffer_create", false);
            EXPECT_FALSE(tdn_mesh_mega_geometry_alloc(0, &id, 1024, 0));
        } else {
            EXPECT_FALSE(tdn_mesh_mega_geometry_alloc(0, &id, 1024, 1024));
            EXPECT_EQ(eval("return td_mesh.mega_geometry_create(1024, 1024)"), "0");
        }
        EXPECT_EQ(id, -5);
        EXPECT_TRUE(kernel()->mega_geometries.empty());
    }
    recorder->fail("buffer_create", false);
}

}  // namespace
