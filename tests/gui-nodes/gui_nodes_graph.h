#pragma once
// A small graph of the node editor on a GUI window that fills the display, laid out so that the
// tests know where every node and pin lies: three nodes of 96 x 84 pixels (a title bar and two
// attributes of 80 x 20 each, the default padding of 8 and ImGui's item spacing of 4), node n
// with output attribute n*10+1 (its pin at the node's right edge, 42 below its top) and input
// attribute n*10+2 (its pin at the left edge, 66 below the top), and link 100 from 11 to 22.

#include <imgui.h>

#include <functional>

#include "tdc/imgui.h"
#include "tdc/imgui_nodes.h"

namespace gui_nodes_test {

struct Point {
    float x, y;
};
inline constexpr Point kNodeAt[3] = {{40, 40}, {300, 40}, {40, 250}};
inline constexpr float kNodeWidth = 96, kNodeHeight = 84;
inline Point output_pin(int node) { return {kNodeAt[node - 1].x + kNodeWidth, kNodeAt[node - 1].y + 42}; }
inline Point input_pin(int node) { return {kNodeAt[node - 1].x, kNodeAt[node - 1].y + 66}; }

inline void box(float w, float h) { ImGui::Dummy(ImVec2(w, h)); }

// One node of the graph: its title, then its output and input attributes.
inline void node(int id) {
    tdc::imgui::imnodes_begin_node(id);
    tdc::imgui::imnodes_begin_node_title_bar();
    box(80, 20);
    tdc::imgui::imnodes_end_node_title_bar();
    tdc::imgui::imnodes_begin_output_attribute(id * 10 + 1, 1);
    box(80, 20);
    tdc::imgui::imnodes_end_output_attribute();
    tdc::imgui::imnodes_begin_input_attribute(id * 10 + 2, 1);
    box(80, 20);
    tdc::imgui::imnodes_end_input_attribute();
    tdc::imgui::imnodes_end_node();
}

// The window and the editor with the graph; `inside` runs in the editor after the nodes and the
// link, `first` places the nodes at their grid positions (do it in the first frame only).
inline void graph(bool first, const std::function<void()>& inside = {}) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(640, 480));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("graph", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar(2);
    if (first)
        for (int n = 1; n <= 3; ++n)
            tdc::imgui::imnodes_set_node_grid_space_pos(n, kNodeAt[n - 1].x, kNodeAt[n - 1].y);
    tdc::imgui::imnodes_begin_node_editor();
    for (int n = 1; n <= 3; ++n) node(n);
    tdc::imgui::imnodes_link(100, 11, 22);
    if (inside) inside();
    tdc::imgui::imnodes_end_node_editor();
    ImGui::End();
}

}  // namespace gui_nodes_test
