// The node editor's interaction at the end of an editor: what the mouse is over, clicks, the drags
// of nodes, boxes, the view, links and the minimap, and the link events they make.

#include <algorithm>
#include <cmath>

#include "node_editor.h"

namespace tdc::imgui::nodes {

namespace {

// Turns the mouse's state into hover answers, selection, panning, node moves and link events, once
// the frame's nodes, attributes and links are known. interact first resolves the links, then finds
// what is under the mouse, and then either carries on the drag in progress or starts a new one.
// Editor::drag holds that choice between frames, so a drag started in one frame is continued from
// the next. Link events are only reported through the editor's fields; the link list itself is not
// changed.
constexpr f32 kPinPickPixels = 3.0f;
constexpr f32 kLinkPickPixels = 4.0f;

// Squared, to spare a root; callers compare it with a squared reach.
f32 distance2(ImVec2 a, ImVec2 b) {
    const ImVec2 d = sub(a, b);
    return d.x * d.x + d.y * d.y;
}

// Resolves each link to its output and input attributes and lays its curve; a link naming an
// attribute the frame did not submit is refused.
void resolve_links(Editor& e) {
    for (FrameLink& l : e.links) {
        const auto s = e.attribute_index.find(l.start);
        const auto t = e.attribute_index.find(l.end);
        if (s == e.attribute_index.end() || t == e.attribute_index.end()) {
            // When both ends are missing, the message names the start. The link stays unresolved,
            // and the hover, the box and the drawing pass over it.
            fail("imnodes_link", "link %d names attribute %d, which this frame did not submit: not drawn",
                 l.id, s == e.attribute_index.end() ? l.start : l.end);
            continue;
        }
        l.from = s->second;
        l.to = t->second;
        // Puts the output end in from whichever way round the link was submitted; start_link
        // relies on this when it looks for links into an input. Two attributes of the same kind
        // keep their given order.
        if (e.attributes[l.from].kind == PinKind::input && e.attributes[l.to].kind == PinKind::output)
            std::swap(l.from, l.to);
        link_curve(l, e.attributes[l.from].pin, e.attributes[l.to].pin);
        l.resolved = true;
    }
}

// Writes an index only on a hit, so the hovered fields must be -1 on entry.
void hover(Editor& e, ImVec2 m) {
    f32 best = 1e30f;
    for (size_t i = 0; i < e.attributes.size(); ++i) {
        const f32 reach = style_at(e, e.attributes[i].style).vars[5] + kPinPickPixels;
        const f32 d = distance2(m, e.attributes[i].pin);
        // A radius of 4 gives a reach of 7, so a squared distance up to 49 hits. The closest pin
        // wins, and at equal distance the one submitted later.
        if (d <= reach * reach && d <= best) best = d, e.hovered_pin = static_cast<int>(i);
    }
    // Backwards, so that of overlapping nodes the one submitted last is taken. The decrement
    // inside the condition also copes with an empty list, where an unsigned index could not go
    // below zero.
    for (size_t i = e.nodes.size(); i-- > 0;)
        if (inside(m, e.nodes[i].min, e.nodes[i].max)) {
            e.hovered_node = static_cast<int>(i);
            break;
        }
    // Links lie behind nodes, so they are considered only when neither a pin nor a node is hit.
    if (e.hovered_pin >= 0 || e.hovered_node >= 0) return;
    f32 nearest = 1e30f;
    for (size_t i = 0; i < e.links.size(); ++i) {
        if (!e.links[i].resolved) continue;
        // Half the line's thickness plus the margin: a link 3 thick is hit within 5.5 pixels of
        // its curve.
        const f32 reach = style_at(e, e.links[i].style).vars[4] * 0.5f + kLinkPickPixels;
        const f32 d = distance_to_link(e.links[i], m);
        if (d <= reach && d <= nearest) nearest = d, e.hovered_link = static_cast<int>(i);
    }
}

// With add the earlier selection stays, and an id already in it remains selected; without it the
// id becomes the only one.
void select_only(Selection& ids, int id, bool add) {
    if (!add) ids.clear();
    ids.add(id);
}

// Centres the view on the graph's point under the minimap's point m.
void centre_on_minimap(Editor& e, ImVec2 m) {
    ImVec2 mm_min, mm_max, g_min, g_max;
    if (!minimap_rect(e, &mm_min, &mm_max)) return;
    // A drag may leave the map; the clamp then holds the view at the map's edge.
    m = ImVec2(std::clamp(m.x, mm_min.x, mm_max.x), std::clamp(m.y, mm_min.y, mm_max.y));
    f32 scale = 0;
    ImVec2 offset;
    if (!minimap_mapping(e, &scale, &offset)) return;
    // The inverse of the minimap's mapping. The panning then puts that grid point in the middle:
    // in an editor 800 wide, grid x 100 needs a panning of 400 - 100 = 300.
    const ImVec2 grid((m.x - offset.x) / scale, (m.y - offset.y) / scale);
    e.panning = ImVec2(e.size.x * 0.5f - grid.x, e.size.y * 0.5f - grid.y);
}

// pin must be an element of e.attributes, because its index is found from its address.
void start_link(Editor& e, const FrameAttribute& pin, bool ctrl) {
    e.drag = Drag::link;
    e.link_detached = false;
    e.link_start = pin.id;
    if (pin.kind == PinKind::input && ctrl) {
        // The link into this pin, detached and carried on from its output pin.
        const size_t index = static_cast<size_t>(&pin - e.attributes.data());
        for (const FrameLink& l : e.links)
            if (l.resolved && l.to == index) {
                e.has_destroyed = true;
                e.destroyed = l.id;
                // From here the drag belongs to the output at the other end, so releasing it over
                // another input makes a link from the same output. Only the first link found into
                // the pin is detached; with none, the drag starts at the input itself.
                e.link_start = e.attributes[l.from].id;
                e.link_detached = true;
                break;
            }
    }
    // Set after the search, so the started event names the output when a link was detached.
    e.has_started = true;
    e.started = e.link_start;
}

void start(Editor& e, const ImGuiIO& io, ImVec2 m) {
    const bool ctrl = io.KeyCtrl;
    if (io.MouseClicked[2]) {
        e.drag = Drag::pan;
        return;
    }
    if (!io.MouseClicked[0]) return;
    ImVec2 mm_min, mm_max;
    // The order of these tests is the order of precedence: the minimap covers everything, and a
    // pin comes before the node that may also be hovered under it.
    if (minimap_rect(e, &mm_min, &mm_max) && inside(m, mm_min, mm_max)) {
        e.drag = Drag::minimap;
        centre_on_minimap(e, m);
    } else if (e.hovered_pin >= 0) {
        start_link(e, e.attributes[static_cast<size_t>(e.hovered_pin)], ctrl);
    } else if (e.hovered_node >= 0) {
        const int id = e.nodes[static_cast<size_t>(e.hovered_node)].id;
        // A plain click on a node already selected keeps the whole selection, so that a group can
        // be dragged by any of its members.
        if (!e.selected_nodes.contains(id) || ctrl) select_only(e.selected_nodes, id, ctrl);
        if (!ctrl) e.selected_links.clear();
        e.drag = Drag::nodes;
    } else if (e.hovered_link >= 0) {
        select_only(e.selected_links, e.links[static_cast<size_t>(e.hovered_link)].id, ctrl);
        if (!ctrl) e.selected_nodes.clear();
    } else {
        if (!ctrl) e.selected_nodes.clear(), e.selected_links.clear();
        // Copied after the clearing above, so without Ctrl the box starts from nothing.
        e.box_base_nodes = e.selected_nodes;
        e.box_base_links = e.selected_links;
        e.box_start = m;
        e.drag = Drag::box;
    }
}

void box_select(Editor& e, ImVec2 m) {
    const ImVec2 min(std::min(m.x, e.box_start.x), std::min(m.y, e.box_start.y));
    const ImVec2 max(std::max(m.x, e.box_start.x), std::max(m.y, e.box_start.y));
    // Starts again from the base in each frame, so items the shrinking box no longer touches lose
    // their selection.
    e.selected_nodes = e.box_base_nodes;
    e.selected_links = e.box_base_links;
    for (const FrameNode& n : e.nodes)
        if (n.min.x <= max.x && n.max.x >= min.x && n.min.y <= max.y && n.max.y >= min.y)
            select_only(e.selected_nodes, n.id, true);
    for (const FrameLink& l : e.links)
        if (l.resolved && link_touches_box(l, min, max)) select_only(e.selected_links, l.id, true);
}

void release_link(Editor& e) {
    const auto s = e.attribute_index.find(e.link_start);
    if (e.hovered_pin >= 0 && s != e.attribute_index.end()) {
        const FrameAttribute& from = e.attributes[s->second];
        const FrameAttribute& to = e.attributes[static_cast<size_t>(e.hovered_pin)];
        // Only an output and an input can be joined. created_start is the end the drag began at,
        // which may be the input; a release elsewhere, or on a pin of the same kind, counts as
        // dropped.
        if (from.kind != to.kind) {
            e.has_created = true;
            e.created_start = from.id;
            e.created_end = to.id;
            e.created_start_node = e.nodes[from.node].id;
            e.created_end_node = e.nodes[to.node].id;
            return;
        }
    }
    e.has_dropped = true;
    e.dropped = e.link_start;
    e.dropped_detached = e.link_detached;
}

void carry_on(Editor& e, const ImGuiIO& io, ImVec2 m) {
    switch (e.drag) {
        case Drag::nodes:
            if (!io.MouseDown[0]) {
                e.drag = Drag::none;
            } else if (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f) {
                for (int id : e.selected_nodes.ids()) {
                    auto it = e.memory.find(id);
                    // Nodes that are not draggable may be selected with the others but stay where
                    // they are.
                    if (it != e.memory.end() && it->second.draggable)
                        it->second.grid = add(it->second.grid, io.MouseDelta);
                }
            }
            break;
        case Drag::box:
            // Selects before looking at the button, so the position at release still counts.
            box_select(e, m);
            if (!io.MouseDown[0]) e.drag = Drag::none;
            break;
        case Drag::pan:
            if (io.MouseDown[2])
                e.panning = add(e.panning, io.MouseDelta);
            else
                e.drag = Drag::none;
            break;
        case Drag::link:
            if (!io.MouseDown[0]) {
                release_link(e);
                e.drag = Drag::none;
            }
            break;
        case Drag::minimap:
            if (io.MouseDown[0])
                centre_on_minimap(e, m);
            else
                e.drag = Drag::none;
            break;
        case Drag::none:
            break;
    }
}

}  // namespace

void interact(Editor& e) {
    // Comes first because the hover and the box test need the curves laid here.
    resolve_links(e);
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 m = io.MousePos;
    const ImVec2 end = add(e.origin, e.size);
    e.editor_hovered = ImGui::IsMousePosValid(&m) && ImGui::IsWindowHovered() && inside(m, e.origin, end);
    if (e.editor_hovered) hover(e, m);
    // A drag that began outside the editor's content (a widget in a node) is the widget's.
    const bool widget = ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive();
    // A drag goes on even when the mouse leaves the editor; only starting one needs the editor
    // hovered. The hover search has run by now, as release_link needs the pin under the mouse.
    if (e.drag != Drag::none)
        carry_on(e, io, m);
    else if (e.editor_hovered && !widget)
        start(e, io, m);
}

}  // namespace tdc::imgui::nodes
