// The node family: names, the core pointer, children that the core library made, render states.

#include <gtest/gtest.h>

#include <string>

#include "objects_fixture.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace {

using objects_test::ObjectsTest;

// Drives the node functions by id, from C and from Lua, and compares their answers with the core
// nodes read directly. The helper object() puts a record in the scene registry and in the copy
// held by window w, while the renaming test enters nodes in one registry or the other to tell the
// two lookups apart. Ids are written into the Lua snippets as text, so a call and its expected
// answer stand side by side in the case tables. The id 0x7FFFFFF0 stands for a node that does not
// exist.
class NodeFamily : public ObjectsTest {
protected:
    void SetUp() override {
        // The base class starts the engine, and the window is added to that engine's kernel, so
        // this call has to come first.
        ObjectsTest::SetUp();
        w = add_window();
    }
    // The record goes into the window's copy at once, so a test can use its id without a refresh.
    tdn::RegistryRecord* object() { return in_window(tdn::create_object_record(kernel()), w); }
    std::string lua(const std::string& code) { return eval(code); }
    tdn::Window3d* w = nullptr;
};

TEST_F(NodeFamily, NamesOfRecordsAndCoreNodes) {
    tdn::RegistryRecord* r = object();
    const std::string id = std::to_string(r->id);
    struct Case {
        const char* code;
        std::string result;
    };
    // The rows run in order on one record and build on each other: the fifth reads the name "a"
    // that the fourth set. Failed lookups by name give 0, so three of them joined read "000".
    const Case cases[] = {
        {"return td_node.get_name(@)", "node_" + id},  // the record's default name
        {"return td_node.getid('node_@')", id},
        {"return td_node.getid(nil) .. td_node.getid({}) .. td_node.getid('nobody')", "000"},
        {"td_node.set_name(@, 'a') return td_node.getid('a') .. td_node.getname(@)", id + "a"},
        {"td_node.setname(@) return td_node.get_name(@)", "a"},  // a missing name changes nothing
        {"td_node.set_name(@, 42) return td_node.getid(42) .. ' ' .. td_node.get_name(@)", id + " 42"},
        {"td_node.set_name(@, string.rep('n', 200)) return #td_node.get_name(@)", "127"},
        {"return '[' .. td_node.get_name(0x7FFFFFF0) .. ']'", "[]"},
    };
    for (const Case& c : cases) {
        std::string code = c.code;
        // Replaces each @ by the id. The loop ends because an id is made of digits and brings in
        // no new @.
        for (size_t at; (at = code.find('@')) != std::string::npos;) code.replace(at, 1, id);
        EXPECT_EQ(lua(code), c.result) << code;
    }
    EXPECT_EQ(std::string(r->core_node()->get_name()).size(), 200u);  // kept whole, handed out cut
    // A name handed out through this buffer is cut to 127 characters plus the terminating zero,
    // while the core node keeps the 200 characters it was given.
    char name[TDN_NODE_NAME_BUFFER_SIZE];
    EXPECT_FALSE(tdn_node_get_name(id_of(r), nullptr));
    ASSERT_TRUE(tdn_node_get_name_core3d(id_of(r), name));
    EXPECT_EQ(std::string(name), std::string(127, 'n'));
    int found = 0;
    EXPECT_FALSE(tdn_node_getid(nullptr, "a"));
    EXPECT_FALSE(tdn_node_getid(&found, nullptr));
}

// set_name renames a record of the scene registry, else a node of the window; the core3d form
// works in the scene registry alone.
TEST_F(NodeFamily, RenamingInTheWindowAgainstRenamingInTheScene) {
    // These two live on the stack and have no record. Each is entered in a single registry, which
    // is what separates the two rename functions in the table below.
    tdc::Object in_window_only, in_scene_only;
    ASSERT_TRUE(tdn::window3d_registry_register_core_node(w, &in_window_only));
    ASSERT_TRUE(tdn::scene_registry_register_core_node(kernel(), &in_scene_only));
    tdn::RegistryRecord* record = tdn::create_object_record(kernel());  // not in the window yet
    struct Case {
        const char* what;
        int id;
        // The expected answers of the two rename calls. The second one also tells whether
        // get_name_core3d finds the id, since both core3d forms look in the same place.
        bool set_name, set_name_core3d;
    };
    const Case cases[] = {
        {"a node of the window only", static_cast<int>(in_window_only.getid()), true, false},
        {"a node of the scene only", static_cast<int>(in_scene_only.getid()), false, true},
        {"a record of the scene", id_of(record), true, true},
        {"nothing", 0x7FFFFFF0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order of the two calls shows which of them took effect. The scene's record accepts
        // both and ends as "second"; the window's node refuses the second call and stays "first".
        EXPECT_EQ(tdn_node_set_name(c.id, "first"), c.set_name);
        EXPECT_EQ(tdn_node_set_name_core3d(c.id, "second"), c.set_name_core3d);
        // A null name is refused even for an id that exists, and the name read next is still
        // "second".
        EXPECT_FALSE(tdn_node_set_name(c.id, nullptr));
        char name[TDN_NODE_NAME_BUFFER_SIZE] = {};
        EXPECT_EQ(tdn_node_get_name_core3d(c.id, name), c.set_name_core3d);
        if (c.set_name_core3d) {
            EXPECT_STREQ(name, "second");
        }
    }
    // A rename reaches both the record's own name field and its core node, so the two are checked
    // separately.
    EXPECT_EQ(record->name, "second");
    EXPECT_STREQ(record->core_node()->get_name(), "second");
    EXPECT_STREQ(in_window_only.get_name(), "first");
    // The scene's record is found by name once the window has copied it.
    refresh(w);
    int id = 0;
    ASSERT_TRUE(tdn_node_getid(&id, "second"));
    EXPECT_EQ(id, id_of(record));
    // The registries must forget these ids before the test returns, because the nodes are locals
    // and are destroyed then; a mapping left behind would point to a dead stack object.
    tdn::scene_registry_unmap_core_node(w->registry.get(), in_window_only.getid());
    tdn::scene_registry_unmap_core_node(scene(), in_scene_only.getid());
}

TEST_F(NodeFamily, PointersAreCoreNodesOnly) {
    tdn::RegistryRecord* r = object();
    auto* script = in_window(tdn::create_script_record(kernel()), w);  // a record without a core node
    // Starts as a non-null address, so that the null seen after the refused call below proves that
    // the function cleared it.
    void* ptr = &ptr;
    ASSERT_TRUE(tdn_node_getptr(id_of(r), &ptr));
    EXPECT_EQ(ptr, r->core_node());
    EXPECT_FALSE(tdn_node_getptr(id_of(script), &ptr));
    EXPECT_EQ(ptr, nullptr);
    EXPECT_FALSE(tdn_node_getptr(id_of(r), nullptr));
    set_pointer("core", r->core_node());
    // Light userdata compare by address, so == tells whether the script got the very same node.
    EXPECT_EQ(lua("return td_node.getptr(" + std::to_string(r->id) + ") == core"), "true");
    set_pointer("null", nullptr);
    // On failure the script receives a null light userdata and not nil; nil would compare unequal
    // here.
    EXPECT_EQ(lua("return td_node.getptr(" + std::to_string(script->id) + ") == null"), "true");
}

// Children that the core library made are entered by id when a script reaches them, at any depth,
// so that every family accepts them at once.
TEST_F(NodeFamily, CoreMadeChildrenAreReachedById) {
    // The model has a record, but part and subpart are bare core nodes, so nothing can find them
    // by id until a lookup by index enters them.
    tdn::RegistryRecord* model = object();
    auto* part = new tdc::Object;
    auto* subpart = new tdc::Object;
    model->core_node()->add_child(part);
    part->add_child(subpart);
    part->release();  // the parents hold them
    subpart->release();
    const std::string id = std::to_string(model->id);
    EXPECT_EQ(lua("return td_node.get_num_children(" + id + ")"), "1");
    // This lookup is what enters part; the position calls that follow work on its id just as on a
    // record's.
    const std::string child = lua("return td_node.get_child_by_index(" + id + ", 0)");
    EXPECT_EQ(child, std::to_string(part->getid()));
    EXPECT_EQ(
        lua("td_object.set_position(" + child + ", 1, 2, 3) return td_object.get_position(" + child + ")"),
        "1.0");
    // Goes one level down by using the id just entered as the parent, which enters subpart in
    // turn.
    const std::string grandchild = lua("return td_node.get_child_by_index(" + child + ", 0)");
    EXPECT_EQ(grandchild, std::to_string(subpart->getid()));
    EXPECT_EQ(tdn::scene_registry_get_core_node(scene(), subpart->getid()), subpart);
    // The scene registry's copy in a second window reaches them after its refresh.
    tdn::Window3d* second = add_window();
    refresh(second);
    EXPECT_EQ(tdn::window3d_get_core_node_by_id(kernel(), second->id, part->getid()), part);
    struct Case {
        const char* call;
        const char* result;
    };
    const Case cases[] = {
        {"td_node.get_child_by_index(@, 1)", "-1"},   // past the last child
        {"td_node.get_child_by_index(@, -1)", "-1"},  // the largest index
        {"td_node.get_child_by_index(0x7FFFFFF0, 0)", "-1"},
        {"td_node.get_num_children(0x7FFFFFF0)", "0"},
    };
    for (const Case& c : cases) {
        std::string code = std::string("return ") + c.call;
        for (size_t at; (at = code.find('@')) != std::string::npos;) code.replace(at, 1, id);
        EXPECT_EQ(lua(code), c.result) << code;
    }
    EXPECT_FALSE(tdn_node_get_child_by_index(id_of(model), 0, nullptr));
    u64 count = 0;
    EXPECT_FALSE(tdn_node_get_num_children(id_of(model), nullptr));
    // The child's id serves as a parent here too: part holds subpart and nothing else, so the
    // count is 1.
    EXPECT_TRUE(tdn_node_get_num_children(std::stoi(child), &count));
    EXPECT_EQ(count, 1u);
    // Freed by its parent while its id is entered: refused.
    EXPECT_FALSE(tdn_node_remove_child(std::stoi(child), std::stoi(grandchild)));
    EXPECT_EQ(part->get_num_children(), 1u);
}

TEST_F(NodeFamily, ChildrenOfRecordsAreAddedAndRemoved) {
    tdn::RegistryRecord* parent = object();
    tdn::RegistryRecord* child = object();
    // The parent must end with exactly one child after this call and the two refused ones that
    // follow, so a refusal has to leave the list untouched.
    EXPECT_TRUE(tdn_node_add_child(id_of(parent), id_of(child)));
    EXPECT_FALSE(tdn_node_add_child(id_of(child), id_of(parent)));  // no cycles
    EXPECT_FALSE(tdn_node_add_child(id_of(parent), 0x7FFFFFF0));
    EXPECT_EQ(parent->core_node()->get_num_children(), 1u);
    EXPECT_TRUE(tdn_node_remove_child(id_of(parent), id_of(child)));  // the record still holds it
    EXPECT_EQ(parent->core_node()->get_num_children(), 0u);
    // The removal dropped the parent's hold, while the record keeps its own and the node lives on.
    EXPECT_NE(child->core_node(), nullptr);
    EXPECT_EQ(lua("td_node.add_child(" + std::to_string(parent->id) + ", " + std::to_string(child->id) +
                  ") return td_node.get_num_children(" + std::to_string(parent->id) + ")"),
              "1");
}

// self > 0 hands the node itself to the core library (only it changes); otherwise every node
// below it changes too.
TEST_F(NodeFamily, RenderStatesGoToTheNodeOrItsWholeSubtree) {
    tdn::RegistryRecord* parent = object();
    tdn::RegistryRecord* child = object();
    ASSERT_TRUE(tdn_node_add_child(id_of(parent), id_of(child)));
    tdc::Node* node = child->core_node();
    struct Case {
        // Chooses between the two flags a node carries: its children render state when true, its
        // own render state when false.
        bool children;
        // The two arguments of the setter: the new state, then the self argument.
        int state, self;
        bool parent_state, child_state;
    };
    // With self 1 the parent goes to 0 and the child keeps its 1; with self 0 both go to 0. The
    // values 5 and -1 show that the sign decides and not the exact number.
    const Case cases[] = {
        {false, 0, 1, false, true}, {false, 1, 0, true, true}, {false, 0, 0, false, false},
        {true, 0, 1, false, true},  {true, 0, 5, false, true}, {true, 0, 0, false, false},
        {true, 1, -1, true, true},
    };
    for (const Case& c : cases) {
        // Puts both flags of both nodes back to 1, as a row may have left zeros. Self 0 is needed
        // for that, since a positive value would leave the child as it was.
        tdn_node_set_render_state(id_of(parent), 1, 0);
        tdn_node_set_children_render_state(id_of(parent), 1, 0);
        ASSERT_TRUE(c.children ? tdn_node_set_children_render_state(id_of(parent), c.state, c.self)
                               : tdn_node_set_render_state(id_of(parent), c.state, c.self));
        // Neither valid state is -1, so a getter that returned true without writing would be
        // noticed.
        int got = -1;
        ASSERT_TRUE(c.children ? tdn_node_get_children_render_state(id_of(parent), &got)
                               : tdn_node_get_render_state(id_of(parent), &got));
        EXPECT_EQ(got, c.parent_state ? 1 : 0);
        EXPECT_EQ(c.children ? node->get_children_render_state() : node->get_render_state(), c.child_state);
    }
    EXPECT_FALSE(tdn_node_get_render_state(id_of(parent), nullptr));
    const std::string id = std::to_string(parent->id);
    // Own state and children state are separate: the first was just set to 0, the second is still
    // 1 from the last row, and the unknown id gives 0, which joins to "010".
    EXPECT_EQ(
        lua("td_node.set_render_state(" + id + ", 0, 1) return td_node.get_render_state(" + id +
            ") .. td_node.get_children_render_state(" + id + ") .. td_node.get_render_state(0x7FFFFFF0)"),
        "010");
    tdn_node_remove_child(id_of(parent), id_of(child));
}

}  // namespace
