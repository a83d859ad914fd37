// The node editor's exports over the core library's GUI layer, and the selection buffers of the
// current window through which callers fetch the selected ids one at a time.

#include "api/ui/imgui/imgui_select.h"
#include "engine/failure_trace.h"
#include "tdc/imgui_nodes.h"
#include "tdn/imgui_nodes.h"

namespace {

// The window's snapshot of the live selection: reallocated only when the count changed.
void read_selection(tdn::IdSnapshot& buffer, int (*count)(), void (*copy)(int*)) {
    // The copy callback is given no length, so the array must be sized from a count taken just
    // before it. Nothing that could alter the selection may come between the two.
    const int live = count();
    const u32 n = live > 0 ? static_cast<u32>(live) : 0u;
    // A missing array forces an allocation on the first read, even for a count of 0. After that 3
    // ids followed by 3 others reuse the array and overwrite it, while 3 followed by 2 make a new
    // one.
    if (!buffer.ids || n != buffer.count) {
        buffer.ids.reset(new i32[n]);
        buffer.count = n;
    }
    // With nothing selected the copy is skipped, and the count of 0 makes fetch refuse every
    // index.
    if (n > 0) copy(buffer.ids.get());
}

// Reads from the snapshot, not from the live selection, so a walk stays consistent while the
// selection changes. With a count of 3, indexes 0 to 2 give ids and index 3 gives false, which
// ends the loop.
bool fetch(const tdn::IdSnapshot& buffer, int index, int* id) {
    // An index past the end answers the end of a walk; a missing output is the caller's fault.
    if (!id) return TDN_FAIL("no place for the selected id");
    // These cases answer false without a trace and leave *id as it was. They include a snapshot
    // that has not been read yet.
    if (!buffer.ids || buffer.count == 0 || index < 0 || static_cast<u32>(index) >= buffer.count)
        return false;
    *id = buffer.ids[static_cast<u32>(index)];
    return true;
}

// The current window with its GUI selected; null (traced) without one.
tdn::Window3d* current_window() {
    // The snapshots are members of the window, so the callers below need the pointer itself and
    // must test it. The plain exports want just the side effect of selecting the GUI and drop the
    // answer.
    tdn::Window3d* w = tdn::imgui_select_window(0);
    if (!w) TDN_FAIL("no current window: the node editor's selection buffers are the window's");
    return w;
}

}  // namespace

// The core calls take no window, so the window's GUI has to be selected first; in the other order
// a call would act on whichever GUI was selected before. The exports below keep this order.
void tdn_imgui_imnodes_begin_node_editor() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_begin_node_editor();
}

// Closes the scope opened by begin_node_editor. In imnodes nodes and links are submitted between
// the two, while hover, selection and link events are asked for after the end.
void tdn_imgui_imnodes_end_node_editor() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_end_node_editor();
}

// The id is the caller's own and has to stay the same from frame to frame, since imnodes keeps a
// node's position and selection under it.
void tdn_imgui_imnodes_begin_node(int id) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_begin_node(id);
}

void tdn_imgui_imnodes_end_node() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_end_node();
}

void tdn_imgui_imnodes_begin_node_title_bar() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_begin_node_title_bar();
}

void tdn_imgui_imnodes_end_node_title_bar() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_end_node_title_bar();
}

// Attribute ids are what links connect, so they must be unique across the editor, not just within
// one node.
void tdn_imgui_imnodes_begin_output_attribute(int id, int shape) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_begin_output_attribute(id, shape);
}

void tdn_imgui_imnodes_end_output_attribute() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_end_output_attribute();
}

void tdn_imgui_imnodes_begin_input_attribute(int id, int shape) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_begin_input_attribute(id, shape);
}

void tdn_imgui_imnodes_end_input_attribute() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_end_input_attribute();
}

// Joins two attributes, not two nodes. All three parameters are ints, so a swapped order would
// still compile. As with nodes, the link has to be submitted again in each frame in which it
// should appear.
void tdn_imgui_imnodes_link(int id, int start_attribute, int end_attribute) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_link(id, start_attribute, end_attribute);
}

// The three position spaces differ by their origin. With the canvas at (100, 100) on screen and a
// panning of (20, 0), screen (150, 130) is editor (50, 30) and grid (30, 30). Grid positions do
// not change when the user pans, which makes them the ones to save.
void tdn_imgui_imnodes_set_node_screen_space_pos(int node, float x, float y) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_set_node_screen_space_pos(node, x, y);
}

void tdn_imgui_imnodes_set_node_editor_space_pos(int node, float x, float y) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_set_node_editor_space_pos(node, x, y);
}

void tdn_imgui_imnodes_set_node_grid_space_pos(int node, float x, float y) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_set_node_grid_space_pos(node, x, y);
}

// xy must point to two floats, x first; the setters take the same pair as separate values.
void tdn_imgui_imnodes_get_node_screen_space_pos(int node, float* xy) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_get_node_screen_space_pos(node, xy);
}

void tdn_imgui_imnodes_get_node_editor_space_pos(int node, float* xy) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_get_node_editor_space_pos(node, xy);
}

void tdn_imgui_imnodes_get_node_grid_space_pos(int node, float* xy) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_get_node_grid_space_pos(node, xy);
}

void tdn_imgui_imnodes_set_node_draggable(int node, bool draggable) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_set_node_draggable(node, draggable);
}

bool tdn_imgui_imnodes_is_editor_hovered() {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_editor_hovered();
}

// Read the id only after a true answer; without a hovered node there is none to report.
bool tdn_imgui_imnodes_is_node_hovered(int* node) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_node_hovered(node);
}

bool tdn_imgui_imnodes_is_link_hovered(int* link) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_link_hovered(link);
}

bool tdn_imgui_imnodes_is_pin_hovered(int* attribute) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_pin_hovered(attribute);
}

// Counts the live selection, which can differ from the snapshot that get_selected_node walks until
// the snapshot is read again.
int tdn_imgui_imnodes_num_selected_nodes() {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_num_selected_nodes();
}

// Call this once before a walk. With nodes 4 and 9 selected, get_selected_node then gives one of
// them at index 0, the other at index 1, and false at index 2.
void tdn_imgui_imnodes_read_selected_nodes() {
    if (tdn::Window3d* w = current_window())
        read_selection(w->imnodes_selected_nodes, tdc::imgui::imnodes_num_selected_nodes,
                       tdc::imgui::imnodes_get_selected_nodes);
}

// False can mean the end of the walk, a missing window or a null output; the last two are traced.
bool tdn_imgui_imnodes_get_selected_node(int index, int* node) {
    tdn::Window3d* w = current_window();
    return w && fetch(w->imnodes_selected_nodes, index, node);
}

int tdn_imgui_imnodes_num_selected_links() {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_num_selected_links();
}

// Links have a snapshot of their own, so reading them leaves a walk over the nodes undisturbed.
void tdn_imgui_imnodes_read_selected_links() {
    if (tdn::Window3d* w = current_window())
        read_selection(w->imnodes_selected_links, tdc::imgui::imnodes_num_selected_links,
                       tdc::imgui::imnodes_get_selected_links);
}

bool tdn_imgui_imnodes_get_selected_link(int index, int* link) {
    tdn::Window3d* w = current_window();
    return w && fetch(w->imnodes_selected_links, index, link);
}

// Clears the live selection alone. The window's snapshot keeps the old ids until the next
// read_selected_nodes, and the same holds for the other calls here that change a selection.
void tdn_imgui_imnodes_clear_nodes_selection() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_clear_nodes_selection();
}

void tdn_imgui_imnodes_clear_links_selection() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_clear_links_selection();
}

// Adds to the selection rather than replacing it; clear the selection first to have this node
// alone. imnodes itself expects a node that is not selected yet.
void tdn_imgui_imnodes_select_node(int node) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_select_node(node);
}

void tdn_imgui_imnodes_clear_node_selection(int node) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_clear_node_selection(node);
}

bool tdn_imgui_imnodes_is_node_selected(int node) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_node_selected(node);
}

void tdn_imgui_imnodes_select_link(int link) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_select_link(link);
}

void tdn_imgui_imnodes_clear_link_selection(int link) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_clear_link_selection(link);
}

bool tdn_imgui_imnodes_is_link_selected(int link) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_link_selected(link);
}

bool tdn_imgui_imnodes_is_link_started(int* attribute) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_link_started(attribute);
}

bool tdn_imgui_imnodes_is_link_dropped(int* attribute, bool including_detached) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_link_dropped(attribute, including_detached);
}

// Reports a link the user has just drawn, but does not keep it: the caller has to store the pair
// and submit it through imnodes_link from then on.
bool tdn_imgui_imnodes_is_link_created(int* start_attribute, int* end_attribute) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_link_created(start_attribute, end_attribute);
}

// Also gives the nodes that own the two attributes, which spares the caller a lookup from
// attribute to node.
bool tdn_imgui_imnodes_is_link_created_v2(int* start_node, int* start_attribute, int* end_node,
                                          int* end_attribute) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_link_created_v2(start_node, start_attribute, end_node, end_attribute);
}

// The counterpart of is_link_created: the caller drops the reported link from its own store, or it
// would be submitted again in the next frame.
bool tdn_imgui_imnodes_is_link_destroyed(int* link) {
    tdn::imgui_select_window(0);
    return tdc::imgui::imnodes_is_link_destroyed(link);
}

// Reads the colour from an array of four floats. Every push needs a matching pop_color_style, or
// the colour stays in force for what is drawn later.
void tdn_imgui_imnodes_push_color_style(int item, float* rgba) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_push_color_style(item, rgba);
}

void tdn_imgui_imnodes_pop_color_style() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_pop_color_style();
}

// Style variables have a stack apart from the colours, so pop_style_var is the call that undoes
// this one.
void tdn_imgui_imnodes_push_style_var(int item, float value) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_push_style_var(item, value);
}

void tdn_imgui_imnodes_pop_style_var() {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_pop_style_var();
}

// imnodes takes the size as a fraction of the editor, so 0.2 is a fifth of it, and wants the call
// inside the editor scope, after the nodes.
void tdn_imgui_imnodes_minimap(float size, int location) {
    tdn::imgui_select_window(0);
    tdc::imgui::imnodes_minimap(size, location);
}
