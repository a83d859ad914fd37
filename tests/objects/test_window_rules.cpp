// The four window rules of the scene families over the window-id rule: with 0, 1 or 2 windows,
// on a thread that owns a window or none, for window 0, an existing and an unknown id: which
// window each finds, and where a plain creator's record goes with which owner key. Then the typed
// lookups in a window's copy.

#include <gtest/gtest.h>

#include <thread>

#include "api/scene/window_rules.h"
#include "objects_fixture.h"
#include "tdn/object.h"

namespace {

using objects_test::ObjectsTest;
using tdn::Window3d;

enum Ids { kZero, kExisting, kUnknown };
enum Thread { kOwner, kOther };
constexpr int kNone = -1;

struct Found {
    Window3d* shape;
    Window3d* plain;
    Window3d* current;
    Window3d* argument;
};

TEST_F(ObjectsTest, EachWindowRuleFindsItsWindowAndPlacesTheRecord) {
    struct Case {
        int windows;
        Thread thread;
        Ids ids;
        int by_id;    // the window that shape, plain and argument find (index, or kNone)
        int current;  // the window of the current-window rule
    };
    const Case cases[] = {
        {0, kOwner, kZero, kNone, kNone}, {0, kOwner, kUnknown, kNone, kNone},
        {1, kOwner, kZero, 0, 0},         {1, kOther, kZero, 0, 0},  // the only window
        {1, kOwner, kExisting, 0, 0},     {1, kOwner, kUnknown, kNone, 0},
        {2, kOwner, kZero, 0, 0},  // the first that the calling thread created
        {2, kOther, kZero, kNone, kNone}, {2, kOther, kExisting, 1, kNone},
        {2, kOwner, kUnknown, kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windows << " windows, thread " << c.thread << ", ids " << c.ids);
        engine.cleanup();
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        std::vector<Window3d*> windows;
        for (int i = 0; i < c.windows; ++i) windows.push_back(add_window());
        const u32 id = c.ids == kZero ? 0 : c.ids == kExisting ? windows.back()->id : 0x7FFFFFF0u;
        tdn::RegistryRecord* record = tdn::create_object_record(kernel());
        Found found{};
        auto apply = [&] {
            found = {tdn::scene_shape_window(kernel(), id), tdn::scene_plain_register(kernel(), id, record),
                     tdn::scene_current_window(kernel()), tdn::scene_argument_window(kernel(), id)};
        };
        if (c.thread == kOther)
            std::thread(apply).join();
        else
            apply();
        Window3d* by_id = c.by_id == kNone ? nullptr : windows[static_cast<size_t>(c.by_id)];
        EXPECT_EQ(found.shape, by_id);
        EXPECT_EQ(found.plain, by_id);
        EXPECT_EQ(found.argument, by_id);
        EXPECT_EQ(found.current, c.current == kNone ? nullptr : windows[static_cast<size_t>(c.current)]);
        // The plain rule: the scene registry always, the window's copy and its id as owner key when found.
        EXPECT_EQ(tdn::scene_registry_find_by_id(scene(), record->id), record);
        EXPECT_EQ(record->owner_key, by_id ? by_id->id : 0u);
        for (Window3d* w : windows)
            EXPECT_EQ(tdn::scene_registry_find_by_id(w->registry.get(), record->id),
                      w == by_id ? record : nullptr);
    }
}

TEST_F(ObjectsTest, AThreadThatOwnsOnlyTheSecondWindowFindsItAsWindowZero) {
    Window3d* first = add_window();
    Window3d* second = add_window();
    std::thread([&] { first->owner_thread = tdc::Thread(); }).join();
    EXPECT_EQ(tdn::scene_current_window(kernel()), second);
    tdn::RegistryRecord* record = tdn::create_object_record(kernel());
    EXPECT_EQ(tdn::scene_plain_register(kernel(), 0, record), second);
    EXPECT_EQ(record->owner_key, second->id);
}

TEST_F(ObjectsTest, ShapeCreatorsNeedTheWindowsRenderer) {
    Window3d* w = add_window();
    EXPECT_EQ(tdn::scene_shape_window(kernel(), w->id), w);
    tdc::Renderer* renderer = w->renderer;
    w->renderer = nullptr;
    EXPECT_EQ(tdn::scene_shape_window(kernel(), w->id), nullptr);
    w->renderer = renderer;
    EXPECT_EQ(tdn::scene_plain_register(kernel(), w->id, nullptr), nullptr);
}

// The object creator follows the plain rule and requires its id out-pointer.
TEST_F(ObjectsTest, ObjectCreationRequiresItsIdAndWorksWithoutAWindow) {
    const size_t before = scene()->list(tdn::RECORD_KIND_OBJECT).size();
    EXPECT_FALSE(tdn_object_create(nullptr));
    EXPECT_EQ(scene()->list(tdn::RECORD_KIND_OBJECT).size(), before);
    int id = 0;
    ASSERT_TRUE(tdn_object_create(&id));  // no window: the scene registry only
    EXPECT_NE(tdn::scene_registry_find_by_id(scene(), static_cast<u32>(id)), nullptr);
    EXPECT_FALSE(TDN_C_Object_Set_Position(id, 1, 2, 3));
    Window3d* w = add_window();
    refresh(w);  // found once the window copies the scene registry
    EXPECT_TRUE(TDN_C_Object_Set_Position(id, 1, 2, 3));
    int in_window = 0;
    ASSERT_TRUE(tdn_object_create(&in_window));
    tdn::RegistryRecord* r = tdn::window3d_get_record_by_id(kernel(), 0, static_cast<u32>(in_window));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->owner_key, w->id);
    EXPECT_EQ(eval("local id = td_object.create() return td_node.getid('node_' .. id) == id"), "true");
}

}  // namespace

namespace {

// The typed lookups of the families in a window's copy: each answers its type only.
TEST_F(ObjectsTest, TypedLookupsAnswerOnlyTheirType) {
    Window3d* w = add_window();
    auto* plane = new tdn::RegistryRecord(tdn::RECORD_KIND_MESH);
    auto* plane_node = new tdc::MeshPlane;
    plane->set_core_node(nullptr, plane_node);
    plane_node->release();
    tdn::scene_registry_add(scene(), plane);
    tdn::RegistryRecord* records[] = {
        tdn::create_mesh_record(kernel()),   tdn::create_camera_record(kernel()),
        tdn::create_light_record(kernel()),  tdn::create_texture_record(kernel()),
        tdn::create_script_record(kernel()), plane,
    };
    refresh(w);
    struct Case {
        tdn::RegistryRecord* record;
        bool object, mesh, camera_node, camera_record, texture_node;
    };
    const Case cases[] = {
        {records[0], true, true, false, false, false},    // mesh
        {records[1], true, false, true, true, false},     // camera
        {records[2], true, false, false, false, false},   // light
        {records[3], false, false, false, false, true},   // texture
        {records[4], false, false, false, false, false},  // script: no core node
        {records[5], true, true, false, false, false},    // plane mesh: of the mesh family, not type 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->kind);
        const u32 id = c.record->id;
        tdc::Node* node = c.record->core_node();
        EXPECT_EQ(tdn::window3d_get_object_node_by_id(kernel(), 0, id) != nullptr, c.object);
        EXPECT_EQ(tdn::window3d_get_mesh_node_by_id(kernel(), 0, id) != nullptr, c.mesh);
        EXPECT_EQ(tdn::window3d_get_node_of_type_by_id<tdc::Camera>(kernel(), 0, id, tdc::NODE_TYPE_CAMERA),
                  c.camera_node ? node : nullptr);
        EXPECT_EQ(tdn::window3d_get_record_of_kind_by_id<tdn::CameraRecord>(kernel(), 0, id) != nullptr,
                  c.camera_record);
        EXPECT_EQ(tdn::window3d_get_node_of_type_by_id(kernel(), 0, id, tdc::NODE_TYPE_TEXTURE),
                  c.texture_node ? node : nullptr);
        EXPECT_EQ(tdn::window3d_get_node_of_type_by_id(kernel(), 0, id, tdc::NODE_TYPE_MESH) != nullptr,
                  c.record == records[0]);
    }
    EXPECT_EQ(tdn::window3d_get_record_of_kind_by_id<tdn::ScriptRecord>(kernel(), 0, records[4]->id),
              records[4]);
    EXPECT_EQ(tdn::window3d_get_record_of_kind_by_id<tdn::ScriptRecord>(kernel(), 0, 0x7FFFFFF0), nullptr);
    EXPECT_EQ(tdn::window3d_get_mesh_node_by_id(kernel(), w->id + 1000, records[0]->id), nullptr);
}

}  // namespace
