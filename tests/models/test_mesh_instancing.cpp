// Mesh instancing and data sharing: the refusal on interleaved storage and its three sinks, the
// counts, the fourth components, getters on what is no mesh, the attribute arrays with their
// update ranges and uploads, and sharing by id and by pointer.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "api/scene/mesh_lookup.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "fakes/captured_traces.h"
#include "models/current_window.h"
#include "objects/objects_fixture.h"
#include "tdc/journal.h"
#include "tdc/mesh.h"
#include "tdc/mesh_instancing.h"
#include "tdc/vertex_layout.h"
#include "tdn/mesh.h"
#include "tdn/mesh_instancing.h"
#include "tdn/utils.h"

namespace {

using tdc::u64;

// Checks per-instance mesh data and mesh data sharing by driving the C functions and the td_mesh
// Lua calls against the same core meshes. The fixture builds one quad with separate vertex arrays,
// which instancing needs, and keeps its id as text for splicing into Lua. Tests first give the
// mesh its instances, then set values or update ranges, and then let prepare() or a draw upload
// the arrays and extend the vertex layout. Traces and the renderer journal show what happened
// inside, and read_file loads a whole trace log so that it can be searched.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MeshInstancing : public objects_test::ObjectsTest {
protected:
    // The window comes first, since quad() creates its mesh in window 0.
    void SetUp() override {
        ObjectsTest::SetUp();
        window = add_window();
        separate = quad(true);
        s = std::to_string(separate);
    }
    // A built quad with separate or interleaved storage.
    int quad(bool separate_arrays) {
        // The setting affects meshes created after it, so it must precede the create call. It also
        // stays as set for later creations. EXPECT is used here because the ASSERT macros return
        // without a value and cannot stand in a function that returns an int.
        EXPECT_TRUE(tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, separate_arrays ? 1 : 0));
        int id = 0;
        EXPECT_TRUE(TDN_C_Mesh_Create_Quad(0, &id, 1, 1));
        return id;
    }
    // The core object behind an id, for checking state directly and for feeding the pointer forms.
    tdc::Mesh* core(int id) { return tdn::current_mesh(id); }

    tdn::Window3d* window = nullptr;
    int separate = 0;
    std::string s;
};

TEST_F(MeshInstancing, InterleavedMeshIsRefusedWithTheErrorAndTheHintInEverySink) {
    const int mesh = quad(false);
    // The name appears in the expected message, as "ring" followed by the id in brackets.
    core(mesh)->set_name("ring");
    const std::string log = std::string(TDN_TEST_BINARY_DIR) + "/instancing_scripting.log";
    // A log left by an earlier run could already hold the hint and make the search below succeed
    // wrongly.
    std::remove(log.c_str());
    ASSERT_TRUE(engine.init_scripting_traces(log.c_str(), false));
    engine.clear_scripting_traces();
    test_fakes::CapturedTraces traces;
    // Kept so that the refusal can be shown to leave the mesh as it was.
    const u64 vertices = core(mesh)->get_num_vertices();

    EXPECT_EQ(eval("return td_mesh.instancing_init(" + std::to_string(mesh) + ", 100)"), "0");

    const std::string hint =
        "Call td_mesh.set_vertex_alloc_params_separate_vertex_arrays(1) before mesh creation.";
    const std::string main_log = traces.all();
    EXPECT_NE(main_log.find("Mesh ring(" + std::to_string(mesh) +
                            ") - instancing requires separate vertex arrays. Instancing init failed."),
              std::string::npos)
        << main_log;
    EXPECT_NE(main_log.find(hint), std::string::npos);
    // The in-memory traces end the hint with a carriage return and line feed. They are searched
    // before they are freed, and the log file is read after that.
    EXPECT_NE(std::string(engine.get_scripting_traces()).find(hint + "\r\n"), std::string::npos);
    engine.free_scripting_traces();
    EXPECT_NE(read_file(log).find(hint), std::string::npos);
    EXPECT_EQ(core(mesh)->get_instancing(), nullptr);
    EXPECT_EQ(core(mesh)->get_num_vertices(), vertices);
}

TEST_F(MeshInstancing, CountsAndMissingMeshes) {
    {
        test_fakes::CapturedTraces traces;
        // The pointer form refuses a count of zero and a null mesh, and stays silent in both
        // cases.
        EXPECT_FALSE(TDN_C_Mesh_InitInstancing_ptr(core(separate), 0));
        EXPECT_FALSE(TDN_C_Mesh_InitInstancing_ptr(nullptr, 4));
        EXPECT_EQ(traces.all(), "");  // no id to name
    }
    // The id forms trace what was missing, each call afresh.
    const std::string window = tdn::window3d_label(*tdn::engine_kernel()->main_window);
    // One row for each thing that can be wrong: the count, the mesh id, the window id. The id
    // 0x7FFFFFF0 appears in decimal in the warning, as 2147483632.
    const struct {
        int window, mesh;
        u64 count;
        std::string warning;
    } misses[] = {
        {0, separate, 0, "no instances to make"},
        {0, 0x7FFFFFF0, 4, window + " has no mesh 2147483632"},
        {77, separate, 4, "no window 77"},
    };
    for (const auto& miss : misses) {
        // Resetting the failure traces and capturing anew on each pass lets the comparison below
        // be exact, with nothing carried over from the row before.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(TDN_C_Mesh_InitInstancing(miss.window, miss.mesh, miss.count));
        EXPECT_EQ(traces.all(), "TDN_C_Mesh_InitInstancing: " + miss.warning + "\n");
    }
    // A negative count has to be caught: turned into a u64, -1 would be 18446744073709551615
    // instances.
    EXPECT_EQ(eval("return td_mesh.init_instancing(" + s + ", -1)"), "0");
    EXPECT_EQ(core(separate)->get_instancing(), nullptr);
    EXPECT_EQ(eval("return td_mesh.init_instancing(" + s + ", 3)"), "1");
    ASSERT_NE(core(separate)->get_instancing(), nullptr);
    EXPECT_EQ(core(separate)->get_instancing()->count(), 3u);
    set_pointer("node", core(separate));
    // A refused call keeps the instances already there, so the count stays 3. The valid call after
    // it replaces 3 with 5, and the plain number 12, which is no pointer, changes nothing.
    run("td_mesh.init_instancing_ptr(node, 0)");
    EXPECT_EQ(core(separate)->get_instancing()->count(), 3u);
    run("td_mesh.init_instancing_ptr(node, 5)");
    EXPECT_EQ(core(separate)->get_instancing()->count(), 5u);
    run("td_mesh.init_instancing_ptr(12, 7)");
    EXPECT_EQ(core(separate)->get_instancing()->count(), 5u);
}

TEST_F(MeshInstancing, SettersKeepTheirFourthComponents) {
    ASSERT_TRUE(TDN_C_Mesh_InitInstancing(0, separate, 3));
    set_pointer("node", core(separate));
    // The rows run in order on one mesh, so later ones overwrite earlier ones. Three-value setters
    // fill in the fourth component: 1 for position and scale, 0 for orientation by id, but 1 for
    // orientation by pointer. The v2 and axis-angle forms pass the caller's fourth value through.
    const struct {
        const char* set;  // M stands for the mesh
        const char* get;
        int index;
        const char* values;
    } cases[] = {
        {"set_instance_position(M, 1, 1, 2, 3)", "instancing_get_position", 1, "1.0 2.0 3.0 1.0"},
        {"instancing_set_position(M, 1, 3, 2, 1)", "instancing_get_position", 1, "3.0 2.0 1.0 1.0"},
        {"instancing_set_position_v2(M, 1, 1, 2, 3, 4)", "instancing_get_position", 1, "1.0 2.0 3.0 4.0"},
        {"set_instance_position_ptr(node, 0, 5, 6, 7)", "instancing_get_position", 0, "5.0 6.0 7.0 1.0"},
        {"set_instance_orientation(M, 1, 1, 2, 3)", "instancing_get_orientation", 1, "1.0 2.0 3.0 0.0"},
        {"instancing_set_orientation(M, 1, 3, 2, 1)", "instancing_get_orientation", 1, "3.0 2.0 1.0 0.0"},
        {"set_instance_orientation_ptr(node, 0, 1, 2, 3)", "instancing_get_orientation", 0,
         "1.0 2.0 3.0 1.0"},
        {"set_instance_axis_angle(M, 1, 1, 2, 3, 4)", "instancing_get_orientation", 1, "1.0 2.0 3.0 4.0"},
        {"instancing_set_orientation_v2(M, 1, 4, 3, 2, 1)", "instancing_get_orientation", 1,
         "4.0 3.0 2.0 1.0"},
        {"instancing_set_axis_angle(M, 0, 4, 4, 4, 4)", "instancing_get_orientation", 0, "4.0 4.0 4.0 4.0"},
        {"instancing_set_color(M, 1, 0.5, 0.25, 1, 0)", "instancing_get_color", 1, "0.5 0.25 1.0 0.0"},
        {"set_instance_color(M, 0, 1, 0, 1, 0)", "instancing_get_color", 0, "1.0 0.0 1.0 0.0"},
        {"set_instance_scale(M, 1, 2, 3, 4)", "instancing_get_scale", 1, "2.0 3.0 4.0 1.0"},
        {"instancing_set_scale(M, 0, 4, 3, 2)", "instancing_get_scale", 0, "4.0 3.0 2.0 1.0"},
        {"instancing_set_position_rotation(M, 1, 1, 2, 3, 4, 5, 6, 7, 8)", "instancing_get_orientation", 1,
         "5.0 6.0 7.0 8.0"},
        // Past the instance count: ignored, and read as zeros.
        {"set_instance_position(M, 3, 1, 2, 3)", "instancing_get_position", 3, "0.0 0.0 0.0 0.0"},
    };
    for (const auto& c : cases) {
        std::string set = c.set;
        // Only the M is replaced and the comma stays, so with id 7 "(M, 1" becomes "(7, 1". The
        // pointer rows use the global node and contain no "M,", so they run unchanged.
        if (set.find("M,") != std::string::npos) set.replace(set.find("M,"), 1, s);
        run("td_mesh." + set);
        EXPECT_EQ(eval("return table.concat({td_mesh." + std::string(c.get) + "(" + s + ", " +
                       std::to_string(c.index) + ")}, ' ')"),
                  c.values)
            << c.set;
    }
    // Instance 1 was last moved by the position_rotation row, whose first four numbers 1 2 3 4 are
    // the position and whose last four are the orientation.
    float out[4] = {};
    ASSERT_TRUE(tdn_mesh_get_instance_position(0, separate, 1, out));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[3], 4.0f);
    // The colour and scale start white and unit-sized.
    ASSERT_TRUE(tdn_mesh_get_instance_scale(0, separate, 2, out));
    // No row above writes to instance 2, so this is the value it was given at init. out[1] held 2
    // from the position read, so a 1 here must have been written by the call.
    EXPECT_EQ(out[1], 1.0f);
}

TEST_F(MeshInstancing, WhatIsNoMeshGivesZerosAndNullBuffers) {
    const std::string none = "0x7FFFFFF0";
    for (const char* get : {"instancing_get_position", "instancing_get_orientation", "instancing_get_color",
                            "instancing_get_scale"})
        EXPECT_EQ(eval("return table.concat({td_mesh." + std::string(get) + "(" + none + ", 0)}, ' ')"),
                  "0.0 0.0 0.0 0.0");
    // pointer is assigned as a global while n is local: eval hands back only text, so the pointer
    // itself is fetched from the Lua state afterwards.
    EXPECT_EQ(eval("local n\npointer, n = td_mesh.instancing_attrib_buffer_get(" + none + ", 12) return n"),
              "0");
    lua_getglobal(L, "pointer");
    // The buffer comes back as a light userdata holding null, not as nil, so scripts get the same
    // type on failure.
    EXPECT_TRUE(lua_islightuserdata(L, -1));
    EXPECT_EQ(lua_touserdata(L, -1), nullptr);
    lua_pop(L, 1);
    // Starts at 9 to show that the call writes 0. The mesh exists here but was never given
    // instances, which also yields a null buffer.
    u64 size = 9;
    EXPECT_EQ(tdn_mesh_instancing_attrib_buffer_get(0, separate, tdc::INSTANCE_ATTRIB_COLOR, &size), nullptr);
    EXPECT_EQ(size, 0u);
    // Serves as the output of the getter and as the position and rotation passed to the setter;
    // all of these calls are refused for the missing mesh.
    float out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(tdn_mesh_get_instance_color(0, 0x7FFFFFF0, 0, out));
    EXPECT_FALSE(tdn_mesh_set_instance_position_rotation(0, 0x7FFFFFF0, 0, out, out));
    EXPECT_FALSE(TDN_C_Mesh_SetInstanceColor(0, 0x7FFFFFF0, 0, 1, 1, 1, 1));
    EXPECT_FALSE(tdn_mesh_set_instance_color_update_range(0, 0x7FFFFFF0, 0, 1));
}

TEST_F(MeshInstancing, ArraysUploadTheirUpdateRanges) {
    ASSERT_TRUE(TDN_C_Mesh_InitInstancing(0, separate, 8));
    u64 size = 0;
    tdc::u8* colors = tdn_mesh_instancing_attrib_buffer_get(0, separate, tdc::INSTANCE_ATTRIB_COLOR, &size);
    ASSERT_NE(colors, nullptr);
    // Eight instances of four floats, 16 bytes each, make the 128 bytes that Lua reports as well.
    EXPECT_EQ(size, 8u * 16u);
    EXPECT_EQ(eval("local p, n = td_mesh.instancing_attrib_buffer_get(" + s + ", 12) return n"), "128");
    EXPECT_EQ(tdn_mesh_instancing_attrib_buffer_get(0, separate, 9, &size), nullptr);

    tdc::MeshInstancing* inst = core(separate)->get_instancing();
    models_test::make_current(window);
    tdc::VertexLayout layout;
    // The first prepare deals with the freshly made arrays, so that the second one below uploads
    // just the ranges set in between.
    ASSERT_TRUE(inst->prepare(window->renderer, &layout));
    ASSERT_EQ(layout.attribute_count, 4u);
    EXPECT_EQ(layout.attributes[0].location, tdc::INSTANCE_ATTRIB_POSITION);
    // A divisor of 1 makes the attribute advance once per instance instead of once per vertex.
    EXPECT_EQ(layout.attributes[3].divisor, 1u);

    run("td_mesh.instancing_set_color_update_range(" + s + ", 2, 3)");
    run("td_mesh.instancing_attrib_buffer_update_needed(" + s + ", 12)");
    EXPECT_EQ(inst->array(tdc::INSTANCE_ATTRIB_COLOR)->update_first, 2u);
    EXPECT_EQ(inst->array(tdc::INSTANCE_ATTRIB_COLOR)->update_count, 3u);
    // A range past the instances is cut at the last one.
    ASSERT_TRUE(tdn_mesh_set_instance_scale_update_range(0, separate, 6, 10));
    ASSERT_TRUE(TDN_C_Mesh_SetInstanceScale(0, separate, 7, 2, 2, 2));
    // Fewer instances than were made may be drawn, but a larger request is cut to the number made:
    // 100 becomes 8.
    run("td_mesh.instancing_set_num_instances_to_render(" + s + ", 5)");
    EXPECT_EQ(inst->num_to_render(), 5u);
    ASSERT_TRUE(tdn_mesh_set_num_instances_to_render(0, separate, 100));
    EXPECT_EQ(inst->num_to_render(), 8u);

    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);
    // prepare() adds to the layout it is given, so the attributes from the first call are dropped
    // here.
    layout = {};
    ASSERT_TRUE(inst->prepare(window->renderer, &layout));
    tdc::Journal::get().enable(false);
    std::vector<std::string> uploads;
    // The prefix is 22 characters long and a space follows, so the search from 23 finds the space
    // behind the first field. What remains is the offset and size in bytes.
    for (const std::string& e : tdc::Journal::get().entries())
        if (e.rfind("renderer.buffer_upload", 0) == 0) uploads.push_back(e.substr(e.find(' ', 23)));
    // Colour instances 2 to 4 start at 2 * 16 = 32 and take 3 * 16 = 48 bytes. The scale range 6
    // to 7 starts at 96 and takes 32; writing instance 7 did not narrow it to start at 112.
    EXPECT_EQ(uploads, (std::vector<std::string>{" 32 48", " 96 32"}));
    window->renderer->make_current(window->render_window, false);
}

TEST_F(MeshInstancing, SharingTakesTheOthersData) {
    int sphere = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &sphere, 2, 8, 4));
    const std::string sp = std::to_string(sphere);
    // Both refusals come before the share that succeeds, so the equal counts further down are due
    // to that one call.
    EXPECT_EQ(eval("return td_mesh.share_mesh_data(" + s + ", 0x7FFFFFF0)"), "0");
    EXPECT_FALSE(tdn_mesh_share_mesh_data(0, 0x7FFFFFF0, sphere));
    EXPECT_EQ(eval("return td_mesh.share_mesh_data(" + s + ", " + sp + ")"), "1");
    EXPECT_EQ(core(separate)->get_num_vertices(), core(sphere)->get_num_vertices());
    EXPECT_EQ(core(separate)->get_num_faces(), core(sphere)->get_num_faces());
    EXPECT_EQ(eval("return table.concat({td_mesh.get_vertex_position(" + s + ", 3)}, ' ')"),
              eval("return table.concat({td_mesh.get_vertex_position(" + sp + ", 3)}, ' ')"));

    // A mesh created with no geometry of its own, so the faces it has after sharing come from the
    // sphere.
    int plain = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &plain));
    set_pointer("a", core(plain));
    set_pointer("b", core(sphere));
    // The pointer form takes the renderer as its first argument, so it too is placed in a Lua
    // global.
    lua_pushlightuserdata(L, window->renderer);
    lua_setglobal(L, "r");
    EXPECT_EQ(eval("return td_mesh.share_mesh_data_ptr(r, a, nil)"), "0");
    EXPECT_EQ(eval("return td_mesh.share_mesh_data_ptr(r, a, b)"), "1");
    EXPECT_EQ(core(plain)->get_num_faces(), core(sphere)->get_num_faces());
    EXPECT_FALSE(tdn_mesh_share_mesh_data_ptr(window->renderer, nullptr, core(sphere)));
}

}  // namespace

namespace {

TEST_F(MeshInstancing, InstancedDrawsAndClearing) {
    // Four instances are made but three are drawn, so the count in the draw entry shows which of
    // the two numbers is used.
    ASSERT_TRUE(TDN_C_Mesh_InitInstancing(0, separate, 4));
    ASSERT_TRUE(tdn_mesh_set_num_instances_to_render(0, separate, 3));
    models_test::make_current(window);
    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);
    EXPECT_TRUE(core(separate)->render_geometry_draw(window->renderer));
    tdc::Journal::get().enable(false);
    const auto entries = tdc::Journal::get().entries();
    // An index into the entries copied above, negative when there is no such entry, hence the
    // check before it is used.
    const long layout = tdc::Journal::get().find_last("renderer.set_vertex_layout");
    ASSERT_GE(layout, 0);
    for (const char* instanced : {" 10=4x", " 11=4x", " 12=4x", " 13=4x"}) {
        const std::string& e = entries[static_cast<size_t>(layout)];
        const size_t at = e.find(instanced);
        ASSERT_NE(at, std::string::npos) << e;
        // Cuts out the one attribute, up to the next space, so that a "^1" belonging to a
        // neighbour does not count. For the last attribute find gives npos, and substr then takes
        // the rest of the line.
        EXPECT_NE(e.substr(at, e.find(' ', at + 1) - at).find("^1"), std::string::npos) << e;
    }
    // Starts at index 0 with six indices, the quad's two triangles, for three instances.
    EXPECT_GE(tdc::Journal::get().find("renderer.draw_indexed triangles 0 6 3"), 0);

    // Clears the CPU data and the GPU copies together, while the renderer is still current; it is
    // released only at the end.
    run("td_mesh.clear_cpu_gpu_data(" + s + ", 1, 1)");
    EXPECT_EQ(core(separate)->get_num_vertices(), 0u);
    EXPECT_EQ(core(separate)->get_mesh_data()->num_gpu_copies(), 0u);
    EXPECT_FALSE(tdn_mesh_clear_cpu_gpu_data(0, 0x7FFFFFF0, true, true));
    window->renderer->make_current(window->render_window, false);
}

}  // namespace
