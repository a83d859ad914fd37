// The node editor's model: its scopes, the frame's nodes, attributes and links, remembered
// positions, the selection, the style stacks and the answers of the last editor ended.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "node_editor.h"

namespace tdc::imgui {

namespace nodes {

namespace {

// The limit holds for the colour stack and the variable stack separately: 1024 entries fit in
// either, and the push after that is refused.
constexpr size_t kMaxStyleStack = 1024;

// Indexed by the item number that imnodes_push_color_style takes, so the order here has to follow
// the numbering of the colour items. A new item needs its default at the same place.
constexpr ImU32 kDefaultColors[kNodeColorCount] = {
    IM_COL32(50, 50, 50, 255),    IM_COL32(75, 75, 75, 255),   IM_COL32(75, 75, 75, 255),
    IM_COL32(100, 100, 100, 255), IM_COL32(41, 74, 122, 255),  IM_COL32(66, 150, 250, 255),
    IM_COL32(66, 150, 250, 255),  IM_COL32(61, 133, 224, 200), IM_COL32(66, 150, 250, 255),
    IM_COL32(66, 150, 250, 255),  IM_COL32(53, 150, 250, 180), IM_COL32(53, 150, 250, 255),
    IM_COL32(61, 133, 224, 30),   IM_COL32(61, 133, 224, 150), IM_COL32(40, 40, 50, 200),
    IM_COL32(200, 200, 200, 40),  IM_COL32(25, 25, 25, 150),
};
// Defaults, lower bounds and upper bounds share one index, the item number of
// imnodes_push_style_var. Entry 2 is the padding between a node's contents and its border: 8 by
// default, held within 0 to 256 when pushed.
constexpr f32 kDefaultVars[kNodeStyleVarCount] = {24.0f, 4.0f, 8.0f, 1.0f, 3.0f, 4.0f};
constexpr f32 kVarMin[kNodeStyleVarCount] = {4.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f};
constexpr f32 kVarMax[kNodeStyleVarCount] = {4096.0f, 64.0f, 256.0f, 64.0f, 64.0f, 64.0f};

// The editor places its contents from its own origin and panning, so ImGui must neither scroll the
// child nor let a drag inside it move the window.
constexpr int kEditorChildFlags =
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoMove;

// Whether the editor is open and its window is ImGui's current one (a window a script began
// inside it, or ended it with, leaves it out of reach).
bool live(const Editor& e) { return e.open && current_window() == e.child; }

// Gives nullptr in three cases: the scope was refused (nothing is traced here), no editor is open,
// or another window is current. Past this check the caller may submit ImGui items into the
// editor's child.
Editor* open_editor(GuiScope& scope, const char* site) {
    Editor* e = editor_of(scope);
    if (!e) return nullptr;
    if (!e->open) {
        fail(site, "no node editor is open");
        return nullptr;
    }
    if (!live(*e)) {
        fail(site, "the node editor's window is not the current GUI window");
        return nullptr;
    }
    return e;
}

// The open editor outside any node.
Editor* editor_outside_node(GuiScope& scope, const char* site, const char* what) {
    Editor* e = open_editor(scope, site);
    if (e && e->node >= 0) {
        fail(site, "%s inside a node is refused", what);
        return nullptr;
    }
    return e;
}

// The open node outside title bars and attributes.
Editor* open_node(GuiScope& scope, const char* site) {
    Editor* e = open_editor(scope, site);
    if (!e) return nullptr;
    // The comma drops what fail returns and yields the nullptr this function has to give.
    if (e->node < 0) return fail(site, "no node is open"), nullptr;
    if (e->title_open) return fail(site, "a node's title bar is open"), nullptr;
    if (e->attribute >= 0) return fail(site, "an attribute is open"), nullptr;
    return e;
}

// Whether no scope of the GUI begun since `at` is still open.
bool inner_clean(const Context& c, size_t at) { return c.pairs.size() == at; }

// Once EndGroup has run, the group itself is ImGui's last item, so the item rectangle is the
// bounding box, in screen coordinates, of what was submitted since BeginGroup.
void end_group_rect(ImVec2* min, ImVec2* max) {
    ImGui::EndGroup();
    *min = ImGui::GetItemRectMin();
    *max = ImGui::GetItemRectMax();
}

// Compares with the mark taken at the node's start. That mark serves here too, because beginning
// an attribute or a title bar calls ImGui's BeginGroup directly and adds no entry to the pairs.
// When refused, nothing has been changed and a later end can still succeed.
bool close_attribute(Editor& e, const Context& c, const char* site) {
    if (!inner_clean(c, e.pairs_at_node))
        return fail(site, "a GUI scope begun inside the attribute is still open: it stays open");
    ImVec2 min, max;
    end_group_rect(&min, &max);
    // Only the height of the pin is known yet: an attribute spanning y 100 to 120 gives 110. Its x
    // depends on the node's final width and is filled in by close_node.
    e.attributes[static_cast<size_t>(e.attribute)].mid_y = (min.y + max.y) * 0.5f;
    e.attribute = -1;
    return true;
}

// Ends the title's group and records how far down the title reaches. Like close_attribute, it
// leaves the title bar open when an inner scope is still open.
bool close_title(Editor& e, const Context& c, const char* site) {
    if (!inner_clean(c, e.pairs_at_node))
        return fail(site, "a GUI scope begun inside the title bar is still open: it stays open");
    ImVec2 min, max;
    end_group_rect(&min, &max);
    FrameNode& n = e.nodes[static_cast<size_t>(e.node)];
    n.has_title = true;
    // Padding comes from the style the node was begun with, not from what has been pushed since. A
    // title ending at y 130 with padding 8 gives 138.
    n.title_max_y = max.y + style_at(e, n.style).vars[2];
    e.title_open = false;
    return true;
}

// Ends the node's group, derives its rectangle and pins, and draws its body. An attribute's or
// title's group lies inside the node's group, so it has to be ended first; open_node keeps the two
// from being open together. A false result means that the node is still open and e.node still
// names it.
bool close_node(Editor& e, const Context& c, const char* site) {
    if (e.attribute >= 0) {
        fail(site, "an attribute was left open: ended");
        if (!close_attribute(e, c, site)) return false;
    }
    if (e.title_open) {
        fail(site, "a title bar was left open: ended");
        if (!close_title(e, c, site)) return false;
    }
    if (!inner_clean(c, e.pairs_at_node))
        return fail(site, "a GUI scope begun inside the node is still open: the node stays open");
    ImVec2 min, max;
    end_group_rect(&min, &max);
    // Undoes imnodes_begin_node in reverse: the group was begun after the ID was pushed, so it
    // ends before the ID is popped.
    ImGui::PopID();
    FrameNode& n = e.nodes[static_cast<size_t>(e.node)];
    const f32 pad = style_at(e, n.style).vars[2];
    // The contents were started one padding in from the node's corner, so taking it off again
    // restores that corner. Contents from x 108 to 200 with padding 8 make a node from 100 to 208.
    n.min = ImVec2(min.x - pad, min.y - pad);
    n.max = ImVec2(max.x + pad, max.y + pad);
    // Without a title bar the title's lower edge equals the node's top, which leaves it no height.
    if (!n.has_title) n.title_max_y = n.min.y;
    // Nodes do not nest and attributes are begun only inside a node, so a node's attributes lie
    // next to each other in e.attributes, from first_attribute up to but not including
    // attribute_end.
    n.attribute_end = e.attributes.size();
    for (size_t i = n.first_attribute; i < n.attribute_end; ++i) {
        FrameAttribute& a = e.attributes[i];
        // Input pins sit on the node's left edge and the others on its right edge, at the mid
        // height close_attribute stored.
        a.pin = ImVec2(a.kind == PinKind::input ? n.min.x : n.max.x, a.mid_y);
    }
    // The body can be drawn only now that its size is known, after the contents. Drawing it into a
    // channel of its own lets the channel order, not the order of submission, decide what ends up
    // on top.
    e.splitter.SetCurrentChannel(e.split_list, kChannelNodes);
    draw_node(e, e.split_list, n);
    e.node = -1;
    return true;
}

// Puts back the saved values from the newest push to the oldest, so that the value from before the
// first push wins. If a variable at 24 was pushed to 30 and then to 40, the stack holds 24 and 30:
// undoing sets 30, then 24. The colour and variable stacks hold separate arrays, so their order
// between each other does not matter.
void pop_styles(Editor& e, const char* site) {
    if (!e.color_stack.empty() || !e.var_stack.empty())
        fail(site, "node-editor styles pushed and not popped: popped");
    for (size_t i = e.color_stack.size(); i-- > 0;) e.colors[e.color_stack[i].item] = e.color_stack[i].color;
    for (size_t i = e.var_stack.size(); i-- > 0;) e.vars[e.var_stack[i].item] = e.var_stack[i].var;
    e.color_stack.clear();
    e.var_stack.clear();
    // Set even when nothing was popped; the cost is at most one more snapshot.
    e.style_changed = true;
}

// Callback for ImGui's recovery, which hands back its user pointer as the first argument; here
// that is the site name. A message longer than 255 characters is cut.
void recovered(void* site, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    fail(static_cast<const char*>(site), "left open in the node editor: %s", text);
}

// Ends the editor's child window, which is ImGui's current one: what a script left open inside it
// is closed first (traced), and the context's open pairs from the child's on are forgotten.
void leave_child(Context& c, const char* site) {
    // After the loop, `at` is one past the innermost child pair, or 0 if there is none. For pairs
    // x, child, y it stops at 2: the entries at 1 and 2 are then uncounted and the list is cut
    // back to x.
    size_t at = c.pairs.size();
    while (at > 0 && c.pairs[at - 1] != Pair::child) --at;
    // Recovery must come before EndChild, which expects the groups, IDs and other stacks begun
    // inside the window to be balanced. The cast only fits the callback's user pointer; recovered
    // reads the name and does not write to it.
    ImGui::ErrorCheckEndWindowRecover(recovered, const_cast<char*>(site));
    ImGui::EndChild();
    // With no child pair recorded there is nothing to forget, and `at - 1` below would wrap
    // around.
    if (at == 0) return;
    // The depth counters count open pairs by kind, so they have to go down together with the
    // entries removed from the list.
    for (size_t i = at - 1; i < c.pairs.size(); ++i) --c.depths[static_cast<size_t>(c.pairs[i])];
    c.pairs.resize(at - 1);
}

// The frame-end hook: an editor left open is closed before ImGui ends the frame.
void close_left_open(Context& c) {
    Editor& e = context_slot<Editor>(c);
    // An editor left open is ended as a normal one, with its interaction and links. Otherwise
    // styles pushed outside an editor are undone here, so that they do not carry over into the
    // next frame.
    if (e.open) {
        fail("frame_end", "a node editor was left open: ended");
        close_editor(e, c, "frame_end", true);
    } else if (!e.color_stack.empty() || !e.var_stack.empty()) {
        pop_styles(e, "frame_end");
    }
}
// The initialiser exists for its side effect: it registers the hook while the program's statics
// are initialised, and the comma gives the constant its value.
[[maybe_unused]] const bool hooked = (add_frame_end_hook("node editor", close_left_open), true);

// Drops what the previous editor submitted and answered. The remembered nodes, the selections, the
// panning and the pushed styles are left alone. A second editor begun in the same ImGui frame
// clears the first one's answers as well.
void begin_frame_state(Editor& e) {
    // Counts editors begun, not ImGui frames. NodeMemory::last_used is stamped from it and decides
    // which node is forgotten first.
    ++e.frame;
    e.nodes.clear();
    e.attributes.clear();
    e.links.clear();
    e.node_index.clear();
    e.attribute_index.clear();
    e.link_index.clear();
    e.minimap = false;
    std::fill(std::begin(e.capacity_traced), std::end(e.capacity_traced), false);
    // Style numbers held by nodes, attributes and links point into this list, so it may be emptied
    // only together with those, as done above.
    e.snapshots.clear();
    e.style_changed = true;
    e.editor_hovered = false;
    // The hovered values are indices into the lists just cleared; keeping an old one would make
    // the hover queries read past the end.
    e.hovered_node = e.hovered_link = e.hovered_pin = -1;
    e.has_started = e.has_dropped = e.has_created = e.has_destroyed = false;
}

// Whether a submission of `kind` (0 nodes, 1 attributes, 2 links) is past the frame's capacity;
// traced once a frame for each kind.
bool over_capacity(Editor& e, const char* site, int kind, size_t have, size_t max, const char* what) {
    // `have` counts those accepted already, so exactly `max` fit and the next one is refused.
    if (have < max) return false;
    if (!e.capacity_traced[kind])
        fail(site, "more than %zu %s in one frame: the rest are refused", max, what);
    e.capacity_traced[kind] = true;
    return true;
}

// Each check comes before any change, so a refused attribute begins no ImGui group. Its matching
// end then finds no attribute open and is refused too, which keeps the groups balanced.
void begin_attribute(const char* site, int id, int shape, PinKind kind) {
    journal_call(site, "%d %d", id, shape);
    GuiScope scope(site, true);
    if (!scope) return;
    Editor* e = open_node(scope, site);
    if (!e || over_capacity(*e, site, 1, e->attributes.size(), kMaxFrameAttributes, "attributes")) return;
    if (e->attribute_index.count(id)) {
        fail(site, "attribute %d was submitted already in this frame", id);
        return;
    }
    FrameAttribute a;
    a.id = id;
    a.node = static_cast<size_t>(e->node);
    a.kind = kind;
    // A shape outside 0 to 5 is replaced by 1 without a trace: both -1 and 7 become 1.
    a.shape = shape >= 0 && shape <= 5 ? shape : 1;
    a.style = take_style(*e);
    // The index is taken before the push_back, so it is the place the new entry is about to get.
    e->attribute_index.emplace(id, e->attributes.size());
    e->attribute = static_cast<long>(e->attributes.size());
    e->attributes.push_back(a);
    ImGui::BeginGroup();
}

// Goes through open_editor, since open_node would refuse just because an attribute is open. Ending
// an input with the output call, or the reverse, is refused and leaves the attribute open.
void end_attribute(const char* site, PinKind kind) {
    journal_call(site);
    GuiScope scope(site, true);
    if (!scope) return;
    Editor* e = open_editor(scope, site);
    if (!e) return;
    if (e->attribute < 0 || e->attributes[static_cast<size_t>(e->attribute)].kind != kind) {
        fail(site, "no %s attribute is open", kind == PinKind::input ? "input" : "output");
        return;
    }
    close_attribute(*e, scope.context(), site);
}

// Three coordinate systems: editor space is grid space plus the panning, and screen space is
// editor space plus the origin of the child window. Positions are stored in grid space, so panning
// does not change them.
enum class Space { screen, editor, grid };

// Needs no open editor: the origin and panning are those last stored. A node not yet known is
// remembered at once, so it can be placed before its first submission; imnodes_begin_node reads
// the position when it next places the node.
void set_position(const char* site, int node, f32 x, f32 y, Space space) {
    journal_call(site, "%d %g %g", node, static_cast<double>(x), static_cast<double>(y));
    GuiScope scope(site, true);
    Editor* e = editor_of(scope);
    if (!e) return;
    if (!coord_ok(x) || !coord_ok(y)) {
        fail(site, "(%g, %g) is no usable position", static_cast<double>(x), static_cast<double>(y));
        return;
    }
    ImVec2 p(x, y);
    // Walks from the given space down to the grid. With origin (100, 50) and panning (10, 20),
    // screen (160, 120) becomes editor (60, 70) and then grid (50, 50). get_position adds the same
    // terms in the opposite order.
    if (space == Space::screen) p = sub(p, e->origin);
    if (space != Space::grid) p = sub(p, e->panning);
    remember(*e, node).grid = p;
}

void get_position(const char* site, int node, f32* xy, Space space) {
    journal_call(site, "%d", node);
    GuiScope scope(site, true);
    Editor* e = editor_of(scope);
    if (!e) return;
    if (!xy) {
        fail(site, "no output is given");
        return;
    }
    auto it = e->memory.find(node);
    // For a node that is not remembered the output stays untouched and nothing is traced, so the
    // caller should set xy beforehand.
    if (it == e->memory.end()) return;
    ImVec2 p = it->second.grid;
    if (space != Space::grid) p = add(p, e->panning);
    if (space == Space::screen) p = add(p, e->origin);
    xy[0] = p.x;
    xy[1] = p.y;
}

// The answer of an event or hover query: the outputs written only when it holds.
template <class F>
bool query(const char* site, F&& f) {
    journal_call(site);
    GuiScope scope(site, true);
    Editor* e = editor_of(scope);
    // When the scope is refused, f does not run: the answer is false and the outputs keep their
    // values.
    return e && f(*e);
}

// A null output is accepted, so a caller can ask for the answer without the id.
void write(int* out, int value) {
    if (out) *out = value;
}

// The id is not looked up among the frame's nodes or links, so one that has not been submitted can
// be selected. A refusal by the selection is traced as it being full.
void select(Selection& ids, int id, const char* site, const char* what) {
    if (!ids.add(id)) fail(site, "%zu %s are selected already: %d is not added", ids.max(), what, id);
}

// Runs f whether or not an editor is open, and not at all if the scope is refused. Callers that
// return a value therefore set it to 0 or false beforehand. Unlike query, it leaves the journal
// entry to the caller, whose arguments differ.
template <class F>
void with_editor(const char* site, F&& f) {
    GuiScope scope(site, true);
    if (Editor* e = editor_of(scope)) f(*e);
}

}  // namespace

// The default tables are read only here. Later the way back to these values is by undoing the
// pushes, which is why each push saves the value it replaces.
Editor::Editor() {
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), colors);
    std::copy(std::begin(kDefaultVars), std::end(kDefaultVars), vars);
}

// Gives the context's editor even when none is open, so state that outlasts an editor can be read
// and set between editors; open_editor adds the check for an open one.
Editor* editor_of(GuiScope& scope) { return scope ? &context_slot<Editor>(scope.context()) : nullptr; }

// Finds or creates a node's memory. Use the reference at once: a later call for another node may
// erase the entry behind it.
NodeMemory& remember(Editor& e, int node) {
    auto it = e.memory.find(node);
    if (it != e.memory.end()) return it->second;
    // Only a new node meeting a full memory pays for this scan. It forgets the node whose last
    // submission or creation is furthest back; among equals, the first one met goes, because the
    // comparison is strict.
    if (e.memory.size() >= kMaxRememberedNodes) {
        auto oldest = e.memory.begin();
        for (auto i = e.memory.begin(); i != e.memory.end(); ++i)
            if (i->second.last_used < oldest->second.last_used) oldest = i;
        e.memory.erase(oldest);
    }
    NodeMemory& m = e.memory[node];
    // A new entry counts as used now; with its initial stamp it could be the next one forgotten.
    // Later calls do not refresh the stamp, which imnodes_begin_node does.
    m.last_used = e.frame;
    return m;
}

// Returns the number of a snapshot of the current style, shared by successive items until a style
// changes. Three nodes with no push between them all get 0; after a push the next item gets 1.
// Items keep their look this way although links and pins are drawn when the editor closes, by
// which time the styles may have been popped.
u32 take_style(Editor& e) {
    if (e.style_changed || e.snapshots.empty()) {
        Style s;
        std::copy(std::begin(e.colors), std::end(e.colors), s.colors);
        std::copy(std::begin(e.vars), std::end(e.vars), s.vars);
        e.snapshots.push_back(s);
        e.style_changed = false;
    }
    return static_cast<u32>(e.snapshots.size() - 1);
}

ImVec2 grid_to_screen(const Editor& e, ImVec2 grid) { return add(add(grid, e.panning), e.origin); }

// Brings the editor to the closed state whatever was left open. If its window is current, an open
// node is ended and the child window is left; if not, the ImGui windows are not touched.
// Interaction and overlays are skipped when `normal` is false or the node could not be ended,
// because its rectangle and pins would be unfinished.
void close_editor(Editor& e, Context& c, const char* site, bool normal) {
    const bool reachable = live(e);
    bool clean = reachable;
    if (clean && e.node >= 0) {
        fail(site, "a node was left open: ended");
        clean = close_node(e, c, site);
    }
    if (clean && normal) {
        interact(e);
        draw_links_pins_overlays(e, e.split_list);
    }
    // Runs even if the window is out of reach, since the draw list would otherwise stay split. It
    // also has to follow the drawing above, which goes through the channels.
    if (e.split_list) e.splitter.Merge(e.split_list);
    e.split_list = nullptr;
    // Styles come off after the drawing, so whatever is still pushed applies to it.
    pop_styles(e, site);
    if (reachable)
        leave_child(c, site);
    else
        fail(site, "the node editor's window is not the current GUI window: the editor is left as it is");
    // Reset on each path, including the failed ones; if `open` stayed set, the next
    // imnodes_begin_node_editor would be refused as nested.
    e.open = false;
    e.child = nullptr;
    e.node = e.attribute = -1;
    e.title_open = false;
}

}  // namespace nodes

using namespace nodes;

void imnodes_begin_node_editor() {
    static constexpr const char* kSite = "imnodes_begin_node_editor";
    journal_call(kSite);
    // Asked before anything is begun, so that the child window is not opened when its pair could
    // not be entered.
    if (!pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    Editor* e = editor_of(scope);
    if (!e) return;
    // One Editor holds the whole state, so a nested begin would wipe the lists of the editor still
    // being filled.
    if (e->open) {
        fail(kSite, "a node editor is open already: nested editors are refused");
        return;
    }
    begin_frame_state(*e);
    // In force only around BeginChild, so windows a script begins inside the editor keep their own
    // padding.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::BeginChild("##tdc_node_editor", ImVec2(0, 0), false, kEditorChildFlags);
    ImGui::PopStyleVar();
    // Recorded whatever BeginChild returns, because ImGui wants an EndChild after each BeginChild,
    // even for a clipped or collapsed window.
    pair_enter(Pair::child);
    e->open = true;
    e->child = current_window();
    // Stays set after the editor ends, which lets positions be converted between frames.
    e->origin = e->child->Pos;
    e->size = e->child->Size;
    e->split_list = ImGui::GetWindowDrawList();
    // Splitting lets nodes, contents and grid be submitted in any order and merged by channel at
    // the end. The channel numbers used with this splitter have to stay below 4.
    e->splitter.Split(e->split_list, 4);
    e->splitter.SetCurrentChannel(e->split_list, kChannelGrid);
    draw_grid(*e, e->split_list);
}

void imnodes_end_node_editor() {
    static constexpr const char* kSite = "imnodes_end_node_editor";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    Editor* e = editor_of(scope);
    if (!e) return;
    if (!e->open) {
        fail(kSite, "no node editor is open to end");
        return;
    }
    close_editor(*e, scope.context(), kSite, true);
}

void imnodes_begin_node(int id) {
    static constexpr const char* kSite = "imnodes_begin_node";
    journal_call(kSite, "%d", id);
    GuiScope scope(kSite, true);
    if (!scope) return;
    Editor* e = editor_outside_node(scope, kSite, "a node");
    // Tested before the node is remembered, so that a node refused for capacity cannot push
    // another one out of the memory.
    if (!e || over_capacity(*e, kSite, 0, e->nodes.size(), kMaxFrameNodes, "nodes")) return;
    if (e->node_index.count(id)) {
        fail(kSite, "node %d was submitted already in this frame", id);
        return;
    }
    NodeMemory& m = remember(*e, id);
    m.last_used = e->frame;
    FrameNode n;
    n.id = id;
    n.style = take_style(*e);
    // The range starts empty; close_node sets its end once the attributes are in.
    n.first_attribute = n.attribute_end = e->attributes.size();
    e->node_index.emplace(id, e->nodes.size());
    e->node = static_cast<long>(e->nodes.size());
    e->nodes.push_back(n);
    // The mark against which inner_clean later tells whether a GUI scope begun inside the node is
    // still open.
    e->pairs_at_node = scope.context().pairs.size();
    e->splitter.SetCurrentChannel(e->split_list, kChannelContents);
    // Equal to the padding in the snapshot just taken, so close_node subtracts what is added here.
    // Grid (50, 50) with panning (10, 20) and origin (100, 50) is screen (160, 120); padding 8
    // starts the contents at (168, 128).
    const f32 pad = style_var(*e, 2);
    ImGui::SetCursorScreenPos(add(grid_to_screen(*e, m.grid), ImVec2(pad, pad)));
    // Widgets with the same label in different nodes get different ImGui IDs.
    ImGui::PushID(id);
    ImGui::BeginGroup();
}

void imnodes_end_node() {
    static constexpr const char* kSite = "imnodes_end_node";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    Editor* e = open_editor(scope, kSite);
    if (!e) return;
    if (e->node < 0) {
        fail(kSite, "no node is open to end");
        return;
    }
    // The result is not needed: on a refusal the node stays open, and the script can end it again
    // after closing the inner scope.
    close_node(*e, scope.context(), kSite);
}

void imnodes_begin_node_title_bar() {
    static constexpr const char* kSite = "imnodes_begin_node_title_bar";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    // open_node refuses a title bar inside another title bar or inside an attribute, so one flag
    // is enough to track it.
    Editor* e = open_node(scope, kSite);
    if (!e) return;
    e->title_open = true;
    ImGui::BeginGroup();
}

void imnodes_end_node_title_bar() {
    static constexpr const char* kSite = "imnodes_end_node_title_bar";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    Editor* e = open_editor(scope, kSite);
    if (!e) return;
    // No separate check for a node is needed: a title bar opens only inside one, and close_node
    // does not finish while it is open.
    if (!e->title_open) {
        fail(kSite, "no title bar is open to end");
        return;
    }
    close_title(*e, scope.context(), kSite);
}

void imnodes_begin_output_attribute(int id, int shape) {
    begin_attribute("imnodes_begin_output_attribute", id, shape, PinKind::output);
}
void imnodes_end_output_attribute() { end_attribute("imnodes_end_output_attribute", PinKind::output); }
void imnodes_begin_input_attribute(int id, int shape) {
    begin_attribute("imnodes_begin_input_attribute", id, shape, PinKind::input);
}
void imnodes_end_input_attribute() { end_attribute("imnodes_end_input_attribute", PinKind::input); }

void imnodes_link(int id, int start_attribute, int end_attribute) {
    static constexpr const char* kSite = "imnodes_link";
    journal_call(kSite, "%d %d %d", id, start_attribute, end_attribute);
    GuiScope scope(kSite, true);
    if (!scope) return;
    Editor* e = editor_outside_node(scope, kSite, "a link");
    if (!e || over_capacity(*e, kSite, 2, e->links.size(), kMaxFrameLinks, "links")) return;
    if (e->link_index.count(id)) {
        fail(kSite, "link %d was submitted already in this frame", id);
        return;
    }
    FrameLink l;
    l.id = id;
    l.style = take_style(*e);
    // The attribute ids are stored as given, without a lookup, so a link may be submitted before
    // the nodes it joins.
    l.start = start_attribute;
    l.end = end_attribute;
    e->link_index.emplace(id, e->links.size());
    e->links.push_back(l);
}

void imnodes_set_node_screen_space_pos(int node, float x, float y) {
    set_position("imnodes_set_node_screen_space_pos", node, x, y, Space::screen);
}
void imnodes_set_node_editor_space_pos(int node, float x, float y) {
    set_position("imnodes_set_node_editor_space_pos", node, x, y, Space::editor);
}
void imnodes_set_node_grid_space_pos(int node, float x, float y) {
    set_position("imnodes_set_node_grid_space_pos", node, x, y, Space::grid);
}
void imnodes_get_node_screen_space_pos(int node, float* xy) {
    get_position("imnodes_get_node_screen_space_pos", node, xy, Space::screen);
}
void imnodes_get_node_editor_space_pos(int node, float* xy) {
    get_position("imnodes_get_node_editor_space_pos", node, xy, Space::editor);
}
void imnodes_get_node_grid_space_pos(int node, float* xy) {
    get_position("imnodes_get_node_grid_space_pos", node, xy, Space::grid);
}

void imnodes_set_node_draggable(int node, bool draggable) {
    static constexpr const char* kSite = "imnodes_set_node_draggable";
    journal_call(kSite, "%d %d", node, draggable ? 1 : 0);
    // Kept in the node's memory, so the setting lasts over frames until the node is forgotten, and
    // it can be given before the node is submitted.
    with_editor(kSite, [&](Editor& e) { remember(e, node).draggable = draggable; });
}

// The hover and event answers are reset when an editor begins, so ask for them after one has ended
// and before the next begins.
bool imnodes_is_editor_hovered() {
    return query("imnodes_is_editor_hovered", [](Editor& e) { return e.editor_hovered; });
}
bool imnodes_is_node_hovered(int* node) {
    return query("imnodes_is_node_hovered", [&](Editor& e) {
        if (e.hovered_node < 0) return false;
        // The index is still good after the editor has ended, because the lists are kept until the
        // next begin, which resets both.
        write(node, e.nodes[static_cast<size_t>(e.hovered_node)].id);
        return true;
    });
}
bool imnodes_is_link_hovered(int* link) {
    return query("imnodes_is_link_hovered", [&](Editor& e) {
        if (e.hovered_link < 0) return false;
        write(link, e.links[static_cast<size_t>(e.hovered_link)].id);
        return true;
    });
}
bool imnodes_is_pin_hovered(int* attribute) {
    return query("imnodes_is_pin_hovered", [&](Editor& e) {
        if (e.hovered_pin < 0) return false;
        write(attribute, e.attributes[static_cast<size_t>(e.hovered_pin)].id);
        return true;
    });
}

int imnodes_num_selected_nodes() {
    static constexpr const char* kSite = "imnodes_num_selected_nodes";
    journal_call(kSite);
    int n = 0;
    with_editor(kSite, [&](Editor& e) { n = static_cast<int>(e.selected_nodes.size()); });
    return n;
}
int imnodes_num_selected_links() {
    static constexpr const char* kSite = "imnodes_num_selected_links";
    journal_call(kSite);
    int n = 0;
    with_editor(kSite, [&](Editor& e) { n = static_cast<int>(e.selected_links.size()); });
    return n;
}
void imnodes_get_selected_nodes(int* ids) {
    static constexpr const char* kSite = "imnodes_get_selected_nodes";
    journal_call(kSite);
    with_editor(kSite, [&](Editor& e) {
        // The array must have room for as many ids as imnodes_num_selected_nodes reports; its size
        // is not known here.
        if (ids) std::copy(e.selected_nodes.ids().begin(), e.selected_nodes.ids().end(), ids);
    });
}
void imnodes_get_selected_links(int* ids) {
    static constexpr const char* kSite = "imnodes_get_selected_links";
    journal_call(kSite);
    with_editor(kSite, [&](Editor& e) {
        if (ids) std::copy(e.selected_links.ids().begin(), e.selected_links.ids().end(), ids);
    });
}
void imnodes_clear_nodes_selection() {
    static constexpr const char* kSite = "imnodes_clear_nodes_selection";
    journal_call(kSite);
    with_editor(kSite, [](Editor& e) { e.selected_nodes.clear(); });
}
void imnodes_clear_links_selection() {
    static constexpr const char* kSite = "imnodes_clear_links_selection";
    journal_call(kSite);
    with_editor(kSite, [](Editor& e) { e.selected_links.clear(); });
}
void imnodes_select_node(int node) {
    static constexpr const char* kSite = "imnodes_select_node";
    journal_call(kSite, "%d", node);
    with_editor(kSite, [&](Editor& e) { select(e.selected_nodes, node, kSite, "nodes"); });
}
void imnodes_clear_node_selection(int node) {
    static constexpr const char* kSite = "imnodes_clear_node_selection";
    journal_call(kSite, "%d", node);
    with_editor(kSite, [&](Editor& e) { e.selected_nodes.remove(node); });
}
bool imnodes_is_node_selected(int node) {
    static constexpr const char* kSite = "imnodes_is_node_selected";
    journal_call(kSite, "%d", node);
    bool yes = false;
    with_editor(kSite, [&](Editor& e) { yes = e.selected_nodes.contains(node); });
    return yes;
}
void imnodes_select_link(int link) {
    static constexpr const char* kSite = "imnodes_select_link";
    journal_call(kSite, "%d", link);
    with_editor(kSite, [&](Editor& e) { select(e.selected_links, link, kSite, "links"); });
}
void imnodes_clear_link_selection(int link) {
    static constexpr const char* kSite = "imnodes_clear_link_selection";
    journal_call(kSite, "%d", link);
    with_editor(kSite, [&](Editor& e) { e.selected_links.remove(link); });
}
bool imnodes_is_link_selected(int link) {
    static constexpr const char* kSite = "imnodes_is_link_selected";
    journal_call(kSite, "%d", link);
    bool yes = false;
    with_editor(kSite, [&](Editor& e) { yes = e.selected_links.contains(link); });
    return yes;
}

bool imnodes_is_link_started(int* attribute) {
    return query("imnodes_is_link_started", [&](Editor& e) {
        if (e.has_started) write(attribute, e.started);
        return e.has_started;
    });
}
bool imnodes_is_link_dropped(int* attribute, bool including_detached) {
    return query("imnodes_is_link_dropped", [&](Editor& e) {
        // A drop marked as detached counts only if the caller asks for those; otherwise the answer
        // is false and the output is not written.
        const bool yes = e.has_dropped && (!e.dropped_detached || including_detached);
        if (yes) write(attribute, e.dropped);
        return yes;
    });
}
bool imnodes_is_link_created(int* start_attribute, int* end_attribute) {
    return query("imnodes_is_link_created", [&](Editor& e) {
        // Reading does not use up the event: asking again, here or through the v2 form, gives the
        // same answer until the next editor begins.
        if (!e.has_created) return false;
        write(start_attribute, e.created_start);
        write(end_attribute, e.created_end);
        return true;
    });
}
bool imnodes_is_link_created_v2(int* start_node, int* start_attribute, int* end_node, int* end_attribute) {
    return query("imnodes_is_link_created_v2", [&](Editor& e) {
        if (!e.has_created) return false;
        write(start_node, e.created_start_node);
        write(start_attribute, e.created_start);
        write(end_node, e.created_end_node);
        write(end_attribute, e.created_end);
        return true;
    });
}
bool imnodes_is_link_destroyed(int* link) {
    return query("imnodes_is_link_destroyed", [&](Editor& e) {
        if (e.has_destroyed) write(link, e.destroyed);
        return e.has_destroyed;
    });
}

void imnodes_push_color_style(int item, const float* rgba) {
    static constexpr const char* kSite = "imnodes_push_color_style";
    journal_call(kSite, "%d %s", item, floats_text(rgba, 4).c_str());
    with_editor(kSite, [&](Editor& e) {
        // Has to come first: item indexes e.colors further down.
        if (item < 0 || item >= kNodeColorCount) {
            fail(kSite, "%d is no node-editor colour (0 to %d)", item, kNodeColorCount - 1);
            return;
        }
        if (!rgba) {
            fail(kSite, "no colour is given");
            return;
        }
        if (e.color_stack.size() >= kMaxStyleStack) {
            fail(kSite, "more than %zu node-editor colours are pushed", kMaxStyleStack);
            return;
        }
        ImVec4 v = colour_of(kSite, rgba);
        // Each channel is brought into 0 to 1 before packing: 1.5 becomes 1 and -0.2 becomes 0.
        v = ImVec4(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f), std::clamp(v.z, 0.0f, 1.0f),
                   std::clamp(v.w, 0.0f, 1.0f));
        // Saves the replaced colour for the pop. Both stacks use the same entry layout, so the
        // variable's field is just filled with 0 here.
        e.color_stack.push_back({item, e.colors[item], 0.0f});
        e.colors[item] = ImGui::ColorConvertFloat4ToU32(v);
        e.style_changed = true;
    });
}

void imnodes_pop_color_style() {
    static constexpr const char* kSite = "imnodes_pop_color_style";
    journal_call(kSite);
    with_editor(kSite, [&](Editor& e) {
        if (e.color_stack.empty()) {
            fail(kSite, "no node-editor colour is pushed");
            return;
        }
        // The top entry is read before pop_back removes it. Clearing style_changed is left to
        // take_style, so the next item gets a fresh snapshot.
        e.colors[e.color_stack.back().item] = e.color_stack.back().color;
        e.style_changed = true;
        e.color_stack.pop_back();
    });
}

void imnodes_push_style_var(int item, float value) {
    static constexpr const char* kSite = "imnodes_push_style_var";
    journal_call(kSite, "%d %g", item, static_cast<double>(value));
    with_editor(kSite, [&](Editor& e) {
        if (item < 0 || item >= kNodeStyleVarCount) {
            fail(kSite, "%d is no node-editor style variable (0 to %d)", item, kNodeStyleVarCount - 1);
            return;
        }
        // A NaN would pass through std::clamp unchanged, as its comparisons are false, and end up
        // in the layout.
        if (!std::isfinite(value)) {
            fail(kSite, "a style value that is not finite is refused");
            return;
        }
        if (e.var_stack.size() >= kMaxStyleStack) {
            fail(kSite, "more than %zu node-editor style variables are pushed", kMaxStyleStack);
            return;
        }
        e.var_stack.push_back({item, 0, e.vars[item]});
        // The range is that of the item: 2 for item 0 becomes 4, and 0.1 for item 4 becomes 0.5.
        // The value saved above is the one in force before, so a pop restores it exactly.
        e.vars[item] = std::clamp(value, kVarMin[item], kVarMax[item]);
        e.style_changed = true;
    });
}

void imnodes_pop_style_var() {
    static constexpr const char* kSite = "imnodes_pop_style_var";
    journal_call(kSite);
    with_editor(kSite, [&](Editor& e) {
        if (e.var_stack.empty()) {
            fail(kSite, "no node-editor style variable is pushed");
            return;
        }
        e.vars[e.var_stack.back().item] = e.var_stack.back().var;
        e.style_changed = true;
        e.var_stack.pop_back();
    });
}

void imnodes_minimap(float size, int location) {
    static constexpr const char* kSite = "imnodes_minimap";
    journal_call(kSite, "%g %d", static_cast<double>(size), location);
    GuiScope scope(kSite, true);
    if (!scope) return;
    Editor* e = editor_outside_node(scope, kSite, "the minimap");
    if (!e) return;
    // Cleared when an editor begins, so the minimap has to be asked for in each editor that should
    // show it.
    e->minimap = true;
    // A size of 2 becomes 0.95 and 0 becomes 0.05; NaN and infinities are replaced by 0.2 instead
    // of being clamped. A location outside 0 to 3 becomes 1.
    e->minimap_size = std::isfinite(size) ? std::clamp(size, 0.05f, 0.95f) : 0.2f;
    e->minimap_location = location >= 0 && location <= 3 ? location : 1;
}

}  // namespace tdc::imgui
