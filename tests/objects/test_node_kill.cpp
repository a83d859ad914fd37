// Killing nodes: records of the killing window, of another window and of the scene, nodes without
// a record (a particle system's emitter, core-made children), unknown ids and second kills. What
// another window's copy still names stays alive until that copy refreshes, what was entered under
// a killed node leaves every map, and every node is released exactly once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script_passes.h"
#include "engine/script_plugins.h"
#include "objects_fixture.h"
#include "tdn/node.h"
#include "tdn/object.h"
#include "tdn/script.h"

namespace {

using objects_test::ObjectsTest;
using objects_test::ProbeObject;
using tdn::RegistryRecord;
using tdn::Window3d;

class NodeKill : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        first = add_window();  // window 0 of this thread
        second = add_window();
        // A record that both copies hold: an empty copy could point to nothing.
        tdn::create_object_record(kernel());
        refresh_both();
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        ObjectsTest::TearDown();
    }

    // A record with a probe node in the scene registry, owned by the window when one is given.
    RegistryRecord* probe_record(Window3d* owner) {
        auto* r = new RegistryRecord(tdn::RECORD_KIND_OBJECT);
        auto* node = new ProbeObject(&handed, &gone);
        r->set_core_node(nullptr, node);
        node->release();
        tdn::scene_registry_add(scene(), r);
        if (owner) r->owner_key = owner->id;
        return r;
    }
    void refresh_both() {
        refresh(first);
        refresh(second);
    }
    // Where the id resolves to a core node: "S" the scene registry, "1" and "2" the windows' copies.
    std::string resolves(u32 id) {
        std::string out;
        if (tdn::scene_registry_get_core_node(scene(), id)) out += "S";
        if (tdn::scene_registry_get_core_node(first->registry.get(), id)) out += "1";
        if (tdn::scene_registry_get_core_node(second->registry.get(), id)) out += "2";
        return out;
    }
    static long after_kill_notices() {
        long n = 0;
        for (const std::string& e : tdc::Journal::get().entries()) n += e == "renderer.after_kill_notify";
        return n;
    }

    Window3d* first = nullptr;
    Window3d* second = nullptr;
    std::vector<tdc::Renderer*> handed;
    bool gone = false;
};

TEST_F(NodeKill, RecordsGiveTheirNodeTheOwnersRendererOnlyAndLiveUntilEveryCopyRefreshed) {
    struct Case {
        const char* what;
        int owner;   // 0 the scene, 1 or 2 the window
        int killer;  // the window argument: 0, or the id of window 1 or 2
        int handed;  // the renderer of the detach: 0 none, 1 or 2 that window's
    };
    const Case cases[] = {
        {"a record of the killing window, window 0", 1, 0, 1},
        {"a record of another window", 2, 1, 0},
        {"a record of the scene", 0, 0, 0},
        {"a record killed by its own window by id", 2, 2, 2},
    };
    Window3d* windows[] = {nullptr, first, second};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handed.clear();
        gone = false;
        RegistryRecord* r = probe_record(windows[c.owner]);
        refresh_both();
        const u32 id = r->id;
        auto* node = static_cast<tdc::Object*>(r->core_node());
        const long notices = after_kill_notices();
        Window3d* killer = c.killer ? windows[c.killer] : first;
        Window3d* other = killer == first ? second : first;
        ASSERT_TRUE(
            tdn_node_kill(c.killer ? static_cast<int>(windows[c.killer]->id) : 0, static_cast<int>(id)));
        EXPECT_EQ(after_kill_notices(), notices + 1);
        EXPECT_EQ(handed, (std::vector<tdc::Renderer*>{c.handed ? windows[c.handed]->renderer : nullptr}));
        // Gone from the scene registry and the killing window; the other copy still works on it.
        EXPECT_EQ(tdn::scene_registry_find_by_id(scene(), id), nullptr);
        EXPECT_EQ(tdn::scene_registry_find_by_id(killer->registry.get(), id), nullptr);
        EXPECT_EQ(tdn::scene_registry_get_core_node(other->registry.get(), id), node);
        EXPECT_FALSE(gone);
        node->set_position(1, 2, 3);
        refresh(other);
        EXPECT_FALSE(gone);  // the killing window has not refreshed yet either
        refresh(killer);
        EXPECT_TRUE(gone);
        EXPECT_EQ(resolves(id), "");
        EXPECT_FALSE(tdn_node_kill(0, static_cast<int>(id)));  // a second kill
    }
    EXPECT_FALSE(tdn_node_kill(0, 0x7FFFFFF0));
    EXPECT_FALSE(tdn_node_kill(0x7FFFFFF0, 1));  // no such window
}

TEST_F(NodeKill, ANodeWithoutARecordLivesUntilTheOtherCopyRefreshes) {
    auto* loose = new ProbeObject(&handed, &gone);
    ASSERT_TRUE(tdn::scene_registry_register_core_node(kernel(), loose));
    ASSERT_TRUE(tdn::window3d_registry_register_core_node(first, loose));
    refresh(second);
    const u32 id = loose->getid();
    EXPECT_EQ(resolves(id), "S12");
    const long notices = after_kill_notices();
    ASSERT_TRUE(tdn_node_kill(0, static_cast<int>(id)));
    EXPECT_EQ(after_kill_notices(), notices + 1);
    EXPECT_EQ(handed, (std::vector<tdc::Renderer*>{first->renderer}));
    EXPECT_EQ(resolves(id), "2");
    EXPECT_FALSE(gone);
    tdn::window3d_get_object_node_by_id(kernel(), second->id, id)->set_scale(2, 2, 2);
    refresh_both();
    EXPECT_TRUE(gone);
    EXPECT_EQ(resolves(id), "");
    EXPECT_FALSE(tdn_node_kill(0, static_cast<int>(id)));
}

// An emitter is taken from its particle system before it is released: released once.
TEST_F(NodeKill, AnEmitterLeavesItsParticleSystemAndIsReleasedOnce) {
    RegistryRecord* record = in_window(tdn::create_particle_system_record(kernel()), first);
    auto* ps = static_cast<tdc::ParticleSystem*>(record->core_node());
    tdc::ParticleEmitter* emitter = ps->create_emitter();
    tdc::ParticleEmitter* kept = ps->create_emitter();
    ASSERT_TRUE(tdn::scene3d_enter_record_less_node(kernel(), first, emitter));
    ASSERT_TRUE(tdn::scene3d_enter_record_less_node(kernel(), first, kept));
    refresh(second);
    const u32 id = emitter->getid();
    ASSERT_TRUE(TDN_C_Object_Set_Position(static_cast<int>(id), 1, 1, 1));
    ASSERT_TRUE(tdn_node_kill(0, static_cast<int>(id)));
    EXPECT_EQ(ps->get_num_emitters(), 1u);
    EXPECT_EQ(ps->get_emitter_by_index(0), kept);
    EXPECT_EQ(resolves(id), "2");
    EXPECT_NE(tdc::LiveNodes::get().find(emitter), nullptr);
    refresh_both();
    EXPECT_EQ(tdc::LiveNodes::get().find(emitter), nullptr);
    EXPECT_EQ(resolves(kept->getid()), "S12");
}

// The ids entered under a particle system or a model leave every map with it.
TEST_F(NodeKill, NodesEnteredUnderAKilledNodeResolveNowhere) {
    struct Case {
        const char* what;
        bool kill_window;  // else tdn_node_kill from the first window
    };
    for (const Case& c : {Case{"killed by id", false}, Case{"its window killed", true}}) {
        SCOPED_TRACE(c.what);
        RegistryRecord* record = in_window(tdn::create_particle_system_record(kernel()), second);
        auto* ps = static_cast<tdc::ParticleSystem*>(record->core_node());
        std::vector<u32> parts;
        for (tdc::Node* n :
             {static_cast<tdc::Node*>(ps->create_emitter()), static_cast<tdc::Node*>(ps->create_action())}) {
            ASSERT_TRUE(tdn::scene3d_enter_record_less_node(kernel(), second, n));
            parts.push_back(n->getid());
        }
        refresh_both();
        for (u32 id : parts) EXPECT_EQ(resolves(id), "S12");
        if (c.kill_window) {
            ASSERT_TRUE(tdn::kernel_kill_window3d(kernel(), second->id));
            second = add_window();
        } else {
            ASSERT_TRUE(tdn_node_kill(0, id_of(record)));
        }
        refresh_both();
        for (u32 id : parts) EXPECT_EQ(resolves(id), "") << id;
    }
}

TEST_F(NodeKill, CoreMadeChildrenResolveNowhereAfterTheirParentsKill) {
    RegistryRecord* model = in_window(tdn::create_object_record(kernel()), first);
    RegistryRecord* other = in_window(tdn::create_object_record(kernel()), first);
    auto* part = new tdc::Object;
    auto* subpart = new tdc::Object;
    auto* other_part = new tdc::Object;
    model->core_node()->add_child(part);
    part->add_child(subpart);
    other->core_node()->add_child(other_part);
    for (tdc::Node* n : {static_cast<tdc::Node*>(part), static_cast<tdc::Node*>(subpart),
                         static_cast<tdc::Node*>(other_part)})
        n->release();
    int id = 0;
    ASSERT_TRUE(tdn_node_get_child_by_index(id_of(model), 0, &id));
    ASSERT_TRUE(tdn_node_get_child_by_index(id, 0, &id));
    ASSERT_TRUE(tdn_node_get_child_by_index(id_of(other), 0, &id));
    refresh(second);
    const u32 part_id = part->getid(), subpart_id = subpart->getid(), other_id = other_part->getid();
    EXPECT_EQ(resolves(subpart_id), "S12");
    // A part without a record is taken from its parent, and its own part goes with it.
    ASSERT_TRUE(tdn_node_kill(0, static_cast<int>(other_id)));
    EXPECT_EQ(other->core_node()->get_num_children(), 0u);
    EXPECT_EQ(resolves(other_id), "2");
    ASSERT_TRUE(tdn_node_kill(0, id_of(model)));
    EXPECT_EQ(resolves(part_id), "");
    EXPECT_EQ(resolves(subpart_id), "");
    refresh_both();
    for (u32 gone_id : {part_id, subpart_id, other_id}) EXPECT_EQ(resolves(gone_id), "") << gone_id;
    EXPECT_EQ(tdc::LiveNodes::get().find(subpart), nullptr);
}

// A window that renders no further frame holds what it might still reach until it is killed.
TEST_F(NodeKill, AWindowThatRendersNoMoreFramesReleasesWhatItHeldWhenKilled) {
    RegistryRecord* r = probe_record(second);
    refresh_both();
    ASSERT_TRUE(tdn_node_kill(0, id_of(r)));
    refresh(first);
    EXPECT_FALSE(gone);
    ASSERT_TRUE(tdn::kernel_kill_window3d(kernel(), second->id));
    EXPECT_TRUE(gone);
    second = add_window();
}

// The FRAME pass reads its list by index, and the list keeps the killed record until the window's
// next refresh: a script that kills its own record runs to its end.
TEST_F(NodeKill, AFrameScriptThatKillsItsOwnRecordFinishesItsRun) {
    ASSERT_NE(tdn::window3d_ensure_lua_plugin(kernel(), first), nullptr);
    tdn::ScriptRecord* record = tdn::create_script_record(kernel());
    const std::string source = "td_node.kill(" + std::to_string(record->id) + ") finished = 1";
    tdn::Script* script = record->get_script();
    script->set_name("self_killer");
    script->set_run_mode(tdn::SCRIPT_RUN_MODE_FRAME);
    script->set_language(tdn::SCRIPT_LANGUAGE_LUA);
    script->set_source_code(source.c_str());
    refresh(first);
    ASSERT_TRUE(tdn::window3d_init_lua_master_state(kernel(), first));
    ASSERT_TRUE(tdn::run_frame_scripts(kernel(), first));
    EXPECT_EQ(tdn::test::eval(first->lua_master_state, "return finished"), "1");
    EXPECT_EQ(tdn::scene_registry_find_by_id(scene(), record->id), nullptr);
    refresh(first);  // the next frame's refresh lets the record go
    EXPECT_EQ(tdn::scene_registry_run_mode_count(first->registry.get(), tdn::SCRIPT_RUN_MODE_FRAME), 0u);
}

}  // namespace
