// Two script threads fill their own polylines from tables while a third creates and kills vertex
// buffers: each walk uses its own thread's scratch, each buffer call holds the list lock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/geometry_lists.h"
#include "objects/objects_fixture.h"
#include "tdc/polyline.h"
#include "tdn/polyline.h"
#include "tdn/vertex_buffer.h"

namespace {

using objects_test::ObjectsTest;

TEST_F(ObjectsTest, PolylineWalksOnTwoThreadsAndBufferKillsOnAThirdStayApart) {
    tdn::Window3d* w = add_window();
    tdc::RenderWindowData data;
    data.width = data.height = 16;
    ASSERT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
    int lines[2] = {0, 0};
    for (int& id : lines) ASSERT_TRUE(tdn_polyline_create_v2(0, &id, 64, 0));
    constexpr int kRounds = 40;
    std::vector<std::string> errors(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            std::unique_ptr<lua_State, tdn::test::StateCloser> state{luaL_newstate()};
            lua_State* S = state.get();
            lua_host_register_libraries(nullptr, S, false);
            lua_host_register_td_libraries(S, "td_");
            const std::string id = std::to_string(lines[t]);
            // Each round a different size, so that the scratch grows and is reused.
            errors[t] = tdn::test::run(S, "for r = 1, " + std::to_string(kRounds) +
                                              " do\n"
                                              "  local n = 8 + (r * 7) % 57\n"
                                              "  local t = {}\n"
                                              "  for i = 1, n do t[i] = {x = " +
                                              std::to_string(t + 1) +
                                              ", y = r, z = i} end\n"
                                              "  td_polyline.set_vertices_position(" +
                                              id +
                                              ", 0, n, t)\n"
                                              "end\n");
        });
    std::vector<int> kept;
    threads.emplace_back([&] {
        ASSERT_TRUE(w->renderer->make_current(w->render_window, true));
        for (int r = 0; r < kRounds; ++r) {
            int a = 0, b = 0;
            ASSERT_TRUE(tdn_vertex_buffer_create(0, &a, 4, 32));
            ASSERT_TRUE(tdn_vertex_buffer_create(0, &b, 4, 32));
            ASSERT_TRUE(tdn_vertex_buffer_set_value_1f(0, b, 0, 1.0f));
            ASSERT_TRUE(tdn_vertex_buffer_kill(0, a));
            kept.push_back(b);
        }
        for (int b : kept) ASSERT_TRUE(tdn_vertex_buffer_kill(0, b));
    });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(errors[t], "") << t;
        auto* p = static_cast<tdc::Polyline*>(
            tdn::scene_registry_get_core_node(scene(), static_cast<u32>(lines[t])));
        const float expected = static_cast<float>(t + 1);
        // The last round wrote n = 8 + (40 * 7) % 57 = 60 vertices of this thread's own value.
        for (u64 i = 0; i < 60; ++i)
            ASSERT_EQ(p->get_vertex_position(i),
                      tdc::vec4(expected, float{kRounds}, static_cast<float>(i + 1), 0))
                << i;
    }
    EXPECT_TRUE(kernel()->vertex_buffers.empty());
}

}  // namespace
