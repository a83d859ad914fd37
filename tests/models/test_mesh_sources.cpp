// Where a mesh's drawn vertices come from, on the recording renderer: attribute locations and
// names, voxels, and a GPU buffer as the source of the positions.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/scene/mesh_lookup.h"
#include "engine/node_factories.h"
#include "models/current_window.h"
#include "objects/objects_fixture.h"
#include "tdc/gpu_buffer.h"
#include "tdc/gpu_program.h"
#include "tdc/journal.h"
#include "tdc/mesh.h"
#include "tdn/mesh.h"
#include "tdn/mesh_processing.h"
#include "tdn/mesh_transfer.h"
#include "tdn/object.h"

namespace {

using tdc::u64;

// Draws a one-by-one quad through the recording renderer and reads the journal to learn where its
// vertices came from. SetUp makes the quad before it clears and enables the journal, so the
// entries a test sees are its own. The tests then give the quad new attribute locations, voxels in
// place of its faces, or a GPU buffer for its positions, and render it with
// tdn_object_render_geometry. Two of them check the words of the last vertex layout and the number
// of draws; the voxel test checks the mesh itself.
class MeshSources : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        window = add_window();
        models_test::make_current(window);
        ASSERT_TRUE(TDN_C_Mesh_Create_Quad(0, &quad, 1, 1));
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    // The journal goes off before the window is let go, so the renderer calls of the teardown are
    // not recorded.
    void TearDown() override {
        tdc::Journal::get().enable(false);
        window->renderer->make_current(window->render_window, false);
        ObjectsTest::TearDown();
    }
    // The words of the last layout set (the finish's "none" left out), and the draws.
    static std::vector<std::string> layout_words() {
        std::vector<std::string> words;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("renderer.set_vertex_layout ", 0) == 0 && e != "renderer.set_vertex_layout none") {
                words.clear();
                // The text after the first space is split at blanks, so an entry's "7=4xf32@..."
                // becomes one word that starts with its location.
                std::istringstream in(e.substr(e.find(' ') + 1));
                for (std::string w; in >> w;) words.push_back(w);
            }
        return words;
    }
    static size_t draws() {
        size_t n = 0;
        // rfind with position 0 tests for a prefix, and the bool adds one for each draw entry.
        for (const std::string& e : tdc::Journal::get().entries()) n += e.rfind("renderer.draw", 0) == 0;
        return n;
    }
    // The match is at the start of a word, so "0=" finds location 0 and not location 10.
    static bool has_word_starting(const std::vector<std::string>& words, const std::string& start) {
        for (const std::string& w : words)
            if (w.rfind(start, 0) == 0) return true;
        return false;
    }
    // Makes a buffer record in the window and gives it size bytes with no starting data. The check
    // is an EXPECT because an ASSERT needs a function that returns void.
    int gpu_buffer(tdc::u32 size) {
        tdn::RegistryRecord* r = in_window(tdn::create_gpu_buffer_record(kernel()), window);
        auto* gpu = static_cast<tdc::GpuBuffer*>(r->core_node());
        EXPECT_TRUE(gpu->alloc(window->renderer, tdc::BUFFER_OBJECT_TARGET_VERTEX,
                               tdc::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, size, nullptr));
        return id_of(r);
    }
    tdn::Window3d* window = nullptr;
    int quad = 0;
};

TEST_F(MeshSources, AttributeNamesAndLocations) {
    struct Case {
        u64 attribute;
        const char* name;
        int location;
        bool taken;
    };
    // Each refused row spoils one thing: the attribute number, the name or the location. The last
    // row is the one that sticks, and the layout read after the draw must show it at 7.
    const Case cases[] = {
        {5, "a", 6, false},          {0, nullptr, 6, false}, {0, "", 6, false},
        {0, "pos", 16, false},       {0, "pos", -1, false},  {0, "pos", 3, false},  // the colour's location
        {0, "my_position", 7, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdn_mesh_assign_vertex_attrib_name_and_location(quad, c.attribute, c.name, c.location),
                  c.taken)
            << c.attribute << " " << (c.name ? c.name : "(null)") << " " << c.location;
    EXPECT_FALSE(tdn_mesh_assign_vertex_attrib_name_and_location(quad + 1000, 0, "p", 7));
    // A number given as the name is its text.
    EXPECT_EQ(run("td_mesh.assign_vertex_attrib_name_and_location(" + std::to_string(quad) + ", 1, 42, 9)"),
              "");

    // The names are handed to whichever program is current at the draw, so one has to be set
    // before rendering.
    tdc::GpuProgram program;
    ASSERT_TRUE(window->renderer->set_current_gpu_program(program.get_data()));
    ASSERT_TRUE(tdn_object_render_geometry(0, quad));
    const std::vector<std::string> words = layout_words();
    EXPECT_TRUE(has_word_starting(words, "7=4xf32@")) << ::testing::PrintToString(words);
    EXPECT_TRUE(has_word_starting(words, "9=4xf32@"));
    // The positions moved to 7, so nothing may be left at 0, where the buffer test below finds
    // them when no location was assigned.
    EXPECT_FALSE(has_word_starting(words, "0="));
    EXPECT_EQ(draws(), 1u);
    // The current program was given the names where the values go.
    const auto attribs = program.get_data()->vertex_attribs();
    EXPECT_NE(std::find(attribs.begin(), attribs.end(), std::make_pair(std::string("my_position"), 7)),
              attribs.end());
    EXPECT_NE(std::find(attribs.begin(), attribs.end(), std::make_pair(std::string("42"), 9)), attribs.end());
    // The program is a local of this test, so the renderer lets go of it before it is destroyed.
    window->renderer->set_current_gpu_program(nullptr);
}

TEST_F(MeshSources, VoxelsCoverTheFaces) {
    tdc::Mesh* m = tdn::current_mesh(quad);
    const u64 vertices = m->get_num_vertices();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative, not-a-number and far too fine sizes are refused before the mesh is touched.
    // At 1e-6 the unit quad would need about a million cells along each side.
    for (float size : {0.0f, -1.0f, nan, 1e-6f}) {
        EXPECT_FALSE(tdn_mesh_voxelize(quad, size, 1, 0, 0)) << size;
        EXPECT_EQ(m->get_num_vertices(), vertices) << size;
    }
    // The unit quad in cells of 0.4: three by three cells, one thick.
    ASSERT_EQ(eval("return td_mesh.voxelize(" + std::to_string(quad) + ", 0.4, 0.5, 0, 0)"), "1");
    // A cube has 6 sides of 4 vertices and 2 triangles, which makes 24 vertices and 12 faces for
    // each of the 9 cells.
    EXPECT_EQ(m->get_num_vertices(), 9u * 24u);
    EXPECT_EQ(m->get_num_faces(), 9u * 12u);
    EXPECT_TRUE(m->get_mesh_data()->faces_in_range());
    // Each cube fills half its cell's edge.
    const tdc::vec4 size = m->get_bounding_box_size();
    // The outer cube centres lie two cells apart, 0.8, and half a cube of edge 0.2 sticks out at
    // either end, so the longest side is 1.0.
    EXPECT_NEAR(std::max({size.x, size.y, size.z}), 2 * 0.4f + 0.2f, 1e-4f);
    EXPECT_TRUE(tdn_object_render_geometry(0, quad));
    EXPECT_EQ(eval("return td_mesh.voxelize(12345, 0.4, 1, 0, 0)"), "0");
    // Without faces there is nothing to voxelise.
    m->clear_cpu_gpu_data(window->renderer, true, true);
    EXPECT_FALSE(tdn_mesh_voxelize(quad, 0.4f, 1, 0, 0));
}

TEST_F(MeshSources, GpuBufferAsTheSourceOfPositions) {
    const u64 vertices = tdn::current_mesh(quad)->get_num_vertices();
    // A position takes four floats, 16 bytes, so big holds the whole quad and small holds a single
    // vertex.
    const int big = gpu_buffer(static_cast<tdc::u32>(vertices * 16));
    const int small = gpu_buffer(16);
    int texture = 0;
    {
        tdn::RegistryRecord* r = in_window(tdn::create_texture_record(kernel()), window);
        ASSERT_NE(r, nullptr);
        texture = id_of(r);
    }
    // A texture's id, an unknown window and an unknown mesh are each refused when the source is
    // set.
    EXPECT_FALSE(tdn_mesh_set_vertex_source(0, quad, texture));
    EXPECT_FALSE(tdn_mesh_set_vertex_source(7, quad, big));
    EXPECT_FALSE(tdn_mesh_set_vertex_source(0, quad + 1000, big));

    ASSERT_EQ(run("td_mesh.set_vertex_source(" + std::to_string(quad) + ", " + std::to_string(big) + ")"),
              "");
    ASSERT_TRUE(tdn_object_render_geometry(0, quad));
    const std::vector<std::string> words = layout_words();
    EXPECT_TRUE(has_word_starting(words, "0=4xf32@")) << ::testing::PrintToString(words);
    const std::string position =
        *std::find_if(words.begin(), words.end(), [](const std::string& w) { return w.rfind("0=", 0) == 0; });
    // The 16 is again the size of one four-float position, so the layout reads the buffer as
    // tightly packed positions from its start.
    EXPECT_NE(position.find("+0/16"), std::string::npos) << position;
    EXPECT_EQ(draws(), 1u);

    // A buffer too small for the vertices is not drawn from; the mesh keeps the buffer it uses.
    ASSERT_TRUE(tdn_mesh_set_vertex_source(0, quad, small));
    // Setting the small buffer succeeds; its size matters at the draw. The journal is cleared so
    // that the count below covers this attempt alone.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_object_render_geometry(0, quad));
    EXPECT_EQ(draws(), 0u);
    // The big buffer goes back in before its node is killed, and the draw after the kill and the
    // refresh must still succeed.
    ASSERT_TRUE(tdn_mesh_set_vertex_source(0, quad, big));
    EXPECT_EQ(run("td_node.kill(" + std::to_string(big) + ")"), "");
    refresh(window);
    EXPECT_TRUE(tdn_object_render_geometry(0, quad));
}

}  // namespace
