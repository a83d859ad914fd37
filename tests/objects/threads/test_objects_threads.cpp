// One thread creates, moves and kills objects while another renders frames of the window, whose
// FRAME script looks every id of their range up: nothing races, and every node is released.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/node_factories.h"
#include "engine/script_passes.h"
#include "engine/script_plugins.h"
#include "objects/objects_fixture.h"
#include "tdn/node.h"
#include "tdn/object.h"
#include "tdn/script.h"

namespace {

using objects_test::ObjectsTest;

TEST_F(ObjectsTest, ObjectsComeAndGoWhileFramesLookThemUp) {
    tdn::Window3d* w = add_window();
    ASSERT_NE(tdn::window3d_ensure_lua_plugin(kernel(), w), nullptr);
    constexpr u32 kObjects = 300;
    // Each object draws two ids (its record's and its node's).
    const u32 first = tdc::GenId::next();
    tdn::ScriptRecord* record = tdn::create_script_record(kernel());
    const std::string source = "for id = " + std::to_string(first) + ", " +
                               std::to_string(first + 4 * kObjects) +
                               " do local p = td_node.getptr(id) local n = td_node.get_name(id) "
                               "looked = (looked or 0) + 1 end";
    tdn::Script* script = record->get_script();
    script->set_name("looker");
    script->set_run_mode(tdn::SCRIPT_RUN_MODE_FRAME);
    script->set_language(tdn::SCRIPT_LANGUAGE_LUA);
    script->set_source_code(source.c_str());
    refresh(w);
    ASSERT_TRUE(tdn::window3d_init_lua_master_state(kernel(), w));
    const size_t live_before = tdc::LiveNodes::get().size();

    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread renderer([&] {
        // Frames go on until two have begun after the last kill: their refreshes release it.
        for (int after_done = 0; after_done < 3;) {
            EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 0.016f));
            ++frames;
            if (done.load()) ++after_done;
        }
    });
    while (frames.load() == 0) std::this_thread::yield();  // the script runs from here on
    std::vector<int> alive;
    for (u32 i = 0; i < kObjects; ++i) {
        int id = 0;
        ASSERT_TRUE(tdn_object_create(&id));
        EXPECT_TRUE(TDN_C_Object_Set_Position(id, static_cast<float>(i), 0, 0));
        alive.push_back(id);
        if (i % 2 == 1) {
            EXPECT_TRUE(tdn_node_kill(0, alive.front()));
            alive.erase(alive.begin());
        }
        if (i % 16 == 0) std::this_thread::yield();
    }
    for (int id : alive) {
        EXPECT_TRUE(TDN_C_Object_Set_Scale(id, 2, 2, 2));
        EXPECT_TRUE(tdn_node_kill(0, id));
    }
    done = true;
    renderer.join();
    EXPECT_EQ(tdc::LiveNodes::get().size(), live_before);  // the last frames' refreshes released them
    EXPECT_EQ(tdn::test::eval(w->lua_master_state, "return looked % " + std::to_string(4 * kObjects + 1)),
              "0");
}

}  // namespace
