// The node editor's drawing on the editor window's draw list: the grid, node backgrounds and title
// bars, links as cubic curves, pins by their shapes, the dragged link, the box selector and the
// minimap; and the geometry of links and of the minimap that the interaction shares.

#include <algorithm>
#include <cmath>

#include "node_editor.h"

namespace tdc::imgui::nodes {

namespace {

// Paints the node editor and holds the geometry that the interaction also uses, so that what is
// drawn and what the mouse hits agree. Links are cut into the same kLinkSamples steps for drawing,
// for the distance to the mouse and for the box test. Node rectangles and pins are in screen
// space; taking away the editor's origin and panning leads back to grid space, from which the
// minimap is scaled. draw_links_pins_overlays needs the curves, hover answers and drag state
// already settled for the frame, and a draw list that the splitter has split.
constexpr int kLinkSamples = 16;
// The gap in pixels between the minimap and the edges of the editor.
constexpr f32 kMinimapMargin = 8.0f;

// The point of a cubic curve at t from 0 to 1: p[0] at 0, p[3] at 1. The four weights add up to 1;
// at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
ImVec2 bezier(const ImVec2* p, f32 t) {
    const f32 u = 1.0f - t;
    const f32 a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return ImVec2(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                  a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y);
}

f32 distance_to_segment(ImVec2 p, ImVec2 a, ImVec2 b) {
    const ImVec2 ab = sub(b, a), ap = sub(p, a);
    const f32 len2 = ab.x * ab.x + ab.y * ab.y;
    // The nearest point of the line, held to the segment's ends. From (0,0) to (10,0) with p at
    // (13,4), t is 130 / 100, clamped to 1, and the distance is that from (10,0): 5. A segment
    // without length uses t = 0, which avoids dividing by zero.
    const f32 t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    const ImVec2 d = sub(p, ImVec2(a.x + ab.x * t, a.y + ab.y * t));
    return std::sqrt(d.x * d.x + d.y * d.y);
}

void draw_pin(ImDrawList* list, const FrameAttribute& a, f32 r, ImU32 col) {
    const ImVec2 c = a.pin;
    // Shapes 0, 2 and 4 are outlines and 3 and 5 are filled; 1 and any unlisted number become a
    // filled circle, so a pin is drawn whatever its shape value.
    switch (a.shape) {
        case 0:
            list->AddCircle(c, r, col, 0, 1.0f);
            break;
        case 2:
        case 3: {
            const ImVec2 p0(c.x - r, c.y - r), p1(c.x - r, c.y + r), p2(c.x + r, c.y);
            if (a.shape == 3)
                list->AddTriangleFilled(p0, p1, p2, col);
            else
                list->AddTriangle(p0, p1, p2, col, 1.0f);
            break;
        }
        case 4:
            list->AddRect(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), col, 0.0f, 0, 1.0f);
            break;
        case 5:
            list->AddRectFilled(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), col);
            break;
        default:
            list->AddCircleFilled(c, r, col, 0);
            break;
    }
}

void draw_minimap(const Editor& e, ImDrawList* list) {
    ImVec2 min, max, offset;
    f32 scale = 0;
    // Both answers are needed before anything is pushed, so this return leaves the clip stack
    // balanced.
    if (!minimap_rect(e, &min, &max) || !minimap_mapping(e, &scale, &offset)) return;
    list->PushClipRect(min, max, true);
    list->AddRectFilled(min, max, e.colors[16]);
    const auto to_map = [&](ImVec2 grid) {
        return ImVec2(grid.x * scale + offset.x, grid.y * scale + offset.y);
    };
    for (const FrameNode& n : e.nodes) {
        // Takes the node's screen rectangle back to grid space, the space to_map expects.
        const ImVec2 g0 = sub(sub(n.min, e.origin), e.panning), g1 = sub(sub(n.max, e.origin), e.panning);
        list->AddRectFilled(to_map(g0), to_map(g1),
                            e.selected_nodes.contains(n.id) ? e.colors[2] : e.colors[0]);
    }
    // The view's corner in grid space is the negated panning: with a panning of (100, 50) the
    // editor's top-left corner shows grid point (-100, -50).
    const ImVec2 view0(-e.panning.x, -e.panning.y);
    list->AddRect(to_map(view0), to_map(add(view0, e.size)), e.colors[13], 0.0f, 0, 1.0f);
    list->PopClipRect();
}

}  // namespace

void link_curve(FrameLink& l, ImVec2 from, ImVec2 to) {
    // The curve leaves from to the right and enters to from the left, so callers pass the output
    // end first. A horizontal distance of 200 gives a reach of 100; one of 10 gives the least, 24,
    // which keeps a visible bend between close or stacked pins.
    const f32 reach = std::max(std::fabs(to.x - from.x) * 0.5f, 24.0f);
    l.p0 = from;
    l.p1 = ImVec2(from.x + reach, from.y);
    l.p2 = ImVec2(to.x - reach, to.y);
    l.p3 = to;
}

// Measures to the 16 straight pieces between samples, not to the exact curve.
f32 distance_to_link(const FrameLink& l, ImVec2 p) {
    const ImVec2 pts[4] = {l.p0, l.p1, l.p2, l.p3};
    f32 best = 1e30f;
    ImVec2 prev = l.p0;
    for (int i = 1; i <= kLinkSamples; ++i) {
        const ImVec2 next = bezier(pts, static_cast<f32>(i) / kLinkSamples);
        best = std::min(best, distance_to_segment(p, prev, next));
        prev = next;
    }
    return best;
}

// A link counts as touched when one of its 17 sample points, both ends included, lies in the box.
bool link_touches_box(const FrameLink& l, ImVec2 min, ImVec2 max) {
    const ImVec2 pts[4] = {l.p0, l.p1, l.p2, l.p3};
    for (int i = 0; i <= kLinkSamples; ++i)
        if (inside(bezier(pts, static_cast<f32>(i) / kLinkSamples), min, max)) return true;
    return false;
}

// Locations 0 and 1 are bottom left and bottom right, 2 and 3 top left and top right. In an editor
// 800 wide, a size of 0.2 gives a map 160 wide, and at location 1 it starts at 800 - 8 - 160 = 632
// from the origin. A map under one pixel in either direction counts as not shown.
bool minimap_rect(const Editor& e, ImVec2* min, ImVec2* max) {
    if (!e.minimap) return false;
    const ImVec2 size(e.size.x * e.minimap_size, e.size.y * e.minimap_size);
    const bool right = e.minimap_location == 1 || e.minimap_location == 3;
    const bool top = e.minimap_location >= 2;
    const ImVec2 end = add(e.origin, e.size);
    const f32 x = right ? end.x - kMinimapMargin - size.x : e.origin.x + kMinimapMargin;
    const f32 y = top ? e.origin.y + kMinimapMargin : end.y - kMinimapMargin - size.y;
    *min = ImVec2(x, y);
    *max = ImVec2(x + size.x, y + size.y);
    return size.x >= 1.0f && size.y >= 1.0f;
}

bool graph_bounds(const Editor& e, ImVec2* min, ImVec2* max) {
    // Starting from an inverted rectangle lets the first node set all four sides; without nodes
    // that rectangle would be meaningless, hence the early return.
    if (e.nodes.empty()) return false;
    *min = ImVec2(1e30f, 1e30f);
    *max = ImVec2(-1e30f, -1e30f);
    for (const FrameNode& n : e.nodes) {
        const ImVec2 g0 = sub(sub(n.min, e.origin), e.panning), g1 = sub(sub(n.max, e.origin), e.panning);
        *min = ImVec2(std::min(min->x, g0.x), std::min(min->y, g0.y));
        *max = ImVec2(std::max(max->x, g1.x), std::max(max->y, g1.y));
    }
    return true;
}

bool minimap_mapping(const Editor& e, f32* scale, ImVec2* offset) {
    ImVec2 mm_min, mm_max;
    if (!minimap_rect(e, &mm_min, &mm_max)) return false;
    // The graph and the view, so that both are always in the map.
    ImVec2 min(-e.panning.x, -e.panning.y), max = add(min, e.size);
    ImVec2 g_min, g_max;
    if (graph_bounds(e, &g_min, &g_max)) {
        min = ImVec2(std::min(min.x, g_min.x), std::min(min.y, g_min.y));
        max = ImVec2(std::max(max.x, g_max.x), std::max(max.y, g_max.y));
    }
    // At least 1 in both directions, so the divisions below never meet zero.
    const ImVec2 span(std::max(max.x - min.x, 1.0f), std::max(max.y - min.y, 1.0f));
    // The smaller ratio fits both directions and keeps the proportions; the offset shares the
    // spare room between both sides. A room of 160 by 120 for a span of 1600 by 600 gives ratios
    // 0.1 and 0.2, so the scale is 0.1, the height used is 60, and 30 stay free above and below.
    const ImVec2 room = sub(mm_max, mm_min);
    *scale = std::min(room.x / span.x, room.y / span.y);
    *offset = ImVec2(mm_min.x + (room.x - span.x * *scale) * 0.5f - min.x * *scale,
                     mm_min.y + (room.y - span.y * *scale) * 0.5f - min.y * *scale);
    // A true result promises a scale above zero, which centre_on_minimap divides by.
    return *scale > 0.0f;
}

void draw_grid(Editor& e, ImDrawList* list) {
    const ImVec2 end = add(e.origin, e.size);
    list->AddRectFilled(e.origin, end, e.colors[14]);
    const f32 step = style_var(e, 0);
    // fmod keeps the sign of the panning, so lines move with the view: with a step of 24, a
    // panning of 30 starts at 6, while -30 starts at -6, which is skipped, and the first line
    // falls at 18.
    for (f32 x = std::fmod(e.panning.x, step); x < e.size.x; x += step)
        if (x >= 0)
            list->AddLine(ImVec2(e.origin.x + x, e.origin.y), ImVec2(e.origin.x + x, end.y), e.colors[15]);
    for (f32 y = std::fmod(e.panning.y, step); y < e.size.y; y += step)
        if (y >= 0)
            list->AddLine(ImVec2(e.origin.x, e.origin.y + y), ImVec2(end.x, e.origin.y + y), e.colors[15]);
}

void draw_node(Editor& e, ImDrawList* list, const FrameNode& n) {
    // The styles as they were at submission; the current ones may have been pushed or popped
    // since.
    const Style& s = style_at(e, n.style);
    const bool selected = e.selected_nodes.contains(n.id);
    // Tested here against the node's own rectangle, because e.hovered_node is only worked out at
    // the end of the editor, after the nodes are drawn. Where nodes overlap, more than one can
    // take the hover colour.
    const bool hovered = ImGui::IsWindowHovered() && inside(ImGui::GetIO().MousePos, n.min, n.max);
    const f32 rounding = s.vars[1];
    list->AddRectFilled(n.min, n.max, s.colors[selected ? 2 : hovered ? 1 : 0], rounding);
    if (n.has_title)
        list->AddRectFilled(n.min, ImVec2(n.max.x, n.title_max_y),
                            s.colors[selected  ? 6
                                     : hovered ? 5
                                               : 4],
                            rounding, ImDrawFlags_RoundCornersTop);
    // A border width of 0 turns the outline off.
    if (s.vars[3] > 0) list->AddRect(n.min, n.max, s.colors[3], rounding, 0, s.vars[3]);
}

void draw_links_pins_overlays(Editor& e, ImDrawList* list) {
    // The grid's channel lies below the node channels, so links pass behind nodes although they
    // are drawn after them.
    e.splitter.SetCurrentChannel(list, kChannelGrid);
    for (size_t i = 0; i < e.links.size(); ++i) {
        const FrameLink& l = e.links[i];
        if (!l.resolved) continue;
        const Style& s = style_at(e, l.style);
        // Selection goes by link id but hover by index in this frame's list; a link that is both
        // shows as selected.
        const ImU32 col = e.selected_links.contains(l.id)         ? s.colors[9]
                          : static_cast<int>(i) == e.hovered_link ? s.colors[8]
                                                                  : s.colors[7];
        list->AddBezierCubic(l.p0, l.p1, l.p2, l.p3, col, s.vars[4], kLinkSamples);
    }
    e.splitter.SetCurrentChannel(list, kChannelOver);
    const f32 r = style_var(e, 5);
    for (size_t i = 0; i < e.attributes.size(); ++i)
        draw_pin(list, e.attributes[i], r,
                 static_cast<int>(i) == e.hovered_pin ? e.colors[11] : e.colors[10]);
    const ImVec2 m = ImGui::GetIO().MousePos;
    if (e.drag == Drag::link) {
        // The pin the drag began at may be absent from this frame; then no curve is drawn, but the
        // drag itself goes on.
        const auto s = e.attribute_index.find(e.link_start);
        if (s != e.attribute_index.end()) {
            FrameLink l;
            const FrameAttribute& a = e.attributes[s->second];
            // The output end goes first in link_curve, so a link pulled from an input runs from
            // the mouse to the pin.
            if (a.kind == PinKind::output)
                link_curve(l, a.pin, m);
            else
                link_curve(l, m, a.pin);
            list->AddBezierCubic(l.p0, l.p1, l.p2, l.p3, e.colors[8], style_var(e, 4), kLinkSamples);
        }
    } else if (e.drag == Drag::box) {
        // The box may be dragged in any direction, so its corners are sorted first.
        const ImVec2 min(std::min(m.x, e.box_start.x), std::min(m.y, e.box_start.y));
        const ImVec2 max(std::max(m.x, e.box_start.x), std::max(m.y, e.box_start.y));
        list->AddRectFilled(min, max, e.colors[12]);
        list->AddRect(min, max, e.colors[13], 0.0f, 0, 1.0f);
    }
    // Last in the top channel, so the minimap covers pins and the other overlays.
    draw_minimap(e, list);
}

}  // namespace tdc::imgui::nodes
