// Two script threads fill their own polylines from tables while a third creates and kills vertex
// buffers: each walk uses its own thread's scratch, each buffer call holds the list lock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/geometry_lists.h"
#include "engine/script_thread_list.h"
#include "objects/objects_fixture.h"
#include "tdc/polyline.h"
#include "tdn/polyline.h"
#include "tdn/vertex_buffer.h"

namespace {

using objects_test::ObjectsTest;

// Three script threads run at once: two write vertices to one polyline each from their own Lua
// state, and one creates, writes and kills vertex buffers. The test thread creates the window and
// polylines first, starts the threads, joins them, and only then reads the results. Each thread's
// values differ, so a record that crossed over would be found in the final vertices.
constexpr int kRounds = 40;

// Each round a different size, so that the scratch grows and is reused.
std::string fill_script(int polyline, int value) {
    // n stays between 8 and 64, the size of the polylines. It goes up and down: round 8 gives 8 +
    // 56 = 64 and round 9 gives 8 + 6 = 14.
    return "for r = 1, " + std::to_string(kRounds) + " do\n" +
           "  local n = 8 + (r * 7) % 57\n"
           "  local t = {}\n"
           "  for i = 1, n do t[i] = {x = " +
           std::to_string(value) + ", y = r, z = i} end\n" + "  td_polyline.set_vertices_position(" +
           std::to_string(polyline) + ", 0, n, t)\n" + "end\n";
}

TEST_F(ObjectsTest, PolylineWalksOnTwoThreadsAndBufferKillsOnAThirdStayApart) {
    tdn::Window3d* w = add_window();
    tdc::RenderWindowData data;
    data.width = data.height = 16;
    // The render window must exist before the buffer thread makes it current.
    ASSERT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
    int lines[2] = {0, 0};
    for (int& id : lines) ASSERT_TRUE(tdn_polyline_create_v2(0, &id, 64, 0));
    std::string errors[2];
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it while the thread may still be
        // starting. The rest is captured by reference and stays alive until the join.
        auto fill = [&, t] {
            std::unique_ptr<lua_State, tdn::test::StateCloser> state{luaL_newstate()};
            lua_host_register_libraries(nullptr, state.get(), false);
            lua_host_register_td_libraries(state.get(), "td_");
            errors[t] = tdn::test::run(state.get(), fill_script(lines[t], t + 1));
        };
        ASSERT_TRUE(tdn::kernel_start_script_thread(kernel(), fill, 0));
    }
    // Only the buffer thread touches this until the join, so it needs no lock.
    int failed_round = -1;
    auto buffers = [&] {
        // A context is current per thread, so this has to run inside the thread that creates the
        // buffers.
        w->renderer->make_current(w->render_window, true);
        std::vector<int> kept;
        for (int r = 0; r < kRounds && failed_round < 0; ++r) {
            int a = 0, b = 0;
            // The first failing call ends the chain. Each good round kills a and keeps b, so kills
            // happen while the list grows.
            if (!tdn_vertex_buffer_create(0, &a, 4, 32) || !tdn_vertex_buffer_create(0, &b, 4, 32) ||
                !tdn_vertex_buffer_set_value_1f(0, b, 0, 1.0f) || !tdn_vertex_buffer_kill(0, a))
                failed_round = r;
            kept.push_back(b);
        }
        for (int b : kept) tdn_vertex_buffer_kill(0, b);
    };
    ASSERT_TRUE(tdn::kernel_start_script_thread(kernel(), buffers, 0));
    // Nothing below may be read before this returns.
    tdn::kernel_join_script_threads(kernel());
    EXPECT_EQ(failed_round, -1);
    EXPECT_TRUE(kernel()->vertex_buffers.empty());
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(errors[t], "") << t;
        // The check stops at 60 because vertices 60 to 63 still hold values from earlier, longer
        // rounds. The records have no w, so it is 0.
        auto* p = static_cast<tdc::Polyline*>(
            tdn::scene_registry_get_core_node(scene(), static_cast<u32>(lines[t])));
        // The last round wrote n = 8 + (40 * 7) % 57 = 60 vertices of this thread's own value.
        for (u64 i = 0; i < 60; ++i)
            ASSERT_EQ(p->get_vertex_position(i),
                      tdc::vec4(static_cast<float>(t + 1), float{kRounds}, static_cast<float>(i + 1), 0))
                << t << " " << i;
    }
}

}  // namespace
