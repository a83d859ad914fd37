// The Box2D interface's slot table, the defaults of an interface's operations, and the recording
// fake made from a table: its journal, its scripted answers and outputs, its failures.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fakes/recording_plugin.h"
#include "tdc/box2d_plugin.h"
#include "tdc/tdc.h"

// A small interface of its own, for what Box2D's does not have: pointer results and a free slot.
namespace tdc {
// Checks three layers that grow out of one slot list: the generated table of names, the default
// bodies of the interface, and a fake that journals its calls and plays back a script. Box2D's
// table is compared with a list of names written out by hand, while SlotTest, declared here,
// brings in the other result kinds. The fixture tests fill a PluginScript, build a RecordingPlugin
// on it, call operations directly with no engine in between, and compare the journal's text. The
// journal is shared by all fakes, so the fixture empties it around each test.
struct TestRecord {
    int value;
};
// A row gives the slot number, the result type, the method name and then the parameters as (type,
// name, count). Count 0 marks a plain value; a positive count tells how many elements lie behind
// the pointer, so `bytes` with 3 is journaled as {1,2,255} and `pair` with 2 as {0,0}. RESERVED
// keeps slot 10 in the numbering and yields a callable reserved_10.
#define TDC_PLUGIN_SLOTS_SlotTest(OP, RESERVED)               \
    OP(9, const char*, name_of, (int, id, 0))                 \
    RESERVED(10)                                              \
    OP(11, const ::tdc::TestRecord*, record_of, (int, id, 0)) \
    OP(12, bool, read_pair, (const unsigned char*, bytes, 3), (double*, pair, 2))
// The macro only declares the destructor, so its definition has to follow in the same namespace.
TDC_PLUGIN_INTERFACE(SlotTestPlugin, SlotTest, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_SlotTest)
SlotTestPlugin::~SlotTestPlugin() = default;
}  // namespace tdc

TDN_RECORDING_PLUGIN_OF(Box2D)
TDN_RECORDING_PLUGIN_OF(SlotTest)

namespace {

using test_fakes::PluginScript;
using test_fakes::RecordingPlugin;

// The operations of the Box2D interface, from slot 9 on.
constexpr std::array<const char*, 47> kBox2dOperations = {
    "get_version",
    "world_init",
    "world_terminate",
    "world_set_gravity",
    "world_step_simulation",
    "world_clear_forces",
    "world_set_auto_clear_forces",
    "world_create_actor",
    "actor_add_vertices",
    "actor_box_set_size",
    "actor_box_build",
    "actor_circle_set_radius",
    "actor_circle_build",
    "actor_chain_build",
    "actor_polygon_build",
    "world_create_actor_box",
    "world_create_actor_circle",
    "world_create_actor_triangle",
    "world_create_actor_quad",
    "world_kill_actor",
    "actor_apply_transform",
    "actor_set_transform",
    "actor_get_transform",
    "actor_set_damping",
    "actor_set_ccd",
    "actor_set_enabled",
    "actor_set_awake",
    "actor_is_awake",
    "actor_set_sleeping_allowed",
    "actor_set_linear_velocity",
    "actor_set_angular_velocity",
    "actor_set_density",
    "actor_set_friction",
    "actor_set_restitution",
    "actor_apply_force",
    "actor_apply_force_to_center",
    "actor_apply_torque",
    "actor_apply_linear_impulse",
    "actor_apply_linear_impulse_to_center",
    "actor_raycast",
    "actor_read_contacts",
    "actor_get_contact_actor_id",
    "world_kill_joint",
    "world_create_joint_distance",
    "joint_distance_set_stiffness",
    "joint_distance_set_damping",
    "joint_distance_compute_linear_stiffness",
};

TEST(Box2dSlots, EverySlotFromNineToFiftyFiveHoldsItsOperation) {
    using Table = tdc::PluginTable<tdc::Box2DPlugin>;
    // Slots 9 to 55 make 55 - 9 + 1 = 47 operations. A different size has to end the test here,
    // because the loop indexes the hand-written list with slot - 9, up to 46.
    ASSERT_EQ(Table::slots.size(), kBox2dOperations.size());
    for (tdc::u32 slot = 9; slot <= 55; ++slot) {
        const char* name = tdc::slot_name<tdc::Box2DPlugin>(slot);
        ASSERT_NE(name, nullptr) << slot;
        EXPECT_STREQ(name, kBox2dOperations[slot - 9]) << slot;
    }
    // 0, 7 and 8 lie below the first operation and 56 is one past the last; a lookup there has to
    // answer null.
    for (tdc::u32 slot : {0u, 7u, 8u, 56u})
        EXPECT_EQ(tdc::slot_name<tdc::Box2DPlugin>(slot), nullptr) << slot;
    EXPECT_STREQ(Table::kind, "Box2D");
    EXPECT_EQ(Table::type, tdc::PLUGIN_TYPE_GENERAL);
    // A reserved slot still has a name, made from its number, so a null name means outside the
    // table and not unused.
    EXPECT_STREQ(tdc::slot_name<tdc::SlotTestPlugin>(10), "reserved_10");
}

// The two derived structs override nothing, so the operations called here run the interface's own
// default bodies. That the structs can be instantiated at all shows that no operation is pure
// virtual: a plugin may implement just a part of the interface.
TEST(Box2dSlots, AnOperationLeftOutAnswersZeroAndWritesNothing) {
    struct Bare : tdc::Box2DPlugin {};
    Bare plugin;
    EXPECT_STREQ(plugin.get_name(), "Box2D");
    EXPECT_EQ(plugin.get_type(), tdc::PLUGIN_TYPE_GENERAL);
    const float gravity[4] = {0, -9.81f, 0, 1};
    EXPECT_EQ(plugin.world_init(gravity), 0);
    EXPECT_FALSE(plugin.world_step_simulation(1, 0.1f, 8, 3));
    // Nonzero start values make a write visible: a default that zeroed its outputs would bring the
    // sum below 7 + 7 + 7 = 21.
    int major = 7, minor = 7, patch = 7;
    plugin.get_version(&major, &minor, &patch);
    EXPECT_EQ(major + minor + patch, 21);
    float out[2] = {5, 5};
    EXPECT_EQ(plugin.actor_read_contacts(1, out), 0);
    EXPECT_EQ(out[0] + out[1], 10);
    struct BareTest : tdc::SlotTestPlugin {};
    BareTest other;
    EXPECT_EQ(other.name_of(1), nullptr);
    EXPECT_EQ(other.record_of(1), nullptr);
    other.reserved_10();
}

class RecordingFake : public ::testing::Test {
protected:
    void SetUp() override {
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
    }
    static std::vector<std::string> journal() { return tdc::Journal::get().entries(); }
    // Fakes go on reading this object after they are built, so a failure lifted later in a test
    // takes effect at the next call. It has to outlive them, which holds because a fixture member
    // outlives the locals of the test body.
    PluginScript script;
};

TEST_F(RecordingFake, JournalsEachCallWithTheArraysCopiedWhenItWasMade) {
    RecordingPlugin<tdc::Box2DPlugin> fake(script);
    float v0[2] = {1, 2}, v1[2] = {3.5f, 4}, v2[2] = {-5, 6};
    // Floats are journaled in short form, so 0.2f appears as 0.2 and not with the digits of its
    // nearest binary value.
    fake.world_create_actor_triangle(3, 0.25f, -1, v0, v1, v2, "dynamic", 1, 0.2f, 0);
    v0[0] = 99;  // after the call: the journal keeps what the plugin was given
    fake.world_create_actor_quad(3, 0, 0, v0, nullptr, v1, v2, nullptr, 1, 2, 3);
    // The largest unsigned 64-bit value, 2^64 - 1: passed through a signed integer it would print
    // as -1, and through a double it would lose its last digits.
    fake.actor_get_contact_actor_id(4, 18446744073709551615ull, nullptr, nullptr, nullptr);
    fake.actor_set_awake(5, true);
    fake.actor_apply_transform(5, nullptr);
    // The object's id is known only at run time, so the expected line is put together from
    // getid().
    tdc::Object object;
    fake.actor_apply_transform(5, &object);
    const std::vector<std::string> want = {
        "Box2D.world_create_actor_triangle 3 0.25 -1 {1,2} {3.5,4} {-5,6} \"dynamic\" 1 0.2 0",
        "Box2D.world_create_actor_quad 3 0 0 {99,2} null {3.5,4} {-5,6} null 1 2 3",
        "Box2D.actor_get_contact_actor_id 4 18446744073709551615 null null null",
        "Box2D.actor_set_awake 5 true",
        "Box2D.actor_apply_transform 5 null",
        "Box2D.actor_apply_transform 5 node:" + std::to_string(object.getid()),
    };
    EXPECT_EQ(journal(), want);
}

TEST_F(RecordingFake, AnswersItsScriptInOrderAndWritesScriptedOutputs) {
    script.answer("world_init", {4, 9});
    script.outputs("get_version", {2, 4, 1});
    script.outputs("joint_distance_compute_linear_stiffness", {12.5, 0.75});
    RecordingPlugin<tdc::Box2DPlugin> fake(script);
    const float g[4] = {0, -1, 0, 1};
    EXPECT_EQ(fake.world_init(g), 4);
    EXPECT_EQ(fake.world_init(g), 9);
    EXPECT_EQ(fake.world_init(g), 9);                          // the last answer repeats
    EXPECT_EQ(fake.world_create_actor(1, 0, 0, "static"), 0);  // nothing scripted
    int v[3] = {};
    fake.get_version(&v[0], &v[1], &v[2]);
    // Weighted by place so that swapped outputs show: 2 * 100 + 4 * 10 + 1 = 241, whereas 1, 4, 2
    // would give 142.
    EXPECT_EQ(v[0] * 100 + v[1] * 10 + v[2], 241);
    float stiffness = 0, damping = 0;
    fake.joint_distance_compute_linear_stiffness(1, 2, 0.5f, &stiffness, &damping);
    EXPECT_EQ(stiffness, 12.5f);
    EXPECT_EQ(damping, 0.75f);
    // The entry shows {0} {0} although the variables now hold 12.5 and 0.75: the fake journals its
    // arguments before it writes the scripted outputs.
    EXPECT_EQ(journal().back(), "Box2D.joint_distance_compute_linear_stiffness 1 2 0.5 {0} {0}");

    tdc::TestRecord record{42};
    static const char kName[] = "seventeen";
    script.answer_pointer("name_of", kName);
    // The address comes back unchanged, so `record` has to live until the calls below are done.
    script.answer_pointer("record_of", &record);
    script.answer("read_pair", {1});
    script.outputs("read_pair", {0.5, -2});
    RecordingPlugin<tdc::SlotTestPlugin> other(script);
    EXPECT_STREQ(other.name_of(17), "seventeen");
    EXPECT_EQ(other.record_of(1), &record);
    // 255 shows that bytes are journaled as unsigned numbers, not as characters or as -1.
    const unsigned char bytes[3] = {1, 2, 255};
    double pair[2] = {};
    EXPECT_TRUE(other.read_pair(bytes, pair));
    EXPECT_EQ(pair[0], 0.5);
    EXPECT_EQ(pair[1], -2);
    other.reserved_10();
    const std::vector<std::string> all = journal();
    // The Box2D calls above are in the same journal, so the comparison takes the last four
    // entries, one for each SlotTest call.
    const std::vector<std::string> tail(all.end() - 4, all.end());
    const std::vector<std::string> want = {"SlotTest.name_of 17", "SlotTest.record_of 1",
                                           "SlotTest.read_pair {1,2,255} {0,0}", "SlotTest.reserved_10"};
    EXPECT_EQ(tail, want);
}

TEST_F(RecordingFake, FailsOnRequestAnsweringZeroAndWritingNothing) {
    script.answer("world_create_actor_box", {5});
    script.answer("world_step_simulation", {1});
    script.outputs("actor_get_transform", {1, 2, 3});
    script.answer_pointer("name_of", "x");
    // A failure wins over an answer or output scripted for the same operation. "start" is not a
    // slot operation but fails by name in the same way; "stop" is not listed and still succeeds.
    for (const char* op :
         {"world_create_actor_box", "world_step_simulation", "actor_get_transform", "name_of", "start"})
        script.fail(op);
    RecordingPlugin<tdc::Box2DPlugin> fake(script);
    EXPECT_EQ(fake.world_create_actor_box(1, 0, 0, 1, 1, "static", 1, 0, 0), 0);
    EXPECT_FALSE(fake.world_step_simulation(1, 0.1f, 8, 3));
    EXPECT_FALSE(fake.start());
    EXPECT_TRUE(fake.stop());
    float x = -1, y = -1, a = -1;
    fake.actor_get_transform(1, &x, &y, &a);
    EXPECT_EQ(x + y + a, -3);
    RecordingPlugin<tdc::SlotTestPlugin> other(script);
    EXPECT_EQ(other.name_of(1), nullptr);
    // With the failure lifted, the answer 1 scripted at the top applies again and reads as true.
    script.fail("world_step_simulation", false);
    EXPECT_TRUE(fake.world_step_simulation(1, 0.1f, 8, 3));
}

TEST_F(RecordingFake, ReportsItsKindOrTheNameAndTypeScripted) {
    RecordingPlugin<tdc::Box2DPlugin> fake(script);
    EXPECT_STREQ(fake.get_name(), "Box2D");
    EXPECT_EQ(fake.get_type(), tdc::PLUGIN_TYPE_GENERAL);
    // The reported name and type do not depend on the interface: the second fake is still a
    // Box2DPlugin, though it calls itself Bullet3.
    script.report("Bullet3", tdc::PLUGIN_TYPE_PHYSICS);
    RecordingPlugin<tdc::Box2DPlugin> other(script);
    EXPECT_STREQ(other.get_name(), "Bullet3");
    EXPECT_EQ(other.get_type(), tdc::PLUGIN_TYPE_PHYSICS);
}

}  // namespace
