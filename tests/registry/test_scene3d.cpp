// The scene holder in the kernel: lookups through a window's copy by the window-id rule, the typed
// node lookup, nodes entered by themselves, and killing the scene with windows that still hold its
// records.

#include <gtest/gtest.h>

#include "fakes/null_window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "lua-libs/lua_test_state.h"
#include "null_renderer.h"
#include "registry_helpers.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"

namespace {

using tdn::RegistryRecord;
using tdn::u32;

// Notes destructions in one shared log, so that their order can be checked.
class LoggedNode : public tdc::Mesh {
public:
    LoggedNode(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    ~LoggedNode() override { log_->push_back("node " + tag_); }

private:
    // Not owned: the vector has to outlive each node and record that writes to it, since the write
    // happens in their destructors.
    std::vector<std::string>* log_;
    std::string tag_;
};

// A record that owns a logged node under its own tag, so destroying one record adds two lines to
// the log, one for the node and one for the record.
class LoggedRecord : public RegistryRecord {
public:
    LoggedRecord(std::vector<std::string>* log, std::string tag)
        : RegistryRecord(tdn::RECORD_KIND_MESH), log_(log), tag_(std::move(tag)) {
        // The node takes the member tag_, because the parameter tag was moved from in the
        // initializer list above.
        auto* node = new LoggedNode(log, tag_);
        set_core_node(nullptr, node);
        // Gives up the creating reference once the record has the node. If it were kept, the node
        // would outlive the kill and its line would be missing from the log.
        node->release();
    }
    // Runs before the base destructor, so a node that the record still holds at this point is
    // logged after its record.
    ~LoggedRecord() override { log_->push_back("record " + tag_); }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

class Scene3dTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs on an engine that
        // is only half started.
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
    }
    void TearDown() override { engine.cleanup(); }
    tdn::Kernel* kernel() { return tdn::engine_kernel(); }
    tdn::SceneRegistry* scene() { return tdn::kernel_scene_registry(kernel()); }

    tdn::Window3d* add_window() { return test_fakes::add_null_window(*kernel()); }

    tdn::AppEngine engine;
};

TEST_F(Scene3dTest, WindowLookupsGoThroughTheCopyOfTheWindowThatTheIdNames) {
    RegistryRecord* mesh = registry_test::new_record(tdn::RECORD_KIND_MESH, true);
    RegistryRecord* program = new RegistryRecord(tdn::RECORD_KIND_GPU_PROGRAM);
    registry_test::attach_new<tdc::GpuProgram>(program);
    scene_registry_add(scene(), mesh);
    scene_registry_add(scene(), program);
    // The record is already in the scene registry, but with no window there is no copy to look in,
    // so window id 0 finds nothing.
    EXPECT_EQ(tdn::window3d_get_core_node_by_id(kernel(), 0, mesh->id), nullptr);  // no window yet

    tdn::Window3d* w = add_window();
    // The copy has the two records only after this refresh; adding them to the scene alone doesn't
    // show them to the window.
    ASSERT_TRUE(scene_registry_refresh(scene(), w->registry.get()));
    struct Case {
        u32 window;
        u32 id;
        tdc::Node* node;
        tdc::Node* object;
        RegistryRecord* record;
    };
    // Window 0 resolves to the one window present. The program's node is found by the plain lookup
    // but not as an object node, while its record is still found. An unused window id and record
    // id 0 each give null from all three lookups.
    const Case cases[] = {
        {0, mesh->id, mesh->core_node(), mesh->core_node(), mesh},
        {w->id, mesh->id, mesh->core_node(), mesh->core_node(), mesh},
        {w->id, program->id, program->core_node(), nullptr, program},
        {w->id + 1000, mesh->id, nullptr, nullptr, nullptr},
        {w->id, 0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tdn::window3d_get_core_node_by_id(kernel(), c.window, c.id), c.node);
        EXPECT_EQ(tdn::window3d_get_object_node_by_id(kernel(), c.window, c.id), c.object);
        EXPECT_EQ(tdn::window3d_get_record_by_id(kernel(), c.window, c.id), c.record);
    }
    EXPECT_EQ(tdn::window3d_get_core_node_by_id(nullptr, 0, mesh->id), nullptr);
}

// What a family's exported function does: the trace names it.
tdc::Node* family_call(tdn::Kernel* kernel, u32 window, u32 id, u32 type) {
    // The expected warnings begin with this function's name, so renaming it or making the call
    // from elsewhere changes the text the test compares.
    return tdn::kernel_window3d_node(kernel, window, id, type);
}

TEST_F(Scene3dTest, TheTypedNodeLookupTracesEachMissOnceAsItsCallersFailure) {
    tdn::Window3d* w = add_window();
    tdc::Mesh mesh;
    tdc::Texture texture;
    ASSERT_TRUE(tdn::window3d_registry_register_core_node(w, &mesh));
    ASSERT_TRUE(tdn::window3d_registry_register_core_node(w, &texture));
    std::snprintf(w->name, sizeof(w->name), "main");
    const std::string named = "window " + std::to_string(w->id) + " (\"main\")";
    struct Case {
        u32 window, id, type;
        tdc::Node* node;
        std::string warning;  // empty: none
    };
    // A hit needs the exact type or a family that contains it: a mesh passes as an object, a
    // texture does not. The id 0x7FFFFFF0 appears in the trace in decimal, as 2147483632. In the
    // last warning 3 is the texture's own type and 5 the type asked for.
    const Case cases[] = {
        {0, mesh.getid(), tdc::NODE_TYPE_MESH, &mesh, ""},
        {w->id, mesh.getid(), tdc::NODE_TYPE_OBJECT, &mesh, ""},  // a member of the family
        {w->id + 1000, mesh.getid(), tdc::NODE_TYPE_MESH, nullptr,
         "no window " + std::to_string(w->id + 1000)},
        {w->id, 0x7FFFFFF0u, tdc::NODE_TYPE_MESH, nullptr, named + " has no mesh 2147483632"},
        {w->id, texture.getid(), tdc::NODE_TYPE_OBJECT, nullptr,
         "node " + std::to_string(texture.getid()) + " of " + named + " is of type 3, not 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // Each case starts from reset trace state and a new capture, so the count of one line
        // below belongs to this lookup alone.
        tdn::failure_traces_reset();
        tdn::test::TraceCapture capture;
        EXPECT_EQ(family_call(kernel(), c.window, c.id, c.type), c.node);
        if (c.warning.empty()) {
            EXPECT_TRUE(capture.lines.empty());
            continue;
        }
        // Fatal, because the next two checks index the first element.
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_EQ(capture.levels[0], tdc::LogLevel::warning);
        EXPECT_EQ(capture.lines[0], "family_call: " + c.warning);
    }
    // Both nodes live on this test's stack, while the window's registry lasts until TearDown, so
    // they are unmapped before they go out of scope.
    tdn::scene_registry_unmap_core_node(w->registry.get(), mesh.getid());
    tdn::scene_registry_unmap_core_node(w->registry.get(), texture.getid());
}

TEST_F(Scene3dTest, NodesWithoutARecordAreEnteredInTheSceneRegistry) {
    tdc::Mesh loose;
    // Read before the refused null node, so the check for exactly one more also proves that the
    // refusal left the counter alone.
    const u32 before = scene()->change_counter;
    EXPECT_FALSE(tdn::scene_registry_register_core_node(kernel(), nullptr));
    ASSERT_TRUE(tdn::scene_registry_register_core_node(kernel(), &loose));
    EXPECT_EQ(scene()->change_counter, before + 1);
    EXPECT_EQ(scene_registry_get_core_node(scene(), loose.getid()), &loose);
    EXPECT_FALSE(tdn::scene_registry_register_core_node(nullptr, &loose));
    // The node is a local, and the scene registry outlives it.
    scene_registry_unmap_core_node(scene(), loose.getid());
}

// Killing the scene releases each window's records through its own copy first, then destroys
// every record, and only then kills the core scene.
TEST_F(Scene3dTest, KillingTheSceneReleasesEveryWindowsRecordsThenDestroysThemAll) {
    std::vector<std::string> log;
    tdn::Window3d* first = add_window();
    tdn::Window3d* second = add_window();
    auto* of_first = new LoggedRecord(&log, "first");
    auto* of_second = new LoggedRecord(&log, "second");
    auto* of_scene = new LoggedRecord(&log, "scene");
    // The owner key ties a record to a window; the third record keeps its default and belongs to
    // neither.
    of_first->owner_key = first->id;
    of_second->owner_key = second->id;
    for (RegistryRecord* r : {static_cast<RegistryRecord*>(of_first), static_cast<RegistryRecord*>(of_second),
                              static_cast<RegistryRecord*>(of_scene)})
        scene_registry_add(scene(), r);
    // Both copies are filled before the kill, so the later checks that they are empty mean
    // something.
    ASSERT_TRUE(scene_registry_refresh(scene(), first->registry.get()));
    ASSERT_TRUE(scene_registry_refresh(scene(), second->registry.get()));
    kernel()->scene->core_scene = tdc::SceneMgr::get().create_scene();
    // Counted after the core scene is created, so killing it must leave one fewer.
    const size_t scenes = tdc::SceneMgr::get().count();
    // The journal is cleared and switched on just for the kill, so the positions compared below
    // come from that call alone.
    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);

    ASSERT_TRUE(tdn::scene3d_kill_scene(kernel(), kernel()->scene.get(), first->renderer));
    tdc::Journal::get().enable(false);

    // Three records with a node and a record line each make six. Fatal, since the checks below
    // read the first two entries and the last.
    ASSERT_EQ(log.size(), 6u);
    // Both windows' nodes go, in the order the windows were added, before any record is destroyed.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 2),
              (std::vector<std::string>{"node first", "node second"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "node scene"), 1);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(log.back().rfind("record ", 0), 0u);
    EXPECT_EQ(kernel()->scene->core_scene, nullptr);
    EXPECT_EQ(tdc::SceneMgr::get().count(), scenes - 1);
    EXPECT_GE(tdc::Journal::get().find("renderer.release_resources"), 0);
    // The last release of resources must come before the core scene is killed, not just the first.
    EXPECT_LT(tdc::Journal::get().find_last("renderer.release_resources"),
              tdc::Journal::get().find("scene_mgr.kill_scene"));
    EXPECT_EQ(scene()->change_counter, 0u);
    for (tdn::SceneRegistry* r : {scene(), first->registry.get(), second->registry.get()}) {
        EXPECT_TRUE(r->records_by_id.empty());
        EXPECT_TRUE(r->nodes_by_id.empty());
        for (const auto& l : r->kinds) EXPECT_TRUE(l.empty());
    }

    // The scene starts over: windows take the new records at their next refresh.
    RegistryRecord* fresh = registry_test::new_record(tdn::RECORD_KIND_MESH, true);
    scene_registry_add(scene(), fresh);
    ASSERT_TRUE(scene_registry_refresh(scene(), second->registry.get()));
    EXPECT_EQ(tdn::window3d_get_record_by_id(kernel(), second->id, fresh->id), fresh);
    // A null renderer is accepted, whereas a null scene is refused.
    EXPECT_TRUE(tdn::scene3d_kill_scene(kernel(), kernel()->scene.get(), nullptr));
    EXPECT_FALSE(tdn::scene3d_kill_scene(kernel(), nullptr, nullptr));
}

}  // namespace
