#pragma once
// The node editor: our own node graphs over ImGui's draw lists, one editor per GUI context (its
// state lives in the context's add-on slot and goes with the context). Every operation works on
// the calling thread's selected context inside its open frame; outside one it does nothing and
// answers its failure value (false, 0, or outputs left alone), traced.
//
// Scopes. begin/end_node_editor, begin/end_node, begin/end_node_title_bar and begin/end_input or
// output_attribute pair up as their names say. The editor opens inside the current GUI window and
// fills its free content region; nodes open only in the editor, title bars and attributes only in
// a node (one at a time), links only in the editor, outside any node. A call out of its scope, an
// end without its begin, a second node or link of one id in a frame, and a node, attribute or link
// past the frame's capacity are refused with a trace. end_node_editor closes what is still open
// in it; an editor left open at frame end is closed before ImGui ends the frame.
//
// Ids are the caller's integers (any value). Nodes keep their grid-space position across frames:
// a new node starts at the grid's origin, or where a set-position call put it (also before its
// first submission); at most kMaxRememberedNodes positions are kept, the longest unused forgotten
// first. A node's size follows its contents. A node not submitted in a frame is not drawn and keeps
// its position and selection.
//
// Spaces: screen space is GUI pixels; editor space is relative to the editor's top-left corner;
// grid space is editor space minus the panning. Calls that convert between them use the corner of
// the last editor begun in the context.
//
// Pins: the second integer of the attribute calls is the pin's shape: 0 circle, 1 filled circle,
// 2 triangle, 3 filled triangle, 4 square, 5 filled square (others 1). Input pins sit on a node's
// left edge, output pins on its right edge, each level with its attribute's middle.
//
// Interaction, read from the frame's mouse at end_node_editor:
// - a left click on a node selects it alone (Ctrl: adds it); dragging it moves every selected node
//   that is draggable by the mouse's travel;
// - a left click on a link selects it alone (Ctrl: adds it);
// - a left drag on empty canvas draws a box; the nodes and links it touches are selected (Ctrl:
//   added to the selection there was);
// - the middle button drags the view (panning);
// - a left drag from a pin starts a link; released over a pin of the other kind (input against
//   output) it is created, anywhere else it is dropped; a Ctrl-drag from an input pin that holds a
//   link detaches that link (destroyed) and drags it from its output pin;
// - a click in the minimap centres the view on that point of the graph.
// Events and hover answers are made at end_node_editor and answer for the last editor ended in
// the context until the next editor begins.
//
// Links are cubic curves from an output pin rightwards to an input pin leftwards; a link whose
// attributes were not both submitted in the frame is refused with a trace and not drawn.
//
// Styles, on stacks that end_node_editor empties (a pop without a push does nothing, traced); a
// node, attribute or link takes those in effect when it is submitted, the grid those at the
// editor's begin, the minimap and the box selector those at its end:
// colours (r, g, b, a floats, each held to 0..1) 0 node background, 1 node hovered, 2 node
// selected, 3 node outline, 4 title bar, 5 title bar hovered, 6 title bar selected, 7 link, 8 link
// hovered, 9 link selected, 10 pin, 11 pin hovered, 12 box selector, 13 box selector outline,
// 14 grid background, 15 grid line, 16 minimap background; variables 0 grid spacing (4 to 4,096),
// 1 node corner rounding (0 to 64), 2 node padding (0 to 256), 3 node border thickness (0 to 64),
// 4 link thickness (0.5 to 64), 5 pin radius (1 to 64), each held to its range. Unknown items,
// and values that are not finite, are refused with a trace.
//
// Selection: the ids of the selected nodes and links, each in the order they were selected (a
// box adds in submission order); at most kMaxRememberedNodes nodes and kMaxFrameLinks links, a
// selection past that refused with a trace. Ids need not name a submitted node or link.
//
// Test seam: while the journal is on every operation records "imgui.imnodes_<op> <arguments>".

namespace tdc::imgui {

inline constexpr unsigned kMaxFrameNodes = 65536;
inline constexpr unsigned kMaxFrameAttributes = 262144;
inline constexpr unsigned kMaxFrameLinks = 262144;
inline constexpr unsigned kMaxRememberedNodes = 65536;
inline constexpr int kNodeColorCount = 17;
inline constexpr int kNodeStyleVarCount = 6;

void imnodes_begin_node_editor();
void imnodes_end_node_editor();
void imnodes_begin_node(int id);
void imnodes_end_node();
void imnodes_begin_node_title_bar();
void imnodes_end_node_title_bar();
void imnodes_begin_output_attribute(int id, int shape);
void imnodes_end_output_attribute();
void imnodes_begin_input_attribute(int id, int shape);
void imnodes_end_input_attribute();
// A link of that id from the start attribute to the end one (an output and an input, either way).
void imnodes_link(int id, int start_attribute, int end_attribute);

// Positions of a node, set (x, y not finite or past 1,000,000 in magnitude: refused) and read
// (two floats written to xy; (0, 0) kept for a node never placed).
void imnodes_set_node_screen_space_pos(int node, float x, float y);
void imnodes_set_node_editor_space_pos(int node, float x, float y);
void imnodes_set_node_grid_space_pos(int node, float x, float y);
void imnodes_get_node_screen_space_pos(int node, float* xy);
void imnodes_get_node_editor_space_pos(int node, float* xy);
void imnodes_get_node_grid_space_pos(int node, float* xy);
// Whether dragging moves the node (true until set).
void imnodes_set_node_draggable(int node, bool draggable);

// Hover answers of the last editor ended: the id written only when true.
bool imnodes_is_editor_hovered();
bool imnodes_is_node_hovered(int* node);
bool imnodes_is_link_hovered(int* link);
bool imnodes_is_pin_hovered(int* attribute);

// The live selection. get_selected_* writes num_selected_* ids.
int imnodes_num_selected_nodes();
int imnodes_num_selected_links();
void imnodes_get_selected_nodes(int* ids);
void imnodes_get_selected_links(int* ids);
void imnodes_clear_nodes_selection();
void imnodes_clear_links_selection();
void imnodes_select_node(int node);
void imnodes_clear_node_selection(int node);
bool imnodes_is_node_selected(int node);
void imnodes_select_link(int link);
void imnodes_clear_link_selection(int link);
bool imnodes_is_link_selected(int link);

// Link events of the last editor ended; outputs are written only when true.
// started: the pin the drag began at (for a detached link, its output pin).
bool imnodes_is_link_started(int* attribute);
// dropped: the start pin of a drag released away from a fitting pin; a drag of a detached link
// counts only when `including_detached` is set.
bool imnodes_is_link_dropped(int* attribute, bool including_detached);
// created: the pin the drag began at and the pin it was released on.
bool imnodes_is_link_created(int* start_attribute, int* end_attribute);
bool imnodes_is_link_created_v2(int* start_node, int* start_attribute, int* end_node, int* end_attribute);
// destroyed: the link detached from its input pin.
bool imnodes_is_link_destroyed(int* link);

void imnodes_push_color_style(int item, const float* rgba);
void imnodes_pop_color_style();
void imnodes_push_style_var(int item, float value);
void imnodes_pop_style_var();

// The minimap of the editor now open, drawn at its end: `size` the fraction of the editor's
// width and height it takes, 0.05 to 0.95 (held; not finite: 0.2); location 0 lower-left,
// 1 lower-right, 2 upper-left, 3 upper-right (others 1).
void imnodes_minimap(float size, int location);

}  // namespace tdc::imgui
