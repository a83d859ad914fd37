// GUI trees, collapsing headers, tab bars, menus and popups: their exports, over the core library's
// GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

// Passes trees, tabs, menus and popups to the current window's GUI. The functions select that GUI
// on the calling thread and then forward one call; whether a node or menu is open is known to the
// layer, not stored here. Most of these widgets come as a begin and an end with the contents
// submitted between them. In Dear ImGui the end or pop is called just when the begin returned
// true, and an extra one unbalances its stack.
bool tdn_imgui_tree_node(const char* label) {
    tdn::imgui_select_window(0);
    return tdc::imgui::tree_node(label);
}

bool tdn_imgui_tree_node_ex(const char* label, int flags) {
    tdn::imgui_select_window(0);
    return tdc::imgui::tree_node_ex(label, flags);
}

bool tdn_imgui_tree_node_leaf(const char* label) {
    tdn::imgui_select_window(0);
    return tdc::imgui::tree_node_leaf(label);
}

void tdn_imgui_tree_pop() {
    tdn::imgui_select_window(0);
    tdc::imgui::tree_pop();
}

bool tdn_imgui_collapsing_header(const char* label, int flags) {
    tdn::imgui_select_window(0);
    return tdc::imgui::collapsing_header(label, flags);
}

// Returns nothing, so a caller that has to know whether the bar is shown needs the v2 call, which
// hands back the GUI's answer.
void tdn_imgui_tab_bar_begin(const char* label) {
    tdn::imgui_select_window(0);
    tdc::imgui::tab_bar_begin(label);
}

bool tdn_imgui_tab_bar_begin_v2(const char* label, int flags) {
    tdn::imgui_select_window(0);
    return tdc::imgui::tab_bar_begin_v2(label, flags);
}

void tdn_imgui_tab_bar_end() {
    tdn::imgui_select_window(0);
    tdc::imgui::tab_bar_end();
}

// The open flag is a bool passed straight to the GUI, unlike the int flags of the window calls,
// which go through a local copy.
bool tdn_imgui_tab_item_begin(const char* label, bool* open, int flags) {
    tdn::imgui_select_window(0);
    return tdc::imgui::tab_item_begin(label, open, flags);
}

void tdn_imgui_tab_item_end() {
    tdn::imgui_select_window(0);
    tdc::imgui::tab_item_end();
}

// Names the tab by its label, so the text must match the one given to tdn_imgui_tab_item_begin.
void tdn_imgui_tab_item_set_closed(const char* label) {
    tdn::imgui_select_window(0);
    tdc::imgui::tab_item_set_closed(label);
}

bool tdn_imgui_menu_begin_main_bar() {
    tdn::imgui_select_window(0);
    return tdc::imgui::menu_begin_main_bar();
}

void tdn_imgui_menu_end_main_bar() {
    tdn::imgui_select_window(0);
    tdc::imgui::menu_end_main_bar();
}

bool tdn_imgui_menu_begin_bar() {
    tdn::imgui_select_window(0);
    return tdc::imgui::menu_begin_bar();
}

void tdn_imgui_menu_end_bar() {
    tdn::imgui_select_window(0);
    tdc::imgui::menu_end_bar();
}

bool tdn_imgui_menu_begin(const char* label, bool enabled) {
    tdn::imgui_select_window(0);
    return tdc::imgui::menu_begin(label, enabled);
}

void tdn_imgui_menu_end() {
    tdn::imgui_select_window(0);
    tdc::imgui::menu_end();
}

bool tdn_imgui_menu_item(const char* label, const char* shortcut, bool selected, bool enabled) {
    tdn::imgui_select_window(0);
    return tdc::imgui::menu_item(label, shortcut, selected, enabled);
}

// Opens the popup but does not draw it; tdn_imgui_popup_begin with the same label does that in
// each frame. In Dear ImGui this is called once, on the event, and not on every frame.
void tdn_imgui_popup_open(const char* label) {
    tdn::imgui_select_window(0);
    tdc::imgui::popup_open(label);
}

bool tdn_imgui_popup_begin(const char* label) {
    tdn::imgui_select_window(0);
    return tdc::imgui::popup_begin(label);
}

bool tdn_imgui_popup_begin_context(const char* label) {
    tdn::imgui_select_window(0);
    return tdc::imgui::popup_begin_context(label);
}

void tdn_imgui_popup_end() {
    tdn::imgui_select_window(0);
    tdc::imgui::popup_end();
}
