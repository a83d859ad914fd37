// The node editor of the GUI layer on the recording renderer: positions in its three spaces, the
// interaction driven by synthetic mouse and keys (node drags, links made, dropped and detached,
// box selection, panning, the minimap), its scopes' refusals and its capacity.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui-nodes/gui_nodes_graph.h"
#include "gui/gui_layer_fixture.h"

namespace {

using gui_test::GuiDriver;
using gui_test::GuiFrame;
using gui_test::GuiLayerTest;
using namespace gui_nodes_test;

// Drives the node editor with synthetic mouse and key frames and checks its answers. A test hands
// run() a list of frames; each submits the same graph of three nodes, and the callback then reads
// positions, events or the selection while the frame is still open. The window and the editor's
// state outlive a run(), so a later run() in the same test starts from the nodes, selection and
// view the earlier one left. The tests of misuse, of capacities and of calls outside a frame use a
// GuiDriver directly, as they need frames of their own making.
class NodeEditorTest : public GuiLayerTest {
protected:
    // Runs the frames on a fresh window, the graph in each; `after` runs after the editor in each
    // frame (where its answers hold).
    void run(const std::vector<GuiFrame>& frames, const std::function<void(size_t)>& after = {},
             const std::function<void()>& inside = {}) {
        std::vector<GuiFrame> all = frames;
        // A first frame away from the graph: ImGui finds hovered windows among those of the frame before.
        if (!window_) {
            window_ = open_window(&renderer_);
            all.insert(all.begin(), GuiFrame{});
        }
        GuiDriver driver(renderer_, window_, 640, 480);
        // 1 in the run() that opens the window and 0 in later ones. With four frames given to the
        // first run(), the driver counts 0 to 4 and the callback sees 0 to 3, the caller's own
        // numbering.
        const size_t skip = all.size() - frames.size();
        driver.run(all, [&](size_t i) {
            graph(first_, inside);
            // Placing the nodes again in a later frame would undo the drags under test, so the
            // positions are set once, in the extra leading frame.
            first_ = false;
            if (after && i >= skip) after(i - skip);
        });
    }
    static Point grid_pos(int node) {
        // The getter leaves its outputs alone for a node it does not know, so -1, -1 stands for no
        // position.
        float xy[2] = {-1, -1};
        tdc::imgui::imnodes_get_node_grid_space_pos(node, xy);
        return {xy[0], xy[1]};
    }

    tdc::NullRenderer* renderer_ = nullptr;
    tdc::RenderWindow* window_ = nullptr;
    // True until the graph has placed its nodes; it stays false for the rest of the test, across
    // several run() calls.
    bool first_ = true;
};

// Builds one frame of input with the mouse at p, cut to whole pixels. The buttons are a bit mask,
// 1 for the left and 4 for the middle one. Without ctrl the frame carries no key event at all, so
// letting go of the key takes release_ctrl().
GuiFrame at(Point p, tdc::u32 buttons = 0, bool ctrl = false) {
    GuiFrame f;
    f.mouse_x = static_cast<int>(p.x);
    f.mouse_y = static_cast<int>(p.y);
    f.buttons = buttons;
    if (ctrl) f.keys.push_back({tdc::KC_LCONTROL, true});
    return f;
}
// Adds the key-up event to a frame. A drag made with Ctrl ends with it, so that the key is not
// still held in the next run().
GuiFrame release_ctrl(GuiFrame f) {
    f.keys.push_back({tdc::KC_LCONTROL, false});
    return f;
}

TEST_F(NodeEditorTest, PositionsAgreeInTheThreeSpacesAfterAPanWithTheMiddleButton) {
    Point screen{}, editor{}, grid{};
    // The point 400, 300 is empty canvas, right of node 3 and below node 2, so the drag meets no
    // node. The callback overwrites its results in each frame, and those of the last one are
    // checked.
    run({at({400, 300}), at({400, 300}, 4), at({420, 310}, 4), at({420, 310})}, [&](size_t) {
        float xy[2] = {0, 0};
        tdc::imgui::imnodes_get_node_screen_space_pos(1, xy);
        screen = {xy[0], xy[1]};
        tdc::imgui::imnodes_get_node_editor_space_pos(1, xy);
        editor = {xy[0], xy[1]};
        grid = grid_pos(1);
    });
    // Panning leaves grid positions alone. The editor position is the grid position plus the pan,
    // 40 + 20 and 40 + 10, and the screen position adds the editor's corner, here 0, 0.
    EXPECT_EQ(grid.x, 40.0f);
    EXPECT_EQ(grid.y, 40.0f);
    EXPECT_EQ(editor.x, 60.0f) << "panned by the drag";
    EXPECT_EQ(editor.y, 50.0f);
    EXPECT_EQ(screen.x, 60.0f) << "the editor's corner is the display's";
    EXPECT_EQ(screen.y, 50.0f);
}

TEST_F(NodeEditorTest, DraggingANodeMovesItByTheDragAndAnUndraggableOneStays) {
    Point moved{}, kept{};
    // The press at 60, 50 is on the title bar of node 1, and the mouse moves by 30, 30, which
    // takes the node from 40, 40 to 70, 70.
    run({at({60, 50}), at({60, 50}, 1), at({90, 80}, 1), at({90, 80})}, [&](size_t) { moved = grid_pos(1); });
    EXPECT_EQ(moved.x, 70.0f);
    EXPECT_EQ(moved.y, 70.0f);
    // Node 2 made undraggable: the same drag on it leaves it.
    first_ = false;
    run({at({320, 50}), at({320, 50}, 1), at({350, 90}, 1), at({350, 90})}, [&](size_t i) {
        // Set after frame 0, so it already holds when the button goes down in frame 1.
        if (i == 0) tdc::imgui::imnodes_set_node_draggable(2, false);
        kept = grid_pos(2);
    });
    EXPECT_EQ(kept.x, 300.0f);
    EXPECT_EQ(kept.y, 40.0f);
    // Nodes 1 and 3 selected: dragging 1 carries 3 along, and undraggable 2 stays though selected.
    Point one{}, three{}, two{};
    // Node 1 lies at 70, 70 since the first drag, so 80, 80 is inside it. The move by 20, 5 takes
    // it to 90, 75 and node 3 from 40, 250 to 60, 255.
    run({at({80, 80}), at({80, 80}, 1), at({100, 85}, 1), at({100, 85})}, [&](size_t i) {
        // The selection has to stand before the press of frame 1: pressing a node that is already
        // selected keeps the others selected, while pressing an unselected one would select it
        // alone.
        if (i == 0) {
            tdc::imgui::imnodes_select_node(3);
            tdc::imgui::imnodes_select_node(2);
            tdc::imgui::imnodes_select_node(1);
        }
        one = grid_pos(1), two = grid_pos(2), three = grid_pos(3);
    });
    EXPECT_EQ(one.x, 90.0f);
    EXPECT_EQ(one.y, 75.0f);
    EXPECT_EQ(three.x, 60.0f) << "a selected node moves with the dragged one";
    EXPECT_EQ(three.y, 255.0f);
    EXPECT_EQ(two.x, 300.0f);
}

TEST_F(NodeEditorTest, ALinkDraggedFromAnOutputPinToAnInputPinIsStartedThenCreated) {
    // These are 136, 82 at the right edge of node 1 and 40, 316 at the left edge of node 3.
    const Point from = output_pin(1), to = input_pin(3);
    std::vector<std::string> events;
    run({at(from), at(from, 1), at(to, 1), at(to)}, [&](size_t i) {
        // The outputs are shared between the queries, which is sound because each is read only
        // after its own query answered true.
        int a = -1, b = -1, c = -1, d = -1;
        std::string e = std::to_string(i) + ":";
        if (tdc::imgui::imnodes_is_pin_hovered(&a)) e += " pin " + std::to_string(a);
        if (tdc::imgui::imnodes_is_link_started(&a)) e += " started " + std::to_string(a);
        if (tdc::imgui::imnodes_is_link_created(&a, &b))
            e += " created " + std::to_string(a) + " " + std::to_string(b);
        if (tdc::imgui::imnodes_is_link_created_v2(&a, &b, &c, &d))
            e += " v2 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                 std::to_string(d);
        events.push_back(e);
    });
    // Each event holds for a single frame: started when the button goes down on the pin, created
    // when it is let go over the other pin. The v2 form names node and pin of both ends, 1 and 11,
    // then 3 and 32.
    EXPECT_EQ(events, (std::vector<std::string>{"0: pin 11", "1: pin 11 started 11", "2: pin 32",
                                                "3: pin 32 created 11 32 v2 1 11 3 32"}));
}

TEST_F(NodeEditorTest, ALinkDroppedOnEmptyCanvasIsDroppedAndADetachedOneOnlyWhenAsked) {
    const Point from = output_pin(1);
    int dropped = -1;
    run({at(from), at(from, 1), at({500, 300}, 1), at({500, 300})}, [&](size_t i) {
        if (i == 3) {
            EXPECT_TRUE(tdc::imgui::imnodes_is_link_dropped(&dropped, false));
        }
        // Asked in all four frames, with null outputs, which the query has to accept.
        EXPECT_FALSE(tdc::imgui::imnodes_is_link_created(nullptr, nullptr));
    });
    EXPECT_EQ(dropped, 11);
    // Ctrl-dragging from input pin 22 detaches link 100, carried on from pin 11, and dropped.
    const Point in = input_pin(2);
    std::vector<std::string> events;
    // Pin 22 is at 300, 106. Ctrl is held from the press on and let go together with the button.
    run({at(in), at(in, 1, true), at({500, 300}, 1, true), release_ctrl(at({500, 300}))}, [&](size_t i) {
        int a = -1;
        std::string e = std::to_string(i) + ":";
        if (tdc::imgui::imnodes_is_link_destroyed(&a)) e += " destroyed " + std::to_string(a);
        if (tdc::imgui::imnodes_is_link_started(&a)) e += " started " + std::to_string(a);
        if (tdc::imgui::imnodes_is_link_dropped(&a, false)) e += " dropped " + std::to_string(a);
        if (tdc::imgui::imnodes_is_link_dropped(&a, true)) e += " dropped detached " + std::to_string(a);
        events.push_back(e);
    });
    // Link 100 runs from 11 to 22, so detaching it at 22 leaves 11 as the end being dragged. In
    // the last frame the query with false stays silent and the one with true answers, which tells
    // a detached link from a new one dropped.
    EXPECT_EQ(events, (std::vector<std::string>{"0:", "1: destroyed 100 started 11",
                                                "2:", "3: dropped detached 11"}));
}

TEST_F(NodeEditorTest, ABoxOverTwoOfThreeNodesSelectsThoseTwoAndAClickSelectsOne) {
    std::vector<int> selected;
    const auto read = [&](size_t) {
        // The getter fills an array the caller provides, so the array is sized by the count first.
        selected.assign(static_cast<size_t>(tdc::imgui::imnodes_num_selected_nodes()), -1);
        tdc::imgui::imnodes_get_selected_nodes(selected.data());
    };
    // The box spans 20..320 by 20..130. It covers node 1 and only the left 20 pixels of node 2,
    // which starts at x 300, so touching a node is enough; node 3 starts at y 250 and stays out.
    run({at({20, 20}), at({20, 20}, 1), at({320, 130}, 1), at({320, 130})}, read);
    EXPECT_EQ(selected, (std::vector<int>{1, 2}));
    run({at({60, 270}), at({60, 270}, 1), at({60, 270})}, read);
    EXPECT_EQ(selected, (std::vector<int>{3})) << "a click selects one node alone";
    // Builds on the click before it: node 3 is still selected, and node 1 is added behind it, in
    // the order of selection.
    run({at({60, 50}), at({60, 50}, 1, true), release_ctrl(at({60, 50}))}, read);
    EXPECT_EQ(selected, (std::vector<int>{3, 1})) << "Ctrl adds";
}

TEST_F(NodeEditorTest, AClickInTheMinimapMovesTheView) {
    // Handed to run() as `inside`, because the minimap has to be submitted between the editor's
    // begin and end.
    const auto minimap = [] { tdc::imgui::imnodes_minimap(0.2f, 1); };
    Point before{}, after{};
    // Lower right, 128 x 96 at 504, 376.
    run(
        {at({568, 424}), at({568, 424})},
        [&](size_t i) {
            float xy[2] = {0, 0};
            tdc::imgui::imnodes_get_node_editor_space_pos(1, xy);
            (i == 0 ? before : after) = {xy[0], xy[1]};
        },
        minimap);
    // The mouse has been over the middle of the map without a press, and the view has not moved.
    EXPECT_EQ(before.x, 40.0f);
    // The press may come in the first frame here, since the run() before already had the mouse
    // over the editor. A view moved to the right and down shows node 1 further left and up.
    run(
        {at({630, 470}, 1), at({630, 470})},
        [&](size_t) {
            float xy[2] = {0, 0};
            tdc::imgui::imnodes_get_node_editor_space_pos(1, xy);
            after = {xy[0], xy[1]};
        },
        minimap);
    EXPECT_LT(after.x, before.x) << "the view moved to the map's lower right";
    EXPECT_LT(after.y, before.y);
}

TEST_F(NodeEditorTest, HoverAnswersLeaveTheirOutputsWhenNothingIsHovered) {
    // -7 is no id in the graph, so an output still holding it was not written.
    int node = -7, link = -7, pin = -7;
    bool editor = true;
    run({at({600, 200})}, [&](size_t) {
        editor = tdc::imgui::imnodes_is_editor_hovered();
        EXPECT_FALSE(tdc::imgui::imnodes_is_node_hovered(&node));
        EXPECT_FALSE(tdc::imgui::imnodes_is_link_hovered(&link));
        EXPECT_FALSE(tdc::imgui::imnodes_is_pin_hovered(&pin));
    });
    EXPECT_TRUE(editor);
    EXPECT_EQ(node, -7);
    EXPECT_EQ(link, -7);
    EXPECT_EQ(pin, -7);
    run({at({60, 50})}, [&](size_t) { EXPECT_TRUE(tdc::imgui::imnodes_is_node_hovered(&node)); });
    EXPECT_EQ(node, 1);
}

// Misuse of the scopes, each in a frame of its own: refused with its trace, and the next frame
// draws the graph as a clean one does.
TEST_F(NodeEditorTest, ScopesOutOfPlaceAreRefusedAndTheNextFrameIsClean) {
    // One misuse a row. The function runs inside an open GUI window, and the trace is a part of
    // the text that the refusal must leave.
    struct Row {
        const char* what;
        std::function<void()> misuse;
        const char* trace;
    };
    using namespace tdc::imgui;
    const std::vector<Row> rows = {
        {"an attribute outside a node",
         [] {
             imnodes_begin_node_editor();
             imnodes_begin_input_attribute(1, 0);
             imnodes_end_node_editor();
         },
         "no node is open"},
        {"end_node twice",
         [] {
             imnodes_begin_node_editor();
             imnodes_begin_node(1);
             imnodes_end_node();
             imnodes_end_node();
             imnodes_end_node_editor();
         },
         "no node is open to end"},
        {"a node outside the editor", [] { imnodes_begin_node(1); }, "no node editor is open"},
        {"a node in a node",
         [] {
             imnodes_begin_node_editor();
             imnodes_begin_node(1);
             imnodes_begin_node(2);
             // The editor is ended with node 1 still open, so this end has to close the node as
             // well.
             imnodes_end_node_editor();
         },
         "a node inside a node is refused"},
        {"a missing end_node_editor",
         [] {
             imnodes_begin_node_editor();
             imnodes_begin_node(1);
             // Attribute, node and editor all stay open here, and the end of the GUI window around
             // them has to clear them up.
             imnodes_begin_output_attribute(2, 0);
         },
         "a node editor was left open"},
        {"a link to a missing attribute",
         [] {
             imnodes_begin_node_editor();
             imnodes_link(5, 11, 99);
             imnodes_end_node_editor();
         },
         "which this frame did not submit"},
        {"a node id twice",
         [] {
             imnodes_begin_node_editor();
             // -1 serves as an ordinary id here: the refusal concerns the repeat, not the negative
             // number.
             imnodes_begin_node(-1);
             imnodes_end_node();
             imnodes_begin_node(-1);
             imnodes_end_node_editor();
         },
         "node -1 was submitted already"},
        {"an attribute id twice",
         [] {
             imnodes_begin_node_editor();
             imnodes_begin_node(1);
             imnodes_begin_input_attribute(0, 0);
             imnodes_end_input_attribute();
             // Input and output attributes share one set of ids, so an output cannot reuse the 0
             // of an input.
             imnodes_begin_output_attribute(0, 0);
             imnodes_end_node_editor();
         },
         "attribute 0 was submitted already"},
        {"a link inside a node",
         [] {
             imnodes_begin_node_editor();
             imnodes_begin_node(2147483647);
             imnodes_link(1, 2, 3);
             imnodes_end_node();
             imnodes_end_node_editor();
         },
         "a link inside a node is refused"},
        {"the editor's window ended by a script's end of a child",
         [] {
             imnodes_begin_node_editor();
             // This ends the editor's own child window behind its back, so the calls after it find
             // another window current.
             end_child();
             imnodes_begin_node(1);
             imnodes_end_node_editor();
         },
         "the node editor's window is not the current GUI window"},
        {"an end with nothing begun", [] { imnodes_end_node_editor(); }, "no node editor is open to end"},
        {"a pop without a push", [] { imnodes_pop_color_style(); }, "no node-editor colour is pushed"},
        {"an unknown colour", [] { imnodes_push_color_style(99, nullptr); }, "99 is no node-editor colour"},
        {"an unknown style variable", [] { imnodes_push_style_var(-1, 1.0f); }, "-1 is no node-editor style"},
        {"a title bar ended unbegun",
         [] {
             imnodes_begin_node_editor();
             imnodes_begin_node(1);
             imnodes_end_node_title_bar();
             imnodes_end_node();
             imnodes_end_node_editor();
         },
         "no title bar is open to end"},
    };
    window_ = open_window(&renderer_);
    GuiDriver driver(renderer_, window_, 640, 480);
    driver.run(1, [](size_t) { graph(true); });
    // The reference is the second frame, drawn without placing the nodes, just as the frame after
    // each misuse is.
    const tdc::OverlayBatch clean = driver.run(1, [](size_t) { graph(false); })[0];
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        tdn::failure_traces_reset();
        // The traces are kept across the rows, so the count must rise from here; merely finding
        // the text could be an earlier row's doing.
        const int before = traces_.count(r.trace);
        // The layer's window: its end is refused while the editor's window is open in it.
        driver.run(1, [&](size_t) {
            tdc::imgui::begin_v2("misuse", 0, nullptr);
            r.misuse();
            tdc::imgui::end();
        });
        EXPECT_GT(traces_.count(r.trace), before) << r.trace;
        const tdc::OverlayBatch next = driver.run(1, [](size_t) { graph(false); })[0];
        // A scope, colour or node left over from the misuse would change what the same graph
        // draws, and so these counts.
        EXPECT_EQ(gui_test::vertex_count(next), gui_test::vertex_count(clean));
        EXPECT_EQ(gui_test::command_count(next), gui_test::command_count(clean));
    }
}

// One frame past each capacity: the node, attribute and link past it are refused, traced once;
// positions past the remembered count forget the longest unused node first; and the selection holds
// at most that many nodes.
TEST_F(NodeEditorTest, CapacitiesRefuseWhatComesPastThemAndPositionsForgetTheOldestFirst) {
    using namespace tdc::imgui;
    tdc::Journal::get().enable(false);
    window_ = open_window(&renderer_);
    GuiDriver driver(renderer_, window_, 640, 480);
    // Submits count nodes from first on. The attribute ids n * 4 + a are distinct for up to four
    // attributes a node; a fifth is free on the last node alone, where 65535 * 4 + 4 = 262144
    // follows the highest id in use.
    const auto nodes = [](int first, int count, int attributes) {
        for (int n = first; n < first + count; ++n) {
            imnodes_begin_node(n);
            for (int a = 0; a < attributes; ++a) {
                imnodes_begin_input_attribute(n * 4 + a, 0);
                imnodes_end_input_attribute();
            }
            imnodes_end_node();
        }
    };
    int submitted = 0;
    driver.run(1, [&](size_t) {
        ImGui::Begin("capacity");
        imnodes_begin_node_editor();
        // The last node's fifth attribute is one past the attributes' capacity.
        nodes(0, static_cast<int>(kMaxFrameNodes) - 1, 4);
        nodes(static_cast<int>(kMaxFrameNodes) - 1, 1, 5);
        imnodes_begin_node(-5);  // past the nodes' capacity
        imnodes_end_node();
        // The <= submits one link more than fit. All join attributes 0 and 4, the first ones of
        // nodes 0 and 1, since links are told apart by their ids and may share their ends.
        for (int l = 0; l <= static_cast<int>(kMaxFrameLinks); ++l) imnodes_link(l, 0, 4);
        imnodes_end_node_editor();
        ImGui::End();
        float xy[2] = {-1, -1};
        imnodes_get_node_grid_space_pos(-5, xy);
        submitted = xy[0] == -1.0f ? 0 : 1;
    });
    EXPECT_EQ(submitted, 0) << "the refused node is not remembered";
    // Each capacity is passed by exactly one item, the node -5, the fifth attribute of the last
    // node and the last link.
    EXPECT_EQ(traces_.count("more than 65536 nodes in one frame"), 1);
    EXPECT_EQ(traces_.count("more than 262144 links in one frame"), 1);
    EXPECT_EQ(traces_.count("more than 262144 attributes in one frame"), 1);
    tdn::failure_traces_reset();
    // Node 0 goes unused in the next frame; a new node's position then forgets it, and only it.
    driver.run(1, [&](size_t) {
        ImGui::Begin("capacity");
        imnodes_begin_node_editor();
        // Nodes 1 to 65535 are submitted again, which makes node 0 the one unused for longest.
        nodes(1, static_cast<int>(kMaxFrameNodes) - 1, 0);
        imnodes_end_node_editor();
        ImGui::End();
        // The memory is full, so this new id needs a place, and node 0 gives up its own.
        imnodes_set_node_grid_space_pos(70000, 5, 5);
        float xy[2] = {-1, -1};
        imnodes_get_node_grid_space_pos(0, xy);
        EXPECT_EQ(xy[0], -1.0f) << "node 0 forgotten";
        imnodes_get_node_grid_space_pos(1, xy);
        // Node 1 was never placed, so a remembered position reads 0, whereas a forgotten one would
        // leave the -1.
        EXPECT_EQ(xy[0], 0.0f) << "node 1 kept";
        imnodes_get_node_grid_space_pos(70000, xy);
        EXPECT_EQ(xy[0], 5.0f);
        // The selection holds as many ids as positions are remembered.
        for (int n = 0; n <= static_cast<int>(kMaxRememberedNodes); ++n) imnodes_select_node(n);
        EXPECT_EQ(imnodes_num_selected_nodes(), static_cast<int>(kMaxRememberedNodes));
        EXPECT_FALSE(imnodes_is_node_selected(static_cast<int>(kMaxRememberedNodes)));
    });
    EXPECT_EQ(traces_.count("65536 nodes are selected already"), 1);
}

TEST_F(NodeEditorTest, OutsideAFrameEveryCallDoesNothingAndAnswersItsFailure) {
    window_ = open_window(&renderer_);
    GuiDriver driver(renderer_, window_, 640, 480);
    // One proper frame first, so that node 1 has a position and the calls below fail for want of a
    // frame, not of a node.
    driver.run(1, [](size_t) { graph(true); });
    int id = -5;
    float xy[2] = {-5, -5};
    tdc::imgui::imnodes_begin_node_editor();
    tdc::imgui::imnodes_get_node_grid_space_pos(1, xy);
    EXPECT_FALSE(tdc::imgui::imnodes_is_node_hovered(&id));
    EXPECT_EQ(tdc::imgui::imnodes_num_selected_nodes(), 0);
    // The -5 values set above are still there: a refused getter leaves its outputs untouched.
    EXPECT_EQ(xy[0], -5.0f);
    EXPECT_EQ(id, -5);
    EXPECT_TRUE(traces_.contains("outside a GUI frame"));
}

}  // namespace
