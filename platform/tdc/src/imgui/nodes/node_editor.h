#pragma once
// Inside the node editor: one context's editor state (its add-on slot), what a frame submitted,
// and the steps the model, the interaction and the drawing share.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../gui_widget_checks.h"
#include "tdc/imgui_nodes.h"

#pragma GCC visibility push(hidden)

namespace tdc::imgui::nodes {

enum class PinKind : u8 { input, output };

// What outlives a frame of one node.
struct NodeMemory {
    ImVec2 grid;  // its top-left corner in grid space
    u64 last_used = 0;
    bool draggable = true;
};

// The styles in effect when a node, attribute or link was submitted.
struct Style {
    ImU32 colors[kNodeColorCount];
    f32 vars[kNodeStyleVarCount];
};

// A node as this frame submitted it.
struct FrameNode {
    int id = 0;
    ImVec2 min, max;      // screen rectangle, padding included
    f32 title_max_y = 0;  // bottom of the title bar; min.y when it has none
    size_t first_attribute = 0, attribute_end = 0;
    bool has_title = false;
    u32 style = 0;
};

struct FrameAttribute {
    int id = 0;
    size_t node = 0;  // index among the frame's nodes
    PinKind kind = PinKind::input;
    int shape = 1;
    f32 mid_y = 0;
    ImVec2 pin;  // set when its node ends
    u32 style = 0;
};

struct FrameLink {
    int id = 0;
    int start = 0, end = 0;   // attribute ids as given
    size_t from = 0, to = 0;  // output and input attribute indices, when resolved
    ImVec2 p0, p1, p2, p3;    // the curve in screen space
    bool resolved = false;
    u32 style = 0;
};

// Selected ids in the order they were selected, with their set for the membership tests that
// drawing and box selection make for every node and link; at most `max` of them.
class Selection {
public:
    explicit Selection(size_t max) : max_(max) {}
    bool contains(int id) const { return members_.count(id) != 0; }
    // False when the id is new and the selection holds its most already.
    bool add(int id) {
        if (contains(id)) return true;
        if (order_.size() >= max_) return false;
        order_.push_back(id);
        members_.insert(id);
        return true;
    }
    void remove(int id) {
        if (members_.erase(id)) order_.erase(std::find(order_.begin(), order_.end(), id));
    }
    void clear() {
        order_.clear();
        members_.clear();
    }
    const std::vector<int>& ids() const { return order_; }
    size_t size() const { return order_.size(); }
    size_t max() const { return max_; }

private:
    size_t max_;
    std::vector<int> order_;
    std::unordered_set<int> members_;
};

enum class Drag : u8 { none, nodes, box, pan, link, minimap };

// A pushed style: the item and the value it replaced.
struct StyleEntry {
    int item;
    ImU32 color;
    f32 var;
};

// The editor of one GUI context.
struct Editor : ContextSlot {
    // Across frames.
    std::unordered_map<int, NodeMemory> memory;
    ImVec2 panning{0, 0};
    ImVec2 origin{0, 0};  // screen corner of the last editor begun
    ImVec2 size{0, 0};
    Selection selected_nodes{kMaxRememberedNodes}, selected_links{kMaxFrameLinks};
    // The selection a box adds to (with Ctrl; else none).
    Selection box_base_nodes{kMaxRememberedNodes}, box_base_links{kMaxFrameLinks};
    u64 frame = 0;

    Drag drag = Drag::none;
    ImVec2 box_start;
    int link_start = 0;  // attribute the dragged link began at
    bool link_detached = false;

    // Styles: the current values and their stacks.
    ImU32 colors[kNodeColorCount] = {};
    f32 vars[kNodeStyleVarCount] = {};
    std::vector<StyleEntry> color_stack, var_stack;
    std::vector<Style> snapshots;  // this frame's, as submissions took them
    bool style_changed = true;

    // The scopes now open.
    bool open = false;
    ImGuiWindow* child = nullptr;  // the editor's child window while open
    long node = -1;                // the open node's index
    bool title_open = false;
    long attribute = -1;  // the open attribute's index
    size_t pairs_at_node = 0;
    ImDrawListSplitter splitter;
    ImDrawList* split_list = nullptr;  // the list the splitter split, until merged

    // This frame's submissions.
    std::vector<FrameNode> nodes;
    std::vector<FrameAttribute> attributes;
    std::vector<FrameLink> links;
    std::unordered_map<int, size_t> node_index, attribute_index, link_index;
    bool minimap = false;
    f32 minimap_size = 0.2f;
    int minimap_location = 1;
    bool capacity_traced[3] = {};  // nodes, attributes, links

    // Answers of the last editor ended.
    bool editor_hovered = false;
    int hovered_node = -1, hovered_link = -1, hovered_pin = -1;
    bool has_started = false, has_dropped = false, has_created = false, has_destroyed = false;
    bool dropped_detached = false;
    int started = 0, dropped = 0, created_start = 0, created_end = 0, destroyed = 0;
    int created_start_node = 0, created_end_node = 0;

    Editor();
};

// The calling thread's editor inside its open frame; null (traced under `site`) without one.
// The caller holds the scope for the call.
Editor* editor_of(GuiScope& scope);

// Channels of the editor's draw list: grid and links, node backgrounds, node contents, pins and
// overlays.
inline constexpr int kChannelGrid = 0, kChannelNodes = 1, kChannelContents = 2, kChannelOver = 3;

inline ImVec2 add(ImVec2 a, ImVec2 b) { return ImVec2(a.x + b.x, a.y + b.y); }
inline ImVec2 sub(ImVec2 a, ImVec2 b) { return ImVec2(a.x - b.x, a.y - b.y); }
inline bool inside(ImVec2 p, ImVec2 min, ImVec2 max) {
    return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
}
inline f32 style_var(const Editor& e, int item) { return e.vars[item]; }
// The index of a snapshot of the styles now in effect (a new one only after a change).
u32 take_style(Editor& e);
inline const Style& style_at(const Editor& e, u32 index) { return e.snapshots[index]; }

// The screen corner of a node, by its memory (made at the grid's origin when new).
NodeMemory& remember(Editor& e, int node);
ImVec2 grid_to_screen(const Editor& e, ImVec2 grid);

// Ends the open scopes of the editor and its child window, merges its channels and pops its
// styles (end_node_editor and the frame-end hook). `normal` computes the frame's answers too.
void close_editor(Editor& e, Context& c, const char* site, bool normal);

// interaction: the frame's hover answers, clicks, drags and events (before the drawing).
void interact(Editor& e);
// drawing: the grid before anything, node backgrounds at each node's end, then links, pins and
// overlays at the editor's end.
void draw_grid(Editor& e, ImDrawList* list);
void draw_node(Editor& e, ImDrawList* list, const FrameNode& n);
void draw_links_pins_overlays(Editor& e, ImDrawList* list);
// The minimap's screen rectangle; false when none is shown.
bool minimap_rect(const Editor& e, ImVec2* min, ImVec2* max);
// How the minimap maps grid space: screen = grid * scale + offset; false when none is shown.
bool minimap_mapping(const Editor& e, f32* scale, ImVec2* offset);
// The graph's grid-space bounds (the frame's nodes); false without nodes.
bool graph_bounds(const Editor& e, ImVec2* min, ImVec2* max);
// The points of a link's curve and the distance from a point to it.
void link_curve(FrameLink& l, ImVec2 from, ImVec2 to);
f32 distance_to_link(const FrameLink& l, ImVec2 p);
bool link_touches_box(const FrameLink& l, ImVec2 min, ImVec2 max);

}  // namespace tdc::imgui::nodes

#pragma GCC visibility pop
