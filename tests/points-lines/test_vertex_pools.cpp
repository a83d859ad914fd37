// Vertex pools on the recording renderer: the mapped buffer in host memory, uploads after the
// dirty flag, draw ranges as clamped, table walks, the n-body arrays, type tests and the GPU-buffer
// transfers and sources.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "fakes/captured_traces.h"
#include "points_fixture.h"
#include "tdc/gpu_buffer.h"
#include "tdc/vertex_pool.h"
#include "tdn/mesh.h"
#include "tdn/vertex_pool.h"

namespace {

using tdn::Window3d;

// The tests fill pools through three routes: setters on the CPU storage, table walks from Lua, and
// the mapped vertex buffer. They then check the storage, the mapping or the journal of the next
// draw. Writes to the storage set a dirty flag, and the draw that follows uploads the data and
// clears the flag. The remaining tests cover what is refused: counts, ids of other kinds and
// unsuitable sources, each of which must leave the pool or the registries unchanged.
class VertexPools : public points_test::PointsTest {
protected:
    // A refused creation is reported but does not stop the test, and the id returned is then 0.
    int make_pool(u64 count, bool nbody = false) {
        int id = 0;
        EXPECT_TRUE(TDN_C_VertexPool_Init(count, nbody, false, 3, &id));
        return id;
    }
    // The cast is unchecked, so the id must be that of a pool in the scene.
    tdc::VertexPool* pool_of(int id) { return static_cast<tdc::VertexPool*>(node_in(scene(), id)); }
    // The record is only created and put in the window; no size is given here.
    int gpu_buffer(Window3d* w) { return id_of(in_window(tdn::create_gpu_buffer_record(kernel()), w)); }
};

TEST_F(VertexPools, MappedVerticesAreWrittenAndReadInTheirThreeFloatGroups) {
    current_window();
    ASSERT_EQ(run("p = td_vertex_pool.create(4)\n"
                  "ptr, n = td_vertex_pool.vb_map(p)\n"),
              "");
    // The second value of vb_map counts vertices, not bytes.
    EXPECT_EQ(eval("return n"), "4");
    // This pointer stays usable for the whole loop because the buffer is not unmapped until after
    // it.
    auto* mapped =
        static_cast<const float*>(tdn_vertex_pool_get_mapped_vertex_buffer(0, std::stoi(eval("return p"))));
    ASSERT_NE(mapped, nullptr);
    // A vertex is 16 floats and `first` is where a group starts in it. For the colour of vertex 2
    // that is float 2 * 16 + 12 = 44, or byte 176.
    struct Group {
        const char* word;
        int first;
    } groups[] = {{"position", 0}, {"normal", 8}, {"color", 12}};
    for (const Group& g : groups) {
        SCOPED_TRACE(g.word);
        // The same two strings are built for each word, so the script function names must follow
        // one pattern for all three groups.
        const std::string set =
            std::string("td_vertex_pool.vb_set_vertex_") + g.word + "(p, 2, 0.5, 1.5, 2.5, 3.5)";
        const std::string get =
            std::string("return table.concat({td_vertex_pool.vb_get_vertex_") + g.word + "(p, 2)}, ' ')";
        ASSERT_EQ(run(set), "");
        // The four values are halves, which floats hold exactly, so they can be compared as text
        // after the trip through Lua.
        EXPECT_EQ(eval(get), "0.5 1.5 2.5 3.5");
        EXPECT_EQ(mapped[2 * 16 + g.first], 0.5f);  // vertex 2 starts at byte 128
        EXPECT_EQ(mapped[2 * 16 + g.first + 3], 3.5f);
        // An index at the vertex count is refused.
        EXPECT_EQ(run(std::string("td_vertex_pool.vb_set_vertex_") + g.word + "(p, 4, 9, 9, 9, 9)"), "");
        // The refused write raised no script error, and a read at the same index gives zeros, not
        // memory beyond the last vertex.
        EXPECT_EQ(eval(std::string("return table.concat({td_vertex_pool.vb_get_vertex_") + g.word +
                       "(p, 4)}, ' ')"),
                  "0.0 0.0 0.0 0.0");
    }
    float x = 0;
    // Index 4 is refused in the C form as well, here with most of the out pointers null.
    EXPECT_FALSE(
        tdn_vertex_pool_vb_get_position(0, std::stoi(eval("return p")), 4, &x, nullptr, nullptr, nullptr));
    // The tangent pair does nothing.
    EXPECT_EQ(eval("td_vertex_pool.vb_set_vertex_tangent(p, 1, 1, 1, 1, 1) "
                   "return table.concat({td_vertex_pool.vb_get_vertex_tangent(p, 1)}, ' ')"),
              "0.0 0.0 0.0 0.0");
    // The C setter reports that nothing was written, while the script form above stays silent.
    EXPECT_FALSE(tdn_vertex_pool_vb_set_tangent(0, std::stoi(eval("return p")), 1, 1, 1, 1, 1));
    // Pointer forms reach the same mapping; unmapping ends it.
    ASSERT_EQ(run("td_vertex_pool.vb_unmap(p)"), "");
    // Vertex 2 was given a colour above, so zeros here mean that the getter no longer reaches the
    // buffer.
    EXPECT_EQ(eval("return table.concat({td_vertex_pool.vb_get_vertex_color(p, 2)}, ' ')"),
              "0.0 0.0 0.0 0.0");
    // The script has already unmapped the buffer, so there is nothing left to end.
    EXPECT_FALSE(tdn_vertex_pool_unmap_vb(0, std::stoi(eval("return p"))));
}

TEST_F(VertexPools, TheCpuStorageIsUploadedBeforeTheNextDrawOnlyWhenDirty) {
    current_window();
    const int p = make_pool(8);
    journal_on();
    ASSERT_TRUE(TDN_C_VertexPool_Render(0, p, 0, -1));
    // The first draw has to create the GPU buffer; pool creation alone did not do it while the
    // journal was on.
    EXPECT_EQ(journalled("renderer.buffer_create").size(), 1u);
    tdc::Journal::get().clear();
    ASSERT_TRUE(TDN_C_VertexPool_Render(0, p, 0, -1));
    // Nothing has changed since the first draw, so the second one reuses what was uploaded.
    EXPECT_TRUE(journalled("renderer.buffer_upload").empty());
    // Each of the three ways to write must set the dirty flag by itself; one that forgot to would
    // leave the next draw showing old vertices.
    for (const auto& set : std::vector<std::function<bool()>>{
             [&] { return TDN_C_VertexPool_SetVertexColor(p, 1, 1, 0, 0, 1); },
             [&] { return tdn_vertexpool_set_vertex_position_fast(p, 1, 1, 0, 0, 1); },
             [&] {
                 // run() returns the error text, so an empty string means success and fits the
                 // bool the other setters return.
                 return run("td_vertex_pool.update_vertices_position(" + std::to_string(p) +
                            ", 1, {{x = 1}})")
                     .empty();
             },
         }) {
        // Clearing before the setter means that an upload made too early, by the setter and not
        // the draw, would be counted too.
        tdc::Journal::get().clear();
        ASSERT_TRUE(set());
        ASSERT_TRUE(TDN_C_VertexPool_Render(0, p, 0, -1));
        EXPECT_EQ(journalled("renderer.buffer_upload").size(), 1u);
    }
    // A render range past the pool reaches the renderer clamped.
    for (auto [start, count, expected] :
         {std::tuple{6, 10, "6 2"}, {-3, 2, "0 2"}, {20, 5, ""}, {2, -1, "2 6"}}) {
        tdc::Journal::get().clear();
        // With 8 vertices, a start of 6 leaves 2 of the 10 asked for. A start of -3 moves to 0 and
        // keeps its count of 2. A count of -1 means all the rest, 6 from vertex 2. A start of 20
        // leaves nothing, and the call still returns true.
        ASSERT_TRUE(TDN_C_VertexPool_Render(0, p, start, count));
        std::vector<std::string> draws;
        // The test on the first character is false for the empty string, which stands for no draw
        // at all.
        if (*expected) draws.push_back(std::string("renderer.draw_arrays points ") + expected + " 1");
        EXPECT_EQ(journalled("renderer.draw_arrays"), draws);  // an empty range draws nothing
    }
}

TEST_F(VertexPools, PointSpritesAreOnForTheDrawOnly) {
    current_window();
    const int p = make_pool(2);
    ASSERT_EQ(run("td_vertex_pool.set_point_sprite_state(" + std::to_string(p) + ", 1)"), "");
    journal_on();
    ASSERT_TRUE(TDN_C_VertexPool_Render(0, p, 0, 2));
    std::vector<std::string> calls;
    // rfind with position 0 matches only at the start of the entry. The filter drops other
    // renderer calls, such as layouts and uploads, but keeps the order of those that remain.
    for (const std::string& e : journalled("renderer."))
        if (e.rfind("renderer.set_point_sprite", 0) == 0 || e.rfind("renderer.draw_arrays", 0) == 0)
            calls.push_back(e);
    // The state is switched off again after the draw; otherwise points drawn later by other
    // objects would become sprites.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"renderer.set_point_sprite on", "renderer.draw_arrays points 0 2 1",
                                        "renderer.set_point_sprite off"}));
}

TEST_F(VertexPools, TableWalksWriteTheStorageSkipOtherValuesStopAtThePoolAndSetDirty) {
    current_window();
    const int p = make_pool(3);
    tdc::VertexPool* pool = pool_of(p);
    ASSERT_TRUE(TDN_C_VertexPool_Render(0, p, 0, -1));
    // The draw has to clear the flag first, or the check after the walk would prove nothing.
    EXPECT_FALSE(pool->get_vertex_pool_data()->is_dirty());
    const std::string id = std::to_string(p);
    // The count of 100 exceeds both the table and the pool, so the walk ends at the pool's third
    // vertex. The number and the string use up no vertex: {x = 5} goes to vertex 1 and {y = 6} to
    // vertex 2, and the last two records are dropped.
    ASSERT_EQ(run("td_vertex_pool.update_vertices_position(" + id +
                  ", 100, {{x = 1, y = 2, z = 3, w = 4}, 7, 'x', {x = 5}, {y = 6}, {z = 7}, {x = 8}})"),
              "");
    EXPECT_TRUE(pool->get_vertex_pool_data()->is_dirty());
    EXPECT_EQ(pool->get_vertex_position(0), tdc::vec4(1, 2, 3, 4));
    // Fields that a record lacks are written as zero, w included; they do not keep the vertex's
    // earlier value.
    EXPECT_EQ(pool->get_vertex_position(1), tdc::vec4(5, 0, 0, 0));
    EXPECT_EQ(pool->get_vertex_position(2), tdc::vec4(0, 6, 0, 0));
    // Here the count is the limit: the second record is left out and vertex 1 keeps its white.
    ASSERT_EQ(run("td_vertex_pool.update_vertices_color(" + id + ", 1, {{x = 0.5}, {x = 0.25}})"), "");
    EXPECT_EQ(pool->get_vertex_color(0), tdc::vec4(0.5f, 0, 0, 0));
    EXPECT_EQ(pool->get_vertex_color(1), tdc::vec4(1, 1, 1, 1));
    for (const char* entry : {"update_vertices_position", "update_vertices_color"}) {
        // A number in place of the table is an error in the script, unlike odd values inside a
        // table, which are passed over.
        const std::string err = run(std::string("td_vertex_pool.") + entry + "(" + id + ", 1, 5)");
        EXPECT_NE(err.find("bad argument #3"), std::string::npos) << err;
        EXPECT_NE(err.find("table expected"), std::string::npos) << err;
    }
}

TEST_F(VertexPools, NbodyArraysComeWithTheFlagOnly) {
    add_window();
    for (bool nbody : {true, false}) {
        // record_cast gives null when the record is of another kind, hence the check before any
        // member is read.
        auto* r = tdn::record_cast<tdn::VertexPoolRecord>(
            tdn::scene_registry_find_by_id(scene(), static_cast<u32>(make_pool(5, nbody))));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->has_nbody(), nbody);
        // The five arrays must exist together or not at all, so that has_nbody() can stand for all
        // of them.
        for (bool present :
             {r->nbody_positions != nullptr, r->nbody_velocities != nullptr, r->nbody_forces != nullptr,
              r->nbody_masses != nullptr, r->nbody_vel_damping != nullptr})
            EXPECT_EQ(present, nbody);
        // Without the arrays the count is 0, so a loop over it touches none of them.
        EXPECT_EQ(r->nbody_count, nbody ? 5u : 0u);
    }
}

TEST_F(VertexPools, ACountTheCoreRefusesLeavesNothing) {
    Window3d* w = add_window();
    // Zero, one more than the largest allowed count, and the largest 64-bit value, which no size
    // calculation can multiply without overflow. The n-body flag is set, so a refusal must not
    // leave those arrays behind either.
    for (u64 count : {u64{0}, tdc::VertexPool::kMaxVertices + 1, ~u64{0}}) {
        int id = -7;
        EXPECT_FALSE(TDN_C_VertexPool_Init(count, true, false, 3, &id));
        EXPECT_EQ(id, -7);
    }
    int id = -7;
    // The count is valid here; it is 99, in the place where make_pool() passes 3, that is refused.
    EXPECT_FALSE(TDN_C_VertexPool_Init(4, false, true, 99, &id));
    EXPECT_EQ(eval("return td_vertex_pool.nbody_create(-1)"), "0");
    // Both registries are checked once at the end, so a record left by any of the refused
    // creations would show.
    EXPECT_TRUE(scene()->list(tdn::RECORD_KIND_VERTEX_POOL).empty());
    EXPECT_TRUE(w->registry->list(tdn::RECORD_KIND_VERTEX_POOL).empty());
}

TEST_F(VertexPools, AMeshIdIsRefusedByEveryFunction) {
    current_window();
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create(0, &mesh, 0, 0, 0));
    const int m = mesh;
    float f[4] = {};
    const float v4[4] = {};
    u64 n = 0;
    // Functions that return a pointer are compared with nullptr, so that for every entry false
    // means refused. The buffer and source functions get the mesh id for both arguments.
    const std::vector<std::function<bool()>> calls = {
        [&] { return TDN_C_VertexPool_Render(0, m, 0, 1); },
        [&] { return tdn_vertex_pool_set_point_sprite_state(0, m, 1); },
        [&] { return tdn_vertex_pool_get_vertices_buffer(m, &n) != nullptr; },
        [&] { return tdn_vertex_pool_get_vertex_buffer(0, m) != nullptr; },
        [&] { return tdn_vertex_pool_get_position_buffer(0, m) != nullptr; },
        [&] { return tdn_vertex_pool_get_color_buffer(0, m) != nullptr; },
        [&] { return tdn_vertex_pool_get_mapped_vertex_buffer(0, m) != nullptr; },
        [&] { return tdn_vertex_pool_map_vb(0, m, &n) != nullptr; },
        [&] { return tdn_vertex_pool_unmap_vb(0, m); },
        [&] { return TDN_C_VertexPool_SetVertexPosition(m, 0, 1, 1, 1, 1); },
        [&] { return tdn_vertexpool_set_vertex_position_fast(m, 0, 1, 1, 1, 1); },
        [&] { return TDN_C_VertexPool_SetVertexColor(m, 0, 1, 1, 1, 1); },
        [&] { return tdn_vertex_pool_get_vertex_position(m, 0, f); },
        [&] { return tdn_vertex_pool_get_vertex_color(m, 0, f); },
        [&] { return tdn_vertex_pool_vb_set_position(0, m, 0, 1, 1, 1, 1); },
        [&] { return tdn_vertex_pool_vb_get_position(0, m, 0, f, f, f, f); },
        [&] { return tdn_vertex_pool_vb_set_normal(0, m, 0, 1, 1, 1, 1); },
        [&] { return tdn_vertex_pool_vb_get_normal(0, m, 0, f, f, f, f); },
        [&] { return tdn_vertex_pool_vb_set_color(0, m, 0, 1, 1, 1, 1); },
        [&] { return tdn_vertex_pool_vb_get_color(0, m, 0, f, f, f, f); },
        [&] { return tdn_vertex_pool_vertices_to_gpu_buffer(0, m, m); },
        [&] { return tdn_vertex_pool_vertices_from_gpu_buffer(0, m, m); },
        [&] { return tdn_vertex_pool_vertices_position_from_vec4_buffer(0, m, v4, 1); },
        [&] { return tdn_vertex_pool_vertices_color_from_vec4_buffer(0, m, v4, 1); },
        [&] { return tdn_vertex_pool_set_vertex_source(0, m, m); },
        [&] { return tdn_vertex_pool_set_vertex_source_v2(0, m, m); },
        [&] { return tdn_vertexpool_nbody_set_mass(0, m, 0, 1.0f); },
        [&] { return tdn_vertexpool_nbody_run_gravitational_simulation_step(0, m, 1.0f, 1.0f); },
    };
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_FALSE(calls[i]()) << "call " << i;
    // The script getter cannot report failure and gives four zeros.
    EXPECT_EQ(
        eval("return table.concat({td_vertex_pool.vertex_get_color(" + std::to_string(m) + ", 0)}, ' ')"),
        "0.0 0.0 0.0 0.0");
    // select(2, ...) drops the pointer and keeps the vertex count, which must be 0 when nothing
    // was mapped.
    EXPECT_EQ(eval("return select(2, td_vertex_pool.vb_map(" + std::to_string(m) + "))"), "0");
}

TEST_F(VertexPools, AMeshWithSeparateArraysIsRefusedAsSourceWithTheError) {
    add_window();
    const int p = make_pool(4);
    int separate = 0, interleaved = 0;
    // The third argument decides the vertex layout: 1 gives separate arrays, 0 one interleaved
    // array.
    ASSERT_TRUE(TDN_C_Mesh_Create(0, &separate, 1, 0, 0));
    ASSERT_TRUE(TDN_C_Mesh_Create(0, &interleaved, 0, 0, 0));
    // The capture has to exist before the call, since the message is written while the call runs.
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_vertex_pool_set_vertex_source_v2(0, p, separate));
    EXPECT_TRUE(traces.contains(
        "*** td_vertex_pool.set_vertex_source_v2(): mesh must have interleaved vertex array - Call "
        "td_mesh.set_vertex_alloc_params_separate_vertex_arrays(0) before creating the mesh."));
    // The same pool accepts a mesh with the other layout, so the earlier refusal came from the
    // mesh and did no harm to the pool.
    EXPECT_TRUE(tdn_vertex_pool_set_vertex_source_v2(0, p, interleaved));
}

TEST_F(VertexPools, VerticesRoundTripThroughAGpuBufferThatThenFeedsTheDraws) {
    Window3d* w = current_window();
    const int p = make_pool(3);
    // The first component differs per vertex, 0, 0.25 and 0.5, so vertices copied in the wrong
    // order would be noticed.
    for (u64 i = 0; i < 3; ++i)
        ASSERT_TRUE(TDN_C_VertexPool_SetVertexColor(p, i, 0.25f * static_cast<float>(i), 0.5f, 0.75f, 1.0f));
    ASSERT_TRUE(TDN_C_VertexPool_SetVertexPosition(p, 2, 1, 2, 3, 1));
    const int b = gpu_buffer(w);
    ASSERT_TRUE(tdn_vertex_pool_vertices_to_gpu_buffer(0, p, b));
    auto* buffer = static_cast<tdc::GpuBuffer*>(node_in(scene(), b));
    // The transfer gives the buffer the size of the pool: 3 vertices of 64 bytes, 192 in all.
    EXPECT_EQ(buffer->get_size(), 3u * 64u);
    // Three vec4 values of zeros. They overwrite the positions and colours in the pool, so the
    // values read back later can only have come from the GPU buffer.
    const float zeros[12] = {};
    ASSERT_TRUE(tdn_vertex_pool_vertices_position_from_vec4_buffer(0, p, zeros, 3));
    ASSERT_TRUE(tdn_vertex_pool_vertices_color_from_vec4_buffer(0, p, zeros, 3));
    ASSERT_EQ(eval("return td_vertex_pool.vertices_from_gpu_buffer(" + std::to_string(p) + ", " +
                   std::to_string(b) + ")"),
              "1");
    float out[4];
    ASSERT_TRUE(tdn_vertex_pool_get_vertex_color(p, 2, out));
    // Vertex 2 was given 0.25 * 2 = 0.5 as its first component.
    EXPECT_EQ(tdc::vec4(out[0], out[1], out[2], out[3]), tdc::vec4(0.5f, 0.5f, 0.75f, 1.0f));
    ASSERT_TRUE(tdn_vertex_pool_get_vertex_position(p, 2, out));
    EXPECT_EQ(tdc::vec4(out[0], out[1], out[2], out[3]), tdc::vec4(1, 2, 3, 1));
    // As the source, the GPU buffer is what the draw's layout reads.
    ASSERT_TRUE(tdn_vertex_pool_set_vertex_source(0, p, b));
    journal_on();
    ASSERT_TRUE(TDN_C_VertexPool_Render(0, p, 0, -1));
    // The layout entry names the buffer it reads from, so the name is needed to tell the GPU
    // buffer from one owned by the pool.
    const std::string name = std::to_string(buffer->get_data()->get_buffer_object()->get_name());
    const std::vector<std::string> layouts =
        journalled("renderer.set_vertex_layout 0=4xf32@" + name + "+0/64");
    EXPECT_EQ(layouts.size(), 1u);
    // This is the pool's first draw, which would otherwise create its vertex buffer. With another
    // source none is needed.
    EXPECT_TRUE(journalled("renderer.buffer_create").empty());
    // A texture id is no GPU buffer.
    const int texture = id_of(in_window(tdn::create_texture_record(kernel()), w));
    EXPECT_FALSE(tdn_vertex_pool_vertices_to_gpu_buffer(0, p, texture));
    EXPECT_FALSE(tdn_vertex_pool_vertices_from_gpu_buffer(0, p, texture));
    EXPECT_FALSE(tdn_vertex_pool_set_vertex_source(0, p, texture));
}

}  // namespace
